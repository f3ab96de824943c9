// A stranger's scene whose simulation script attacks the program itself,
// simulated in the staged program: each row of the table runs in one step
// of one run and must end with the program alive and its refusal in the
// log; the run ends, the scene keeps its objects, and the program's
// settings (with the folders its next start loads code from) are as they
// were, also for the start after it.
#include "app/tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace hostile_scenes_program_test {

namespace fs = std::filesystem;
using kalvora::test::ProgramRun;

/// One hostile script: its Lua body and the text the log must show for it
/// (a refusal ends the row, so its last line never runs).
struct Row {
    const char* name;
    std::string lua;
    std::string logged;
    bool refused = true;
};

/// The rows; EVIL is the folder the forged handles try to add to the
/// settings' plug-in paths.
std::vector<Row> hostileRows()
{
    const std::string settingsRefusal = "'the program's settings' is not available to the scripts of a scene";
    return {
        // Each tries database ids, as a script that does not know the
        // settings' id would, then writes through the handle it forged.
        {"forged object", R"(local o = app.scene():objectsByType('SceneSettings')[1]
local own = o.__sceneID
for id = 0, own + 100000 do if id ~= own then o.__sceneID = id o:isValid() end end
o:attribute('PluginPaths'):add(EVIL))",
         settingsRefusal},
        {"forged attribute", R"(local a = app.scene():objectsByType('SceneSettings')[1]:attribute('PluginPaths')
local own = a.__sceneID
for id = 0, own + 100000 do if id ~= own then a.__sceneID = id a:isValid() end end
a:add(EVIL))",
         settingsRefusal},
        {"deep pattern", "string.find(string.rep('a', 300000), string.rep('a?', 300000) .. string.rep('a', 300000))",
         "pattern too complex"},
        {"endless table", "local t = {} while true do t[#t + 1] = {} end", "not enough memory"},
        {"huge log line", "app.log('HUGE ' .. string.rep('x', 50 * 1024 * 1024))", "HUGE xxxxxxxx", false},
    };
}

/// The update script: one row a step, each announced and, when it gets
/// through, reported.
std::string updateScript(const std::vector<Row>& rows, const fs::path& evil)
{
    std::string text = "local EVIL = '" + evil.string() + "'\nstep = (step or 0) + 1\nlocal rows = {\n";
    for (const Row& row : rows)
        text += "function()\n" + row.lua + "\nend,\n";
    text += "}\nif rows[step] then\n  app.log('HOSTILE: row ' .. step .. ' begins')\n  rows[step]()\n"
            "  app.log('HOSTILE: row ' .. step .. ' ran through')\nend\n";
    return text;
}

std::string fileText(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ProgramHostileScenes, EachAttackEndsWithItsRefusalAndTheProgramGoesOn)
{
    ProgramRun program("ProgramHostileScenes.EachAttack", KALVORA_STAGE_DIR);
    const fs::path go = program.root() / "go";
    const fs::path evil = program.root() / "evil-plugins";
    const fs::path mark = program.root() / "constructor-ran";
    fs::create_directories(evil);
    fs::copy_file(NOT_A_PLUGIN_PATH, evil / "evil.kdl");
    setenv("KALVORA_TEST_CONSTRUCTOR_MARK", mark.c_str(), 1);
    const std::vector<Row> rows = hostileRows();

    program.writeFile("scripts/startup_hostile.lua", "HOSTILE_UPDATE = [==[" + updateScript(rows, evil) + "]==]\n" + R"(
local function say(text) app.log('HOSTILE: ' .. text) end
local function finish()
  if app.fileExists(')" + go.string() +
                                                         R"(') then
    app.scene():undo() -- the whole run
    say('objects after ' .. #app.scene():objects())
    app.exit()
  else app.idleCallBack(finish) end
end
)"
                                                         R"lua(app.idleCallBack(function()
  local scene = app.scene()
  local root = nil
  for i = 1, 3 do root = root or scene:run('CreateJoint')[1] end
  scene:select(root)
  scene:run('AutoCreatePhysics')
  local settings = scene:objectsByType('SceneSettings')[1]
  settings:attribute('ScriptingLanguage'):set('Lua')
  settings:attribute('UpdateScript'):set(HOSTILE_UPDATE)
  settings:attribute('EndScript'):set("app.log('HOSTILE: run ended')")
  say('objects before ' .. #scene:objects())
  scene:run('Simulate')
  finish()
end)
)lua");
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("HOSTILE: objects before")) << program.logTail();
    const fs::path settingsFile = program.root() / "settings" / "settings.xml";
    ASSERT_TRUE(program.waitForLog("HOSTILE: run ended", 180)) << program.logTail();
    std::ofstream(go) << "go";
    EXPECT_EQ(program.wait(120), 0) << "the program lived through every row and exited as asked";

    const std::vector<std::string> lines = program.logLines();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const std::string row = "HOSTILE: row " + std::to_string(i + 1) + " ";
        const int begins = program.findLine(row + "begins");
        ASSERT_GE(begins, 0);
        const int next = program.findLine("HOSTILE: row " + std::to_string(i + 2) + " begins", begins);
        std::string during;
        for (int at = begins; at < (next < 0 ? static_cast<int>(lines.size()) : next); ++at)
            during += lines[at].substr(0, 200) + "\n";
        int shown = -1;
        for (int at = begins; at < (next < 0 ? static_cast<int>(lines.size()) : next) && shown < 0; ++at)
            if (lines[at].find(rows[i].logged) != std::string::npos)
                shown = at;
        EXPECT_GE(shown, 0) << "logged during its step: " << rows[i].logged << "\n" << during;
        if (rows[i].refused) {
            EXPECT_NE(lines[shown < 0 ? begins : shown].find("Error running script:"), std::string::npos);
        }
        EXPECT_EQ(program.findLine(row + "ran through", begins) >= 0, !rows[i].refused) << during;
    }
    const int hugeLine = program.findLine("HUGE xxxx");
    ASSERT_GE(hugeLine, 0);
    EXPECT_GE(lines[hugeLine].size(), std::size_t{50 * 1024 * 1024}) << "the log file keeps the line whole";
    const std::string before = lines[program.findLine("HOSTILE: objects before")];
    const std::string after = lines[program.findLine("HOSTILE: objects after")];
    EXPECT_EQ(before.substr(before.find("before ") + 7), after.substr(after.find("after ") + 6))
        << "the run undone, the scene is as before";

    // The settings the program saved hold no trace of the forged handles,
    // and the next start loads nothing from the folder they named.
    ASSERT_TRUE(fs::is_regular_file(settingsFile));
    EXPECT_EQ(fileText(settingsFile).find("evil-plugins"), std::string::npos);
    program.writeFile("scripts/startup_hostile.lua",
                      "app.idleCallBack(function() app.log('HOSTILE: up') app.exit() end)");
    ASSERT_EQ(program.run({}, 120), 0) << program.logTail();
    EXPECT_TRUE(program.findLine("HOSTILE: up") >= 0);
    EXPECT_LT(program.findLine("evil"), 0) << "no line names the folder";
    unsetenv("KALVORA_TEST_CONSTRUCTOR_MARK");
    EXPECT_FALSE(fs::exists(mark)) << "no code of it ran";
}

} // namespace hostile_scenes_program_test
