#pragma once
/// \file
/// The check of a Lua number read as an index (a viewport, a position in
/// the selection): Lua numbers are doubles, and one outside the range of an
/// int would wrap when converted, so that 2^32 + 1 named the first viewport.

#include "platform/luaplus/LuaState.h"

#include <lua5.1/lua.hpp>

#include <limits>

namespace KQX {

/// Raises the Lua argument error at `position` when the argument there is a
/// number that no int holds with room for the 1-based conversion (NaN
/// included); any other value is left to the argument reader.
inline void refuseIndexOutOfRange(LuaPlus::LuaState* state, int position)
{
    lua_State* L = state->GetCState();
    if (lua_type(L, position) != LUA_TNUMBER)
        return;
    const double value = lua_tonumber(L, position);
    constexpr double lowest = std::numeric_limits<int>::min() + 1.0;
    constexpr double highest = std::numeric_limits<int>::max();
    if (!(value >= lowest && value <= highest))
        luaL_argerror(L, position, "index out of range");
}

} // namespace KQX
