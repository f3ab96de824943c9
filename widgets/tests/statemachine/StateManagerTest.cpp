// The hierarchical state manager: entry and exit order, message delivery,
// posted messages and errors.

#include "widgets/statemachine/StateManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace state_manager_test {

using wxUtils::BaseState;
using wxUtils::Message;

/// Records what happens to every state in one journal.
class Journal {
public:
    void add(const std::wstring& line) { m_lines.push_back(line); }
    // Empties the journal as it returns it, so each check sees only what was added since the last
    // call.
    std::vector<std::wstring> take() { return std::exchange(m_lines, {}); }

private:
    std::vector<std::wstring> m_lines;
};

// The state's constructor names the manager and the manager creates states, so one of them must be
// declared ahead. The state's constructor is defined after both classes because it reads the
// manager's journal.
class RecordingManager;

class RecordingState : public BaseState {
public:
    RecordingState(const std::wstring& name, BaseState* parent, RecordingManager& manager, wxUtils::StateType type);

    void onEntry(void*) override;
    void onExit() override;
    bool onMessage(const Message& message) override;
    bool onSize(wxSizeEvent& event) override;

    // These three wrappers let the manager and the tests build the tree and start transitions or
    // posts directly from a chosen state.
    void add(BaseState* state) { addSubstate(state); }
    void go(const std::wstring& target) { gotoState(target, nullptr); }
    void post(const std::wstring& target, unsigned int number) { postMessage(target, number, nullptr); }

    /// Messages this state consumes; a transition it makes on one.
    std::vector<unsigned int> consumes;
    // Has no effect while transitionTo is empty, so the default 0 does not make message 0 a
    // trigger. postOn depends on postTo in the same way.
    unsigned int transitionOn = 0;
    std::wstring transitionTo;
    unsigned int postOn = 0;
    std::wstring postTo;
    unsigned int postNumber = 0;
    // The answer onSize gives: false leaves the size event unconsumed.
    bool sizeResult = false;
    // Runs inside onMessage, after the message is logged and before any transition or post, so a
    // test can act in the middle of a delivery.
    std::function<void()> whileHandling;

private:
    Journal& m_journal;
};

class RecordingManager : public wxUtils::StateManager {
public:
    RecordingManager() : StateManager(L"Test") {}
    using StateManager::start;

    // With a parent the state becomes its substate; without one it becomes a top-level region
    // running beside the others. Creation order is the order of the substates.
    RecordingState* make(const std::wstring& name, RecordingState* parent,
                         wxUtils::StateType type = wxUtils::Simple)
    {
        auto* state = new RecordingState(name, parent, *this, type);
        if (parent)
            parent->add(state);
        else
            addConcurrentState(state);
        return state;
    }

    // The active list holds the innermost states, so an entered parent such as A does not appear
    // beside its child A1.
    std::vector<std::wstring> activeNames() const
    {
        std::vector<std::wstring> names;
        for (const BaseState* state : getActiveStates())
            names.push_back(state->getName());
        return names;
    }

    Journal journal;
};

RecordingState::RecordingState(const std::wstring& name, BaseState* parent, RecordingManager& manager,
                               wxUtils::StateType type)
    : BaseState(name, parent, &manager), m_journal(manager.journal)
{
    setType(type);
}

void RecordingState::onEntry(void*) { m_journal.add(L"enter " + getName()); }
void RecordingState::onExit() { m_journal.add(L"exit " + getName()); }

// Logs first, then runs the hook, the transition and the post, and decides last whether the
// message is consumed. A number not listed in consumes gets the base class's answer, so the
// message can pass on to the parent.
bool RecordingState::onMessage(const Message& message)
{
    m_journal.add(getName() + L" got " + std::to_wstring(message.number));
    if (whileHandling)
        whileHandling();
    if (!transitionTo.empty() && message.number == transitionOn)
        go(transitionTo);
    if (!postTo.empty() && message.number == postOn)
        post(postTo, postNumber);
    if (std::find(consumes.begin(), consumes.end(), message.number) != consumes.end())
        return true;
    return BaseState::onMessage(message);
}

bool RecordingState::onSize(wxSizeEvent& event)
{
    m_journal.add(getName() + L" sized " + std::to_wstring(event.GetSize().x) + L"x" +
                  std::to_wstring(event.GetSize().y));
    return sizeResult;
}

using Lines = std::vector<std::wstring>;

// Each region is entered completely, parent before child, before the next begins: A, A1, then B,
// B1.
TEST(StateManagerTest, StartEntersEachRegionTopDown)
{
    RecordingManager manager;
    auto* a = manager.make(L"A", nullptr, wxUtils::Exclusive);
    manager.make(L"A1", a);
    auto* b = manager.make(L"B", nullptr, wxUtils::Exclusive);
    manager.make(L"B1", b);
    manager.start();
    EXPECT_EQ(manager.journal.take(), (Lines{L"enter A", L"enter A1", L"enter B", L"enter B1"}));
    EXPECT_EQ(manager.activeNames(), (Lines{L"A1", L"B1"}));
    EXPECT_TRUE(manager.isRunning());
}

