#include "widgets/mainloop/AppMainLoop.h"

#include "widgets/mainloop/TickTimerThread.h"
#include "widgets/mainloop/TickTiming.h"

#include <wx/app.h>
#include <wx/modalhook.h>

#include <gdk/gdk.h>

namespace wxUtils {

/// Holds the ticks while any modal dialog is shown: its own event loop
/// would otherwise run the clients in the middle of the command that opened
/// it.
class AppMainLoop::ModalDialogTickHold : public wxModalDialogHook {
public:
    explicit ModalDialogTickHold(AppMainLoop& loop) : loop_(loop) { Register(); }
    ~ModalDialogTickHold() override { Unregister(); }
    ModalDialogTickHold(const ModalDialogTickHold&) = delete;
    ModalDialogTickHold& operator=(const ModalDialogTickHold&) = delete;

protected:
    int Enter(wxDialog*) override
    {
        loop_.holdTicks();
        return wxID_NONE; // the dialog is shown
    }
    void Exit(wxDialog*) override { loop_.releaseTicks(); }

private:
    AppMainLoop& loop_;
};

wxEventType AppMainLoop::tickEventType()
{
    static const wxEventType type = wxNewEventType();
    return type;
}

AppMainLoop::AppMainLoop(MillisecondClock clock)
    : clients_(std::move(clock)), modalHold_(std::make_unique<ModalDialogTickHold>(*this))
{
    setTimerRate(60.0f);
    tickReceiver_.Bind(wxEventTypeTag<wxThreadEvent>(tickEventType()),
                       [this](wxThreadEvent&) { onTickEvent(); });
    SetActive(this);
}

AppMainLoop::~AppMainLoop()
{
    stopTimer();
    if (GetActive() == this)
        SetActive(nullptr);
}

void AppMainLoop::setTimerRate(float ticksPerSecond)
{
    period_.store(tickPeriodForRate(ticksPerSecond), std::memory_order_release);
}

void AppMainLoop::stopTimer()
{
    if (timer_) {
        timer_->stop();
        timer_.reset();
    }
}

void AppMainLoop::ScheduleExit(int rc)
{
    exitCode_ = rc;
    m_shouldExit = true;
    stopTimer();
    WakeUp();
}

bool AppMainLoop::isInputPending() const
{
    // Events GDK holds already, or data waiting on the X connection.
    return gdk_events_pending();
}

bool AppMainLoop::shouldProcessIdle() const
{
    return !Pending() && !lastMessageWasTick_;
}

int AppMainLoop::DoRun()
{
    m_shouldExit = false;
    exitCode_ = 0;
    lastMessageWasTick_ = false;
    clients_.restartClock();
    stopTimer();
    timer_ = std::make_unique<TickTimerThread>(handOver_, period_, [this] {
        wxQueueEvent(&tickReceiver_, new wxThreadEvent(tickEventType()));
    });

    for (;;) {
        if (shouldProcessIdle()) {
            // Ready for a tick at every idle step too, so that ticks resume
            // whatever became of the last one; a tick handed over while one
            // still waits is merged with it (count above 1).
            handOver_.release();
            if (wxAppConsole* app = wxAppConsole::GetInstance())
                app->ProcessIdle();
        }
        if (m_shouldExit) {
            while (Pending())
                Dispatch();
            break;
        }
        // A waiting tick is answered here once the window system's input is
        // handled (a click or a key never waits behind a tick); its queued
        // event then finds nothing left. While input keeps coming, the tick
        // is answered by that event at the toolkit's idle step instead.
        if (handOver_.waiting() != 0 && !ticksHeld() && !isInputPending()) {
            onTickEvent();
            continue;
        }
        // A tick handled inside this dispatch sets the field again.
        lastMessageWasTick_ = false;
        // Outside gtk_main, GTK reports every iteration as a quit request,
        // so the result says nothing here: this loop ends only through Exit.
        Dispatch();
    }
    stopTimer();
    OnExit();
    return exitCode_;
}

void AppMainLoop::onTickEvent()
{
    // One event stands for every tick handed over since the last one taken;
    // it is only the wake-up: the ticks themselves are in the hand-over.
    if (ticksHeld())
        return;
    const unsigned int count = handOver_.take();
    if (count == 0)
        return;
    lastMessageWasTick_ = true;
    onMultimediaTimerTick(count);
    handOver_.release();
}

void AppMainLoop::onMultimediaTimerTick(unsigned int count)
{
    clients_.tick(count, isPaintPending());
}

} // namespace wxUtils
