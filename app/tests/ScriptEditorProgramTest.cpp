// The script editors and the status bar's Lua entry as a new user meets
// them, through the X server: a line typed into the entry switches the
// scene to Lua; Window > Script Editor shows the editor, a typed Lua line
// is coloured (its reserved word in the "Lua Reserved Word" colour) and F5
// runs it, making a joint; Window > Simulation Scripts shows the scene's
// scripts, and after the update script is edited File > New asks to save
// the scene: typing there followed at once by a save is in the file, and
// what is typed after is in the recovery file of the unattended quit. Each
// step keeps its screenshot.
#include "app/tests/ProgramWindowTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace script_editor_program_test {

using namespace kalvora::test;

/// The main window's status bar on the screen: a point in its Lua entry and
/// the rows of the text of its first field, left of the entry.
struct StatusBar {
    wxPoint entry;
    wxRect field;
};

/// The whole content of a file; empty when it cannot be read.
std::string readText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class ScriptEditorProgramTest : public ProgramWindowTest {
protected:
    void start() { ASSERT_NO_FATAL_FAILURE(startProgram()); }
    /// Found from the main window's bounds; fails when it is not mapped
    /// below the viewport.
    StatusBar statusBar()
    {
        const wxRect window = mainWindowBounds();
        EXPECT_GT(window.GetBottom(), viewport.GetBottom()) << "no main window";
        const wxPoint entry = scriptEntryPoint(window);
        return {entry, wxRect(window.x, window.GetBottom() - 13, entry.x - window.x - 200, 12)};
    }
    /// Chooses the Window menu's item with the mnemonic `key` (the focus
    /// first leaves any editor page, as a click on the Attributes pane
    /// takes it) and answers where the screen changed: the pane shown.
    wxRect showFromWindowMenu(char key, const std::string& screenshot)
    {
        wxImage before, shown;
        const wxRect pane = showPane('w', key, attributesPanePoint(), before, shown);
        saveScreenshot(screenshot);
        return pane;
    }
    std::string query(const std::string& expression)
    {
        EXPECT_TRUE(remote("app.log('VALUE ' .. tostring(" + expression + "))"));
        return logged("VALUE ");
    }
    /// The value of `expression` once it is `expected` (see loggedOnceItIs).
    std::string queryOnceItIs(const std::string& expression, const std::string& expected)
    {
        return loggedOnceItIs(program, "app.log('VALUE ' .. tostring(" + expression + "))", "VALUE ", expected);
    }
    /// A click that gives an editor page or an entry the keyboard, then
    /// `text` typed there, every key handled.
    void typeAt(const wxPoint& at, const std::string& text)
    {
        ASSERT_TRUE(clickAndSync(program, at));
        sendText(text);
        ASSERT_TRUE(sync(program));
    }

    /// A click on the drop-down list at `at` opens it; once it is on the
    /// screen, `key` and Return choose.
    bool openListAndChoose(const wxPoint& at, int key, const std::string& screenshot)
    {
        const int before = popupCount();
        sendClick(at);
        if (!waitForPopup(before))
            return false;
        stillScreen();
        if (!screenshot.empty())
            saveScreenshot(screenshot);
        sendKey(key);
        sendKey(WXK_RETURN);
        return waitForPopupsClosed(before) && sync(program);
    }

    /// Where the language list sits in the editor pane (from its left and top).
    static constexpr int languageListX = 290;
    static constexpr int toolBarY = 46;
    /// The tool bar's Open Scripts button (from the editor pane's left).
    static constexpr int openButtonX = 38;
};

