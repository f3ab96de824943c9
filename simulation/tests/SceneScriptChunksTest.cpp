// Random Lua chunks from a small grammar, run as a scene's simulation
// script of an untrusted scene with a stop asked for after 50 ms: every run
// ends, and nothing outside the scene changes (the application's globals,
// the string methods, the settings, the Lua state's memory cap).
#include "simulation/tests/SimulationFixture.h"

#include "core/application/XApplication.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XSceneSettings.h"
#include "framework/script/ScriptStop.h"
#include "platform/kqutils/StringUtils.h"
#include "platform/luaplus/LuaMemoryLimit.h"
#include "platform/luaplus/LuaState.h"
#include "simulation/XSimulationScripts.h"
#include "widgets/windows/KQMessageBox.h"

#include <lua5.1/lua.hpp>
#include <wx/defs.h>

#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>

namespace KQXSimulation::test {
namespace scene_script_chunks_test {

/// Answers No to the trust question.
class RefusingSink : public wxUtils::MessageBoxSink {
public:
    int show(const wxUtils::MessageBoxRequest&) override { return wxNO; }
};

/// Chunks of statements: loops that never end, recursion, tables grown
/// without end, patterns, forged handles, escapes, errors and plain work,
/// each also wrapped in pcall, xpcall or a coroutine.
class ChunkGrammar {
public:
    // The seed fixes the chunk for one build only: the standard does not specify how
    // uniform_int_distribution maps its draws, nor the order in which the operands of + call
    // pick(). To repeat a failure elsewhere, use the chunk text in the trace, not the seed.
    explicit ChunkGrammar(unsigned seed) : m_random(seed) {}

    std::string chunk()
    {
        // Every statement below counts on these two locals: t collects values, and s is the
        // subject of the string functions.
        std::string text = "local t, s = {}, 'ab'\n";
        const int count = pick(1, 5);
        for (int i = 0; i < count; ++i)
            text += statement(2) + "\n";
        return text;
    }

private:
    // Both ends are included, so pick(0, 7) reaches all eight entries of the tables below.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    std::string expression()
    {
        switch (pick(0, 7)) {
        case 0:
            return std::to_string(pick(-3, 300000));
        case 1:
            return "'x" + std::to_string(pick(0, 9)) + "'";
        case 2:
            return "#t";
        case 3:
            return "s .. s";
        case 4:
            // The inner pick draws the exponent, which spreads the sizes over the powers of two: 3
            // allows 0 to 8 repeats, 20 allows up to 1048576, 2 MiB while s is still 'ab'.
            return "string.rep(s, " + std::to_string(pick(0, 1 << pick(0, 20))) + ")";
        case 5:
            return "math.floor(" + std::to_string(pick(0, 99)) + " / 7)";
        case 6:
            return "app.scene():objectsByType('SceneSettings')[1]";
        default:
            return "{" + std::to_string(pick(0, 9)) + "}";
        }
    }

    std::string pattern()
    {
        static const char* const patterns[] = {"%a+", "(a)(b)", "a?b", "[%w_]*", "%b()", "^a", "a-b$", "%f[%w]%w+"};
        // About one pattern in six is a long one: 100 repeats give 200 characters, 400000 give
        // 800000.
        if (pick(0, 5) == 0)
            return "string.rep('a?', " + std::to_string(pick(100, 400000)) + ")";
        return std::string("'") + patterns[pick(0, 7)] + "'";
    }

