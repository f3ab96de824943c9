#pragma once
/// \file
/// wxUtils::KQComboBoxListCtrl: the drop-down list of a KQComboBox: a
/// transient popup that shows the combo's entries (at most the drop-down
/// rows, 12 by default; 4 empty rows for no entries), highlights one,
/// scrolls with a small scroll bar of its own (18 pixels wide, 16-pixel
/// arrows) and hands the user's choice back to the combo. Its mouse and key
/// behaviour runs in a GuiController named "KQComboBoxListCtrl" with eight
/// states (KQComboBoxListStates.h): hover, thumb drag, dragging above or
/// below the list, and holding an arrow or the track.
///
/// Placement: under the combo when the rows fit below, else on the roomier
/// side with as many rows as fit there; kept inside the display's right
/// edge; at least as wide as the combo.
///
/// Rectangles and hit tests take client coordinates; a hit test counts a
/// point inside when it is left of the last column and above the last row
/// of the rectangle. The scroll-bar tests answer false while the scroll bar
/// is hidden. Outside the list the slow scroll zones are the 20 pixel rows
/// just above and below it, the fast zones everything beyond.
///
/// GTK: the popup takes the mouse capture once it is shown (as the popup
/// menus do) and never the keyboard focus: the combo's field keeps it and
/// hands its keys to `handleKey`.

#include <wx/popupwin.h>
#include <wx/timer.h>

#include <memory>

namespace wxUtils {

class GuiController;
class KQComboBox;

class KQComboBoxListCtrl : public wxPopupTransientWindow {
public:
    KQComboBoxListCtrl();
    ~KQComboBoxListCtrl() override;
    KQComboBoxListCtrl(const KQComboBoxListCtrl&) = delete;
    KQComboBoxListCtrl& operator=(const KQComboBoxListCtrl&) = delete;

    /// Remembers the combo, makes the popup as its child, measures the line
    /// height and registers the states. False when the window cannot be made.
    bool Create(KQComboBox* combo, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                const wxString& name = "KQComboBoxListCtrl");

    /// Image 0's height plus 4 with an image list on the combo, else the
    /// character height.
    void recalculateLineHeight();
    /// Sizes and places the popup from the screen point under the combo's
    /// left end; highlights the combo's selection and scrolls it into view.
    void expand(int x, int y);
    /// Shows the popup with `focus` keeping the keyboard focus.
    void popUp(wxWindow* focus);
    bool isScrollbarVisible() const { return m_visibleRows < entryCount(); }
    /// Never: a press on the list leaves the focus in the combo's field.
    bool AcceptsFocus() const override { return false; }

    int getHighlightIndex() const { return m_highlight; }
    void setHighlightIndex(int index) { m_highlight = index; }
    int getNumDropDownItems() const { return m_dropDownRows; }
    void setNumDropDownItems(int rows) { m_dropDownRows = rows; }
    int getLineHeight() const { return m_lineHeight; }
    int getVisibleRows() const { return m_visibleRows; }
    int getFirstVisibleItem() const { return m_firstVisible; }
    GuiController& getController() const { return *m_controller; }
    KQComboBox* getComboBox() const { return m_combo; }

    /// One key-down while the list is open (from the combo's field); false
    /// when the list's current state leaves it.
    bool handleKey(const wxKeyEvent& event);
    /// Hides the list as the toolkit does (a press elsewhere, the focus
    /// leaving the field): the combo sends nothing.
    void dismissWithoutEvent() { DismissAndNotify(); }
    /// Asks the combo to close the list (applying the highlight or not).
    void closeList(bool apply);

    // Highlight and scrolling (each repaints when it changes something).
    void initHighlightIndex();
    int calcHighlightIndex(const wxPoint& point) const;
    void ensureItemVisible(int index);
    void scrollTop();
    void scrollUp();
    void scrollDown();
    void scrollPageUp();
    void scrollPageDown();
    void scrollBottom();
    void highlightAtPosition(const wxPoint& point);
    void highlightFirstItem();
    void highlightPreviousItem();
    void highlightNextItem();
    void highlightLastItem();
    void highlightPageUpItem();
    void highlightPageDownItem();

    // Dragging the thumb.
    void beginDragScrolling();
    void updateDragScrolling(int delta);
    void endDragScrolling();

    // Geometry, in client coordinates.
    wxRect getListItemsRect() const;
    wxRect getScrollbarRect() const;
    wxRect getScrollbarTopButtonRect() const;
    wxRect getScrollbarBottomButtonRect() const;
    wxRect getScrollbarTopZoneRect() const;
    wxRect getScrollbarBottomZoneRect() const;
    wxRect getScrollbarThumbRect() const;

    bool hitTestDropDownList(const wxPoint& point) const;
    bool hitTestScrollbar(const wxPoint& point) const;
    bool hitTestScrollbarThumb(const wxPoint& point) const;
    bool hitTestScrollbarTopButton(const wxPoint& point) const;
    bool hitTestScrollbarBottomButton(const wxPoint& point) const;
    bool hitTestScrollbarTopZone(const wxPoint& point) const;
    bool hitTestScrollbarBottomZone(const wxPoint& point) const;
    bool hitTestScrollUpZone(const wxPoint& point) const;
    bool hitTestFastScrollUpZone(const wxPoint& point) const;
    bool hitTestScrollDownZone(const wxPoint& point) const;
    bool hitTestFastScrollDownZone(const wxPoint& point) const;

protected:
    /// A press on the combo's field or button closes the list without
    /// applying (and is consumed, so that it does not open it again);
    /// any other press goes on.
    bool ProcessLeftDown(wxMouseEvent& event) override;
    /// The toolkit hid the popup: the capture goes too.
    void OnDismiss() override;

private:
    int entryCount() const;
    /// The largest first visible entry: count - visible rows.
    int lastScrollPosition() const { return entryCount() - m_visibleRows; }
    void setFirstVisible(int first);
    void setHighlight(int index);
    bool scrollbarHit(const wxRect& rect, const wxPoint& point) const;
    void takePointer();
    void onPaint(wxPaintEvent& event);

    KQComboBox* m_combo = nullptr;
    int m_lineHeight = 0;
    int m_highlight = -1;
    int m_dropDownRows = 12;
    int m_visibleRows = 0;
    int m_firstVisible = 0;
    int m_thumbDragOffset = -1;
    std::unique_ptr<GuiController> m_controller;
    wxTimer m_pointerRetry;
};

} // namespace wxUtils
