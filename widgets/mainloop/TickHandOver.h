#pragma once
/// \file
/// The hand-over between the timer thread and the GUI thread. The timer
/// thread may hand over a tick only while the GUI thread is ready (the flag
/// is set) and clears the flag when it does; ticks found while the flag is
/// cleared are dropped, so a slow GUI thread lowers the tick rate instead of
/// queueing a burst. Ticks handed over but not yet taken are counted, and
/// the GUI thread takes them all at once as one merged call.
///
/// Both sides touch the flag and the count from their own thread, so both
/// are atomics: a plain byte written by two threads is a data race.

#include <atomic>

namespace wxUtils {

/// What became of a tick the timer thread offered.
enum class TickOffer {
    Dropped,  ///< the GUI thread was not ready: the tick is lost
    Joined,   ///< handed over, joining ticks not taken yet
    Wake,     ///< handed over as the first waiting tick: wake the GUI thread
};

class TickHandOver {
public:
    /// Timer thread, at a tick boundary: hands a tick over when the GUI
    /// thread is ready, and clears the ready flag.
    TickOffer offer();

    /// GUI thread: takes every tick handed over so far (0 when none waits).
    unsigned int take();

    /// GUI thread: ready for the next tick (after the clients ran, and at
    /// every idle step).
    void release();

    /// Ticks handed over and not taken yet.
    unsigned int waiting() const { return waiting_.load(std::memory_order_acquire); }
    bool isReady() const { return ready_.load(std::memory_order_acquire); }

private:
    std::atomic<bool> ready_{true};
    std::atomic<unsigned int> waiting_{0};
};

} // namespace wxUtils
