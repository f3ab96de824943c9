// The plug-in manager's `app` functions.

#include "framework/plugins/PluginManager.h"

#include "framework/script/LuaArgs.h"

#include <lua5.1/lua.hpp>

namespace VEK {

int PluginManager::luaLoadPlugin(LuaPlus::LuaState* state)
{
    // The type must match exactly, so a number is refused here even though Lua would convert it to
    // a string. The script gets the answer of loadAndRegisterPlugin as a boolean.
    lua::checkArguments(state, {LUA_TSTRING});
    lua_pushboolean(state->GetCState(), loadAndRegisterPlugin(lua::wide(state->GetCState(), 1)));
    return 1;
}

int PluginManager::luaUnloadPlugin(LuaPlus::LuaState* state)
{
    lua::checkArguments(state, {LUA_TNUMBER});
    // No result goes back to the script: the plug-in can still be loaded when this returns, and a
    // refused unload is not reported here.
    unloadAndUnregisterPluginWhenIdle(static_cast<std::uint32_t>(lua_tointeger(state->GetCState(), 1)));
    return 0;
}

int PluginManager::luaGetPluginInfo(LuaPlus::LuaState* state)
{
    lua_State* L = state->GetCState();
    lua_createtable(L, static_cast<int>(m_loaded.size()), 0);
    int index = 1;
    for (const PluginHandle* handle : m_loaded) {
        // Nine is the number of fields set below, so the record's table is sized once.
        lua_createtable(L, 0, 9);
        // The record must be on top of the stack on entry. The pushed text moves it to -2, and
        // lua_setfield pops the text again.
        const auto setText = [L](const char* field, const std::wstring& text) {
            lua::pushWide(L, text);
            lua_setfield(L, -2, field);
        };
        lua_pushnumber(L, handle->getID());
        lua_setfield(L, -2, "id");
        setText("name", handle->getName());
        lua_pushnumber(L, handle->getVersion());
        lua_setfield(L, -2, "version");
        setText("versionstr", handle->getVersionString());
        setText("description", handle->getDescription());
        setText("filename", handle->getFilename());
        setText("copyright", handle->getCopyright());
        setText("vendor", handle->getVendor());
        lua_createtable(L, static_cast<int>(handle->getPluginDependencies().size()), 0);
        int dep = 1;
        for (const std::uint32_t id : handle->getPluginDependencies()) {
            lua_pushnumber(L, id);
            lua_rawseti(L, -2, dep++);
        }
        // Pops the finished dependency array into the record; the next call pops the record into
        // the list, which leaves the list on top for the return.
        lua_setfield(L, -2, "dependencies");
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

int PluginManager::luaGetPluginResourceDir(LuaPlus::LuaState* state)
{
    lua::checkArguments(state, {LUA_TNUMBER});
    std::wstring folder;
    if (getPluginResourceDir(static_cast<std::uint32_t>(lua_tointeger(state->GetCState(), 1)), folder))
        lua::pushWide(state->GetCState(), folder);
    else
        lua_pushnil(state->GetCState());
    return 1;
}

} // namespace VEK
