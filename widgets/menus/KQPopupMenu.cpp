#include "widgets/menus/KQPopupMenu.h"

#include "widgets/GUIServices.h"
#include "widgets/menus/KQMenuBar.h"
#include "widgets/statemachine/GuiController.h"
#include "widgets/utils/WindowUtils.h"

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/eventfilter.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

namespace wxUtils {

wxDEFINE_EVENT(wxUTILS_EVT_POPUP_OPENED, wxCommandEvent);
wxDEFINE_EVENT(wxUTILS_EVT_POPUP_DISMISSED, wxCommandEvent);
wxDEFINE_EVENT(wxUTILS_EVT_COMMAND_MENU_BUTTON_SELECTED, wxCommandEvent);
wxIMPLEMENT_DYNAMIC_CLASS(KQPopupMenu, wxPopupTransientWindow);

void drawMenuLabel(wxDC& dc, const wxString& label, const wxRect& rect, int alignment, bool showMark)
{
    const wxDCClipper clip(dc, rect);
    if (!showMark) {
        dc.DrawLabel(label, rect, alignment);
        return;
    }
    wxString plain;
    const int marked = wxControl::FindAccelIndex(label, &plain);
    dc.DrawLabel(plain, rect, alignment, marked);
}

void takeMouseCapture(wxWindow* window)
{
    while (wxWindow* holder = wxWindow::GetCapture())
        holder->ReleaseMouse();
    window->CaptureMouse();
}

void sendPointerEnter(wxWindow* window, const wxPoint& screenPoint)
{
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    enter.SetEventObject(window);
    const wxPoint client = window->ScreenToClient(screenPoint);
    enter.m_x = client.x;
    enter.m_y = client.y;
    window->GetEventHandler()->ProcessEvent(enter);
}

int menuLineHeight()
{
    wxScreenDC dc;
    dc.SetFont(GUIServices::getInstance()->getStandardFont());
    return dc.GetTextExtent("M").GetHeight() + 10;
}

namespace {

/// Every popup alive, oldest first (sub menus after their parents).
std::vector<KQPopupMenu*>& livePopups()
{
    static std::vector<KQPopupMenu*> popups;
    return popups;
}

constexpr int HoverDelayMs = 500;

/// The popup that takes the keys: the latest opened that is still shown.
KQPopupMenu* keyboardPopup()
{
    const auto& popups = livePopups();
    for (auto it = popups.rbegin(); it != popups.rend(); ++it)
        if ((*it)->IsShown() && !(*it)->isClosed())
            return *it;
    return nullptr;
}

/// While a popup is open, the keys of the window that keeps the focus go to
/// the popup (GTK gives a popup window no keys of its own). The first key
/// event of a press, the top window's char hook, is taken over, so neither
/// the focused window nor accelerators see keys meant for the menu.
class PopupKeyRouter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type != wxEVT_CHAR_HOOK && type != wxEVT_KEY_DOWN)
            return Event_Skip;
        KQPopupMenu* popup = keyboardPopup();
        if (!popup || event.GetEventObject() == popup)
            return Event_Skip;
        popup->handleKey(static_cast<wxKeyEvent&>(event));
        return Event_Processed;
    }

    void install()
    {
        if (m_installed)
            return;
        wxEvtHandler::AddFilter(this);
        m_installed = true;
    }
    /// Once no popup is shown.
    void removeWhenUnused()
    {
        if (!m_installed || keyboardPopup())
            return;
        wxEvtHandler::RemoveFilter(this);
        m_installed = false;
    }

private:
    bool m_installed = false;
};

PopupKeyRouter& keyRouter()
{
    static PopupKeyRouter router;
    return router;
}

} // namespace

namespace KQPopupMenuStates {

class BaseState : public GuiState {
public:
    BaseState(const wxString& name, GuiController& controller, KQPopupMenu& popup)
        : GuiState(name, controller), m_popup(popup)
    {
    }

protected:
    KQPopupMenu& m_popup;
};

/// The popup's one state: hover highlighting with the sub-menu delay,
/// clicks and keys.
class Hovering : public BaseState {
public:
    Hovering(GuiController& controller, KQPopupMenu& popup) : BaseState("Hovering", controller, popup)
    {
        m_timerId = initTimer(m_timer);
    }
    ~Hovering() override { m_timer.Stop(); }

