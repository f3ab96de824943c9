#pragma once
/// \file
/// The scene graph's logger and the three logging functions every message of
/// the library passes through. The lowest layer of the library.
///
/// Formats follow glibc's wide printf: a wide string argument is "%ls", a
/// wide character "%lc". Names and paths are always arguments, never part of
/// a format. Plain process-wide state used from one thread: one static
/// buffer holds the line being written.

#include <cstddef>

namespace KQutils {
class BasicLogger;
}

namespace sg {

/// Installs `logger` (null allowed) and answers the one it replaces.
KQutils::BasicLogger* setLogger(KQutils::BasicLogger* logger);
/// The current logger, or null.
KQutils::BasicLogger* getLogger();

/// The text every log line of the library starts with (13 characters).
constexpr const wchar_t* kLogPrefix = L"SceneGraph : ";
/// Longest message text after the prefix; longer messages are cut.
constexpr std::size_t kMaxLogMessageLength = 2034;

/// Formats the message printf-style after the prefix, cut after
/// kMaxLogMessageLength characters, and hands the whole line to the logger
/// at level 0 (information). Without a logger nothing happens.
void logInfo(const wchar_t* format, ...);
/// As logInfo, at level 1 (warning).
void logWarning(const wchar_t* format, ...);
/// As logInfo, at level 2 (error).
void logError(const wchar_t* format, ...);

} // namespace sg
