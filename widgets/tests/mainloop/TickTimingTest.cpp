/*
 * Checks the tick arithmetic without threads or a real clock. A rate becomes a period in units of
 * 1/3000 ms, and TickBoundaries adds up the milliseconds it is given and reports how many periods
 * were completed. A plain 1 ms cadence serves as the reference that the timer thread's longer
 * jumps must match.
 */
#include "widgets/mainloop/TickTiming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace wxUtils {
namespace tick_timing_test {
TEST(TickTiming, PeriodForRateClampsAndCountsThreeDecimals)
{
    struct Case {
        float rate;
        std::uint32_t period;
    };
    // Rates under 1 and NaN get the 1 Hz period, rates over 250 the 250 Hz one. 59.94 gives
    // 3'000'000 / 59.94 = 50'050.05, kept as 50'050.
    const Case cases[] = {
        {0.0f, 3'000'000},   {-5.0f, 3'000'000},  {1.0f, 3'000'000}, {NAN, 3'000'000},
        {60.0f, 50'000},     {59.94f, 50'050},    {250.0f, 12'000},  {1000.0f, 12'000},
        {30.0f, 100'000},    {24.0f, 125'000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tickPeriodForRate(c.rate), c.period) << "rate " << c.rate;
}

// Millisecond offsets of the boundaries in the first \a ms milliseconds,
// stepping one millisecond at a time as the system timer does.
std::vector<std::uint32_t> boundariesEveryMillisecond(std::uint32_t period, std::uint32_t ms)
{
    TickBoundaries boundaries;
    std::vector<std::uint32_t> at;
    for (std::uint32_t t = 1; t <= ms; ++t)
        if (boundaries.advance(1, period) != 0)
            at.push_back(t);
    return at;
}

TEST(TickTiming, SixtyHertzBoundariesFallSeventeenSeventeenSixteenApart)
{
    const std::vector<std::uint32_t> at = boundariesEveryMillisecond(50'000, 300);
    // 300 ms are 900'000 units, and 900'000 / 50'000 = 18, so the boundary at exactly 300 ms
    // counts.
    ASSERT_EQ(at.size(), 18u);
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < at.size(); ++i) {
        // The exact boundaries at 16.67, 33.33 and 50 ms are seen at the next whole millisecond:
        // 17, 34 and 50.
        const std::uint32_t expected = (i % 3 == 2) ? 16 : 17;
        EXPECT_EQ(at[i] - previous, expected) << "interval " << i;
        previous = at[i];
    }
}

TEST(TickTiming, JumpingToTheNextBoundaryMeetsEveryMillisecondBoundary)
{
    // The timer thread sleeps straight to the next boundary; it must find
    // the same boundaries as a 1 ms cadence would, at every rate.
    for (const float rate : {1.0f, 24.0f, 59.94f, 60.0f, 144.0f, 250.0f}) {
        const std::uint32_t period = tickPeriodForRate(rate);
        const std::uint32_t span = 3000;
        TickBoundaries boundaries;
        std::vector<std::uint32_t> at;
        for (std::uint32_t t = 0;;) {
            const std::uint32_t step = boundaries.millisecondsToNext(period);
            // Leaves before advancing, so a boundary past the span is not recorded, just as the
            // reference stops at t <= ms.
            if (t + step > span)
                break;
            t += step;
            // Zero would mean the jump fell short, two that it passed over a boundary.
            EXPECT_EQ(boundaries.advance(step, period), 1u) << "rate " << rate << " at " << t;
            at.push_back(t);
        }
        EXPECT_EQ(at, boundariesEveryMillisecond(period, span)) << "rate " << rate;
    }
}

TEST(TickTiming, AdvancingManyMillisecondsCountsEveryBoundary)
{
    TickBoundaries boundaries;
    EXPECT_EQ(boundaries.advance(1000, 50'000), 60u);
    // 2'000'000 ms are 6'000'000'000 units, more than 32 bits hold, so the sum has to be carried
    // out wider.
    EXPECT_EQ(boundaries.advance(2'000'000, 12'000), 500'000u);
}

TEST(TickTiming, ElapsedMillisecondsSurvivesTheWrapOfTheMillisecondClock)
{
    struct Case {
        std::uint64_t previous, current, elapsed;
    };
    // From 0xFFFF'FFF0 it takes 16 ms to reach the wrap and 5 more to reach 5, together 21 or
    // 0x15.
    const Case cases[] = {
        {100, 117, 17}, {0, 0, 0}, {0xFFFF'FFF0u, 0x5u, 0x15}, {0xFFFF'FFFFu, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(elapsedMilliseconds(c.previous, c.current), c.elapsed)
            << c.previous << " -> " << c.current;
}

} // namespace tick_timing_test
} // namespace wxUtils