    void OnTimer(wxTimerEvent&) override
    {
        KQMenuItem* item = m_popup.getHighlightItem();
        if (item && item->isSubMenu())
            m_popup.showSubMenu(item);
    }

    bool OnMouseMove(wxMouseEvent& event) override
    {
        // Over another popup of the chain, or over the menu bar: that window
        // takes the pointer over.
        const wxPoint screen = m_popup.ClientToScreen(event.GetPosition());
        if (wxWindow* other = otherMenuWindowAt(screen)) {
            sendPointerEnter(other, screen);
            return false;
        }
        KQMenuItem* button = m_popup.hitTestMenuButton(event.GetPosition());
        KQMenuItem* item = m_popup.hitTestMenuItem(event.GetPosition());
        if (item == m_popup.getHighlightItem()) {
            if (!m_timer.IsRunning())
                m_timer.StartOnce(HoverDelayMs);
        } else {
            m_timer.StartOnce(HoverDelayMs);
        }
        m_popup.highlightButton(button);
        m_popup.highlightItem(item);
        return false;
    }

    void OnMouseEnter(wxMouseEvent&) override { m_popup.takePointer(); }

    void OnMouseLeave(wxMouseEvent&) override
    {
        // The pointer that rested where the popup opened does not count.
        if (m_ignoreFirstLeave) {
            m_ignoreFirstLeave = false;
            return;
        }
        m_popup.highlightItem(nullptr);
    }

    bool OnLeftButtonDown(wxMouseEvent& event) override
    {
        m_ignoreFirstLeave = false;
        KQMenuItem* item = m_popup.hitTestMenuItem(event.GetPosition());
        if (item && item->isSubMenu())
            m_popup.showSubMenu(item);
        return true;
    }

    bool OnLeftButtonUp(wxMouseEvent& event) override
    {
        if (KQMenuItem* button = m_popup.hitTestMenuButton(event.GetPosition()))
            m_popup.selectMenuButton(button);
        else if (KQMenuItem* item = m_popup.hitTestMenuItem(event.GetPosition()))
            m_popup.selectMenuItem(item);
        return true;
    }

    bool OnRightButtonUp(wxMouseEvent& event) override
    {
        if (KQMenuItem* item = m_popup.hitTestMenuItem(event.GetPosition()))
            m_popup.selectMenuButton(item);
        return true;
    }

    bool OnKeyDown(wxKeyEvent& event) override
    {
        KQMenu& menu = *m_popup.getMenu();
        KQMenuItem* current = m_popup.getHighlightItem();
        const bool shift = event.ShiftDown();
        switch (event.GetKeyCode()) {
        case WXK_ESCAPE:
            return false;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            return !m_popup.selectMenuItem(current);
        case WXK_UP:
            m_popup.highlightItem(menu.getPreviousItem(current, true, true));
            return true;
        case WXK_DOWN:
            m_popup.highlightItem(menu.getNextItem(current, true, true));
            return true;
        case WXK_TAB:
            m_popup.highlightItem(shift ? menu.getPreviousItem(current, true, true)
                                        : menu.getNextItem(current, true, true));
            return true;
        case WXK_HOME:
            m_popup.highlightItem(menu.getFirstItem(true));
            return true;
        case WXK_END:
            m_popup.highlightItem(menu.getLastItem(true));
            return true;
        case WXK_LEFT:
            stepLeft();
            return true;
        case WXK_RIGHT:
            if (current && current->isSubMenu())
                m_popup.showSubMenu(current);
            else
                stepMenuBar(false);
            return true;
        default:
            break;
        }
        const wxChar character = event.GetUnicodeKey();
        if (character == WXK_NONE)
            return false;
        KQMenuItem* hit = menu.findShortcutItem(character, menu.getNextItem(current, true, false));
        if (!hit)
            return true; // a letter no item carries is swallowed
        m_popup.highlightItem(hit);
        return !m_popup.selectMenuItem(hit);
    }

private:
    /// The other popup, or the menu bar, under the screen point.
    wxWindow* otherMenuWindowAt(const wxPoint& screen) const
    {
        if (KQPopupMenu* popup = KQPopupMenu::findShownPopupAt(screen))
            return popup == &m_popup ? nullptr : popup;
        KQPopupMenu* root = &m_popup;
        while (root->getCurrentParentMenu())
            root = root->getCurrentParentMenu();
        auto* bar = dynamic_cast<KQMenuBar*>(root->GetParent());
        if (bar && bar->GetScreenRect().Contains(screen))
            return bar;
        return nullptr;
    }

