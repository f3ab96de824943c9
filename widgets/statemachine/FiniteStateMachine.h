#pragma once
/// \file
/// wxUtils::FiniteStateMachine and wxUtils::FSMState: a flat state machine
/// of numbered states. The machine owns every registered state (deleted in
/// id order, without OnExit, when the machine goes) and switches between
/// them, running the old state's OnExit and the new state's OnEntry. A state
/// owns the ids of the timers bound to it; their events reach it only while
/// it is current. Failures are false results or silent drops, never
/// messages. GUI thread only.
///
/// Debug output (class-wide switch): "(" counter ") " machine "::" state
/// "::" text, to the logger at Debug level when one is set, else to the
/// standard wide output stream.

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <memory>
#include <vector>

namespace KQutils {
class BasicLogger;
}

namespace wxUtils {

class FiniteStateMachine;

/// Base of a state. Handlers do nothing by default.
class FSMState {
public:
    FSMState(const wxString& name, FiniteStateMachine& machine);
    /// Disconnects this state's timer ids from the machine.
    virtual ~FSMState();
    FSMState(const FSMState&) = delete;
    FSMState& operator=(const FSMState&) = delete;

    virtual void OnEntry(void* data);
    virtual void OnExit();
    virtual void OnTimer(wxTimerEvent& event);

    /// Makes the machine the timer's owner under a fresh id bound to this
    /// state; returns the id. The caller starts and stops the timer.
    int initTimer(wxTimer& timer);
    bool hasTimer(int id) const;
    const wxString& getName() const { return m_name; }
    FiniteStateMachine& getMachine() const { return m_machine; }

private:
    FiniteStateMachine& m_machine;
    wxString m_name;
    std::vector<int> m_timerIds;
};

class FiniteStateMachine : public wxEvtHandler {
public:
    static constexpr unsigned int NoState = 0xFFFFFFFF;

    explicit FiniteStateMachine(const wxString& name);
    ~FiniteStateMachine() override;
    FiniteStateMachine(const FiniteStateMachine&) = delete;
    FiniteStateMachine& operator=(const FiniteStateMachine&) = delete;

    /// Puts the state into slot id (the table grows to id + 1 slots) and
    /// takes ownership; false, ownership not taken, when the slot is taken.
    bool registerState(unsigned int id, FSMState* state);
    /// OnExit of the current state, then OnEntry of state id with the data;
    /// false, nothing done, when no state has that id.
    bool setCurrentState(unsigned int id, void* data);
    /// The id of the current state, NoState before the first transition.
    unsigned int getCurrentState() const;
    /// Slots of the table, empty ones included.
    unsigned int getStateCount() const { return static_cast<unsigned int>(m_states.size()); }
    /// Hands a timer event to the current state when the timer is its own.
    void OnTimer(wxTimerEvent& event);

    void setName(const wxString& name) { m_name = name; }
    const wxString& getName() const { return m_name; }

    static void enableDebugMode(bool enable, KQutils::BasicLogger* logger);
    static bool isDebugModeEnabled();

protected:
    FSMState* currentState() const { return m_current; }
    /// One debug line naming the current state; nothing unless debugging is
    /// on and a state is current.
    void outputDebugString(const wchar_t* text) const;

private:
    std::vector<std::unique_ptr<FSMState>> m_states;
    FSMState* m_current = nullptr;
    wxString m_name;
};

} // namespace wxUtils
