#include "app/ClockCalibration.h"

#include <algorithm>
#include <array>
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
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / 200;
    std::array<std::uint64_t, 5> rates{};
    for (std::uint64_t& rate : rates) {
        const std::uint64_t first = serialisedTimeStamp();
        const Clock::time_point start = Clock::now();
        Clock::time_point now = start;
        while (now - start < interval)
            now = Clock::now();
        const std::uint64_t second = serialisedTimeStamp();
        const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - start).count();
        rate = ticksPerSecond(second - first, static_cast<std::uint64_t>(elapsed));
    }
    std::nth_element(rates.begin(), rates.begin() + rates.size() / 2, rates.end());
    ticks = rates[rates.size() / 2];
    return true;
#else
    ticks = 0;
    return false;
#endif
}

} // namespace kalvora