    void stepLeft()
    {
        if (KQPopupMenu* parent = m_popup.getCurrentParentMenu()) {
            // The keys go to the latest open popup: now the parent.
            parent->showSubMenu(nullptr);
            parent->Refresh(false);
            return;
        }
        stepMenuBar(true);
    }

    /// In a menu-bar popup: the bar opens its previous (next) entry.
    void stepMenuBar(bool previous)
    {
        if (m_popup.getCurrentParentMenu())
            return;
        auto* bar = dynamic_cast<KQMenuBar*>(m_popup.GetParent());
        if (!bar)
            return;
        KQMenu& entries = bar->getMenu();
        KQMenuItem* highlighted = bar->getHightlightItem();
        KQMenuItem* next = previous ? entries.getPreviousItem(highlighted, true, true)
                                    : entries.getNextItem(highlighted, true, true);
        bar->popupMenu(next);
        bar->SetFocus();
    }

    wxTimer m_timer;
    int m_timerId = 0;
    bool m_ignoreFirstLeave = true;
};

} // namespace KQPopupMenuStates

// Construction and layout.

KQPopupMenu::KQPopupMenu() { init(); }

KQPopupMenu::KQPopupMenu(wxWindow* parent, KQMenu* menu, const wxPoint& position, bool copy)
{
    init();
    Create(parent, menu, position, copy);
}

void KQPopupMenu::init() { livePopups().push_back(this); }

KQPopupMenu::~KQPopupMenu()
{
    m_pointerRetry.Stop();
    if (HasCapture())
        ReleaseMouse();
    if (m_callerHandler)
        RemoveEventHandler(m_callerHandler);
    // A sub menu closed on its own has already left its parent.
    if (m_parentMenu && m_parentMenu->m_subMenu == this)
        m_parentMenu->m_subMenu = nullptr;
    if (m_subMenu)
        m_subMenu->m_parentMenu = nullptr;
    auto& popups = livePopups();
    popups.erase(std::remove(popups.begin(), popups.end(), this), popups.end());
    keyRouter().removeWhenUnused();
    m_controller.reset();
}

bool KQPopupMenu::Create(wxWindow* parent, KQMenu* menu, const wxPoint& position, bool copy)
{
    if (!menu || !wxPopupTransientWindow::Create(parent, wxBORDER_NONE))
        return false;
    m_parentMenu = dynamic_cast<KQPopupMenu*>(parent);
    m_ownsMenu = copy;
    if (copy) {
        m_ownedMenu = std::make_unique<KQMenu>(*menu);
        m_menu = m_ownedMenu.get();
    } else {
        m_menu = menu;
    }
    calculateItemHeight();
    const wxSize size = calculateSize();
    const wxPoint screen = placeOnDisplay(parent->ClientToScreen(position), size);
    // A popup window is placed in screen coordinates.
    SetSize(screen.x, screen.y, size.x, size.y);

    m_controller = std::make_unique<GuiController>("KQPopupMenu", this);
    m_controller->registerState(0, new KQPopupMenuStates::Hovering(*m_controller, *this));
    m_controller->setCurrentState(0, nullptr);
    m_controller->connectToEvents(GuiController::ConnectMouse | GuiController::ConnectKeys);
    // The pointer resting where the popup opens highlights nothing.
    m_controller->eatNextEvent(wxEVT_MOTION);

    m_pointerRetry.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { takePointer(); });
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &KQPopupMenu::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    return true;
}

