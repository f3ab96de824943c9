#pragma once
/// \file
/// The two kinds of client the application main loop calls on the GUI
/// thread: timer clients at every tick, redraw clients after the ticks.

namespace wxUtils {

/// Called at every tick of the main loop, lowest priority value first.
class AppMainLoopTimerClient {
public:
    AppMainLoopTimerClient() = default;
    AppMainLoopTimerClient(const AppMainLoopTimerClient&) = default;
    AppMainLoopTimerClient& operator=(const AppMainLoopTimerClient&) = default;
    virtual ~AppMainLoopTimerClient() = default;

    /// \a count is the number of tick messages merged into this call (1 in
    /// normal operation); \a elapsedMs the milliseconds since the last tick.
    virtual void onAppMainLoopTick(unsigned int count, float elapsedMs) = 0;
    /// Lower values are ticked first (the simulation 0, the scene 1).
    virtual unsigned int getAppMainLoopTickPriority() const = 0;
};

/// Called after the timer clients of a tick when no paint waits, and by
/// AppMainLoop::redraw.
class AppMainLoopRedrawClient {
public:
    AppMainLoopRedrawClient() = default;
    AppMainLoopRedrawClient(const AppMainLoopRedrawClient&) = default;
    AppMainLoopRedrawClient& operator=(const AppMainLoopRedrawClient&) = default;
    virtual ~AppMainLoopRedrawClient() = default;

    virtual void onAppMainLoopRedraw() = 0;
};

} // namespace wxUtils
