#pragma once
/// \file
/// wxUtils::KQPalette: a scrolling view of picture items (KQPaletteItem)
/// in one of five views: a list in columns (small images, labels beside),
/// icons (large images, labels beside, rows wrapping at the client width),
/// thumbnails (labels below), a details list of rows, and a thumbnail-like
/// view of each item's own image; without KQPALETTE_STANDARD_VIEWS a free
/// layout of the items' own images with their descriptions.
///
/// Items are owned by the palette (in the order added). Adding items does
/// not lay the palette out: the caller calls `Layout` (as `initialize` does
/// after `addNodes`). The layout stores one rectangle per visible item in
/// content coordinates; painting draws only the items the last layout put
/// in view, into a back buffer.
///
/// The selection is kept by item pointer in the order selected; the anchor
/// (`getLastSelected`) is the start of Shift ranges. Removing an item with
/// `removePaletteItem` hands it back to the caller and takes it out of the
/// selection, the anchor and the hover state, so that nothing points at it
/// once the caller deletes it.
///
/// Mouse handling (KQPaletteStates.h): clicks, Shift- and Ctrl-clicks,
/// dragging the selection as "PaletteItems" (a KQUserDataObject whose
/// pointer is the selected-items vector, valid during the drag only), and
/// the right-button release that calls `onContextMenu` (a derived palette
/// shows its menu there with `popupMenu`).

#include "widgets/palette/KQPaletteItem.h"
#include "widgets/views/KQScrollWindow.h"

#include <wx/cursor.h>
#include <wx/dnd.h>

#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class wxTipWindow;

namespace wxUtils {

class GuiController;
class KQFastBufferedDC;
class KQPaletteDropTarget;
class KQUserDataObject;

namespace KQPaletteStates {
class HoverState;
}

enum KQPaletteViews : int {
    KQPALETTE_VIEW_LIST = 0,
    KQPALETTE_VIEW_ICONS = 1,
    KQPALETTE_VIEW_THUMBNAILS = 2,
    KQPALETTE_VIEW_DETAILS = 3,
    KQPALETTE_VIEW_CUSTOM = 4,
};

/// Which of an item type's four images is meant.
enum KQPaletteIconType : int {
    KQPALETTE_ICON_THUMBNAIL = 0,
    KQPALETTE_ICON_LARGE = 1,
    KQPALETTE_ICON_SMALL = 2,
    KQPALETTE_ICON_OWN = 3,
};

enum KQPaletteCursors : int {
    KQPALETTE_CURSOR_ARROW = 0,
    KQPALETTE_CURSOR_HAND = 1,
};

class KQPalette : public KQScrollWindow {
public:
    /// Library style bits given to `Create`.
    enum Style : unsigned long {
        KQPALETTE_SHOW_LABELS = 0x1000,
        KQPALETTE_MULTIPLE_SELECTION = 0x4000,
        KQPALETTE_STANDARD_VIEWS = 0x8000,
        KQPALETTE_DROP_TARGET = 0x10000,
    };
    using Items = std::vector<KQPaletteItem*>;
    /// The reference alphabet of label measures: labels this long or longer
    /// count as its width.
    static const wxString LabelAlphabet;
    /// Where an item without a layout entry is.
    static const wxRect NoRect;

    KQPalette();
    ~KQPalette() override;

    /// Adds the scroll bits (both bars, thin, no blit) and "wants chars",
    /// creates the scroll window, the controller and its states, the drop
    /// target (with KQPALETTE_DROP_TARGET) and the default images, then
    /// `initialize`. False when the scroll window cannot be created.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQPalette");

    /// A derived palette fills itself here.
    virtual void addNodes() {}
    /// Data dropped on the palette at (x, y); `object` is null for data of
    /// another kind. The answer is the palette's own (the drag source always
    /// hears wxDragNone). The base takes nothing.
    virtual wxDragResult DoOnDropDataObject(int x, int y, KQUserDataObject* object, wxDragResult defaultResult);
    /// Right-button release (after the selection rule); true when handled.
    virtual bool onContextMenu(wxMouseEvent& event);

