/*
 * Draws a one-line menu bar and turns mouse and keyboard input into opened menus. A controller
 * switches between two states: Hovering moves the highlight and opens an entry, MenuPoppedUp swaps
 * menus as the pointer slides along. Both act through popupMenu and share the bar's highlight,
 * popup pointer and saved focus. computeBounds writes the entry boxes that hitTest and popupMenu
 * read, and each paint refreshes them. When the popup closes by itself, onPopupDismissed leads
 * back to Hovering and returns the focus. The focus helper sits on another controller and passes
 * Alt+letter keys to the bar.
 */
#include "widgets/menus/KQMenuBar.h"

#include "widgets/GUIServices.h"
#include "widgets/menus/KQPopupMenu.h"
#include "widgets/windows/KQDialog.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/utils.h>

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQMenuBar, KQWindow);

namespace {
constexpr unsigned long WantsChars = 0x08;
} // namespace

namespace KQMenuBarStates {

class BaseState : public GuiState {
public:
    BaseState(const wxString& name, GuiController& controller, KQMenuBar& bar)
        : GuiState(name, controller), m_bar(bar)
    {
    }

protected:
    /// Opens the entry's menu and enters MenuPoppedUp.
    void open(KQMenuItem* entry)
    {
        m_bar.popupMenu(entry);
        getController().setCurrentState(KQMenuBar::MenuPoppedUp, nullptr);
    }

    KQMenuBar& m_bar;
};

/// No menu open: hover highlighting, keyboard navigation along the bar.
class Hovering : public BaseState {
public:
    Hovering(GuiController& controller, KQMenuBar& bar) : BaseState("Hovering", controller, bar) {}

    bool OnMouseMove(wxMouseEvent& event) override
    {
        // Off the entries hitTest gives null, which clears the highlight, even one set from the
        // keyboard.
        m_bar.highlightItem(m_bar.hitTest(event.GetPosition()));
        return false;
    }

    void OnMouseLeave(wxMouseEvent&) override { m_bar.highlightItem(nullptr); }

    bool OnLeftButtonDown(wxMouseEvent& event) override
    {
        // Taking the focus runs OnSetFocus, which records the window that restoreFocus later
        // returns to.
        m_bar.SetFocus();
        if (KQMenuItem* entry = m_bar.hitTest(event.GetPosition())) {
            m_bar.popupMenu(entry);
            // MenuPoppedUp closes the menu on a left button release, so the release ending this
            // same click must not reach it.
            getController().eatNextEvent(wxEVT_LEFT_UP);
            getController().setCurrentState(KQMenuBar::MenuPoppedUp, nullptr);
        }
        return true;
    }

    void OnSetFocus(wxFocusEvent& event) override
    {
        // For a focus gain, GetWindow is the window that lost the focus; it can be null.
        m_bar.setSavedFocus(event.GetWindow());
        // A highlight already set by hovering stays; otherwise the first enabled entry gives the
        // arrow keys a starting point.
        if (!m_bar.getHightlightItem())
            m_bar.highlightItem(m_bar.getMenu().getFirstItem(true));
        m_bar.Refresh(false);
        m_bar.Update();
    }

    void OnKillFocus(wxFocusEvent&) override
    {
        // The focus has moved on, so a later restoreFocus must not pull it back to the old window.
        // MenuPoppedUp does not override this handler, which keeps the saved window while a menu
        // is open.
        m_bar.setSavedFocus(nullptr);
        m_bar.setRenderShortcutHints(false);
        m_bar.highlightItem(nullptr);
        m_bar.Refresh(false);
        m_bar.Update();
    }

