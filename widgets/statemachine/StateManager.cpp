/*
 * Runs a hierarchical state machine and feeds it the events of a wxWidgets window.
 * wxEventInterceptor turns an event into a message number and calls sendEvent; StateManager fires
 * it at the active leaf states, and a leaf without a handler of its own passes it up through its
 * parents. Handlers change state with gotoState, which exits up to the nearest common ancestor and
 * enters down to the target. m_active holds the leaves, m_posted the messages raised during a
 * delivery. start sets the manager running, without which sendMessage throws; errors are thrown as
 * std::wstring.
 */
#include "widgets/statemachine/StateManager.h"

#include "platform/kqutils/BasicLogger.h"

#include <wx/dc.h>
#include <wx/window.h>

#include <algorithm>
#include <iostream>

namespace wxUtils {

namespace {

// Shared by all managers in the process, so switching the trace on affects every one and the
// counter numbers their lines in one sequence.
bool g_stateDebugging = false;
KQutils::BasicLogger* g_stateLogger = nullptr;
unsigned long g_stateDebugCounter = 0;

// Reserved names: executeExit and sendMessage compare against them before looking a state up, so
// no state should be called either.
const std::wstring kFinalState = L"FinalState";
const std::wstring kEveryActiveState = L"*";

/// Clears a flag however the scope is left.
class FlagGuard {
public:
    // Needed because handlers may throw, for instance through gotoState; m_delivering would
    // otherwise stay set and later messages would only be queued. The flag is cleared, not
    // restored, so guards must not be nested on one flag.
    explicit FlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
};

/// Message numbers of window events that are skipped when nobody consumed them.
bool carriesWindowEvent(unsigned int number)
{
    // True means fireMessage may cast the data to wxEvent. A message whose data is something else,
    // such as MsgPaint with its wxDC, therefore needs a number above MsgActivate.
    return number <= MsgActivate || number == MsgIdle || number == MsgSize;
}

} // namespace

// States.

BaseState::BaseState(const std::wstring& name, BaseState* parent, StateManager* manager)
    : m_name(name), m_parent(parent), m_manager(manager)
{
    // Makes the state findable by name. The parent does not learn of it here; addSubstate does
    // that.
    if (m_manager)
        m_manager->registerState(this);
}

BaseState::~BaseState()
{
    // A parent owns its substates, so a state passed to addSubstate must come from new and not be
    // deleted elsewhere while listed.
    for (BaseState* state : m_substates)
        delete state;
}

// The event climbs the parent chain until an override takes it, and false comes back from the top
// if none does. When two active leaves without an override share a parent that has one, that
// parent is called once for each leaf.
#define KQ_STATE_PASS_UP(handler, Type)                                                                                \
    bool BaseState::handler(Type& argument) { return m_parent ? m_parent->handler(argument) : false; }
KQ_STATE_PASS_UP(onLeftMouseDown, wxMouseEvent)
KQ_STATE_PASS_UP(onLeftMouseUp, wxMouseEvent)
KQ_STATE_PASS_UP(onLeftMouseDoubleClick, wxMouseEvent)
KQ_STATE_PASS_UP(onRightMouseDown, wxMouseEvent)
KQ_STATE_PASS_UP(onRightMouseUp, wxMouseEvent)
KQ_STATE_PASS_UP(onRightMouseDoubleClick, wxMouseEvent)
KQ_STATE_PASS_UP(onMiddleMouseDown, wxMouseEvent)
KQ_STATE_PASS_UP(onMiddleMouseUp, wxMouseEvent)
KQ_STATE_PASS_UP(onMiddleMouseDoubleClick, wxMouseEvent)
KQ_STATE_PASS_UP(onMouseMove, wxMouseEvent)
KQ_STATE_PASS_UP(onMouseWheel, wxMouseEvent)
KQ_STATE_PASS_UP(onMouseEntering, wxMouseEvent)
KQ_STATE_PASS_UP(onMouseLeaving, wxMouseEvent)
KQ_STATE_PASS_UP(onKeyDown, wxKeyEvent)
KQ_STATE_PASS_UP(onKeyUp, wxKeyEvent)
KQ_STATE_PASS_UP(onChar, wxKeyEvent)
KQ_STATE_PASS_UP(onNavigationKey, wxNavigationKeyEvent)
KQ_STATE_PASS_UP(onSetFocus, wxFocusEvent)
KQ_STATE_PASS_UP(onKillFocus, wxFocusEvent)
KQ_STATE_PASS_UP(onActivate, wxActivateEvent)
KQ_STATE_PASS_UP(onPaint, wxDC)
KQ_STATE_PASS_UP(onIdle, wxIdleEvent)
KQ_STATE_PASS_UP(onSize, wxSizeEvent)
#undef KQ_STATE_PASS_UP

bool BaseState::onMessage(const Message& message) { return m_parent ? m_parent->onMessage(message) : false; }

void BaseState::onEntry(void*) {}

void BaseState::onExit() {}

// Strict: a state is not its own substate, which is why executeExit removes the leaving state from
// m_active separately.
bool BaseState::isSubStateOf(const BaseState* other) const
{
    for (const BaseState* state = m_parent; state; state = state->m_parent)
        if (state == other)
            return true;
    return false;
}

// Collects the leaves to activate on entry, not the ones active now. A Concurrent state with an
// Exclusive child {A, B} and a Simple child C yields A and C: an Exclusive state starts in its
// first substate, so the order of addSubstate calls matters.
void BaseState::getActiveStates(std::vector<BaseState*>& states) const
{
    switch (m_type) {
    case Simple:
        if (std::find(states.begin(), states.end(), this) == states.end())
            states.push_back(const_cast<BaseState*>(this));
        break;
    case Exclusive:
        if (!m_substates.empty())
            m_substates.front()->getActiveStates(states);
        break;
    case Concurrent:
        for (const BaseState* state : m_substates)
            state->getActiveStates(states);
        break;
    }
}

bool BaseState::isActive() const { return m_manager && m_manager->isActive(this); }

void BaseState::addSubstate(BaseState* state) { m_substates.push_back(state); }

// On success the caller owns the state again, since it leaves the list without being deleted.
bool BaseState::removeSubstate(BaseState* state)
{
    const auto found = std::find(m_substates.begin(), m_substates.end(), state);
    if (found == m_substates.end() || state->isActive())
        return false;
    m_substates.erase(found);
    return true;
}

// Exits first, then enters, with the common ancestor handed from one step to the other. Naming the
// state itself does nothing, so neither onExit nor onEntry runs.
void BaseState::gotoState(const std::wstring& target, void* data)
{
    if (target == m_name)
        return;
    const BaseState* root = m_manager->executeExit(this, target);
    m_manager->executeEntry(root, target, data);
}

void BaseState::postMessage(unsigned int number, void* data)
{
    const BaseState* top = this;
    while (top->m_parent)
        top = top->m_parent;
    postMessage(top->m_name, number, data);
}

void BaseState::postMessage(const std::wstring& target, unsigned int number, void* data)
{
    m_manager->queueMessage({target, number, data, nullptr});
}

// The manager.

StateManager::StateManager(const std::wstring& name) : m_name(name) {}

StateManager::~StateManager() = default;

void StateManager::registerState(BaseState* state) { m_registry.emplace(state->getName(), state); }

BaseState* StateManager::findState(const std::wstring& name) const
{
    const auto found = m_registry.find(name);
    return found == m_registry.end() ? nullptr : found->second;
}

void StateManager::addConcurrentState(BaseState* state) { m_topStates.emplace_back(state); }

// m_active lists Simple states only, so a composite state answers false even while one of its
// substates is active.
bool StateManager::isActive(const BaseState* state) const
{
    return std::find(m_active.begin(), m_active.end(), state) != m_active.end();
}

namespace {

/// The states from `from` up to (excluding) `stop`, top-down; `complete` is
/// false when the parents ran out before `stop`.
std::vector<BaseState*> pathBelow(BaseState* from, const BaseState* stop, bool& complete)
{
    std::vector<BaseState*> path;
    BaseState* state = from;
    for (; state && state != stop; state = state->getParent())
        path.push_back(state);
    // With a null stop the climb runs past the top state and this is true, which gives start the
    // full path.
    complete = state == stop;
    std::reverse(path.begin(), path.end());
    return path;
}

// The first position is kept, so a parent shared by two paths is entered once and still before
// both children.
void appendMissing(std::vector<BaseState*>& list, const std::vector<BaseState*>& states)
{
    for (BaseState* state : states)
        if (std::find(list.begin(), list.end(), state) == list.end())
            list.push_back(state);
}

} // namespace

// Enters parents before children. With top states P (Exclusive, first substate A) and C (Simple),
// m_active becomes {A, C} and the entry order is P, A, C.
void StateManager::start()
{
    m_active.clear();
    m_posted.clear();
    for (const auto& top : m_topStates)
        top->getActiveStates(m_active);
    std::vector<BaseState*> entries;
    bool complete = true;
    for (BaseState* leaf : m_active)
        appendMissing(entries, pathBelow(leaf, nullptr, complete));
    for (BaseState* state : entries)
        state->onEntry(nullptr);
    // Set last, so a sendMessage from one of the onEntry calls above throws.
    m_running = true;
}

// For A and B under P, going from A to B climbs from A to P, exits A alone and returns P, which is
// neither left nor entered again. Unknown targets and missing ancestors throw before m_active
// changes, so a refused transition leaves the active states as they were.
const BaseState* StateManager::executeExit(BaseState* from, const std::wstring& target)
{
    outputDebugString(from, L"onExit");
    // The final state needs no registered object: only the calling state's onExit runs, and the
    // null result makes executeEntry stop the machine.
    if (target == kFinalState) {
        m_active.clear();
        from->onExit();
        return nullptr;
    }
    const BaseState* to = findState(target);
    if (!to)
        throw L"Invalid next state : " + target;
    // The target itself is accepted as root, so going to an ancestor keeps that ancestor and
    // enters only below it.
    BaseState* root = from;
    while (root && root != to && !to->isSubStateOf(root))
        root = root->getParent();
    if (!root)
        throw L"Invalid transition from " + from->getName() + L" to " + target + L", no common super state.";

    // All removals come before the first onExit, so exit code already sees these states as
    // inactive.
    std::erase(m_active, from);
    for (BaseState* state = from; state != root; state = state->getParent()) {
        if (!state)
            throw std::wstring(L"Internal Logic Error 11");
        std::erase_if(m_active, [state](const BaseState* active) { return active->isSubStateOf(state); });
    }
    for (BaseState* state = from; state != root; state = state->getParent()) {
        if (!state)
            throw std::wstring(L"Internal Logic Error");
        state->onExit();
    }
    return root;
}

void StateManager::executeEntry(const BaseState* root, const std::wstring& target, void* data)
{
    if (!root || target == kFinalState) {
        m_running = false;
        return;
    }
    BaseState* to = findState(target);
    if (!to)
        throw L"Invalid next state : " + target;
    outputDebugString(to, L"onEntry");
    bool complete = true;
    // The path down to the target is followed by the paths from there to its initial leaves. Going
    // from S to its sibling Q, whose first substate is R, gives {Q, R}, and only R joins m_active.
    std::vector<BaseState*> entries = pathBelow(to, root, complete);
    if (!complete)
        throw std::wstring(L"Internal Logic Error");
    std::vector<BaseState*> initial;
    to->getActiveStates(initial);
    for (BaseState* leaf : initial)
        appendMissing(entries, pathBelow(leaf, to, complete));
    // Done before the onEntry calls, so the new leaves already count as active there.
    to->getActiveStates(m_active);
    for (BaseState* state : entries)
        state->onEntry(data);
}

void StateManager::queueMessage(PostedMessage message) { m_posted.push_back(std::move(message)); }

void StateManager::sendMessage(unsigned int number, void* data)
{
    if (!m_running)
        throw std::wstring(L"Not Running");
    // A message sent from inside a handler waits its turn, so that handler finishes before the
    // next message starts.
    if (m_delivering) {
        queueMessage({kEveryActiveState, number, data, nullptr});
        return;
    }
    const FlagGuard delivering(m_delivering);
    // Messages posted outside a delivery are discarded here; the loop serves those posted from now
    // on.
    m_posted.clear();
    fireMessage({number, data}, nullptr);
    while (!m_posted.empty()) {
        // Moved into a local so that a cloned event stays alive until fireMessage returns.
        const PostedMessage posted = std::move(m_posted.front());
        m_posted.pop_front();
        const BaseState* target = nullptr;
        if (posted.target != kEveryActiveState) {
            target = findState(posted.target);
            if (!target)
                throw L"Unable to deliver message to " + posted.target + L" , state not found.";
        }
        fireMessage({posted.number, posted.data}, target);
    }
}

// The original event may be gone once its wxWidgets handler returns, so a queued one has to be a
// clone, owned by the shared pointer in the message. A Skip in fireMessage then marks the clone,
// not the original.
void StateManager::sendEvent(unsigned int number, wxEvent& event)
{
    if (m_running && m_delivering) {
        std::shared_ptr<wxEvent> copy(event.Clone());
        queueMessage({kEveryActiveState, number, copy.get(), copy});
        return;
    }
    sendMessage(number, &event);
}

void StateManager::fireMessage(const Message& message, const BaseState* target)
{
    // A copy, because handlers change m_active through gotoState. With {A, C} active and A moving
    // to B in its own region, C still gets the message but B does not.
    const std::vector<BaseState*> states = m_active;
    bool handled = false;
    for (BaseState* state : states) {
        if (!isActive(state) || (target && !state->isSubStateOf(target)))
            continue;
        // Called before the answers are combined, so a state that consumes the message does not
        // hide it from the others.
        const bool consumed = dispatch(*state, message);
        // For MsgSize the last answer replaces earlier ones; otherwise one true is enough. True
        // then false counts as handled for a key but not for a size.
        handled = message.number == MsgSize ? consumed : handled || consumed;
    }
    if (!handled && carriesWindowEvent(message.number) && message.data)
        static_cast<wxEvent*>(message.data)->Skip();
}

// The number alone decides how the data is cast, without a check, so a sender must pair each
// number with its event class.
bool StateManager::dispatch(BaseState& state, const Message& message)
{
    // Points are stored before the handler runs. A press at (5, 5) and a release at (40, 12) leave
    // the initial point at (5, 5) and the current one at (40, 12).
    const auto mouse = [&](const wchar_t* text, bool initialPoint, bool currentPoint,
                           bool (BaseState::*handler)(wxMouseEvent&)) {
        auto& event = *static_cast<wxMouseEvent*>(message.data);
        if (text)
            outputDebugString(&state, text);
        if (initialPoint)
            m_initialPoint = event.GetPosition();
        if (currentPoint)
            m_currentPoint = event.GetPosition();
        return (state.*handler)(event);
    };
    const auto other = [&](const wchar_t* text, auto handler, auto* typed) {
        if (text)
            outputDebugString(&state, text);
        return (state.*handler)(*typed);
    };
    void* data = message.data;
    switch (message.number) {
    case MsgLeftMouseDown: return mouse(L"onLeftMouseDown", true, true, &BaseState::onLeftMouseDown);
    case MsgLeftMouseUp: return mouse(L"onLeftMouseUp", false, true, &BaseState::onLeftMouseUp);
    case MsgLeftMouseDoubleClick:
        return mouse(L"onLeftMouseDoubleClick", false, false, &BaseState::onLeftMouseDoubleClick);
    case MsgRightMouseDown: return mouse(L"onRightMouseDown", true, true, &BaseState::onRightMouseDown);
    case MsgRightMouseUp: return mouse(L"onRightMouseUp", false, true, &BaseState::onRightMouseUp);
    case MsgRightMouseDoubleClick:
        return mouse(L"onRightMouseDoubleClick", false, false, &BaseState::onRightMouseDoubleClick);
    case MsgMiddleMouseDown: return mouse(L"onMiddleMouseDown", true, true, &BaseState::onMiddleMouseDown);
    case MsgMiddleMouseUp: return mouse(L"onMiddleMouseUp", false, true, &BaseState::onMiddleMouseUp);
    case MsgMiddleMouseDoubleClick:
        return mouse(L"onMiddleMouseDoubleClick", false, false, &BaseState::onMiddleMouseDoubleClick);
    case MsgMouseMove: return mouse(nullptr, false, true, &BaseState::onMouseMove);
    case MsgMouseWheel: return mouse(L"onMouseWheel", false, false, &BaseState::onMouseWheel);
    case MsgMouseEntering: return mouse(L"onMouseEntering", false, true, &BaseState::onMouseEntering);
    case MsgMouseLeaving: return mouse(L"onMouseLeaving", false, false, &BaseState::onMouseLeaving);
    case MsgKeyDown: return other(L"onKeyDown", &BaseState::onKeyDown, static_cast<wxKeyEvent*>(data));
    case MsgKeyUp: return other(L"onKeyUp", &BaseState::onKeyUp, static_cast<wxKeyEvent*>(data));
    case MsgChar: return other(L"onChar", &BaseState::onChar, static_cast<wxKeyEvent*>(data));
    case MsgNavigationKey:
        return other(L"onNavigationKey", &BaseState::onNavigationKey, static_cast<wxNavigationKeyEvent*>(data));
    case MsgSetFocus: return other(L"onSetFocus", &BaseState::onSetFocus, static_cast<wxFocusEvent*>(data));
    case MsgKillFocus: return other(L"onKillFocus", &BaseState::onKillFocus, static_cast<wxFocusEvent*>(data));
    case MsgActivate: return other(L"onActivate", &BaseState::onActivate, static_cast<wxActivateEvent*>(data));
    case MsgPaint: return other(L"onPaint", &BaseState::onPaint, static_cast<wxDC*>(data));
    case MsgIdle: return other(nullptr, &BaseState::onIdle, static_cast<wxIdleEvent*>(data));
    case MsgSize: return other(L"onSize", &BaseState::onSize, static_cast<wxSizeEvent*>(data));
    // Any number without a case goes to the state as the whole message, so onMessage can test the
    // number itself.
    default: outputDebugString(&state, L"onMessage"); return state.onMessage(message);
    }
}

void StateManager::enableDebugMode(bool enable, KQutils::BasicLogger* logger)
{
    g_stateDebugging = enable;
    g_stateLogger = logger;
}

bool StateManager::isDebugModeEnabled() { return g_stateDebugging; }

void StateManager::outputDebugString(const BaseState* state, const wchar_t* text) const
{
    if (!g_stateDebugging || !state)
        return;
    // With a manager named Editor and a state Idle, the first line could read (0)
    // Editor::Idle::onKeyDown.
    const std::wstring line = L"(" + std::to_wstring(g_stateDebugCounter++) + L") " + m_name + L"::" +
                              state->getName() + L"::" + text;
    if (g_stateLogger)
        g_stateLogger->log(KQutils::BasicLogger::Debug, line);
    else
        std::wcout << line << std::endl;
}

// The interceptor.

wxEventInterceptor::wxEventInterceptor(wxWindow& window, StateManager& manager)
    : m_window(&window), m_manager(&manager)
{
}

// The bindings name this object as their target, so they have to go before it does.
wxEventInterceptor::~wxEventInterceptor() { disconnectFromEvents(); }

bool wxEventInterceptor::connectToEvents(long mask)
{
    if (!m_window)
        return false;
    bindGroups(mask, true);
    m_connectedMask = mask;
    return true;
}

bool wxEventInterceptor::disconnectFromEvents()
{
    if (!m_window)
        return false;
    bindGroups(m_connectedMask, false);
    m_connectedMask = 0;
    return true;
}

namespace {

// Each type here except the wheel needs a row in the table of OnMouse, which otherwise neither
// delivers nor skips the event.
const wxEventTypeTag<wxMouseEvent>* const kInterceptedMouseTypes[] = {
    &wxEVT_LEFT_DOWN,     &wxEVT_LEFT_UP,      &wxEVT_LEFT_DCLICK,  &wxEVT_RIGHT_DOWN,   &wxEVT_RIGHT_UP,
    &wxEVT_RIGHT_DCLICK,  &wxEVT_MIDDLE_DOWN,  &wxEVT_MIDDLE_UP,    &wxEVT_MIDDLE_DCLICK, &wxEVT_MOTION,
    &wxEVT_MOUSEWHEEL,    &wxEVT_ENTER_WINDOW, &wxEVT_LEAVE_WINDOW,
};

/// Window events that reach the states and then always go on to the window.
struct AlwaysSkipped {
    long group;
    wxEventType type;
    unsigned int number;
};

// Used twice: bindGroups connects the rows whose group is in the mask, and OnAlwaysSkipped finds
// the message number by type.
const AlwaysSkipped kAlwaysSkipped[] = {
    {wxEventInterceptor::ConnectKeys, wxEVT_NAVIGATION_KEY, MsgNavigationKey},
    {wxEventInterceptor::ConnectFocus, wxEVT_SET_FOCUS, MsgSetFocus},
    {wxEventInterceptor::ConnectFocus, wxEVT_KILL_FOCUS, MsgKillFocus},
    {wxEventInterceptor::ConnectActivation, wxEVT_ACTIVATE, MsgActivate},
    {wxEventInterceptor::ConnectIdle, wxEVT_IDLE, MsgIdle},
    {wxEventInterceptor::ConnectSize, wxEVT_SIZE, MsgSize},
};

} // namespace

void wxEventInterceptor::bindGroups(long mask, bool connect)
{
    const auto link = [&](const auto& type, auto handler) {
        if (connect)
            m_window->Bind(type, handler, this);
        else
            m_window->Unbind(type, handler, this);
    };
    if (mask & ConnectMouse)
        for (const auto* type : kInterceptedMouseTypes)
            link(*type, &wxEventInterceptor::OnMouse);
    if (mask & ConnectKeys)
        for (const wxEventTypeTag<wxKeyEvent>& type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP, wxEVT_CHAR})
            link(type, &wxEventInterceptor::OnKey);
    for (const AlwaysSkipped& entry : kAlwaysSkipped) {
        if (!(mask & entry.group))
            continue;
        // The tag is rebuilt with wxEvent as its class so that one handler can serve rows of
        // different event classes.
        if (connect)
            m_window->Bind(wxEventTypeTag<wxEvent>(entry.type), &wxEventInterceptor::OnAlwaysSkipped, this);
        else
            m_window->Unbind(wxEventTypeTag<wxEvent>(entry.type), &wxEventInterceptor::OnAlwaysSkipped, this);
    }
    if (connect && (mask & ConnectIdle))
        m_window->SetExtraStyle(m_window->GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
}

void wxEventInterceptor::OnMouse(wxMouseEvent& event)
{
    static const std::pair<wxEventType, unsigned int> numbers[] = {
        {wxEVT_LEFT_DOWN, MsgLeftMouseDown},       {wxEVT_LEFT_UP, MsgLeftMouseUp},
        {wxEVT_LEFT_DCLICK, MsgLeftMouseDoubleClick}, {wxEVT_RIGHT_DOWN, MsgRightMouseDown},
        {wxEVT_RIGHT_UP, MsgRightMouseUp},         {wxEVT_RIGHT_DCLICK, MsgRightMouseDoubleClick},
        {wxEVT_MIDDLE_DOWN, MsgMiddleMouseDown},   {wxEVT_MIDDLE_UP, MsgMiddleMouseUp},
        {wxEVT_MIDDLE_DCLICK, MsgMiddleMouseDoubleClick}, {wxEVT_MOTION, MsgMouseMove},
        {wxEVT_ENTER_WINDOW, MsgMouseEntering},    {wxEVT_LEAVE_WINDOW, MsgMouseLeaving},
    };
    // The wheel has no row in the table, so its rotation is tested first.
    if (event.GetWheelRotation() != 0) {
        m_manager->sendEvent(MsgMouseWheel, event);
        return;
    }
    for (const auto& [type, number] : numbers) {
        if (event.GetEventType() != type)
            continue;
        m_manager->sendEvent(number, event);
        // Enter and leave go on to the window whatever the states answered; for the other types
        // fireMessage decides.
        if (number == MsgMouseEntering || number == MsgMouseLeaving)
            event.Skip();
        return;
    }
}

void wxEventInterceptor::OnKey(wxKeyEvent& event)
{
    const wxEventType type = event.GetEventType();
    m_manager->sendEvent(type == wxEVT_KEY_DOWN ? MsgKeyDown : type == wxEVT_KEY_UP ? MsgKeyUp : MsgChar, event);
}

void wxEventInterceptor::OnAlwaysSkipped(wxEvent& event)
{
    for (const AlwaysSkipped& entry : kAlwaysSkipped)
        if (entry.type == event.GetEventType())
            m_manager->sendEvent(entry.number, event);
    // Comes after the delivery, so a state answering true cannot keep the event from the window.
    event.Skip();
}

} // namespace wxUtils
