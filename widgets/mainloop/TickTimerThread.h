#pragma once
/// \file
/// The thread that measures tick time. It sleeps to absolute deadlines on
/// the monotonic clock, whole milliseconds after its start, waking only at
/// tick boundaries (not every millisecond: the boundaries are computed from
/// the same millisecond accumulator). At a boundary it offers a tick to the
/// hand-over and, when the GUI thread must be woken, calls the post
/// function. It never touches the window system.

#include "widgets/mainloop/TickHandOver.h"
#include "widgets/mainloop/TickTiming.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace wxUtils {

class TickTimerThread {
public:
    using PostFunction = std::function<void()>;

    /// \a period is read at every boundary, so a rate change applies at once.
    TickTimerThread(TickHandOver& handOver, const std::atomic<std::uint32_t>& period,
                    PostFunction post);
    ~TickTimerThread();
    TickTimerThread(const TickTimerThread&) = delete;
    TickTimerThread& operator=(const TickTimerThread&) = delete;

    /// Stops and joins the thread (returns within a few milliseconds).
    void stop();

private:
    void run();

    TickHandOver& handOver_;
    const std::atomic<std::uint32_t>& period_;
    PostFunction post_;
    std::atomic<bool> stopRequested_{false};
    std::thread thread_;
};

} // namespace wxUtils
