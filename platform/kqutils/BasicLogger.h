#pragma once
/// \file
/// KQutils::BasicLogger: the interface every library logs through. The host
/// installs one logger; libraries hand it whole lines with a level.
///
/// One operation is abstract, the wide C string log. The wide string object
/// and narrow C string forms reach the logger through the protected virtuals
/// logString and logNarrow, whose defaults convert (UTF-8 for narrow text)
/// and forward to the wide C string log; a logger that wants the string
/// object itself overrides logString. The public forms are not virtual, so
/// a logger that overrides only the abstract operation hides nothing.

#include <cstdarg>
#include <string>

namespace KQutils {

class BasicLogger {
public:
    /// Log levels; libraries pass the numeric values 0 (Info), 1 (Warn) and
    /// 2 (ERR), the framework also Debug and StdOut.
    enum Level { Info = 0, Warn = 1, ERR = 2, Debug = 3, StdOut = 4 };

    /// Characters of the formatting buffer of logFormatted, terminator
    /// included; longer output is cut.
    static constexpr int FormatBufferSize = 4096;

    BasicLogger() = default;
    BasicLogger(const BasicLogger&) = default;
    BasicLogger& operator=(const BasicLogger&) = default;
    virtual ~BasicLogger() = default;

    /// Records one line. The text is not a format string.
    virtual void log(Level level, const wchar_t* text) = 0;
    /// Whether a line at `level` would be recorded. Callers that build a
    /// line (logFormatted, the libraries' logging functions) ask first and
    /// neither format nor allocate one that would be dropped. Every level
    /// by default; a logger that drops levels says so here as well.
    virtual bool accepts(Level) const { return true; }
    /// Records one line given as a wide string object (logString).
    void log(Level level, const std::wstring& text) { logString(level, text); }
    /// Records one line of UTF-8 text (logNarrow).
    void log(Level level, const char* text) { logNarrow(level, text); }
    /// Formats printf-style (wide conventions: "%ls" for wide strings) into
    /// FormatBufferSize characters, cutting longer output, and records the
    /// result with the wide C string log; nothing when the level is not
    /// accepted.
    void logFormatted(Level level, const wchar_t* format, ...);

protected:
    /// Forwards text.c_str() to the wide C string log.
    virtual void logString(Level level, const std::wstring& text);
    /// Converts from UTF-8 and forwards to the wide C string log; a null
    /// text logs an empty line.
    virtual void logNarrow(Level level, const char* text);
};

/// vswprintf into a buffer of `bufferSize` wide characters (at least 1):
/// at most bufferSize - 1 characters are kept, the rest is cut (glibc
/// answers -1 instead of truncating; this keeps what fits).
std::wstring formatTruncated(std::size_t bufferSize, const wchar_t* format, va_list args);

} // namespace KQutils
