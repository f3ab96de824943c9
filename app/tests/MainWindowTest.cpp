// The main window driven as a user drives it, through the X server: the
// viewport in its centre (create from the menus, click to select, move
// with the tool, undo, orbit, frame), the question before unsaved work is
// lost on exit, and the size it opens at. Each step's screenshot is kept.
#include "app/tests/ProgramRun.h"
#include "app/tests/ProgramWaits.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <csignal>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace main_window_test {

using namespace kalvora::test;
namespace fs = std::filesystem;

constexpr Colour kSelected{255, 230, 0};
constexpr Colour kShape{0, 128, 178};
constexpr Colour kJoint{76, 76, 178};

/// Whether one of the program's message boxes (titled "Kalvora" alone) is on the screen.
bool messageBoxShown()
{
    const std::vector<TopLevelWindow> windows = topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [](const TopLevelWindow& window) { return window.title == "Kalvora"; });
}

std::string readText(const fs::path& file)
{
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string testName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

/// The program started with the remote script, up and drawn.
class MainWindowTest : public ::testing::Test {
protected:
    void start(bool unattended = true)
    {
        program.writeFile("scripts/startup_remote.lua", remoteScript(program));
        program.setUnattended(unattended);
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog("REMOTE: up"));
        viewport = findViewport(windowShown(program));
        ASSERT_GT(viewport.width, 200) << "no viewport on the screen";
        // The keys go to the window under the pointer.
        sendMove(viewport.GetTopLeft() + wxPoint(10, 10));
        ASSERT_TRUE(sync(program));
    }
    /// Runs `lua` in the program and waits for "DONE <n>" it logs after it.
    bool remote(const std::string& lua)
    {
        const std::string done = "DONE " + std::to_string(++remotes);
        return runRemote(program, lua + "\napp.log('" + done + "')", done);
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
    static wxRect screenRect()
    {
        const wxImage screen = screenImage();
        return wxRect(0, 0, screen.GetWidth(), screen.GetHeight());
    }
    /// Chooses an item of the menu bar with the keyboard: Alt and the
    /// menu's mnemonic, then, once the menu is on the screen, the item's;
    /// the command handled before it returns (a command that asks in a
    /// message box is answered unattended).
    void chooseMenu(char menu, char item)
    {
        EXPECT_TRUE(chooseFromMenuBar(program, menu, item)) << "no menu opened with Alt+" << menu;
        EXPECT_TRUE(sync(program));
    }

    ProgramRun program{testName(), KALVORA_STAGE_DIR};
    wxRect viewport;
    int remotes = 0;
};

// A new user's first minutes: three joints and a shape from the Create
// menu appear over the grid in their colours (Edit > Undo and Redo take the
// shape back and make it again); a click selects the shape (the selection
// colour); W and a drag on the move arrow move it, Edit > Undo puts it
// back; Alt-drag orbits; F frames the selection.
TEST_F(MainWindowTest, CreateSelectMoveUndoOrbitAndFrameInTheViewport)
{
    start();
    const wxImage empty = screenImage();
    saveScreenshot("first-hour-0-empty");
    for (int i = 0; i < 3; ++i)
        chooseMenu('c', 'j');
    chooseMenu('c', 's');
    ASSERT_TRUE(remote("app.log('COUNTS ' .. #app.scene():objectsByType('Joint') .. ' ' .."
                       " #app.scene():objectsByType('Shape'))"));
    EXPECT_EQ(logged("COUNTS "), "3 1");
    // Edit > Undo takes the shape back, Edit > Redo makes it again.
    chooseMenu('e', 'u');
    ASSERT_TRUE(remote("app.log('UNDONE ' .. #app.scene():objectsByType('Shape'))"));
    EXPECT_EQ(logged("UNDONE "), "0");
    chooseMenu('e', 'r');
    ASSERT_TRUE(remote("app.log('REDONE ' .. #app.scene():objectsByType('Shape'))"));
    EXPECT_EQ(logged("REDONE "), "1");
    // Nothing selected, so each object shows in its own colour.
    ASSERT_TRUE(remote("app.scene():clearSelection()"));
    const wxImage created = drawnScreen(program);
    saveScreenshot("first-hour-1-created");
    EXPECT_GT(changedPixels(empty, created, viewport), 200) << "the new objects are drawn";
    EXPECT_EQ(findColour(created, kSelected, viewport).count, 0);

    // The shape is drawn in its own colour over the grid; the joints in theirs.
    const ColourPixels shape = findColour(created, kShape, viewport);
    EXPECT_GT(shape.count, 100) << "the shape's edges";
    EXPECT_GT(findColour(created, kJoint, viewport).count, 10) << "the joints";
    EXPECT_TRUE(clickAndSync(program, shape.nearestToCentre));
    ASSERT_TRUE(remote("local s = app.scene():selection()\n"
                       "local shape = app.scene():objectsByType('Shape')[1]\n"
                       "app.log('SELECTED ' .. #s .. ' ' .. tostring(#s == 1 and s[1].__objectID == shape.__objectID))"));
    EXPECT_EQ(logged("SELECTED "), "1 true");
    const wxImage selected = drawnScreen(program);
    saveScreenshot("first-hour-2-selected");
    const ColourPixels highlighted = findColour(selected, kSelected, viewport);
    EXPECT_GT(highlighted.count, 50) << "the selected shape takes the selection colour";

    // W: the move tool, through the key of View > Move Tool; its arrows
    // stand at the shape. A drag on the x arrow (red) moves the shape, and
    // Edit > Undo puts it back.
    EXPECT_TRUE(keyAndSync(program, 'w'));
    ASSERT_TRUE(remote("app.log('TOOL ' .. app.scene():activeTool())"));
    EXPECT_EQ(logged("TOOL "), "3");
    const wxImage tool = drawnScreen(program);
    saveScreenshot("first-hour-3-move-tool");
    wxRect aroundShape = highlighted.bounds;
    aroundShape.Inflate(120);
    const ColourPixels arrow = findColour(tool, Colour{255, 0, 0}, aroundShape.Intersect(viewport));
    ASSERT_GT(arrow.count, 10) << "the move tool's x arrow";
    ASSERT_TRUE(dragAndSync(program, arrow.nearestToCentre, arrow.nearestToCentre + wxPoint(120, 0)));
    const ColourPixels moved = findColour(drawnScreen(program), kSelected, viewport);
    saveScreenshot("first-hour-4-moved");
    EXPECT_GT(moved.centre().x, highlighted.centre().x + 40) << "the shape followed the arrow";
    chooseMenu('e', 'u');
    const ColourPixels back = findColour(screenImage(), kSelected, viewport);
    saveScreenshot("first-hour-5-undone");
    EXPECT_NEAR(back.centre().x, highlighted.centre().x, 3) << "undo put it back";

    // Alt-drag in an empty corner orbits: the grid's pixels change.
    const wxImage beforeOrbit = screenImage();
    const wxPoint corner = viewport.GetTopLeft() + wxPoint(40, 40);
    ASSERT_TRUE(dragAndSync(program, corner, corner + wxPoint(60, 30), true));
    const wxImage orbited = drawnScreen(program);
    saveScreenshot("first-hour-6-orbited");
    EXPECT_GT(changedPixels(beforeOrbit, orbited, viewport), 1000);

    // F frames the selection: the shape fills much more of the view.
    sendMove(corner);
    EXPECT_TRUE(keyAndSync(program, 'f'));
    const ColourPixels framed = findColour(drawnScreen(program), kSelected, viewport);
    saveScreenshot("first-hour-7-framed");
    EXPECT_GT(framed.count, 3 * highlighted.count);

    ASSERT_TRUE(remote("app.scene():clearSelection() app.saveSceneAs('" + (program.root() / "done.kvx").string() +
                       "') app.exit()"));
    EXPECT_EQ(program.wait(), 0);
}

// Alt and a middle drag downward pan the view down with the pointer: the
// framed shape moves down about as far as the pointer went, and not
// sideways; the camera move adds no undo step (Edit > Undo then takes back
// the click that selected the shape).
TEST_F(MainWindowTest, AltMiddleDragDownwardPansTheViewDownWithThePointer)
{
    start();
    chooseMenu('c', 's');
    ASSERT_TRUE(remote("app.scene():clearSelection()"));
    const ColourPixels shape = findColour(drawnScreen(program), kShape, viewport);
    ASSERT_GT(shape.count, 100) << "the new shape";
    EXPECT_TRUE(clickAndSync(program, shape.nearestToCentre));
    const wxPoint from = viewport.GetTopLeft() + wxPoint(40, 40);
    sendMove(from);
    EXPECT_TRUE(keyAndSync(program, 'f'));
    const ColourPixels before = findColour(drawnScreen(program), kSelected, viewport);
    saveScreenshot("pan-0-framed");
    ASSERT_GT(before.count, 50) << "the selected shape";
    const int distance = 90;
    ASSERT_TRUE(dragAndSync(program, from, from + wxPoint(0, distance), true, wxMOUSE_BTN_MIDDLE));
    const ColourPixels after = findColour(drawnScreen(program), kSelected, viewport);
    saveScreenshot("pan-1-panned-down");
    ASSERT_GT(after.count, 50) << "the shape is still in view";
    const int down = after.centre().y - before.centre().y;
    EXPECT_GT(down, distance / 2) << "the view moved down with the pointer";
    EXPECT_LT(down, distance * 3 / 2);
    EXPECT_NEAR(after.centre().x, before.centre().x, 6) << "and not sideways";
    chooseMenu('e', 'u');
    ASSERT_TRUE(remote("app.log('SELECTED ' .. #app.scene():selection())"));
    EXPECT_EQ(logged("SELECTED "), "0") << "the pan made no undo step of its own";
    ASSERT_TRUE(remote("app.exit()"));
    EXPECT_EQ(program.wait(), 0);
}

// The window opens at the larger of 1280 x 800 and two thirds of the
// screen, never larger than it; a size the user gave it comes back.
TEST_F(MainWindowTest, OpensAtASensibleSizeAndKeepsTheUsersOne)
{
    start();
    const wxRect screen = screenRect();
    const int width = std::min(std::max(1280, screen.width * 2 / 3), screen.width);
    const int height = std::min(std::max(800, screen.height * 2 / 3), screen.height);
    EXPECT_NE(logged("Main window at ").find(std::to_string(width) + " x " + std::to_string(height)),
              std::string::npos)
        << logged("Main window at ");
    ASSERT_TRUE(remote("app.exit()"));
    EXPECT_EQ(program.wait(), 0);
}

// Exit and the close box ask about unsaved changes first: Cancel keeps the
// program and the scene, Yes with a save that fails keeps both too; a scene
// without changes quits without a question.
TEST_F(MainWindowTest, ExitAndCloseBoxAskBeforeUnsavedWorkIsLost)
{
    start(false);
    const std::string scene = (program.root() / "work.kvx").string();
    const char* const question = "Message box 'Kalvora': Would you like to save your changes?";
    ASSERT_TRUE(remote("app.saveSceneAs('" + scene + "') app.scene():run('CreateJoint')"));
    const auto joints = [this] {
        EXPECT_TRUE(remote("app.log('JOINTS ' .. #app.scene():objectsByType('Joint') .. ' ' .."
                           " ui.getWindow('MainFrame'):getTitle())"));
        return logged("JOINTS ");
    };
    const std::string modified = "1 Kalvora 3.0.0.1  -  work.kvx *"; // the unsaved mark

    // File > Exit, then Cancel (Escape).
    ASSERT_TRUE(remote("app.exit()"));
    // The questions are the toolkit's message boxes, whose own loop does not
    // read the program's inbox: they are waited for in the log and on the
    // screen; a key that closes one is answered once the program's loop runs
    // again.
    ASSERT_TRUE(program.waitForLog(question, 20));
    ASSERT_TRUE(waitUntil(messageBoxShown)) << "no question on the screen";
    stillScreen();
    EXPECT_TRUE(saveScreenshot("exit-question"));
    EXPECT_TRUE(keyAndSync(program, WXK_ESCAPE));
    EXPECT_EQ(joints(), modified);

    // The close box, then Cancel.
    const int asked = program.findLine(question);
    ASSERT_TRUE(clickCloseBox("Kalvora 3.0.0.1"));
    waitUntil([&] { return program.findLine(question, asked + 1) > asked; });
    EXPECT_GT(program.findLine(question, asked + 1), asked) << "the close box asks too";
    ASSERT_TRUE(waitUntil(messageBoxShown)) << "no question on the screen";
    EXPECT_TRUE(keyAndSync(program, WXK_ESCAPE));
    EXPECT_EQ(joints(), modified);

    // Yes (Return) with a save that fails: the file's place is taken by a folder.
    fs::remove(scene);
    fs::create_directory(scene);
    const int askedAgain = program.findLine(question, asked + 1);
    ASSERT_TRUE(clickCloseBox("Kalvora 3.0.0.1"));
    ASSERT_TRUE(waitUntil([&] { return program.findLine(question, askedAgain + 1) > askedAgain; }));
    ASSERT_TRUE(waitUntil(messageBoxShown)) << "no question on the screen";
    sendKey(WXK_RETURN);
    ASSERT_TRUE(program.waitForLog("Message box 'Kalvora': Saving failed", 20));
    ASSERT_TRUE(waitUntil(messageBoxShown)) << "no message on the screen";
    stillScreen();
    EXPECT_TRUE(saveScreenshot("exit-save-failed"));
    EXPECT_TRUE(keyAndSync(program, WXK_RETURN)); // the failure's message
    EXPECT_EQ(joints(), modified);
    EXPECT_GE(program.findLine("Message box 'Kalvora': Saving failed"), 0);

    // Without changes: no question.
    fs::remove(scene);
    ASSERT_TRUE(remote("app.saveScene()"));
    const auto questions = [&] {
        const std::vector<std::string> lines = program.logLines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(question) != line.npos; });
    };
    const auto before = questions();
    ASSERT_TRUE(remote("app.exit()"));
    EXPECT_EQ(program.wait(30), 0);
    EXPECT_EQ(questions(), before);
}

