#pragma once
/// \file
/// What the program watches on its display besides its windows' events:
/// - whether a display can be opened at all, before the toolkit starts (a
///   start without one ends with one line and a non-zero status);
/// - losing the display (an X I/O error): `onLost` runs on the GUI thread,
///   keeps the work, and the process ends with kLostDisplayStatus;
/// - the main window destroyed by another client: `onDestroyed` runs and
///   the window's widget is kept, so that the program can end as on SIGTERM;
/// - Escape pressed while the GUI thread is busy (VEK::ScriptStop::Busy): a
///   thread with a display connection of its own reads the raw key presses,
///   so that a single tap asks the running script to stop, however short.

class wxWindow;

namespace kalvora {

constexpr int kLostDisplayStatus = 1;

/// Whether the display of the environment can be opened.
bool displayReachable();

/// Installs the handler of a lost display; `onLost` may not return to the
/// toolkit (the process ends after it).
void watchDisplayLoss(void (*onLost)());
/// Calls `onDestroyed` when another client destroys `frame`'s window.
void watchWindowDestroyed(wxWindow& frame, void (*onDestroyed)());

/// Starts the Escape watch; false when the display offers no raw key events.
bool startEscapeWatch();
/// Ends the Escape watch's thread.
void stopEscapeWatch();

} // namespace kalvora