    bool OnKeyDown(wxKeyEvent& event) override
    {
        KQMenu& menu = m_bar.getMenu();
        KQMenuItem* current = m_bar.getHightlightItem();
        switch (event.GetKeyCode()) {
        case WXK_LEFT:
            // Both flags are true: wrap round and skip disabled entries. With File, Edit and View,
            // Left on File goes to View; with no highlight, Left starts at the last entry and
            // Right at the first.
            m_bar.highlightItem(menu.getPreviousItem(current, true, true));
            return true;
        case WXK_RIGHT:
            m_bar.highlightItem(menu.getNextItem(current, true, true));
            return true;
        case WXK_TAB:
            m_bar.highlightItem(event.ShiftDown() ? menu.getPreviousItem(current, true, true)
                                                  : menu.getNextItem(current, true, true));
            return true;
        case WXK_HOME:
            m_bar.highlightItem(menu.getFirstItem(true));
            return true;
        case WXK_END:
            m_bar.highlightItem(menu.getLastItem(true));
            return true;
        case WXK_DOWN:
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            open(current);
            return true;
        case WXK_ESCAPE:
            m_bar.restoreFocus();
            return true;
        default:
            break;
        }
        // Keys without a character, such as function keys, give WXK_NONE and cannot match a marked
        // letter.
        const wxChar character = event.GetUnicodeKey();
        if (character == WXK_NONE)
            return false;
        // The search starts after the highlighted entry, so entries sharing a letter take turns:
        // with "&File" highlighted and "&Find" further on, F opens Find.
        KQMenuItem* hit = menu.findShortcutItem(character, menu.getNextItem(current, true, false));
        if (!hit)
            return false;
        open(hit);
        return true;
    }
};

/// A menu is open: sliding along the bar switches menus; a click on the bar
/// closes the menu.
class MenuPoppedUp : public BaseState {
public:
    MenuPoppedUp(GuiController& controller, KQMenuBar& bar) : BaseState("MenuPoppedUp", controller, bar) {}

    void OnExit() override
    {
        // takePointer may have captured the mouse during this state; ReleaseMouse is valid only
        // for the window holding the capture.
        if (m_bar.HasCapture())
            m_bar.ReleaseMouse();
    }

    void OnMouseEnter(wxMouseEvent&) override { m_bar.takePointer(); }

    bool OnMouseMove(wxMouseEvent& event) override
    {
        const wxPoint screen = m_bar.ClientToScreen(event.GetPosition());
        // While the bar holds the capture, moves over a popup arrive here too, so popups are
        // looked up first, in screen coordinates, and told of the pointer.
        if (KQPopupMenu* popup = KQPopupMenu::findShownPopupAt(screen)) {
            sendPointerEnter(popup, screen);
            return false;
        }
        KQMenuItem* entry = m_bar.hitTest(event.GetPosition());
        // The open entry is the highlighted one, so moving within it does not reopen its menu, and
        // a point outside the entries leaves the menu open.
        if (entry && entry != m_bar.getHightlightItem())
            m_bar.popupMenu(entry);
        return false;
    }

    bool OnLeftButtonUp(wxMouseEvent&) override
    {
        // This close goes through closePopup, so onPopupDismissed does not run and this path
        // leaves highlight and saved focus alone.
        m_bar.popupMenu(nullptr);
        getController().setCurrentState(KQMenuBar::Hovering, nullptr);
        return true;
    }
};

} // namespace KQMenuBarStates

// The bar.

KQMenuBar::KQMenuBar() { init(); }

KQMenuBar::KQMenuBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, unsigned long kqStyle,
                     const wxString& name)
{
    init();
    Create(parent, id, pos, size, kqStyle, name);
}

// Runs before Create, because DoGetBestSize needs the height and may be asked during window
// creation.
void KQMenuBar::init() { m_barHeight = menuLineHeight(); }

KQMenuBar::~KQMenuBar()
{
    // The popup goes first, while m_menu, which holds the item leading to its menu, still exists.
    // The controller goes while the bar its states refer to is still whole.
    closePopup();
    if (HasCapture())
        ReleaseMouse();
    m_controller.reset();
}

bool KQMenuBar::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       unsigned long kqStyle, const wxString& name)
{
    if (!KQWindow::Create(parent, id, pos, size, kqStyle | WantsChars, name))
        return false;
    m_controller = std::make_unique<GuiController>("KQMenuBar", this);
    m_controller->registerState(Hovering, new KQMenuBarStates::Hovering(*m_controller, *this));
    m_controller->registerState(MenuPoppedUp, new KQMenuBarStates::MenuPoppedUp(*m_controller, *this));
    m_controller->setCurrentState(Hovering, nullptr);
    // Connected last, so that a current state exists before the first event arrives.
    m_controller->connectToEvents(GuiController::ConnectMouse | GuiController::ConnectKeys |
                                  GuiController::ConnectFocus);
    // Acted on only when the chain of the bar's popup has closed.
    Bind(wxUTILS_EVT_POPUP_DISMISSED, &KQMenuBar::onPopupDismissed, this);
    // onPaint fills the whole area itself, so background erasing is disabled here and in the empty
    // handler below to prevent flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &KQMenuBar::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    // wxWidgets expects a window that captures the mouse to handle losing it; OnExit checks
    // HasCapture, so nothing needs doing here.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    return true;
}

