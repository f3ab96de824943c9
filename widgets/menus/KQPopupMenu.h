#pragma once
/// \file
/// wxUtils::KQPopupMenu: the owner-drawn popup window that shows one KQMenu
/// as a vertical list, moves through it by mouse and keyboard, opens
/// cascading sub menus (each a child popup) and reports the chosen item.
///
/// Events (command events: they travel from the popup to its parent window,
/// so a sub menu's events pass through its parent popup to the opener):
/// - wxEVT_COMMAND_MENU_SELECTED: an item was chosen (id: the item's; string:
///   its full label; int: the checked state after toggling for the checked
///   kinds, else 0; client data: the shown menu's user data), after the
///   menu's `onItemSelected` hook and after the popups closed;
/// - wxUTILS_EVT_COMMAND_MENU_BUTTON_SELECTED: an item's small button, or a
///   right click on an item (the popup stays open);
/// - wxUTILS_EVT_POPUP_OPENED: a sub menu is about to show (id: its item's);
/// - wxUTILS_EVT_POPUP_DISMISSED: the popup closed (id: the popup's).
///
/// A popup never belongs to the window that opened it: once it closes, the
/// whole chain of popups is destroyed together at the next idle time.
///
/// GTK: the transient window grabs the pointer; the keyboard focus stays
/// with the window that has it, and an application event filter hands that
/// window's keys to the latest open popup while one is shown.

#include "widgets/menus/KQMenu.h"

#include <wx/popupwin.h>
#include <wx/timer.h>

#include <memory>

namespace wxUtils {

class GuiController;

wxDECLARE_EVENT(wxUTILS_EVT_POPUP_OPENED, wxCommandEvent);
wxDECLARE_EVENT(wxUTILS_EVT_POPUP_DISMISSED, wxCommandEvent);
wxDECLARE_EVENT(wxUTILS_EVT_COMMAND_MENU_BUTTON_SELECTED, wxCommandEvent);

/// A menu label drawn inside `rect` (cut at its edges) with the wx
/// alignment; with `showMark` the "&"-marked character of `label` is
/// underlined and the markers are not drawn ("&&" draws one "&").
void drawMenuLabel(wxDC& dc, const wxString& label, const wxRect& rect, int alignment, bool showMark);

/// The window takes the mouse capture from whichever window holds it (one
/// holder at a time: releasing each restores the one before it).
void takeMouseCapture(wxWindow* window);
/// Hands the pointer over to another menu window: a synthesised enter event
/// at the screen point, on which that window takes the capture.
void sendPointerEnter(wxWindow* window, const wxPoint& screenPoint);

/// The height of one menu line: the text "M" in the standard font plus 10.
int menuLineHeight();

class KQPopupMenu : public wxPopupTransientWindow {
public:
    KQPopupMenu();
    /// Calls Create with the same arguments.
    KQPopupMenu(wxWindow* parent, KQMenu* menu, const wxPoint& position, bool copy);
    ~KQPopupMenu() override;

    /// Makes the window over `menu` (a copy of it, owned, with `copy`), sizes
    /// it, and places it at `position` (the parent's client coordinates),
    /// kept on the display that holds the point. False when the window
    /// cannot be made. The caller shows it with `Popup()`.
    bool Create(wxWindow* parent, KQMenu* menu, const wxPoint& position, bool copy);

    /// The line height (`menuLineHeight`).
    virtual void calculateItemHeight();
    /// Lays the items out (each item's bounding box) and answers the size.
    virtual wxSize calculateSize();

    KQMenu* getMenu() const { return m_menu; }
    int getItemHeight() const { return m_itemHeight; }
    int getTextLeft() const { return m_textLeft; }
    int getBitmapLeft() const { return m_bitmapLeft; }
    int getRightBitmapLeft() const { return m_rightBitmapLeft; }
    KQMenuItem* getHighlightItem() const { return m_highlightItem; }
    KQMenuItem* getHighlightButton() const { return m_highlightButton; }
    KQPopupMenu* getCurrentParentMenu() const { return m_parentMenu; }
    KQPopupMenu* getCurrentSubMenu() const { return m_subMenu; }
    KQMenuItem* getOpenItem() const { return m_openItem; }

