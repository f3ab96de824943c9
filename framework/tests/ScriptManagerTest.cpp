/*
 * Checks the Lua state a script manager sets up: its global tables, function lookup, module paths,
 * the receiver checks of the logging functions, the lists of loggers and hooks, and the dump of
 * globals. Lua code goes in through the fixture's run; its outcome comes back as a global read as
 * text, or as lines of the log. Calls that are expected to fail run inside pcall, so the error
 * message can be read from a global.
 */
#include "framework/tests/FrameworkFixture.h"

#include "platform/kqutils/StringUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace VEK {
namespace script_manager_test {
using ScriptManagerTest = testing::FrameworkTest;

struct Recorder : KQutils::BasicLogger {
    std::vector<std::pair<Level, std::wstring>> lines;
    void log(Level level, const wchar_t* text) override { lines.emplace_back(level, text); }
};

// Overrides nothing: the test attaches and removes hooks but needs no callback from them.
struct Hooks : ScriptManagerDebugHooks {};

TEST_F(ScriptManagerTest, TablesHandlersAndPackagePaths)
{
    for (const char* name : {"app", "APPHELP", "EVENTS"}) {
        run(std::string("kind = type(") + name + ")");
        EXPECT_EQ(global("kind"), "table") << name;
    }
    // x is a number first, so createTable has to replace a value of another type and not just fill
    // a missing name.
    run("x = 1; before = x");
    scripts().createTable(L"x");
    run("kind = type(x)");
    EXPECT_EQ(global("kind"), "table");

    LuaPlus::LuaObject function;
    EXPECT_TRUE(scripts().getLuaFunction(function, L"app", L"regex"));
    // The same object still holds app.regex from the lookup before, so the nil check below shows
    // that a failed lookup also resets its output.
    EXPECT_FALSE(scripts().getLuaFunction(function, L"APPHELP", L"regex"));
    EXPECT_TRUE(function.IsNil());
    EXPECT_FALSE(scripts().getLuaFunction(function, L"noSuchGlobal"));

    // Modules come from the install's script folders only.
    run("path, cpath = package.path, package.cpath");
    EXPECT_NE(global("path").find("/scripts/?.lua"), std::string::npos);
    EXPECT_EQ(global("path").find(";;"), std::string::npos);
    EXPECT_NE(global("cpath").find("/scripts/?.so"), std::string::npos);

    // Lua's own variables for module paths have no effect.
    setenv("LUA_PATH", "/elsewhere/?.lua", 1);
    setenv("LUA_CPATH", "/elsewhere/?.so", 1);
    {
        // Lua reads these variables when its package library is opened, so a new manager must be
        // initialised while they are set; the fixture's state already exists.
        ScriptManager other;
        other.Init();
        ASSERT_EQ(other.getLuaState()->DoString(L"paths = package.path .. package.cpath"), 0);
        const std::wstring paths = other.getLuaState()->GetGlobals().GetByName(L"paths").GetString();
        EXPECT_EQ(paths.find(L"/elsewhere/"), std::wstring::npos);
        other.removeLogger(&logger());
    }
    // The environment belongs to the process, so the variables would otherwise reach states that
    // later tests open.
    unsetenv("LUA_PATH");
    unsetenv("LUA_CPATH");
}

TEST_F(ScriptManagerTest, ObjectFunctionsCheckTheirReceiver)
{
    const struct {
        const char* call;
        const char* error; // empty: the call succeeds
    } cases[] = {
        {"LOG('text')", "must be userdata or a table with a userdata member called __object"},
        {"LOG({})", "The table does not have a userdata member called __object."},
        {"LOG(_G, 'hello')", ""},
        {"_print(_G, 5)", "bad argument"},
        {"_print(_G, 'printed')", ""},
        {"_ALERT('alerted')", ""},
        {"_ALERT(5)", "must be userdata or a table with a userdata member called __object"},
    };
    for (const auto& c : cases) {
        // pcall turns a refused call into ok = false and its message, so the chunk itself still
        // succeeds and both globals can be read.
        run(std::string("ok, message = pcall(function() ") + c.call + " end)");
        EXPECT_EQ(global("ok"), *c.error ? "false" : "true") << c.call;
        if (*c.error) {
            EXPECT_NE(global("message").find(c.error), std::string::npos) << c.call << ": " << global("message");
        }
    }
    const std::vector<std::string> lines = logLines();
    const auto has = [&](const std::string& prefix) {
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    };
    // Only the start of the line is compared, because the table's address follows it and differs
    // between runs.
    EXPECT_TRUE(has(" (Info): LUA LOG: table: "));
    EXPECT_EQ(count(" (StdOut): printed"), 1);
    EXPECT_EQ(count(" (ERR): LUA _ALERT: alerted "), 1);
}

TEST_F(ScriptManagerTest, LoggerListAndDebugHook)
{
    Recorder recorder;
    EXPECT_FALSE(scripts().addLogger(&logger())); // Init added it
    EXPECT_TRUE(scripts().addLogger(&recorder));
    run("_print(_G, 'twice')");
    ASSERT_EQ(recorder.lines.size(), 1u);
    EXPECT_EQ(recorder.lines[0].second, L"twice");
    EXPECT_TRUE(scripts().removeLogger(&recorder));
    EXPECT_FALSE(scripts().removeLogger(&recorder));

    Hooks first, second;
    EXPECT_TRUE(scripts().setDebugHook(&first));
    // A second hook is refused, not swapped in, so the first has to be removed before another can
    // be attached.
    EXPECT_FALSE(scripts().setDebugHook(&second));
    EXPECT_TRUE(scripts().isDebugHookAttached());
    EXPECT_TRUE(scripts().removeDebugHook());
    EXPECT_FALSE(scripts().removeDebugHook());
}

TEST_F(ScriptManagerTest, DumpWritesEveryGlobalToTheLog)
{
    // The value lies two tables deep, so the dump finds it only by descending; the extra blanks
    // before deep in the expected line are its indentation.
    run("dumpMarker = { inner = { deep = 'value' } }; app.dump()");
    bool found = false;
    std::string all;
    for (const std::string& line : logLines()) {
        found |= line.find("(StdOut):     deep = value") != std::string::npos;
        all += line + "\n";
    }
    EXPECT_TRUE(found) << all.substr(0, 3000);
}

} // namespace script_manager_test
} // namespace VEK