TEST_F(ScriptEditorProgramTest, TypeAndRunALuaLineThenEditTheUpdateScript)
{
    start();
    const std::string language = "app.scene():objectsByType('SceneSettings')[1]:attribute('ScriptingLanguage'):get()";
    EXPECT_EQ(query(language), "Python") << "a new scene scripts in Python";

    // The status bar's entry: a Lua line and Return switch the scene to Lua.
    typeAt(statusBar().entry,
           "app.scene():objectsByType('SceneSettings')[1]:attribute('ScriptingLanguage'):set('Lua')");
    drawnScreen(program);
    saveScreenshot("script-editor-1-entry");
    ASSERT_TRUE(keyAndSync(program, WXK_RETURN));
    EXPECT_EQ(queryOnceItIs(language, "Lua"), "Lua") << "the entry's line ran";
    drawnScreen(program);
    saveScreenshot("script-editor-1b-entry-ran");
    for (const std::string& line : program.logLines())
        if (line.find("ERR") != std::string::npos || line.find("rror") != std::string::npos)
            ADD_FAILURE() << line;

    // Window > Script Editor ("Sc&ript Editor": S and C go to Scene and
    // Curves): the pane appears.
    const wxRect editor = showFromWindowMenu('r', "script-editor-2-shown");
    ASSERT_GT(editor.width, 200) << "no script editor appeared";
    ASSERT_GT(editor.height, 200);

    // A click into the page, a typed Lua line, F5.
    typeAt(wxPoint(editor.x + editor.width * 2 / 3, editor.y + editor.height * 2 / 3),
           "local joint = app.scene():createObject('Joint')");
    ASSERT_TRUE(keyAndSync(program, WXK_HOME)); // the start of the line in view, no brace highlighted
    const wxImage typed = screenWhen([&](const wxImage& screen) {
        return findColour(screen, {255, 0, 0}, editor, 10).count > 20;
    });
    saveScreenshot("script-editor-3-typed");
    const ColourPixels reserved = findColour(typed, {255, 0, 0}, editor, 10);
    EXPECT_GT(reserved.count, 20) << "the reserved word 'local' in its colour";
    EXPECT_EQ(query("#app.scene():objectsByType('Joint')"), "0");
    const wxImage beforeRun = drawnScreen(program);
    ASSERT_TRUE(keyAndSync(program, WXK_F5));
    EXPECT_EQ(queryOnceItIs("#app.scene():objectsByType('Joint')", "1"), "1") << "Run made the joint";
    // The Scene pane, left of the viewport, shows the new joint's item.
    const wxRect scenePane(0, viewport.y, viewport.x - 1, viewport.height);
    const wxImage afterRun =
        screenWhen([&](const wxImage& screen) { return changedPixels(beforeRun, screen, scenePane) > 20; });
    saveScreenshot("script-editor-4-run");
    EXPECT_GT(changedPixels(beforeRun, afterRun, scenePane), 20) << "the joint's item in the Scene pane";

    // Saved: from here on only the update script changes the scene.
    ASSERT_TRUE(remote("app.saveSceneAs('" + (program.root() / "work.kvx").string() + "')"));

    // Window > Simulation Scripts.
    const wxRect simulation = showFromWindowMenu('i', "script-editor-5-simulation");
    ASSERT_GT(simulation.width, 200) << "no simulation script editor appeared";

    // The " Update Simulation " tab (second of the tab row under the
    // caption), a click into its page, a typed line: the scene holds it.
    ASSERT_TRUE(clickAndSync(program, wxPoint(simulation.x + 167, simulation.y + 46)));
    drawnScreen(program);
    typeAt(wxPoint(simulation.x + simulation.width * 2 / 3, simulation.y + simulation.height / 2),
           "steps = (steps or 0) + 1");
    drawnScreen(program);
    saveScreenshot("script-editor-6-update-script");
    const std::string settings = "app.scene():objectsByType('SceneSettings')[1]";
    EXPECT_EQ(queryOnceItIs(settings + ":attribute('UpdateScript'):get()", "steps = (steps or 0) + 1"),
              "steps = (steps or 0) + 1");
    EXPECT_EQ(query(settings + ":attribute('StartScript'):get()"), "");

    // More typing and, at once, what File > Save runs, the caret still in
    // the page (the floating pane's keys do not reach the main window's
    // accelerators): the typing is in the file.
    const wxPoint inPage(simulation.x + simulation.width * 2 / 3, simulation.y + simulation.height / 2);
    typeAt(inPage, " -- saved");
    ASSERT_TRUE(remote("app.saveScene()"));
    drawnScreen(program);
    saveScreenshot("script-editor-6b-saved");
    const std::string saved = "steps = (steps or 0) + 1 -- saved";
    EXPECT_EQ(query(settings + ":attribute('UpdateScript'):get()"), saved);
    EXPECT_NE(readText(program.root() / "work.kvx").find(saved), std::string::npos) << "the typing reached the file";
    typeAt(inPage, " -- asked");
    const std::string asked = saved + " -- asked";

    // File > New asks to save the scene first; Escape keeps it.
    ASSERT_TRUE(clickAndSync(program, attributesPanePoint()));
    EXPECT_TRUE(chooseFromMenuBar(program, 'f', 'n'));
    EXPECT_TRUE(program.waitForLog("Message box 'Kalvora': Would you like to save your changes?", 60));
    stillScreen();
    saveScreenshot("script-editor-7-new-asks");
    ASSERT_TRUE(keyAndSync(program, WXK_ESCAPE));
    EXPECT_EQ(query(settings + ":attribute('UpdateScript'):get()"), asked) << "the scene stays";
    EXPECT_EQ(query("#app.scene():objectsByType('Joint')"), "1");

    // Ctrl+Q: nobody is there to answer, the typing goes to the recovery file.
    sendKey('q', wxMOD_CONTROL);
    EXPECT_EQ(program.wait(60), 0);
    const int kept = program.findLine("Unsaved changes of the scene kept in '");
    ASSERT_GE(kept, 0) << program.logTail();
    const std::string line = program.logLines()[kept];
    const size_t from = line.find('\'') + 1;
    const std::string recovery = line.substr(from, line.rfind('\'') - from);
    EXPECT_NE(readText(recovery).find(asked), std::string::npos) << recovery;
}

