// The script manager's state, its handlers and registration, and the
// general `app` functions.

#include "framework/script/ScriptManager.h"

#include "framework/app/VEKCommonApp.h"
#include "framework/app/VEKglobals.h"
#include "framework/autocomplete/AutoCompleteManager.h"
#include "framework/log/Logger.h"
#include "framework/script/LuaArgs.h"
#include "framework/script/ScriptStop.h"
#include "platform/kqutils/StringUtils.h"

#include <lua5.1/lua.hpp>
#include <wx/regex.h>
#include <wx/log.h>
#include <wx/filefn.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <set>
#include <thread>

// Handed to posix_spawn in execute, so that a started command inherits this process's environment.
extern char** environ;

namespace VEK {

namespace fs = std::filesystem;

namespace {

using lua::checkArguments;
using lua::pushStringList;
using lua::pushWide;
using lua::wide;

fs::path pathOf(const std::wstring& text) { return fs::path(KQutils::wstringToString(text)); }

/// The folder of the running executable, ending with "/".
std::string executableFolder()
{
    // The link names the running binary whatever the working directory is. If it can't be read,
    // "./" makes the paths built from this folder relative to the working directory.
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string("./") : executable.parent_path().string() + "/";
}

/// Lists the entries of `directory` that pass `keep` and whose names match
/// the wildcard `expression` (empty matches all), in listing order.
template <typename Keep, typename Format>
std::vector<std::wstring> listDirectory(const std::wstring& directory, const std::wstring& expression, Keep keep,
                                        Format format)
{
    std::vector<std::wstring> names;
    std::error_code error;
    // Iteration uses the error-code forms: a folder that can't be opened gives an empty list, and
    // an error in mid-listing ends the loop with the names found so far.
    for (fs::directory_iterator it(pathOf(directory), error), end; !error && it != end; it.increment(error)) {
        const std::wstring name = KQutils::stringToWstring(it->path().filename().string());
        // Names that begin with a dot are left out whatever the wildcard says, so "*" does not
        // list hidden entries.
        if (name.empty() || name[0] == L'.' || !keep(*it))
            continue;
        if (expression.empty() || wxMatchWild(wxString(expression), wxString(name), false))
            names.push_back(format(name));
    }
    return names;
}

std::wstring withSlash(const std::wstring& directory)
{
    // An empty directory stays empty, because adding a slash would turn it into the root folder.
    // "logs" becomes "logs/", and "logs/" stays as it is.
    return directory.empty() || directory.back() == L'/' ? directory : directory + L"/";
}

} // namespace

void reportLuaError(LuaPlus::LuaState* state, const wchar_t* message)
{
    const std::string text = KQutils::wstringToString(message ? message : L"");
    // Level 1 is the function that called the running one. Its position, such as "main.lua:12: ",
    // goes in front of the message; where Lua knows no position an empty string is pushed, so the
    // concat of two values still fits.
    luaL_where(state->GetCState(), 1);
    lua_pushlstring(state->GetCState(), text.data(), text.size());
    lua_concat(state->GetCState(), 2);
    lua_error(state->GetCState());
    std::abort(); // lua_error does not return
}

ScriptManager::ScriptManager()
    : observers(frameworkLogger()), m_stateOwner(std::make_unique<LuaPlus::LuaStateOwner>())
{
    // These tables must exist before anything is registered or raised: setAppFuncDescription
    // writes to APPHELP, and createEvent does nothing without EVENTS.
    createTable(L"app");
    createTable(L"APPHELP");
    createTable(L"EVENTS");
    lua_State* L = getLuaState()->GetCState();
    // With this global the globals table itself carries an "__object" member, so checkReceiver
    // accepts _G as the receiver of LOG, _ALERT and _print.
    lua_pushlightuserdata(L, this);
    lua_setglobal(L, "__object");
    ScriptStop::WatchLua(L);
    registerHandlers();
}

ScriptManager::~ScriptManager()
{
    // Runs while the Lua state still exists. Lua code that runs during the rest of the teardown no
    // longer finds _print, whose handler is a method of this object.
    getLuaState()->DoString(L"_print=nil");
    destroyTempDir();
    m_eventHandlers.clear(); // the handler tables' references go before the state
}

LuaPlus::LuaState* ScriptManager::getLuaState() const { return m_stateOwner->Get(); }

// Reads the global at each call, so a logger set later is picked up. The result may be null, which
// is why callers test it before logging.
KQutils::BasicLogger* ScriptManager::frameworkLogger() const { return gVEK.logger; }

void ScriptManager::registerHandlers()
{
    const LuaPlus::LuaObject globals = getLuaState()->GetGlobals();
    globals.Register(L"LOG", *this, &ScriptManager::luaLogHandler);
    globals.Register(L"_ALERT", *this, &ScriptManager::luaAlertHandler);
    globals.Register(L"_print", *this, &ScriptManager::luaPrint);
}

void ScriptManager::Init()
{
    // The constructor has set up only the tables and the three output handlers; the general `app`
    // functions and the module paths are there after this call.
    registerAppFunctions();
    // Takes the place of the `loadstring` that Lua's base library defines, so scripts that call it
    // by that name reach luaLoadString.
    getLuaState()->GetGlobals().Register(L"loadstring", *this, &ScriptManager::luaLoadString);
    setPackagePaths();
    // Until a logger is added here or through addLogger, the list is empty and the lines of _print
    // and _ALERT go nowhere.
    if (KQutils::BasicLogger* logger = frameworkLogger())
        addLogger(logger);
}

void ScriptManager::registerAppFunctions()
{
    registerAppFunction(L"event", *this, &ScriptManager::luaEvent, L"Raise named event. Pass (eventname, param).");
    registerAppFunction(L"dump", *this, &ScriptManager::luaDump, L"Dump Lua state. No params.");
    registerAppFunction(L"regex", *this, &ScriptManager::luaRegex, L"Performs a regular expression match");
    registerAppFunction(L"enumerateFiles", *this, &ScriptManager::luaEnumerateFiles,
                        L"returns a list of all files in the given directory that match an expression. pass "
                        L"(directory, expression).  Leave expression nil for all files. ");
    registerAppFunction(L"enumerateDirectories", *this, &ScriptManager::luaEnumerateDirectories,
                        L"returns a list of all sub directories in the given directory that match an expression. "
                        L"pass (directory, expression). ");
    registerAppFunction(L"directoryExists", *this, &ScriptManager::luaDirectoryExists,
                        L"returns true if the given directory exists");
    registerAppFunction(L"fileExists", *this, &ScriptManager::luaFileExists, L"returns true if the given file exists");
    registerAppFunction(L"createDirectory", *this, &ScriptManager::luaCreateDirectory,
                        L"creates a directory with the given name. pass (directoryName)");
    registerAppFunction(L"removeDirectory", *this, &ScriptManager::luaRemoveDirectory,
                        L"removes a directory with the given name. pass (directoryName)");
    registerAppFunction(L"moveFile", *this, &ScriptManager::luaMoveFile,
                        L"moves a file from source to dest. returns true if successful. pass (source, dest)");
    registerAppFunction(L"copyFile", *this, &ScriptManager::luaCopyFile,
                        L"copies a file from source to dest. returns true if successful. pass (source, dest)");
    registerAppFunction(L"yield", *this, &ScriptManager::luaYield,
                        L"Yield application control to pending window messages; useful for updating the user "
                        L"interface during long script operations that appear to lock the application.");
    registerAppFunction(L"setErrorLevel", *this, &ScriptManager::luaSetErrorLevel,
                        L"Sets the error level returned by the application on exit");
    registerAppFunction(L"execute", *this, &ScriptManager::luaExecute, L"Execute a system OS command");
}

void ScriptManager::setPackagePaths()
{
    // Modules come from the install's script folders only: the paths Lua's
    // package library took from the environment are replaced.
    const std::string folder = executableFolder();
    // Lua puts the module name in place of each "?", with dots turned into slashes, and tries the
    // entries in order. For require "a.b" that is scripts/a/b.lua, then scripts/a/b/init.lua, then
    // the same two under CommonScripts, so a module in scripts hides one of the same name in
    // CommonScripts.
    const std::string path = folder + "scripts/?.lua;" + folder + "scripts/?/init.lua;" + folder +
                             "CommonScripts/?.lua;" + folder + "CommonScripts/?/init.lua";
    const std::string cpath = folder + "scripts/?.so;" + folder + "CommonScripts/?.so";
    lua_State* L = getLuaState()->GetCState();
    lua_getglobal(L, "package");
    // A `package` that is no table is left alone. Each lua_setfield pops its value, so the single
    // pop at the end balances the stack in both cases.
    if (lua_istable(L, -1)) {
        lua_pushstring(L, path.c_str());
        lua_setfield(L, -2, "path");
        lua_pushstring(L, cpath.c_str());
        lua_setfield(L, -2, "cpath");
    }
    lua_pop(L, 1);
}

void ScriptManager::describeAppFunction(const wchar_t* name, const wchar_t* help)
{
    setAppFuncDescription(name, help);
    // The dictionary entry is made only if the auto-complete manager is already set; a function
    // described before that gets its APPHELP text alone.
    if (gVEK.autoCompleteManager)
        gVEK.autoCompleteManager->registerAppFunctionToDefaultDictionary(name, L"()", L"nil", help);
}

void ScriptManager::setAppFuncDescription(const wchar_t* name, const wchar_t* text)
{
    const LuaPlus::LuaObject help = getLuaState()->GetGlobals().GetByName(L"APPHELP");
    // A script can replace the global APPHELP with something else; the description is then dropped
    // without an error.
    if (help.IsTable())
        help.SetString(name ? name : L"", text ? text : L"");
}

void ScriptManager::createTable(const std::wstring& name)
{
    const LuaPlus::LuaObject globals = getLuaState()->GetGlobals();
    globals.CreateTable(name);
}

bool ScriptManager::getLuaFunction(LuaPlus::LuaObject& out, const wchar_t* name) const
{
    // `out` is overwritten even when the lookup fails, then reset, so after a false return it does
    // not hold on to a value that is no function. The caller's earlier content is lost in either
    // case.
    out = getLuaState()->GetGlobals().GetByName(name ? name : L"");
    if (out.IsFunction())
        return true;
    out.Reset();
    return false;
}

bool ScriptManager::getLuaFunction(LuaPlus::LuaObject& out, const wchar_t* table, const wchar_t* name) const
{
    out = getLuaState()->GetGlobals().GetByName(table ? table : L"").GetByName(name ? name : L"");
    if (out.IsFunction())
        return true;
    out.Reset();
    return false;
}

void ScriptManager::initLuaIOLibrary()
{
    // The standard libraries are all open with the state; this records that
    // a caller asked for the input/output library.
    m_ioLibraryOpened = true;
}

// Records the request alone, like initLuaIOLibrary: the library is already open.
void ScriptManager::initLuaDebugLibrary() { m_debugLibraryOpened = true; }

bool ScriptManager::setDebugHook(ScriptManagerDebugHooks* hooks)
{
    // There is one slot: a second hook is refused, even the same one again, until removeDebugHook
    // has cleared it. The pointer is not owned, so the hook must outlive its stay here, since
    // raise calls it for each event.
    if (m_debugHooks)
        return false;
    m_debugHooks = hooks;
    return true;
}

bool ScriptManager::removeDebugHook()
{
    if (!m_debugHooks)
        return false;
    m_debugHooks = nullptr;
    return true;
}

bool ScriptManager::addLogger(KQutils::BasicLogger* logger)
{
    // A logger is listed once, so a line does not reach it twice. The list does not own its
    // loggers: a pointer must be non-null and stay valid until removeLogger, because logToLoggers
    // calls through it unchecked.
    if (std::find(m_loggers.begin(), m_loggers.end(), logger) != m_loggers.end())
        return false;
    m_loggers.push_back(logger);
    return true;
}

bool ScriptManager::removeLogger(KQutils::BasicLogger* logger)
{
    const auto it = std::find(m_loggers.begin(), m_loggers.end(), logger);
    if (it == m_loggers.end())
        return false;
    m_loggers.erase(it);
    return true;
}

void ScriptManager::logToLoggers(KQutils::BasicLogger::Level level, const std::wstring& text) const
{
    // Walks a copy, so a logger that adds or removes loggers while it logs does not invalidate the
    // loop. Such a change takes effect with the next line; a logger removed in mid-pass is still
    // called in this one and must still exist.
    for (KQutils::BasicLogger* logger : std::vector(m_loggers))
        logger->log(level, text);
}

// ---- LOG, _ALERT, _print ----------------------------------------------------

namespace {

/// Checks the receiver argument of an object function; raises the errors of
/// a first argument that is neither the receiver nor a table carrying it.
void checkReceiver(lua_State* L)
{
    // Both full and light userdata pass. The pointer is not read: the check only confirms the
    // calling form, and the handler runs on the object it was registered with.
    if (lua_isuserdata(L, 1))
        return;
    if (!lua_istable(L, 1))
        luaL_error(L, "must be userdata or a table with a userdata member called __object");
    // lua_getfield follows metatables, so a table that inherits "__object" through __index passes
    // too, unlike the raw lookup of lua::getLuaCallReceiver.
    lua_getfield(L, 1, "__object");
    const bool carries = lua_isuserdata(L, -1);
    lua_pop(L, 1);
    if (!carries)
        luaL_error(L, "The table does not have a userdata member called __object.");
}

/// Every argument through `tostring`, each followed by one blank.
std::wstring argumentsText(lua_State* L)
{
    std::string text;
    // Taken once before the loop, which works because printedText leaves the stack at the height
    // it found. The arguments 1 and "a" give "1 a ", with the last blank kept.
    const int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i)
        text.append(lua::printedText(L, i)).push_back(' ');
    return KQutils::stringToWstring(text);
}

} // namespace

