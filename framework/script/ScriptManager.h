#pragma once
/// \file
/// VEK::ScriptManager: owner of the application's one Lua state. It gives
/// the state the tables `app` (application functions), `APPHELP` (one help
/// text per `app` function) and `EVENTS` (named script events), the handlers
/// `LOG`, `_ALERT` and `_print`, its own `app` functions (files, folders,
/// regular expressions, processes, the exit code) and a `loadstring` that
/// records chunks. It runs files and strings with result codes and keeps
/// the script events.
///
/// The manager is entered into VEK::gVEK, then Init is called once; it logs
/// through gVEK's logger and registers help entries in gVEK's auto-complete
/// manager. GUI thread only.
///
/// Script events. EVENTS[name] is an array of pairs: the handler function,
/// then its data: the table a method handler is called on, or false for a
/// function handler. A handler's identifier is the position of its function
/// when it was attached; identifiers stay valid when earlier handlers go
/// (the manager keeps each event's live identifiers in array order), and a
/// removal names exactly the handler it was given for. Removals asked for
/// while any raise runs wait until the outermost raise ends (raises are
/// counted, so an inner raise does not end the deferral of an outer one).
///
/// Result codes of runs: 0 success, 1 run error, 2 file error or missing
/// file, 3 syntax error, 4 memory error, 5 error in the error handler,
/// -1 an exception left a file run.
///
/// Chunk recording: while on, every string that runs (and every string the
/// replaced `loadstring` compiles) is first written, UTF-8, to a file of a
/// private folder made with mkdtemp inside the folder given; error messages
/// then name that file. File names keep only [A-Za-z0-9._-] of the chunk
/// name, at most MaxChunkFileNameLength characters, never "." or "..", with
/// a numeric suffix counted up until the name is free. Switching recording
/// off deletes only the recorded files and the private folder.

