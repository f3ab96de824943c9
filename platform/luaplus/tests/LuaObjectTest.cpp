/*
 * Checks how C++ reaches Lua values through LuaObject and how Lua calls back into C++ member
 * functions. Most tests open their own state, run a short chunk with DoString and read the results
 * back through the globals table. Host and Tracked are the C++ side of the callback tests: one
 * records what a registered method received, the other shows whether its frame was unwound.
 * Objects that hold Lua values are declared after the state's owner, so they are destroyed before
 * it closes the state.
 */
#include "platform/luaplus/LuaObject.h"

#include <lua5.1/lua.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using LuaPlus::LuaObject;
using LuaPlus::LuaState;
using LuaPlus::LuaStateOwner;

// Counts its live instances, to see that a Lua error unwinds C++ frames.
struct Tracked {
    static int live;
    Tracked() { ++live; }
    ~Tracked() { --live; }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
};
int Tracked::live = 0;

struct Host {
    int calls = 0;
    std::wstring lastText;

    // Follows Lua's convention for C functions: results are pushed on the stack and the return
    // value says how many there are. The result is the call count, so the script's value also
    // proves that this very host was called.
    int echo(LuaState* state)
    {
        ++calls;
        LuaObject argument = state->Stack(1);
        lastText = argument.GetString();
        lua_pushnumber(state->GetCState(), calls);
        return 1;
    }
    int fail(LuaState* state)
    {
        // Its destructor runs only if the error raised below unwinds this frame as an exception; a
        // longjmp would leave the count at 1.
        Tracked guard;
        state->ArgError(1, L"wrong \u00E9");
    }
};

TEST(LuaObjectTest, RegisteredMemberRunsOnItsObjectWithWideText)
{
    LuaStateOwner owner;
    Host host;
    LuaObject table = owner->GetGlobals().CreateTable(L"app");
    table.Register(L"echo", host, &Host::echo);
    std::wstring error;
    ASSERT_EQ(owner->DoString(L"result = app.echo('h\u00E9llo \U0001F600')", &error), 0) << error;
    EXPECT_EQ(host.calls, 1);
    EXPECT_EQ(host.lastText, L"h\u00E9llo \U0001F600");
    EXPECT_EQ(owner->GetGlobals().GetByName(L"result").GetNumber(), 1.0);
}

TEST(LuaObjectTest, ArgumentErrorUnwindsCppFramesAndNamesTheArgument)
{
    LuaStateOwner owner;
    Host host;
    owner->GetGlobals().CreateTable(L"app").Register(L"fail", host, &Host::fail);
    std::wstring error;
    EXPECT_NE(owner->DoString(L"app.fail(1)", &error), 0);
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_NE(error.find(L"bad argument #1 to 'fail' (wrong \u00E9)"), std::wstring::npos) << error;
}

TEST(LuaObjectTest, TypeTestsReadersAndTables)
{
    LuaStateOwner owner;
    ASSERT_EQ(owner->DoString(L"t = { n = 2.5, i = -3, s = 'x', b = true, 10, 20 }"), 0);
    const LuaObject t = owner->GetGlobals().GetByName(L"t");
    ASSERT_TRUE(t.IsTable());
    // Four named fields and two positional entries make 6.
    EXPECT_EQ(t.GetTableCount(), 6u);
    EXPECT_TRUE(t.GetByName(L"n").IsNumber());
    EXPECT_FALSE(t.GetByName(L"n").IsInteger());
    EXPECT_TRUE(t.GetByName(L"i").IsInteger());
    EXPECT_FALSE(t.GetByName(L"s").IsNumber());
    EXPECT_TRUE(t.GetByName(L"b").GetBoolean());
    EXPECT_TRUE(t.GetByName(L"missing").IsNil());
    EXPECT_EQ(t.GetByIndex(2).GetNumber(), 20.0);
    // A number is not converted to text here; the reader answers an empty string.
    EXPECT_EQ(std::wstring(t.GetByName(L"n").GetString()), L"");

    // The copy refers to the same Lua table, so a write through it shows in t, while Reset lets go
    // of the copy's reference alone.
    LuaObject copy = t;
    copy.SetString(L"s", L"y");
    EXPECT_EQ(std::wstring(t.GetByName(L"s").GetString()), L"y");
    copy.Reset();
    EXPECT_TRUE(copy.IsNil());
    EXPECT_FALSE(copy.IsBound());
}

