#include "platform/luaplus/LuaState.h"

#include "platform/luaplus/LuaObject.h"
#include "platform/luaplus/LuaPatternLimit.h"
#include "platform/kqutils/StringUtils.h"

#include <lua5.1/lua.hpp>

#include <cstdlib>
#include <cstring>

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

namespace {

/// The message handler of a named chunk's run: a text message that does not
/// start with the chunk's place gets the innermost line of the chunk on the
/// stack put in front ("name:3: "). The chunk's source is upvalue 1.
int placeInChunk(lua_State* state)
{
    if (!lua_isstring(state, 1))
        return 1; // an error value of another kind passes as it is
    const char* source = lua_tostring(state, lua_upvalueindex(1));
    lua_Debug frame;
    for (int level = 1; lua_getstack(state, level, &frame); ++level) {
        if (!lua_getinfo(state, "Sl", &frame) || frame.currentline <= 0 || std::strcmp(frame.source, source) != 0)
            continue;
        const std::string place = std::string(source + 1) + ":";
        if (std::strncmp(lua_tostring(state, 1), place.c_str(), place.size()) != 0)
            lua_pushfstring(state, "%s%d: %s", place.c_str(), frame.currentline, lua_tostring(state, 1));
        return 1;
    }
    return 1;
}

} // namespace

int LuaState::DoString(const std::wstring& text, const std::string& name, std::wstring* error) const
{
    const int top = lua_gettop(m_state);
    // "=" names the chunk in messages as given, without Lua's [string "..."].
    const std::string source = "=" + name;
    lua_pushstring(m_state, source.c_str());
    lua_pushcclosure(m_state, &placeInChunk, 1);
    int status = LoadBuffer(KQutils::wstringToString(text), source);
    if (status == 0)
        status = lua_pcall(m_state, 0, 0, top + 1);
    if (status != 0 && error) {
        const char* message = lua_tostring(m_state, -1);
        *error = message ? KQutils::stringToWstring(message) : std::wstring();
    }
    lua_settop(m_state, top);
    return status;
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
