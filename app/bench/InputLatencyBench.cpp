// Input latency of the staged program while its scene plays, beside the same
// input while it is idle: Alt+F is sent through the X server (XTest) to the
// program's window and the time until its File menu is mapped on the screen
// is measured; Escape closes it again. Each round measures once idle (the
// reference) and once playing, so both see the same machine load; the
// counters are the medians "idle_ms" and "playing_ms" and their quotient
// "ratio". The argument is the scene: empty, or 60 characters of ten
// joints each. The iteration time is the playing latency.
//
// Needs a display and the staged program: run under xvfb-run.
#include "app/tests/PlaybackScripts.h"
#include "app/tests/ProgramRun.h"
#include "app/tests/ProgramWaits.h"
#include "app/tests/ScreenDriver.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kalvora::test;
using Clock = std::chrono::steady_clock;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

/// Key presses and releases through XTest on a connection of its own.
class Keyboard {
public:
    Keyboard() : m_display(XOpenDisplay(nullptr)) {}
    ~Keyboard()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    bool ok() const { return m_display != nullptr; }
    /// `key` pressed and released, with Alt held when `alt`; returns once the
    /// server has made the events.
    void press(KeySym key, bool alt = false)
    {
        const KeyCode altCode = XKeysymToKeycode(m_display, XK_Alt_L);
        const KeyCode code = XKeysymToKeycode(m_display, key);
        if (alt)
            XTestFakeKeyEvent(m_display, altCode, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        if (alt)
            XTestFakeKeyEvent(m_display, altCode, False, CurrentTime);
        XSync(m_display, False);
    }
    void movePointer(int x, int y)
    {
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XSync(m_display, False);
    }

private:
    Display* m_display;
};

/// Milliseconds from Alt+F sent until the File menu is mapped (polled every
/// half millisecond); negative when no menu came within 60 s. The menu is
/// closed again before it returns.
double menuLatencyMs(Keyboard& keyboard)
{
    const int before = popupCount();
    keyboard.press(XK_f, true);
    const Clock::time_point sent = Clock::now();
    double latency = -1.0;
    while (Clock::now() - sent < std::chrono::seconds(60)) {
        if (popupCount() > before) {
            latency = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    keyboard.press(XK_Escape);
    keyboard.press(XK_Escape);
    waitForPopupsClosed(before);
    return latency;
}

void InputLatencyPlayingAgainstIdle(benchmark::State& state)
{
    const bool characters = state.range(0) != 0;
    Keyboard keyboard;
    if (!keyboard.ok()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    ProgramRun program(characters ? "bench-input-sixty" : "bench-input-empty", KALVORA_STAGE_DIR);
    program.writeFile("scripts/startup_remote.lua", remoteScript(program));
    if (!program.start() || !program.waitForLog("REMOTE: up")) {
        state.SkipWithError("the program did not start");
        return;
    }
    RemoteSnippets remote(program);
    const wxImage screen = windowShown(program);
    if (characters && !remote(kSixtyCharacters)) {
        state.SkipWithError("the characters were not made");
        return;
    }
    // The pointer over the window gives it the keyboard.
    keyboard.movePointer(screen.GetWidth() / 2, screen.GetHeight() / 2);
    drawnScreen(program);

    std::vector<double> idle, playing;
    for (auto _ : state) {
        remote("app.scene():stop()");
        sync(program);
        idle.push_back(menuLatencyMs(keyboard));
        remote("app.scene():play()");
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // a few ticks played
        playing.push_back(menuLatencyMs(keyboard));
        if (idle.back() < 0 || playing.back() < 0) {
            state.SkipWithError("the File menu did not open");
            break;
        }
        state.SetIterationTime(playing.back() / 1000.0);
    }
    remote("app.scene():stop()");
    program.sendSignal(SIGTERM);
    program.wait(60);
    const double idleMs = median(idle), playingMs = median(playing);
    state.counters["idle_ms"] = idleMs;
    state.counters["playing_ms"] = playingMs;
    state.counters["ratio"] = idleMs > 0 ? playingMs / idleMs : 0.0;
}
BENCHMARK(InputLatencyPlayingAgainstIdle)
    ->ArgName("characters")
    ->Arg(0)
    ->Arg(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

} // namespace
