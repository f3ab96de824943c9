// The scripts of a run: the update script before every step, errors that
// do not stop the run, languages, the environment Lua scripts run in, and
// the trust Python scripts need.

#include "simulation/tests/SimulationFixture.h"

#include "core/application/XApplication.h"
#include "core/database/XSceneGraph.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XSceneSettings.h"
#include "core/python/XPythonScript.h"
#include "framework/script/ScriptStop.h"
#include "platform/kqutils/StringUtils.h"
#include "simulation/XSimulationScripts.h"
#include "widgets/windows/KQMessageBox.h"

#include <wx/defs.h>

namespace KQXSimulation::test {
namespace simulation_scripts_test {

/// Answers every message box with `answer` and counts the boxes.
class AnsweringSink : public wxUtils::MessageBoxSink {
public:
    explicit AnsweringSink(int reply) : answer(reply) {}
    int show(const wxUtils::MessageBoxRequest&) override
    {
        // Counting every call is what lets a test tell a silent run from one that asked: both end
        // the same way when the answer is No.
        ++boxes;
        return answer;
    }
    int answer;
    // Never reset, so a sink used for several runs adds them up; tests that want a count per run
    // make a new sink for each.
    int boxes = 0;
};

// Gives each test a chain to push and a short run. A force recorded on the root joint is the
// visible trace that a script got as far as its report() call, so most tests put that call after
// the part under test.
class SimulationScriptsTest : public SimulationFixture {
protected:
    void SetUp() override
    {
        SimulationFixture::SetUp();
        // A Yes outlives the run it was given for, so trust left by an earlier test would let a
        // script through without the question that the tests here count.
        XSimulationScripts::ForgetTrustedScenes();
        chain = makeChain();
        // 0.4 s at 10 frames a second is 4 intervals, and both ends count as frames, which gives
        // 5. The literal counts 4 and 5 in the tests below depend on these values.
        setRun(0.0f, 0.4f, 10.0f); // five frames, four steps
    }
    void TearDown() override
    {
        XSimulationScripts::ForgetTrustedScenes();
        SimulationFixture::TearDown();
    }
    /// A Lua call that reports `values` as a force on the root joint.
    std::wstring report(const std::wstring& values)
    {
        // The values are pasted in as Lua source, so they may be expressions evaluated when the
        // script runs: "n, 0, 0" sends the current n. The path stands in single quotes and must
        // hold none itself. The text has no newline at its end, so callers add one before further
        // code.
        return L"app.scene():applyForce('" + chain.root.Path() + L"', " + values + L")";
    }
    // Counts over everything logged since the lines were last cleared, so a test that loops over
    // cases has to clear logger.lines in each round.
    int errorLines() { return logger.countContaining(L"Error running script"); }