#include "framework/script/ScriptManagerObserver.h"
#include "platform/kqutils/BasicLogger.h"
#include "platform/kqutils/ObserverManager.h"
#include "platform/luaplus/LuaObject.h"
#include "platform/luaplus/LuaState.h"

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace VEK {

class ScriptManager {
public:
    /// Longest file name a recorded chunk gets (before its numeric suffix).
    static constexpr std::size_t MaxChunkFileNameLength = 64;
    /// Longest command line `execute` runs; a longer one answers -1.
    static constexpr std::size_t MaxCommandLineLength = 2047;

    ScriptManager();
    virtual ~ScriptManager();
    ScriptManager(const ScriptManager&) = delete;
    ScriptManager& operator=(const ScriptManager&) = delete;

    /// Registers the `app` functions and `loadstring`, sets package.path
    /// and package.cpath to the install's script folders, and adds the
    /// framework logger to the loggers. Called once, after the manager and
    /// the auto-complete manager were entered into gVEK.
    void Init();

    LuaPlus::LuaState* getLuaState() const;
    LuaPlus::LuaStateOwner* getLuaStateOwner() const { return m_stateOwner.get(); }

    void initLuaIOLibrary();
    void initLuaDebugLibrary();
    bool isLuaIOLibraryInitialised() const { return m_ioLibraryOpened; }
    bool isLuaDebugLibraryInitialised() const { return m_debugLibraryOpened; }

    /// Attaches the one hook object; false when one is attached already.
    bool setDebugHook(ScriptManagerDebugHooks* hooks);
    /// False when none was attached.
    bool removeDebugHook();
    bool isDebugHookAttached() const { return m_debugHooks != nullptr; }

    /// Receivers of alerts and of `_print`; false when already listed.
    bool addLogger(KQutils::BasicLogger* logger);
    /// False when not listed.
    bool removeLogger(KQutils::BasicLogger* logger);

    /// APPHELP[name] = text when APPHELP is a table.
    void setAppFuncDescription(const wchar_t* name, const wchar_t* text);
    /// Registers app.name (when `app` is a table), its help text and its
    /// default auto-complete entry "app." + name with "()" and "nil".
    template <typename T>
    void registerAppFunction(const wchar_t* name, T& object, int (T::*function)(LuaPlus::LuaState*),
                             const wchar_t* help)
    {
        const LuaPlus::LuaObject app = getLuaState()->GetGlobals().GetByName(L"app");
        if (app.IsTable())
            app.Register(name, object, function);
        describeAppFunction(name, help);
    }
    /// The global `name` becomes a new empty table.
    void createTable(const std::wstring& name);
    /// The global function `name` (false and nil otherwise); never raises.
    bool getLuaFunction(LuaPlus::LuaObject& out, const wchar_t* name) const;
    /// The function member `name` of the global table `table`.
    bool getLuaFunction(LuaPlus::LuaObject& out, const wchar_t* table, const wchar_t* name) const;

    // Script events.
    /// EVENTS[name] becomes a new empty handler table (handlers dropped).
    void createEvent(const std::wstring& name);
    /// Attaches method `method` of the global table `table`; the handler's
    /// identifier, or -1 when the event, table or method is missing.
    int addFunctionToEvent(const std::wstring& event, const std::wstring& table, const std::wstring& method);
    /// Attaches the global function `function`; identifier or -1.
    int addFunctionToEvent(const std::wstring& event, const std::wstring& function);
    /// Removes the handler with that identifier (deferred during a raise;
    /// an identifier that names no live handler is refused silently).
    void removeFunctionFromEvent(const std::wstring& event, int id);
    /// Raises the event: every handler in order; true unless a function
    /// handler's last boolean was false or one answered something else.
    bool callEventTableC(const wchar_t* event, const wchar_t* parameter);
    bool callEventTable(const std::wstring& event, const std::wstring& parameter);
    bool callEventTable(const std::wstring& event, int value);
    bool callEventTable(const std::wstring& event, float value);
    bool callEventTable(const std::wstring& event, const std::wstring& p1, const std::wstring& p2);
    bool callEventTable(const std::wstring& event, const std::wstring& p1, const std::wstring& p2,
                        const std::wstring& p3);
    /// True while an event is being raised.
    bool isEventCallInProgress() const { return m_eventCallDepth > 0; }

    // Runs.
    int doFile(const wchar_t* path);
    int doFile(const std::wstring& path) { return doFile(path.c_str()); }
    int doString(const wchar_t* code, const wchar_t* chunkName);
    int doString(const wchar_t* code) { return doString(code, code); }
    /// Recording on into a private folder inside `folder`, or off.
    void enableChunkRecording(bool enable, const wchar_t* folder);
    bool isChunkRecordingEnabled() const { return m_chunkRecording; }
    /// The private folder of recorded chunks; empty while off.
    const std::wstring& chunkFolder() const { return m_chunkFolder; }

    // The members behind the `app` functions.
    void dumpState();
    /// The texts of the pattern's groups; nullopt for a bad pattern or no match.
    std::optional<std::vector<std::wstring>> regEx(const std::wstring& pattern, const std::wstring& text) const;
    std::vector<std::wstring> enumerateFiles(const std::wstring& directory, const std::wstring& expression) const;
    std::vector<std::wstring> enumerateDirectories(const std::wstring& directory,
                                                   const std::wstring& expression) const;
    bool directoryExists(const std::wstring& path) const;
    bool fileExists(const std::wstring& path) const;
    bool createDirectory(const std::wstring& path) const;
    bool removeDirectory(const std::wstring& path) const;
    /// Renames (or copies beside the destination and renames over it); the
    /// destination is never lost when the move fails.
    bool moveFile(const std::wstring& source, const std::wstring& dest) const;
    bool copyFile(const std::wstring& source, const std::wstring& dest) const;
    void yield();
    void setErrorLevelCmd(int level);
    /// Runs "/bin/sh -c " + command; -1 when that line is too long.
    int execute(const std::wstring& command, bool show, bool wait);

    ObserverManager<ScriptManagerObserver> observers;

protected:
    /// Writes one chunk into the private folder; its path, empty on failure.
    std::wstring createTempFile(const wchar_t* text, unsigned length, const wchar_t* name);
    /// Deletes the recorded files and the private folder; recording off.
    void destroyTempDir();

private:
    /// The live handler identifiers of one event, in array order, for the
    /// handler table they were handed out for.
    struct EventHandlers {
        LuaPlus::LuaObject table;
        std::vector<int> ids;
        int nextId = 1;
    };

    void describeAppFunction(const wchar_t* name, const wchar_t* help);
    void registerHandlers();
    void registerAppFunctions();
    void setPackagePaths();
    KQutils::BasicLogger* frameworkLogger() const;
    void logToLoggers(KQutils::BasicLogger::Level level, const std::wstring& text) const;
    int doFile_int(const std::wstring& path);
    /// Loads and runs on the state, passing an error to `_ALERT`; 5.0-style code.
    int runChunk(const std::string& text, const std::string& chunkName, bool isFile);
    bool raise(const std::wstring& event, std::span<const std::wstring> parameters);
    EventHandlers& handlersOf(const std::wstring& event, const LuaPlus::LuaObject& table);
    void removeHandlerNow(const std::wstring& event, int id);
    int appendHandler(const std::wstring& event, const LuaPlus::LuaObject& function, const LuaPlus::LuaObject& data);

    // Lua entry points.
    int luaLogHandler(LuaPlus::LuaState* state);
    int luaAlertHandler(LuaPlus::LuaState* state);
    int luaPrint(LuaPlus::LuaState* state);
    int luaLoadString(LuaPlus::LuaState* state);
    int luaEvent(LuaPlus::LuaState* state);
    int luaDump(LuaPlus::LuaState* state);
    int luaRegex(LuaPlus::LuaState* state);
    int luaEnumerateFiles(LuaPlus::LuaState* state);
    int luaEnumerateDirectories(LuaPlus::LuaState* state);
    int luaDirectoryExists(LuaPlus::LuaState* state);
    int luaFileExists(LuaPlus::LuaState* state);
    int luaCreateDirectory(LuaPlus::LuaState* state);
    int luaRemoveDirectory(LuaPlus::LuaState* state);
    int luaMoveFile(LuaPlus::LuaState* state);
    int luaCopyFile(LuaPlus::LuaState* state);
    int luaYield(LuaPlus::LuaState* state);
    int luaSetErrorLevel(LuaPlus::LuaState* state);
    int luaExecute(LuaPlus::LuaState* state);

    bool m_chunkRecording = false;
    std::wstring m_chunkFolder;
    std::wstring m_chunkParent; ///< the folder given to enableChunkRecording
    std::vector<std::wstring> m_recordedChunks;
    std::unique_ptr<LuaPlus::LuaStateOwner> m_stateOwner;
    ScriptManagerDebugHooks* m_debugHooks = nullptr;
    bool m_ioLibraryOpened = false;
    bool m_debugLibraryOpened = false;
    int m_eventCallDepth = 0;
    std::vector<KQutils::BasicLogger*> m_loggers;
    std::vector<std::pair<std::wstring, int>> m_pendingRemovals;
    std::map<std::wstring, EventHandlers> m_eventHandlers;
};

/// Raises a Lua error with `message` on `state`; does not return.
[[noreturn]] void reportLuaError(LuaPlus::LuaState* state, const wchar_t* message);

} // namespace VEK
