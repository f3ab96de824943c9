#include "widgets/mainloop/TickHandOver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace wxUtils {
namespace tick_hand_over_test {
TEST(TickHandOver, DropsTicksWhileTheGuiThreadIsBusy)
{
    TickHandOver handOver;
    EXPECT_EQ(handOver.offer(), TickOffer::Wake);     // first tick wakes the GUI thread
    EXPECT_EQ(handOver.offer(), TickOffer::Dropped);  // boundaries during the work
    EXPECT_EQ(handOver.offer(), TickOffer::Dropped);  // post nothing
    EXPECT_EQ(handOver.take(), 1u);                   // and are not remembered
    EXPECT_EQ(handOver.take(), 0u);
    handOver.release();
    EXPECT_EQ(handOver.offer(), TickOffer::Wake);
    EXPECT_EQ(handOver.take(), 1u);
}

TEST(TickHandOver, ReadyAgainBeforeTheTickIsTakenMergesTheNextOne)
{
    // The idle step releases while a handed-over tick still waits: the
    // next tick joins it without a second wake-up, and both are taken as
    // one call with count 2.
    TickHandOver handOver;
    EXPECT_EQ(handOver.offer(), TickOffer::Wake);
    handOver.release();
    EXPECT_EQ(handOver.offer(), TickOffer::Joined);
    EXPECT_FALSE(handOver.isReady());
    EXPECT_EQ(handOver.take(), 2u);
}

TEST(TickHandOver, EveryAcceptedTickIsTakenExactlyOnceUnderContention)
{
    // The timer thread offers while the GUI thread takes and releases, and
    // also releases on its own as the idle step does. With a flag or count
    // that is not atomic, ticks are lost or taken twice (and the sanitizer
    // build sees the race).
    TickHandOver handOver;
    constexpr int kOffers = 200'000;
    std::atomic<bool> timerDone{false};
    unsigned long long accepted = 0;  // timer thread only
    unsigned long long wakes = 0;     // timer thread only
    unsigned long long taken = 0;     // GUI thread only
    unsigned long long calls = 0;     // GUI thread only

    std::thread gui([&] {
        for (unsigned long turn = 0; !timerDone.load(std::memory_order_acquire); ++turn) {
            if (const unsigned int count = handOver.take()) {
                taken += count;
                ++calls;
                handOver.release();
            }
            if (turn % 5 == 0)
                handOver.release();  // an idle step
        }
    });
    std::thread timer([&] {
        for (int i = 0; i < kOffers; ++i) {
            const TickOffer offer = handOver.offer();
            accepted += offer != TickOffer::Dropped;
            wakes += offer == TickOffer::Wake;
        }
        timerDone.store(true, std::memory_order_release);
    });
    timer.join();
    gui.join();
    if (const unsigned int rest = handOver.take()) {
        taken += rest;
        ++calls;
    }
    EXPECT_GT(accepted, 0u);
    EXPECT_EQ(taken, accepted);
    // One wake-up per merged call: no call without a wake, no wake lost.
    EXPECT_EQ(calls, wakes);
}

} // namespace tick_hand_over_test
} // namespace wxUtils
