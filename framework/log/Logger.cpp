/*
 * Turns text from direct calls, the C++ streams, the descriptor 1 pipe and Lua into levelled
 * messages, and passes them to the log file, the attached listeners and the script events. log and
 * logString strip trailing line breaks and meet in doLog, which first logs waiting pipe lines,
 * then records errors, then delivers. Since piped lines pass through doLog themselves, and
 * listeners and script handlers may log, one flag for each of these three paths stops endless
 * recursion. The pipe is touched only on the thread that redirected.
 */
#include "framework/log/Logger.h"

#include "framework/app/VEKglobals.h"
#include "framework/log/StdOutPipe.h"
#include "framework/script/ScriptManager.h"
#include "platform/kqutils/StringUtils.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <wx/app.h>
#include <wx/event.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <utility>
#include <vector>

namespace VEK {

namespace {

/// Set while a log event is being raised, for the whole process: a message
/// logged by a handler of a log event raises no event of its own.
bool gRaisingLogEvent = false;

struct LevelNames {
    const wchar_t* tag;
    const wchar_t* event;
};

/// The tag and the event of a level; null for a level outside the five.
const LevelNames* namesOf(KQutils::BasicLogger::Level level)
{
    // Indexed by the numeric level, so the rows must stay in the order of the Level values: 2
    // gives the third row, " (ERR): " with LOG_ERR.
    static const LevelNames names[] = {{L" (Info): ", L"LOG_INFO"},
                                       {L" (Warn): ", L"LOG_WARN"},
                                       {L" (ERR): ", L"LOG_ERR"},
                                       {L" (Debug): ", L"LOG_DEBUG"},
                                       {L" (StdOut): ", L"LOG_STDOUT"}};
    const int index = static_cast<int>(level);
    // Levels can come from a plain integer cast, so both ends are tested before indexing.
    return index >= 0 && index < 5 ? &names[index] : nullptr;
}

bool endsWithLineBreak(const std::wstring& text)
{
    // back() on an empty string is undefined, hence the first test.
    return !text.empty() && (text.back() == L'\n' || text.back() == L'\r');
}

/// Writes all of `text` to the descriptor, retrying short writes.
void writeAll(int descriptor, const std::string& text)
{
    std::size_t done = 0;
    // A negative descriptor, left by a failed duplication, skips the loop. If write takes 4 of 10
    // bytes, the next round starts at offset 4 with 6 left.
    while (descriptor >= 0 && done < text.size()) {
        const ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
}

} // namespace

// Each rdbuf call installs a new buffer and returns the old one to be kept. This relies on the
// header declaring each buffer before its "previous" pointer, because members are initialised in
// declaration order.
Logger::Logger()
    : m_wideOut(std::make_unique<editlog::basic_editstreambuf<wchar_t, Logger>>(this)),
      m_previousWideOut(std::wcout.rdbuf(m_wideOut.get())),
      m_narrowOut(std::make_unique<editlog::basic_editstreambuf<char, Logger>>(this)),
      m_previousNarrowOut(std::cout.rdbuf(m_narrowOut.get())),
      m_stdErrRedirector(std::make_unique<OutputDebugStringStdErrRedirector>())
{
}

Logger::~Logger()
{
    // Runs first, so that the last piped lines are logged while the members they need still exist.
    restoreStandardOutput();
    m_stdErrRedirector.reset();
    // The streams outlive the logger; they must let go of its buffers before the members are
    // destroyed, or they would point at freed memory.
    std::wcout.rdbuf(m_previousWideOut);
    std::cout.rdbuf(m_previousNarrowOut);
}

// Only the name changes: unless clearLog is called or nothing was written yet, the next write
// appends to the file named here.
void Logger::setFilename(const std::wstring& path) { m_fileName = KQutils::wstringToString(path); }

std::wstring Logger::getFilename() const { return KQutils::stringToWstring(m_fileName); }

void Logger::log(Level level, const wchar_t* text)
{
    if (!text || !*text)
        return;
    const std::wstring message = text;
    if (endsWithLineBreak(message))
        logString(level, message);
    else
        doLog(level, message);
}

// Only breaks at the end go: "done\r\n" shrinks from 6 characters to 4. Text made of nothing but
// breaks never reaches doLog, so even at ERR it does not count as an error.
void Logger::logString(Level level, const std::wstring& text)
{
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == L'\n' || text[end - 1] == L'\r'))
        --end;
    if (end > 0)
        doLog(level, text.substr(0, end));
}