wxPoint KQPopupMenu::placeOnDisplay(const wxPoint& screen, const wxSize& size) const
{
    wxPoint at = screen;
    const int display = wxDisplay::GetFromPoint(screen);
    if (display != wxNOT_FOUND) {
        const wxRect g = wxDisplay(static_cast<unsigned>(display)).GetGeometry();
        if (at.y + size.y > g.GetBottom() + 1)
            at.y = g.GetBottom() + 1 - size.y;
        if (at.x + size.x > g.GetRight() + 1) {
            at.x = g.GetRight() + 1 - size.x;
            // A sub menu that does not fit opens on the left of its parent.
            if (m_parentMenu)
                at.x -= m_parentMenu->GetSize().x;
        }
    }
    return wxPoint(std::max(at.x, 0), std::max(at.y, 0));
}

void KQPopupMenu::calculateItemHeight() { m_itemHeight = menuLineHeight(); }

wxSize KQPopupMenu::calculateSize()
{
    wxScreenDC dc;
    int widestLabel = 0;
    int widestHotKey = 0;
    int widestBitmap = 0;
    int widestRightBitmap = 0;
    for (const KQMenuItem* item : m_menu->getMenuItems()) {
        if (item->isSeparator())
            continue;
        wxString label = item->getTextWithoutAmpersands();
        if (item->isModal())
            label += "...";
        dc.SetFont(item->isTitle() ? getLargeFont() : getFont());
        widestLabel = std::max(widestLabel, dc.GetTextExtent(label).GetWidth());
        if (item->hasHotKey()) {
            dc.SetFont(getFont());
            widestHotKey = std::max(widestHotKey, dc.GetTextExtent(item->getHotKey()).GetWidth());
        }
        if (const wxBitmap* bitmap = item->getBitmap())
            widestBitmap = std::max(widestBitmap, bitmap->GetWidth());
        if (const wxBitmap* bitmap = item->getRightAlignedBitmap())
            widestRightBitmap = std::max(widestRightBitmap, bitmap->GetWidth());
    }
    m_textLeft = 30;
    if (widestBitmap > 0) {
        m_textLeft = 48;
        m_bitmapLeft = 48 - widestBitmap - 5;
    }
    const int width = m_textLeft + widestLabel + std::max(widestHotKey, widestRightBitmap) + 50;
    if (widestRightBitmap > 0)
        m_rightBitmapLeft = width - widestRightBitmap - 25;
    int y = 0;
    for (KQMenuItem* item : m_menu->getMenuItems()) {
        const int height = item->isSeparator() ? 1 : m_itemHeight;
        item->setBBox(wxRect(0, y, width, height));
        y += height;
    }
    return wxSize(width, y + 2);
}

const wxFont& KQPopupMenu::getFont() const { return GUIServices::getInstance()->getStandardFont(); }
const wxFont& KQPopupMenu::getBoldFont() const { return GUIServices::getInstance()->getStandardFontBold(); }
const wxFont& KQPopupMenu::getLargeFont() const { return GUIServices::getInstance()->getLargeFont(); }
const wxFont& KQPopupMenu::getLargeBoldFont() const { return GUIServices::getInstance()->getLargeFontBold(); }

// Highlight and hit tests.

void KQPopupMenu::setHighlight(KQMenuItem*& slot, KQMenuItem* item)
{
    if (item && item->isSeparator())
        item = nullptr;
    if (item == slot)
        return;
    slot = item;
    Refresh(false);
}

void KQPopupMenu::highlightItem(KQMenuItem* item) { setHighlight(m_highlightItem, item); }
void KQPopupMenu::highlightButton(KQMenuItem* item) { setHighlight(m_highlightButton, item); }

KQMenuItem* KQPopupMenu::hitTestMenuItem(const wxPoint& point) const
{
    for (KQMenuItem* item : m_menu->getMenuItems()) {
        wxRect box = item->getBBox();
        if (box.Deflate(1).Contains(point))
            return item;
    }
    return nullptr;
}

KQMenuItem* KQPopupMenu::hitTestMenuButton(const wxPoint& point) const
{
    const int width = GetClientSize().x;
    for (KQMenuItem* item : m_menu->getMenuItems()) {
        wxRect box = item->getBBox();
        box.Deflate(1);
        if (!box.Contains(point))
            continue;
        const wxRect zone(width - 15, box.y, 8, box.height);
        if (zone.Contains(point))
            return item;
    }
    return nullptr;
}

