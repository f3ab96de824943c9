#pragma once
/// \file
/// The application's one event loop. A timer thread measures time in 1 ms
/// steps and, at the tick rate (60 per second), hands one tick to the GUI
/// thread; the GUI thread answers by calling every timer client and then
/// every redraw client. Only the GUI thread touches the window system.

#include "widgets/mainloop/AppMainLoopClients.h"
#include "widgets/mainloop/TickClients.h"
#include "widgets/mainloop/TickHandOver.h"

#include <wx/event.h>
#include <wx/evtloop.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace wxUtils {

class TickTimerThread;

class AppMainLoop : public wxGUIEventLoop {
public:
    /// \a clock measures the elapsed time handed to the clients (the
    /// monotonic clock when empty). Makes itself the active event loop.
    explicit AppMainLoop(MillisecondClock clock = {});
    ~AppMainLoop() override;
    AppMainLoop(const AppMainLoop&) = delete;
    AppMainLoop& operator=(const AppMainLoop&) = delete;

    /// Requests the exit: stops the timer at once and wakes the loop, which
    /// finishes the events already waiting and returns \a rc from Run.
    void ScheduleExit(int rc = 0) override;

    /// Ticks per second, clamped to [1, 250], three decimals counted.
    void setTimerRate(float ticksPerSecond);
    /// The tick period in units of 1/3000 ms.
    std::uint32_t tickPeriod() const { return period_.load(std::memory_order_acquire); }

    void addTimerClient(AppMainLoopTimerClient* client) { clients_.addTimerClient(client); }
    void removeTimerClient(AppMainLoopTimerClient* client) { clients_.removeTimerClient(client); }
    void addRedrawClient(AppMainLoopRedrawClient* client) { clients_.addRedrawClient(client); }
    void removeRedrawClient(AppMainLoopRedrawClient* client) { clients_.removeRedrawClient(client); }
    /// Calls every redraw client in registration order, unconditionally.
    void redraw() { clients_.redraw(); }

    /// While held (holds nest), no tick reaches the clients: a modal
    /// dialog's own event loop must not run them inside a change block its
    /// caller keeps open. The ticks wait, merged, for the last release.
    /// Every modal dialog (message boxes, file dialogs, the program's own
    /// dialogs) holds them while it is shown.
    void holdTicks() { ++ticksHeld_; }
    void releaseTicks()
    {
        if (ticksHeld_ > 0)
            --ticksHeld_;
    }
    bool ticksHeld() const { return ticksHeld_ > 0; }

    /// The event type of the tick events the timer thread queues.
    static wxEventType tickEventType();

protected:
    int DoRun() override;

    /// One tick with \a count merged tick messages: the timer clients, then
    /// the redraw clients unless a paint waits.
    virtual void onMultimediaTimerTick(unsigned int count);
    /// True when no event waits and the last one handled was not a tick.
    virtual bool shouldProcessIdle() const;
    /// Whether a paint waits at the start of a tick. GTK draws windows from
    /// its frame clock inside its own dispatch rather than from queued paint
    /// messages, so nothing waits here; a port that queues paints overrides it.
    virtual bool isPaintPending() const { return false; }
    /// Whether input or other events of the window system wait to be
    /// handled: a waiting tick is answered only once they are, so that a
    /// tick slower than its period never holds back a click or a key.
    virtual bool isInputPending() const;

private:
    class ModalDialogTickHold;

    void onTickEvent();
    void stopTimer();

    TickClients clients_;
    TickHandOver handOver_;
    std::atomic<std::uint32_t> period_{0};
    bool lastMessageWasTick_ = false;
    int ticksHeld_ = 0;
    int exitCode_ = 0;
    wxEvtHandler tickReceiver_;
    std::unique_ptr<TickTimerThread> timer_;
    std::unique_ptr<ModalDialogTickHold> modalHold_;
};

} // namespace wxUtils
