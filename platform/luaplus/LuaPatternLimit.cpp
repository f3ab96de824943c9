#include "platform/luaplus/LuaPatternLimit.h"

#include "platform/luaplus/LuaPatternFunctions.h"

#include <lua5.1/lua.hpp>

namespace LuaPlus {

namespace {

bool isRepetition(char c) { return c == '?' || c == '*' || c == '+' || c == '-'; }

/// The index after the set that opens at `at` ('['); `end` when it is not
/// closed (the matcher itself reports that).
std::size_t afterSet(const char* pattern, std::size_t at, std::size_t end)
{
    std::size_t i = at + 1;
    if (i < end && pattern[i] == '^')
        ++i;
    // The first character of a set is never its end: "[]]" is a set of "]".
    do {
        if (i >= end)
            return end;
        if (pattern[i++] == '%' && i < end)
            ++i;
    } while (i < end && pattern[i] != ']');
    return i < end ? i + 1 : end;
}

} // namespace

int PatternDepth(const char* pattern, std::size_t length)
{
    std::size_t end = 0;
    while (end < length && pattern[end] != '\0')
        ++end;
    int depth = 0;
    std::size_t i = 0;
    while (i < end) {
        const char c = pattern[i];
        if (c == '(' || c == ')') {
            ++depth;
            ++i;
            continue;
        }
        std::size_t next = i + 1;
        if (c == '%' && next < end) {
            const char escaped = pattern[next];
            if (escaped == 'b') { // balance: two characters, no recursion
                i = next + 3;
                continue;
            }
            if (escaped == 'f') { // frontier: a set, no recursion
                i = next + 1 < end && pattern[next + 1] == '[' ? afterSet(pattern, next + 1, end) : next + 1;
                continue;
            }
            next = next + 1;
        } else if (c == '[') {
            next = afterSet(pattern, i, end);
        }
        if (next < end && isRepetition(pattern[next])) {
            ++depth;
            ++next;
        }
        i = next;
    }
    return depth;
}

void RefuseDeepPattern(lua_State* L)
{
    std::size_t length = 0;
    const char* pattern = lua_tolstring(L, 2, &length);
    if (pattern && PatternDepth(pattern, length) > MaxPatternDepth)
        luaL_error(L, "pattern too complex: more than %d repeated items and captures", MaxPatternDepth);
}

void LimitPatternDepth(lua_State* L)
{
    lua_getglobal(L, "string");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const luaL_Reg bounded[] = {{"find", &LuaPatternFind},
                                {"match", &LuaPatternMatch},
                                {"gmatch", &LuaPatternGmatch},
                                {"gsub", &LuaPatternGsub}};
    for (const luaL_Reg& function : bounded) {
        lua_pushcfunction(L, function.func);
        lua_setfield(L, -2, function.name);
    }
    // Lua 5.1 keeps the old name of `gmatch` as well.
    lua_getfield(L, -1, "gfind");
    const bool hasOldName = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (hasOldName) {
        lua_pushcfunction(L, &LuaPatternGmatch);
        lua_setfield(L, -2, "gfind");
    }
    lua_pop(L, 1);
}

} // namespace LuaPlus
