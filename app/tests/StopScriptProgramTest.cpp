// A script that never ends does not keep the program from stopping: SIGTERM
// and SIGINT end a looping user.lua or Python script at once, keep the unsaved work in the
// recovery file and end the session; a second SIGTERM while a shutdown
// script hangs ends the process at once, after that file.
#include "app/tests/ProgramRun.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace stop_script_program_test {

namespace fs = std::filesystem;
using namespace kalvora::test;

/// Whether the log has a line with `text` within `tenths` tenths of a second.
bool waitForLine(const ProgramRun& program, const std::string& text, int tenths)
{
    for (int wait = 0; wait < tenths && program.findLine(text) < 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return program.findLine(text) >= 0;
}

const char* const kWorkThenLoop = "app.idleCallBack(function()\n"
                                  "  app.scene():run('CreateJoint')\n"
                                  "  app.log('TEST: looping')\n"
                                  "  while true do end\n"
                                  "end)\n";

TEST(ProgramStopScript, AStopSignalEndsALoopingScriptAndKeepsTheWork)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        ProgramRun program("ProgramStopScript.ALoopingScript", KALVORA_STAGE_DIR);
        program.writeFile("scripts/user.lua", kWorkThenLoop);
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog("TEST: looping"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // well inside the loop
        ASSERT_TRUE(program.sendSignal(signal));
        // The script ends at once (within 2 s); the work is kept at the main
        // loop's next idle moment, which a loaded machine under the
        // sanitizers may reach a few seconds later.
        EXPECT_TRUE(waitForLine(program, "Idle callback: the script was stopped", 20)) << program.logTail();
        EXPECT_TRUE(waitForLine(program, "Unsaved changes of the scene kept in '", 150)) << program.logTail();
        EXPECT_EQ(program.wait(60), 0);
        const fs::path recovery = program.stateFolder() / "unnamed.kvx.recovery";
        EXPECT_TRUE(fs::is_regular_file(recovery));
    }
}

// The same for a Python script run from user.lua, also one that catches
// every Exception.
TEST(ProgramStopScript, AStopSignalEndsALoopingPythonScriptAndKeepsTheWork)
{
    struct Case {
        const char* loop;
        int signal;
    };
    const Case cases[] = {
        {"while True:\n    pass", SIGTERM},
        {"while True:\n    try:\n        sum(range(10))\n    except Exception:\n        pass", SIGTERM},
        {"while True:\n    pass", SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loop) + " / " + std::to_string(c.signal));
        ProgramRun program("ProgramStopScript.ALoopingPythonScript", KALVORA_STAGE_DIR);
        program.writeFile("scripts/user.lua", std::string("app.idleCallBack(function()\n"
                                                          "  app.scene():run('CreateJoint')\n"
                                                          "  app.log('TEST: looping')\n"
                                                          "  app.scene():runPython([[") +
                                                  c.loop + "]])\nend)\n");
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog("TEST: looping"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // well inside the loop
        ASSERT_TRUE(program.sendSignal(c.signal));
        EXPECT_TRUE(waitForLine(program, "kqx.ScriptStopped: the script was stopped", 20)) << program.logTail();
        EXPECT_TRUE(waitForLine(program, "Unsaved changes of the scene kept in '", 150)) << program.logTail();
        EXPECT_EQ(program.wait(60), 0);
        EXPECT_TRUE(fs::is_regular_file(program.stateFolder() / "unnamed.kvx.recovery"));
    }
}

// Two signals while a script still runs (in a long call of its own, where
// no instruction of it runs): the work is kept at the next idle moment and
// the process ends right after it, without its shutdown.
TEST(ProgramStopScript, TwoSignalsWhileAScriptRunsKeepTheWorkAndEndAtOnce)
{
    ProgramRun program("ProgramStopScript.TwoSignals", KALVORA_STAGE_DIR);
    program.writeFile("scripts/user.lua", "app.idleCallBack(function()\n"
                                          "  app.scene():run('CreateJoint')\n"
                                          "  app.log('TEST: waiting')\n"
                                          "  os.execute('sleep 3')\n"
                                          "  while true do pcall(function() while true do end end) end\n"
                                          "end)\n");
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("TEST: waiting"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(program.sendSignal(SIGTERM));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // two signals, not one merged
    ASSERT_TRUE(program.sendSignal(SIGTERM));
    EXPECT_EQ(program.wait(30), 128 + SIGTERM) << program.logTail();
    EXPECT_TRUE(fs::is_regular_file(program.stateFolder() / "unnamed.kvx.recovery"));
    EXPECT_LT(program.findLine("Kalvora terminating."), 0) << "no shutdown";
}

TEST(ProgramStopScript, ASecondSignalEndsAHangingShutdownAtOnce)
{
    ProgramRun program("ProgramStopScript.ASecondSignal", KALVORA_STAGE_DIR);
    program.writeFile("scripts/startup_work.lua",
                      "app.idleCallBack(function() app.scene():run('CreateJoint') app.log('TEST: worked') end)");
    program.writeFile("scripts/shutdown_hang.lua", "app.log('TEST: hanging') while true do end");
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("TEST: worked"));
    ASSERT_TRUE(program.sendSignal(SIGTERM));
    ASSERT_TRUE(program.waitForLog("TEST: hanging", 10));
    EXPECT_TRUE(fs::is_regular_file(program.stateFolder() / "unnamed.kvx.recovery"));
    ASSERT_TRUE(program.sendSignal(SIGTERM));
    EXPECT_EQ(program.wait(2), 128 + SIGTERM);
}

