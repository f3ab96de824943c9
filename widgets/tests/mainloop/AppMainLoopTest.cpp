// The main loop on a real display (run under a virtual X server).
#include "widgets/mainloop/AppMainLoop.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace wxUtils {
namespace app_main_loop_test {
// The toolkit is started by tests/ToolkitEnvironment.cpp.

struct Call {
    std::string client;
    unsigned int count;
    float elapsedMs;
};

class ScriptedTimerClient : public AppMainLoopTimerClient {
public:
    ScriptedTimerClient(std::vector<Call>& calls, std::string name, unsigned int priority)
        : calls_(calls), name_(std::move(name)), priority_(priority) {}
    void onAppMainLoopTick(unsigned int count, float elapsedMs) override
    {
        calls_.push_back({name_, count, elapsedMs});
        if (work)
            work();
    }
    unsigned int getAppMainLoopTickPriority() const override { return priority_; }
    std::function<void()> work;

private:
    std::vector<Call>& calls_;
    std::string name_;
    unsigned int priority_;
};

class CountingRedrawClient : public AppMainLoopRedrawClient {
public:
    explicit CountingRedrawClient(std::vector<Call>& calls) : calls_(calls) {}
    void onAppMainLoopRedraw() override { calls_.push_back({"redraw", 0, 0.0f}); }

private:
    std::vector<Call>& calls_;
};

std::vector<Call> callsOf(const std::vector<Call>& calls, const std::string& client)
{
    std::vector<Call> result;
    for (const Call& call : calls)
        if (call.client == client)
            result.push_back(call);
    return result;
}

TEST(AppMainLoop, TicksClientsByPriorityThenRedrawsAndReturnsTheExitCode)
{
    AppMainLoop loop;
    EXPECT_EQ(wxEventLoopBase::GetActive(), &loop);
    std::vector<Call> calls;
    ScriptedTimerClient scene(calls, "scene", 1), simulation(calls, "simulation", 0);
    CountingRedrawClient view(calls);
    loop.addTimerClient(&scene);
    loop.addTimerClient(&simulation);
    loop.addRedrawClient(&view);
    scene.work = [&] {
        if (callsOf(calls, "scene").size() == 12)
            loop.Exit(7);
    };
    EXPECT_EQ(loop.Run(), 7);

    ASSERT_EQ(calls.size(), 36u);
    for (std::size_t i = 0; i < calls.size(); i += 3) {
        EXPECT_EQ(calls[i].client, "simulation");
        EXPECT_EQ(calls[i + 1].client, "scene");
        EXPECT_EQ(calls[i + 2].client, "redraw");
        EXPECT_EQ(calls[i].count, 1u);
    }
    // The twelfth tick cannot come before the twelfth 60 Hz boundary, 200 ms
    // after the start (1 ms allows for the millisecond clock's truncation).
    float total = 0.0f;
    for (const Call& call : callsOf(calls, "simulation"))
        total += call.elapsedMs;
    EXPECT_GE(total, 199.0f);
}

TEST(AppMainLoop, HeldTicksReachNoClientInsideANestedLoopAndResumeAfterTheRelease)
{
    // A modal dialog opened from an event runs its own loop, which handles
    // the queued tick events; while the ticks are held none reaches a client.
    AppMainLoop loop;
    std::vector<Call> calls;
    ScriptedTimerClient scene(calls, "scene", 1);
    loop.addTimerClient(&scene);
    bool holding = false;
    std::size_t callsWhileHeld = 0;
    std::size_t callsBeforeHold = 0;
    scene.work = [&] {
        if (holding)
            ++callsWhileHeld;
        if (callsBeforeHold == 0 && calls.size() == 2) {
            callsBeforeHold = calls.size();
            wxTheApp->CallAfter([&] {
                loop.holdTicks();
                holding = true;
                const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
                while (std::chrono::steady_clock::now() < end) {
                    wxTheApp->Yield(true);
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                holding = false;
                loop.releaseTicks();
            });
        }
        if (!holding && callsBeforeHold != 0 && calls.size() >= callsBeforeHold + 3)
            loop.Exit(0);
    };
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(callsWhileHeld, 0u);
    EXPECT_FALSE(loop.ticksHeld());
}

TEST(AppMainLoop, NoTickReachesAClientWhileAModalDialogIsShown)
{
    // Any dialog's own loop, not only those a command holds the ticks for:
    // the ticks wait, merged, and resume once it is closed. The dialog
    // opens from a timer, as from a user's click, outside any tick.
    AppMainLoop loop;
    std::vector<Call> calls;
    ScriptedTimerClient scene(calls, "scene", 1);
    loop.addTimerClient(&scene);
    wxDialog dialog(nullptr, wxID_ANY, "modal");
    wxTimer open, close;
    bool showing = false;
    std::size_t callsWhileShown = 0;
    std::size_t callsAfterClose = 0;
    close.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { dialog.EndModal(wxID_CANCEL); });
    open.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        close.StartOnce(150);
        showing = true;
        dialog.ShowModal();
        showing = false;
        callsAfterClose = calls.size();
    });
    scene.work = [&] {
        if (showing)
            ++callsWhileShown;
        if (calls.size() == 2)
            open.StartOnce(5);
        if (callsAfterClose != 0 && calls.size() >= callsAfterClose + 3)
            loop.Exit(0);
    };
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_GT(callsAfterClose, 0u) << "the dialog was shown and closed";
    EXPECT_EQ(callsWhileShown, 0u);
    EXPECT_FALSE(loop.ticksHeld());
}

