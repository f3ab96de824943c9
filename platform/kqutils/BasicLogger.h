#pragma once
/// \file
/// KQutils::BasicLogger: the interface every library logs through. The host
/// installs one logger; libraries hand it whole lines with a level.

namespace KQutils {

class BasicLogger {
public:
    /// Log levels; libraries pass the numeric values 0 (Info), 1 (Warn) and
    /// 2 (ERR), the framework also Debug and StdOut.
    enum Level { Info = 0, Warn = 1, ERR = 2, Debug = 3, StdOut = 4 };

    BasicLogger() = default;
    BasicLogger(const BasicLogger&) = default;
    BasicLogger& operator=(const BasicLogger&) = default;
    virtual ~BasicLogger() = default;

    /// Records one line. The text is not a format string.
    virtual void log(Level level, const wchar_t* text) = 0;
};

} // namespace KQutils