int ScriptManager::luaLogHandler(LuaPlus::LuaState* state)
{
    lua_State* L = state->GetCState();
    checkReceiver(L);
    const std::wstring text = L"LUA LOG: " + argumentsText(L);
    // LOG writes to the framework logger alone, while _ALERT and _print go to every logger in the
    // list.
    if (KQutils::BasicLogger* logger = frameworkLogger())
        logger->log(KQutils::BasicLogger::Info, text);
    return 0;
}

int ScriptManager::luaAlertHandler(LuaPlus::LuaState* state)
{
    lua_State* L = state->GetCState();
    // Lua's own error reports call _ALERT with the message alone: a text in
    // the first place is accepted, the receiver is then the globals' one.
    if (lua_type(L, 1) != LUA_TSTRING)
        checkReceiver(L);
    logToLoggers(KQutils::BasicLogger::ERR, L"LUA _ALERT: " + argumentsText(L));
    return 0;
}

int ScriptManager::luaPrint(LuaPlus::LuaState* state)
{
    lua_State* L = state->GetCState();
    checkReceiver(L);
    // Position 1 is the receiver, so the text is at 2. It has to be a real string: a number raises
    // the argument error instead of being converted.
    if (lua_type(L, 2) != LUA_TSTRING)
        state->ArgError(2, L"bad argument");
    logToLoggers(KQutils::BasicLogger::StdOut, wide(L, 2));
    return 0;
}

