/*
 * Converts a tick rate to a whole-number period, and milliseconds to tick boundaries, carrying the
 * remainder from one boundary to the next.
 */
#include "widgets/mainloop/TickTiming.h"

#include <algorithm>

namespace wxUtils {

std::uint32_t tickPeriodForRate(float ticksPerSecond)
{
    // NaN compares false both ways and so ends at the lower bound.
    const float rate = ticksPerSecond >= 1.0f ? std::min(ticksPerSecond, 250.0f) : 1.0f;
    const auto milliTicks = static_cast<std::uint32_t>(static_cast<double>(rate) * 1000.0);
    // A rate of 60 gives 3,000,000,000 / 60,000 = 50,000 units, or 16.67 ms.
    return 3'000'000'000u / milliTicks;
}

std::uint64_t elapsedMilliseconds(std::uint64_t previous, std::uint64_t current)
{
    std::int64_t elapsed = static_cast<std::int64_t>(current) - static_cast<std::int64_t>(previous);
    // The clock wrapped: from 4294967290 to 5 the difference is -4294967285, and adding 2^32 gives
    // 11 ms.
    if (elapsed < 0)
        elapsed += std::int64_t{1} << 32;
    return static_cast<std::uint64_t>(elapsed);
}

std::uint32_t TickBoundaries::advance(std::uint32_t ms, std::uint32_t period)
{
    // 64 bits: many milliseconds at once would overflow the unit count.
    const std::uint64_t total = std::uint64_t{accumulator_} + std::uint64_t{ms} * kTickUnitsPerMs;
    accumulator_ = static_cast<std::uint32_t>(total % period);
    return static_cast<std::uint32_t>(total / period);
}

std::uint32_t TickBoundaries::millisecondsToNext(std::uint32_t period) const
{
    const std::uint32_t missing = accumulator_ < period ? period - accumulator_ : 0;
    // Rounds up so that the wait reaches the boundary: with a period of 50,000 the waits run 17,
    // 17, 16 ms. If the period shrank below the accumulator, the wait is 1 ms.
    return std::max<std::uint32_t>(1, (missing + kTickUnitsPerMs - 1) / kTickUnitsPerMs);
}

} // namespace wxUtils