// The integer reader truncates toward zero and clamps before the cast: a
// cast of a double outside int's range is undefined behaviour.
TEST(LuaObjectTest, IntegerReaderTruncatesAndClampsBeforeTheCast)
{
    LuaStateOwner owner;
    ASSERT_EQ(owner->DoString(L"v = { 2.9, -2.9, 1e300, -1e300, 0/0, '7', true, 2147483647 }"), 0);
    const LuaObject v = owner->GetGlobals().GetByName(L"v");
    EXPECT_EQ(v.GetCount(), 8);
    // Not a number gives 0, and so do the text '7' and true, which are not converted. The smallest
    // int is written as a subtraction because 2147483648 does not fit an int literal.
    const int expected[] = {2, -2, 2147483647, -2147483647 - 1, 0, 0, 0, 2147483647};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(v.GetByIndex(i + 1).GetInteger(), expected[i]) << "entry " << i + 1;
    EXPECT_EQ(v.GetByIndex(1).GetCount(), 0) << "a number has no array part";
}

TEST(LuaObjectTest, DoFileRunsAFileAndReportsAMissingOne)
{
    LuaStateOwner owner;
    const std::string path = ::testing::TempDir() + "luaplus_dofile.lua";
    {
        std::FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("fromFile = 5\n", file);
        std::fclose(file);
    }
    std::wstring error;
    // Widening byte by byte is right only for an ASCII path, which the temporary directory is
    // taken to be.
    EXPECT_EQ(owner->DoFile(std::wstring(path.begin(), path.end()), &error), 0) << error;
    EXPECT_EQ(owner->GetGlobals().GetByName(L"fromFile").GetNumber(), 5.0);
    EXPECT_EQ(owner->DoFile(L"/nonexistent/missing.lua", &error), LUA_ERRFILE);
    EXPECT_NE(error.find(L"missing.lua"), std::wstring::npos) << error;
    EXPECT_EQ(owner->GetTop(), 0);
    std::remove(path.c_str());
}

TEST(LuaObjectTest, LoadBufferCompilesWithoutRunning)
{
    LuaStateOwner owner;
    lua_State* L = owner->GetCState();
    EXPECT_EQ(owner->LoadBuffer("ran = true", "probe"), 0);
    EXPECT_TRUE(owner->GetGlobals().GetByName(L"ran").IsNil());
    // LoadBuffer leaves one value in either case, the function or the message, and the caller has
    // to pop it.
    lua_pop(L, 1);
    EXPECT_NE(owner->LoadBuffer("this is not lua", "probe"), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("probe"), std::string::npos);
    lua_pop(L, 1);
}

// The object is made from the coroutine's state, which is then collected. Reading it afterwards
// works only if the reference does not depend on that thread.
TEST(LuaObjectTest, ValuesReferencedInsideACoroutineOutliveIt)
{
    LuaStateOwner owner;
    struct Keeper {
        LuaObject kept;
        int keep(LuaState* state)
        {
            kept = state->Stack(1);
            return 0;
        }
    } keeper;
    owner->GetGlobals().CreateTable(L"k").Register(L"keep", keeper, &Keeper::keep);
    ASSERT_EQ(owner->DoString(L"local co = coroutine.create(function() k.keep({ v = 7 }) end) "
                              L"coroutine.resume(co) co = nil collectgarbage()"),
              0);
    EXPECT_EQ(keeper.kept.GetByName(L"v").GetNumber(), 7.0);
}

} // namespace