// ---- the general app functions ------------------------------------------

int ScriptManager::luaEvent(LuaPlus::LuaState* state)
{
    checkArguments(state, {LUA_TSTRING, LUA_TSTRING});
    lua_State* L = state->GetCState();
    // The result comes from raise: true when no handler answers, otherwise the last function
    // handler that returned something other than nil decides. A handler that returns false
    // followed by one that returns true gives true. Both texts pass as C strings and so end at
    // their first zero character.
    const bool result = callEventTableC(wide(L, 1).c_str(), wide(L, 2).c_str());
    lua_pushboolean(L, result);
    return 1;
}

int ScriptManager::luaDump(LuaPlus::LuaState*)
{
    dumpState();
    return 0;
}

void ScriptManager::dumpState()
{
    lua_State* L = getLuaState()->GetCState();
    std::set<const void*> seen;
    // Writes the table on top of the stack, entries indented by depth;
    // a table met again is named, not expanded (globals refer to themselves).
    auto dumpTable = [&](auto& self, int depth) -> void {
        // Marked before its entries are walked, so that a table which contains itself, as the
        // globals do through _G, is not entered again.
        seen.insert(lua_topointer(L, -1));
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            std::string line(static_cast<std::size_t>(depth) * 2, ' ');
            lua_getglobal(L, "tostring");
            // The stack holds key, value and `tostring` here, so -3 is the key. It is converted
            // through a copy, because changing the original in place would break the next
            // lua_next.
            lua_pushvalue(L, -3);
            // A failed call leaves its error message where the result would be, so one pop serves
            // both outcomes and the message is printed in place of the text.
            lua_pcall(L, 1, 1, 0);
            line += lua_isstring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
            line += " = ";
            lua_getglobal(L, "tostring");
            lua_pushvalue(L, -2);
            lua_pcall(L, 1, 1, 0);
            line += lua_isstring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
            std::cout << line + '\n'; // one write per line: one log message each
            // The value is on top of the stack, just where the nested call expects its table. That
            // call leaves the table there, and the pop below then uncovers the key that lua_next
            // needs.
            if (lua_istable(L, -1) && !seen.contains(lua_topointer(L, -1)))
                self(self, depth + 1);
            lua_pop(L, 1);
        }
    };
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    // The lambda receives itself as an argument because it can't name itself inside its own body.
    // Depth 0 prints the globals without indentation, depth 2 with four blanks.
    dumpTable(dumpTable, 0);
    lua_pop(L, 1);
    std::cout.flush();
}

