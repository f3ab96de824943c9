#pragma once
/// \file
/// The processor clock's rate: time-stamp counter ticks per second,
/// measured against the monotonic clock over about one two-hundredth of a
/// second (a busy wait on the GUI thread), divided by the time that really
/// passed and taken as the median of five measurements, so that the thread
/// being preempted in a measurement does not skew the rate. Kept in 64
/// bits: processors above 4.29 GHz would wrap a 32-bit count.

#include <cstdint>

namespace kalvora {

/// Ticks per second in `ticks`; false when no cycle counter can be read.
bool calibrateClockTicks(std::uint64_t& ticks);
/// The rate from the ticks counted over `nanoseconds` (below 18 s at 1 GHz).
constexpr std::uint64_t ticksPerSecond(std::uint64_t ticks, std::uint64_t nanoseconds)
{
    return nanoseconds == 0 ? 0 : ticks * 1'000'000'000ULL / nanoseconds;
}

} // namespace kalvora