TEST_F(ScriptEditorProgramTest, QuittingWithAModifiedScriptPageAsksAndCancelKeepsIt)
{
    program.setUnattended(false);
    start();
    const wxRect editor = showFromWindowMenu('r', "script-editor-quit-1-shown");
    ASSERT_GT(editor.width, 200) << "no script editor appeared";
    typeAt(wxPoint(editor.x + editor.width * 2 / 3, editor.y + editor.height * 2 / 3), "-- an hour of work");
    const wxImage typed = drawnScreen(program);

    // Ctrl+Q, the pointer over the Attributes pane: the question comes.
    ASSERT_TRUE(clickAndSync(program, attributesPanePoint()));
    const wxImage beforeQuit = drawnScreen(program);
    sendKey('q', wxMOD_CONTROL);
    EXPECT_TRUE(program.waitForLog("Message box 'Kalvora': The script \"Script01\" has unsaved changes", 60));
    const wxImage asking =
        screenWhen([&](const wxImage& screen) { return changedPixels(beforeQuit, screen, screenRect) > 2000; });
    stillScreen();
    saveScreenshot("script-editor-quit-2-asks");
    EXPECT_GT(changedPixels(typed, asking, screenRect), 2000) << "no question on the screen";

    // Escape is Cancel: the program and the page stay.
    sendKey(WXK_ESCAPE);
    EXPECT_EQ(query("1 + 1"), "2") << "the program still runs";
    const wxImage cancelled = drawnScreen(program);
    saveScreenshot("script-editor-quit-3-cancelled");
    EXPECT_LT(program.findLine("Kalvora terminating."), 0);
    EXPECT_LT(changedPixels(typed, cancelled, editor), 200) << "the page is still there with its text";
}

TEST_F(ScriptEditorProgramTest, AnUnattendedQuitKeepsAModifiedScriptPageInTheStateFolder)
{
    start();
    const wxRect editor = showFromWindowMenu('r', "script-editor-keep-1-shown");
    ASSERT_GT(editor.width, 200) << "no script editor appeared";
    typeAt(wxPoint(editor.x + editor.width * 2 / 3, editor.y + editor.height * 2 / 3), "-- kept");
    ASSERT_TRUE(clickAndSync(program, attributesPanePoint()));
    sendKey('q', wxMOD_CONTROL);
    EXPECT_EQ(program.wait(60), 0);
    std::ifstream kept(program.stateFolder() / "Script01.unsaved");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "-- kept");
    EXPECT_GE(program.findLine("Unsaved changes of a script kept in"), 0);
}

