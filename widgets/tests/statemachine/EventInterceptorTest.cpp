// A window's real X input reaching the hierarchical states through the
// interceptor.
#include "widgets/statemachine/StateManager.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace wxUtils {
namespace event_interceptor_test {

// Clicks a shown window with simulated input and counts who receives the press and the release.
// The interceptor hands the window's mouse events to the manager, which offers them to its one
// state. That state consumes the press and declines the release, so the window's own handlers
// should see only the release.
class ClickState : public BaseState {
public:
    ClickState(StateManager* manager) : BaseState(L"Idle", nullptr, manager) {}
    bool onLeftMouseDown(wxMouseEvent& event) override
    {
        downs.push_back(event.GetPosition());
        return true;
    }
    bool onLeftMouseUp(wxMouseEvent&) override
    {
        ++ups;
        return false; // goes on to the window
    }
    std::vector<wxPoint> downs;
    int ups = 0;
};

class ClickManager : public StateManager {
public:
    // The state has to be added before start, which enters the states present.
    ClickManager() : StateManager(L"Clicks")
    {
        state = new ClickState(this);
        addConcurrentState(state);
        start();
    }
    ClickState* state;
};

TEST(EventInterceptorTest, RealClicksReachTheStateAndUnconsumedOnesTheWindow)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "clicks", wxPoint(100, 100), wxSize(200, 150));
    auto* window = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 150));
    int windowUps = 0, windowDowns = 0;
    window->Bind(wxEVT_LEFT_UP, [&](wxMouseEvent& event) {
        ++windowUps;
        event.Skip();
    });
    window->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& event) {
        ++windowDowns;
        event.Skip();
    });
    frame->Show();
    test::settleUntil([&] { return window->IsShownOnScreen(); });
    test::settleFor(200);

    // Declared before the interceptor that refers to it, so it is destroyed after it.
    ClickManager manager;
    wxEventInterceptor interceptor(*window, manager);
    ASSERT_TRUE(interceptor.connectToEvents(wxEventInterceptor::ConnectMouse));
    test::UserInput input;
    input.click(*window, wxPoint(40, 30));
    // The release is the last event of a click, so once it is counted the press has been handled
    // too.
    test::settleUntil([&] { return manager.state->ups > 0; });

    ASSERT_EQ(manager.state->downs.size(), 1u);
    EXPECT_EQ(manager.state->downs[0], wxPoint(40, 30));
    EXPECT_EQ(manager.getInitialPoint(), wxPoint(40, 30));
    EXPECT_EQ(manager.state->ups, 1);
    EXPECT_EQ(windowUps, 1) << "an unconsumed button event is skipped on to the window";
    EXPECT_EQ(windowDowns, 0) << "a consumed one is not";
    // Disconnects while the window still exists, ahead of the frame's destruction.
    EXPECT_TRUE(interceptor.disconnectFromEvents());
    frame->Destroy();
}

} // namespace event_interceptor_test
} // namespace wxUtils