int ScriptManager::luaRegex(LuaPlus::LuaState* state)
{
    checkArguments(state, {LUA_TSTRING, LUA_TSTRING});
    lua_State* L = state->GetCState();
    const auto groups = regEx(wide(L, 1), wide(L, 2));
    // The script can tell the cases apart: a match of a pattern without groups gives an empty
    // table, while no match or a bad pattern gives nil.
    if (groups)
        pushStringList(L, *groups);
    else
        lua_pushnil(L);
    return 1;
}

std::optional<std::vector<std::wstring>> ScriptManager::regEx(const std::wstring& pattern,
                                                              const std::wstring& text) const
{
    wxLogNull quiet; // a bad pattern is an answer (nil), not a message
    wxRegEx expression;
    if (!expression.Compile(wxString(pattern), wxRE_ADVANCED))
        return std::nullopt;
    const wxString subject(text);
    if (!expression.Matches(subject))
        return std::nullopt;
    std::vector<std::wstring> groups;
    // Match 0 is the whole matched text and is left out. The pattern "(a+)=(b+)" on "aa=b" has a
    // match count of 3 and returns "aa" and "b".
    for (std::size_t i = 1; i < expression.GetMatchCount(); ++i)
        groups.push_back(expression.GetMatch(subject, i).ToStdWstring());
    return groups;
}