TEST_F(ScriptEditorProgramTest, ErrorsShowInTheStatusBarUntilACommandWorks)
{
    start();
    // The status bar's first field: left of the entry, the rows of its text
    // (the Timeline's range band above it redraws with the selection).
    const StatusBar bar = statusBar();
    const wxRect& field = bar.field;

    // Animate > Set Key with nothing selected says why there; a later
    // command that works (Create > Joint) clears it.
    ASSERT_TRUE(clickAndSync(program, attributesPanePoint()));
    const wxImage ready = drawnScreen(program);
    chooseMenu('a', 'k');
    EXPECT_TRUE(program.waitForLog("Set Key needs a transform, joint or shape selected", 30));
    const wxImage saysWhy = screenWhen([&](const wxImage& screen) { return changedPixels(ready, screen, field) > 40; });
    saveScreenshot("script-editor-set-key-says-why");
    EXPECT_GT(changedPixels(ready, saysWhy, field), 40) << "the status bar says why";
    chooseMenu('c', 'j');
    EXPECT_EQ(queryOnceItIs("#app.scene():objectsByType('Joint')", "1"), "1");
    const wxImage cleared = screenWhen([&](const wxImage& screen) { return changedPixels(ready, screen, field) < 10; });
    saveScreenshot("script-editor-joint-clears");
    EXPECT_LT(changedPixels(ready, cleared, field), 10) << "the old error is gone";

    // A Lua line's error shows there too.
    typeAt(bar.entry, "error('no such rig')");
    const wxImage before = drawnScreen(program);
    ASSERT_TRUE(keyAndSync(program, WXK_RETURN));
    EXPECT_TRUE(program.waitForLog("no such rig", 30)) << "the error is logged";
    const wxImage shown = screenWhen([&](const wxImage& screen) { return changedPixels(before, screen, field) > 40; });
    saveScreenshot("script-editor-entry-error");
    EXPECT_GT(changedPixels(before, shown, field), 40) << "the status bar shows the error";
}

