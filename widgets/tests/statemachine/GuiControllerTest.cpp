// A controller bound to a real window: connected events reach the current
// state, unhandled ones go on to the window, one type can be eaten, and a
// state's timer fires into it only while it is current.
#include "widgets/statemachine/GuiController.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>
#include <string>
#include <vector>

namespace wxUtils {
namespace gui_controller_test {

// Sends made-up mouse and timer events through a controller bound to a window and reads one shared
// log to see who got them. Each state handler writes "name:what" and the window's own handlers
// write "window:what", so the log tells routed events from those passed on. The fixture registers
// two states, connects the mouse events and makes the first state current before each test.
class ClickState : public GuiState {
public:
    ClickState(const char* name, GuiController& controller, std::vector<std::string>& log)
        : GuiState(name, controller), m_log(log)
    {
    }
    bool OnLeftButtonDown(wxMouseEvent&) override { return record("down"); }
    bool OnLeftButtonUp(wxMouseEvent&) override { return record("up"); }
    void OnMouseEnter(wxMouseEvent&) override { record("enter"); }
    void OnTimer(wxTimerEvent&) override { record("timer"); }

private:
    // Always returns true, so a button event that reaches a state is consumed and not also logged
    // by the window. The handlers without a return value ignore it.
    bool record(const char* what)
    {
        m_log.push_back(getName().ToStdString() + ":" + what);
        return true;
    }
    std::vector<std::string>& m_log;
};

class GuiControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "controller");
        window = new wxWindow(frame, wxID_ANY);
        // The window's own handler: it sees what the controller skips.
        window->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { log.push_back("window:down"); });
        window->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { log.push_back("window:up"); });
        controller = std::make_unique<GuiController>("Clicks", window);
        first = new ClickState("first", *controller, log);
        second = new ClickState("second", *controller, log);
        controller->registerState(0, first);
        controller->registerState(1, second);
        // Asserted because every expectation about routing depends on it. Entering the first state
        // on the next line logs nothing, since ClickState does not override the entry handler.
        ASSERT_TRUE(controller->connectToEvents(GuiController::ConnectMouse));
        controller->setCurrentState(0, nullptr);
    }
    void TearDown() override
    {
        // The controller goes first, while the window it is connected to still exists.
        controller.reset();
        frame->Destroy();
    }
    // Delivers the event at once, without the display or an event loop. Starting from
    // GetEventHandler includes any handler pushed onto the window, which calling the window
    // directly could bypass.
    void send(wxEventType type)
    {
        wxMouseEvent event(type);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame = nullptr;
    wxWindow* window = nullptr;
    std::unique_ptr<GuiController> controller;
    ClickState* first = nullptr;
    ClickState* second = nullptr;
    std::vector<std::string> log;
};

// The press passes through and is logged, the first release reaches neither state nor window, and
// the second is handled as usual, so only one "first:up" appears.
TEST_F(GuiControllerTest, EatenReleaseDisappearsAndTheNextOneIsRouted)
{
    controller->eatNextEvent(wxEVT_LEFT_UP);
    send(wxEVT_LEFT_DOWN); // another type leaves the eaten type in place
    send(wxEVT_LEFT_UP);
    send(wxEVT_LEFT_UP);
    EXPECT_EQ(log, (std::vector<std::string>{"first:down", "first:up"}));
}

// For a disabled window the press bypasses the state and lands in the window's handler, while the
// enter event still reaches the state.
TEST_F(GuiControllerTest, DisabledWindowPassesPressesOnButStillEnters)
{
    window->Disable();
    send(wxEVT_LEFT_DOWN);
    send(wxEVT_ENTER_WINDOW);
    EXPECT_EQ(log, (std::vector<std::string>{"window:down", "first:enter"}));
}

TEST_F(GuiControllerTest, DisconnectedEventsGoStraightToTheWindow)
{
    ASSERT_TRUE(controller->disconnectFromEvents());
    EXPECT_EQ(controller->getConnectedEvents(), 0);
    send(wxEVT_LEFT_DOWN);
    EXPECT_EQ(log, (std::vector<std::string>{"window:down"}));
    // With no window there is nothing to connect to, so connecting reports failure.
    GuiController windowless("none", nullptr);
    EXPECT_FALSE(windowless.connectToEvents(GuiController::ConnectMouse));
}

TEST_F(GuiControllerTest, TimerOfAStateThatIsNotCurrentIsDropped)
{
    wxTimer timer;
    // Ties the timer to the first state and returns its id. The tick event below is built from the
    // timer, so it has to come after this call to carry that id.
    const int id = first->initTimer(timer);
    EXPECT_TRUE(first->hasTimer(id));
    EXPECT_FALSE(second->hasTimer(id));
    // Built by hand and processed directly, so the timer is never started and the test has no
    // waiting.
    wxTimerEvent tick(timer);
    controller->ProcessEvent(tick);
    controller->setCurrentState(1, nullptr);
    // The same tick again, now with the second state current: it is neither given to its owner nor
    // passed to the second state, so the log keeps a single entry.
    controller->ProcessEvent(tick);
    EXPECT_EQ(log, (std::vector<std::string>{"first:timer"}));
}

} // namespace gui_controller_test
} // namespace wxUtils
