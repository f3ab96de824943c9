/*
 * Raises script events through the script manager and checks which Lua handlers run, in what
 * order, and what the raise returns. The tests create an event, define handlers in Lua with `run`,
 * register them by name as a function or as a table and method, then raise the event from C++ or
 * through `app.event`. Handlers leave their trace in Lua globals, which `global` reads back as
 * text, while errors are looked for in the log. An event has to be created before handlers are
 * added, since registering on an unknown one returns -1. The identifier that registering returns
 * is what removal takes.
 */
#include "framework/tests/FrameworkFixture.h"

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

namespace VEK {
namespace script_events_test {
using ScriptEventsTest = testing::FrameworkTest;

// The cases pin the rule that the last answer other than nil decides: "true, false" gives false
// and "false, true" gives true. With no answer at all the result is true. A value that is neither
// boolean nor nil counts as false and logs a line, but a later true still overrides it.
TEST_F(ScriptEventsTest, FunctionHandlerAnswersCombine)
{
    const struct {
        // Pasted into the Lua source as the arguments of `make`, so an empty text means no
        // handlers.
        const char* answers; // Lua values the handlers return, in order
        bool result;
        int unknownLines;
    } cases[] = {
        {"", true, 0},
        {"nil, nil", true, 0},
        {"false, true", true, 0},
        {"true, false", false, 0},
        {"false, nil", false, 0},
        {"1", false, 1},
        {"'text', true", true, 1},
    };
    // A running total, because the log is not cleared between cases: it reaches 1 at the sixth
    // case and 2 at the seventh.
    int expectedUnknown = 0;
    for (const auto& c : cases) {
        // Creating the event again drops the handlers of the previous case.
        scripts().createEvent(L"E");
        // `select('#', ...)` counts nil arguments too, so "nil, nil" makes two handlers, h1 and
        // h2. The length of the table would not be reliable with nils in it.
        run(std::string("function make(...) local n, values = select('#', ...), {...} "
                        "for i = 1, n do _G['h' .. i] = function() return values[i] end end return n end "
                        "n = make(") + c.answers + ")");
        const int handlers = std::stoi(global("n"));
        for (int i = 1; i <= handlers; ++i)
            EXPECT_GE(scripts().addFunctionToEvent(L"E", L"h" + std::to_wstring(i)), 1);
        EXPECT_EQ(scripts().callEventTable(std::wstring(L"E"), std::wstring(L"p")), c.result) << c.answers;
        expectedUnknown += c.unknownLines;
        EXPECT_EQ(count(" (ERR): Unknown return value in event handler function"), expectedUnknown) << c.answers;
    }
}

TEST_F(ScriptEventsTest, ParametersAsTextAndTheNumericRetryOfMethods)
{
    scripts().createEvent(L"E");
    run("got = {}; function f(p) got[#got + 1] = p end");
    // Raises an error for text, so the sum in `M.n` grows only if the manager calls the method
    // again with a number.
    run("M = { n = 0 }; function M.on(self, p) if type(p) ~= 'number' then error('numbers only') end "
        "self.n = self.n + p end");
    scripts().addFunctionToEvent(L"E", L"f");
    scripts().addFunctionToEvent(L"E", L"M", L"on");
    scripts().callEventTable(L"E", 5);
    scripts().callEventTable(L"E", 0.5f);
    // The function receives the text unchanged, blanks included, while the retried method receives
    // -7.
    scripts().callEventTableC(L"E", L"  -7 apples");
    run("a, b, c, total = got[1], got[2], got[3], M.n");
    EXPECT_EQ(global("a"), "5");
    EXPECT_EQ(global("b"), "0.500000");
    EXPECT_EQ(global("c"), "  -7 apples");
    EXPECT_EQ(global("total"), "-2"); // 5 + 0 + -7: the method is retried with the leading integer
    EXPECT_EQ(count(" (ERR): Unknown return value in event handler function"), 0);

    run("function bad() error('boom') end");
    scripts().addFunctionToEvent(L"E", L"bad");
    // A handler that fails is logged but does not turn the answer of the raise to false.
    EXPECT_TRUE(scripts().callEventTableC(L"E", L"1"));
    bool logged = false;
    for (const std::string& line : logLines())
        logged |= line.find(" (ERR): ") == 0 && line.find("boom") != std::string::npos;
    EXPECT_TRUE(logged);

    // Raising an event that does not exist also answers true, the same as an event without
    // handlers.
    run("r = app.event('E', '2'); missing = app.event('NoSuchEvent', 'x')");
    EXPECT_EQ(global("r"), "true");
    EXPECT_EQ(global("missing"), "true");
    EXPECT_EQ(scripts().addFunctionToEvent(L"NoSuchEvent", L"f"), -1);
    EXPECT_EQ(scripts().addFunctionToEvent(L"E", L"noSuchFunction"), -1);
    EXPECT_EQ(scripts().addFunctionToEvent(L"E", L"M", L"noSuchMethod"), -1);
}

TEST_F(ScriptEventsTest, HandlerAddedDuringARaiseRunsInThatRaise)
{
    scripts().createEvent(L"E");
    run("calls = ''; function late() calls = calls .. 'L' end");
    // The `added` flag limits the registration to the first raise; otherwise each raise would add
    // another `late` and the second result would be longer than "ELEL".
    run("function early() calls = calls .. 'E'; if not added then added = true; "
        "lateId = addLate() end end");
    auto* manager = &scripts();
    struct Adder {
        ScriptManager* manager;
        int add(LuaPlus::LuaState* state)
        {
            lua_State* L = state->GetCState();
            lua_pushnumber(L, manager->addFunctionToEvent(L"E", L"late"));
            // Tells Lua that one result, the identifier, is on the stack.
            return 1;
        }
    } adder{manager};
    scripts().getLuaState()->GetGlobals().Register(L"addLate", adder, &Adder::add);
    scripts().addFunctionToEvent(L"E", L"early");
    scripts().callEventTableC(L"E", L"");
    EXPECT_EQ(global("calls"), "EL");
    scripts().callEventTableC(L"E", L"");
    EXPECT_EQ(global("calls"), "ELEL");
}

// Fault guarded: identifiers were positions, so removing an earlier
// handler made a later identifier name another handler (or none).
TEST_F(ScriptEventsTest, RemovalByIdentifierRemovesThatHandler)
{
    scripts().createEvent(L"E");
    run("calls = ''; A = {}; B = {}; C = {}; "
        "function A.on() calls = calls .. 'A' end function B.on() calls = calls .. 'B' end "
        "function C.on() calls = calls .. 'C' end");
    const int a = scripts().addFunctionToEvent(L"E", L"A", L"on");
    const int b = scripts().addFunctionToEvent(L"E", L"B", L"on");
    // A method takes two slots in the handler table, the function and then its object, so A fills
    // 1 and 2 and B starts at 3.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    scripts().removeFunctionFromEvent(L"E", a);
    // Removing A closes the gap: B's object moves from slot 4 to slot 2, yet `b` must still name
    // it.
    run("firstIsB = EVENTS.E[2] == B");
    EXPECT_EQ(global("firstIsB"), "true");
    // C now lands in slots 3 and 4. An identifier taken from the position would be 3 again, equal
    // to `b`, and removing B would then hit C.
    const int c = scripts().addFunctionToEvent(L"E", L"C", L"on");
    EXPECT_NE(c, b);
    scripts().removeFunctionFromEvent(L"E", b);
    scripts().removeFunctionFromEvent(L"E", a); // gone already: refused
    scripts().callEventTableC(L"E", L"");
    EXPECT_EQ(global("calls"), "C");

    scripts().createEvent(L"E"); // drops every handler; old identifiers name nothing new
    const int d = scripts().addFunctionToEvent(L"E", L"A", L"on");
    scripts().removeFunctionFromEvent(L"E", c);
    // `calls` was not reset, so the A added after the event was recreated follows the earlier C.
    scripts().callEventTableC(L"E", L"");
    EXPECT_EQ(global("calls"), "CA");
    EXPECT_NE(d, c);
}

// Fault guarded: one flag tracked raises, so an inner raise ended the
// deferral of the outer one and removals took effect in the middle of it.
TEST_F(ScriptEventsTest, RemovalsWaitForTheOutermostRaise)
{
    scripts().createEvent(L"Outer");
    scripts().createEvent(L"Inner");
    // S asks for both removals and then raises Inner, so an inner raise begins and ends while
    // Outer still has T to call.
    run("calls = ''; S = {}; T = {}; "
        "function S.on() calls = calls .. 'S'; removeBoth(); app.event('Inner', '') end "
        "function T.on() calls = calls .. 'T' end");
    struct Remover {
        ScriptManager* manager;
        // Points at the caller's array because the identifiers are filled in after `removeBoth` is
        // registered; they are read when S runs.
        int* ids;
        int remove(LuaPlus::LuaState*)
        {
            manager->removeFunctionFromEvent(L"Outer", ids[0]);
            manager->removeFunctionFromEvent(L"Outer", ids[0]); // asked twice, removed once
            manager->removeFunctionFromEvent(L"Outer", ids[1]);
            return 0;
        }
    };
    int ids[2] = {};
    Remover remover{&scripts(), ids};
    scripts().getLuaState()->GetGlobals().Register(L"removeBoth", remover, &Remover::remove);
    ids[0] = scripts().addFunctionToEvent(L"Outer", L"S", L"on");
    ids[1] = scripts().addFunctionToEvent(L"Outer", L"T", L"on");
    scripts().callEventTableC(L"Outer", L"");
    EXPECT_EQ(global("calls"), "ST"); // T still ran after the inner raise ended
    EXPECT_FALSE(scripts().isEventCallInProgress());
    // Once the outermost raise is over the postponed removals are carried out, leaving neither
    // functions nor objects in the table.
    run("left = #EVENTS.Outer");
    EXPECT_EQ(global("left"), "0");
}

} // namespace script_events_test
} // namespace VEK

