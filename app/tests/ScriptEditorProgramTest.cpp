// The script editors and the status bar's Lua entry as a new user meets
// them, through the X server: a line typed into the entry switches the
// scene to Lua; Window > Script Editor shows the editor, a typed Lua line
// is coloured (its reserved word in the "Lua Reserved Word" colour) and F5
// runs it, making a joint; Window > Simulation Scripts shows the scene's
// scripts, and after the update script is edited File > New asks to save
// the scene. Each step keeps its screenshot.
#include "app/tests/ProgramRun.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace script_editor_program_test {

using namespace kalvora::test;

std::string testName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

/// Types `text` as a user does, one key at a time.
void typeText(const std::string& text)
{
    wxUIActionSimulator input;
    for (const char c : text) {
        input.Text(std::string(1, c).c_str());
        settle(30);
    }
    settle(400);
}

/// The bounds of the pixels that differ between the two pictures (a
/// window that appeared).
wxRect changedBounds(const wxImage& before, const wxImage& after)
{
    wxRect bounds;
    for (int y = 0; y < before.GetHeight(); ++y)
        for (int x = 0; x < before.GetWidth(); ++x)
            if (before.GetRed(x, y) != after.GetRed(x, y) || before.GetGreen(x, y) != after.GetGreen(x, y) ||
                before.GetBlue(x, y) != after.GetBlue(x, y))
                bounds = bounds.IsEmpty() ? wxRect(x, y, 1, 1) : bounds.Union(wxRect(x, y, 1, 1));
    return bounds;
}

/// The lowest row of the window above the screen's black background, at
/// column `x` (the bottom of the status bar).
int windowBottom(const wxImage& screen, int x)
{
    for (int y = screen.GetHeight() - 1; y > 0; --y)
        if (screen.GetRed(x, y) + screen.GetGreen(x, y) + screen.GetBlue(x, y) > 0)
            return y;
    return -1;
}

class ScriptEditorProgramTest : public ::testing::Test {
protected:
    void start()
    {
        program.writeFile("scripts/startup_remote.lua", remoteScript(program));
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog("REMOTE: up"));
        settle(2000);
        const wxImage screen = screenImage();
        screenRect = wxRect(0, 0, screen.GetWidth(), screen.GetHeight());
        viewport = findViewport(screen);
        ASSERT_GT(viewport.width, 200) << "no viewport on the screen";
        moveMouse(viewport.GetTopLeft() + wxPoint(10, 10));
    }
    /// The text after `tag` of the last log line holding it.
    std::string logged(const std::string& tag) const
    {
        const std::vector<std::string> lines = program.logLines();
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            if (const std::size_t at = line->find(tag); at != std::string::npos)
                return line->substr(at + tag.size());
        return {};
    }
    /// Chooses the Window menu's item with the mnemonic `key` (the focus
    /// first leaves any editor page, as a click on the Attributes pane
    /// takes it) and answers where the screen changed: the pane shown.
    wxRect showFromWindowMenu(char key, const std::string& screenshot)
    {
        click(wxPoint(viewport.GetRight() + 100, viewport.y + 400));
        const wxImage before = screenImage();
        pressKey('w', wxMOD_ALT);
        pressKey(key);
        settle(1500);
        saveScreenshot(screenshot);
        return changedBounds(before, screenImage());
    }
    std::string query(const std::string& expression)
    {
        EXPECT_TRUE(remote("app.log('VALUE ' .. tostring(" + expression + "))"));
        return logged("VALUE ");
    }

    /// Where the language list sits in the editor pane (from its left and top).
    static constexpr int languageListX = 290;
    static constexpr int toolBarY = 46;

    ProgramRun program{testName(), KALVORA_STAGE_DIR};
    wxRect screenRect;
    wxRect viewport;
    RemoteSnippets remote{program};
};

