#pragma once
/// \file
/// The crash report of a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
/// SIGABRT): the file "<display name>_crashLog_<YYYY-MM-DD_HH_MM_SS>.txt"
/// in the output folder holds the signal, the backtrace and then a copy of
/// the log file; the message "An internal error has been detected.\nKalvora
/// will terminate." goes to standard error, and the signal then ends the
/// process as it would have without the handler.
///
/// A signal handler may only do what is async-signal-safe, so everything
/// it needs is prepared when the handler is installed: the output folder
/// is opened as a descriptor, the names are kept as bytes, the local time
/// offset is taken, and the backtrace machinery is loaded once. Only the
/// first fatal signal writes a report (and keeps the work, setCrashRecovery).
/// The handler runs on an alternate signal stack, so a stack overflow is
/// reported too.

#include <string>

namespace kalvora {

struct CrashReportSetup {
    std::wstring outputFolder;  ///< ends with "/"
    std::wstring legalDisplayName; ///< "Kalvora"
    std::wstring logFile;       ///< copied into the report
};

/// Installs the handler (again: replaces the setup). False when the output
/// folder cannot be opened.
bool installCrashHandler(const CrashReportSetup& setup);
/// What the first fatal signal does after its report: keep the unsaved
/// work (null: nothing). A fault of the program's own (or its abort) keeps
/// it in the signal handler, which is not async-signal-safe (a scene's
/// writer allocates), so it is bounded: a second fault inside it ends the
/// process by that signal's default action without a second report, and
/// one that hangs for kRecoverySeconds ends it by SIGALRM's.
/// A fatal signal another process sent may have interrupted the program
/// anywhere, inside the allocator's lock too: with `handOver` given, the
/// handler calls it instead (it must be async-signal-safe) and returns;
/// the main loop then keeps the work and calls endByFatalSignal. The same
/// kRecoverySeconds bound the wait for it.
void setCrashRecovery(void (*keepTheWork)(), void (*handOver)(int signal) = nullptr);
constexpr unsigned kRecoverySeconds = 20;
/// Ends the process by `signal`'s default action (a handed-over signal,
/// its work kept).
[[noreturn]] void endByFatalSignal(int signal);
/// Puts the default dispositions back and closes the folder descriptor.
void removeCrashHandler();
/// The report name for a time stamp: legal name + "_crashLog_" + stamp + ".txt".
std::string crashLogName(const std::string& legalDisplayName, long long secondsSinceEpoch, long utcOffset);

} // namespace kalvora