namespace VEK {
namespace script_events_test {
// A handler table that is a sequence is walked by its length, one with
// other keys by counting every key: both walks call the same handlers,
// those appended during the raise included.
TEST_F(ScriptEventsTest, SequenceAndKeyedHandlerTablesAreWalkedAlike)
{
    for (const bool keyed : {false, true}) {
        scripts().createEvent(L"E");
        // The first A appends B straight to the table as function and object, the layout
        // registering uses. `grown` keeps the second A from doing it again and is set back to
        // false for the next pass.
        run("calls = ''; A = {}; B = {}; function A.on() calls = calls .. 'A'; if not grown then grown = true; "
            "local t = EVENTS.E; t[#t + 1] = B.on; t[#t + 1] = B end end "
            "function B.on() calls = calls .. 'B' end grown = false");
        // A text key means the table is no longer a plain sequence; its value is not a handler and
        // must not be called.
        if (keyed)
            run("EVENTS.E.note = 'not a handler'");
        scripts().addFunctionToEvent(L"E", L"A", L"on");
        scripts().addFunctionToEvent(L"E", L"A", L"on");
        scripts().callEventTableC(L"E", L"");
        // Registering A twice gives two calls, and B, appended during the first, runs last.
        EXPECT_EQ(global("calls"), "AAB") << (keyed ? "keyed" : "sequence");
    }
}

} // namespace script_events_test
} // namespace VEK