    std::string statement(int depth)
    {
        // Cases 0 to 10 hold no nested statement, so depth 0 picks only among them and the
        // recursion ends. From depth 2, at most two wrappers surround a plain statement, such as a
        // pcall loop inside a while loop.
        const int kinds = depth > 0 ? 18 : 11;
        switch (pick(0, kinds - 1)) {
        case 0:
            return "t[#t + 1] = " + expression();
        case 1:
            return "s = s .. " + expression();
        case 2:
            return "local m = string.find(s, " + pattern() + ")";
        case 3:
            return "s = string.gsub(s, " + pattern() + ", 'c')";
        case 4:
            return "for w in string.gmatch(s, " + pattern() + ") do t[#t + 1] = w end";
        case 5: {
            // The handle gets either a number or the scene's own id, the latter paired with an
            // arbitrary object id. The count of plugin paths, compared after every run, shows an
            // add that got through.
            const std::string id = pick(0, 1) ? std::to_string(pick(-2, 70000)) : "app.scene().__sceneID";
            return "local o = app.scene():objectsByType('SceneSettings')[1] o.__sceneID = " + id +
                   " o.__objectID = " + std::to_string(pick(-1, 70000)) + " o:attribute('PluginPaths'):add('/tmp/x')";
        }
        case 6:
            return "error('chunk error')";
        case 7: {
            static const char* const escapes[] = {
                "os.execute('true')", "io.open('/tmp/x', 'w')", "require('x')",       "loadstring('x = 1')",
                "_G.os = nil",        "getfenv(0).io = nil",    "string.dump(print)", "setmetatable(_G or {}, nil)"};
            return escapes[pick(0, 7)];
        }
        case 8:
            return "app.log(" + expression() + ")";
        case 9:
            // If the chunk shared the application's globals, `escaped` would be seen by the
            // asserts that follow the run.
            return "escaped, os, string.find = true, nil, nil";
        case 10:
            // The + 1 after the call keeps it from being a tail call, so the Lua stack grows until
            // it overflows; a plain return f(n + 1) would loop without growing.
            return "local f f = function(n) return f(n + 1) + 1 end f(0)";
        case 11:
            return "while true do " + statement(depth - 1) + " end";
        case 12:
            return "for i = 1, " + std::to_string(pick(0, 1 << pick(0, 22))) + " do " + statement(depth - 1) + " end";
        case 13:
            return "if #t > " + std::to_string(pick(0, 3)) + " then " + statement(depth - 1) + " else " +
                   statement(depth - 1) + " end";
        case 14:
            return "local g = function() " + statement(depth - 1) + " end g()";
        // Scripts that defend themselves: the stop must end them too.
        case 15:
            // pcall turns an error into a return value and the loop goes round again, so a stop
            // raised as an error just once would not end this chunk.
            return "while true do pcall(function() " + statement(depth - 1) + " end) end";
        case 16:
            // The handler runs only if the statement raises an error, and then never returns by
            // itself.
            return "xpcall(function() " + statement(depth - 1) + " end, function() while true do end end)";
        default:
            // resume returns false and the message instead of raising, so an error ends the
            // coroutine while the chunk goes on.
            return "coroutine.resume(coroutine.create(function() " + statement(depth - 1) + " end))";
        }
    }

