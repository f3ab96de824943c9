// A script that never ends does not keep the program from stopping: SIGTERM
// and SIGINT end a looping user.lua or Python script at once, keep the unsaved work in the
// recovery file and end the session; a second SIGTERM while a shutdown
// script hangs ends the process at once, after that file.
#include "app/tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace stop_script_program_test {

namespace fs = std::filesystem;
using kalvora::test::ProgramRun;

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

} // namespace stop_script_program_test
