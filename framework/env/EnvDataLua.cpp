// The environment's `app` functions.

#include "framework/env/EnvData.h"

#include "framework/app/VEKglobals.h"
#include "framework/script/LuaArgs.h"
#include "framework/script/ScriptManager.h"

#include <lua5.1/lua.hpp>

namespace VEK {

namespace {

// Leaves one string on the Lua stack; the returned 1 tells Lua how many results the function has.
int pushFolder(LuaPlus::LuaState* state, const wxString& folder)
{
    lua::pushWide(state->GetCState(), folder.ToStdWstring());
    return 1;
}

} // namespace

// gVEK.scriptManager is used without a null test, so it must be set before this call. The
// registrations refer to this very object, which cannot be copied, so it has to stay alive for as
// long as scripts can call these functions.
void EnvData::initLua()
{
    ScriptManager& s = *gVEK.scriptManager;
    s.registerAppFunction(L"getCmdLineChecks", *this, &EnvData::luaCmdLineChecks,
                          L"Returns a table of the commandline options that have been queried.");
    s.registerAppFunction(L"readConfig", *this, &EnvData::luaReadConfig, L"Retrieves a value from persistent state.");
    s.registerAppFunction(L"writeConfig", *this, &EnvData::luaWriteConfig, L"Stores a value in persistent state.");
    s.registerAppFunction(L"getAppExecutableDir", *this, &EnvData::luaExecutableDir,
                          L"Returns the Application executable directory.");
    s.registerAppFunction(L"getAppRootDir", *this, &EnvData::luaRootDir, L"Returns the Application Root directory.");
    s.registerAppFunction(L"getCommonScriptsDir", *this, &EnvData::luaCommonScriptsDir,
                          L"Returns the CommonScripts directory.");
    s.registerAppFunction(L"getAppScriptsDir", *this, &EnvData::luaScriptsDir,
                          L"Returns the Application Scripts directory.");
    s.registerAppFunction(L"getCommonPluginsDir", *this, &EnvData::luaCommonPluginsDir,
                          L"Returns the CommonPlugins directory.");
    s.registerAppFunction(L"getAppPluginsDir", *this, &EnvData::luaPluginsDir,
                          L"Returns the Application Plugins directory.");
    s.registerAppFunction(L"getAppResourcesDir", *this, &EnvData::luaResourcesDir,
                          L"Returns the Application Resources directory.");
    s.registerAppFunction(L"getLayoutsDir", *this, &EnvData::luaLayoutsDir, L"Returns the layouts directory.");
    s.registerAppFunction(L"isDebugBuild", *this, &EnvData::luaIsDebugBuild,
                          L"Returns true if this is a Debug build of VEK.");
    s.registerAppFunction(L"testCrash", *this, &EnvData::luaTestCrash,
                          L"Causes the app to crash, in order to test crash handling");
}

// Builds a fresh list on each call, so a script sees the options asked for up to that moment, in
// the order first asked.
int EnvData::luaCmdLineChecks(LuaPlus::LuaState* state)
{
    std::vector<std::wstring> names;
    for (const wxString& name : m_queriedOptions)
        names.push_back(name.ToStdWstring());
    lua::pushStringList(state->GetCState(), names);
    return 1;
}

int EnvData::luaReadConfig(LuaPlus::LuaState* state)
{
    lua::checkArguments(state, {LUA_TSTRING});
    // The temporary wide text lives until the end of the statement, so the key pointer stays valid
    // during the call. A missing key still pushes nil, which keeps the result count at one.
    configReadLua(lua::wide(state->GetCState(), 1).c_str(), state->GetCState());
    return 1;
}

int EnvData::luaWriteConfig(LuaPlus::LuaState* state)
{
    // Only the key is checked here. The value at position 2 may have any type, and configWriteLua
    // answers false for one it cannot store, which the script receives as its result.
    lua::checkArguments(state, {LUA_TSTRING});
    lua_State* L = state->GetCState();
    // The write finishes before its result is pushed, so position 2 still holds the script's value
    // while it is read.
    lua_pushboolean(L, configWriteLua(lua::wide(L, 1).c_str(), L, 2));
    return 1;
}

// These functions ask the getters on each call, so scripts see the same folders as the C++ code,
// each ending in "/". In a release the root, scripts, resources and layouts come from the data
// folder, while the plug-ins come from the executable's folder.
int EnvData::luaExecutableDir(LuaPlus::LuaState* state) { return pushFolder(state, getAppExecutableDir()); }
int EnvData::luaRootDir(LuaPlus::LuaState* state) { return pushFolder(state, getAppRootDir()); }
int EnvData::luaCommonScriptsDir(LuaPlus::LuaState* state) { return pushFolder(state, getCommonScriptsDir()); }
int EnvData::luaScriptsDir(LuaPlus::LuaState* state) { return pushFolder(state, getAppScriptsDir()); }
int EnvData::luaCommonPluginsDir(LuaPlus::LuaState* state) { return pushFolder(state, getCommonPluginsDir()); }
int EnvData::luaPluginsDir(LuaPlus::LuaState* state) { return pushFolder(state, getAppPluginsDir()); }
int EnvData::luaResourcesDir(LuaPlus::LuaState* state) { return pushFolder(state, getAppResourcesDir()); }
int EnvData::luaLayoutsDir(LuaPlus::LuaState* state) { return pushFolder(state, getLayoutsDir()); }

int EnvData::luaIsDebugBuild(LuaPlus::LuaState* state)
{
    // isDebugBuild is a constant false, so scripts get false even in a development build.
    lua_pushboolean(state->GetCState(), isDebugBuild());
    return 1;
}

int EnvData::luaTestCrash(LuaPlus::LuaState*)
{
    // No result count is returned because testCrash does not come back.
    testCrash();
}

} // namespace VEK