// Walks one tree through sibling, nested and final transitions. Root contains both source and
// target of the first two moves, so it is neither left nor entered again.
TEST(StateManagerTest, TransitionsExitUpToTheCommonRootAndEnterDown)
{
    RecordingManager manager;
    auto* root = manager.make(L"Root", nullptr, wxUtils::Exclusive);
    auto* x = manager.make(L"X", root);
    manager.make(L"Y", root);
    auto* z = manager.make(L"Z", root, wxUtils::Concurrent);
    manager.make(L"Z1", z);
    manager.make(L"Z2", z);
    manager.start();
    manager.journal.take();

    // X is active after the start because it was made first under the exclusive Root.
    x->go(L"Y");
    EXPECT_EQ(manager.journal.take(), (Lines{L"exit X", L"enter Y"}));
    EXPECT_EQ(manager.activeNames(), (Lines{L"Y"}));

    // Index 1 is Y, the second substate made. Entering the concurrent Z also enters both of its
    // children, so two states are active afterwards.
    static_cast<RecordingState*>(root->getSubstates()[1])->go(L"Z");
    EXPECT_EQ(manager.journal.take(), (Lines{L"exit Y", L"enter Z", L"enter Z1", L"enter Z2"}));
    EXPECT_EQ(manager.activeNames(), (Lines{L"Z1", L"Z2"}));

    // At this point Z1 and Z2 are active, not X. The call still does nothing, because the state it
    // is made from is also its target.
    x->go(L"X");
    EXPECT_TRUE(manager.journal.take().empty()) << "a transition to itself does nothing";

    // The final state runs only the source's exit and stops the manager.
    static_cast<RecordingState*>(z->getSubstates()[0])->go(L"FinalState");
    // Z2, Z and Root log no exit, although they had been entered.
    EXPECT_EQ(manager.journal.take(), (Lines{L"exit Z1"}));
    EXPECT_FALSE(manager.isRunning());
    try {
        manager.sendMessage(30, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::wstring& error) {
        EXPECT_EQ(error, L"Not Running");
    }
}

// Both states are top-level regions, so B exists but shares no parent with A, while Nowhere does
// not exist at all. The two failures have different texts.
TEST(StateManagerTest, TransitionErrorsNameTheStates)
{
    RecordingManager manager;
    auto* a = manager.make(L"A", nullptr);
    manager.make(L"B", nullptr);
    manager.start();
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"Nowhere", L"Invalid next state : Nowhere"},
        {L"B", L"Invalid transition from A to B, no common super state."},
    };
    // Both cases use the same running manager, so the error of the first must not spoil the
    // second.
    for (const auto& [target, message] : cases) {
        try {
            a->go(target);
            ADD_FAILURE() << "no error for " << std::string(target.begin(), target.end());
        } catch (const std::wstring& error) {
            EXPECT_EQ(error, message);
        }
    }
}

// Follows messages upward from two concurrent leaves, then a post made during a delivery, then a
// post to a name that does not exist.
TEST(StateManagerTest, MessagesPassUpAndPostedOnesFollowTheCurrentOne)
{
    RecordingManager manager;
    auto* top = manager.make(L"Top", nullptr, wxUtils::Concurrent);
    auto* left = manager.make(L"Left", top);
    auto* right = manager.make(L"Right", top);
    manager.start();
    manager.journal.take();

    // Unconsumed, each leaf's message passes up to the top state.
    manager.sendMessage(30, nullptr);
    // Top logs the message twice, once after each leaf, because each leaf passes it up separately.
    EXPECT_EQ(manager.journal.take(), (Lines{L"Left got 30", L"Top got 30", L"Right got 30", L"Top got 30"}));

    // A message posted from a handler reaches every target substate after
    // the current message has reached everyone.
    left->consumes = {40, 41};
    right->consumes = {40, 41};
    // On message 40, Left posts 41 to Top. Both leaves consume 40 and 41, so Top itself logs
    // neither.
    left->postOn = 40;
    left->postTo = L"Top";
    left->postNumber = 41;
    manager.sendMessage(40, nullptr);
    // Right receives 40 before Left receives 41: the post waits until the current message has gone
    // round.
    EXPECT_EQ(manager.journal.take(), (Lines{L"Left got 40", L"Right got 40", L"Left got 41", L"Right got 41"}));

    // No state has this name. The error appears only when the queued post is delivered, and it
    // comes out of the sendMessage call that started the delivery.
    left->postTo = L"x";
    try {
        manager.sendMessage(40, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::wstring& error) {
        EXPECT_EQ(error, L"Unable to deliver message to x , state not found.");
    }
    // The failed delivery left the manager able to deliver again.
    left->postTo.clear();
    // Discards the lines written before the error, so the last check sees just the new delivery.
    manager.journal.take();
    manager.sendMessage(40, nullptr);
    EXPECT_EQ(manager.journal.take(), (Lines{L"Left got 40", L"Right got 40"}));
}

// Regression: a window event arriving during a delivery was queued as the
// address of the window's event object, gone when the queue was drained.
TEST(StateManagerTest, WindowEventDuringDeliveryIsQueuedAsACopy)
{
    RecordingManager manager;
    auto* only = manager.make(L"Only", nullptr);
    manager.start();
    manager.journal.take();
    only->consumes = {50};
    // Sends a window event while message 50 is still being handled, which makes the manager queue
    // it.
    only->whileHandling = [&manager] {
        wxSizeEvent event(wxSize(7, 9)); // gone before the queue is drained
        manager.sendEvent(wxUtils::MsgSize, event);
    };
    manager.sendMessage(50, nullptr);
    // The size line comes after the message line, and its 7x9 can only come from a copy, since the
    // local event has ended by then.
    EXPECT_EQ(manager.journal.take(), (Lines{L"Only got 50", L"Only sized 7x9"}));

    // A window event nobody consumed goes on to the window's own handlers.
    only->whileHandling = nullptr;
    wxSizeEvent unconsumed(wxSize(1, 1));
    manager.sendEvent(wxUtils::MsgSize, unconsumed);
    EXPECT_TRUE(unconsumed.GetSkipped());
    only->sizeResult = true;
    // A new event object is needed, because the earlier one already carries the skipped mark.
    wxSizeEvent consumed(wxSize(1, 1));
    manager.sendEvent(wxUtils::MsgSize, consumed);
    EXPECT_FALSE(consumed.GetSkipped());
}

} // namespace state_manager_test
