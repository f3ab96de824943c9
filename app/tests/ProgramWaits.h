#pragma once
/// \file
/// Waits on the running program's answers instead of fixed sleeps. Input is
/// sent through the X server and returns once the server has made its
/// events; the test then waits until the program shows it handled them: a
/// mark answered through its inbox, a pop-up window mapped or gone, a log
/// line, the screen drawn. Every wait has a generous limit that only
/// matters when the answer never comes, so a slow or loaded machine makes a
/// test slower, never wrong.

#include "app/tests/ProgramRun.h"

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/mousestate.h>

#include <functional>
#include <string>

namespace kalvora::test {

/// Polls `answered` every 20 ms until it holds; false when it did not
/// within `seconds`.
bool waitUntil(const std::function<bool()>& answered, int seconds = 30);

/// Waits until the program has handled all input sent so far: a mark handed
/// through its inbox (remoteScript) is logged at its next idle moment, which
/// comes only once the window system's queued events and paints are handled.
bool sync(const ProgramRun& program, int seconds = 60);

/// The screen once its pictures `quietMilliseconds` apart are the same but
/// for a blinking text cursor (the drawing has come to rest); the last
/// picture after `seconds`.
wxImage stillScreen(int quietMilliseconds = 250, int seconds = 30);
/// sync(), then stillScreen(): the screen after the program handled what was
/// sent and drew the result. Not while a pop-up menu holds the pointer.
wxImage drawnScreen(const ProgramRun& program, int quietMilliseconds = 250, int seconds = 30);
/// The first picture of the screen for which `shows` holds; the last one
/// taken when none did within `seconds`.
wxImage screenWhen(const std::function<bool(const wxImage&)>& shows, int seconds = 30);
/// After start: the main window drawn, with its viewport's grey (see
/// findViewport) at least 200 pixels wide.
wxImage windowShown(const ProgramRun& program, int seconds = 60);

/// Pop-up windows (menus, drop-down lists) mapped on the screen now.
int popupCount();
/// Waits until more than `before` pop-ups are mapped; false when none came.
bool waitForPopup(int before, int seconds = 30);
/// Waits until at most `count` pop-ups are mapped; false when they stayed.
bool waitForPopupsClosed(int count, int seconds = 30);

// Input that returns as soon as the X server has made its events (no sleep).
void sendMove(const wxPoint& at);
void sendClick(const wxPoint& at, int button = wxMOUSE_BTN_LEFT);
/// One key (a character or a WXK_ code) with modifiers (wxMOD_*).
void sendKey(int key, int modifiers = 0);
/// `text` as typed, one key after the other.
void sendText(const std::string& text);

/// A click at `at`, handled by the program.
bool clickAndSync(const ProgramRun& program, const wxPoint& at, int button = wxMOUSE_BTN_LEFT);
/// A click at `at` that opens a window of its own (the box of an in-place
/// editor, a dialog): true once the server has mapped the window and the
/// program has handled what followed, so that what is typed next reaches
/// it, as it does a user who waits to see it.
bool clickOpeningAWindow(const ProgramRun& program, const wxPoint& at, int seconds = 30);
/// One key, handled by the program.
bool keyAndSync(const ProgramRun& program, int key, int modifiers = 0);
/// `text` typed into what has the keyboard, one key at a time, all handled.
bool typeAndSync(const ProgramRun& program, const std::string& text);
/// Presses `button` at `from`, moves to `to` in steps and, once the program
/// has handled the last move, releases; with Alt held when `alt`.
bool dragAndSync(const ProgramRun& program, const wxPoint& from, const wxPoint& to, bool alt = false,
                 int button = wxMOUSE_BTN_LEFT);
/// Turns the mouse wheel under the pointer at `at`: `notches` steps down
/// (up when negative), each handled by the program.
bool turnWheelAndSync(const ProgramRun& program, const wxPoint& at, int notches);
/// The menu bar's menu with the mnemonic `menu` opened with Alt (with the
/// pointer over the window, so that it has the keyboard); once it is on the
/// screen, its item `item` chosen; true once the menu has closed. The
/// command's own answer is the caller's to wait for (sync() when it shows
/// no dialog). False when no menu opened.
bool chooseFromMenuBar(const ProgramRun& program, char menu, char item, int seconds = 60);
/// A right-click at `at` (up to three, when no menu opens); true once its
/// context menu is mapped and drawn.
bool openContextMenu(const wxPoint& at, int seconds = 30);

/// Runs the Lua `snippet`, which logs a line holding `tag`, until the text
/// after `tag` in the last such line is `expected` or `seconds` pass; that
/// text (check it: it differs from `expected` only when the wait failed).
std::string loggedOnceItIs(const ProgramRun& program, const std::string& snippet, const std::string& tag,
                           const std::string& expected, int seconds = 30);

} // namespace kalvora::test
