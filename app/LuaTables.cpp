/*
 * Puts two C++ methods into Lua tables: the constructor fetches or makes each table through
 * globalTable(), then registers a method on it. Both are bound to this object, which cannot be
 * copied, so it must outlive the scripts' calls. On success each method pushes one value and
 * answers 1, the number of results Lua takes.
 */
#include "app/LuaTables.h"

#include "framework/app/VEKglobals.h"
#include "framework/env/EnvData.h"
#include "luaui/LuaUIPath.h"
#include "platform/luaplus/LuaObject.h"
#include "platform/luaplus/LuaState.h"
#include "widgets/LuaArgumentProcessor.h"

#include <lua5.1/lua.hpp>

namespace kalvora {

namespace {

/// The global table `name`, made when the global is nil; an unbound object
/// when the global holds anything else.
LuaPlus::LuaObject globalTable(LuaPlus::LuaState& state, const wchar_t* name)
{
    LuaPlus::LuaObject globals = state.GetGlobals();
    LuaPlus::LuaObject value = globals.GetByName(name);
    if (value.IsTable())
        return value;
    if (value.IsNil())
        return globals.CreateTable(name);
    return LuaPlus::LuaObject();
}

} // namespace

LuaTables::LuaTables(LuaPlus::LuaState* state) : m_state(state)
{
    if (!m_state)
        return;
    // Each table is handled alone: if `ui` already holds a string, only getWindow is left out.
    if (LuaPlus::LuaObject ui = globalTable(*m_state, L"ui"); ui.IsTable())
        ui.Register(L"getWindow", *this, &LuaTables::getWindow);
    if (LuaPlus::LuaObject utils = globalTable(*m_state, L"utils"); utils.IsTable())
        utils.Register(L"getRootFolder", *this, &LuaTables::getRootFolder);
}

int LuaTables::getWindow(LuaPlus::LuaState* state)
{
    if (!state)
        return 0;
    lua_State* L = state->GetCState();
    wxUtils::LuaArgumentProcessor arguments;
    arguments.addRequiredArgument(L"path");
    if (!arguments.process(state))
        return luaL_error(L, "Invalid parameters to getWindow()");
    std::wstring path;
    if (!arguments.getArgAsString(L"path", path))
        return luaL_argerror(L, 1, "Wrong type for path");
    kqlua::LuaUIPath(path).pushLuaObject(L);
    return 1;
}

int LuaTables::getRootFolder(LuaPlus::LuaState* state)
{
    if (!state)
        return 0;
    const VEK::EnvData* env = VEK::gVEK.envData;
    // Without environment data the result is an empty string, not nil. Lua copies the text, so the
    // temporary UTF-8 buffer may end with this statement.
    lua_pushstring(state->GetCState(), env ? env->getAppRootDir().utf8_str().data() : "");
    return 1;
}

} // namespace kalvora
