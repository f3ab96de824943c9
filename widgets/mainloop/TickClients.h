#pragma once
/// \file
/// The client lists of the main loop and what one tick does with them. No
/// window system is involved, so the loop's tick behaviour can be driven
/// directly with an injected clock.

#include "widgets/mainloop/AppMainLoopClients.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace wxUtils {

/// A millisecond clock (the loop's default reads the monotonic clock).
using MillisecondClock = std::function<std::uint64_t()>;

/// The monotonic clock in milliseconds, truncated to 32 bits like the
/// system's millisecond counter.
std::uint64_t monotonicMilliseconds();

class TickClients {
public:
    explicit TickClients(MillisecondClock clock);

    /// Appends a client not yet present, then orders by ascending priority;
    /// clients of equal priority keep their registration order.
    void addTimerClient(AppMainLoopTimerClient* client);
    void removeTimerClient(AppMainLoopTimerClient* client);
    /// Appends a client not yet present; registration order is kept.
    void addRedrawClient(AppMainLoopRedrawClient* client);
    void removeRedrawClient(AppMainLoopRedrawClient* client);

    /// Starts measuring elapsed time from now (the start of a run).
    void restartClock();
    /// One tick: every timer client with \a count and the elapsed
    /// milliseconds, then, unless \a paintPending, every redraw client.
    void tick(unsigned int count, bool paintPending);
    /// Every redraw client, unconditionally.
    void redraw();

    const std::vector<AppMainLoopTimerClient*>& timerClients() const { return timerClients_; }
    const std::vector<AppMainLoopRedrawClient*>& redrawClients() const { return redrawClients_; }

    /// True when \a a is ticked before \a b (lower priority, unsigned compare).
    static bool timerCallbackPriorityPredicate(const AppMainLoopTimerClient* a,
                                               const AppMainLoopTimerClient* b);

private:
    MillisecondClock clock_;
    std::uint64_t previousTickTime_ = 0;
    std::vector<AppMainLoopTimerClient*> timerClients_;
    std::vector<AppMainLoopRedrawClient*> redrawClients_;
};

} // namespace wxUtils