TEST_F(ScriptEditorProgramTest, TypeAndRunALuaLineThenEditTheUpdateScript)
{
    start();
    const std::string language =
        "app.scene():objectsByType('SceneSettings')[1]:attribute('ScriptingLanguage'):get()";
    EXPECT_EQ(query(language), "Python") << "a new scene scripts in Python";

    // The status bar's entry, right half of the window's bottom row: a Lua
    // line and Return switch the scene to Lua.
    const wxImage first = screenImage();
    const int entryX = screenRect.width * 3 / 4;
    const int bottom = windowBottom(first, entryX);
    ASSERT_GT(bottom, viewport.GetBottom());
    click(wxPoint(entryX, bottom - 10));
    typeText("app.scene():objectsByType('SceneSettings')[1]:attribute('ScriptingLanguage'):set('Lua')");
    saveScreenshot("script-editor-1-entry");
    pressKey(WXK_RETURN);
    settle(800);
    saveScreenshot("script-editor-1b-entry-ran");
    EXPECT_EQ(query(language), "Lua") << "the entry's line ran";
    for (const std::string& line : program.logLines())
        if (line.find("ERR") != std::string::npos || line.find("rror") != std::string::npos)
            ADD_FAILURE() << line;

    // Window > Script Editor ("Sc&ript Editor": S and C go to Scene and
    // Curves): the pane appears.
    const wxRect editor = showFromWindowMenu('r', "script-editor-2-shown");
    ASSERT_GT(editor.width, 200) << "no script editor appeared";
    ASSERT_GT(editor.height, 200);

    // A click into the page, a typed Lua line, F5.
    click(wxPoint(editor.x + editor.width * 2 / 3, editor.y + editor.height * 2 / 3));
    typeText("local joint = app.scene():createObject('Joint')");
    pressKey(WXK_HOME); // the start of the line in view, no brace highlighted
    settle(400);
    saveScreenshot("script-editor-3-typed");
    const ColourPixels reserved = findColour(screenImage(), {255, 0, 0}, editor, 10);
    EXPECT_GT(reserved.count, 20) << "the reserved word 'local' in its colour";
    EXPECT_EQ(query("#app.scene():objectsByType('Joint')"), "0");
    const wxImage beforeRun = screenImage();
    pressKey(WXK_F5);
    settle(1000);
    saveScreenshot("script-editor-4-run");
    EXPECT_EQ(query("#app.scene():objectsByType('Joint')"), "1") << "Run made the joint";
    // The Scene pane, left of the viewport, shows the new joint's item.
    const wxRect scenePane(0, viewport.y, viewport.x - 1, viewport.height);
    EXPECT_GT(changedPixels(beforeRun, screenImage(), scenePane), 20) << "the joint's item in the Scene pane";

    // Saved: from here on only the update script changes the scene.
    ASSERT_TRUE(remote("app.saveSceneAs('" + (program.root() / "work.kvx").string() + "')"));

    // Window > Simulation Scripts.
    const wxRect simulation = showFromWindowMenu('i', "script-editor-5-simulation");
    ASSERT_GT(simulation.width, 200) << "no simulation script editor appeared";

    // The " Update Simulation " tab (second of the tab row under the
    // caption), a click into its page, a typed line: the scene holds it.
    click(wxPoint(simulation.x + 167, simulation.y + 46));
    click(wxPoint(simulation.x + simulation.width * 2 / 3, simulation.y + simulation.height / 2));
    typeText("steps = (steps or 0) + 1");
    saveScreenshot("script-editor-6-update-script");
    const std::string settings = "app.scene():objectsByType('SceneSettings')[1]";
    EXPECT_EQ(query(settings + ":attribute('UpdateScript'):get()"), "steps = (steps or 0) + 1");
    EXPECT_EQ(query(settings + ":attribute('StartScript'):get()"), "");

    // File > New asks to save the scene first; Escape keeps it.
    click(wxPoint(viewport.GetRight() + 100, viewport.y + 400));
    pressKey('f', wxMOD_ALT);
    pressKey('n');
    EXPECT_TRUE(program.waitForLog("Message box 'Kalvora': Would you like to save your changes?", 20));
    settle(2000);
    saveScreenshot("script-editor-7-new-asks");
    pressKey(WXK_ESCAPE);
    settle(800);
    EXPECT_EQ(query(settings + ":attribute('UpdateScript'):get()"), "steps = (steps or 0) + 1")
        << "the scene stays";
    EXPECT_EQ(query("#app.scene():objectsByType('Joint')"), "1");
}

TEST_F(ScriptEditorProgramTest, QuittingWithAModifiedScriptPageAsksAndCancelKeepsIt)
{
    program.setUnattended(false);
    start();
    const wxRect editor = showFromWindowMenu('r', "script-editor-quit-1-shown");
    ASSERT_GT(editor.width, 200) << "no script editor appeared";
    click(wxPoint(editor.x + editor.width * 2 / 3, editor.y + editor.height * 2 / 3));
    typeText("-- an hour of work");
    const wxImage typed = screenImage();

    // Ctrl+Q, the pointer over the Attributes pane: the question comes.
    click(wxPoint(viewport.GetRight() + 100, viewport.y + 400));
    pressKey('q', wxMOD_CONTROL);
    EXPECT_TRUE(program.waitForLog("Message box 'Kalvora': The script \"Script01\" has unsaved changes", 20));
    settle(1500);
    saveScreenshot("script-editor-quit-2-asks");
    EXPECT_GT(changedPixels(typed, screenImage(), screenRect), 2000) << "no question on the screen";

    // Escape is Cancel: the program and the page stay.
    pressKey(WXK_ESCAPE);
    settle(1000);
    saveScreenshot("script-editor-quit-3-cancelled");
    EXPECT_EQ(query("1 + 1"), "2") << "the program still runs";
    EXPECT_LT(program.findLine("Kalvora terminating."), 0);
    EXPECT_LT(changedPixels(typed, screenImage(), editor), 200) << "the page is still there with its text";
}