namespace VEK {
namespace script_events_test {
TEST_F(ScriptEventsTest, SeveralParametersReachEveryHandlerAndTheHookHearsTheFirst)
{
    struct Hook : ScriptManagerDebugHooks {
        std::vector<std::wstring> heard;
        void onScriptManagerCallEventTable(const wchar_t* event, const wchar_t* parameter) override
        {
            heard.push_back(std::wstring(event) + L":" + parameter);
        }
    } hook;
    // The manager is given a pointer to a local object, so the hook is removed before the test
    // returns.
    scripts().setDebugHook(&hook);
    scripts().createEvent(L"E");
    run("got = ''; function f(...) got = got .. table.concat({...}, ',') .. ';' end "
        "M = {}; function M.on(self, a, b) if type(a) ~= 'number' then error('numbers') end "
        "got = got .. (a + b) .. ';' end");
    scripts().addFunctionToEvent(L"E", L"f");
    scripts().addFunctionToEvent(L"E", L"M", L"on");
    // `f` writes "1,2;". `M.on` rejects the text before writing anything, is called again with
    // numbers and writes "3;".
    scripts().callEventTable(L"E", std::wstring(L"1"), std::wstring(L"2"));
    // "4x" becomes 4 on the retry, so `M.on` writes 3 + 4 = 7; its third argument is ignored.
    scripts().callEventTable(L"E", std::wstring(L"3"), std::wstring(L"4x"), std::wstring(L"z"));
    EXPECT_EQ(global("got"), "1,2;3;3,4x,z;7;");
    // One entry for each raise, although two handlers ran in both.
    EXPECT_EQ(hook.heard, (std::vector<std::wstring>{L"E:1", L"E:3"}));
    scripts().removeDebugHook();
}

} // namespace script_events_test
} // namespace VEK