KQPopupMenu* KQPopupMenu::findShownPopupAt(const wxPoint& screenPoint)
{
    const auto& popups = livePopups();
    for (auto it = popups.rbegin(); it != popups.rend(); ++it)
        if ((*it)->IsShown() && !(*it)->isClosed() && (*it)->GetScreenRect().Contains(screenPoint))
            return *it;
    return nullptr;
}

void KQPopupMenu::takePointer()
{
    // While a button is held the window it was pressed on keeps the pointer
    // (the system's implicit grab, whose end would break a capture taken
    // now and so dismiss the popup): take it once the button is up.
    if (wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY)) {
        if (!m_pointerRetry.IsRunning())
            m_pointerRetry.StartOnce(20);
        return;
    }
    if (m_closed || !IsShown())
        return;
    // Over the menu bar that opened it, the bar keeps the pointer.
    KQPopupMenu* root = chainRoot();
    if (auto* bar = dynamic_cast<KQMenuBar*>(root->GetParent());
        bar && bar->GetScreenRect().Contains(wxGetMousePosition())) {
        bar->takePointer();
        return;
    }
    takeMouseCapture(this);
}

void KQPopupMenu::popUp()
{
    // Focusing the popup would move the X focus to a window that gets no
    // keys: the focus stays where it is and the router brings the keys.
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus || dynamic_cast<KQPopupMenu*>(focus))
        focus = wxGetTopLevelParent(GetParent());
    keyRouter().install();
    Popup(focus);
    // GTK's transient window also makes itself the toolkit's grab widget,
    // which sends the frame's keys to the popup window, where they are
    // lost, and its clicks on other windows to the popup's outside-click
    // test. The popup's own mouse capture takes that part instead: every
    // pointer event comes to the popup, a click outside dismisses it
    // (the transient window's handler), and the popups and the menu bar
    // hand the capture on as the pointer moves over them.
    if (GtkWidget* widget = GetHandle())
        gtk_grab_remove(widget);
    // After the input already queued: an event queued for the window under
    // the pointer would otherwise reach the popup with that window's
    // coordinates.
    CallAfter(&KQPopupMenu::takePointer);
}

void KQPopupMenu::pushCallerHandler(wxEvtHandler* handler)
{
    if (!handler || m_callerHandler)
        return;
    // A closed popup waiting for deletion may still hold the handler.
    for (KQPopupMenu* popup : livePopups())
        if (popup != this && popup->m_callerHandler == handler) {
            popup->RemoveEventHandler(handler);
            popup->m_callerHandler = nullptr;
        }
    PushEventHandler(handler);
    m_callerHandler = handler;
}

// Sub menus and choices.

void KQPopupMenu::showSubMenu(KQMenuItem* item)
{
    if (item == m_openItem)
        return;
    if (m_subMenu) {
        KQPopupMenu* closing = m_subMenu;
        closing->m_parentMenu = nullptr; // closing it leaves this popup alone
        m_subMenu = nullptr;
        closing->deletePopup();
    }
    m_openItem = item;
    if (!item || !item->getSubMenu())
        return;
    KQMenu* subMenu = item->getSubMenu();
    subMenu->onPoppedUp();
    if (subMenu->getItemCount() == 0)
        return;
    const wxRect box = item->getBBox();
    auto* popup = new KQPopupMenu(this, subMenu, wxPoint(box.GetRight() + 1, box.y), m_ownsMenu);
    popup->setRenderShortcutHints(m_renderShortcutHints);
    m_subMenu = popup;

    wxCommandEvent opened(wxUTILS_EVT_POPUP_OPENED, item->getID());
    opened.SetEventObject(this);
    GetEventHandler()->ProcessEvent(opened);
    Update();
    popup->popUp();
    popup->highlightItem(popup->getMenu()->getFirstItem(true));
}

