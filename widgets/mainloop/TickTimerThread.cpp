/*
 * Runs a thread that sleeps from one tick boundary to the next and offers a tick at each.
 * TickBoundaries says how many whole milliseconds to wait, and deadlines are counted from the
 * thread's start, so late wake-ups do not add up. Stopping sets a flag that the loop polls, then
 * joins.
 */
#include "widgets/mainloop/TickTimerThread.h"

#include <algorithm>
#include <ctime>

namespace wxUtils {

namespace {

// Longest single sleep, so that stop() is noticed soon at slow rates.
constexpr std::int64_t kMaxSleepNs = 20'000'000;

std::int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void sleepUntil(std::int64_t deadlineNs)
{
    const timespec deadline{static_cast<time_t>(deadlineNs / 1'000'000'000),
                            static_cast<long>(deadlineNs % 1'000'000'000)};
    // Restart after a signal: the deadline is absolute, so nothing drifts.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != 0) {
    }
}

} // namespace

// handOver and period are kept by reference and must outlive the thread. thread_ is declared last,
// so the members run uses exist before it starts.
TickTimerThread::TickTimerThread(TickHandOver& handOver, const std::atomic<std::uint32_t>& period,
                                 PostFunction post)
    : handOver_(handOver), period_(period), post_(std::move(post)), thread_([this] { run(); })
{
}

TickTimerThread::~TickTimerThread()
{
    stop();
}

void TickTimerThread::stop()
{
    stopRequested_.store(true, std::memory_order_release);
    // False after an earlier stop, so the destructor may call stop again.
    if (thread_.joinable())
        thread_.join();
}

void TickTimerThread::run()
{
    const std::int64_t startNs = monotonicNs();
    std::uint64_t elapsedMs = 0;
    TickBoundaries boundaries;
    while (!stopRequested_.load(std::memory_order_acquire)) {
        // A period of 0 would divide by zero in advance.
        const std::uint32_t period = std::max<std::uint32_t>(1, period_.load(std::memory_order_acquire));
        const std::uint32_t step = boundaries.millisecondsToNext(period);
        const std::int64_t deadline = startNs + static_cast<std::int64_t>((elapsedMs + step) * 1'000'000);
        for (std::int64_t now = monotonicNs(); now < deadline; now = monotonicNs()) {
            if (stopRequested_.load(std::memory_order_acquire))
                return;
            sleepUntil(std::min(deadline, now + kMaxSleepNs));
        }
        elapsedMs += step;
        // One tick is offered even if the step passed several boundaries. post_ runs on this
        // thread, not on the GUI thread.
        if (boundaries.advance(step, period) != 0 && handOver_.offer() == TickOffer::Wake)
            post_();
    }
}

} // namespace wxUtils