    /// `addNodes`, then `Layout`.
    void initialize();

    /// Makes an item for this palette and adds it; the item, never null.
    KQPaletteItem* addPaletteItem(const wxString& label, wxImage* image, unsigned int dataType,
                                  const wxString& description, void* customData);
    /// Appends the item (ownership taken) and measures its label; no
    /// layout. Always true.
    bool addPaletteItem(KQPaletteItem* item);
    /// Takes the item out of the items, the layout, the selection, the
    /// anchor and the hover state, then lays out. The caller owns it again.
    /// False (nothing changed) for an item that is not in this palette.
    bool removePaletteItem(KQPaletteItem* item);
    /// Deletes every item and clears the type images, layout, selection,
    /// anchor and render list; no layout or refresh.
    void clearPalette();
    int getPaletteItemCount() const { return static_cast<int>(m_items.size()); }
    /// Null for an index out of range.
    KQPaletteItem* getPaletteItem(int index) const;
    const Items& getItemsList() const { return m_items; }

    /// Visibility of every item of the type (or of all), then layout and repaint.
    void showItemsOfType(unsigned int type, bool show);
    void showAll(bool show);

    /// Each non-null image replaces (and deletes) the default of its kind.
    void setDefaultImages(wxImage* thumbnail, wxImage* large, wxImage* small, wxImage* own);
    /// The four images of a type, owned by the palette (null allowed). A
    /// type that has images keeps them; the images given are then deleted.
    void setItemTypeImages(unsigned int type, wxImage* thumbnail, wxImage* large, wxImage* small, wxImage* own);
    /// The type's image of that kind, else the default image of that kind.
    wxImage* getItemTypeImage(unsigned int type, KQPaletteIconType kind) const;
    /// The item's own image for KQPALETTE_ICON_OWN when it has one, else
    /// `getItemTypeImage`.
    wxImage* getItemImage(const KQPaletteItem* item, KQPaletteIconType kind) const;

    const Items& getSelectedItems() const { return m_selected; }
    /// The first selected item; null when none.
    KQPaletteItem* getSelectedItem() const { return m_selected.empty() ? nullptr : m_selected.front(); }
    bool isSelectedItem(const KQPaletteItem* item) const;
    /// Appends (no duplicate check), makes it the anchor, repaints.
    void selectItem(KQPaletteItem* item);
    /// False when not selected; else removes it, repaints and lays out.
    bool unselectItem(KQPaletteItem* item);
    /// Empties the selection and clears the anchor; repaints.
    void clearSelectedItems();
    KQPaletteItem* getLastSelected() const { return m_lastSelected; }
    void setLastSelected(KQPaletteItem* item) { m_lastSelected = item; }

    KQPaletteViews getCurrentView() const { return m_view; }
    /// Nothing for the current view; else stores it, lays out and repaints.
    void setView(KQPaletteViews view);
    void setCursor(KQPaletteCursors cursor);

    GuiController* getGuiController() const { return m_controller.get(); }
    /// The GUI services' standard font.
    const wxFont& getFont() const;
    wxSize getContentSize() const { return m_contentSize; }
    void setContentSize(const wxSize& size) { m_contentSize = size; }
    int getScrollLineHeight() const { return m_scrollLineHeight; }
    int getScrollLineColumn() const { return m_scrollLineColumn; }
    /// Installs `target` as the window's drop target (the window owns it).
    void setDropTarget(KQPaletteDropTarget* target);
    KQPaletteDropTarget* getDropTarget() const { return m_dropTarget; }