int ScriptManager::luaEnumerateFiles(LuaPlus::LuaState* state)
{
    checkArguments(state, {LUA_TSTRING, LUA_TSTRING});
    lua_State* L = state->GetCState();
    pushStringList(L, enumerateFiles(wide(L, 1), wide(L, 2)));
    return 1;
}

std::vector<std::wstring> ScriptManager::enumerateFiles(const std::wstring& directory,
                                                        const std::wstring& expression) const
{
    const std::wstring prefix = withSlash(directory);
    // Yields full paths, not bare names: both "logs" and "logs/" give "logs/a.txt". Subfolders are
    // not searched.
    return listDirectory(
        directory, expression, [](const fs::directory_entry& e) { return e.is_regular_file(); },
        [&](const std::wstring& name) { return prefix + name; });
}

int ScriptManager::luaEnumerateDirectories(LuaPlus::LuaState* state)
{
    checkArguments(state, {LUA_TSTRING, LUA_TSTRING});
    lua_State* L = state->GetCState();
    pushStringList(L, enumerateDirectories(wide(L, 1), wide(L, 2)));
    return 1;
}

std::vector<std::wstring> ScriptManager::enumerateDirectories(const std::wstring& directory,
                                                              const std::wstring& expression) const
{
    // Each result ends with a slash, so a file name can be appended directly: "logs" with the
    // subfolder "old" gives "logs/old/".
    return listDirectory(
        directory, expression, [](const fs::directory_entry& e) { return e.is_directory(); },
        [&](const std::wstring& name) { return directory + L"/" + name + L"/"; });
}