void Logger::logf(Level level, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    // The result goes to log as finished text, so a percent sign in it is not interpreted again.
    const std::wstring text = KQutils::formatTruncated(1024, format, args);
    va_end(args);
    log(level, text.c_str());
}

void Logger::doLog(Level level, const std::wstring& text)
{
    flushStandardOutput(); // what reached descriptor 1 earlier goes first
    // Recorded before the suppression test, so getLastError and getErrorCount also work while
    // logging is off.
    if (level == ERR) {
        m_lastError = text;
        ++m_errorCount;
    }
    // Piped lines meet this test after leaving the pipe, so those flushed while suppressed are
    // gone, not postponed.
    if (text.empty() || m_suppressed)
        return;
    if (m_options & LogToFile)
        writeLogStringToFile(level, text);
    notifyListeners(level, text);
    const LevelNames* names = namesOf(level);
    if ((m_options & RaiseEvents) && names && !gRaisingLogEvent && gVEK.scriptManager) {
        gRaisingLogEvent = true;
        gVEK.scriptManager->callEventTable(names->event, text);
        // What the handlers wrote to descriptor 1 is logged while the flag
        // still holds, so a LOG_STDOUT handler that prints raises no event.
        if (ownsPipe())
            logPipedLines();
        gRaisingLogEvent = false;
    }
}

void Logger::notifyListeners(Level level, const std::wstring& text)
{
    // A message logged by a listener comes back here and stops; otherwise a listener that logs
    // would call itself without end.
    if (m_notifyingListeners || m_listeners.empty())
        return;
    m_notifyingListeners = true;
    // The loop also survives a listener being attached, which then hears messages from the next
    // one on.
    const std::vector<Listener*> listeners = m_listeners; // a listener may detach another
    for (Listener* listener : listeners)
        listener->onLogged(level, text);
    m_notifyingListeners = false;
}

Logger::ListenerScope::ListenerScope(Logger* logger, Listener& listener) : m_logger(logger), m_listener(listener)
{
    // A null logger makes the whole scope do nothing. Otherwise the logger must outlive the scope,
    // whose destructor uses it again.
    if (m_logger)
        m_logger->m_listeners.push_back(&m_listener);
}

Logger::ListenerScope::~ListenerScope()
{
    if (!m_logger)
        return;
    auto& listeners = m_logger->m_listeners;
    // Removes every entry for this listener, so attach a listener through one scope at a time.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), &m_listener), listeners.end());
}

void Logger::writeLogStringToFile(Level level, const std::wstring& text)
{
    char stamp[64];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The pattern gives 14 digits for a four-digit year, well within the 64 characters.
    const std::size_t stampLength = std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
    const bool startNew = m_startNewFile;
    m_startNewFile = false;
    std::ofstream file(m_fileName, std::ios::binary | (startNew ? std::ios::trunc : std::ios::app));
    if (!file)
        return; // lost; the next message tries again
    const LevelNames* names = namesOf(level);
    file.write(stamp, static_cast<std::streamsize>(stampLength));
    file << KQutils::wstringToString((names ? names->tag : L"") + text) << '\n';
}

// ---- descriptor 1 -------------------------------------------------------

bool Logger::redirectStandardOutput()
{
    // A repeated call keeps the first pipe and its owning thread.
    if (m_stdOutPipe)
        return true;
    // Made before the pipe, because the reader's callback holds a raw pointer to it.
    m_pipeWake = std::make_unique<wxEvtHandler>();
    wxEvtHandler* wake = m_pipeWake.get();
    // Runs on the reader thread; CallAfter only queues the call for the
    // thread that runs wx's event loop. Without an application object there
    // is no loop to queue it for, and the next message flushes the lines.
    m_stdOutPipe = StdOutPipe::open([this, wake] {
        if (wxTheApp)
            wake->CallAfter([this] { flushStandardOutput(); });
    });
    if (!m_stdOutPipe) {
        m_pipeWake.reset();
        return false;
    }
    m_pipeOwner = std::this_thread::get_id();
    return true;
}

