#pragma once
/// \file
/// LuaPlus::LimitPatternDepth: Lua 5.1's pattern matcher recurses once for
/// every repeated item ("a?", "a*", "a+", "a-") and every capture bracket of
/// a pattern, in C and without a limit, so one long pattern overflows the
/// stack of the whole program. The string functions that match (`find`,
/// `match`, `gmatch` and its old name `gfind`, `gsub`) are replaced by those
/// of LuaPatternFunctions.h, which match alike but stop a match that
/// backtracks too long. Their matcher recurses the same way, so they first
/// refuse a pattern with more than MaxPatternDepth such items with the Lua
/// error "pattern too complex".

#include <cstddef>

struct lua_State;

namespace LuaPlus {

inline constexpr int MaxPatternDepth = 200;

/// How deep the matcher can recurse for `pattern` (its first `length`
/// bytes, up to a zero byte, which ends a pattern in Lua 5.1).
int PatternDepth(const char* pattern, std::size_t length);

/// Raises the Lua error "pattern too complex: more than 200 repeated items
/// and captures" when argument 2 of the running function is such a pattern.
void RefuseDeepPattern(lua_State* L);

/// Replaces the matching functions of the global `string` table of `L` by
/// the bounded ones (nothing when there is no such table).
void LimitPatternDepth(lua_State* L);

} // namespace LuaPlus
