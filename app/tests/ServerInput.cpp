/*
 * Turns key, mouse and wheel requests from tests into XTest events on one X connection that is
 * opened on first use. Keys go through two lookups, from a WXK_ or ASCII code to a key symbol and
 * from there to the server's key code. One shared pace record holds the last event, the pointer's
 * place and the last press. Senders first wait on that record, then queue their events, then sync
 * with the server, which stamps the time the next call waits from.
 */
#include "app/tests/ServerInput.h"

#include <wx/defs.h>
#include <wx/mousestate.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kalvora::test::server_input {

namespace {

/// The test process's connection for input: opened once, on the display
/// the test runs on.
Display* inputDisplay()
{
    // The result of the first attempt is kept for the life of the process, so a failed open stays
    // null and later calls return false without trying again.
    static Display* const display = XOpenDisplay(nullptr);
    return display;
}

/// The key symbol of a WXK_ code or a printable ASCII character; 0 when
/// the tests have no use for that key.
KeySym keySymbolOf(int key)
{
    // The named keys below lie outside this range (WXK_ESCAPE is 27, WXK_DELETE 127, just past
    // '~'), so no code can mean both a character and a named key.
    if (key >= ' ' && key <= '~')
        return static_cast<KeySym>(key); // printable ASCII: its own key symbol
    static const std::pair<int, KeySym> named[] = {
        {WXK_BACK, XK_BackSpace},
        {WXK_TAB, XK_Tab},
        {WXK_RETURN, XK_Return},
        {WXK_ESCAPE, XK_Escape},
        {WXK_DELETE, XK_Delete},
        {WXK_INSERT, XK_Insert},
        {WXK_LEFT, XK_Left},
        {WXK_UP, XK_Up},
        {WXK_RIGHT, XK_Right},
        {WXK_DOWN, XK_Down},
        {WXK_HOME, XK_Home},
        {WXK_END, XK_End},
        {WXK_PAGEUP, XK_Prior},
        {WXK_PAGEDOWN, XK_Next},
        {WXK_SHIFT, XK_Shift_L},
        {WXK_ALT, XK_Alt_L},
        {WXK_CONTROL, XK_Control_L},
        {WXK_F1, XK_F1},
        {WXK_F2, XK_F2},
        {WXK_F3, XK_F3},
        {WXK_F4, XK_F4},
        {WXK_F5, XK_F5},
        {WXK_F6, XK_F6},
        {WXK_F7, XK_F7},
        {WXK_F8, XK_F8},
        {WXK_F9, XK_F9},
        {WXK_F10, XK_F10},
        {WXK_F11, XK_F11},
        {WXK_F12, XK_F12},
    };
    for (const auto& [code, symbol] : named)
        if (code == key)
            return symbol;
    return 0;
}

/// The server's key code for `key`, and whether its symbol needs Shift
/// (it is not the key's first level); code 0 when the map has no such key.
struct ServerKey {
    KeyCode code = 0;
    bool shifted = false;
};

ServerKey serverKeyOf(Display* display, int key)
{
    const KeySym symbol = keySymbolOf(key);
    if (symbol == 0)
        return {};
    const KeyCode code = XKeysymToKeycode(display, symbol);
    if (code == 0)
        return {};
    // Index 0, 0 is the key's symbol in the first group without Shift. For 'A' on a US map the
    // code is that of the A key, whose first symbol is 'a', so shifted is true; for 'a' it is
    // false.
    return {code, XkbKeycodeToKeysym(display, code, 0, 0) != symbol};
}

// Returns false so that a caller can report the key and fail in one statement.
bool noKey(int key)
{
    std::fprintf(stderr, "server input: no key on the server's keyboard for key code %d\n", key);
    return false;
}

using Clock = std::chrono::steady_clock;

/// What the pace of the input depends on: the last event sent, the
/// pointer's place and the last press.
struct InputPace {
    Clock::time_point lastEvent;
    wxPoint pointer{-1000, -1000};
    // 0 matches no server button, so the first press never waits out a double click.
    int pressedButton = 0;
    wxPoint pressedAt;
    Clock::time_point pressedWhen;
};

InputPace& pace()
{
    static InputPace state;
    return state;
}

/// Waits until `when` has passed.
void waitUntil(Clock::time_point when)
{
    if (const Clock::time_point now = Clock::now(); now < when)
        std::this_thread::sleep_for(when - now);
}

/// Waits until the server has handled every request sent so far; the
/// event sent is the last one from now on.
bool handled(Display* display)
{
    // XSync sends the buffered requests and waits for the server; False keeps events already
    // queued on the connection. Taking the time after it makes the next gap count from when the
    // server had the event, not from when it was queued.
    XSync(display, False);
    pace().lastEvent = Clock::now();
    return true;
}

/// Waits for the pace of a press of `serverButton` where the pointer is.
void paceOfAPress(unsigned serverButton)
{
    InputPace& state = pace();
    // Distance is taken per axis with the limit included: after a press at (100, 100), one at
    // (108, 100) is the same place and one at (109, 100) is not.
    const bool samePlace = std::abs(state.pointer.x - state.pressedAt.x) <= kDoubleClickDistance &&
                           std::abs(state.pointer.y - state.pressedAt.y) <= kDoubleClickDistance;
    if (state.pressedButton == static_cast<int>(serverButton) && samePlace)
        waitUntil(state.pressedWhen + kDoubleClickTime);
    // Still needed after the wait above: with a press at 0 ms and a move at 480 ms, the next press
    // may go at 500 ms by the double click rule but must wait until 530 ms for the gap.
    waitUntil(state.lastEvent + kInputGap);
    state.pressedButton = static_cast<int>(serverButton);
    state.pressedAt = state.pointer;
    // Taken after both waits, so the next press is measured from when this one is really sent.
    state.pressedWhen = Clock::now();
}

} // namespace