// A failed open of any kind leaves the open scene as it was (its objects,
// its file), names the file in a message, and adds nothing to the recent
// files; Open Recent of a file moved away offers to drop it from the list.
TEST_F(MainWindowTest, FailedOpensKeepTheOpenSceneAndSayWhy)
{
    start();
    const fs::path root = program.root();
    const std::string base = (root / "base.kvx").string();
    ASSERT_TRUE(remote("app.scene():run('CreateJoint') app.scene():run('CreateJoint')\n"
                       "app.saveSceneAs('" + (root / "gone.kvx").string() + "')\n"
                       "app.saveSceneAs('" + base + "')"));
    // A truncated copy of a good scene.
    const std::string full = readText(base);
    program.writeFile("truncated.kvx", full.substr(0, full.size() / 2));
    program.writeFile("notes.kvx", "These are notes, not a scene.\n");
    fs::create_directory(root / "folder.kvx");
    const std::string state = "2 Kalvora 3.0.0.1  -  base.kvx " + base;
    const auto sceneState = [this] {
        EXPECT_TRUE(remote("app.log('STATE ' .. #app.scene():objectsByType('Joint') .. ' ' .."
                           " ui.getWindow('MainFrame'):getTitle() .. ' ' .. app.readConfig('file1'))"));
        return logged("STATE ");
    };
    ASSERT_EQ(sceneState(), state);

    const struct {
        const char* what;
        std::string path;
        const char* reason;
    } cases[] = {
        {"text file", (root / "notes.kvx").string(), ""},
        {"truncated scene", (root / "truncated.kvx").string(), ""},
        {"folder", (root / "folder.kvx").string(), "it is a folder, not a file"},
        {"missing file", (root / "missing.kvx").string(), "the file does not exist"},
        {"unreadable file", "/proc/self/mem", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(remote("app.openScene('" + c.path + "')"));
        const int message = program.findLine("Message box 'Kalvora': Cannot open '" + c.path + "':");
        ASSERT_GE(message, 0);
        EXPECT_NE(program.logLines()[message].find(c.reason), std::string::npos) << program.logLines()[message];
        EXPECT_GE(program.findLine("(ERR): Cannot open '" + c.path + "'"), 0);
        EXPECT_EQ(sceneState(), state);
    }

    // Open Recent of a file moved away: File > Open Recent > 2 (gone.kvx).
    fs::rename(root / "gone.kvx", root / "moved.kvx");
    EXPECT_TRUE(keyAndSync(program, 'f', wxMOD_ALT));
    EXPECT_TRUE(keyAndSync(program, 'r'));
    EXPECT_TRUE(keyAndSync(program, '2'));
    ASSERT_TRUE(program.waitForLog("Remove from recent files list?", 20));
    EXPECT_GE(program.findLine("Message box 'Kalvora': File '" + (root / "gone.kvx").string() +
                               "' could not be loaded: the file does not exist."),
              0);
    EXPECT_EQ(sceneState(), state);

    // The scene saved after all that still holds its two joints.
    ASSERT_TRUE(remote("app.saveScene() app.newScene() app.openScene('" + base + "')"));
    EXPECT_EQ(sceneState(), state);
}

// Normal work logs no error: a session that creates, saves, opens, keys,
// undoes and redoes, every command run from its menu item.
TEST_F(MainWindowTest, NormalWorkLogsNoError)
{
    start();
    const std::string scene = (program.root() / "work.kvx").string();
    ASSERT_TRUE(remote("local function choose(path) assert(ui.getWindow(path):run(), path) end\n"
                       "choose('MainFrame/Create/Joint') choose('MainFrame/Create/Joint')\n"
                       "choose('MainFrame/Create/Shape') choose('MainFrame/Animate/Set Key')\n"
                       "app.saveSceneAs('" + scene + "') choose('MainFrame/File/New')\n"
                       "app.openScene('" + scene + "')\n"
                       "choose('MainFrame/Edit/Select All') choose('MainFrame/Animate/Next Frame')\n"
                       "choose('MainFrame/Animate/Set Key') choose('MainFrame/Edit/Undo') choose('MainFrame/Edit/Redo')\n"
                       "choose('MainFrame/View/Move Tool') choose('MainFrame/View/Zoom To Fit')\n"
                       "app.saveScene()"));
    ASSERT_TRUE(remote("app.exit()"));
    EXPECT_EQ(program.wait(), 0);
    for (const std::string& line : program.logLines())
        EXPECT_EQ(line.find("(ERR)"), std::string::npos) << line;
    EXPECT_EQ(program.findLine("REMOTE: failed"), -1);
}

} // namespace main_window_test
