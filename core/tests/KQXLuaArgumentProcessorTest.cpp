/*
 * Runs the Lua argument processor inside real Lua calls and checks what it reads from the stack.
 * Setup publishes a C closure as a Lua global, and each test calls it with a piece of Lua argument
 * text. The closure declares the wanted positions and hands the processor to the test's lambda,
 * whose reads land in variables the test then compares. An empty error text means that nothing was
 * raised.
 */
#include "core/lua/KQXLuaArgumentProcessor.h"
#include "core/tests/LuaTestSupport.h"

#include <lua5.1/lua.hpp>

#include <gtest/gtest.h>

#include <functional>

namespace KQX::test {
namespace kqx_lua_argument_processor_test {

/// The Lua global "declared": a handler in method form (the dispatcher's
/// copy of the receiver pushed first) that declares `count` positions and
/// hands the processor to the test.
struct Handler {
    int count = 0;
    std::function<void(KQXLuaArgumentProcessor&)> read;
    const XScriptBase* scriptBase = nullptr;
};

int callHandler(lua_State* L)
{
    // The upvalue is a bare address that Lua neither owns nor frees, so the Handler must outlive
    // every call; as a fixture member it does.
    auto* handler = static_cast<Handler*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_pushvalue(L, 1);
    LuaPlus::LuaState view(L);
    KQXLuaArgumentProcessor arguments(*handler->scriptBase);
    arguments.beginArguments(&view, true);
    for (int i = 0; i < handler->count; ++i)
        arguments.addArgument(XScriptBase::ArgumentNames[static_cast<std::size_t>(i)]);
    arguments.endArguments(&view);
    handler->read(arguments);
    return 0;
}

class KQXLuaArgumentProcessorTest : public LuaHostFixture {
protected:
    void SetUp() override
    {
        LuaHostFixture::SetUp();
        handler.scriptBase = host.get();
        lua_State* L = state()->GetCState();
        // lua_pushcclosure pops this address into upvalue 1, where callHandler looks for it.
        lua_pushlightuserdata(L, &handler);
        lua_pushcclosure(L, &callHandler, 1);
        lua_setglobal(L, "declared");
    }

    /// Calls "declared" on a receiver table with `arguments`; the Lua error.
    std::wstring call(int count, const std::wstring& arguments, std::function<void(KQXLuaArgumentProcessor&)> read)
    {
        handler.count = count;
        handler.read = std::move(read);
        // The empty table is the receiver at stack index 1. Without arguments the comma goes too,
        // since a comma before the closing bracket would be a Lua syntax error.
        return run(L"declared({}" + (arguments.empty() ? std::wstring() : L", " + arguments) + L")");
    }

    Handler handler;
};

TEST_F(KQXLuaArgumentProcessorTest, FloatListsFromATableOrOneNumber)
{
    // Regression: the single number 0 read as the empty list.
    struct Case {
        std::wstring argument;
        KQutils::Vector<float> expected;
    };
    for (const Case& c : {Case{L"0", {0.0f}}, Case{L"2.5", {2.5f}}, Case{L"{ 1, 'x', 0 }", {1.0f, 0.0f}},
                          Case{L"'text'", {}}, Case{L"nil", {}}, Case{L"", {}}}) {
        // The old 9 must vanish in every case, even for nil or no argument: a list is replaced,
        // not kept as a default. In the table, 'x' is skipped and the 0 after it is still read.
        KQutils::Vector<float> list{9.0f};
        EXPECT_EQ(call(1, c.argument, [&](KQXLuaArgumentProcessor& a) { a.getValue(XScriptBase::Argument01, list); }),
                  L"");
        EXPECT_EQ(list, c.expected) << KQutils::wstringToString(c.argument);
    }
}

TEST_F(KQXLuaArgumentProcessorTest, StringListsFromATableOrOneString)
{
    struct Case {
        std::wstring argument;
        std::vector<std::wstring> expected;
    };
    // Empty strings are dropped both alone and inside a table, and a boolean is not turned into
    // text.
    for (const Case& c :
         {Case{L"''", {}}, Case{L"{ 'a', '', 'b' }", {L"a", L"b"}}, Case{L"'c'", {L"c"}}, Case{L"true", {}}}) {
        std::vector<std::wstring> list{L"old"};
        EXPECT_EQ(call(1, c.argument, [&](KQXLuaArgumentProcessor& a) { a.getValue(XScriptBase::Argument01, list); }),
                  L"");
        EXPECT_EQ(list, c.expected) << KQutils::wstringToString(c.argument);
    }
}

TEST_F(KQXLuaArgumentProcessorTest, ScalarsKeepDefaultsAndSurplusRaises)
{
    bool flag = false;
    int number = -1;
    float value = -1.0f;
    std::wstring text = L"default";
    std::wstring undeclared = L"untouched";
    // Five positions are declared and three given, so Argument04 is declared but absent, while
    // Argument06 is not declared at all. Both leave the variable alone, unlike the list reads
    // above.
    EXPECT_EQ(call(5, L"true, 3, 'x'",
                   [&](KQXLuaArgumentProcessor& a) {
                       a.getValue(XScriptBase::Argument01, flag);
                       a.getValue(XScriptBase::Argument02, number);
                       a.getValue(XScriptBase::Argument03, value); // a string is no number
                       a.getValue(XScriptBase::Argument04, text);  // not given
                       a.getValue(XScriptBase::Argument06, undeclared);
                   }),
              L"");
    EXPECT_TRUE(flag);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(value, -1.0f);
    EXPECT_EQ(text, L"default");
    EXPECT_EQ(undeclared, L"untouched");

    EXPECT_EQ(call(2, L"1, 2, 3", [](KQXLuaArgumentProcessor&) {}), L"") << "one surplus passes in the method form";
    EXPECT_NE(call(2, L"1, 2, 3, 4", [](KQXLuaArgumentProcessor&) {}).find(L"Too many arguments"), std::wstring::npos);
}

TEST_F(KQXLuaArgumentProcessorTest, BeginningAgainStartsFromNoDeclarations)
{
    int first = -1;
    int second = -1;
    EXPECT_EQ(call(1, L"5",
                   [&](KQXLuaArgumentProcessor& a) {
                       // The same call's stack, with one name declared anew.
                       ASSERT_TRUE(a.beginArguments(state(), true));
                       a.addArgument(XScriptBase::Argument02);
                       a.endArguments(state());
                       a.getValue(XScriptBase::Argument01, first);
                       a.getValue(XScriptBase::Argument02, second);
                   }),
              L"");
    EXPECT_EQ(first, -1) << "the first declaration went with the replaced processor";
    EXPECT_EQ(second, 5) << "names are labels: the first declared takes the first argument";

    // Beginning on a null state returns false and leaves no processor; the calls after it must
    // then do nothing, even when endArguments gets a real state.
    KQXLuaArgumentProcessor unused(*host);
    EXPECT_FALSE(unused.beginArguments(nullptr, true));
    int kept = 4;
    unused.addArgument(XScriptBase::Argument01);
    unused.endArguments(state());
    unused.getValue(XScriptBase::Argument01, kept);
    EXPECT_EQ(kept, 4) << "without a processor nothing is read";
}

} // namespace kqx_lua_argument_processor_test
} // namespace KQX::test
