#pragma once
/// \file
/// The dispatcher of the core's Lua functions: one C function per handler
/// member of KQX::XLuaScript, made from one template.
///
/// A call reaches the host through its first argument, the table the
/// function was called on (the colon call): its "__object" field holds the
/// host as a (light) userdata; a userdata first argument is taken as the
/// host itself. A first argument of any other type raises the argument
/// error "must be userdata or a table with a userdata member called
/// __object" (so does a dot call, whose first argument is a path or a
/// number); a table without a userdata "__object" raises "The table does
/// not have a userdata member called __object.".
///
/// Before the handler runs, a copy of the first argument is pushed on top
/// of the stack: the handler sees its receiver at 1, the script's arguments
/// at 2 to one below the top, and that copy at the top; the argument
/// readers count on this layout.

#include "core/lua/XLuaScript.h"
#include "platform/luaplus/LuaState.h"

namespace KQX {

/// The host of the call on `L` (see above); raises the two dispatch errors.
XLuaScript& XLuaCallHost(lua_State* L);

template <int (XLuaScript::*Handler)(LuaPlus::LuaState*)>
int XLuaDispatch(lua_State* L)
{
    XLuaScript& host = XLuaCallHost(L);
    LuaPlus::LuaState state(L);
    return (host.*Handler)(&state);
}

} // namespace KQX
