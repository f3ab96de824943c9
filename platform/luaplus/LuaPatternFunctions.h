#pragma once
/// \file
/// `string.find`, `string.match`, `string.gmatch` and `string.gsub` of Lua
/// 5.1 on LuaPatternMatcher: the same arguments, results and error messages
/// as the library's own, but a call whose matching takes more than its step
/// budget raises the Lua error "pattern too complex: more than N matching
/// steps", which a script can catch with pcall. LimitPatternDepth installs
/// them; each refuses a pattern that would recurse too deep first.
///
/// The budget of one call (a whole `gsub`, one step of a `gmatch` loop) is
/// PatternStepBudgetBase plus PatternStepBudgetPerByte for every byte of the
/// subject: far more than ordinary patterns take on any text (they take a
/// few steps a byte), and about a second of matching on a short one, so a
/// pattern that backtracks without end stops soon while a gsub over a text
/// of hundreds of megabytes does not.

#include <cstdint>

struct lua_State;

namespace LuaPlus {

inline constexpr std::uint64_t PatternStepBudgetBase = 100'000'000;
inline constexpr std::uint64_t PatternStepBudgetPerByte = 256;

int LuaPatternFind(lua_State* L);
int LuaPatternMatch(lua_State* L);
int LuaPatternGmatch(lua_State* L);
int LuaPatternGsub(lua_State* L);

} // namespace LuaPlus
