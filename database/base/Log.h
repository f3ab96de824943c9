#pragma once
/// \file
/// The logger of the library, the three logging functions every message of
/// the library passes through, and the shared constant strings. The lowest
/// layer of the database: everything above may log.
///
/// Plain process-wide state used from one thread.

#include <string>
#include <vector>

#include "platform/kqutils/BasicLogger.h"

namespace db {

/// Installs `logger` (null allowed) and answers the one it replaces.
KQutils::BasicLogger* setLogger(KQutils::BasicLogger* logger);
/// The current logger, or null.
KQutils::BasicLogger* getLogger();

/// Longest message text of one log line; longer messages are cut.
constexpr int kMaxLogMessageLength = 2034;
/// The text every log line of the library starts with.
constexpr const wchar_t* kLogPrefix = L"KQDatabase : ";

/// Logs one info line: "KQDatabase : " and the formatted message (wide
/// printf conventions: "%s" takes a wide string, "%c" a wide character),
/// cut after kMaxLogMessageLength characters. Without a logger, or when the
/// logger does not accept the level, nothing is formatted nor logged.
/// Always answers true.
bool logInfo(const wchar_t* format, ...);
/// As logInfo, at warning level.
bool logWarning(const wchar_t* format, ...);
/// As logInfo, at error level.
bool logError(const wchar_t* format, ...);

/// While alive, the library's logger: passes every line on to the logger
/// it replaced and keeps the text of the first error line, without the
/// library's prefix (the reason a reader gives for stopping).
class FirstErrorKept : public KQutils::BasicLogger {
public:
    FirstErrorKept();
    ~FirstErrorKept() override;
    FirstErrorKept(const FirstErrorKept&) = delete;
    FirstErrorKept& operator=(const FirstErrorKept&) = delete;

    void log(Level level, const wchar_t* text) override;
    bool accepts(Level level) const override;
    const std::wstring& first() const { return m_first; }

private:
    KQutils::BasicLogger* m_next;
    std::wstring m_first;
};

/// The string "InvalidClassID", the ClassID of definitions that have none.
const std::wstring& InvalidClassID();

/// One empty wide string, alive while the library is loaded.
const std::wstring& EmptyString();
/// One empty list of wide strings, alive while the library is loaded.
const std::vector<std::wstring>& EmptyStringArray();

} // namespace db
