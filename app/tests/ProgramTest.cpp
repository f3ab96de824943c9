// The program started as a user starts it, in an installation of its own:
// start-up lines, a session of new, create joint, save as and open, the
// script order and the failures that stop or do not stop the start-up.
#include "app/tests/ProgramRun.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <csignal>

#include <wx/utils.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cctype>

namespace program_test {

using kalvora::test::ProgramRun;
using kalvora::test::saveScreenshot;
namespace fs = std::filesystem;

/// A start-up script that ends the session at the first idle moment after
/// the start-up finished.
const char* const kExitWhenUp = "app.idleCallBack(function() app.log('TEST: up') app.exit() end)\n";
const char* const kShutdownScript = "app.log('TEST: shutdown script')\n";

/// The installation of the running test.
std::string testName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

std::string readText(const fs::path& file)
{
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

/// True when `text` is `pattern` with a decimal digit wherever it has 'd'.
bool matchesDigits(const std::string& text, const std::string& pattern)
{
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (pattern[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i])
            return false;
    return true;
}

TEST(ProgramStart, LogStartsWithTheProgramAndItsEnvironment)
{
    ProgramRun program(testName(), KALVORA_STAGE_DIR);
    program.writeFile("scripts/startup_exit.lua", kExitWhenUp);
    ASSERT_EQ(program.run(), 0);
    const std::vector<std::string> lines = program.logLines();
    ASSERT_GT(lines.size(), 16u);
    EXPECT_TRUE(matchesDigits(lines[0].substr(0, 14), "dddddddddddddd")) << lines[0];
    EXPECT_EQ(lines[0].substr(std::min<std::size_t>(14, lines[0].size())),
              " (Info): Kalvora version 3.0.0.1 from Corvantis started.");
    const std::string root = program.root().string() + "/";
    // The start-up lines follow in this order, right after the first.
    const std::string expected[] = {"(Info): Application executable located at " + root,
                                    "(Info): Command line: " + root + "kalvora --unattended",
                                    "(Info): Application config root key: kalvora-3.0.0.1",
                                    "(Info): Timer calibrated for CPU at ",
                                    "(Info): Running with 1 monitor.",
                                    "(Info): Build ID: kalvora-3.0.0.1",
                                    "(Info): Build SKU ID: ",
                                    "(Info): Build stamp version: ",
                                    std::string("(Info): Build type: ") + KALVORA_BUILD_TYPE,
                                    "(Info): Build codeline: ",
                                    "(Info): Build revision: ",
                                    "(Info): Build number: ",
                                    "(Info): Build date ",
                                    "(Info): Build time ",
                                    "(Info): Build host: "};
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_NE(lines[i + 1].find(expected[i]), std::string::npos) << expected[i] << " in " << lines[i + 1];
    EXPECT_EQ(program.findLine("This is a development build."), -1);
    EXPECT_GE(program.findLine("TEST: up"), 0);
}

// New, Create Joint, Save As, New, Open: the joint comes back; the window is
// titled after the document; Exit, twice, closes once, after the shutdown
// scripts. A screenshot of the X screen shows the window with its menus.
TEST(ProgramSession, SavedJointComesBackAndExitShutsDownInOrder)
{
    ProgramRun program(testName(), KALVORA_STAGE_DIR);
    const std::string scene = (program.root() / "session.kvx").string();
    const std::string go = (program.root() / "go").string();
    program.writeFile("scripts/startup_session.lua", R"(
local function say(text) app.log("SESSION: " .. text) end
local function title() return ui.getWindow("MainFrame"):getTitle() end
local function session()
  say("title " .. title())
  app.newScene()
  local made = app.scene():run("CreateJoint")
  say("made " .. #made)
  app.saveSceneAs(")" + scene + R"(")
  say("saved as " .. title())
  app.newScene()
  say("after new " .. #app.scene():objectsByType("Joint") .. " " .. title())
  app.openScene(")" + scene + R"(")
  say("after open " .. #app.scene():objectsByType("Joint") .. " " .. title())
  -- Selecting a command shows its options: the attribute editor's mode
  -- passes through ActiveSelection (one change from its first value), so
  -- even a second select is a change (two more).
  local changes = 0
  app.scene():addEventHandler("OnSceneChanged", function() changes = changes + 1 end)
  app.select("CreateJoint")
  local first = changes
  app.select("CreateJoint")
  say("select changes " .. first .. " " .. changes)
  app.exit()
  app.exit()
end
local function waitForScreenshot()
  if app.fileExists(")" + go + R"(") then session() else app.idleCallBack(waitForScreenshot) end
end
app.idleCallBack(function() say("up") waitForScreenshot() end)
)");
    program.writeFile("scripts/shutdown_test.lua", kShutdownScript);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("SESSION: up"));
    wxMilliSleep(1500); // let the window reach the screen
    EXPECT_TRUE(kalvora::test::saveScreenshot("kalvora-main-window"));
    std::ofstream(go) << "go";
    ASSERT_EQ(program.wait(), 0);

    const char* const steps[] = {"SESSION: title Kalvora 3.0.0.1  -  Untitled",
                                 "SESSION: made 1",
                                 "SESSION: saved as Kalvora 3.0.0.1  -  session.kvx",
                                 "SESSION: after new 0 Kalvora 3.0.0.1  -  Untitled",
                                 "SESSION: after open 1 Kalvora 3.0.0.1  -  session.kvx",
                                 "SESSION: select changes 1 3",
                                 "(Info): Kalvora terminating.",
                                 "TEST: shutdown script"};
    int at = 0;
    for (const char* step : steps) {
        const int line = program.findLine(step, at);
        EXPECT_GE(line, at) << step;
        at = std::max(line, at);
    }
    EXPECT_EQ(program.findLine("Kalvora terminating.", program.findLine("Kalvora terminating.") + 1), -1)
        << "two exit requests close once";
    EXPECT_EQ(program.findLine("Message box"), -1);
}

// Start-up scripts: common folder first, sub-folders included; one that
// raises an exception stops the rest (and both user.lua files), one with a
// syntax error does not.
TEST(ProgramScripts, StartupScriptsRunInOrderAndOnlyExceptionsStopThem)
{
    struct Case {
        const char* name;
        const char* appScript; ///< scripts/startup_b.lua
        std::vector<std::string> ran;
        bool stopped;
    };
    const Case cases[] = {
        {"all run", "app.log('ORDER: b')", {"ORDER: a", "ORDER: sub", "ORDER: b", "ORDER: c", "ORDER: user common", "ORDER: user app"}, false},
        {"syntax error", "app.log('ORDER: b'", {"ORDER: a", "ORDER: sub", "ORDER: c", "ORDER: user common", "ORDER: user app"}, false},
        {"run error", "error('ORDER: failed')", {"ORDER: a", "ORDER: sub", "ORDER: c", "ORDER: user common", "ORDER: user app"}, false},
        {"exception", "app.raiseTestException()", {"ORDER: a", "ORDER: sub"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun program(testName(), KALVORA_STAGE_DIR);
        program.addPlugin(EXCEPTION_PLUGIN_PATH);
        program.writeFile("CommonScripts/startup_a.lua", "app.log('ORDER: a')");
        program.writeFile("CommonScripts/sub/startup_sub.lua", "app.log('ORDER: sub')");
        program.writeFile("CommonScripts/user.lua", "app.log('ORDER: user common')");
        program.writeFile("scripts/startup_b.lua", c.appScript);
        program.writeFile("scripts/startup_c.lua", "app.log('ORDER: c')");
        program.writeFile("scripts/user.lua", std::string("app.log('ORDER: user app')\n") + kExitWhenUp);
        program.writeFile("scripts/shutdown_test.lua", kShutdownScript);
        ASSERT_EQ(program.run(), 0);
        std::vector<std::string> ran;
        for (const std::string& line : program.logLines())
            if (const std::size_t at = line.find("(Info): ORDER: "); at != std::string::npos &&
                                                                    line.find("failed") == std::string::npos)
                ran.push_back(line.substr(at + 8));
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(program.findLine("Error loading kalvora VEK plugins...") >= 0, c.stopped);
        // Either way the session ends with the full shutdown.
        EXPECT_GE(program.findLine("TEST: shutdown script", program.findLine("Kalvora terminating.")), 0);
    }
}

// A layout script that fails: both messages, no later step, full shutdown.
TEST(ProgramScripts, FailingLayoutScriptShutsDownInFull)
{
    ProgramRun program(testName(), KALVORA_STAGE_DIR);
    program.writeFile("scripts/Layout/zz_broken.lua", "error('broken layout')");
    program.writeFile("scripts/startup_never.lua", "app.log('TEST: startup ran')");
    program.writeFile("scripts/shutdown_test.lua", kShutdownScript);
    ASSERT_EQ(program.run(), 0);
    const int script = program.findLine("Message box 'Kalvora': Error running script...");
    const int startup = program.findLine("Message box 'Kalvora': Error running the kalvora startup scripts...");
    EXPECT_GE(script, 0);
    EXPECT_GT(startup, script);
    EXPECT_EQ(program.findLine("TEST: startup ran"), -1);
    EXPECT_GT(program.findLine("Kalvora terminating.", startup), startup);
    EXPECT_GE(program.findLine("TEST: shutdown script"), 0);
}

// File names are bytes on Linux: a scene saved under a name that is not
// valid UTF-8 (Latin-1 letters, a stray byte, in the file or its folder)
// lands under exactly those bytes and opens again, as names with accents,
// CJK characters and spaces do.
TEST(ProgramSession, ScenesSaveAndOpenUnderNamesOfAnyBytes)
{
    ProgramRun program(testName(), KALVORA_STAGE_DIR);
    const std::string names[] = {"sc\xC3\xA8ne \xE5\xA0\xB4\xE9\x9D\xA2.kvx", "sc\xE8ne.kvx", "stray\xFF\xC3.kvx",
                                 "d\xE9j\xE0/inside.kvx"};
    fs::create_directory(program.root() / "d\xE9j\xE0");
    std::string script = "local names = {\n";
    for (const std::string& name : names)
        script += "  '" + (program.root() / name).string() + "',\n";
    script += R"(}
app.idleCallBack(function()
  for i, name in ipairs(names) do
    app.newScene()
    for k = 1, i do app.scene():run("CreateJoint") end
    app.saveSceneAs(name)
    app.newScene()
    app.openScene(name)
    app.log("NAME " .. i .. " joints " .. #app.scene():objectsByType("Joint"))
  end
  app.exit()
end)
)";
    program.writeFile("scripts/startup_names.lua", script);
    ASSERT_EQ(program.run(), 0);
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(fs::is_regular_file(program.root() / names[i]));
        EXPECT_GE(program.findLine("NAME " + std::to_string(i + 1) + " joints " + std::to_string(i + 1)), 0);
    }
    EXPECT_EQ(program.findLine("Message box"), -1);
    EXPECT_EQ(program.findLine("(ERR)"), -1);
}

// Scripts run only when nobody but their owner may write them or any
// folder above them in the installation: a group-writable Scene or
// Attributes script, a group-writable module and an InitializeApplication.lua
// that others can write are refused at start-up (and the refusals logged);
// a symbolic-link loop under the scripts folder runs each start-up script
// once.
TEST(ProgramScripts, OnlyTrustedScriptsRunAndEachOnce)
{
    ProgramRun program(testName(), KALVORA_STAGE_DIR);
    const fs::path root = program.root();
    program.writeFile("scripts/Scene/InitializeScene.lua", "app.log('TEST: scene script ran')");
    program.writeFile("scripts/Attributes/extra.lua", "app.log('TEST: attribute script ran')");
    program.writeFile("scripts/Application/InitializeApplication.lua", "app.log('TEST: application script ran')");
    fs::permissions(root / "scripts/Application/InitializeApplication.lua", fs::perms::others_write,
                    fs::perm_options::add);
    program.writeFile("scripts/trusted_module.lua", "return 'trusted'");
    program.writeFile("scripts/open_module.lua", "return 'open'");
    for (const char* open : {"scripts/Scene/InitializeScene.lua", "scripts/Attributes/extra.lua",
                             "scripts/open_module.lua"})
        fs::permissions(root / open, fs::perms::group_write, fs::perm_options::add);
    program.writeFile("scripts/sub/startup_once.lua",
                      "app.log('TEST: once')\n"
                      "app.log('TEST: require ' .. tostring(pcall(require, 'trusted_module')) .. ' ' ..\n"
                      "        tostring(pcall(require, 'open_module')))\n");
    fs::create_directory_symlink(root / "scripts", root / "scripts" / "sub" / "loop");
    program.writeFile("scripts/startup_exit.lua", kExitWhenUp);
    ASSERT_EQ(program.run(), 0);
    const auto count = [&](const std::string& text) {
        const std::vector<std::string> lines = program.logLines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("TEST: once"), 1);
    EXPECT_EQ(count("TEST: up"), 1);
    EXPECT_EQ(count("TEST: require true false"), 1);
    EXPECT_EQ(count("TEST: scene script ran"), 0);
    EXPECT_EQ(count("TEST: attribute script ran"), 0);
    EXPECT_EQ(count("TEST: application script ran"), 0);
    for (const char* refused : {"scripts/Scene/InitializeScene.lua", "scripts/Attributes/extra.lua",
                                "scripts/open_module.lua", "scripts/Application/InitializeApplication.lua"})
        EXPECT_GE(program.findLine("Refusing script " + (root / refused).string()), 0) << refused;
}

// The script editor's font is written only where the user has none: a
// chosen font survives the next start.
// A folder added to package.path is checked up to the root: a module whose
// own folder is private but which lies under a folder others may write was
// once loaded.
TEST(ProgramScripts, RequireThroughAnAddedFolderChecksEveryFolderAbove)
{
    ProgramRun program(testName(), KALVORA_STAGE_DIR);
    const fs::path open = program.root().parent_path() / (testName() + "-added");
    fs::remove_all(open);
    fs::create_directories(open / "mods");
    fs::permissions(open, fs::perms::group_write, fs::perm_options::add);
    std::ofstream(open / "mods" / "added_module.lua") << "return 'added'";
    program.writeFile("scripts/startup_require.lua",
                      "package.path = package.path .. ';" + (open / "mods").string() + "/?.lua'\n"
                      "app.log('TEST: added ' .. tostring(pcall(require, 'added_module')))\n");
    program.writeFile("scripts/startup_exit.lua", kExitWhenUp);
    EXPECT_EQ(program.run(), 0);
    EXPECT_GE(program.findLine("TEST: added false"), 0);
    EXPECT_GE(program.findLine("Refusing script " + open.string() + ":"), 0);
    fs::remove_all(open);
}

TEST(ProgramStart, PreferencesAreWrittenOnlyWhenMissing)
{
    ProgramRun program(testName(), KALVORA_STAGE_DIR);
    program.writeFile("scripts/startup_font.lua",
                      "app.log('FONT: ' .. tostring(app.readConfig('Preferences/ScriptEditor/Font')) .. ' ' ..\n"
                      "        tostring(app.readConfig('Preferences/ScriptEditor/FontSize')))\n"
                      "app.writeConfig('Preferences/ScriptEditor/Font', 'Mono')\n" +
                          std::string(kExitWhenUp));
    ASSERT_EQ(program.run(), 0);
    EXPECT_GE(program.findLine("FONT: Courier New 10"), 0);
    ASSERT_EQ(program.run(), 0);
    EXPECT_GE(program.findLine("FONT: Mono 10"), 0);
}

TEST(ProgramLua, PathAnswersTheInstallFoldersByExactName)
{
    ProgramRun program(testName(), KALVORA_STAGE_DIR);
    program.writeFile("scripts/startup_path.lua",
                      "for _, name in ipairs{'Executable', 'Resources', 'Plugins', 'Scripts', 'scripts', 'Other'} do\n"
                      "  app.log('PATH ' .. name .. '=' .. app.path(name))\n"
                      "end\n" +
                          std::string(kExitWhenUp));
    ASSERT_EQ(program.run(), 0);
    const std::string root = program.root().string() + "/";
    const std::pair<const char*, std::string> cases[] = {
        {"Executable", root},           {"Resources", root + "resources/"}, {"Plugins", root + "plugins/"},
        {"Scripts", root + "scripts/"}, {"scripts", ""},                    {"Other", ""}};
    for (const auto& [name, path] : cases) {
        const int line = program.findLine(std::string("PATH ") + name + "=");
        ASSERT_GE(line, 0) << name;
        const std::string text = program.logLines()[line];
        EXPECT_EQ(text.substr(text.find('=') + 1), path) << name;
    }
}

// A fatal signal writes the crash log into the per-user folder (the signal,
// the backtrace, then the log so far) and ends the process with the signal;
// a stack overflow too (the handler has a stack of its own).
TEST(ProgramCrash, FatalSignalWritesTheCrashLog)
{
    const struct {
        const char* call;
        const char* signal;
    } cases[] = {{"app.testCrash()", "Kalvora crashed: signal 6"},
                 {"app.overflowTestStack()", "Kalvora crashed: signal 11"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        ProgramRun program(testName(), KALVORA_STAGE_DIR);
        program.addPlugin(EXCEPTION_PLUGIN_PATH);
        program.writeFile("scripts/startup_crash.lua", std::string("app.log('TEST: before the crash') ") + c.call);
        EXPECT_EQ(program.run(), -1);
        std::vector<fs::path> reports;
        for (const fs::directory_entry& entry : fs::directory_iterator(program.stateFolder()))
            if (entry.path().filename().string().rfind("Kalvora_crashLog_", 0) == 0)
                reports.push_back(entry.path());
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_TRUE(matchesDigits(reports[0].filename().string(), "Kalvora_crashLog_dddd-dd-dd_dd_dd_dd.txt"))
            << reports[0];
        std::ifstream in(reports[0]);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(text.find(c.signal), std::string::npos) << text.substr(0, 200);
        EXPECT_NE(text.find("Backtrace:"), std::string::npos);
        EXPECT_NE(text.find("TEST: before the crash"), std::string::npos);
    }
}

// SIGTERM and SIGINT end the session in order, after keeping unsaved work
// in the recovery file; a save beyond the file-size limit fails as a save
// (its message, the program running, the previous file kept) instead of
// killing the program.
TEST(ProgramSignals, StopSignalsKeepTheWorkAndTheFileSizeLimitFailsASave)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        ProgramRun program(testName(), KALVORA_STAGE_DIR);
        program.writeFile("scripts/startup_work.lua",
                          "app.idleCallBack(function() app.scene():run('CreateJoint') app.log('TEST: worked') end)");
        program.writeFile("scripts/shutdown_test.lua", kShutdownScript);
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog("TEST: worked"));
        ASSERT_TRUE(program.sendSignal(signal));
        EXPECT_EQ(program.wait(60), 0);
        EXPECT_GE(program.findLine("Unsaved changes of the scene kept in '"), 0);
        EXPECT_GE(program.findLine("TEST: shutdown script"), 0);
        // The recovery file lies in the per-user folder, beside the log.
        EXPECT_TRUE(fs::is_regular_file(program.stateFolder() / "unnamed.kvx.recovery"));
        EXPECT_TRUE(fs::is_regular_file(program.logFile()));
        EXPECT_FALSE(fs::exists(program.root() / "Kalvora_log.txt"));
    }

    ProgramRun program(testName(), KALVORA_STAGE_DIR);
    program.setFileSizeLimit(256 * 1024);
    const std::string scene = (program.root() / "big.kvx").string();
    program.writeFile("scripts/startup_big.lua", "app.idleCallBack(function()\n"
                      "  app.saveSceneAs('" + scene + "')\n"
                      "  for i = 1, 400 do app.scene():run('CreateJoint') end\n"
                      "  app.saveScene()\n"
                      "  app.log('TEST: alive after the save, joints ' .. #app.scene():objectsByType('Joint'))\n"
                      "  for i = 1, 400 do app.scene():undo() end\n"
                      "  app.exit()\n"
                      "end)");
    // 400 creations and undos of the sanitized program: on a loaded machine
    // they take longer than the default two minutes of a run.
    EXPECT_EQ(program.run({}, 300), 0);
    EXPECT_GE(program.findLine("Message box 'Kalvora': Saving failed: '" + scene + "' could not be written (File too large)."), 0);
    EXPECT_GE(program.findLine("TEST: alive after the save, joints 400"), 0);
    // The first save's file, whole; no temporary file left beside it.
    const std::string kept = readText(scene);
    EXPECT_GT(kept.size(), 100u);
    EXPECT_NE(kept.find("</"), std::string::npos);
    for (const fs::directory_entry& entry : fs::directory_iterator(program.root()))
        EXPECT_EQ(entry.path().filename().string().find(".big.kvx.tmp"), std::string::npos) << entry.path();
}

} // namespace program_test

namespace program_test {

// A Python file run from a start-up script through the scene: its prints
// reach the log file once, and its edits are one undo step that Edit >
// Undo takes back.
TEST(ProgramPython, StartupScriptRunsAPythonFileAsOneUndoStep)
{
    ProgramRun program(testName(), KALVORA_STAGE_DIR);
    program.writeFile("scripts/make_joint.py", "import kqx\n"
                                               "scene = kqx.Application.instance().activeScene()\n"
                                               "print('PYTHON: making')\n"
                                               "scene.runCommand('CreateJoint')\n"
                                               "joints = kqx.ObjectArray()\n"
                                               "scene.objects('Joint', kqx.IsObjectType, joints)\n"
                                               "print('PYTHON: joints', len(joints))\n");
    program.writeFile("scripts/startup_python.lua", R"(
app.idleCallBack(function()
  local file = io.open(app.path("Scripts") .. "make_joint.py")
  local text = file:read("*a")
  file:close()
  app.scene():runPython(text)
  app.log("LUA: after run " .. #app.scene():objectsByType("Joint"))
  assert(ui.getWindow("MainFrame/Edit/Undo"):run())
  app.log("LUA: after undo " .. #app.scene():objectsByType("Joint"))
  app.exit()
end)
)");
    ASSERT_EQ(program.run(), 0);
    int at = 0;
    for (const char* step : {"PYTHON: making", "PYTHON: joints 1", "LUA: after run 1", "LUA: after undo 0"}) {
        const int line = program.findLine(step, at);
        EXPECT_GE(line, at) << step;
        at = std::max(line, at);
    }
    EXPECT_EQ(program.findLine("PYTHON: making", program.findLine("PYTHON: making") + 1), -1)
        << "printed text is logged once";
}

// An animator's script, the same file the headless module runs: a keyed
// knee's key count and its angle at frame 12 reach the log from the run.
TEST(ProgramPython, AnimatorScriptKeysAKneeAndReadsItBack)
{
    ProgramRun program(testName(), KALVORA_STAGE_DIR);
    program.writeFile("scripts/knee_animation.py", readText(fs::path(KALVORA_APP_TEST_DIR) / "knee_animation.py"));
    program.writeFile("scripts/startup_knee.lua", R"(
app.idleCallBack(function()
  local file = io.open(app.path("Scripts") .. "knee_animation.py")
  local text = file:read("*a")
  file:close()
  app.scene():runPython(text)
  app.exit()
end)
)");
    ASSERT_EQ(program.run(), 0);
    EXPECT_GE(program.findLine("KNEE: 25 keys, 36.0 degrees at frame 12"), 0);
}

} // namespace program_test
