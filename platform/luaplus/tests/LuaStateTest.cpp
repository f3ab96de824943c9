// A named chunk's errors: each message starts with the chunk's name and
// the line of the chunk that was running, whatever raised it.

#include "platform/luaplus/LuaState.h"

#include <lua5.1/lua.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

using LuaPlus::LuaStateOwner;

TEST(LuaStateTest, NamedChunkErrorsStartWithTheNameAndTheLine)
{
    struct Case {
        const char* what;
        const wchar_t* text;
        const wchar_t* expected; // the message's start
    };
    const Case cases[] = {
        {"error() on line 3", L"local a = 1\nlocal b = 2\nerror('no rig')\n", L"chain.lua:3: no rig"},
        {"arithmetic on nil", L"\n\nlocal c = missing + 1\n", L"chain.lua:3: attempt to perform arithmetic"},
        {"a library function refusing its argument", L"\n\nstring.rep()\n", L"chain.lua:3: bad argument #1 to 'rep'"},
        {"error() one level up", L"local function check() error('up', 2) end\n\ncheck()\n", L"chain.lua:3: up"},
        {"inside a function of the chunk", L"local function deep()\n  local x = nil + 1\nend\ndeep()\n",
         L"chain.lua:2: attempt to perform arithmetic"},
        {"a syntax error", L"local a = 1\nlocal b =\n", L"chain.lua:3: unexpected symbol"},
    };
    for (const Case& c : cases) {
        LuaStateOwner owner;
        std::wstring error;
        EXPECT_NE(owner->DoString(c.text, "chain.lua", &error), 0) << c.what;
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.what << ": " << std::string(error.begin(), error.end());
        EXPECT_EQ(owner->GetTop(), 0) << c.what;
    }
    // An error value that is no text passes as it is; a good chunk runs.
    LuaStateOwner owner;
    std::wstring error = L"unchanged";
    EXPECT_NE(owner->DoString(L"error({})", "chain.lua", &error), 0);
    EXPECT_EQ(error, L"");
    EXPECT_EQ(owner->DoString(L"ran = 1", "chain.lua", &error), 0);
    EXPECT_EQ(owner->DoString(L"assert(ran == 1)", "chain.lua", nullptr), 0);
    // The text-only form keeps its own chunk name.
    EXPECT_NE(owner->DoString(L"error('x')", &error), 0);
    EXPECT_EQ(error.rfind(L"[string \"chunk\"]:1: x", 0), 0u);
}

/// Stops the running script between instructions, as a stop request does.
void stopBetweenInstructions(lua_State* state, lua_Debug*) { luaL_error(state, "the script was stopped"); }

TEST(LuaStateTest, AStopBetweenInstructionsIsPlacedAtTheLineThatRan)
{
    LuaStateOwner owner;
    lua_sethook(owner->GetCState(), &stopBetweenInstructions, LUA_MASKCOUNT, 1000);
    std::wstring error;
    EXPECT_NE(owner->DoString(L"local n = 0\nwhile true do\n  n = n + 1\nend\n", "loop.lua", &error), 0);
    EXPECT_TRUE(error.rfind(L"loop.lua:2: ", 0) == 0 || error.rfind(L"loop.lua:3: ", 0) == 0)
        << std::string(error.begin(), error.end());
    EXPECT_NE(error.find(L"the script was stopped"), std::wstring::npos);
}

} // namespace
