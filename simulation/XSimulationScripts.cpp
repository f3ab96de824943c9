#include "simulation/XSimulationScripts.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XSceneSettings.h"
#include "core/python/XPythonScript.h"
#include "platform/kqutils/StringUtils.h"
#include "platform/luaplus/LuaState.h"
#include "widgets/windows/KQMessageBox.h"

#include <lua5.1/lua.hpp>
#include <wx/defs.h>

#include <cstring>
#include <set>
#include <utility>

namespace KQXSimulation {

namespace {

std::function<std::wstring()>& scenePathSource()
{
    static std::function<std::wstring()> source;
    return source;
}

/// The trust keys the user said Yes to in this session.
std::set<std::wstring>& trustedScenes()
{
    static std::set<std::wstring> keys;
    return keys;
}

/// The environment's "__index": the global of that name from the table in
/// upvalue 1, nil for a blocked name.
int readUnblockedGlobal(lua_State* L)
{
    if (lua_type(L, 2) == LUA_TSTRING) {
        const char* name = lua_tostring(L, 2);
        for (const char* blocked : XSimulationScripts::BlockedLuaNames)
            if (std::strcmp(name, blocked) == 0) {
                lua_pushnil(L);
                return 1;
            }
    }
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(1));
    return 1;
}

} // namespace

XSimulationScripts::~XSimulationScripts()
{
    // The environment lives in the application's state, which outlives every
    // run; a state that changed meanwhile no longer holds the reference.
    LuaPlus::LuaState* state = applicationLuaState();
    if (m_environment != LUA_NOREF && state && state->GetCState() == m_environmentState)
        luaL_unref(m_environmentState, LUA_REGISTRYINDEX, m_environment);
}

void XSimulationScripts::SetScenePathSource(std::function<std::wstring()> source)
{
    scenePathSource() = std::move(source);
}

void XSimulationScripts::ForgetTrustedScenes() { trustedScenes().clear(); }

void XSimulationScripts::Run(const std::wstring& source, int language)
{
    if (source.empty())
        return;
    if (language == LuaLanguage)
        runLua(source);
    else if (language == PythonLanguage)
        runPython(source);
}

void XSimulationScripts::pushEnvironment(lua_State* L)
{
    if (m_environment != LUA_NOREF && m_environmentState == L) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_environment);
        return;
    }
    lua_newtable(L); // the environment
    lua_newtable(L); // its metatable
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_pushcclosure(L, &readUnblockedGlobal, 1);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "_G");
    lua_pushvalue(L, -1);
    m_environment = luaL_ref(L, LUA_REGISTRYINDEX);
    m_environmentState = L;
}

void XSimulationScripts::runLua(const std::wstring& source)
{
    LuaPlus::LuaState* state = applicationLuaState();
    if (!state)
        return;
    lua_State* L = state->GetCState();
    KQX::XChangeBlock block(KQX::XApplication::Instance().ActiveScene(), L"Execute Lua Script", true);
    const int top = lua_gettop(L);
    const std::string text = KQutils::wstringToString(source);
    int status = luaL_loadbuffer(L, text.data(), text.size(), "simulation script");
    if (status == 0) {
        pushEnvironment(L);
        lua_setfenv(L, -2);
        status = lua_pcall(L, 0, 0, 0);
    }
    if (status != 0) {
        const char* message = lua_tostring(L, -1);
        logLuaExceptionError(KQutils::stringToWstring(message ? message : "(no message)"));
    }
    lua_settop(L, top);
}

void XSimulationScripts::runPython(const std::wstring& source)
{
    if (pythonAllowed())
        KQX::XApplication::Instance().PythonScript().RunScript(source.c_str());
}

bool XSimulationScripts::pythonAllowed()
{
    if (m_pythonAllowed)
        return *m_pythonAllowed;
    KQX::XApplication& application = KQX::XApplication::Instance();
    const KQX::XSceneSettings settings = application.ActiveScene().SceneSettings();
    const std::wstring path = scenePathSource() ? scenePathSource()() : std::wstring();
    const std::wstring scripts = settings.StartScript().String() + L'\0' + settings.UpdateScript().String() + L'\0' +
                                 settings.EndScript().String();
    const std::wstring key = path + L'\n' + std::to_wstring(std::hash<std::wstring>{}(scripts));
    bool allowed = trustedScenes().count(key) != 0;
    if (!allowed) {
        const std::wstring shown = path.empty() ? std::wstring(L"The unsaved scene") : L"The scene '" + path + L"'";
        const int answer = wxUtils::KQMessageBox(
            shown + L" runs Python simulation scripts, which can do anything you can do on this computer.\n"
                    L"Run them?",
            L"Kalvora", wxYES_NO | wxICON_WARNING);
        allowed = answer == wxYES;
        if (allowed)
            trustedScenes().insert(key);
    }
    if (!allowed)
        application.Log(KQutils::BasicLogger::Warn,
                        L"Simulation: the Python scripts of " +
                            (path.empty() ? std::wstring(L"the unsaved scene") : L"'" + path + L"'") +
                            L" were not run: the scene is not trusted.");
    m_pythonAllowed = allowed;
    return allowed;
}

} // namespace KQXSimulation
