#include "app/tests/ProgramWaits.h"
#include "app/tests/ScreenDriver.h"
#include "app/tests/ServerInput.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace kalvora::test {

namespace {

using Clock = std::chrono::steady_clock;

/// Changed pixels a resting screen may show: the editors' text cursors blink.
constexpr int kCaretPixels = 60;

void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

/// Whether the two pictures differ by a blinking caret at most (a text
/// cursor: a thin line a few dozen pixels tall).
bool restingPicture(const wxImage& a, const wxImage& b)
{
    if (!a.IsOk() || !b.IsOk() || a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    const std::size_t bytes = static_cast<std::size_t>(a.GetWidth()) * a.GetHeight() * 3;
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    if (std::memcmp(p, q, bytes) == 0)
        return true;
    int changed = 0;
    for (std::size_t i = 0; i < bytes; i += 3)
        if ((p[i] != q[i] || p[i + 1] != q[i + 1] || p[i + 2] != q[i + 2]) && ++changed > kCaretPixels)
            return false;
    return true;
}

} // namespace

bool waitUntil(const std::function<bool()>& answered, int seconds)
{
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        if (answered())
            return true;
        if (Clock::now() > deadline)
            return false;
        pause(20);
    }
}

bool sync(const ProgramRun& program, int seconds)
{
    static int marks = 0;
    // A snippet handed before may still wait in the inbox: it runs first.
    const std::filesystem::path inbox = program.root() / "inbox.lua";
    if (!waitUntil([&] { return !std::filesystem::exists(inbox); }, seconds))
        return false;
    // The mark is logged at the idle step after the one that read the
    // snippet: the program looks for window-system events only before an
    // idle step, so events that reached it while that step ran (before the
    // snippet was written) are handled before the next one.
    const std::string mark = "SYNC " + std::to_string(++marks) + " answered";
    return runRemote(program, "app.idleCallBack(function() app.log('" + mark + "') end)", mark, seconds);
}

wxImage stillScreen(int quietMilliseconds, int seconds)
{
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    wxImage last = screenImage();
    while (Clock::now() < deadline) {
        pause(quietMilliseconds);
        wxImage now = screenImage();
        if (restingPicture(last, now))
            return now;
        last = now;
    }
    return last;
}

wxImage drawnScreen(const ProgramRun& program, int quietMilliseconds, int seconds)
{
    sync(program, seconds);
    return stillScreen(quietMilliseconds, seconds);
}

wxImage screenWhen(const std::function<bool(const wxImage&)>& shows, int seconds)
{
    wxImage picture;
    waitUntil([&] {
        picture = screenImage();
        return shows(picture);
    }, seconds);
    return picture;
}

wxImage windowShown(const ProgramRun& program, int seconds)
{
    screenWhen([](const wxImage& screen) { return findViewport(screen).width > 200; }, seconds);
    return drawnScreen(program, 250, seconds);
}

namespace {

/// The windows mapped on the screen now that are the root's children;
/// only the override-redirect ones (menus, drop-down lists) when
/// `popupsOnly`.
int mappedTopLevels(bool popupsOnly)
{
    static Display* const display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    int mapped = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            (attributes.override_redirect || !popupsOnly))
            ++mapped;
    }
    if (children)
        XFree(children);
    return mapped;
}

} // namespace

int popupCount() { return mappedTopLevels(true); }

bool waitForPopup(int before, int seconds)
{
    return waitUntil([&] { return popupCount() > before; }, seconds);
}

bool waitForPopupsClosed(int count, int seconds)
{
    return waitUntil([&] { return popupCount() <= count; }, seconds);
}

void sendMove(const wxPoint& at) { server_input::movePointer(at); }

void sendClick(const wxPoint& at, int button)
{
    sendMove(at);
    server_input::button(button, true);
    server_input::button(button, false);
}

void sendKey(int key, int modifiers) { server_input::type(key, modifiers); }

void sendText(const std::string& text)
{
    for (const char c : text)
        server_input::type(static_cast<unsigned char>(c));
}

bool clickAndSync(const ProgramRun& program, const wxPoint& at, int button)
{
    sendClick(at, button);
    return sync(program);
}

bool clickOpeningAWindow(const ProgramRun& program, const wxPoint& at, int seconds)
{
    const int before = mappedTopLevels(false);
    sendClick(at);
    return waitUntil([&] { return mappedTopLevels(false) > before; }, seconds) && sync(program, seconds);
}

bool keyAndSync(const ProgramRun& program, int key, int modifiers)
{
    sendKey(key, modifiers);
    return sync(program);
}

bool typeAndSync(const ProgramRun& program, const std::string& text)
{
    for (const char c : text) {
        sendText(std::string(1, c));
        if (!sync(program))
            return false;
    }
    return true;
}

bool dragAndSync(const ProgramRun& program, const wxPoint& from, const wxPoint& to, bool alt, int button)
{
    sendMove(from);
    if (alt)
        server_input::key(WXK_ALT, true);
    server_input::button(button, true);
    bool handled = sync(program);
    const int steps = 12;
    for (int i = 1; i <= steps && handled; ++i) {
        sendMove(from + wxPoint((to.x - from.x) * i / steps, (to.y - from.y) * i / steps));
        handled = sync(program);
    }
    server_input::button(button, false);
    if (alt)
        server_input::key(WXK_ALT, false);
    return sync(program) && handled;
}

bool turnWheelAndSync(const ProgramRun& program, const wxPoint& at, int notches)
{
    sendMove(at);
    bool handled = true;
    for (int i = 0; i < std::abs(notches) && handled; ++i)
        handled = server_input::turnWheel(notches > 0 ? 1 : -1) && sync(program);
    return handled;
}

bool chooseFromMenuBar(const ProgramRun& program, char menu, char item, int seconds)
{
    const int before = popupCount();
    for (int attempt = 0; attempt < 3; ++attempt) {
        sendKey(menu, wxMOD_ALT);
        if (waitForPopup(before, seconds / 3)) {
            sendKey(item);
            return waitForPopupsClosed(before, seconds);
        }
        // The program missed the key: close whatever it opened, and again.
        sendKey(WXK_ESCAPE);
        sync(program);
    }
    return false;
}

bool openContextMenu(const wxPoint& at, int seconds)
{
    const int before = popupCount();
    for (int attempt = 0; attempt < 3; ++attempt) {
        sendClick(at, wxMOUSE_BTN_RIGHT);
        if (waitForPopup(before, seconds / 3)) {
            stillScreen(250, seconds);
            return true;
        }
        // A machine busy enough can lose the click (seen once under a full
        // load): close whatever it opened late, and click again.
        sendKey(WXK_ESCAPE);
    }
    return false;
}

std::string loggedOnceItIs(const ProgramRun& program, const std::string& snippet, const std::string& tag,
                           const std::string& expected, int seconds)
{
    static int marks = 0;
    std::string text;
    waitUntil([&] {
        const std::string mark = "ASKED " + std::to_string(++marks) + " answered";
        if (!runRemote(program, snippet + "\napp.log('" + mark + "')", mark, seconds))
            return true; // no answer at all: the caller's check fails on the text
        text = program.lastLogged(tag);
        return text == expected;
    }, seconds);
    return text;
}

} // namespace kalvora::test
