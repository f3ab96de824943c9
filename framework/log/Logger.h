#pragma once
/// \file
/// VEK::Logger: the one logger of a program built on the framework (gVEK's
/// first member, and the KQutils::BasicLogger the program hands to the
/// database, scene-graph and core libraries).
///
/// Each message has a level; with LogToFile it is appended to the log file
/// as one UTF-8 line "<%Y%m%d%H%M%S><tag><text>\n" (tags " (Info): ",
/// " (Warn): ", " (ERR): ", " (Debug): ", " (StdOut): "), the first write
/// after construction or clearLog replacing the file; with RaiseEvents the
/// level's script event ("LOG_INFO" ... "LOG_STDOUT") is raised with the
/// text, except while a log event is being raised (a message logged by a
/// log-event handler reaches the file but raises no second event). Trailing
/// line feeds and carriage returns are removed; empty messages are dropped.
/// An ERR message always becomes the last error, even while suppressed.
///
/// While it exists, the logger owns the standard output streams: text
/// written to std::cout or std::wcout becomes StdOut messages, one per line,
/// and text written to std::cerr or std::wcerr is echoed to the process's
/// original standard error (a descriptor saved at construction). Buffers are
/// put back at destruction. The logger itself is for the GUI thread.
///
/// The program also calls redirectStandardOutput at start-up: descriptor 1
/// then leads into a pipe (StdOutPipe), so C stdio, Lua's print and child
/// processes reach the log as StdOut lines too. The lines are logged on the
/// thread that redirected: before every message it logs (keeping the order
/// of what was written), whenever wx's event loop runs the call the pipe's
/// reader queues once lines wait, and at restoreStandardOutput or
/// destruction. Descriptor 2 keeps its target, so messages written just
/// before the process dies are never held in a pipe.

#include "framework/log/EditStreamBuf.h"
#include "platform/kqutils/BasicLogger.h"

#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class wxEvtHandler;

namespace LuaPlus {
class LuaState;
}

namespace VEK {

class OutputDebugStringStdErrRedirector;
class StdOutPipe;

class Logger : public KQutils::BasicLogger {
public:
    enum LoggingOptions : unsigned { LogToFile = 1, RaiseEvents = 2 };

    /// Hears every non-empty message logged while it is attached (a window
    /// that shows a run's output). What a listener logs itself reaches the
    /// file but no listener.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onLogged(Level level, const std::wstring& text) = 0;
    };
    /// Attaches `listener` (not owned) for the life of the scope.
    class ListenerScope {
    public:
        ListenerScope(Logger* logger, Listener& listener);
        ~ListenerScope();
        ListenerScope(const ListenerScope&) = delete;
        ListenerScope& operator=(const ListenerScope&) = delete;

    private:
        Logger* m_logger;
        Listener& m_listener;
    };

    Logger();
    ~Logger() override;
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    void enableLogging(unsigned options) { m_options = options; }
    unsigned getLoggingOptions() const { return m_options; }
    void setFilename(const std::wstring& path);
    std::wstring getFilename() const;
    /// The next file write starts the file anew.
    void clearLog() { m_startNewFile = true; }

    using KQutils::BasicLogger::log;
    void log(Level level, const wchar_t* text) override;
    /// printf-style (wide conventions) into 1023 characters, longer cut.
    void logf(Level level, const wchar_t* format, ...);
    /// log at Info.
    void logc(const wchar_t* text) { log(Info, text); }
    /// The sinks of the standard-output buffers: log at StdOut.
    void addTextFromEditStream(const wchar_t* text) { log(StdOut, text); }
    void addTextFromEditStream(const char* text) { log(StdOut, text); }

    const std::wstring& getLastError() const { return m_lastError; }
    /// How many ERR messages were logged (suppressed ones included): a
    /// caller compares it before and after a step to learn whether the step
    /// logged an error, even one with the same text as the last.
    unsigned long getErrorCount() const { return m_errorCount; }
    void suppressLogging_l(bool suppress) { m_suppressed = suppress; }

    /// Leads descriptor 1 into the log (see above); true when it is (also
    /// when it already was), false when no pipe could be made.
    bool redirectStandardOutput();
    /// Logs the complete lines that reached descriptor 1 and are not logged
    /// yet. Only on the thread that redirected; elsewhere nothing.
    void flushStandardOutput();
    /// Puts the original descriptor 1 back and logs what the pipe still held,
    /// an unfinished last line included. Call it while the script manager
    /// still exists (the lines raise "LOG_STDOUT").
    void restoreStandardOutput();

    /// Registers app.log, app.suppressLogging and app.getLastError and
    /// creates the five log events. Needs gVEK's script manager.
    void registerWithScripting();

protected:
    void logString(Level level, const std::wstring& text) override;
    void writeLogStringToFile(Level level, const std::wstring& text);
    void doLog(Level level, const std::wstring& text);
    /// Hands the message to the attached listeners, unless one is logging.
    void notifyListeners(Level level, const std::wstring& text);

private:
    /// Logs the lines waiting in the pipe at StdOut.
    void logPipedLines();
    bool ownsPipe() const { return m_stdOutPipe && std::this_thread::get_id() == m_pipeOwner; }

    int luaLog(LuaPlus::LuaState* state);
    int luaSuppressLogging(LuaPlus::LuaState* state);
    int luaGetLastError(LuaPlus::LuaState* state);

    unsigned m_options = 0;
    bool m_startNewFile = true;
    std::string m_fileName = "veklog.tmp";
    bool m_suppressed = false;
    std::wstring m_lastError;
    unsigned long m_errorCount = 0;
    std::unique_ptr<editlog::basic_editstreambuf<wchar_t, Logger>> m_wideOut;
    std::wstreambuf* m_previousWideOut = nullptr;
    std::unique_ptr<editlog::basic_editstreambuf<char, Logger>> m_narrowOut;
    std::streambuf* m_previousNarrowOut = nullptr;
    std::unique_ptr<OutputDebugStringStdErrRedirector> m_stdErrRedirector;
    std::unique_ptr<wxEvtHandler> m_pipeWake; ///< receives the reader's "lines wait" calls
    std::unique_ptr<StdOutPipe> m_stdOutPipe;
    std::thread::id m_pipeOwner;
    bool m_loggingPipedLines = false;
    std::vector<Listener*> m_listeners;
    bool m_notifyingListeners = false;
};

/// Installs edit stream buffers into std::cerr and std::wcerr and writes
/// what they receive to the original standard error, saved as a descriptor
/// of its own when constructed; puts the buffers back when destroyed.
class OutputDebugStringStdErrRedirector {
public:
    OutputDebugStringStdErrRedirector();
    ~OutputDebugStringStdErrRedirector();
    OutputDebugStringStdErrRedirector(const OutputDebugStringStdErrRedirector&) = delete;
    OutputDebugStringStdErrRedirector& operator=(const OutputDebugStringStdErrRedirector&) = delete;

    void addTextFromEditStream(const wchar_t* text);
    void addTextFromEditStream(const char* text);

private:
    int m_savedStdErr;
    std::unique_ptr<editlog::basic_editstreambuf<wchar_t, OutputDebugStringStdErrRedirector>> m_wide;
    std::wstreambuf* m_previousWide = nullptr;
    std::unique_ptr<editlog::basic_editstreambuf<char, OutputDebugStringStdErrRedirector>> m_narrow;
    std::streambuf* m_previousNarrow = nullptr;
};

} // namespace VEK
