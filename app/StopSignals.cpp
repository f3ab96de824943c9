#include "app/StopSignals.h"

#include <csignal>

#include <signal.h>

namespace kalvora {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT};

volatile std::sig_atomic_t g_stopSignal = 0;

void onStopSignal(int signal) { g_stopSignal = signal; }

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
    for (int signal : kStopSignals)
        setDisposition(signal, onStopSignal);
    setDisposition(SIGXFSZ, SIG_IGN);
}

void removeStopSignals()
{
    for (int signal : kStopSignals)
        setDisposition(signal, SIG_DFL);
    setDisposition(SIGXFSZ, SIG_DFL);
}

int takeStopSignal()
{
    const int signal = g_stopSignal;
    g_stopSignal = 0;
    return signal;
}

} // namespace kalvora
