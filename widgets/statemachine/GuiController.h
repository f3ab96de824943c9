#pragma once
/// \file
/// wxUtils::GuiController and wxUtils::GuiState: a state machine bound to
/// one window (or to none). `connectToEvents` connects groups of the
/// window's events (ConnectMouse, ConnectKeys, ConnectFocus,
/// ConnectActivation, ConnectIdle); each connected event goes to the
/// current state, whose bool handlers answer whether they consumed it (an
/// event not consumed is skipped on to the window's own handlers).
/// `OnEvent` hands one event straight to the current state, without the
/// swallow test or the enabled check. Messages (`sendMessage`) reach the
/// current state in the order sent; one sent while a message is being
/// delivered is queued behind it. `eatNextEvent` makes the next connected
/// event of one type disappear unseen. Painting is never connected: the
/// window calls `OnPaint` from its own paint handler.

#include "widgets/statemachine/FiniteStateMachine.h"

#include <wx/gdicmn.h>

#include <deque>
#include <utility>

class wxActivateEvent;
class wxDC;
class wxFocusEvent;
class wxIdleEvent;
class wxKeyEvent;
class wxMouseEvent;
class wxNavigationKeyEvent;
class wxValidator;
class wxWindow;

namespace wxUtils {

class GuiController;

/// A state of a GuiController. Bool handlers answer false and void
/// handlers do nothing by default.
class GuiState : public FSMState {
public:
    GuiState(const wxString& name, GuiController& controller);

    virtual bool OnLeftButtonDown(wxMouseEvent& event);
    virtual bool OnLeftButtonUp(wxMouseEvent& event);
    virtual bool OnLeftButtonDoubleClick(wxMouseEvent& event);
    virtual bool OnRightButtonDown(wxMouseEvent& event);
    virtual bool OnRightButtonUp(wxMouseEvent& event);
    virtual bool OnRightButtonDoubleClick(wxMouseEvent& event);
    virtual bool OnMiddleButtonDown(wxMouseEvent& event);
    virtual bool OnMiddleButtonUp(wxMouseEvent& event);
    virtual bool OnMiddleButtonDoubleClick(wxMouseEvent& event);
    virtual bool OnMouseMove(wxMouseEvent& event);
    virtual bool OnMouseWheel(wxMouseEvent& event);
    virtual void OnMouseEnter(wxMouseEvent& event);
    virtual void OnMouseLeave(wxMouseEvent& event);
    virtual bool OnKeyDown(wxKeyEvent& event);
    virtual bool OnKeyUp(wxKeyEvent& event);
    virtual bool OnChar(wxKeyEvent& event);
    virtual void OnNavigationKey(wxNavigationKeyEvent& event);
    virtual void OnSetFocus(wxFocusEvent& event);
    virtual void OnKillFocus(wxFocusEvent& event);
    virtual void OnActivate(wxActivateEvent& event);
    virtual void OnPaint(wxDC& dc);
    virtual void OnIdle(wxIdleEvent& event);
    virtual void OnMessage(int id, void* data);

    GuiController& getController() const { return m_controller; }

private:
    GuiController& m_controller;
};

class GuiController : public FiniteStateMachine {
public:
    /// Event groups of connectToEvents.
    enum EventGroup : long {
        ConnectMouse = 0x01,
        ConnectKeys = 0x02,
        ConnectFocus = 0x04,
        ConnectActivation = 0x08,
        ConnectIdle = 0x10,
    };

    /// The window may be null; its validator, when it has one, is offered
    /// the controller's own events first (TryValidator).
    GuiController(const wxString& name, wxWindow* window);
    /// Disconnects the connected groups.
    ~GuiController() override;

    /// Connects the groups of the mask to the window; false without window.
    /// Groups connected earlier stay connected; the mask remembers this call.
    bool connectToEvents(long mask);
    /// Disconnects the groups of the remembered mask; false without window.
    bool disconnectFromEvents();
    long getConnectedEvents() const { return m_connectedMask; }
    wxWindow* getWindow() const { return m_window; }

    void sendMessage(int id, void* data);
    void eatNextEvent(int eventType) { m_eventTypeToEat = eventType; }
    /// The current state's answer to one event, by its type; false with no
    /// current state and for types no handler answers.
    bool OnEvent(wxEvent& event);
    void OnPaint(wxDC& dc);

    void setInitialPoint(const wxPoint& point) { m_initialPoint = point; }
    const wxPoint& getInitialPoint() const { return m_initialPoint; }
    void setCurrentPoint(const wxPoint& point) { m_currentPoint = point; }
    const wxPoint& getCurrentPoint() const { return m_currentPoint; }

    void OnMouse(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnNavigationKey(wxNavigationKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnIdle(wxIdleEvent& event);

protected:
    /// The controller's own events (its states' timers) are offered to the
    /// window's validator first (wx 3.2's hook in place of TryValidator).
    bool TryBefore(wxEvent& event) override;

private:
    /// The current state when it is a GuiState (a plain FSMState sees no events).
    GuiState* state() const { return dynamic_cast<GuiState*>(currentState()); }
    /// True (and the stored type cleared) when the event is the one to eat.
    bool swallowed(const wxEvent& event);
    bool windowEnabled() const;
    void bindGroups(long mask, bool connect);
    using KeyHandler = bool (GuiState::*)(wxKeyEvent&);
    void routeKey(wxKeyEvent& event, KeyHandler handler, const wchar_t* name);

    wxPoint m_initialPoint;
    wxPoint m_currentPoint;
    wxWindow* m_window = nullptr;
    long m_connectedMask = 0;
    wxValidator* m_validator = nullptr;
    int m_eventTypeToEat = -1;
    std::deque<std::pair<int, void*>> m_messages;
    bool m_delivering = false;
};

} // namespace wxUtils
