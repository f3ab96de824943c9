// "Stop script" in the running program: holding Escape while a Lua or Python script
// keeps the program busy ends that script with an error, and the program
// goes on (no exit, nothing else stopped).
#include "app/tests/ProgramRun.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace script_stop_by_user_program_test {

using namespace kalvora::test;

TEST(ProgramScriptStopByUser, HoldingEscapeEndsALoopingScriptAndTheProgramGoesOn)
{
    ProgramRun program("ProgramScriptStopByUser.Escape", KALVORA_STAGE_DIR);
    program.writeFile("scripts/startup_remote.lua", remoteScript(program));
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("REMOTE: up"));
    sendRemote(program, "app.log('TEST: looping') while true do end");
    ASSERT_TRUE(program.waitForLog("TEST: looping"));
    // Escape counts only once the script has kept the program busy for a
    // moment: hold it well past that.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    holdKey("Escape", 1500);
    // The stop ends the snippet and the inbox's look that ran it (its
    // protected call cannot catch a stop); the inbox's next look goes on.
    EXPECT_TRUE(program.waitForLog("Idle callback: the script was stopped", 5)) << program.logTail();
    // Not an exit: the program answers the next script and ends normally.
    EXPECT_TRUE(runRemote(program, "app.log('TEST: still running')", "TEST: still running", 60)) << program.logTail();
    sendRemote(program, "app.exit()");
    EXPECT_EQ(program.wait(60), 0) << program.logTail();
}

// The same for a Python script that catches every Exception: it ends with
// kqx.ScriptStopped, which `except Exception` does not catch.
TEST(ProgramScriptStopByUser, HoldingEscapeEndsALoopingPythonScriptAndTheProgramGoesOn)
{
    ProgramRun program("ProgramScriptStopByUser.EscapePython", KALVORA_STAGE_DIR);
    program.writeFile("scripts/startup_remote.lua", remoteScript(program));
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("REMOTE: up"));
    sendRemote(program, "app.log('TEST: looping')\n"
                        "app.scene():runPython([[while True:\n"
                        "    try:\n"
                        "        sum(range(10))\n"
                        "    except Exception:\n"
                        "        pass]])");
    ASSERT_TRUE(program.waitForLog("TEST: looping"));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    holdKey("Escape", 1500);
    EXPECT_TRUE(program.waitForLog("kqx.ScriptStopped: the script was stopped", 5)) << program.logTail();
    EXPECT_TRUE(runRemote(program, "app.log('TEST: still running')", "TEST: still running", 60)) << program.logTail();
    sendRemote(program, "app.exit()");
    EXPECT_EQ(program.wait(60), 0) << program.logTail();
}

} // namespace script_stop_by_user_program_test