// An unattended exit whose recovery file cannot be written used to wait for
// an answer nobody gives: it ends, with a log line and a non-zero status.
TEST(ProgramStopScript, AnUnattendedExitThatCannotKeepTheWorkEndsAndSaysSo)
{
    ProgramRun program("ProgramStopScript.AnUnattendedExit", KALVORA_STAGE_DIR);
    // A folder where the recovery file would go: the save cannot replace it.
    fs::create_directories(program.stateFolder() / "unnamed.kvx.recovery" / "inside");
    program.writeFile("scripts/startup_work.lua",
                      "app.idleCallBack(function() app.scene():run('CreateJoint') app.exit() end)");
    EXPECT_EQ(program.run({}, 60), 3) << program.logTail();
    EXPECT_GE(program.findLine("could not be kept in '"), 0);
    EXPECT_GE(program.findLine("the unattended run ends without them"), 0);
}

/// Lines of the log that contain `text`.
int countLines(const ProgramRun& program, const std::string& text)
{
    int count = 0;
    for (const std::string& line : program.logLines())
        count += line.find(text) != std::string::npos;
    return count;
}

/// Simulation > Simulate from the keyboard (and No, should the scene ask
/// to be trusted); true once the scene's start script runs.
bool simulateUntrusted(const ProgramRun& program)
{
    wxUIActionSimulator keys;
    keys.MouseMove(100, 100);
    const auto started = [&] { return countLines(program, "LOOP: in") > 0; };
    bool asked = false;
    for (int attempt = 0; attempt < 3 && !asked && !started(); ++attempt) {
        keys.Char(WXK_ESCAPE); // nothing open
        wxMilliSleep(300);
        keys.Char('s', wxMOD_ALT); // Simulation
        wxMilliSleep(800);
        keys.Char('s'); // Simulate
        for (int wait = 0; wait < 15 && !asked && !started(); ++wait) {
            wxMilliSleep(200);
            asked = countLines(program, "asks to be trusted") > 0;
        }
    }
    if (asked) {
        wxMilliSleep(500);
        keys.Char('n', wxMOD_ALT); // No
    }
    return program.waitForLog("LOOP: in", 30);
}

// A stranger's scene whose start script loops inside pcall, tried as a new
// user would: open it, add a joint of one's own, press Simulate. One tap of
// Escape stops the run, which is undone (the user's joint stays), the status
// bar says why and the program goes on; SIGTERM in the same loop ends the
// program at once, keeping the user's joint in the recovery file.
TEST(ProgramStopScript, AStrangersLoopingSceneStopsOnATapOfEscapeOrOnASignal)
{
    ProgramRun program("ProgramStopScript.AStrangersLoopingScene", KALVORA_STAGE_DIR);
    const std::string scene = (program.root() / "stranger.kvx").string();
    program.writeFile("scripts/startup_stranger.lua", R"(app.idleCallBack(function()
  local scene = app.scene()
  scene:run('CreateJoint')
  local settings = scene:objectsByType('SceneSettings')[1]
  settings:attribute('ScriptingLanguage'):set('Lua')
  settings:attribute('StartScript'):set([[app.log('LOOP: in') while true do pcall(function() while true do end end) end]])
  app.saveSceneAs(')" + scene + R"(')
  app.exit()
end)
)");
    ASSERT_EQ(program.run({}, 120), 0) << program.logTail();
    program.writeFile("scripts/startup_stranger.lua", "");
    program.writeFile("scripts/startup_remote.lua", remoteScript(program));
    program.writeFile("scripts/startup_user.lua", "app.idleCallBack(function()\n"
                                                  "  app.openScene('" + scene + "')\n"
                                                  "  app.scene():run('CreateJoint')\n"
                                                  "  app.log('SIM: up')\n"
                                                  "end)\n");
    program.setUnattended(false);
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "SIGTERM");
        fs::remove_all(program.stateFolder());
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog("SIM: up")) << program.logTail();
        wxMilliSleep(1500); // the window on the screen
        ASSERT_TRUE(simulateUntrusted(program)) << program.logTail();
        wxMilliSleep(800); // the loop has kept the program busy for a moment
        if (escape) {
            holdKey("Escape", 40); // a tap
            EXPECT_TRUE(program.waitForLog("Simulation: a script was stopped; the run is undone.", 10))
                << program.logTail();
            EXPECT_GE(program.findLine("the script was stopped"), 0);
            wxMilliSleep(500);
            EXPECT_TRUE(saveScreenshot("ProgramStopScript_StoppedByEscape"));
            EXPECT_TRUE(runRemote(program,
                                  "app.log('AFTER ' .. #app.scene():objectsByType('Joint') .. ' ' .. app.scene():time())",
                                  "AFTER "))
                << program.logTail();
            EXPECT_EQ(program.lastLogged("AFTER "), "2 0") << "the stranger's joint, the user's, the start time";
            ASSERT_TRUE(program.sendSignal(SIGTERM));
            EXPECT_EQ(program.wait(60), 0) << program.logTail();
        } else {
            const auto sent = std::chrono::steady_clock::now();
            ASSERT_TRUE(program.sendSignal(SIGTERM));
            EXPECT_TRUE(waitForLine(program, "Unsaved changes of the scene kept in '", 20)) << program.logTail();
            const double keptAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
            EXPECT_EQ(program.wait(60), 0) << program.logTail();
            const double endedAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
            EXPECT_LT(keptAfter, 2.0);
            EXPECT_LT(endedAfter, 2.0);
            std::printf("SIGTERM in the loop: work kept after %.2f s, program ended after %.2f s\n", keptAfter,
                        endedAfter);
        }
        const std::vector<fs::path> kept = [&] {
            std::vector<fs::path> found;
            for (const auto& entry : fs::directory_iterator(program.stateFolder()))
                if (entry.path().extension() == ".recovery")
                    found.push_back(entry.path());
            return found;
        }();
        ASSERT_EQ(kept.size(), 1u);
    }
}

} // namespace stop_script_program_test
