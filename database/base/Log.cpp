/*
 * Keeps one process-wide logger pointer and sends the library's messages to it. The three variadic
 * functions differ only in level and share logLine, which formats, cuts and prefixes the text.
 * FirstErrorKept puts itself in front of the current logger for its lifetime, so the same path
 * also records the first error.
 */
#include "database/base/Log.h"

#include "database/base/StringFormat.h"
#include "platform/kqutils/BasicLogger.h"

#include <cstdarg>

namespace db {

namespace {

KQutils::BasicLogger*& currentLogger()
{
    // Starts null, so lines logged before the first setLogger are dropped.
    static KQutils::BasicLogger* logger = nullptr;
    return logger;
}

void logLine(KQutils::BasicLogger::Level level, const wchar_t* format, va_list args)
{
    KQutils::BasicLogger* logger = currentLogger();
    if (!logger || !logger->accepts(level))
        return;
    std::wstring line(kLogPrefix);
    std::wstring message = formatStringV(format, args);
    // The limit covers the message alone; with the 13 characters of the prefix a line reaches at
    // most 2047.
    if (message.size() > static_cast<size_t>(kMaxLogMessageLength))
        message.resize(kMaxLogMessageLength);
    line += message;
    logger->log(level, line.c_str());
}

} // namespace

KQutils::BasicLogger* setLogger(KQutils::BasicLogger* logger)
{
    KQutils::BasicLogger* previous = currentLogger();
    currentLogger() = logger;
    return previous;
}

KQutils::BasicLogger* getLogger() { return currentLogger(); }

bool logInfo(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    logLine(KQutils::BasicLogger::Info, format, args);
    va_end(args);
    return true;
}

bool logWarning(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    logLine(KQutils::BasicLogger::Warn, format, args);
    va_end(args);
    return true;
}

bool logError(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    logLine(KQutils::BasicLogger::ERR, format, args);
    va_end(args);
    return true;
}

// Instances must end in reverse order of creation, because the destructor reinstates m_next
// whatever logger is current by then.
FirstErrorKept::FirstErrorKept() : m_next(setLogger(this)) {}

FirstErrorKept::~FirstErrorKept() { setLogger(m_next); }

void FirstErrorKept::log(Level level, const wchar_t* text)
{
    if (level == ERR && m_first.empty()) {
        m_first = text;
        // rfind from position 0 tests only the start of the text: "KQDatabase : bad file" is kept
        // as "bad file".
        if (m_first.rfind(kLogPrefix, 0) == 0)
            m_first.erase(0, std::char_traits<wchar_t>::length(kLogPrefix));
    }
    // Asked again because accepts() lets errors through even when the next logger refuses them.
    if (m_next && m_next->accepts(level))
        m_next->log(level, text);
}

// Errors are accepted even with no next logger; otherwise logLine would return early and first()
// would stay empty.
bool FirstErrorKept::accepts(Level level) const { return level == ERR || (m_next && m_next->accepts(level)); }

const std::wstring& InvalidClassID()
{
    static const std::wstring id(L"InvalidClassID");
    return id;
}

const std::wstring& EmptyString()
{
    static const std::wstring empty;
    return empty;
}

const std::vector<std::wstring>& EmptyStringArray()
{
    static const std::vector<std::wstring> empty;
    return empty;
}

} // namespace db
