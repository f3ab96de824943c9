/*
 * Reads the time-stamp counter on both sides of a busy wait on the steady clock and scales the
 * difference to a second.
 */
#include "app/ClockCalibration.h"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

namespace kalvora {

namespace {

#if defined(__x86_64__) || defined(__i386__)
/// The time-stamp counter after the instructions before it have finished.
std::uint64_t serialisedTimeStamp()
{
    // cpuid is run only for its serialising effect; its four results are dropped.
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid(0, a, b, c, d);
    return __rdtsc();
}
#endif

} // namespace

bool calibrateClockTicks(std::uint64_t& ticks)
{
#if defined(__x86_64__) || defined(__i386__)
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const std::uint64_t first = serialisedTimeStamp();
    // A 200th of a second, matching the factor in ticksPerSecond: 15,000,000 ticks counted give
    // 3,000,000,000 a second.
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / 200;
    while (Clock::now() - start < interval) {
    }
    const std::uint64_t second = serialisedTimeStamp();
    ticks = ticksPerSecond(second - first);
    return true;
#else
    ticks = 0;
    return false;
#endif
}

} // namespace kalvora
