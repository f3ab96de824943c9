#pragma once
/// \file
/// Pointer and key events made by the X server's test extension (XTest) on
/// the test process's own connection to the server. Each call returns once
/// the server has handled the request and made its events (a round trip,
/// XSync).
///
/// Input comes at a user's pace: an event follows the one before at least
/// kInputGap later (a move and the press after it, the keys of a typed
/// word), and a press at the place of the press before is not taken for a
/// double click (it waits until kDoubleClickTime has passed). A test that
/// waits for the program between two events (a sync, a picture) pays
/// nothing more. (wxUIActionSimulator slept 50 ms each time one was made,
/// whatever the test had waited before.)

#include <wx/gdicmn.h>

#include <chrono>
#include <string>

namespace kalvora::test::server_input {

/// The least time between two events sent.
constexpr std::chrono::milliseconds kInputGap{50};
/// Two presses of one button this close in time (and in place, within
/// kDoubleClickDistance pixels) make a double click for the toolkit
/// (GTK's default 400 ms, with a margin).
constexpr std::chrono::milliseconds kDoubleClickTime{500};
constexpr int kDoubleClickDistance = 8;

/// The pointer moved to `at` (screen coordinates).
bool movePointer(const wxPoint& at);
/// A mouse button (wxMOUSE_BTN_LEFT, _MIDDLE, _RIGHT) pressed or released
/// where the pointer is.
bool button(int wxButton, bool down);
/// The mouse wheel turned under the pointer by `notches` steps down (up
/// when negative), one event a step.
bool turnWheel(int notches);
/// A key (a WXK_ code, or a printable ASCII character as its own key
/// symbol) pressed or released, without Shift.
bool key(int key, bool down);
/// One key typed: `modifiers` (wxMOD_*) pressed, the key pressed and
/// released, the modifiers released. Shift is pressed too when the
/// character is not its key's first level ('A', '(' on most maps).
bool type(int key, int modifiers = 0);
/// `text` (printable ASCII) typed with no pause between its keys, as fast
/// as the server takes them; false, typing nothing, when a character has no
/// key.
bool typeAtOnce(const std::string& text);

} // namespace kalvora::test::server_input
