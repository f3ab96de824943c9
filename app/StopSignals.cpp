#include "app/StopSignals.h"

#include "framework/script/ScriptStop.h"

#include <wx/app.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

namespace kalvora {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT};

volatile std::sig_atomic_t g_stopSignal = 0;
/// A second stop signal came before the first was handled.
volatile std::sig_atomic_t g_pressed = 0;
/// A fatal signal from another process, handed over by the crash handler.
volatile std::sig_atomic_t g_fatalSignal = 0;
/// Seconds (monotonic clock) of the stop whose work was kept; 0 before.
volatile std::sig_atomic_t g_keptAt = 0;
/// The pipe that wakes the helper thread: a byte 's' for a stop, 'q' to end.
int g_wake[2] = {-1, -1};
std::thread g_helper;

long monotonicSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) + 1; // never 0
}

/// Asks a running script to stop and wakes the helper (from a handler).
void wakeTheMainLoop()
{
    VEK::ScriptStop::Request();
    if (g_wake[1] >= 0) {
        const int saved = errno;
        const char stop = 's';
        [[maybe_unused]] const ssize_t written = ::write(g_wake[1], &stop, 1);
        errno = saved;
    }
}

void onStopSignal(int signal)
{
    const long keptAt = g_keptAt;
    if (keptAt != 0 && monotonicSeconds() - keptAt <= kSecondSignalWindow)
        ::_exit(128 + signal);
    if (g_stopSignal != 0)
        g_pressed = 1;
    g_stopSignal = signal;
    wakeTheMainLoop();
}

void runHelper(int wake)
{
    char byte = 0;
    while (::read(wake, &byte, 1) == 1 && byte != 'q') {
        VEK::ScriptStop::Interrupt();
        // A modal dialog's loop may wait for events: the stop is handled
        // at the next idle moment, which this brings.
        wxWakeUpIdle();
    }
}

void setDisposition(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

void installStopSignals()
{
    if (!g_helper.joinable() && ::pipe2(g_wake, O_CLOEXEC) == 0)
        g_helper = std::thread(runHelper, g_wake[0]);
    for (int signal : kStopSignals)
        setDisposition(signal, onStopSignal);
    setDisposition(SIGXFSZ, SIG_IGN);
}

void removeStopSignals()
{
    for (int signal : kStopSignals)
        setDisposition(signal, SIG_DFL);
    setDisposition(SIGXFSZ, SIG_DFL);
    if (g_helper.joinable()) {
        const char quit = 'q';
        [[maybe_unused]] const ssize_t written = ::write(g_wake[1], &quit, 1);
        g_helper.join();
        ::close(g_wake[0]);
        ::close(g_wake[1]);
        g_wake[0] = g_wake[1] = -1;
    }
    g_keptAt = 0;
}

int takeStopSignal()
{
    const int signal = g_stopSignal;
    g_stopSignal = 0;
    return signal;
}

bool stopPressed()
{
    const bool pressed = g_pressed != 0;
    g_pressed = 0;
    return pressed;
}

void recoveryKept() { g_keptAt = monotonicSeconds(); }

void handOverFatalSignal(int signal)
{
    g_fatalSignal = signal;
    wakeTheMainLoop();
}

int takeFatalSignal()
{
    const int signal = g_fatalSignal;
    g_fatalSignal = 0;
    return signal;
}

} // namespace kalvora