TEST_F(ScriptEditorProgramTest, AnUnattendedQuitKeepsAModifiedScriptPageInTheStateFolder)
{
    start();
    const wxRect editor = showFromWindowMenu('r', "script-editor-keep-1-shown");
    ASSERT_GT(editor.width, 200) << "no script editor appeared";
    click(wxPoint(editor.x + editor.width * 2 / 3, editor.y + editor.height * 2 / 3));
    typeText("-- kept");
    click(wxPoint(viewport.GetRight() + 100, viewport.y + 400));
    pressKey('q', wxMOD_CONTROL);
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
    const wxImage first = screenImage();
    const int entryX = screenRect.width * 3 / 4;
    const int bottom = windowBottom(first, entryX);
    ASSERT_GT(bottom, viewport.GetBottom());
    // The status bar's first field: left of the entry, on the bottom row.
    const wxRect field(0, bottom - 18, entryX - 200, 16);

    // Animate > Set Key with nothing selected says why there; a later
    // command that works (Create > Joint) clears it.
    click(wxPoint(viewport.GetRight() + 100, viewport.y + 400));
    const wxImage ready = screenImage();
    pressKey('a', wxMOD_ALT);
    pressKey('k');
    EXPECT_TRUE(program.waitForLog("Set Key needs a transform, joint or shape selected", 10));
    settle(800);
    saveScreenshot("script-editor-set-key-says-why");
    EXPECT_GT(changedPixels(ready, screenImage(), field), 40) << "the status bar says why";
    pressKey('c', wxMOD_ALT);
    pressKey('j');
    settle(1000);
    saveScreenshot("script-editor-joint-clears");
    EXPECT_EQ(query("#app.scene():objectsByType('Joint')"), "1");
    EXPECT_LT(changedPixels(ready, screenImage(), field), 10) << "the old error is gone";

    // A Lua line's error shows there too.
    click(wxPoint(entryX, bottom - 10));
    typeText("error('no such rig')");
    const wxImage before = screenImage();
    pressKey(WXK_RETURN);
    settle(800);
    saveScreenshot("script-editor-entry-error");
    EXPECT_TRUE(program.waitForLog("no such rig", 10)) << "the error is logged";
    EXPECT_GT(changedPixels(before, screenImage(), field), 40) << "the status bar shows the error";
}

TEST_F(ScriptEditorProgramTest, TheLanguageBesideRunSwitchesWhatRunsAndTheOutputShows)
{
    start();
    const std::string title = windowTitle("Kalvora ");
    EXPECT_NE(title.find("  -  Untitled"), std::string::npos) << title;
    EXPECT_EQ(title.find('*'), std::string::npos) << "a new scene has no unsaved mark: " << title;
    const std::string language =
        "app.scene():objectsByType('SceneSettings')[1]:attribute('ScriptingLanguage'):get()";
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
    // the scene's setting, one undo step.
    click(list);
    settle(500);
    saveScreenshot("script-language-2-open");
    pressKey(WXK_DOWN);
    pressKey(WXK_RETURN);
    settle(800);
    EXPECT_EQ(query(language), "Lua");
    EXPECT_EQ(windowTitle("Kalvora ").substr(title.size()), " *") << "the title marks the unsaved change";
    ASSERT_TRUE(remote("app.scene():undo()"));
    EXPECT_EQ(query(language), "Python") << "one undo step";
    ASSERT_TRUE(remote("app.scene():redo()"));
    settle(500);
    saveScreenshot("script-language-3-lua");
    EXPECT_EQ(query(language), "Lua");

    // A Lua page runs as Lua; what it prints shows in the output pane.
    click(page);
    typeText("app.scene():createObject('Joint') print('lua made a joint')");
    wxImage before = screenImage();
    pressKey(WXK_F5);
    settle(1000);
    saveScreenshot("script-language-4-lua-ran");
    EXPECT_EQ(query(joints), "1") << "the Lua page ran as Lua";
    EXPECT_GT(changedPixels(before, screenImage(), output), 40) << "its printed line in the output pane";

    // Back to Python in the list (Up, Return); a Python page makes one.
    click(list);
    settle(500);
    pressKey(WXK_UP);
    pressKey(WXK_RETURN);
    settle(800);
    EXPECT_EQ(query(language), "Python");
    click(page);
    pressKey('a', wxMOD_CONTROL);
    typeText("import kqx; kqx.scene().createObject('Joint')");
    pressKey(WXK_F5);
    settle(1000);
    EXPECT_EQ(query(joints), "2") << "the Python page ran as Python";

    // A syntax error: its message in the output pane, in the error colour.
    click(page);
    pressKey('a', wxMOD_CONTROL);
    typeText("def broken(:");
    before = screenImage();
    pressKey(WXK_F5);
    settle(1000);
    saveScreenshot("script-language-5-error");
    EXPECT_TRUE(program.waitForLog("SyntaxError", 10));
    EXPECT_GT(changedPixels(before, screenImage(), output), 40) << "the error in the output pane";
    EXPECT_EQ(query(joints), "2");

    // Saved: the title loses its mark.
    ASSERT_TRUE(remote("app.saveSceneAs('" + (program.root() / "marked.kvx").string() + "')"));
    settle(500);
    EXPECT_EQ(windowTitle("Kalvora ").find('*'), std::string::npos) << windowTitle("Kalvora ");
}

} // namespace script_editor_program_test