    /// A separator counts as none; repaints when the item changes.
    void highlightItem(KQMenuItem* item);
    void highlightButton(KQMenuItem* item);
    void setRenderShortcutHints(bool render) { m_renderShortcutHints = render; }
    bool getRenderShortcutHints() const { return m_renderShortcutHints; }

    /// The first item whose box, shrunk by 1, holds the point; null if none.
    KQMenuItem* hitTestMenuItem(const wxPoint& point) const;
    /// The first item whose small-button zone (x from W - 15 to W - 8 of the
    /// shrunk box) holds the point.
    KQMenuItem* hitTestMenuButton(const wxPoint& point) const;

    /// Opens the item's sub menu as a child popup, closing the open one;
    /// null only closes. Nothing when the item is already the open one.
    void showSubMenu(KQMenuItem* item);
    /// Opens a sub menu (false) or toggles, closes the chain and reports
    /// the item (true); nothing for null, disabled or separator (true).
    bool selectMenuItem(KQMenuItem* item);
    /// Sends the button event for an enabled plain item; the popup stays.
    bool selectMenuButton(KQMenuItem* item);
    void fireMenuItemSelected(KQMenuItem* item);
    void fireMenuButtonSelected(KQMenuItem* item);
    void firePopupDismissedEvent();
    /// Hides this popup and the whole chain above and below it, repaints
    /// what they covered, and queues the chain's root for deletion.
    void deletePopup();
    /// Closing with notification: deletePopup, then the dismissed event.
    void OnDismiss() override;

    /// A key-down that reached another window while this popup is open:
    /// handled as the popup's own; a key the popup leaves closes it (with
    /// notification), as the transient window does with its own keys.
    void handleKey(wxKeyEvent& event);
    /// Shows the popup (wx's Popup) leaving the keyboard focus where it is;
    /// until it closes, the keys of the focused window come to the latest
    /// open popup (`handleKey`).
    void popUp();
    bool isClosed() const { return m_closed; }
    /// Takes the mouse capture from whichever window holds it.
    void takePointer();
    /// Pushes the caller's handler (not owned) first on the popup's
    /// handlers; it is taken off again before the popup goes.
    void pushCallerHandler(wxEvtHandler* handler);

    /// The shown popup (the latest opened first) whose screen rectangle
    /// holds the point; null when none.
    static KQPopupMenu* findShownPopupAt(const wxPoint& screenPoint);

    const wxFont& getFont() const;
    const wxFont& getBoldFont() const;
    const wxFont& getLargeFont() const;
    const wxFont& getLargeBoldFont() const;

private:
    void init();
    KQPopupMenu* chainRoot();
    /// A separator counts as none; repaints on a change.
    void setHighlight(KQMenuItem*& slot, KQMenuItem* item);
    wxPoint placeOnDisplay(const wxPoint& screen, const wxSize& size) const;
    void sendCommand(wxEventType type, KQMenuItem* item);
    void onPaint(wxPaintEvent& event);
    void paintItem(wxDC& dc, const KQMenuItem& item, int y, const wxColour& column) const;

    KQMenu* m_menu = nullptr;
    std::unique_ptr<KQMenu> m_ownedMenu;
    KQMenuItem* m_highlightItem = nullptr;
    KQMenuItem* m_highlightButton = nullptr;
    std::unique_ptr<GuiController> m_controller;
    int m_itemHeight = 0;
    int m_textLeft = 30;
    int m_checkLeft = 5;
    int m_bitmapLeft = 0;
    int m_rightBitmapLeft = 0;
    bool m_ownsMenu = true;
    bool m_renderShortcutHints = false;
    bool m_closed = false;
    KQMenuItem* m_openItem = nullptr;
    KQPopupMenu* m_subMenu = nullptr;
    KQPopupMenu* m_parentMenu = nullptr;
    wxEvtHandler* m_callerHandler = nullptr;
    wxTimer m_pointerRetry;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(KQPopupMenu);
};

/// Shows `menu` over `owner` at `position` (owner's client coordinates) in
/// a popup over a copy of the menu, with `handler` (when not null) pushed
/// first on the popup's handlers; nothing for a menu without items. Answers
/// the popup, or null when none was shown.
KQPopupMenu* showPopupMenu(wxWindow* owner, const KQMenu& menu, const wxPoint& position, wxEvtHandler* handler);

} // namespace wxUtils
