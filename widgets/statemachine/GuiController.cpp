/*
 * Routes the events of one window to the current state of a state machine. The event handlers
 * share a pattern: drop the event if it is the one to eat, call the matching GuiState handler,
 * then use Skip to decide whether the window's own handlers still see it. Only mouse buttons,
 * motion, wheel and keys depend on the window being enabled and on the state's answer. Messages
 * take a separate path through m_delivering and m_messages, so one delivery does not nest in
 * another. Bindings are made and removed through the window pointer, so the window has to outlive
 * the controller.
 */
#include "widgets/statemachine/GuiController.h"

#include <wx/dc.h>
#include <wx/validate.h>
#include <wx/window.h>

namespace wxUtils {

// States: every handler declines by default.

GuiState::GuiState(const wxString& name, GuiController& controller)
    : FSMState(name, controller), m_controller(controller)
{
}

// A false answer makes GuiController::OnMouse or routeKey call Skip, so a state overrides just the
// handlers it needs and the window keeps its usual behaviour for the rest.
bool GuiState::OnLeftButtonDown(wxMouseEvent&) { return false; }
bool GuiState::OnLeftButtonUp(wxMouseEvent&) { return false; }
bool GuiState::OnLeftButtonDoubleClick(wxMouseEvent&) { return false; }
bool GuiState::OnRightButtonDown(wxMouseEvent&) { return false; }
bool GuiState::OnRightButtonUp(wxMouseEvent&) { return false; }
bool GuiState::OnRightButtonDoubleClick(wxMouseEvent&) { return false; }
bool GuiState::OnMiddleButtonDown(wxMouseEvent&) { return false; }
bool GuiState::OnMiddleButtonUp(wxMouseEvent&) { return false; }
bool GuiState::OnMiddleButtonDoubleClick(wxMouseEvent&) { return false; }
bool GuiState::OnMouseMove(wxMouseEvent&) { return false; }
bool GuiState::OnMouseWheel(wxMouseEvent&) { return false; }
// Enter and leave carry no answer: OnMouse counts them as handled whenever a GuiState is current,
// even if this empty default ran.
void GuiState::OnMouseEnter(wxMouseEvent&) {}
void GuiState::OnMouseLeave(wxMouseEvent&) {}
bool GuiState::OnKeyDown(wxKeyEvent&) { return false; }
bool GuiState::OnKeyUp(wxKeyEvent&) { return false; }
bool GuiState::OnChar(wxKeyEvent&) { return false; }
void GuiState::OnNavigationKey(wxNavigationKeyEvent&) {}
void GuiState::OnSetFocus(wxFocusEvent&) {}
void GuiState::OnKillFocus(wxFocusEvent&) {}
void GuiState::OnActivate(wxActivateEvent&) {}
void GuiState::OnPaint(wxDC&) {}
void GuiState::OnIdle(wxIdleEvent&) {}
void GuiState::OnMessage(int, void*) {}

// The controller.

namespace {
// Addresses are stored rather than values, so each type is read when bindGroups runs and not while
// static objects are still being initialised.
const wxEventTypeTag<wxMouseEvent>* const kMouseEventTypes[] = {
    &wxEVT_LEFT_DOWN,   &wxEVT_LEFT_UP,      &wxEVT_LEFT_DCLICK,   &wxEVT_RIGHT_DOWN,
    &wxEVT_RIGHT_UP,    &wxEVT_RIGHT_DCLICK, &wxEVT_MIDDLE_DOWN,   &wxEVT_MIDDLE_UP,
    &wxEVT_MIDDLE_DCLICK, &wxEVT_MOTION,     &wxEVT_ENTER_WINDOW,  &wxEVT_LEAVE_WINDOW,
    &wxEVT_MOUSEWHEEL,
};
} // namespace

GuiController::GuiController(const wxString& name, wxWindow* window) : FiniteStateMachine(name), m_window(window)
{
    // The validator is looked up once, here. One given to the window later is not consulted by
    // TryBefore.
    if (m_window && m_window->GetValidator()) {
        m_validator = m_window->GetValidator();
        m_validator->SetWindow(m_window);
    }
}

GuiController::~GuiController()
{
    if (m_window)
        bindGroups(m_connectedMask, false);
}

bool GuiController::connectToEvents(long mask)
{
    if (!m_window)
        return false;
    // bindGroups needs this mask again to unbind, either in disconnectFromEvents or in the
    // destructor.
    m_connectedMask = mask;
    bindGroups(mask, true);
    return true;
}

bool GuiController::disconnectFromEvents()
{
    if (!m_window)
        return false;
    bindGroups(m_connectedMask, false);
    // Zero keeps the destructor from unbinding the same groups a second time.
    m_connectedMask = 0;
    return true;
}

// Connecting and disconnecting share this code because Unbind finds a handler only by the same
// type, method and object that Bind got. A mask of 0x05, for example, links the mouse types and
// both focus types and nothing else.
void GuiController::bindGroups(long mask, bool connect)
{
    const auto link = [&](const auto& type, auto handler) {
        if (connect)
            m_window->Bind(type, handler, this);
        else
            m_window->Unbind(type, handler, this);
    };
    if (mask & ConnectMouse)
        for (const auto* type : kMouseEventTypes)
            link(*type, &GuiController::OnMouse);
    if (mask & ConnectKeys) {
        link(wxEVT_KEY_DOWN, &GuiController::OnKeyDown);
        link(wxEVT_KEY_UP, &GuiController::OnKeyUp);
        link(wxEVT_CHAR, &GuiController::OnChar);
        link(wxEVT_NAVIGATION_KEY, &GuiController::OnNavigationKey);
    }
    if (mask & ConnectFocus) {
        link(wxEVT_SET_FOCUS, &GuiController::OnSetFocus);
        link(wxEVT_KILL_FOCUS, &GuiController::OnKillFocus);
    }
    if (mask & ConnectActivation)
        link(wxEVT_ACTIVATE, &GuiController::OnActivate);
    if (mask & ConnectIdle) {
        link(wxEVT_IDLE, &GuiController::OnIdle);
        // In wxIDLE_PROCESS_SPECIFIED mode wxWidgets sends idle events only to windows with this
        // style. It stays on when the group is disconnected.
        if (connect)
            m_window->SetExtraStyle(m_window->GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    }
}

// Works once per eatNextEvent: -1 means nothing is waiting, and a match resets it. Other types
// leave the request pending, so after eatNextEvent(wxEVT_LEFT_UP) a motion event still gets
// through and the following release is dropped.
bool GuiController::swallowed(const wxEvent& event)
{
    if (m_eventTypeToEat == -1 || event.GetEventType() != m_eventTypeToEat)
        return false;
    m_eventTypeToEat = -1;
    return true;
}

// Without a window the answer is true, so events passed straight to a windowless controller still
// reach its state.
bool GuiController::windowEnabled() const { return !m_window || m_window->IsEnabled(); }

// The flag turns recursion into a queue: if the state sends message 2 while handling message 1, 2
// is stored, OnMessage for 1 returns, and the loop then delivers 2. A queued data pointer is kept
// as it is, so what it points to must live until that later delivery.
void GuiController::sendMessage(int id, void* data)
{
    // With no GuiState current the message is dropped, not kept for a later state.
    if (!state())
        return;
    if (m_delivering) {
        m_messages.emplace_back(id, data);
        return;
    }
    m_delivering = true;
    state()->OnMessage(id, data);
    // Messages sent meanwhile go, in order, to whichever state is current.
    while (!m_messages.empty()) {
        // Copied out and popped before the call, because OnMessage may append to the queue through
        // sendMessage.
        const auto [queuedId, queuedData] = m_messages.front();
        m_messages.pop_front();
        if (GuiState* current = state())
            current->OnMessage(queuedId, queuedData);
    }
    m_delivering = false;
}

void GuiController::OnMouse(wxMouseEvent& event)
{
    // Returning without Skip counts as handled in wxWidgets, so the window's own handlers miss the
    // eaten event as well.
    if (swallowed(event))
        return;
    const wxPoint position = event.GetPosition();
    const wxEventType type = event.GetEventType();
    bool handled = false;
    GuiState* current = state();
    if (current && windowEnabled()) {
        if (type == wxEVT_LEFT_DOWN) {
            // Both points are set before the handler runs, so the state can read them there. A
            // press at (10, 10) followed by motion to (30, 20) leaves the initial point at (10,
            // 10) and moves the current one to (30, 20); releases and double clicks change
            // neither.
            m_initialPoint = m_currentPoint = position;
            outputDebugString(L"OnLeftButtonDown");
            handled = current->OnLeftButtonDown(event);
        } else if (type == wxEVT_LEFT_UP) {
            outputDebugString(L"OnLeftButtonUp");
            handled = current->OnLeftButtonUp(event);
        } else if (type == wxEVT_LEFT_DCLICK) {
            outputDebugString(L"OnLeftButtonDoubleClick");
            handled = current->OnLeftButtonDoubleClick(event);
        } else if (type == wxEVT_RIGHT_DOWN) {
            m_initialPoint = m_currentPoint = position;
            outputDebugString(L"OnRightButtonDown");
            handled = current->OnRightButtonDown(event);
        } else if (type == wxEVT_RIGHT_UP) {
            outputDebugString(L"OnRightButtonUp");
            handled = current->OnRightButtonUp(event);
        } else if (type == wxEVT_RIGHT_DCLICK) {
            outputDebugString(L"OnRightButtonDoubleClick");
            handled = current->OnRightButtonDoubleClick(event);
        } else if (type == wxEVT_MIDDLE_DOWN) {
            m_initialPoint = m_currentPoint = position;
            outputDebugString(L"OnMiddleButtonDown");
            handled = current->OnMiddleButtonDown(event);
        } else if (type == wxEVT_MIDDLE_UP) {
            outputDebugString(L"OnMiddleButtonUp");
            handled = current->OnMiddleButtonUp(event);
        } else if (type == wxEVT_MIDDLE_DCLICK) {
            outputDebugString(L"OnMiddleButtonDoubleClick");
            handled = current->OnMiddleButtonDoubleClick(event);
        } else if (type == wxEVT_MOTION) {
            m_currentPoint = position;
            handled = current->OnMouseMove(event);
        } else if (event.GetWheelRotation() != 0) {
            // The wheel is known by its rotation, not its type. Enter and leave events get as far
            // as this test too, and their zero rotation keeps them out.
            outputDebugString(L"OnMouseWheel");
            handled = current->OnMouseWheel(event);
        }
    }
    // Entering and leaving reach the state on a disabled window too.
    if (current && type == wxEVT_ENTER_WINDOW) {
        m_currentPoint = position;
        outputDebugString(L"OnMouseEnter");
        current->OnMouseEnter(event);
        handled = true;
    } else if (current && type == wxEVT_LEAVE_WINDOW) {
        outputDebugString(L"OnMouseLeave");
        current->OnMouseLeave(event);
        handled = true;
    }
    // Still false when no GuiState is current, when the window is disabled, or when the state
    // declined.
    if (!handled)
        event.Skip();
}

// The member pointer still calls the current state's override. A key-down event that is not
// skipped also suppresses the char event wxWidgets would send after it, so a state that answers
// true in OnKeyDown does not get that key in OnChar.
void GuiController::routeKey(wxKeyEvent& event, KeyHandler handler, const wchar_t* name)
{
    if (swallowed(event))
        return;
    bool handled = false;
    if (GuiState* current = state(); current && windowEnabled()) {
        outputDebugString(name);
        handled = (current->*handler)(event);
    }
    if (!handled)
        event.Skip();
}

void GuiController::OnKeyDown(wxKeyEvent& event) { routeKey(event, &GuiState::OnKeyDown, L"OnKeyDown"); }
void GuiController::OnKeyUp(wxKeyEvent& event) { routeKey(event, &GuiState::OnKeyUp, L"OnKeyUp"); }
void GuiController::OnChar(wxKeyEvent& event) { routeKey(event, &GuiState::OnChar, L"OnChar"); }

void GuiController::OnNavigationKey(wxNavigationKeyEvent& event)
{
    if (swallowed(event))
        return;
    if (GuiState* current = state()) {
        outputDebugString(L"OnNavigationKey");
        current->OnNavigationKey(event);
    }
    // Never skipped: the window's own navigation does not run.
}

void GuiController::OnSetFocus(wxFocusEvent& event)
{
    if (swallowed(event))
        return;
    if (GuiState* current = state()) {
        outputDebugString(L"OnSetFocus");
        current->OnSetFocus(event);
    }
    // Focus events go on even after the state saw them, since native controls rely on them for
    // their own focus handling.
    event.Skip();
}

void GuiController::OnKillFocus(wxFocusEvent& event)
{
    if (swallowed(event))
        return;
    if (GuiState* current = state()) {
        outputDebugString(L"OnKillFocus");
        current->OnKillFocus(event);
    }
    event.Skip();
}

void GuiController::OnActivate(wxActivateEvent& event)
{
    if (swallowed(event))
        return;
    if (GuiState* current = state()) {
        outputDebugString(L"OnActivate");
        current->OnActivate(event);
    }
    event.Skip();
}

void GuiController::OnIdle(wxIdleEvent& event)
{
    if (swallowed(event))
        return;
    if (GuiState* current = state())
        current->OnIdle(event);
    event.Skip();
}

void GuiController::OnPaint(wxDC& dc)
{
    if (GuiState* current = state()) {
        outputDebugString(L"OnPaint");
        current->OnPaint(dc);
    }
}

// Unlike OnMouse and routeKey, this neither records mouse points nor calls Skip; the caller gets
// the answer and decides what becomes of the event.
bool GuiController::OnEvent(wxEvent& event)
{
    GuiState* current = state();
    if (!current)
        return false;
    const wxEventType type = event.GetEventType();
    if (auto* mouse = dynamic_cast<wxMouseEvent*>(&event)) {
        if (type == wxEVT_MOTION)
            return current->OnMouseMove(*mouse);
        if (type == wxEVT_LEFT_DOWN)
            return current->OnLeftButtonDown(*mouse);
        if (type == wxEVT_LEFT_UP)
            return current->OnLeftButtonUp(*mouse);
        if (type == wxEVT_LEFT_DCLICK)
            return current->OnLeftButtonDoubleClick(*mouse);
        if (type == wxEVT_RIGHT_DOWN)
            return current->OnRightButtonDown(*mouse);
        if (type == wxEVT_RIGHT_UP)
            return current->OnRightButtonUp(*mouse);
        if (type == wxEVT_RIGHT_DCLICK)
            return current->OnRightButtonDoubleClick(*mouse);
        if (type == wxEVT_MIDDLE_DOWN)
            return current->OnMiddleButtonDown(*mouse);
        if (type == wxEVT_MIDDLE_UP)
            return current->OnMiddleButtonUp(*mouse);
        if (type == wxEVT_MIDDLE_DCLICK)
            return current->OnMiddleButtonDoubleClick(*mouse);
        // These handlers return nothing, so both cases end in the false below.
        if (type == wxEVT_ENTER_WINDOW)
            current->OnMouseEnter(*mouse);
        else if (type == wxEVT_LEAVE_WINDOW)
            current->OnMouseLeave(*mouse);
        return false;
    }
    if (auto* key = dynamic_cast<wxKeyEvent*>(&event)) {
        if (type == wxEVT_KEY_DOWN)
            return current->OnKeyDown(*key);
        if (type == wxEVT_KEY_UP)
            return current->OnKeyUp(*key);
        return false;
    }
    if (auto* focus = dynamic_cast<wxFocusEvent*>(&event)) {
        if (type == wxEVT_SET_FOCUS)
            current->OnSetFocus(*focus);
        else if (type == wxEVT_KILL_FOCUS)
            current->OnKillFocus(*focus);
    }
    return false;
}

bool GuiController::TryBefore(wxEvent& event)
{
    // A validator that handles the event ends the processing here; otherwise the base class gets
    // its turn.
    if (m_validator && m_validator->ProcessEvent(event))
        return true;
    return FiniteStateMachine::TryBefore(event);
}

} // namespace wxUtils
