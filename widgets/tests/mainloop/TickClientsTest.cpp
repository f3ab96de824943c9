#include "widgets/mainloop/TickClients.h"
#include "widgets/mainloop/TickHandOver.h"
#include "widgets/mainloop/TickTiming.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace wxUtils {
namespace tick_clients_test {
struct TickCall {
    std::string client;
    std::uint64_t atMs;
    unsigned int count;
    float elapsedMs;
};

// Shared record of what the clients were called with, in call order.
struct CallLog {
    std::vector<TickCall> ticks;
    std::vector<std::string> redraws;
    std::uint64_t nowMs = 0;
};

class RecordingTimerClient : public AppMainLoopTimerClient {
public:
    RecordingTimerClient(CallLog& log, std::string name, unsigned int priority)
        : log_(log), name_(std::move(name)), priority_(priority) {}

    void onAppMainLoopTick(unsigned int count, float elapsedMs) override
    {
        log_.ticks.push_back({name_, log_.nowMs, count, elapsedMs});
        if (work)
            work();
    }
    unsigned int getAppMainLoopTickPriority() const override { return priority_; }

    std::function<void()> work;

private:
    CallLog& log_;
    std::string name_;
    unsigned int priority_;
};

class RecordingRedrawClient : public AppMainLoopRedrawClient {
public:
    RecordingRedrawClient(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}
    void onAppMainLoopRedraw() override { log_.redraws.push_back(name_); }

private:
    CallLog& log_;
    std::string name_;
};

std::vector<std::string> tickedClients(const CallLog& log)
{
    std::vector<std::string> names;
    for (const TickCall& call : log.ticks)
        names.push_back(call.client);
    return names;
}

using Names = std::vector<std::string>;

TEST(TickClients, TimerClientsRunByAscendingPriorityThenRegistrationOrder)
{
    CallLog log;
    TickClients clients([&] { return log.nowMs; });
    RecordingTimerClient scene(log, "scene", 1), simulation(log, "simulation", 0),
        secondZero(log, "secondZero", 0), last(log, "last", 0xFFFF'FFFFu);
    clients.addTimerClient(&last);
    clients.addTimerClient(&scene);
    clients.addTimerClient(&simulation);
    clients.addTimerClient(&secondZero);
    clients.addTimerClient(&simulation);  // present already: nothing changes
    clients.tick(1, false);
    EXPECT_EQ(tickedClients(log), (Names{"simulation", "secondZero", "scene", "last"}));
}

TEST(TickClients, AddingTwiceKeepsOneEntryAndRemovingAnAbsentClientChangesNothing)
{
    CallLog log;
    TickClients clients([&] { return log.nowMs; });
    RecordingTimerClient timer(log, "timer", 0), absentTimer(log, "absent", 0);
    RecordingRedrawClient view(log, "view"), absentView(log, "absentView");
    clients.addTimerClient(&timer);
    clients.addTimerClient(&timer);
    clients.addRedrawClient(&view);
    clients.addRedrawClient(&view);
    clients.removeTimerClient(&absentTimer);
    clients.removeRedrawClient(&absentView);
    clients.tick(1, false);
    EXPECT_EQ(tickedClients(log), Names{"timer"});
    EXPECT_EQ(log.redraws, Names{"view"});

    clients.removeTimerClient(&timer);
    clients.removeRedrawClient(&view);
    clients.tick(1, false);
    EXPECT_EQ(log.ticks.size(), 1u);
    EXPECT_EQ(log.redraws.size(), 1u);
}

TEST(TickClients, APendingPaintSkipsTheRedrawClientsButNotAnExplicitRedraw)
{
    CallLog log;
    TickClients clients([&] { return log.nowMs; });
    RecordingTimerClient timer(log, "timer", 0);
    RecordingRedrawClient first(log, "first"), second(log, "second");
    clients.addTimerClient(&timer);
    clients.addRedrawClient(&second);
    clients.addRedrawClient(&first);

    clients.tick(1, true);
    EXPECT_EQ(log.ticks.size(), 1u);
    EXPECT_TRUE(log.redraws.empty());

    clients.redraw();
    EXPECT_EQ(log.redraws, (Names{"second", "first"}));
}

TEST(TickClients, ElapsedTimeComesFromTheClockAcrossItsWrap)
{
    CallLog log;
    TickClients clients([&] { return log.nowMs; });
    RecordingTimerClient timer(log, "timer", 0);
    clients.addTimerClient(&timer);
    log.nowMs = 0xFFFF'FFF0u;
    clients.restartClock();
    log.nowMs = 0x4u;  // the 32-bit millisecond clock wrapped
    clients.tick(3, false);
    ASSERT_EQ(log.ticks.size(), 1u);
    EXPECT_EQ(log.ticks[0].count, 3u);
    EXPECT_FLOAT_EQ(log.ticks[0].elapsedMs, 20.0f);
}

TEST(TickClients, AClientLeavingDuringATickIsNotCalledAfterwards)
{
    CallLog log;
    TickClients clients([&] { return log.nowMs; });
    RecordingTimerClient first(log, "first", 0), second(log, "second", 1);
    clients.addTimerClient(&first);
    clients.addTimerClient(&second);
    first.work = [&] { clients.removeTimerClient(&second); };
    clients.tick(1, false);
    EXPECT_EQ(tickedClients(log), Names{"first"});
}

// The timer thread and the GUI thread on a virtual millisecond clock: the
// timer side steps the boundaries and offers ticks; the GUI side handles a
// handed-over tick at once unless a client is still working.
class VirtualLoop {
public:
    explicit VirtualLoop(float rate) : period_(tickPeriodForRate(rate))
    {
        clients.restartClock();
    }

    /// Time passing on the timer thread (also while a client works).
    void elapse(std::uint32_t ms)
    {
        for (std::uint32_t i = 0; i < ms; ++i) {
            ++log.nowMs;
            if (boundaries_.advance(1, period_) != 0 && handOver.offer() == TickOffer::Wake)
                ++postedEvents_;
        }
    }

    /// Runs for \a ms milliseconds with a GUI thread that answers at once.
    void run(std::uint32_t ms)
    {
        const std::uint64_t end = log.nowMs + ms;
        while (log.nowMs < end) {
            elapse(1);
            if (postedEvents_ > 0) {
                --postedEvents_;
                if (const unsigned int count = handOver.take()) {
                    clients.tick(count, false);
                    handOver.release();
                }
            }
        }
    }

    CallLog log;
    TickClients clients{[this] { return log.nowMs; }};
    TickHandOver handOver;

private:
    std::uint32_t period_;
    TickBoundaries boundaries_;
    int postedEvents_ = 0;
};

TEST(TickClientsLoop, SixtyHertzCallsFollowTheSeventeenSeventeenSixteenPattern)
{
    VirtualLoop loop(60.0f);
    RecordingTimerClient client(loop.log, "client", 0);
    loop.clients.addTimerClient(&client);
    loop.run(500);
    ASSERT_EQ(loop.log.ticks.size(), 30u);
    for (std::size_t i = 0; i < loop.log.ticks.size(); ++i) {
        const float expected = (i % 3 == 2) ? 16.0f : 17.0f;
        EXPECT_EQ(loop.log.ticks[i].count, 1u);
        EXPECT_FLOAT_EQ(loop.log.ticks[i].elapsedMs, expected) << "tick " << i;
    }
}

TEST(TickClientsLoop, ASlowClientGetsNoBurstAfterwards)
{
    VirtualLoop loop(60.0f);
    RecordingTimerClient client(loop.log, "client", 0);
    loop.clients.addTimerClient(&client);
    // The second tick (at 34 ms) takes 40 ms: boundaries at 50 and 67 ms
    // fall during the work and post nothing.
    client.work = [&] {
        if (loop.log.ticks.size() == 2)
            loop.elapse(40);
    };
    loop.run(150);
    std::vector<std::uint64_t> at;
    for (const TickCall& call : loop.log.ticks) {
        at.push_back(call.atMs);
        EXPECT_EQ(call.count, 1u);
    }
    // Next call at the first boundary after the work ended (74 ms): 84 ms,
    // then the regular boundaries; its elapsed value covers the whole gap.
    EXPECT_EQ(at, (std::vector<std::uint64_t>{17, 34, 84, 100, 117, 134, 150}));
    EXPECT_FLOAT_EQ(loop.log.ticks[2].elapsedMs, 50.0f);
    EXPECT_FLOAT_EQ(loop.log.ticks[3].elapsedMs, 16.0f);
}

TEST(TickClientsLoop, ATickLetThroughByAnIdleStepIsMergedIntoCountTwo)
{
    VirtualLoop loop(60.0f);
    RecordingTimerClient client(loop.log, "client", 0);
    loop.clients.addTimerClient(&client);
    loop.elapse(17);              // a tick waits, the GUI thread is in idle
    loop.handOver.release();      // the idle step makes it ready again
    loop.elapse(17);              // the next boundary joins the waiting tick
    loop.run(1);
    ASSERT_EQ(loop.log.ticks.size(), 1u);
    EXPECT_EQ(loop.log.ticks[0].count, 2u);
    EXPECT_FLOAT_EQ(loop.log.ticks[0].elapsedMs, 35.0f);
}

} // namespace tick_clients_test
} // namespace wxUtils