    /// The item's layout rectangle (content coordinates), NoRect without one.
    wxRect getItemRect(const KQPaletteItem* item) const;
    /// The first item whose rectangle holds the point strictly inside; null
    /// when none (edges miss).
    KQPaletteItem* doHitTest(const wxPoint& contentPoint) const;
    /// A tip window on the scrolled panel with the item's description
    /// (lines at most 100 wide); it closes when the mouse leaves the item's
    /// rectangle, when the item has one, else on a click or key.
    void showTipWindow(KQPaletteItem* item);
    /// The visible items near the page for the view into `out` (emptied
    /// first); false, `out` empty, for a view above 4.
    bool formatRenderList(int view, Items* out) const;
    /// The items the last paint found in view.
    const Items& getRenderList() const { return m_renderList; }

    /// The current view's layout (the free layout without standard views),
    /// then the window's layout and the scroll bars.
    bool Layout() override;

    /// The label fitted into a rectangle of at most `maxWidth` by
    /// `maxHeight`: unchanged when it fits, else broken into lines character
    /// by character (each kept line followed by one space in `label`).
    /// Answers the size at (0, 0).
    static wxRect wrapTextInMultiLineRect(wxDC& dc, wxString& label, int maxWidth, int maxHeight);

protected:
    /// Measures the label; a label shorter than the alphabet and wider than
    /// the longest so far becomes the longest label.
    void setLabelTextExtents(KQPaletteItem* item);
    /// The longest label by characters (the alphabet for 43 or more) and its width.
    void calcMaxLabel();
    int getLongestLabelWidth() const { return m_longestLabelWidth; }
    const wxString& getLongestLabel() const { return m_longestLabel; }

private:
    friend class KQPaletteStates::HoverState;

    void layoutListView();
    void layoutIconView();
    void layoutDetailsView();
    void layoutThumbnailView();
    void layoutCustomView();
    /// Makes the layout table hold `place(item, has image, w, h, content)`
    /// for each visible item in item order and nothing else (w by h: the size of
    /// the item's image of `kind`, 48 by 48 without one; `content` is set by
    /// the placer), then stores the content size and hands it to the
    /// scrolled panel.
    template <class Place>
    void layoutVisibleItems(KQPaletteIconType kind, Place&& place);
    bool labels() const { return hasKQStyle(KQPALETTE_SHOW_LABELS); }

    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent&) {}
    void onSize(wxSizeEvent& event);
    /// Pen and brush of selection boxes, and the selected label colour.
    void setSelectionLook(wxDC& dc, bool focused) const;
    void paintList(wxDC& dc, KQPaletteItem* item, bool selected, bool focused);
    void paintIcons(wxDC& dc, KQPaletteItem* item, bool selected, bool focused);
    void paintThumbnails(wxDC& dc, KQPaletteItem* item, bool selected, bool focused);
    void paintCustomLayout(wxDC& dc, KQPaletteItem* item, bool selected);
    static void drawImage(wxDC& dc, const wxImage& image, const wxPoint& at);
    void repaintPanel(bool erase);

    std::unique_ptr<GuiController> m_controller;
    KQPaletteStates::HoverState* m_hoverState = nullptr;
    std::array<wxCursor, 2> m_cursors;
    Items m_selected;
    KQPaletteItem* m_lastSelected = nullptr;
    Items m_items;
    std::unordered_map<const KQPaletteItem*, wxRect> m_layout;
    Items m_renderList;
    int m_scrollLineHeight = 0;
    int m_scrollLineColumn = 0;
    wxSize m_contentSize;
    std::map<unsigned int, std::array<std::unique_ptr<wxImage>, 4>> m_typeImages;
    std::array<std::unique_ptr<wxImage>, 4> m_defaultImages;
    KQPaletteViews m_view = KQPALETTE_VIEW_LIST;
    /// The last tip opened (it deletes itself; never used again).
    wxTipWindow* m_tipWindow = nullptr;
    KQPaletteDropTarget* m_dropTarget = nullptr;
    wxString m_longestLabel;
    int m_longestLabelWidth = 0;
    std::unique_ptr<KQFastBufferedDC> m_bufferedDC;

    wxDECLARE_NO_COPY_CLASS(KQPalette);
};

} // namespace wxUtils