TEST_F(ScriptEditorProgramTest, TheLanguageBesideRunSwitchesWhatRunsAndTheOutputShows)
{
    start();
    const std::string title = windowTitle("Kalvora ");
    EXPECT_NE(title.find("  -  Untitled"), std::string::npos) << title;
    EXPECT_EQ(title.find('*'), std::string::npos) << "a new scene has no unsaved mark: " << title;
    const std::string language = "app.scene():objectsByType('SceneSettings')[1]:attribute('ScriptingLanguage'):get()";
    const std::string joints = "#app.scene():objectsByType('Joint')";
    const wxRect editor = showFromWindowMenu('r', "script-language-1-shown");
    ASSERT_GT(editor.width, 400) << "no script editor appeared";
    // The tool bar's row: the list beside Run, right of the function list.
    const wxPoint list(editor.x + languageListX, editor.y + toolBarY);
    // The output pane: the right quarter of the editor, under the tool bar.
    const wxRect output(editor.x + editor.width * 4 / 5, editor.y + 40, editor.width / 5 - 10, editor.height - 60);
    const wxPoint page(editor.x + editor.width / 3, editor.y + editor.height / 2);
    EXPECT_EQ(query(language), "Python");

    // Lua chosen in the list (a click opens it, Down and Return choose):
    // the page's language; the scene's setting stays and nothing is unsaved.
    ASSERT_TRUE(openListAndChoose(list, WXK_DOWN, "script-language-2-open"));
    drawnScreen(program);
    saveScreenshot("script-language-3-lua");
    EXPECT_EQ(query(language), "Python");
    EXPECT_EQ(windowTitle("Kalvora ").find('*'), std::string::npos) << "no change of the scene";

    // A Lua page runs as Lua; what it prints shows in the output pane.
    typeAt(page, "app.scene():createObject('Joint') print('lua made a joint')");
    wxImage before = drawnScreen(program);
    ASSERT_TRUE(keyAndSync(program, WXK_F5));
    EXPECT_EQ(queryOnceItIs(joints, "1"), "1") << "the Lua page ran as Lua";
    wxImage after = screenWhen([&](const wxImage& screen) { return changedPixels(before, screen, output) > 40; });
    saveScreenshot("script-language-4-lua-ran");
    EXPECT_GT(changedPixels(before, after, output), 40) << "its printed line in the output pane";

    // Back to Python in the list (Up, Return); a Python page makes one.
    ASSERT_TRUE(openListAndChoose(list, WXK_UP, ""));
    ASSERT_TRUE(clickAndSync(program, page));
    ASSERT_TRUE(keyAndSync(program, 'a', wxMOD_CONTROL));
    sendText("import kqx; kqx.scene().createObject('Joint')");
    ASSERT_TRUE(keyAndSync(program, WXK_F5));
    EXPECT_EQ(queryOnceItIs(joints, "2"), "2") << "the Python page ran as Python";

    // A syntax error: its message in the output pane, in the error colour.
    ASSERT_TRUE(clickAndSync(program, page));
    ASSERT_TRUE(keyAndSync(program, 'a', wxMOD_CONTROL));
    sendText("def broken(:");
    before = drawnScreen(program);
    ASSERT_TRUE(keyAndSync(program, WXK_F5));
    EXPECT_TRUE(program.waitForLog("SyntaxError", 30));
    after = screenWhen([&](const wxImage& screen) { return changedPixels(before, screen, output) > 40; });
    saveScreenshot("script-language-5-error");
    EXPECT_GT(changedPixels(before, after, output), 40) << "the error in the output pane";
    EXPECT_EQ(query(joints), "2");

    // The runs are unsaved work; saved, the title loses its mark.
    EXPECT_NE(windowTitle("Kalvora ").find('*'), std::string::npos) << windowTitle("Kalvora ");
    ASSERT_TRUE(remote("app.saveSceneAs('" + (program.root() / "marked.kvx").string() + "')"));
    waitUntil([] { return windowTitle("Kalvora ").find('*') == std::string::npos; });
    EXPECT_EQ(windowTitle("Kalvora ").find('*'), std::string::npos) << windowTitle("Kalvora ");
}