void Logger::flushStandardOutput()
{
    if (ownsPipe() && !m_loggingPipedLines)
        logPipedLines();
}

void Logger::logPipedLines()
{
    // The old value is put back at the end, so a nested call from doLog's event branch leaves the
    // outer call's guard set.
    const bool wasLogging = std::exchange(m_loggingPipedLines, true);
    std::fflush(stdout); // stdio's unfinished line joins the pipe's
    for (const std::string& line : m_stdOutPipe->takeLines())
        logString(StdOut, KQutils::stringToWstring(line));
    m_loggingPipedLines = wasLogging;
}

void Logger::restoreStandardOutput()
{
    if (!ownsPipe())
        return;
    // Joins the reader thread, so nothing uses the wake handler when it is destroyed below. With
    // the pipe gone before the loop, doLog finds none to flush.
    const std::vector<std::string> lines = m_stdOutPipe->restore();
    m_stdOutPipe.reset();
    m_pipeWake.reset(); // drops a flush call still queued
    for (const std::string& line : lines)
        logString(StdOut, KQutils::stringToWstring(line));
}

// ---- Lua ----------------------------------------------------------------

void Logger::registerWithScripting()
{
    ScriptManager* scripts = gVEK.scriptManager;
    scripts->registerAppFunction(L"log", *this, &Logger::luaLog, L"Send parameter to the logger as Info.");
    // These names must match the event column in namesOf.
    for (const wchar_t* event : {L"LOG_INFO", L"LOG_WARN", L"LOG_ERR", L"LOG_DEBUG", L"LOG_STDOUT"})
        scripts->createEvent(event);
    scripts->registerAppFunction(L"suppressLogging", *this, &Logger::luaSuppressLogging,
                                 L"Disable/enable all logging.");
    scripts->registerAppFunction(L"getLastError", *this, &Logger::luaGetLastError, L"Returns the last logged error.");
}

int Logger::luaLog(LuaPlus::LuaState* state)
{
    lua_State* L = state->GetCState();
    // Tests the exact type: lua_tostring would also accept a number.
    if (lua_type(L, 1) != LUA_TSTRING)
        state->ArgError(1, L"bad argument");
    logc(KQutils::stringToWstring(lua_tostring(L, 1)).c_str());
    return 0;
}

int Logger::luaSuppressLogging(LuaPlus::LuaState* state)
{
    lua_State* L = state->GetCState();
    // Strict, because lua_toboolean would take 0 as true and a missing argument as false.
    if (lua_type(L, 1) != LUA_TBOOLEAN)
        state->ArgError(1, L"bad argument");
    suppressLogging_l(lua_toboolean(L, 1) != 0);
    return 0;
}

int Logger::luaGetLastError(LuaPlus::LuaState* state)
{
    const std::string text = KQutils::wstringToString(m_lastError);
    lua_pushlstring(state->GetCState(), text.data(), text.size());
    return 1;
}

// ---- standard error -------------------------------------------------------

OutputDebugStringStdErrRedirector::OutputDebugStringStdErrRedirector()
    : m_savedStdErr(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3)),
      m_wide(std::make_unique<editlog::basic_editstreambuf<wchar_t, OutputDebugStringStdErrRedirector>>(this)),
      m_previousWide(std::wcerr.rdbuf(m_wide.get())),
      m_narrow(std::make_unique<editlog::basic_editstreambuf<char, OutputDebugStringStdErrRedirector>>(this)),
      m_previousNarrow(std::cerr.rdbuf(m_narrow.get()))
{
}

OutputDebugStringStdErrRedirector::~OutputDebugStringStdErrRedirector()
{
    // The buffers go back before the descriptor closes, so no later stream output is sent to a
    // closed or reused number.
    std::wcerr.rdbuf(m_previousWide);
    std::cerr.rdbuf(m_previousNarrow);
    if (m_savedStdErr >= 0)
        ::close(m_savedStdErr);
}

void OutputDebugStringStdErrRedirector::addTextFromEditStream(const wchar_t* text)
{
    writeAll(m_savedStdErr, KQutils::wstringToString(text));
}

void OutputDebugStringStdErrRedirector::addTextFromEditStream(const char* text) { writeAll(m_savedStdErr, text); }

} // namespace VEK
