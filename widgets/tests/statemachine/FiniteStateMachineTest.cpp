// The state machine without a window: the state table, transitions,
// messages, single events handed to the current state, and debug lines.
#include "widgets/statemachine/GuiController.h"

#include "platform/kqutils/BasicLogger.h"

#include <gtest/gtest.h>

#include <wx/event.h>

#include <functional>
#include <string>
#include <vector>

namespace wxUtils {
namespace finite_state_machine_test {

/// Records entries, exits and messages as "name:what"; may act in a message.
class RecordingState : public GuiState {
public:
    // The log is held by reference and shared by every state of a test, so entries of different
    // states appear in the order they happened.
    RecordingState(const char* name, GuiController& controller, std::vector<std::string>& log)
        : GuiState(name, controller), m_log(log)
    {
    }
    // Non-null data is read as a C string, so a test using this state may pass only null or
    // zero-terminated text to setCurrentState.
    void OnEntry(void* data) override
    {
        m_log.push_back(label() + ":entry" + (data ? std::string(":") + static_cast<const char*>(data) : ""));
    }
    void OnExit() override { m_log.push_back(label() + ":exit"); }
    // Writes its own line before running the hook, so anything the hook causes is logged after the
    // message that caused it.
    void OnMessage(int id, void*) override
    {
        m_log.push_back(label() + ":message " + std::to_string(id));
        if (onMessage)
            onMessage(id);
    }
    bool OnLeftButtonDown(wxMouseEvent&) override { return consume; }
    bool OnMouseMove(wxMouseEvent&) override { return consume; }
    bool OnKeyDown(wxKeyEvent&) override { return consume; }
    void OnSetFocus(wxFocusEvent&) override { m_log.push_back(label() + ":focus"); }

    // Empty by default, in which case a message is only logged.
    std::function<void(int)> onMessage;
    // The answer of the press, move and key handlers. The release handler is not overridden and
    // does not follow it.
    bool consume = true;

private:
    std::string label() const { return getName().ToStdString(); }
    std::vector<std::string>& m_log;
};

class FiniteStateMachineTest : public ::testing::Test {
protected:
    // Once registerState accepts the state, the controller owns it; the returned pointer is only
    // for the test to adjust it.
    RecordingState* addState(unsigned id, const char* name)
    {
        auto* state = new RecordingState(name, controller, log);
        EXPECT_TRUE(controller.registerState(id, state));
        return state;
    }
    GuiController controller{"Machine", nullptr};
    std::vector<std::string> log;
};

// Registering id 5 in an empty table makes six slots, 0 to 5, with 0 to 4 left empty. A refused
// registration or transition must leave the current state as it was and run no entry or exit.
TEST_F(FiniteStateMachineTest, TableGrowsToTheIdAndRefusesTakenOrEmptySlots)
{
    EXPECT_EQ(controller.getCurrentState(), FiniteStateMachine::NoState);
    addState(5, "five");
    EXPECT_EQ(controller.getStateCount(), 6u);

    // Lives on the stack, which works only because the registration is refused and the controller
    // never owns it.
    RecordingState spare("spare", controller, log);
    EXPECT_FALSE(controller.registerState(5, &spare)); // taken: ownership stays here
    EXPECT_FALSE(controller.setCurrentState(3, nullptr)); // empty slot
    EXPECT_FALSE(controller.setCurrentState(6, nullptr)); // beyond the table
    EXPECT_EQ(controller.getCurrentState(), FiniteStateMachine::NoState);
    EXPECT_TRUE(log.empty());
}

TEST_F(FiniteStateMachineTest, TransitionExitsTheOldStateAndEntersTheNewWithItsData)
{
    addState(0, "idle");
    addState(1, "drag");
    // An array rather than a literal, because the data parameter is a plain void pointer and a
    // string literal is const.
    char press[] = "press";
    EXPECT_TRUE(controller.setCurrentState(0, nullptr));
    EXPECT_TRUE(controller.setCurrentState(1, press));
    EXPECT_TRUE(controller.setCurrentState(1, nullptr)); // again: exit, then entry
    EXPECT_EQ(controller.getCurrentState(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"idle:entry", "idle:exit", "drag:entry:press", "drag:exit",
                                             "drag:entry"}));
}

// Traces message 1: its handler sends 2, which waits, then switches to busy at once, then sends 3,
// which waits as well. When the handler returns, 2 and 3 are delivered in that order to busy,
// although 2 was sent while idle was current.
TEST_F(FiniteStateMachineTest, MessageSentWhileDeliveringFollowsToTheStateCurrentThen)
{
    RecordingState* idle = addState(0, "idle");
    addState(1, "busy");
    controller.sendMessage(7, nullptr); // no current state: dropped
    controller.setCurrentState(0, nullptr);
    idle->onMessage = [&](int id) {
        // Limits the switch to message 1, so no other message delivered to idle can repeat it.
        if (id != 1)
            return;
        controller.sendMessage(2, nullptr);
        controller.setCurrentState(1, nullptr);
        controller.sendMessage(3, nullptr);
    };
    // Drops the "idle:entry" line, so the expected list starts with the message.
    log.clear();
    controller.sendMessage(1, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"idle:message 1", "idle:exit", "busy:entry", "busy:message 2",
                                             "busy:message 3"}));
}

