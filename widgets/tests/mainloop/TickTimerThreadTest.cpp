/*
 * Runs the timer thread against the real clock and counts how often it calls its post callback.
 * Each test shares a TickHandOver and an atomic period with the thread, and they differ in how the
 * GUI side answers: at once, not at all, or with a stop before the first boundary. Sleeps may
 * overrun, so the limits are loose.
 */
#include "widgets/mainloop/TickTimerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace wxUtils {
namespace tick_timer_thread_test {
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

TEST(TickTimerThread, PostsNoMoreThanOneTickPerBoundaryAndOnlyWhenReady)
{
    TickHandOver handOver;
    std::atomic<std::uint32_t> period{tickPeriodForRate(250.0f)};  // 4 ms
    std::atomic<unsigned int> posts{0};
    const Clock::time_point start = Clock::now();
    {
        // The "GUI thread" answers inside the post: take, then ready again.
        TickTimerThread timer(handOver, period, [&] {
            ++posts;
            EXPECT_EQ(handOver.take(), 1u);
            // Without this release the hand-over would stay busy and drop later boundaries, as the
            // next test shows.
            handOver.release();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const double ranMs = millisecondsSince(start);
    EXPECT_GE(posts.load(), 10u);
    // 200 ms at 4 ms per tick gives 50, plus one for rounding; a longer sleep raises the limit
    // with it.
    EXPECT_LE(posts.load(), static_cast<unsigned int>(ranMs / 4.0) + 1);
}

TEST(TickTimerThread, PostsNothingMoreWhileTheTickIsNotAnswered)
{
    TickHandOver handOver;
    std::atomic<std::uint32_t> period{tickPeriodForRate(250.0f)};
    std::atomic<unsigned int> posts{0};
    {
        TickTimerThread timer(handOver, period, [&] { ++posts; });
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    // About 15 boundaries pass in 60 ms, but only the first offer wakes; the dropped ones are not
    // counted by take() either.
    EXPECT_EQ(posts.load(), 1u);
    EXPECT_EQ(handOver.take(), 1u);
}

TEST(TickTimerThread, StopsPromptlyEvenWhenTheNextBoundaryIsFarAway)
{
    TickHandOver handOver;
    std::atomic<std::uint32_t> period{tickPeriodForRate(1.0f)};  // 1 s
    std::atomic<unsigned int> posts{0};
    TickTimerThread timer(handOver, period, [&] { ++posts; });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const Clock::time_point start = Clock::now();
    timer.stop();
    // A stop that waited for the boundary would need about 995 ms.
    EXPECT_LT(millisecondsSince(start), 500.0);
    EXPECT_EQ(posts.load(), 0u);
}

} // namespace tick_timer_thread_test
} // namespace wxUtils
