#pragma once
/// \file
/// The signals that ask the program to stop, SIGTERM and SIGINT. Their
/// handler records which arrived and asks a running script to stop
/// (VEK::ScriptStop: the Lua hook raises at once; a helper thread, woken
/// through a pipe, has the Python interpreter raise), so that the GUI thread
/// comes back to its main loop; there, at its next idle moment, it keeps
/// unsaved work in the recovery file and ends the session. Once that work
/// is kept (recoveryKept), a second stop signal within kSecondSignalWindow
/// of the first ends the process at once (exit status 128 + signal), for a
/// shutdown that hangs; a second signal before the first was handled (a
/// script still runs) has the work kept at the next idle moment and the
/// process ended right after it (stopPressed). SIGXFSZ is ignored, so that a write beyond the
/// file-size limit fails (EFBIG) as a failed save instead of killing the
/// program in the middle of it.

namespace kalvora {

constexpr int kSecondSignalWindow = 5; // seconds

/// Installs the handlers, starts the helper thread and ignores SIGXFSZ.
void installStopSignals();
/// Puts the default dispositions back and ends the helper thread.
void removeStopSignals();
/// The stop signal that arrived since the last call (SIGTERM or SIGINT);
/// 0 when none did.
int takeStopSignal();
/// Whether a second stop signal came before the first was taken (since the
/// last call): the unsaved work is kept and the process ends at once.
bool stopPressed();
/// The unsaved work of a stop signal is kept (or there was none): a second
/// signal may now end the process at once.
void recoveryKept();
/// From the crash handler: a fatal signal another process sent, whose work
/// the main loop keeps before the signal ends the process (see
/// setCrashRecovery). Asks a running script to stop, as a stop signal does.
/// Async-signal-safe.
void handOverFatalSignal(int signal);
/// The fatal signal handed over since the last call; 0 when none was.
int takeFatalSignal();

} // namespace kalvora