TEST(AppMainLoop, InputIsHandledBeforeTheNextTickOfASlowClient)
{
    // A client slower than the tick period must not hold back the window
    // system's input. Each click here takes 12 ms to handle and the next is
    // sent only once the one before it was handled (as a menu's steps answer
    // one another), so a loop that answers a waiting tick before the input
    // handles only a click or two per tick.
    AppMainLoop loop;
    std::vector<Call> calls;
    ScriptedTimerClient client(calls, "client", 0);
    loop.addTimerClient(&client);
    wxFrame frame(nullptr, wxID_ANY, "input", wxPoint(50, 50), wxSize(300, 200));
    wxPanel panel(&frame);
    frame.Show();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // Each click 20 pixels right of the last, so that none makes a double click.
    wxPoint at;
    const auto sendClick = [display, &at] {
        at.x += 20;
        XTestFakeMotionEvent(display, -1, at.x, at.y, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False); // the server has passed it on to the program
    };
    constexpr int kClicks = 8;
    int pressed = 0;
    std::size_t allPressedBy = 0;
    panel.Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& event) {
        event.Skip();
        std::this_thread::sleep_for(std::chrono::milliseconds(12));
        if (++pressed < kClicks)
            sendClick();
        else
            allPressedBy = calls.size();
    });
    constexpr std::size_t kClickTick = 20;
    client.work = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        if (calls.size() == kClickTick - 1) {
            at = panel.GetScreenRect().GetPosition() + wxPoint(10, 30);
            XTestFakeMotionEvent(display, -1, at.x, at.y, CurrentTime);
            XSync(display, False);
        }
        if (calls.size() == kClickTick)
            sendClick();
        if (calls.size() == kClickTick + 14)
            loop.Exit(0);
    };
    EXPECT_EQ(loop.Run(), 0);
    XCloseDisplay(display);
    EXPECT_EQ(pressed, kClicks);
    EXPECT_LE(allPressedBy, kClickTick + 2) << "the clicks waited behind the ticks";
}

TEST(AppMainLoop, ASlowClientIsFollowedByRegularTicksNotABurst)
{
    AppMainLoop loop;
    std::vector<Call> calls;
    ScriptedTimerClient client(calls, "client", 0);
    loop.addTimerClient(&client);
    client.work = [&] {
        if (calls.size() == 3)
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        if (calls.size() == 8)
            loop.Exit(0);
    };
    EXPECT_EQ(loop.Run(), 0);
    ASSERT_EQ(calls.size(), 8u);
    // The call after the slow one (the third) covers the whole gap...
    EXPECT_GE(calls[3].elapsedMs, 40.0f);
    // ...and the ones after it come at four further boundaries, not at once as
    // a burst of the boundaries dropped meanwhile. The follower itself may be
    // served late on a busy machine, which shortens the first of the four
    // periods, so only about three whole periods (50 ms) are counted on, less
    // the scheduling jitter of a loaded machine; a burst of the two dropped
    // boundaries would leave about 33 ms.
    float afterwards = 0.0f;
    for (std::size_t i = 3; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].count, 1u) << "call " << i;
        if (i > 3)
            afterwards += calls[i].elapsedMs;
    }
    EXPECT_GE(afterwards, 42.0f);
}

TEST(AppMainLoop, ServesOtherEventsBetweenTicksAndFollowsARateChange)
{
    AppMainLoop loop;
    loop.setTimerRate(250.0f);
    EXPECT_EQ(loop.tickPeriod(), 12'000u);
    std::vector<Call> calls;
    ScriptedTimerClient client(calls, "client", 0);
    loop.addTimerClient(&client);
    bool servedCallAfter = false;
    client.work = [&] {
        if (calls.size() == 2)
            wxTheApp->CallAfter([&] { servedCallAfter = true; });
        if (calls.size() == 30)
            loop.Exit(3);
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(loop.Run(), 3);
    const double ranMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(servedCallAfter);
    // 30 ticks at 4 ms; at 60 Hz they would take 500 ms.
    EXPECT_LT(ranMs, 400.0);
}

TEST(AppMainLoop, DestroyingTheLoopLeavesNoActiveLoop)
{
    {
        AppMainLoop loop;
        EXPECT_EQ(wxEventLoopBase::GetActive(), &loop);
    }
    EXPECT_EQ(wxEventLoopBase::GetActive(), nullptr);
}

} // namespace app_main_loop_test
} // namespace wxUtils
