#pragma once
/// \file
/// Tests of one argument of a Lua call by its Lua type, for the handlers
/// whose plain arguments have no sound default: the typed readers leave a
/// missing argument as it was, so such a handler asks first whether the
/// argument was given and changes nothing when it was not.
///
/// `position` counts the arguments after the receiver from 1; the
/// dispatcher's copy of the receiver on top of the stack is never an
/// argument (XLuaDispatch.h).

#include "platform/luaplus/LuaState.h"

#include <lua5.1/lua.hpp>

#include <cmath>

namespace KQX {

/// The Lua type of the argument at `position`; LUA_TNONE past the last.
inline int XLuaArgumentType(LuaPlus::LuaState* state, int position)
{
    lua_State* L = state->GetCState();
    const int slot = position + 1;
    return slot < lua_gettop(L) ? lua_type(L, slot) : LUA_TNONE;
}

/// The number of arguments after the receiver.
inline int XLuaArgumentCount(LuaPlus::LuaState* state)
{
    const int top = lua_gettop(state->GetCState());
    return top > 2 ? top - 2 : 0;
}

/// Whether the argument at `position` is a number (any number for a float
/// reader).
inline bool XLuaNumberGiven(LuaPlus::LuaState* state, int position)
{
    return XLuaArgumentType(state, position) == LUA_TNUMBER;
}

/// Whether the argument at `position` is a whole number, as the integer
/// reader takes it.
inline bool XLuaIntegerGiven(LuaPlus::LuaState* state, int position)
{
    if (!XLuaNumberGiven(state, position))
        return false;
    const double value = lua_tonumber(state->GetCState(), position + 1);
    return std::isfinite(value) && std::floor(value) == value;
}

inline bool XLuaBooleanGiven(LuaPlus::LuaState* state, int position)
{
    return XLuaArgumentType(state, position) == LUA_TBOOLEAN;
}

} // namespace KQX
