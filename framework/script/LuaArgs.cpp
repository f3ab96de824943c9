/*
 * Moves text between the Lua stack and wide strings, and checks what a script passes in. The
 * argument check looks at raw Lua types, while the reading helper accepts whatever Lua can convert
 * to a string, so the check has to come first where the type matters. The pushing helpers leave
 * one new value on top of the stack.
 */
#include "framework/script/LuaArgs.h"

#include "platform/kqutils/StringUtils.h"

#include <lua5.1/lua.hpp>

namespace VEK::lua {

std::wstring wide(lua_State* L, int index)
{
    // The explicit length keeps text with embedded zeros whole. lua_tolstring turns a number into
    // a string in its stack slot, so a key in use by lua_next must not be read this way.
    std::size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return text ? KQutils::stringToWstring(std::string(text, length)) : std::wstring();
}

void pushWide(lua_State* L, const std::wstring& text)
{
    const std::string utf8 = KQutils::wstringToString(text);
    lua_pushlstring(L, utf8.data(), utf8.size());
}

void checkArguments(LuaPlus::LuaState* state, std::initializer_list<int> types)
{
    int position = 1;
    for (const int type : types) {
        if (lua_type(state->GetCState(), position) != type)
            state->ArgError(position, L"bad argument");
        ++position;
    }
}

void pushStringList(lua_State* L, const std::vector<std::wstring>& texts)
{
    lua_createtable(L, static_cast<int>(texts.size()), 0);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        pushWide(L, texts[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
}

} // namespace VEK::lua

namespace VEK::lua {

std::string printedText(lua_State* L, int index)
{
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, index);
    lua_call(L, 1, 1);
    std::size_t length = 0;
    const char* piece = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
    if (!piece)
        luaL_error(L, "`tostring' must return a string to `print'");
    // Copied before the pop, since Lua guarantees the pointer only while the string is on the
    // stack.
    std::string text(piece, length);
    lua_pop(L, 1);
    return text;
}

void* getLuaCallReceiver(lua_State* L)
{
    if (lua_type(L, 1) == LUA_TUSERDATA)
        return lua_touserdata(L, 1);
    if (!lua_istable(L, 1)) {
        luaL_argerror(L, 1, "must be userdata or a table with a userdata member called __object");
        return nullptr;
    }
    lua_pushstring(L, "__object");
    lua_rawget(L, 1);
    void* receiver = lua_isuserdata(L, -1) ? lua_touserdata(L, -1) : nullptr;
    // Kept apart from the pointer, because a light userdata may hold null and still counts as
    // present.
    const bool carries = lua_isuserdata(L, -1) != 0;
    lua_pop(L, 1);
    if (!carries)
        luaL_error(L, "The table does not have a userdata member called __object.");
    return receiver;
}

} // namespace VEK::lua