bool KQPopupMenu::selectMenuItem(KQMenuItem* item)
{
    if (!item || !item->isEnabled() || item->isSeparator())
        return true;
    if (item->isSubMenu()) {
        showSubMenu(item);
        return false;
    }
    if (item->getType() == KQMenuItemTypeChecked || item->isRadioItem())
        item->toggleChecked();
    DismissAndNotify();
    // The chain is queued for deletion; it must live while the handlers run.
    KQPopupMenu* root = chainRoot();
    const bool queued = wxPendingDelete.Member(root);
    wxPendingDelete.DeleteObject(root);
    fireMenuItemSelected(item);
    if (queued && !wxPendingDelete.Member(root))
        wxPendingDelete.Append(root);
    return true;
}

bool KQPopupMenu::selectMenuButton(KQMenuItem* item)
{
    if (item && item->isEnabled() && !item->isSeparator() && !item->isSubMenu())
        fireMenuButtonSelected(item);
    return true;
}

void KQPopupMenu::sendCommand(wxEventType type, KQMenuItem* item)
{
    wxCommandEvent event(type, item->getID());
    event.SetEventObject(this);
    event.SetClientData(m_menu->getUserData());
    event.SetString(item->getText());
    event.SetInt(item->isCheckedItem() && item->isChecked() ? 1 : 0);
    GetEventHandler()->ProcessEvent(event);
}

void KQPopupMenu::fireMenuItemSelected(KQMenuItem* item)
{
    m_menu->onItemSelected(item);
    sendCommand(wxEVT_COMMAND_MENU_SELECTED, item);
}

void KQPopupMenu::fireMenuButtonSelected(KQMenuItem* item) { sendCommand(wxUTILS_EVT_COMMAND_MENU_BUTTON_SELECTED, item); }

void KQPopupMenu::firePopupDismissedEvent()
{
    wxCommandEvent event(wxUTILS_EVT_POPUP_DISMISSED, GetId());
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

// Closing.

KQPopupMenu* KQPopupMenu::chainRoot()
{
    KQPopupMenu* root = this;
    while (root->m_parentMenu)
        root = root->m_parentMenu;
    return root;
}

void KQPopupMenu::deletePopup()
{
    const auto close = [](KQPopupMenu* popup) {
        popup->m_closed = true;
        if (popup->HasCapture())
            popup->ReleaseMouse();
        popup->Dismiss();
    };
    close(this);
    for (KQPopupMenu* below = m_subMenu; below; below = below->m_subMenu)
        close(below);
    for (KQPopupMenu* above = m_parentMenu; above; above = above->m_parentMenu)
        close(above);
    keyRouter().removeWhenUnused();
    // The windows under the closed popups repaint before any handler runs.
    yieldForSpecificMessage(GDK_EXPOSE);
    // The root takes its child popups along when it goes.
    KQPopupMenu* root = chainRoot();
    if (!wxPendingDelete.Member(root))
        wxPendingDelete.Append(root);
}

void KQPopupMenu::OnDismiss()
{
    // wx may close a popup twice (a key the popup leaves after it chose an
    // item); the dismissed event goes once.
    if (m_closed)
        return;
    deletePopup();
    firePopupDismissedEvent();
}

void KQPopupMenu::handleKey(wxKeyEvent& event)
{
    if (m_closed)
        return;
    if (!m_controller->OnEvent(event))
        DismissAndNotify();
}

// Painting.

void KQPopupMenu::onPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    const GUIServices& gui = *GUIServices::getInstance();
    const wxSize size = GetClientSize();
    dc.SetPen(gui.getControlEdgePen());
    dc.SetBrush(gui.getControlLighterTintBrush());
    dc.SetBackground(gui.getControlLighterTintBrush());
    dc.DrawRectangle(0, 0, size.x, size.y);

    const wxColour column = GUIServices::adjustLuminescence(gui.getControlLighterTintColour(), -0.15f);
    dc.SetPen(wxPen(column, 1));
    dc.SetBrush(wxBrush(column));
    dc.DrawRectangle(2, 2, 25, size.y - 4);

    const auto& items = m_menu->getMenuItems();
    int y = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const KQMenuItem& item = *items[i];
        if (item.isSeparator()) {
            if (i + 1 == items.size())
                continue; // a trailing separator draws nothing
            dc.SetPen(gui.getControlBackgroundPen());
            dc.DrawLine(m_textLeft + 2, y + 1, size.x - 5, y + 1);
            y += 1;
        } else if (item.isTitle()) {
            dc.SetPen(gui.getControlDarkTintPen());
            dc.SetBrush(gui.getControlDarkTintBrush());
            dc.DrawRectangle(2, y + 2, size.x - 4, m_itemHeight - 2);
            dc.SetFont(getFont());
            dc.SetTextForeground(gui.getControlTextColour());
            dc.SetBackgroundMode(wxTRANSPARENT);
            drawMenuLabel(dc, item.getText(), wxRect(m_textLeft - 22, y + 1, size.x - 60, m_itemHeight),
                          wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL, true);
            y += m_itemHeight + 1;
        } else {
            paintItem(dc, item, y, column);
            y += m_itemHeight;
        }
    }
}

