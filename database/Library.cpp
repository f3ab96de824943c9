#include "database/Library.h"

#include "database/StringFormat.h"
#include "platform/kqutils/BasicLogger.h"

#include <cstdarg>

namespace db {

namespace {

struct LibraryState {
    KQutils::BasicLogger* logger = nullptr;
    std::wstring productID;
    std::wstring productVersion;
};

LibraryState& state()
{
    static LibraryState s;
    return s;
}

void logLine(KQutils::BasicLogger::Level level, const wchar_t* format, va_list args)
{
    KQutils::BasicLogger* logger = state().logger;
    if (!logger)
        return;
    std::wstring line(kLogPrefix);
    std::wstring message = formatStringV(format, args);
    if (message.size() > static_cast<size_t>(kMaxLogMessageLength))
        message.resize(kMaxLogMessageLength);
    line += message;
    logger->log(level, line.c_str());
}

} // namespace

void initLibrary(KQutils::BasicLogger* logger, const std::wstring& productID,
                 const std::wstring& productVersion)
{
    state().logger = logger;
    state().productID = productID;
    state().productVersion = productVersion;
}

KQutils::BasicLogger* setLogger(KQutils::BasicLogger* logger)
{
    KQutils::BasicLogger* previous = state().logger;
    state().logger = logger;
    return previous;
}

KQutils::BasicLogger* getLogger() { return state().logger; }

std::wstring getProductID() { return state().productID; }

std::wstring getProductVersion() { return state().productVersion; }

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

KQP::Profiler* getProfiler() { return nullptr; }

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