// Generates the Lua side of a path function: one string argument in, the boolean of the named
// member out. A new path function of this shape needs a line below, its declarations in the class
// and an entry in registerAppFunctions.
#define VEK_PATH_PREDICATE(LuaName, Member)                                 \
    int ScriptManager::LuaName(LuaPlus::LuaState* state)                    \
    {                                                                       \
        checkArguments(state, {LUA_TSTRING});                               \
        lua_State* L = state->GetCState();                                  \
        lua_pushboolean(L, Member(wide(L, 1)));                             \
        return 1;                                                           \
    }
VEK_PATH_PREDICATE(luaDirectoryExists, directoryExists)
VEK_PATH_PREDICATE(luaFileExists, fileExists)
VEK_PATH_PREDICATE(luaCreateDirectory, createDirectory)
VEK_PATH_PREDICATE(luaRemoveDirectory, removeDirectory)
#undef VEK_PATH_PREDICATE

bool ScriptManager::directoryExists(const std::wstring& path) const
{
    std::error_code error;
    // The error-code form answers false for a missing or unreadable path instead of throwing.
    // Symbolic links are followed, so a link to a folder counts as one.
    return fs::is_directory(pathOf(path), error);
}

bool ScriptManager::fileExists(const std::wstring& path) const
{
    std::error_code error;
    return fs::is_regular_file(pathOf(path), error);
}

bool ScriptManager::createDirectory(const std::wstring& path) const
{
    std::error_code error;
    fs::create_directories(pathOf(path), error);
    // The return value of create_directories is ignored because it is false for a folder that
    // already exists, which counts as success here. Missing parent folders are created too; a file
    // of that name gives false.
    return !error && fs::is_directory(pathOf(path), error);
}

bool ScriptManager::removeDirectory(const std::wstring& path) const
{
    std::error_code error;
    // The folder test comes first because fs::remove would delete a plain file as well. The folder
    // must be empty, as remove does not descend; for a symbolic link to a folder it removes the
    // link itself.
    return fs::is_directory(pathOf(path), error) && fs::remove(pathOf(path), error) && !error;
}

int ScriptManager::luaMoveFile(LuaPlus::LuaState* state)
{
    checkArguments(state, {LUA_TSTRING, LUA_TSTRING});
    lua_State* L = state->GetCState();
    lua_pushboolean(L, moveFile(wide(L, 1), wide(L, 2)));
    return 1;
}

bool ScriptManager::moveFile(const std::wstring& source, const std::wstring& dest) const
{
    const fs::path from = pathOf(source);
    const fs::path to = pathOf(dest);
    std::error_code error;
    // Only regular files are moved; a folder or a missing source fails before anything is touched.
    if (!fs::is_regular_file(from, error))
        return false;
    // On the same file system this one step does the whole move and replaces an existing
    // destination file.
    fs::rename(from, to, error);
    if (!error)
        return true;
    if (error != std::errc::cross_device_link)
        return false; // nothing changed: source and destination stay as they were
    // Another file system: copy beside the destination and rename the copy
    // over it, so the destination is replaced whole or not at all; then the
    // source goes. When it cannot, both copies remain and the move failed.
    std::string beside = (to.parent_path().empty() ? fs::path(".") : to.parent_path()).string() + "/.moveXXXXXX";
    // mkstemp writes the unique name over the X characters in `beside`, hence the writable buffer,
    // and creates the file. For the destination "out/a.txt" it lies in "out", so the later rename
    // stays within one file system.
    const int descriptor = mkstemp(beside.data());
    if (descriptor < 0)
        return false;
    // Only the reserved name is needed, as copy_file opens the path itself. The file already
    // exists by then, which is why the copy below has to allow overwriting.
    close(descriptor);
    // The rename runs only after a complete copy. It returns nothing, so the comma expression
    // yields `error` as the condition; if either step fails, the temporary file is removed and the
    // source is still in place.
    if (!fs::copy_file(from, beside, fs::copy_options::overwrite_existing, error) ||
        (fs::rename(beside, to, error), error)) {
        fs::remove(beside, error);
        return false;
    }
    return fs::remove(from, error) && !error;
}