    Chain chain;
};

TEST_F(SimulationScriptsTest, TheLuaUpdateScriptRunsBeforeEveryStep)
{
    setLanguage(1);
    // The global n is nil at the first step, so it becomes 1 there and goes up by one with each
    // later script. The force's x value is thus the number of the call: a script run in a new
    // environment each time would send 1 four times.
    setText(settings().UpdateScript(), L"n = (n or 0) + 1\n" + report(L"n, 0, 0"));
    simulation().SimulateAll();
    EXPECT_EQ(
        recording.callsStartingWith(L"force"),
        (std::vector<std::wstring>{L"force root 1 0 0", L"force root 2 0 0", L"force root 3 0 0", L"force root 4 0 0"}))
        << "N - 1 times in N frames, globals kept between the scripts of a run";
}

TEST_F(SimulationScriptsTest, AFailingScriptIsLoggedAndTheRunGoesOn)
{
    setLanguage(1);
    // The two scripts fail in different ways: this one does not compile, while the update script
    // below compiles and raises at run time. Both must end up as a logged error.
    setText(settings().StartScript(), L"this is not Lua");
    setText(settings().UpdateScript(), L"error('boom')");
    simulation().SimulateAll();
    // One line for the start script and one for the update script at each of the four steps; a
    // failure does not keep the script from being run again at the next step.
    EXPECT_EQ(errorLines(), 1 + 4);
    EXPECT_EQ(logger.countContaining(L"boom"), 4);
    EXPECT_EQ(recording.captureTimes.size(), 5u);
    EXPECT_EQ(blockDepth(), 0);
    logger.lines.clear(); // the errors this test expects
}

// A script stopped from outside (Escape, a stop signal) ends the run, even
// one that catches the stop with pcall, and nothing of the run stays.
TEST_F(SimulationScriptsTest, AStoppedScriptEndsTheRunAndUndoesIt)
{
    setLanguage(1);
    // The program's scene scripts run on the shared state, which has the stop's hook.
    VEK::ScriptStop::WatchLua(app().LuaScript().State()->GetCState());
    // The inner loop is where the stop strikes first. The pcall catches it and the outer loop
    // begins again, so a stop raised once as an ordinary error would leave this script running for
    // ever.
    const std::wstring loop = L"while true do pcall(function() while true do end end) end";
    const struct {
        const char* name;
        bool start;
    } cases[] = {{"start script", true}, {"update script", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The script not under test is emptied, so that the stop can strike in just one place and
        // nothing of the previous case remains.
        setText(settings().StartScript(), c.start ? loop : std::wstring());
        // The update script applies a force before it hangs, so the run has already acted on the
        // engine when it is stopped.
        setText(settings().UpdateScript(), c.start ? std::wstring() : report(L"1, 0, 0") + L"\n" + loop);
        // Taken after the scripts are set, since those changes to the scene are not part of the
        // run and must not count as its undo steps.
        const int steps = scene().SceneGraph()->getUndoStackSize();
        const float time = settings().Time().Float();
        recording.captureTimes.clear();
        // The request is made before the run because SimulateAll works on this thread and would
        // not return from the endless script to let a later line make it.
        VEK::ScriptStop::Request();
        simulation().SimulateAll();
        // The request would otherwise still be pending for the next case and for the whole run at
        // the end.
        VEK::ScriptStop::Clear();
        EXPECT_EQ(logger.countContaining(L"Simulation: a script was stopped; the run is undone."), 1);
        // One capture is allowed because the first frame needs no step: the first update script
        // runs after it and before the second frame.
        EXPECT_LE(recording.captureTimes.size(), 1u) << "no step after the stop";
        EXPECT_EQ(blockDepth(), 0);
        EXPECT_EQ(scene().SceneGraph()->getUndoStackSize(), steps) << "no undo step of the run";
        EXPECT_EQ(settings().Time().Float(), time);
        EXPECT_FALSE(scene().IsSimulating());
        logger.lines.clear(); // the errors this test expects
    }
    // The next run is a whole one.
    setText(settings().UpdateScript(), std::wstring());
    // The recording adds up over runs. The start script is already empty from the last case, so
    // the run that follows has no script at all and must capture all five frames.
    recording.captureTimes.clear();
    simulation().SimulateAll();
    EXPECT_EQ(recording.captureTimes.size(), 5u);
}

// The scripts come from the scene file. What a Lua script of an untrusted
// scene needs runs without a question; each way past the scene is refused
// with one logged line and nothing after it runs.
TEST_F(SimulationScriptsTest, LuaScriptsOfAnUntrustedSceneReachOnlyTheScene)
{
    setLanguage(1);
    // Uses what an ordinary scene script needs: a metatable on its own table, the table, math and
    // string functions, a string method, and an unknown global that reads as nil instead of being
    // refused. The force is the result: floor(sqrt(9)) is 3, the length of 'AB' is 2 and
    // mine.anything comes from __index as 2.
    setText(settings().StartScript(),
            L"mine = setmetatable({}, {__index = function() return 2 end})\n"
            L"local t = {} table.insert(t, math.floor(math.sqrt(9))) table.insert(t, #('ab'):upper())\n"
            L"assert(getmetatable(mine).__index() == 2 and string.format('%d', 7) == '7')\n"
            L"assert(app.scene():frameRate() > 0 and x == nil)\n" +
                report(L"t[1], t[2], mine.anything"));
    // Reads the table the start script made, so it works only if the scripts of a run share their
    // globals and the metatable is kept. The missing field x gives 2, hence the second force 2 0
    // 0.
    setText(settings().EndScript(), report(L"mine.x, 0, 0"));
    AnsweringSink refuse(wxNO);
    {
        wxUtils::ScopedMessageBoxSink scoped(refuse);
        simulation().SimulateAll();
    }
    EXPECT_EQ(recording.callsStartingWith(L"force"),
              (std::vector<std::wstring>{L"force root 3 2 2", L"force root 2 0 0"}));
    EXPECT_EQ(errorLines(), 0);
    EXPECT_EQ(refuse.boxes, 0) << "no question for a script that stays in the scene";
    // Runs on the application's host, outside the run's environment: the script's global must not
    // have leaked there, and what is withheld from scene scripts must still be present.
    EXPECT_EQ(runLua(L"assert(mine == nil and os ~= nil and ('').dump ~= nil)"), 0)
        << "the application's globals and string methods stay as they were";
}

TEST_F(SimulationScriptsTest, EachEscapeFromAnUntrustedSceneIsRefusedWithOneLine)
{
    // Python has to be running for the runPython rows to mean anything: a call that got through
    // would then print its text to the log, where the check below finds it.
    app().PythonScript().Initialise(); // false when an earlier test started it
    // The program's system functions of `app`, as stand-ins that tell when
    // they run.
    ASSERT_EQ(runLua(L"app.execute = function() escaped = true end app.copyFile = app.execute"), 0);
    setLanguage(1);
    struct Escape {
        const wchar_t* script;
        // The name the log line quotes, quotes included. It is the point where access is refused,
        // not the whole expression: getfenv(0).os.execute is refused at 'getfenv', and ('').dump
        // is reported as 'string.dump' because string methods come from that library.
        const wchar_t* refusedName;
    };
    // Several rows try the same function by another road, as a library field and as a string
    // method, or as a method call and through pcall. In the pcall row, assert raises a caught
    // refusal again, so that row too ends with one error and without its force.
    const Escape escapes[] = {
        {L"app.execute('touch escaped.txt')", L"'app.execute'"},
        {L"app.copyFile('a', 'b')", L"'app.copyFile'"},
        {L"io.open('escaped.txt', 'w')", L"'io'"},
        {L"os.execute('true')", L"'os'"},
        {L"require('escaped')", L"'require'"},
        {L"dofile('escaped.lua')", L"'dofile'"},
        {L"loadfile('escaped.lua')", L"'loadfile'"},
        {L"loadstring('return 1')", L"'loadstring'"},
        {L"load(function() return nil end)", L"'load'"},
        {L"setfenv(1, {})", L"'setfenv'"},
        {L"getfenv(0).os.execute('true')", L"'getfenv'"},
        {L"debug.getinfo(1)", L"'debug'"},
        {L"package.loadlib('libc.so.6', 'system')", L"'package'"},
        {L"module('escaped')", L"'module'"},
        {L"_G.os.execute('true')", L"'_G'"},
        {L"string.dump(print)", L"'string.dump'"},
        {L"('').dump(print)", L"'string.dump'"},
        {L"coroutine.wrap(function() end)()", L"'coroutine'"},
        {L"getmetatable('').__index.dump(print)", L"'getmetatable'"},
        {L"getmetatable(app).__index = nil", L"'getmetatable'"},
        {L"setmetatable(app, nil)", L"'setmetatable'"},
        {L"app.scene():runPython(\"print('escaped python')\")", L"'runPython'"},
        {L"assert(pcall(app.scene().runPython, app.scene(), \"print('escaped python')\"))", L"'runPython'"},
        {L"app.scene():reloadScripts('/tmp/')", L"'reloadScripts'"},
    };
    for (const Escape& escape : escapes) {
        SCOPED_TRACE(testing::Message() << KQutils::wstringToString(escape.script));
        logger.lines.clear();
        recording.calls.clear();
        // The force stands on the line after the attempt, so its absence shows that the refusal
        // ended the script and did not merely return nil.
        setText(settings().StartScript(), std::wstring(escape.script) + L"\n" + report(L"1, 1, 1"));
        AnsweringSink refuse(wxNO);
        {
            wxUtils::ScopedMessageBoxSink scoped(refuse);
            simulation().SimulateAll();
        }
        EXPECT_TRUE(recording.callsStartingWith(L"force").empty()) << "nothing after the refusal ran";
        EXPECT_EQ(errorLines(), 1);
        EXPECT_EQ(logger.countContaining(std::wstring(escape.refusedName) +
                                         L" is not available to the scripts of an untrusted scene"),
                  1);
        EXPECT_EQ(logger.countContaining(L"escaped python"), 0);
        EXPECT_EQ(refuse.boxes, 1) << "the trust question";
    }
    EXPECT_EQ(runLua(L"assert(escaped == nil) app.execute = nil app.copyFile = nil"), 0);
    logger.lines.clear();
}

// Scripts that attack the program rather than escape the sandbox's names:
// each ends with its refusal logged, the settings as they were and the
// program going on to the next run.
TEST_F(SimulationScriptsTest, HostileScriptsEndWithTheirRefusalAndTheProgramGoesOn)
{
    setLanguage(1);
    KQX::XAttribute pluginPaths = KQX::XSceneSettings(app().Settings().SceneSettings()).PluginPaths();
    const int pathsBefore = pluginPaths.ArraySize();
    const std::wstring settingsID = std::to_wstring(app().Settings().DatabaseID());
    // Starts from a real attribute handle of the scene and overwrites its two ids with those of
    // the settings' PluginPaths, so a look-up by id alone would reach the program's settings. It
    // ends with a newline so that each row can add its own call.
    const std::wstring forgedAttribute = L"local a = app.scene():objectsByType('SceneSettings')[1]:attribute('Time')\n"
                                         L"a.__sceneID = " +
                                         settingsID + L" a.__objectID = " + std::to_wstring(pluginPaths.AttributeID()) +
                                         L"\n";
    struct Hostile {
        const char* name;
        std::wstring script;
        const wchar_t* refusal;
        bool trusted = false;
    };
    // The trusted row calls os.time() first to bring up the trust question, which shows that even
    // a Yes does not open the settings. The pattern of 40 optional and 40 required letters matches
    // 40 letters only if every optional one is skipped, so the search tries a number of ways that
    // doubles with each. The table row catches its first memory error and grows a new table, so
    // the limit must still hold after being caught.
    const Hostile rows[] = {
        {"a forged attribute of the settings", forgedAttribute + L"a:add('/tmp/evil-plugins')",
         L"'the program's settings' is not available to the scripts of a scene"},
        {"the same from a trusted scene", L"assert(os.time())\n" + forgedAttribute + L"a:add('/tmp/evil-plugins')",
         L"'the program's settings' is not available to the scripts of a scene", true},
        {"a forged object of the settings",
         L"local o = app.scene():objectsByType('SceneSettings')[1] o.__sceneID = " + settingsID +
             L"\no:attribute('PluginPaths'):add('/tmp/evil-plugins')",
         L"'the program's settings' is not available to the scripts of a scene"},
        {"a forged value of the settings",
         L"local v = app.scene():objectsByType('SceneSettings')[1]:attribute('Time') v.__sceneID = " + settingsID +
             L"\nv:get()",
         L"'the program's settings' is not available to the scripts of a scene"},
        {"a pattern that recurses without end",
         L"string.find(string.rep('a', 300000), string.rep('a?', 300000) .. string.rep('a', 300000))",
         L"pattern too complex"},
        {"a pattern that backtracks without end",
         L"string.find(string.rep('a', 40), string.rep('a?', 40) .. string.rep('a', 40))",
         L"pattern too complex: more than "},
        {"a table grown without end, caught and grown again",
         L"local t = {} pcall(function() while true do t[#t + 1] = {} end end) t = {}\n"
         L"while true do t[#t + 1] = #t .. '' end",
         L"not enough memory"},
    };
    for (const Hostile& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this the Yes given for the trusted row could carry over to other rows.
        XSimulationScripts::ForgetTrustedScenes();
        logger.lines.clear();
        recording.calls.clear();
        setText(settings().StartScript(), row.script + L"\n" + report(L"1, 1, 1"));
        // The end script is the sign of life: its force 2 2 2 must arrive even though the start
        // script was cut off before its own 1 1 1.
        setText(settings().EndScript(), report(L"2, 2, 2"));
        AnsweringSink answer(row.trusted ? wxYES : wxNO);
        {
            wxUtils::ScopedMessageBoxSink scoped(answer);
            simulation().SimulateAll();
        }
        EXPECT_EQ(recording.callsStartingWith(L"force"), (std::vector<std::wstring>{L"force root 2 2 2"}))
            << "the script stopped at the refusal, the run went on";
        EXPECT_EQ(errorLines(), 1);
        EXPECT_EQ(logger.countContaining(row.refusal), 1);
        EXPECT_EQ(pluginPaths.ArraySize(), pathsBefore) << "the settings are as they were";
        EXPECT_EQ(blockDepth(), 0);
    }
    setText(settings().EndScript(), L"");
    EXPECT_EQ(runLua(L"local t = {} for i = 1, 100000 do t[i] = {} end"), 0) << "the cap ends with the run";
    logger.lines.clear();
}

// A forged handle of another open scene asks the trust question: No stops
// the script with one line, Yes lets it reach that scene.
TEST_F(SimulationScriptsTest, AnotherSceneIsReachedOnlyWhenTheSceneIsTrusted)
{
    setLanguage(1);
    const int first = app().ActiveSceneIndex();
    const int other = app().AddScene();
    const KQX::XScene& otherScene = app().GetScene(other);
    // Points a real object handle at the other scene's settings object. Writing the ids does
    // nothing yet; isValid() is the call that makes the handle be looked up.
    const std::wstring forged = L"local o = app.scene():objectsByType('SceneSettings')[1]\n"
                                L"o.__sceneID, o.__objectID = " +
                                std::to_wstring(otherScene.DatabaseID()) + L", " +
                                std::to_wstring(otherScene.SceneSettings().ObjectID()) + L"\no:isValid()\n";
    // Adding a scene may change which one is active, and the script must be set and run in the
    // first scene; the added one serves only as the target.
    app().SetActiveScene(first);
    setText(settings().StartScript(), forged + report(L"1, 1, 1"));
    for (const int answer : {wxNO, wxYES}) {
        SCOPED_TRACE(answer == wxYES ? "trusted" : "not trusted");
        XSimulationScripts::ForgetTrustedScenes();
        logger.lines.clear();
        recording.calls.clear();
        AnsweringSink sink(answer);
        {
            wxUtils::ScopedMessageBoxSink scoped(sink);
            simulation().SimulateAll();
        }
        EXPECT_EQ(sink.boxes, 1) << "the trust question";
        const bool trusted = answer == wxYES;
        // Gathered just for the failure message below, as a wrong number of forces alone would not
        // tell which error stopped the script.
        std::string errors;
        for (const auto& line : logger.lines)
            if (line.text.find(L"Error") != std::wstring::npos)
                errors += KQutils::wstringToString(line.text) + "\n";
        EXPECT_EQ(recording.callsStartingWith(L"force").size(), trusted ? 1u : 0u) << errors;
        EXPECT_EQ(logger.countContaining(L"'another scene' is not available to the scripts of an untrusted scene"),
                  trusted ? 0 : 1);
    }
    app().RemoveScene(other);
    logger.lines.clear();
}

TEST_F(SimulationScriptsTest, CompiledChunksAreNotRun)
{
    setLanguage(1);
    // ESC followed by "Lua" is the mark that opens a precompiled Lua chunk. The text after it is
    // joined as a separate string because its first letter, a, is a hex digit and would be read as
    // part of the \x51 escape.
    setText(settings().StartScript(), std::wstring(L"\x1bLua\x51") + L"anything");
    simulation().SimulateAll();
    EXPECT_EQ(logger.countContaining(L"compiled Lua chunks are not run from a scene"), 1);
    logger.lines.clear();
}

TEST_F(SimulationScriptsTest, LuaScriptsOfATrustedSceneReachTheSystem)
{
    setLanguage(1);
    // Names what an untrusted scene is refused, os, _G, io and getfenv among it, so the force
    // after the assert is sent only if all of it is reachable.
    setText(settings().StartScript(), L"assert(os.time() and _G.io and io.open and getfenv(0).os)\n" + report(L"1, 1, 1"));
    AnsweringSink accept(wxYES);
    {
        wxUtils::ScopedMessageBoxSink scoped(accept);
        simulation().SimulateAll();
        simulation().SimulateAll();
    }
    EXPECT_EQ(recording.callsStartingWith(L"force"), (std::vector<std::wstring>{L"force root 1 1 1", L"force root 1 1 1"}));
    EXPECT_EQ(accept.boxes, 1) << "a Yes is kept for the session";
    EXPECT_EQ(errorLines(), 0);
}

TEST_F(SimulationScriptsTest, OtherLanguagesRunNothing)
{
    setLanguage(2);
    // This is valid Lua that would send a force under language 1, so the missing force shows that
    // the language setting decides, and the missing error that the script is skipped quietly.
    setText(settings().StartScript(), report(L"1, 1, 1"));
    simulation().SimulateAll();
    EXPECT_TRUE(recording.callsStartingWith(L"force").empty());
    EXPECT_EQ(logger.countContaining(L"Error running script"), 0);
}

// Python scripts (language 0) reach the application's Python host only
// from a scene the user trusts; unattended runs answer No.
TEST_F(SimulationScriptsTest, PythonScriptsRunOnlyFromATrustedScene)
{
    app().PythonScript().Initialise(); // false when an earlier test started it
    setLanguage(0);
    setText(settings().StartScript(), L"print('simulation start')");
    setText(settings().UpdateScript(), L"print('simulation update')");
    // The log is not cleared in this test, so these counts add up over all its runs.
    const auto ran = [this](const wchar_t* what) { return logger.countContaining(what); };

    AnsweringSink refuse(wxNO);
    {
        wxUtils::ScopedMessageBoxSink scoped(refuse);
        simulation().SimulateAll();
    }
    EXPECT_EQ(ran(L"simulation start") + ran(L"simulation update"), 0);
    EXPECT_EQ(refuse.boxes, 1) << "asked once a run";
    EXPECT_EQ(logger.countContaining(L"were not run: the scene is not trusted"), 1);

    AnsweringSink accept(wxYES);
    {
        wxUtils::ScopedMessageBoxSink scoped(accept);
        simulation().SimulateAll();
        simulation().SimulateAll();
    }
    EXPECT_EQ(accept.boxes, 1) << "a Yes is kept for the session";
    EXPECT_EQ(ran(L"simulation start"), 2) << "once a run";
    // Two accepted runs with four steps each; the refused run before them added nothing.
    EXPECT_EQ(ran(L"simulation update"), 2 * 4) << "before each of the four steps";

    // Changed scripts are asked about again.
    setText(settings().UpdateScript(), L"print('simulation changed')");
    {
        wxUtils::ScopedMessageBoxSink scoped(refuse);
        simulation().SimulateAll();
    }
    // The same sink as in the first run: one box then and one now. The Yes given in between
    // covered the earlier script text and not the changed one.
    EXPECT_EQ(refuse.boxes, 2);
    EXPECT_EQ(ran(L"simulation changed"), 0);
}

} // namespace simulation_scripts_test
} // namespace KQXSimulation::test