void KQPopupMenu::paintItem(wxDC& dc, const KQMenuItem& item, int y, const wxColour& column) const
{
    const GUIServices& gui = *GUIServices::getInstance();
    const int width = GetClientSize().x;
    const bool highlighted = &item == m_highlightItem;
    dc.SetFont(getFont());
    if (highlighted) {
        // The selection colours as a pair: the selected text colour is
        // readable on the selected background in every scheme, whereas on
        // the control background (white in the built-in scheme, like the
        // selected text) it vanishes.
        wxRect box = item.getBBox();
        box.Deflate(2);
        box.height += 2;
        dc.SetPen(gui.getControlSelectedBackgroundPen());
        dc.SetBrush(gui.getControlSelectedBackgroundBrush());
        dc.DrawRectangle(box);
    }
    if (const wxBitmap* bitmap = item.getBitmap())
        dc.DrawBitmap(*bitmap, m_bitmapLeft, y + m_itemHeight / 2 - bitmap->GetHeight() / 2, true);

    if (!item.isEnabled())
        dc.SetTextForeground(gui.getControlDisabledTextColour());
    else if (highlighted)
        dc.SetTextForeground(gui.getControlSelectedTextColour());
    else
        dc.SetTextForeground(gui.getControlTextColour());
    dc.SetBackgroundMode(wxTRANSPARENT);
    wxString label = m_renderShortcutHints ? item.getText() : item.getTextWithoutAmpersands();
    if (item.isModal())
        label += "...";
    const wxRect text(m_textLeft + 5, y + 1, width - 60, m_itemHeight);
    drawMenuLabel(dc, label, text, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL, m_renderShortcutHints);
    if (item.hasHotKey())
        drawMenuLabel(dc, item.getHotKey(), text, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, false);

    if (const wxBitmap* bitmap = item.getRightAlignedBitmap())
        dc.DrawBitmap(*bitmap, m_rightBitmapLeft, y + m_itemHeight / 2 - bitmap->GetHeight() / 2, true);
    if (item.isSubMenu()) {
        const wxBitmap& arrow = gui.getDarkArrowRight();
        dc.DrawBitmap(arrow, width - 2 * arrow.GetWidth() - 2, y + m_itemHeight / 2 - arrow.GetHeight() / 2 + 1, true);
    }
    if (item.isCheckedItem() && item.isChecked())
        gui.drawCheckBox(dc, wxPoint(m_checkLeft + 2, y + 7));
    if (item.hasButton() && !item.isSubMenu() && item.isEnabled()) {
        dc.SetPen(highlighted || &item == m_highlightButton ? gui.getControlDarkerTintPen()
                                                            : gui.getControlBackgroundPen());
        dc.SetBrush(&item == m_highlightButton ? wxBrush(gui.getControlSelectedTextColour()) : wxBrush(column));
        dc.DrawRectangle(width - 13, y + m_itemHeight / 2 - 3, 8, 8);
    }
}

// Showing a menu over a window.

KQPopupMenu* showPopupMenu(wxWindow* owner, const KQMenu& menu, const wxPoint& position, wxEvtHandler* handler)
{
    if (!owner || menu.getItemCount() == 0)
        return nullptr;
    owner->Update();
    auto* popup = new KQPopupMenu(owner, const_cast<KQMenu*>(&menu), position, true);
    popup->pushCallerHandler(handler);
    popup->popUp();
    return popup;
}

} // namespace wxUtils
