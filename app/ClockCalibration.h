#pragma once
/// \file
/// The processor clock's rate: time-stamp counter ticks per second,
/// measured against the monotonic clock over one two-hundredth of a second
/// (a busy wait on the GUI thread). Kept in 64 bits: processors above
/// 4.29 GHz would wrap a 32-bit count.

#include <cstdint>

namespace kalvora {

/// Ticks per second in `ticks`; false when no cycle counter can be read.
bool calibrateClockTicks(std::uint64_t& ticks);
/// The rate from the ticks counted over one two-hundredth of a second.
constexpr std::uint64_t ticksPerSecond(std::uint64_t ticksInFiveMilliseconds) { return ticksInFiveMilliseconds * 200; }

} // namespace kalvora
