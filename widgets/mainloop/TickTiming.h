#pragma once
/// \file
/// Tick arithmetic of the main loop. Time is counted in units of 1/3000 ms
/// so that rates with three decimals (59.94) give exact periods; the timer
/// advances an accumulator by one millisecond at a time and a tick boundary
/// falls whenever the accumulator passes a period.

#include <cstdint>

namespace wxUtils {

/// Units of tick time in one millisecond.
inline constexpr std::uint32_t kTickUnitsPerMs = 3000;

/// The tick period for \a ticksPerSecond, in units of 1/3000 ms. The rate is
/// clamped to [1, 250] and counts to three decimals (truncated).
std::uint32_t tickPeriodForRate(float ticksPerSecond);

/// Milliseconds from \a previous to \a current on a 32-bit millisecond clock,
/// correct across one wrap of that clock.
std::uint64_t elapsedMilliseconds(std::uint64_t previous, std::uint64_t current);

/// The accumulator that turns milliseconds into tick boundaries.
class TickBoundaries {
public:
    /// Advances by \a ms milliseconds; returns the number of boundaries passed.
    std::uint32_t advance(std::uint32_t ms, std::uint32_t period);
    /// Whole milliseconds until the next boundary (at least 1).
    std::uint32_t millisecondsToNext(std::uint32_t period) const;

private:
    std::uint32_t accumulator_ = 0;
};

} // namespace wxUtils
