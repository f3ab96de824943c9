#pragma once
/// \file
/// A hierarchical state machine kit beside the flat one: a
/// wxUtils::StateManager holds a forest of named wxUtils::BaseState objects.
/// A state is a leaf (`Simple`), has one active substate (`Exclusive`, the
/// first on entry) or all of them at once (`Concurrent`). Only leaves are
/// "active"; their ancestors are entered. A transition by target name exits
/// up to the nearest common ancestor (bottom-up) and enters down to the
/// target and into its initial substates (top-down).
///
/// Messages are numbered: 0 to 22 are window events (delivered by a
/// wxUtils::wxEventInterceptor, or 20 = paint with a wxDC sent by the
/// client) and reach the handler of that kind; 23 and above are the
/// client's own and reach `onMessage`. A handler that does not consume a
/// message passes it to its parent's handler. A window event nobody
/// consumed is skipped, so the window's own handlers still see it.
///
/// A message sent while another is being delivered is queued and delivered
/// by the running call after it; a queued window event is a copy owned by
/// the queue (the window's event object is gone by then). Errors are
/// thrown as std::wstring with the message text; the delivering flag is
/// cleared however delivery ends. GUI thread only.

#include <wx/event.h>
#include <wx/gdicmn.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class wxDC;

namespace KQutils {
class BasicLogger;
}

namespace wxUtils {

class StateManager;

enum StateType { Exclusive = 0, Simple = 1, Concurrent = 2 };

struct Message {
    unsigned int number;
    void* data;
};

struct PostedMessage {
    std::wstring target; ///< "*" reaches every active state
    unsigned int number;
    void* data;
    /// The copy of a window event queued while another message was being
    /// delivered; `data` points to it.
    std::shared_ptr<wxEvent> ownedEvent;
};

/// Message numbers of the window events.
enum StateMessage : unsigned int {
    MsgLeftMouseDown,
    MsgLeftMouseUp,
    MsgLeftMouseDoubleClick,
    MsgRightMouseDown,
    MsgRightMouseUp,
    MsgRightMouseDoubleClick,
    MsgMiddleMouseDown,
    MsgMiddleMouseUp,
    MsgMiddleMouseDoubleClick,
    MsgMouseMove,
    MsgMouseWheel,
    MsgMouseEntering,
    MsgMouseLeaving,
    MsgKeyDown,
    MsgKeyUp,
    MsgChar,
    MsgNavigationKey,
    MsgSetFocus,
    MsgKillFocus,
    MsgActivate,
    MsgPaint,
    MsgIdle,
    MsgSize,
    MsgFirstUser
};

class BaseState {
public:
    /// Registers the state with the manager under its name (the first state
    /// of a name keeps it). The parent adds it with `addSubstate`.
    BaseState(const std::wstring& name, BaseState* parent, StateManager* manager);
    /// Deletes the substates.
    virtual ~BaseState();
    BaseState(const BaseState&) = delete;
    BaseState& operator=(const BaseState&) = delete;

    // Handlers answer true when they consumed the message; by default each
    // passes it to the parent's handler of the same kind (false at a top state).
    virtual bool onMessage(const Message& message);
    virtual bool onLeftMouseDown(wxMouseEvent& event);
    virtual bool onLeftMouseUp(wxMouseEvent& event);
    virtual bool onLeftMouseDoubleClick(wxMouseEvent& event);
    virtual bool onRightMouseDown(wxMouseEvent& event);
    virtual bool onRightMouseUp(wxMouseEvent& event);
    virtual bool onRightMouseDoubleClick(wxMouseEvent& event);
    virtual bool onMiddleMouseDown(wxMouseEvent& event);
    virtual bool onMiddleMouseUp(wxMouseEvent& event);
    virtual bool onMiddleMouseDoubleClick(wxMouseEvent& event);
    virtual bool onMouseMove(wxMouseEvent& event);
    virtual bool onMouseWheel(wxMouseEvent& event);
    virtual bool onMouseEntering(wxMouseEvent& event);
    virtual bool onMouseLeaving(wxMouseEvent& event);
    virtual bool onKeyDown(wxKeyEvent& event);
    virtual bool onKeyUp(wxKeyEvent& event);
    virtual bool onChar(wxKeyEvent& event);
    virtual bool onNavigationKey(wxNavigationKeyEvent& event);
    virtual bool onSetFocus(wxFocusEvent& event);
    virtual bool onKillFocus(wxFocusEvent& event);
    virtual bool onActivate(wxActivateEvent& event);
    virtual bool onPaint(wxDC& dc);
    virtual bool onIdle(wxIdleEvent& event);
    virtual bool onSize(wxSizeEvent& event);
    virtual void onEntry(void* data);
    virtual void onExit();

