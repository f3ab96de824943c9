/*
 * Runs a table of states in which at most one is current, and passes transitions and timer events
 * to it. A state is built with its machine, registered under an id and then entered through
 * setCurrentState. Its timers are bound to the machine, which hands on an event only if the
 * current state owns the timer's id.
 */
#include "widgets/statemachine/FiniteStateMachine.h"

#include "platform/kqutils/BasicLogger.h"

#include <algorithm>
#include <iostream>
#include <string>

namespace wxUtils {

namespace {
bool s_debuggingEnabled = false;
KQutils::BasicLogger* s_logger = nullptr;
// Shared by all machines, so the numbers give the order of debug lines across them.
unsigned int s_debugLineCounter = 0;
} // namespace

// States.

FSMState::FSMState(const wxString& name, FiniteStateMachine& machine) : m_machine(machine), m_name(name) {}

// Needs a live machine, as Unbind works on the machine's handler table. The arguments must match
// those of Bind in initTimer.
FSMState::~FSMState()
{
    for (int id : m_timerIds)
        m_machine.Unbind(wxEVT_TIMER, &FiniteStateMachine::OnTimer, &m_machine, id);
}

void FSMState::OnEntry(void*) {}
void FSMState::OnExit() {}
void FSMState::OnTimer(wxTimerEvent&) {}

int FSMState::initTimer(wxTimer& timer)
{
    const int id = wxNewId();
    m_timerIds.push_back(id);
    timer.SetOwner(&m_machine, id);
    m_machine.Bind(wxEVT_TIMER, &FiniteStateMachine::OnTimer, &m_machine, id);
    return id;
}

bool FSMState::hasTimer(int id) const
{
    return std::find(m_timerIds.begin(), m_timerIds.end(), id) != m_timerIds.end();
}

// The machine.

FiniteStateMachine::FiniteStateMachine(const wxString& name) : m_name(name) {}

FiniteStateMachine::~FiniteStateMachine()
{
    // Cleared first, so that code run by a state's destructor finds no current state.
    m_current = nullptr;
    for (auto& state : m_states) // in id order, without OnExit
        state.reset();
}

bool FiniteStateMachine::registerState(unsigned int id, FSMState* state)
{
    if (!state)
        return false;
    // Widened before adding, so that on a 64-bit build the largest id does not wrap to 0. Id 4 in
    // an empty table makes five slots, 0 to 3 empty.
    if (m_states.size() < std::size_t{id} + 1)
        m_states.resize(std::size_t{id} + 1);
    if (m_states[id])
        return false;
    m_states[id].reset(state);
    return true;
}

// Entering the current state again runs its OnExit and OnEntry. During OnExit the old state is
// still current, so OnExit must not call this method, or it would be run again.
bool FiniteStateMachine::setCurrentState(unsigned int id, void* data)
{
    if (id >= m_states.size() || !m_states[id])
        return false;
    if (m_current) {
        outputDebugString(L"OnExit");
        m_current->OnExit();
    }
    m_current = m_states[id].get();
    outputDebugString(L"OnEntry");
    m_current->OnEntry(data);
    return true;
}

unsigned int FiniteStateMachine::getCurrentState() const
{
    if (!m_current)
        return NoState;
    for (std::size_t id = 0; id < m_states.size(); ++id)
        if (m_states[id].get() == m_current)
            return static_cast<unsigned int>(id);
    return NoState;
}

void FiniteStateMachine::OnTimer(wxTimerEvent& event)
{
    if (!m_current || !m_current->hasTimer(event.GetId()))
        return; // a timer of a state that is not current
    outputDebugString(L"OnTimer");
    m_current->OnTimer(event);
}

void FiniteStateMachine::enableDebugMode(bool enable, KQutils::BasicLogger* logger)
{
    // The logger is not owned and must live until another call replaces it.
    s_debuggingEnabled = enable;
    s_logger = logger;
}

bool FiniteStateMachine::isDebugModeEnabled() { return s_debuggingEnabled; }

void FiniteStateMachine::outputDebugString(const wchar_t* text) const
{
    if (!s_debuggingEnabled || !m_current)
        return;
    // The first line of a machine "Main" entering "Idle" reads "(0) Main::Idle::OnEntry".
    const std::wstring line = L"(" + std::to_wstring(s_debugLineCounter++) + L") " + m_name.ToStdWstring() +
                              L"::" + m_current->getName().ToStdWstring() + L"::" + text;
    if (s_logger)
        s_logger->log(KQutils::BasicLogger::Debug, line.c_str());
    else
        std::wcout << line << std::endl;
}

} // namespace wxUtils
