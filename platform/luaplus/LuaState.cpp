#include "platform/luaplus/LuaState.h"

#include "platform/luaplus/LuaObject.h"
#include "platform/luaplus/LuaPatternLimit.h"
#include "platform/kqutils/StringUtils.h"

#include <lua5.1/lua.hpp>

#include <cstdlib>

namespace LuaPlus {

int LuaState::GetTop() const { return lua_gettop(m_state); }

LuaObject LuaState::GetGlobals() const
{
    lua_pushvalue(m_state, LUA_GLOBALSINDEX);
    LuaObject globals(this, -1);
    lua_pop(m_state, 1);
    return globals;
}

LuaObject LuaState::Stack(int index) const { return LuaObject(this, index); }

void LuaState::ArgError(int argument, const std::wstring& message) const
{
    const std::string text = KQutils::wstringToString(message);
    luaL_argerror(m_state, argument, text.c_str());
    // luaL_argerror raises and never comes back.
    std::abort();
}

int LuaState::LoadBuffer(const std::string& text, const std::string& chunkName) const
{
    return luaL_loadbuffer(m_state, text.data(), text.size(), chunkName.c_str());
}

namespace {

/// Runs the function that a load left on the stack (or keeps the load's
/// error), hands the message to `error` and restores the stack to `top`.
int runLoaded(lua_State* state, int top, int status, std::wstring* error)
{
    if (status == 0)
        status = lua_pcall(state, 0, 0, 0);
    if (status != 0 && error) {
        const char* message = lua_tostring(state, -1);
        *error = message ? KQutils::stringToWstring(message) : std::wstring();
    }
    lua_settop(state, top);
    return status;
}

} // namespace

int LuaState::DoString(const std::wstring& text, std::wstring* error) const
{
    const int top = lua_gettop(m_state);
    return runLoaded(m_state, top, LoadBuffer(KQutils::wstringToString(text), "chunk"), error);
}

int LuaState::DoFile(const std::wstring& path, std::wstring* error) const
{
    const int top = lua_gettop(m_state);
    return runLoaded(m_state, top, luaL_loadfile(m_state, KQutils::wstringToString(path).c_str()), error);
}

namespace {
/// Registry key of the main thread, so that values referenced from inside a
/// coroutine stay usable after the coroutine is gone.
constexpr const char* kMainStateKey = "kalvora.luaplus.mainstate";
} // namespace

lua_State* LuaState::MainState(lua_State* state)
{
    lua_getfield(state, LUA_REGISTRYINDEX, kMainStateKey);
    lua_State* main = lua_tothread(state, -1);
    lua_pop(state, 1);
    return main ? main : state;
}

LuaStateOwner::LuaStateOwner()
    : m_memory(std::make_unique<LuaMemory>()), m_view(lua_newstate(&LuaMemory::Allocate, m_memory.get()))
{
    lua_State* state = m_view.GetCState();
    luaL_openlibs(state);
    LimitPatternDepth(state);
    lua_pushthread(state);
    lua_setfield(state, LUA_REGISTRYINDEX, kMainStateKey);
}

LuaStateOwner::~LuaStateOwner() { lua_close(m_view.GetCState()); }

} // namespace LuaPlus