    const std::wstring& getName() const { return m_name; }
    BaseState* getParent() const { return m_parent; }
    StateType getType() const { return m_type; }
    const std::vector<BaseState*>& getSubstates() const { return m_substates; }
    /// True when `other` is the parent, the parent's parent, and so on.
    bool isSubStateOf(const BaseState* other) const;
    /// Appends the leaves active when this state is entered from scratch.
    void getActiveStates(std::vector<BaseState*>& states) const;
    bool isActive() const;

protected:
    void setType(StateType type) { m_type = type; }
    void addSubstate(BaseState* state);
    /// False when the state is active or not a substate; otherwise takes it
    /// out of the list without deleting it.
    bool removeSubstate(BaseState* state);
    /// A transition from this state to the state named `target` ("FinalState" ends the run).
    void gotoState(const std::wstring& target, void* data);
    /// Posts to this state's top state.
    void postMessage(unsigned int number, void* data);
    void postMessage(const std::wstring& target, unsigned int number, void* data);

private:
    std::wstring m_name;
    BaseState* m_parent;
    std::vector<BaseState*> m_substates;
    StateType m_type = Simple;
    StateManager* m_manager;
};

class StateManager {
public:
    virtual ~StateManager();
    StateManager(const StateManager&) = delete;
    StateManager& operator=(const StateManager&) = delete;

    /// Appends a top state (one concurrent region); the manager owns it.
    void addConcurrentState(BaseState* state);
    /// Enters the initial configuration again, running no exit handler.
    void reInit() { start(); }
    /// Delivers a message to every active state, then the messages posted
    /// meanwhile. Throws "Not Running" before `start` or after the final state.
    void sendMessage(unsigned int number, void* data);
    /// A window event: when a delivery is under way a copy is queued.
    void sendEvent(unsigned int number, wxEvent& event);
    bool isRunning() const { return m_running; }
    const std::vector<BaseState*>& getActiveStates() const { return m_active; }

    /// The exit half of a transition from `from` to `target`; the common root.
    const BaseState* executeExit(BaseState* from, const std::wstring& target);
    /// The entry half below `root` down to `target`, with `data` for onEntry.
    void executeEntry(const BaseState* root, const std::wstring& target, void* data);

    void setInitialPoint(const wxPoint& point) { m_initialPoint = point; }
    const wxPoint& getInitialPoint() const { return m_initialPoint; }
    void setCurrentPoint(const wxPoint& point) { m_currentPoint = point; }
    const wxPoint& getCurrentPoint() const { return m_currentPoint; }

    /// Debug lines "(n) manager::state::text" to the logger (level Debug)
    /// or, without one, the standard wide output stream.
    static void enableDebugMode(bool enable, KQutils::BasicLogger* logger = nullptr);
    static bool isDebugModeEnabled();

protected:
    explicit StateManager(const std::wstring& name);
    void start();

private:
    friend class BaseState;

    void registerState(BaseState* state);
    BaseState* findState(const std::wstring& name) const;
    void queueMessage(PostedMessage message);
    void fireMessage(const Message& message, const BaseState* target);
    bool dispatch(BaseState& state, const Message& message);
    bool isActive(const BaseState* state) const;
    void outputDebugString(const BaseState* state, const wchar_t* text) const;

    std::vector<std::unique_ptr<BaseState>> m_topStates;
    std::map<std::wstring, BaseState*> m_registry;
    std::vector<BaseState*> m_active;
    bool m_running = false;
    std::deque<PostedMessage> m_posted;
    std::wstring m_name;
    bool m_delivering = false;
    wxPoint m_initialPoint, m_currentPoint;
};

/// Turns the events of one window into the manager's numbered messages.
class wxEventInterceptor : public wxEvtHandler {
public:
    enum ConnectMask : long {
        ConnectMouse = 0x01,
        ConnectKeys = 0x02,
        ConnectFocus = 0x04,
        ConnectActivation = 0x08,
        ConnectIdle = 0x10,
        ConnectSize = 0x20
    };

    wxEventInterceptor(wxWindow& window, StateManager& manager);
    ~wxEventInterceptor() override;
    wxEventInterceptor(const wxEventInterceptor&) = delete;
    wxEventInterceptor& operator=(const wxEventInterceptor&) = delete;

    bool connectToEvents(long mask);
    bool disconnectFromEvents();

private:
    void bindGroups(long mask, bool connect);
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnAlwaysSkipped(wxEvent& event);

    wxWindow* m_window;
    StateManager* m_manager;
    long m_connectedMask = 0;
};

} // namespace wxUtils
