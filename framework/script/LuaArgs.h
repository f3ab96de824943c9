#pragma once
/// \file
/// Small helpers of the framework's Lua functions: wide text in and out of
/// the stack, and the argument check every `app` function makes first.

#include "platform/luaplus/LuaState.h"

#include <initializer_list>
#include <string>
#include <vector>

struct lua_State;

namespace VEK::lua {

/// The string at `index` as wide text (empty when not a string or number).
std::wstring wide(lua_State* L, int index);
void pushWide(lua_State* L, const std::wstring& text);
/// Raises "bad argument" at the first position whose Lua type is not the
/// expected one (no coercion: a number is no string, nil is nothing).
void checkArguments(LuaPlus::LuaState* state, std::initializer_list<int> types);
/// The receiver of an object function called with method syntax: argument
/// 1 as a full userdata gives its pointer; a table gives its raw member
/// "__object", which must be a userdata, else the Lua error "The table does
/// not have a userdata member called __object." is raised; anything else
/// raises the argument error "must be userdata or a table with a userdata
/// member called __object".
void* getLuaCallReceiver(lua_State* L);
/// The value at stack position `index` (positive) through the global
/// `tostring`, as print shows it; a result that is no string raises the Lua
/// error "`tostring' must return a string to `print'".
std::string printedText(lua_State* L, int index);
/// A new array (from index 1) of the texts.
void pushStringList(lua_State* L, const std::vector<std::wstring>& texts);

} // namespace VEK::lua