const wxFont& KQMenuBar::getFont() const { return GUIServices::getInstance()->getStandardFont(); }

wxSize KQMenuBar::DoGetBestSize() const { return wxSize(-1, m_barHeight); }

void KQMenuBar::highlightItem(KQMenuItem* item)
{
    // The pointer is borrowed from m_menu, so clear the highlight before removing that entry.
    m_highlightItem = item;
    Refresh(false);
}

KQMenuItem* KQMenuBar::hitTest(const wxPoint& point) const
{
    // An entry not yet laid out has an empty box and is never hit.
    for (KQMenuItem* item : m_menu.getMenuItems())
        if (item->getBBox().Contains(point))
            return item;
    return nullptr;
}

void KQMenuBar::computeBounds(wxDC* dc)
{
    int x = 0;
    for (KQMenuItem* item : m_menu.getMenuItems()) {
        int width = 0;
        // Uses the font selected in the DC, so the caller must set it first, as onPaint does.
        if (dc)
            width = dc->GetTextExtent(item->getText()).GetWidth();
        else
            GetTextExtent(item->getText(), &width, nullptr, nullptr, nullptr, &getFont());
        // Adds 10 pixels on each side of the text: widths 30 and 40 give boxes at x 0, 50 wide,
        // and x 50, 60 wide. Measuring the "&" even when hidden keeps entries in place when the
        // hints appear.
        item->setBBox(wxRect(x, 0, width + 20, m_barHeight));
        x += width + 20;
    }
}

// Opening and closing.

void KQMenuBar::closePopup()
{
    if (!m_popup)
        return;
    // No notification: the bar is not told of a close it makes itself.
    m_popup->deletePopup();
    m_popup = nullptr;
}

void KQMenuBar::popupMenu(KQMenuItem* item)
{
    closePopup();
    if (!item || !item->isSubMenu()) {
        m_controller->setCurrentState(Hovering, nullptr);
        return;
    }
    highlightItem(item);
    KQMenu* subMenu = item->getSubMenu();
    // The hook may fill the menu, so the count is tested only afterwards.
    subMenu->onPoppedUp();
    if (subMenu->getItemCount() == 0)
        return;
    // Before the first paint the boxes are still empty, for instance when a key opens the entry.
    if (item->getBBox().IsEmpty())
        computeBounds(nullptr);
    const wxRect box = item->getBBox();
    // GetBottom is the last row inside the box: a box at x 50 with height 24 puts the popup at
    // (50, 23).
    m_popup = new KQPopupMenu(this, subMenu, wxPoint(box.x, box.GetBottom()), false);
    m_popup->setRenderShortcutHints(m_renderShortcutHints);

    wxCommandEvent opened(wxUTILS_EVT_POPUP_OPENED, subMenu->getID());
    opened.SetEventObject(this);
    GetEventHandler()->ProcessEvent(opened);

    // Paints the new highlight before the popup shows; m_popup is already set, so the entry gets
    // its bottom line.
    Update();
    m_popup->popUp();
}

void KQMenuBar::onPopupDismissed(wxCommandEvent& event)
{
    // Sent by the popup that closed the chain, which may be a sub menu of
    // the bar's popup; the bar's popup is closed with it.
    if (!m_popup || !m_popup->isClosed()) {
        // Skipping lets dismissals of other popups travel on to further handlers.
        event.Skip();
        return;
    }
    m_popup = nullptr;
    highlightItem(nullptr);
    // Leaving MenuPoppedUp releases the mouse capture before the focus goes to another window.
    m_controller->setCurrentState(Hovering, nullptr);
    restoreFocus();
}

void KQMenuBar::takePointer() { takeMouseCapture(this); }