bool movePointer(const wxPoint& at)
{
    Display* display = inputDisplay();
    if (!display)
        return false;
    waitUntil(pace().lastEvent + kInputGap);
    XTestFakeMotionEvent(display, DefaultScreen(display), at.x, at.y, CurrentTime);
    // The place asked for is remembered, not read back from the server; presses are compared by
    // it.
    pace().pointer = at;
    return handled(display);
}

bool button(int wxButton, bool down)
{
    Display* display = inputDisplay();
    unsigned serverButton = 0;
    switch (wxButton) {
    case wxMOUSE_BTN_LEFT:
        serverButton = 1;
        break;
    case wxMOUSE_BTN_MIDDLE:
        serverButton = 2;
        break;
    case wxMOUSE_BTN_RIGHT:
        serverButton = 3;
        break;
    default:
        break;
    }
    if (!display || serverButton == 0) {
        std::fprintf(stderr, "server input: no server button for mouse button %d\n", wxButton);
        return false;
    }
    // Only a press can start a double click, so a release keeps just the gap and leaves the
    // recorded press as it was.
    if (down)
        paceOfAPress(serverButton);
    else
        waitUntil(pace().lastEvent + kInputGap);
    XTestFakeButtonEvent(display, serverButton, down ? True : False, CurrentTime);
    return handled(display);
}

bool turnWheel(int notches)
{
    Display* display = inputDisplay();
    if (!display)
        return false;
    const unsigned serverButton = notches > 0 ? 5 : 4; // the server's wheel buttons
    // A step is a press and release of a wheel button, with the gap before each step, so 3 notches
    // span at least 100 ms. 0 notches sends nothing and returns true. The recorded press is not
    // touched.
    for (int i = 0; i < std::abs(notches); ++i) {
        waitUntil(pace().lastEvent + kInputGap);
        XTestFakeButtonEvent(display, serverButton, True, CurrentTime);
        XTestFakeButtonEvent(display, serverButton, False, CurrentTime);
        handled(display);
    }
    return true;
}

bool key(int key, bool down)
{
    Display* display = inputDisplay();
    const ServerKey serverKey = display ? serverKeyOf(display, key) : ServerKey{};
    if (serverKey.code == 0)
        return noKey(key);
    // A key pressed here stays down until a second call with `down` false releases it.
    waitUntil(pace().lastEvent + kInputGap);
    XTestFakeKeyEvent(display, serverKey.code, down ? True : False, CurrentTime);
    return handled(display);
}

bool type(int key, int modifiers)
{
    Display* display = inputDisplay();
    const ServerKey serverKey = display ? serverKeyOf(display, key) : ServerKey{};
    if (serverKey.code == 0)
        return noKey(key);
    if (serverKey.shifted)
        modifiers |= wxMOD_SHIFT;
    waitUntil(pace().lastEvent + kInputGap);
    const std::initializer_list<std::pair<int, KeySym>> modifierKeys = {{wxMOD_CONTROL, XK_Control_L},
                                                                        {wxMOD_ALT, XK_Alt_L},
                                                                        {wxMOD_SHIFT, XK_Shift_L}};
    // The modifiers must be down before the key and up only after it, or the program would see the
    // plain key. Typing 'A' with wxMOD_CONTROL sends Control, Shift and the A key down, the key
    // up, then Control and Shift up, with no gap in between.
    for (const auto& [modifier, symbol] : modifierKeys)
        if (modifiers & modifier)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), True, CurrentTime);
    XTestFakeKeyEvent(display, serverKey.code, True, CurrentTime);
    XTestFakeKeyEvent(display, serverKey.code, False, CurrentTime);
    for (const auto& [modifier, symbol] : modifierKeys)
        if (modifiers & modifier)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), False, CurrentTime);
    return handled(display);
}

bool typeAtOnce(const std::string& text)
{
    Display* display = inputDisplay();
    if (!display)
        return false;
    std::vector<ServerKey> keys;
    for (const char c : text) {
        // Without the cast, a byte above 127 would be negative where char is signed, and the
        // message would show the wrong number.
        const int character = static_cast<unsigned char>(c);
        const ServerKey serverKey =
            character >= ' ' && character <= '~' ? serverKeyOf(display, character) : ServerKey{};
        if (serverKey.code == 0)
            return noKey(character);
        // Every key is looked up before the first event is sent; this is what keeps a text such as
        // "ab\n" from being half typed when its last character is refused.
        keys.push_back(serverKey);
    }
    waitUntil(pace().lastEvent + kInputGap);
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    for (const ServerKey& serverKey : keys) {
        // Shift is pressed and released around each character that needs it, so in "Ab" it is up
        // again before the b.
        if (serverKey.shifted)
            XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XTestFakeKeyEvent(display, serverKey.code, True, CurrentTime);
        XTestFakeKeyEvent(display, serverKey.code, False, CurrentTime);
        if (serverKey.shifted)
            XTestFakeKeyEvent(display, shift, False, CurrentTime);
    }
    return handled(display);
}

} // namespace kalvora::test::server_input