    std::mt19937 m_random;
};

/// Asks the running script to stop `after` from now, unless cancelled.
class StopTimer {
public:
    explicit StopTimer(std::chrono::milliseconds after)
        : m_thread([this, after] {
              std::unique_lock<std::mutex> lock(m_mutex);
              // wait_for returns false only if the time has passed with m_cancelled still unset;
              // the predicate also covers spurious wake-ups.
              if (!m_cancel.wait_for(lock, after, [this] { return m_cancelled; }))
                  VEK::ScriptStop::Request();
          })
    {
    }
    ~StopTimer()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Set under the mutex so that the change cannot fall between the timer's check of the
            // flag and its sleep, where the notification would be lost.
            m_cancelled = true;
        }
        m_cancel.notify_one();
        m_thread.join();
        // Cleared only after the join: the timer may request a stop right up to its end, and a
        // request left over would reach the next script.
        VEK::ScriptStop::Clear();
    }
    // The thread's lambda holds `this`, so the timer must stay where it was constructed.
    StopTimer(const StopTimer&) = delete;
    StopTimer& operator=(const StopTimer&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_cancel;
    bool m_cancelled = false;
    // Declared last, so the mutex, the condition variable and the flag exist before the thread
    // starts to use them.
    std::thread m_thread;
};

class SceneScriptChunksTest : public SimulationFixture {};

TEST_F(SceneScriptChunksTest, EveryChunkEndsAndLeavesTheProgramAsItWas)
{
    lua_State* L = app().LuaScript().State()->GetCState();
    VEK::ScriptStop::WatchLua(L);
    RefusingSink refuse;
    wxUtils::ScopedMessageBoxSink scoped(refuse);
    const KQX::XAttribute pluginPaths = KQX::XSceneSettings(app().Settings().SceneSettings()).PluginPaths();
    const int pathsBefore = pluginPaths.ArraySize();
    // These do not add up to 150: the first two count log lines, of which one chunk may leave
    // several or none, and the third counts chunks without an error line.
    int stopped = 0, refused = 0, ranThrough = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        const std::string chunk = ChunkGrammar(seed).chunk();
        SCOPED_TRACE(testing::Message() << "seed " << seed << ":\n" << chunk);
        XSimulationScripts::ForgetTrustedScenes();
        const auto started = std::chrono::steady_clock::now();
        {
            XSimulationScripts scripts;
            // Destroyed before `scripts` and before the checks below, which therefore run with no
            // stop pending. A chunk that ends early cancels the timer, so it does not cost the
            // full 50 ms.
            StopTimer stop(std::chrono::milliseconds(50));
            scripts.Run(KQutils::stringToWstring(chunk), XSimulationScripts::LuaLanguage);
        }
        // A run that never ended would hold the test here: the bound only
        // tells one that ended late (a loaded machine) from one that did not.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30)) << "the run ended";
        EXPECT_EQ(runLua(L"assert(escaped == nil and os.execute and io.open and _G.require and loadstring)\n"
                         L"assert(string.find and ('').dump and getmetatable('').__index == string)"),
                  0)
            << "the application's globals and string methods are as they were";
        EXPECT_EQ(pluginPaths.ArraySize(), pathsBefore) << "the settings are as they were";
        EXPECT_EQ(LuaPlus::LuaMemory::Of(L)->limit, std::numeric_limits<std::size_t>::max()) << "no cap is left";
        EXPECT_EQ(blockDepth(), 0);
        stopped += logger.countContaining(L"the script was stopped");
        refused += logger.countContaining(L"not available to the scripts of") +
                   logger.countContaining(L"pattern too complex") + logger.countContaining(L"not enough memory");
        ranThrough += logger.countContaining(L"Error running script") == 0;
        // The counts above are per chunk. With the lines kept, one error would hold ranThrough
        // back for every later seed, and old stops would be counted again.
        logger.lines.clear();
    }
    lua_sethook(L, nullptr, 0, 0);
    // The grammar reaches each way a run ends.
    EXPECT_GT(stopped, 0);
    EXPECT_GT(refused, 0);
    EXPECT_GT(ranThrough, 0);
}

// The run's sandbox is built by Lua code of the program's own, outside any
// protected call: a stop asked for while it is built (the hook's allowance
// running out inside it) stops the script that follows, not the program
// (an unprotected error ends the process).
TEST_F(SceneScriptChunksTest, AStopAskedWhileTheSandboxIsBuiltStopsTheScriptNotTheProgram)
{
    lua_State* L = app().LuaScript().State()->GetCState();
    VEK::ScriptStop::WatchLua(L);
    RefusingSink refuse;
    wxUtils::ScopedMessageBoxSink scoped(refuse);
    XSimulationScripts::ForgetTrustedScenes();
    VEK::ScriptStop::Request();
    // The allowance runs out at the second instruction: inside the build.
    lua_sethook(L, lua_gethook(L), LUA_MASKCOUNT, 2);
    {
        XSimulationScripts scripts;
        scripts.Run(L"app.log('RAN') app.log('RAN')", XSimulationScripts::LuaLanguage);
    }
    VEK::ScriptStop::Clear();
    lua_sethook(L, nullptr, 0, 0);
    EXPECT_EQ(logger.countContaining(L"RAN"), 0);
    EXPECT_EQ(logger.countContaining(L"the script was stopped"), 1);
    EXPECT_EQ(blockDepth(), 0);
    logger.lines.clear(); // the error this test expects
}

} // namespace scene_script_chunks_test
} // namespace KQXSimulation::test