TEST_F(FiniteStateMachineTest, OnEventAnswersWithTheCurrentStatesHandler)
{
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    EXPECT_FALSE(controller.OnEvent(press)); // no current state
    RecordingState* state = addState(0, "only");
    controller.setCurrentState(0, nullptr);

    // One event, the answer the state is set to give, and the answer OnEvent must then return.
    struct Case {
        wxEvent* event;
        bool consume;
        bool expected;
    };
    wxMouseEvent move(wxEVT_MOTION);
    wxMouseEvent release(wxEVT_LEFT_UP); // the state keeps the default: false
    wxKeyEvent key(wxEVT_KEY_DOWN);
    wxFocusEvent focus(wxEVT_SET_FOCUS);
    wxCommandEvent command(wxEVT_BUTTON);
    // The last three rows expect false although consume is true: the release uses the base
    // handler, the focus handler returns nothing to pass on, and the state has no handler for a
    // button command.
    const Case cases[] = {
        {&press, true, true},    {&press, false, false}, {&move, true, true}, {&release, true, false},
        {&key, true, true},      {&key, false, false},   {&focus, true, false}, {&command, true, false},
    };
    for (const Case& c : cases) {
        state->consume = c.consume;
        EXPECT_EQ(controller.OnEvent(*c.event), c.expected)
            << "event type " << c.event->GetEventType() << ", state consumes " << c.consume;
    }
    // The command row after the focus row writes nothing, so the focus line is still the last one.
    EXPECT_EQ(log.back(), "only:focus"); // a focus event reaches the state, answered false
}

/// Keeps the lines logged at Debug level.
struct DebugLines : KQutils::BasicLogger {
    // Copies the text into a string of its own, so the lines can be read after the call whatever
    // happens to the caller's buffer.
    void log(Level level, const wchar_t* text) override
    {
        if (level == Debug)
            lines.emplace_back(text);
    }
    std::vector<std::wstring> lines;
};

// Entering idle and then moving to drag gives three lines: one entry, then an exit and an entry.
TEST_F(FiniteStateMachineTest, DebugLinesNameMachineStateAndStepWithARisingCounter)
{
    addState(0, "idle");
    addState(1, "drag");
    DebugLines logger;
    FiniteStateMachine::enableDebugMode(true, &logger);
    controller.setCurrentState(0, nullptr);
    controller.setCurrentState(1, nullptr);
    // Debug mode is set for the class, not for one machine, and was given a pointer to a local
    // logger, so it is switched off before that logger goes out of scope.
    FiniteStateMachine::enableDebugMode(false, nullptr);
    // This moves from drag back to idle and would add two more lines if logging were still on; the
    // count of three below shows that it is off.
    controller.setCurrentState(0, nullptr); // not logged

    ASSERT_EQ(logger.lines.size(), 3u);
    // A line starts like "(12) Machine::": substr(1) drops the bracket and stoul stops at the
    // closing one, giving 12.
    const auto counterOf = [](const std::wstring& line) { return std::stoul(line.substr(1)); };
    const std::wstring expectedTails[] = {L") Machine::idle::OnEntry", L") Machine::idle::OnExit",
                                          L") Machine::drag::OnEntry"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(logger.lines[i].front(), L'(');
        EXPECT_NE(logger.lines[i].find(expectedTails[i]), std::wstring::npos) << logger.lines[i];
        // The first counter value is left open; only the step of 1 from one line to the next is
        // checked.
        if (i > 0) {
            EXPECT_EQ(counterOf(logger.lines[i]), counterOf(logger.lines[i - 1]) + 1);
        }
    }
}

} // namespace finite_state_machine_test
} // namespace wxUtils