void KQMenuBar::restoreFocus()
{
    // Looked up by address first: the window may be gone meanwhile.
    if (m_savedFocus && m_savedFocus != this && isLiveWindow(m_savedFocus) && m_savedFocus->IsShown())
        m_savedFocus->SetFocus();
    m_savedFocus = nullptr;
    m_renderShortcutHints = false;
    Refresh(false);
}

// Painting.

void KQMenuBar::onPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    const GUIServices& gui = *GUIServices::getInstance();
    const wxSize size = dc.GetSize();
    dc.SetBackground(gui.getDialogBackgroundBrush());
    dc.Clear();
    dc.SetFont(getFont());
    computeBounds(&dc);
    dc.SetBackgroundMode(wxTRANSPARENT);
    for (const KQMenuItem* item : m_menu.getMenuItems()) {
        const wxRect box = item->getBBox();
        if (item == m_highlightItem) {
            wxRect inner = box;
            // Deflate changes the rectangle in place, hence the copy; box is still needed for the
            // line and the label.
            gui.drawRect(dc, inner.Deflate(1), gui.getDialogDarkestTintBrush(), gui.getControlEdgePen(), true);
            dc.SetTextForeground(gui.getControlSelectedTextColour());
            if (m_popup) {
                dc.SetPen(gui.getControlEdgePen());
                dc.DrawLine(box.GetLeft(), box.GetBottom(), box.GetRight(), box.GetBottom());
            }
        } else {
            dc.SetTextForeground(gui.getControlTextColour());
        }
        dc.SetBackgroundMode(wxTRANSPARENT); // the rectangle drawing may have changed it
        const wxString label = m_renderShortcutHints ? item->getText() : item->getTextWithoutAmpersands();
        drawMenuLabel(dc, label, wxRect(box.x + 10, box.y + 4, box.width - 10, box.height - 4),
                      wxALIGN_LEFT | wxALIGN_TOP, m_renderShortcutHints);
    }
    dc.SetPen(gui.getControlEdgePen());
    // DrawLine leaves out its end point, so ending at size.x still covers the last column.
    dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
}

// The focus helper.

KQMenuBarFocusHelper::KQMenuBarFocusHelper(KQMenuBar* menuBar, GuiController& controller)
    : GuiState("KQMenuBarFocusHelper", controller), m_menuBar(menuBar)
{
    // GTK opens no window menu on Alt, so there is no system handling of
    // the key to switch off here.
}

// Alt is read from the event: the modifiers held when it happened (the
// keyboard's state now may already have moved on from queued input).

bool KQMenuBarFocusHelper::OnMouseEvent(wxMouseEvent& event)
{
    // A click with Alt held means the coming Alt release is not a lone tap.
    if (event.AltDown())
        m_otherInput = true;
    return false;
}

bool KQMenuBarFocusHelper::OnLeftButtonDown(wxMouseEvent& event) { return OnMouseEvent(event); }
bool KQMenuBarFocusHelper::OnRightButtonDown(wxMouseEvent& event) { return OnMouseEvent(event); }
bool KQMenuBarFocusHelper::OnMiddleButtonDown(wxMouseEvent& event) { return OnMouseEvent(event); }

bool KQMenuBarFocusHelper::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ALT || !event.AltDown())
        return false;
    const wxChar character = event.GetUnicodeKey();
    if (character == WXK_NONE || !m_menuBar->getMenu().findShortcutItem(character, nullptr))
        return false;
    // Keeps the Alt release after this shortcut from moving the focus again.
    m_otherInput = true;
    m_menuBar->setRenderShortcutHints(true);
    m_menuBar->SetFocus();
    // The bar's Hovering state repeats the search and opens the entry. The hints were set first
    // because popupMenu copies the flag to the popup.
    m_menuBar->GetEventHandler()->ProcessEvent(event);
    return true;
}

bool KQMenuBarFocusHelper::OnKeyUp(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ALT) {
        m_otherInput = true;
        return false;
    }
    if (!m_otherInput) {
        if (m_menuBar->HasFocus()) {
            m_menuBar->restoreFocus();
        } else {
            m_menuBar->setRenderShortcutHints(true);
            m_menuBar->SetFocus();
        }
    }
    // Each Alt release starts a new round, whether or not it moved the focus.
    m_otherInput = false;
    return false;
}

} // namespace wxUtils
