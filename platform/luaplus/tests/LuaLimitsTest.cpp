// The bounds every state of LuaStateOwner has: patterns that would recurse
// too deep are refused with a Lua error, and an allowance caps its memory.
#include "platform/luaplus/LuaMemoryLimit.h"
#include "platform/luaplus/LuaPatternLimit.h"
#include "platform/luaplus/LuaState.h"

#include <lua5.1/lua.hpp>

#include <gtest/gtest.h>

#include <string>

namespace lua_limits_test {

using LuaPlus::LuaStateOwner;

/// Runs `code` protected; the error message, or "" when it ran.
std::string run(LuaStateOwner& owner, const std::string& code)
{
    lua_State* L = owner->GetCState();
    std::string error;
    // A failed load leaves its message on top of the stack just as a failed call does, so one read
    // serves both. lua_tostring gives null for an error value that is neither string nor number.
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
        error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no message)";
    // Cleared only after the copy into `error`, since the text belongs to Lua and may be collected
    // once it is off the stack.
    lua_settop(L, 0);
    return error;
}

TEST(LuaPatternLimit, TheDepthCountsRepeatedItemsAndCaptures)
{
    // A repeated item counts one and a capture two, "()" included, so "(a)(b)" gives 4. Repetition
    // marks inside a set or after a '%' are plain characters and count nothing, and a malformed
    // pattern gives a number, not an error.
    const struct {
        std::string pattern;
        int depth;
    } cases[] = {
        {"abc", 0},      {"a?b*c+d-", 4},
        {"^a?$", 1},     {"(a)(b)", 4},
        {"()a", 2},      {"[a?*]", 0},
        {"[]?]?", 1},    {"[^%]]*x", 1},
        {"%a*%%?%d", 2}, {"%b()*", 0},                    // '*' after a balance is a plain character
        {"%f[%w]a*", 1}, {std::string("a?\0b?c?", 7), 1}, // a zero byte ends a pattern
        {"[", 0},        {"%", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LuaPlus::PatternDepth(c.pattern.data(), c.pattern.size()), c.depth) << c.pattern;
}

TEST(LuaPatternLimit, ADeepPatternIsRefusedByEveryMatchingFunction)
{
    LuaStateOwner owner;
    // The pattern that took the program down: 300,000 optional items.
    const std::string deep =
        "local s, p = string.rep('a', 300000), string.rep('a?', 300000) .. string.rep('a', 300000)\n";
    // The iterators of gmatch and gfind are called once as well, so the refusal may come at their
    // creation or at the first step.
    for (const char* call :
         {"string.find(s, p)", "string.match(s, p)", "string.gmatch(s, p)()", "string.gsub(s, p, '')", "s:find(p)",
          "string.gfind(s, p)()", "local m = ('x'):match(string.rep('(', 201))"}) {
        SCOPED_TRACE(call);
        EXPECT_NE(run(owner, deep + call).find("pattern too complex"), std::string::npos);
    }
    // One item past the 200 that the next test lets through; the refusal is an ordinary error that
    // pcall catches.
    EXPECT_EQ(run(owner, "assert(pcall(string.find, 'aa', string.rep('a?', 201)) == false)"), "");
}

TEST(LuaPatternLimit, PatternsWithinTheLimitMatchAsBefore)
{
    LuaStateOwner owner;
    // The first line sits exactly on the limit with 200 optional items. The last passes numbers,
    // which must still be taken as the strings "12345" and "34".
    EXPECT_EQ(run(owner, R"(
        assert(string.find(string.rep('a', 100) .. 'b', string.rep('a?', 200) .. 'b') == 1)
        assert(select(2, string.find('key = value', '(%w+)%s*=%s*(%w+)')) == 11)
        assert(string.match('key = value', '(%w+)%s*=%s*(%w+)') == 'key')
        local n = 0 for w in string.gmatch('one two three', '%a+') do n = n + 1 end assert(n == 3)
        assert(select(2, string.gsub('hello world', 'o', '0')) == 2)
        assert(('x1y22'):gsub('%d+', '#') == 'x#y#')
        assert(string.find('a.b', '.', 1, true) == 2)
        assert(string.find(12345, 34) == 3)
    )"),
              "");
}

TEST(LuaMemoryLimit, AnAllowanceEndsATableGrownWithoutEndAndThenLifts)
{
    LuaStateOwner owner;
    lua_State* L = owner->GetCState();
    ASSERT_NE(LuaPlus::LuaMemory::Of(L), nullptr);
    // Appending #t makes the strings differ; Lua keeps equal strings once, and then only the table
    // would grow.
    const std::string grow = "local t = {} while true do t[#t + 1] = string.rep('x', 1000) .. #t end";
    {
        LuaPlus::LuaMemoryAllowance allowance(L, 8 * 1024 * 1024);
        EXPECT_EQ(run(owner, grow), "not enough memory");
        // error(e) would normally put a place in front of the text, so the bare message shows that
        // memory ran out again after the catch.
        EXPECT_EQ(run(owner, "local ok, e = pcall(function() " + grow + " end) assert(not ok) error(e)"),
                  "not enough memory")
            << "a script that catches the error meets it again";
    }
    // The allowance has ended with its block; the full collection frees the dead table so that
    // `used` can fall below the mark.
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_LT(LuaPlus::LuaMemory::Of(L)->used, std::size_t{4 * 1024 * 1024});
    // About 20 MB of strings, well over the 8 MB allowed before.
    EXPECT_EQ(run(owner, "local t = {} for i = 1, 20000 do t[i] = string.rep('x', 1000) .. i end"), "")
        << "without an allowance the state grows past it";
}

TEST(LuaMemoryLimit, AStateOfAnotherAllocatorIsLeftAlone)
{
    lua_State* L = luaL_newstate();
    EXPECT_EQ(LuaPlus::LuaMemory::Of(L), nullptr);
    {
        // One byte would stop any state it applied to; here it must begin and end without effect,
        // and the state must still close.
        LuaPlus::LuaMemoryAllowance allowance(L, 1);
    }
    lua_close(L);
}

} // namespace lua_limits_test