int ScriptManager::luaCopyFile(LuaPlus::LuaState* state)
{
    checkArguments(state, {LUA_TSTRING, LUA_TSTRING});
    lua_State* L = state->GetCState();
    lua_pushboolean(L, copyFile(wide(L, 1), wide(L, 2)));
    return 1;
}

bool ScriptManager::copyFile(const std::wstring& source, const std::wstring& dest) const
{
    std::error_code error;
    return fs::copy_file(pathOf(source), pathOf(dest), fs::copy_options::overwrite_existing, error) && !error;
}

int ScriptManager::luaYield(LuaPlus::LuaState*)
{
    yield();
    return 0;
}

void ScriptManager::yield()
{
    // With true, a call made while another yield is running returns quietly instead of raising
    // wxWidgets' recursion assertion. Handlers can run inside this call, so state may have changed
    // when it returns.
    if (wxTheApp)
        wxTheApp->Yield(true);
}

int ScriptManager::luaSetErrorLevel(LuaPlus::LuaState* state)
{
    checkArguments(state, {LUA_TNUMBER});
    const double level = lua_tonumber(state->GetCState(), 1);
    // Clamped before the cast, because converting a double outside the range of int is undefined.
    // 3000000000 becomes 2147483647, and a fraction is cut off: 2.9 becomes 2.
    setErrorLevelCmd(static_cast<int>(std::clamp(level, -2147483648.0, 2147483647.0)));
    return 0;
}

void ScriptManager::setErrorLevelCmd(int level)
{
    // The cast gives null both without an application object and for one of another class; the
    // level is then ignored.
    if (auto* app = dynamic_cast<VEKCommonApp*>(wxTheApp))
        app->setExitErrorLevel(level);
}

int ScriptManager::luaExecute(LuaPlus::LuaState* state)
{
    // All three arguments are required, and the last two must be real booleans: nil or a missing
    // value raises the argument error.
    checkArguments(state, {LUA_TSTRING, LUA_TBOOLEAN, LUA_TBOOLEAN});
    lua_State* L = state->GetCState();
    const int result = execute(wide(L, 1), lua_toboolean(L, 2) != 0, lua_toboolean(L, 3) != 0);
    lua_pushnumber(L, result);
    return 1;
}

int ScriptManager::execute(const std::wstring& command, bool /*show*/, bool wait)
{
    const std::wstring prefix = L"/bin/sh -c ";
    // The prefix serves the length check alone and is not part of what is run. Its 11 characters
    // count towards the limit, which is measured in wide characters, and a command that is too
    // long returns -1 without starting anything.
    if (prefix.size() + command.size() > MaxCommandLineLength)
        return -1;
    const std::string commandText = KQutils::wstringToString(command);
    char shell[] = "/bin/sh";
    char option[] = "-c";
    // The command is one argument, so the shell parses it exactly as given, with no extra quoting.
    // posix_spawn takes pointers to non-const characters but does not change the text; the list
    // must end with null.
    char* arguments[] = {shell, option, const_cast<char*>(commandText.c_str()), nullptr};
    pid_t child = 0;
    // The error comes back as the return value, not through errno, and is passed on to the caller
    // as the result.
    const int error = posix_spawn(&child, shell, nullptr, nullptr, arguments, environ);
    if (error != 0) {
        if (KQutils::BasicLogger* logger = frameworkLogger())
            logger->log(KQutils::BasicLogger::ERR, L"Unable to invode /bin/sh");
        return error;
    }
    if (!wait) {
        // An ended child stays a zombie until someone waits for it, so a detached thread does
        // that. It captures the process id by value because this function returns first; the 0
        // below means started, not succeeded.
        std::thread([child] { waitpid(child, nullptr, 0); }).detach();
        return 0;
    }
    int status = 0;
    if (waitpid(child, &status, 0) < 0)
        return 259;
    // Follows the shell's convention: a command that ends with exit code 3 gives 3, one killed by
    // signal 9 gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace VEK
