#pragma once
/// \file
/// What the program watches on its display besides its windows' events:
/// - whether a display can be opened at all, before the toolkit starts (a
///   start without one, or a toolkit that cannot start on it, ends with
///   one line and a non-zero status);
/// - losing the display (an X I/O error): `onLost` runs on the GUI thread,
///   keeps the work, and the process ends with kLostDisplayStatus;
/// - the main window destroyed by another client: `onDestroyed` runs and
///   the window's widget is kept, so that the program can end as on SIGTERM;
///   an X error the toolkit did not expect (a request on that window that
///   fails first: the toolkit then ends the process) has `onLost` keep the
///   work before that end;
/// - Escape pressed while the GUI thread is busy (VEK::ScriptStop::Busy): a
///   thread with a display connection of its own reads the raw key presses,
///   so that a single tap asks the running script to stop, however short.

class wxWindow;

namespace kalvora {

constexpr int kLostDisplayStatus = 1;

/// Whether the display of the environment can be opened. The connection
/// that tells is kept until releaseDisplayCheck(), once the toolkit has its
/// own: an X server without another client resets itself (or ends) when its
/// last client leaves, and drops a connection made meanwhile, such as the
/// toolkit's right after this one.
bool displayReachable();
/// Closes the connection displayReachable() kept; the toolkit has its own.
void releaseDisplayCheck();

/// Answers every modal dialog of the toolkit's own (a native message box,
/// a file chooser) with Cancel.
void cancelToolkitDialogs();
/// Whether a modal dialog of the toolkit's own is shown (its loop, not the
/// program's, runs).
bool toolkitDialogShown();
/// Reads the toolkit's messages for the X error it ends the process on;
/// before the toolkit starts (once per process).
void watchToolkitMessages();
/// Installs the handler of a lost display; `onLost` may not return to the
/// toolkit (the process ends after it).
void watchDisplayLoss(void (*onLost)());
/// Calls `onDestroyed` when another client destroys `frame`'s window (and
/// `onLost` of watchDisplayLoss before the toolkit ends the process on an
/// X error).
void watchWindowDestroyed(wxWindow& frame, void (*onDestroyed)());

/// Starts the Escape watch; false when the display offers no raw key events.
bool startEscapeWatch();
/// Ends the Escape watch's thread.
void stopEscapeWatch();

} // namespace kalvora
