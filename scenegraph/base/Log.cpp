/*
 * Formats printf-style wide messages, puts a fixed prefix in front and hands the line to the one
 * logger that setLogger installed. The three public functions differ just in the level they pass
 * to logLine. Without a logger, messages are dropped before any formatting.
 */
#include "scenegraph/base/Log.h"

#include "platform/kqutils/BasicLogger.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <vector>

namespace sg {

namespace {

// The number of characters copied from kLogPrefix, without its terminator, so it has to change
// along with the prefix.
constexpr std::size_t kPrefixLength = 13;
/// Prefix, longest message, terminator.
constexpr std::size_t kLineLength = kPrefixLength + kMaxLogMessageLength + 1;
/// Largest formatting buffer tried; far beyond any message of the library.
constexpr std::size_t kMaxFormatBuffer = std::size_t(1) << 22;

// Returns a reference to the pointer itself, which lets setLogger assign through it.
KQutils::BasicLogger*& currentLogger()
{
    static KQutils::BasicLogger* logger = nullptr;
    return logger;
}

/// Formats into a buffer that grows until the whole text fits (glibc's
/// vswprintf answers -1 instead of cutting), so that the cut below is ours.
std::vector<wchar_t> formatWhole(const wchar_t* format, va_list args)
{
    std::vector<wchar_t> text(256);
    while (true) {
        // vswprintf uses up the argument list it is given, so each attempt works on a fresh copy.
        va_list copy;
        va_copy(copy, args);
        const int written = std::vswprintf(text.data(), text.size(), format, copy);
        va_end(copy);
        if (written >= 0)
            return text;
        // Sizes double from 256 up to 4194304 characters. If that last one fails too, as it would
        // for text that cannot be converted at any size, the message becomes empty and just the
        // prefix is logged.
        if (text.size() >= kMaxFormatBuffer) {
            text.assign(1, L'\0');
            return text;
        }
        text.resize(text.size() * 2);
    }
}

void logLine(KQutils::BasicLogger::Level level, const wchar_t* format, va_list args)
{
    KQutils::BasicLogger* logger = currentLogger();
    if (!logger || !format)
        return;
    // The logger gets a pointer into this reused buffer, so the text holds only until the next
    // message.
    static wchar_t line[kLineLength];
    std::wmemcpy(line, kLogPrefix, kPrefixLength);
    const std::vector<wchar_t> text = formatWhole(format, args);
    // Longer text is cut to kMaxLogMessageLength, which leaves room for the terminator in `line`.
    const std::size_t length = std::min(std::wcslen(text.data()), kMaxLogMessageLength);
    std::wmemcpy(line + kPrefixLength, text.data(), length);
    line[kPrefixLength + length] = L'\0';
    logger->log(level, line);
}

} // namespace

// Returns the previous logger so that a caller can put it back later. Nothing is deleted here: the
// logger stays its owner's and has to outlive its use. Null turns logging off.
KQutils::BasicLogger* setLogger(KQutils::BasicLogger* logger)
{
    KQutils::BasicLogger* previous = currentLogger();
    currentLogger() = logger;
    return previous;
}

KQutils::BasicLogger* getLogger() { return currentLogger(); }

void logInfo(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    logLine(KQutils::BasicLogger::Info, format, args);
    va_end(args);
}

void logWarning(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    logLine(KQutils::BasicLogger::Warn, format, args);
    va_end(args);
}

void logError(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    logLine(KQutils::BasicLogger::ERR, format, args);
    va_end(args);
}

} // namespace sg
