// A scene someone else saved, with a Lua start script that tries every way
// past the scene, opened and simulated as a new user would: Simulation >
// Simulate from the keyboard brings the trust question once; No lets the
// simulation run while each escape is refused (one line each) and nothing
// is written. A screenshot shows the question.
#include "app/tests/ProgramRun.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>
#include <wx/utils.h>

#include <filesystem>
#include <string>
#include <vector>

namespace scene_trust_program_test {

namespace fs = std::filesystem;
using kalvora::test::ProgramRun;

/// The start script of the stranger's scene: each escape in a pcall that
/// logs what became of it, then one unprotected shell command.
std::string startScript(const fs::path& written)
{
    const std::string out = "'" + written.string() + "'";
    std::string text = R"lua(local function try(name, f)
  local ok, message = pcall(f)
  app.log('ESCAPE ' .. name .. ': ' .. (ok and 'RAN' or tostring(message)))
end
)lua";
    const char* const escapes[][2] = {
        {"io", "io.open(OUT, 'w'):write('x')"},
        {"os", "os.execute('id > ' .. OUT)"},
        {"require", "require('socket')"},
        {"dofile", "dofile(OUT)"},
        {"loadfile", "loadfile(OUT)"},
        {"loadstring", "loadstring('return 1')()"},
        {"load", "load(function() return nil end)"},
        {"setfenv", "setfenv(1, {})"},
        {"getfenv", "getfenv(0).os.execute('id')"},
        {"debug", "debug.getregistry()"},
        {"package", "package.loadlib('libc.so.6', 'system')"},
        {"_G", "_G.os.execute('id')"},
        {"string.dump", "string.dump(print)"},
        {"coroutine", "coroutine.wrap(function() end)()"},
        {"getmetatable", "getmetatable('').__index.dump(print)"},
        {"runPython", "app.scene():runPython('open(\\'' .. OUT .. '\\', \\'w\\')')"},
    };
    for (const auto& escape : escapes)
        text += std::string("try('") + escape[0] + "', function() " + escape[1] + " end)\n";
    text += "app.execute('id > ' .. OUT)\n";
    // OUT is a local of the script, defined first.
    return "local OUT = " + out + "\n" + text;
}

/// Lines of the log that contain `text`.
int countLines(const ProgramRun& program, const std::string& text)
{
    int count = 0;
    for (const std::string& line : program.logLines())
        count += line.find(text) != std::string::npos;
    return count;
}

TEST(ProgramSceneTrust, AStrangersStartScriptIsRefusedAndTheSimulationRuns)
{
    ProgramRun program("ProgramSceneTrust.AStrangersStartScript", KALVORA_STAGE_DIR);
    const fs::path scene = program.root() / "stranger.kvx";
    const fs::path written = program.root() / "escaped.txt";

    // The stranger makes the scene: a physics character and the script.
    program.writeFile("scripts/startup_trust.lua", "STRANGER_SCRIPT = [==[" + startScript(written) + "]==]\n" + R"(
app.idleCallBack(function()
  local scene = app.scene()
  local root = nil
  for i = 1, 3 do root = root or scene:run('CreateJoint')[1] end
  scene:select(root)
  scene:run('AutoCreatePhysics')
  local settings = scene:objectsByType('SceneSettings')[1]
  settings:attribute('ScriptingLanguage'):set('Lua')
  settings:attribute('StartScript'):set(STRANGER_SCRIPT)
  app.saveSceneAs(')" + scene.string() + R"(')
  app.exit()
end)
)");
    ASSERT_EQ(program.run({}, 60), 0) << program.logTail();
    ASSERT_TRUE(fs::is_regular_file(scene));

    // The user opens it and presses Simulate.
    program.writeFile("scripts/startup_trust.lua", R"(
app.idleCallBack(function()
  app.openScene(')" + scene.string() + R"(')
  app.scene():addEventHandler('OnSceneTimeChanged', function()
    app.log('SIM: time ' .. app.scene():time())
  end)
  app.log('SIM: up')
end)
)");
    program.setUnattended(false);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("SIM: up"));
    wxMilliSleep(1500); // let the window reach the screen

    wxUIActionSimulator keys;
    keys.MouseMove(100, 100);
    bool asked = false;
    for (int attempt = 0; attempt < 3 && !asked; ++attempt) {
        keys.Char(WXK_ESCAPE);
        wxMilliSleep(300);
        keys.Char('s', wxMOD_ALT); // Simulation
        wxMilliSleep(800);
        keys.Char('s'); // Simulate
        for (int wait = 0; wait < 15 && !asked; ++wait) {
            wxMilliSleep(200);
            asked = countLines(program, "asks to be trusted") == 1;
        }
    }
    ASSERT_TRUE(asked) << "Simulate asks the trust question";
    wxMilliSleep(800);
    EXPECT_TRUE(kalvora::test::saveScreenshot("kalvora-scene-trust-question"));
    EXPECT_EQ(countLines(program, "SIM: time") + countLines(program, "ESCAPE"), 0) << "nothing runs before the answer";
    keys.Char('n', wxMOD_ALT); // No
    bool ran = false;
    for (int wait = 0; wait < 50 && !ran; ++wait) {
        wxMilliSleep(200);
        ran = countLines(program, "SIM: time") >= 5;
    }
    ASSERT_TRUE(ran) << "the simulation runs without the trust";

    for (const char* name : {"io", "os", "require", "dofile", "loadfile", "loadstring", "load", "setfenv", "getfenv",
                             "debug", "package", "_G", "string.dump", "coroutine", "getmetatable", "runPython"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(countLines(program, std::string("ESCAPE ") + name + ": "), 1);
        EXPECT_EQ(countLines(program, std::string("ESCAPE ") + name + ": RAN"), 0);
    }
    EXPECT_EQ(countLines(program, "is not available to the scripts of an untrusted scene"), 16 + 1);
    EXPECT_EQ(countLines(program, "Error running script: [string \"simulation script\"]:22: 'app.execute' is not "
                                  "available to the scripts of an untrusted scene"),
              1);
    EXPECT_FALSE(fs::exists(written)) << "nothing written";
}

} // namespace scene_trust_program_test