// A script author's day: a start-up script with a mistake says so in the
// status bar; two script files chosen in Open Scripts' own dialog open as
// two pages, tabs "chain.lua" and "chain.py"; a run error on line 3
// marks line 3 and names the page (Python, then a new page in Lua); Undo
// takes back what the run made and leaves the page's language; after a
// restart the list shows the page's language again.
TEST_F(ScriptEditorProgramTest, AScriptAuthorsDayOpenRunErrorsUndoAndRestart)
{
    program.writeFile("scripts/startup_author.lua", "local rig = {\n  name = 'arm'\n  bones = 2\n}\n");
    const std::filesystem::path work = program.root() / "work";
    program.writeFile("work/chain.lua", "local root = app.scene():createObject('Joint')\nlocal n = 2\n"
                                        "local knee = n + nothing\n");
    program.writeFile("work/chain.py", "import kqx\nroot = kqx.scene().createObject('Joint')\n"
                                       "knee = root.translationZ + nothing\n");
    start();
    const std::string joints = "#app.scene():objectsByType('Joint')";
    // The broken start-up script: said in the status bar's first field,
    // which a later command that works gives back to its own text.
    const wxRect field = statusBar().field;
    const wxImage saysIt = drawnScreen(program);
    saveScreenshot("script-author-1-startup-error");
    EXPECT_GE(program.findLine("startup_author.lua:3:"), 0) << program.logTail();
    const wxRect editor = showFromWindowMenu('r', "script-author-2-editor");
    ASSERT_GT(editor.width, 400) << "no script editor appeared";
    chooseMenu('c', 'j');
    EXPECT_EQ(queryOnceItIs(joints, "1"), "1");
    const wxImage cleared =
        screenWhen([&](const wxImage& screen) { return changedPixels(saysIt, screen, field) > 40; });
    EXPECT_GT(changedPixels(saysIt, cleared, field), 40) << "the status bar said something else than after a command";

    const wxPoint page(editor.x + editor.width / 3, editor.y + editor.height / 2);
    const wxPoint list(editor.x + languageListX, editor.y + toolBarY);
    const wxRect listArea(list.x - 30, list.y - 8, 60, 16);

    // Open Scripts (the tool bar's second button): the toolkit's dialog,
    // which does not read the program's inbox: its own keys. It starts at
    // the last script chosen, selected; Return opens it. (Choosing two at
    // once in that dialog is shown by the script editor's own test.)
    const wxPoint openButton(editor.x + openButtonX, editor.y + toolBarY);
    auto openThroughTheChooser = [&](const std::string& file, const std::string& screenshot) {
        ASSERT_TRUE(remote("app.writeConfig('XScriptEditor/MostRecentScript', '" + (work / file).string() + "')"));
        const std::vector<TopLevelWindow> windowsBefore = topLevelWindows();
        moveMouse(openButton);
        sendClick(openButton);
        std::vector<TopLevelWindow> windows;
        for (int i = 0; i < 100 && (windows = topLevelWindows()).size() <= windowsBefore.size(); ++i)
            settle(200);
        settle(1000);
        saveScreenshot(screenshot);
        ASSERT_EQ(windows.size(), windowsBefore.size() + 1) << "the chooser and no other window";
        pressKey(WXK_RETURN);
        settle(1500);
        ASSERT_TRUE(sync(program));
        EXPECT_EQ(topLevelWindows().size(), windowsBefore.size()) << "nothing left open over the window";
    };
    ASSERT_NO_FATAL_FAILURE(openThroughTheChooser("chain.lua", "script-author-3-chooser"));
    ASSERT_NO_FATAL_FAILURE(openThroughTheChooser("chain.py", "script-author-3b-chooser"));
    drawnScreen(program);
    saveScreenshot("script-author-4-both-open");
    EXPECT_LT(program.findLine("Message box"), 0) << program.logTail();

    // The last file opened is the page: chain.py, a Python page. F5: the
    // joint of line 2 made, the error on line 3 names the page.
    const wxImage pythonList = drawnScreen(program).GetSubImage(listArea);
    ASSERT_TRUE(keyAndSync(program, WXK_F5));
    EXPECT_TRUE(program.waitForLog("File \"chain.py\", line 3", 30)) << program.logTail();
    EXPECT_LT(program.findLine("File \"<string>\""), 0) << program.logTail();
    EXPECT_EQ(queryOnceItIs(joints, "2"), "2");
    drawnScreen(program);
    saveScreenshot("script-author-5-python-error-line-3");
    ASSERT_TRUE(remote("app.scene():undo()"));
    EXPECT_EQ(queryOnceItIs(joints, "1"), "1") << "Undo takes back the run's joint";
    const wxImage afterUndo = drawnScreen(program);
    EXPECT_LT(changedPixels(pythonList, afterUndo.GetSubImage(listArea), wxRect(listArea.GetSize())), 10)
        << "the page's language as it was";
    EXPECT_EQ(query("app.scene():objectsByType('SceneSettings')[1]:attribute('ScriptingLanguage'):get()"), "Python");

    // Restart: the files open again, the list shows the page's language.
    ASSERT_TRUE(clickAndSync(program, attributesPanePoint()));
    sendKey('q', wxMOD_CONTROL);
    EXPECT_EQ(program.wait(60), 0);
    start();
    // The layout keeps the Script Editor shown across the restart: the
    // Window menu hides it, then shows it again where it was.
    showFromWindowMenu('r', "script-author-6-kept-then-hidden");
    const wxRect again = showFromWindowMenu('r', "script-author-6-restarted");
    ASSERT_GT(again.width, 400);
    const wxImage restarted = drawnScreen(program);
    saveScreenshot("script-author-6-restarted");
    EXPECT_LT(changedPixels(pythonList, restarted.GetSubImage(listArea), wxRect(listArea.GetSize())), 10)
        << "the list shows Python for chain.py again";

    // A new page in Lua: its run error on line 3 names the page too.
    ASSERT_TRUE(clickAndSync(program, page));
    ASSERT_TRUE(keyAndSync(program, 'n', wxMOD_CONTROL));
    ASSERT_TRUE(openListAndChoose(list, WXK_DOWN, ""));
    typeAt(page, "local root = app.scene():createObject('Joint')");
    ASSERT_TRUE(keyAndSync(program, WXK_RETURN));
    sendText("local n = 2");
    ASSERT_TRUE(keyAndSync(program, WXK_RETURN));
    sendText("local knee = n + nothing");
    const int made = std::stoi(query(joints));
    ASSERT_TRUE(keyAndSync(program, WXK_F5));
    EXPECT_TRUE(program.waitForLog(":3: attempt to perform arithmetic on global 'nothing'", 30)) << program.logTail();
    EXPECT_LT(program.findLine("[string \"chunk\"]"), 0) << program.logTail();
    EXPECT_EQ(queryOnceItIs(joints, std::to_string(made + 1)), std::to_string(made + 1));
    drawnScreen(program);
    saveScreenshot("script-author-7-lua-error-line-3");

    // The day's work: a Lua and a Python page each build a leg of three
    // joints, rig it with an IK rig and key its hip; each run is one undo
    // step, which takes the whole leg back.
    program.writeFile("work/leg.lua", "local s = app.scene()\n"
                                      "local hip = s:run('CreateJoint')[1]\n"
                                      "s:run('CreateJoint')\n"
                                      "local ankle = s:run('CreateJoint')[1]\n"
                                      "s:select(hip):selectAppend(ankle)\n"
                                      "s:run('CreateIKRig')\n"
                                      "hip:attribute('RotationZ'):createKey(0, 0):createKey(24, 30)\n"
                                      "app.log('LEG lua keys ' .. hip:attribute('RotationZ'):keyCount())\n");
    program.writeFile("work/leg.py", "import kqx\n"
                                     "s = kqx.scene()\n"
                                     "hip = s.runCommand('CreateJoint')\n"
                                     "s.runCommand('CreateJoint')\n"
                                     "ankle = s.runCommand('CreateJoint')\n"
                                     "s.Selection.select(hip).append(ankle)\n"
                                     "s.runCommand('CreateIKRig')\n"
                                     "rz = hip.attribute('RotationZ')\n"
                                     "rz.setKeyframe(0, 0)\n"
                                     "rz.setKeyframe(1, 30)\n"
                                     "print('LEG py animated', rz.isAnimated())\n");
    const std::string objects = "#app.scene():objects()";
    for (const char* file : {"leg.lua", "leg.py"}) {
        SCOPED_TRACE(file);
        const std::string before = query(objects);
        const std::string jointsBefore = query(joints);
        ASSERT_NO_FATAL_FAILURE(openThroughTheChooser(file, std::string("script-author-8-") + file));
        ASSERT_TRUE(keyAndSync(program, WXK_F5));
        const bool lua = std::string(file).ends_with(".lua");
        EXPECT_TRUE(program.waitForLog(lua ? "LEG lua keys 2" : "LEG py animated True", 30)) << program.logTail();
        EXPECT_EQ(query(joints), std::to_string(std::stoi(jointsBefore) + 3));
        EXPECT_GT(std::stoi(query(objects)), std::stoi(before) + 3) << "the joints and their IK rig";
        drawnScreen(program);
        saveScreenshot(std::string("script-author-9-") + file + "-ran");
        ASSERT_TRUE(remote("app.scene():undo()"));
        EXPECT_EQ(queryOnceItIs(objects, before), before) << "one undo takes the leg and its rig back";
    }
}

} // namespace script_editor_program_test
