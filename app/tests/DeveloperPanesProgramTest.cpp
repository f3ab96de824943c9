// The developers' panes as a developer meets them in the program, through
// the X server: Window > Database shows the debug panel over the scene's
// database; three joints selected in its browser share the inspector's
// rows, one tick of the shared "Visible" box hides all three in one step,
// and the panel's "Undo" button shows them again. Window > Events shows
// the event types with their "Block" and "Log" boxes.
#include "app/tests/ProgramRun.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace developer_panes_program_test {

using namespace kalvora::test;

std::string testName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// Places in the floating pane (640 x 520 at least), from its top-left
// corner: the browser tree's third row, the inspector's "Visible" box with
// three joints selected, the panel's "Undo" button, the redo list's second row.
const wxPoint kTreeRow(60, 45 + 17 * 2);
const wxPoint kVisibleBox(152, 367);
const wxPoint kUndoButton(345, 501);
const wxPoint kRedoListSecondRow(492, 309);

class DeveloperPanesProgramTest : public ::testing::Test {
protected:
    void start()
    {
        program.writeFile("scripts/startup_remote.lua", remoteScript(program));
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog("REMOTE: up"));
        settle(2000);
        viewport = findViewport(screenImage());
        ASSERT_GT(viewport.width, 200) << "no viewport on the screen";
        moveMouse(viewport.GetTopLeft() + wxPoint(10, 10));
    }
    static void chooseMenu(char menu, char item)
    {
        pressKey(menu, wxMOD_ALT);
        pressKey(item);
        settle(1000);
    }
    std::string logged(const std::string& tag) const { return lastLogged(program, tag); }

    ProgramRun program{testName(), KALVORA_STAGE_DIR};
    wxRect viewport;
    RemoteSnippets remote{program};
};

/// The bounds of the pixels that differ between the two pictures.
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

TEST_F(DeveloperPanesProgramTest, ThreeJointsEditedTogetherAndUndoneFromThePanel)
{
    start();
    for (int i = 0; i < 3; ++i)
        chooseMenu('c', 'j');
    ASSERT_TRUE(remote("local js = app.scene():objectsByType('Joint')\n"
                       "for i, j in ipairs(js) do j:unparent() end\n"
                       "app.log('JOINTS ' .. #js)"));
    ASSERT_EQ(logged("JOINTS "), "3");
    const std::string visibility = "local v = {}\n"
                                   "for _, j in ipairs(app.scene():objectsByType('Joint')) do\n"
                                   "  v[#v + 1] = tostring(j:attribute('Visible'):get()) end\n"
                                   "app.log('VISIBLE ' .. table.concat(v, ' '))";

    // Window > Database: the panel floats over the viewport.
    click(viewport.GetTopLeft() + wxPoint(10, 10));
    const wxImage before = screenImage();
    chooseMenu('w', 'b');
    settle(1000);
    const wxImage shown = screenImage();
    saveScreenshot("database-pane-1-shown");
    // The floating pane lies over the viewport, which stays as it was.
    wxRect pane = changedBounds(before.GetSubImage(viewport), shown.GetSubImage(viewport));
    pane.Offset(viewport.GetTopLeft());
    ASSERT_GT(pane.width, 400) << "the Database pane appeared";
    ASSERT_GT(pane.height, 400);

    // A click in the browser's tree (its third row), "j" finds the first
    // joint, Shift+Down twice adds the other two: the inspector shows
    // their common rows.
    click(pane.GetTopLeft() + kTreeRow);
    pressKey('j');
    pressKey(WXK_DOWN, wxMOD_SHIFT);
    pressKey(WXK_DOWN, wxMOD_SHIFT);
    settle(1000);
    saveScreenshot("database-pane-2-three-joints");

    // The shared "Visible" box hides all three in one step.
    ASSERT_TRUE(remote(visibility));
    ASSERT_EQ(logged("VISIBLE "), "true true true");
    click(pane.GetTopLeft() + kVisibleBox);
    settle(800);
    saveScreenshot("database-pane-3-hidden");
    ASSERT_TRUE(remote(visibility));
    EXPECT_EQ(logged("VISIBLE "), "false false false");

    // The panel's "Undo" takes the one step back.
    click(pane.GetTopLeft() + kUndoButton);
    settle(800);
    saveScreenshot("database-pane-4-undone");
    ASSERT_TRUE(remote(visibility));
    EXPECT_EQ(logged("VISIBLE "), "true true true");

    // The button stays enabled after an undo: a second click takes back the
    // step before, whose row joins the redo list.
    const wxImage undoneOnce = screenImage();
    click(pane.GetTopLeft() + kUndoButton);
    settle(800);
    saveScreenshot("database-pane-5-undone-twice");
    const wxRect redoList(pane.GetTopLeft() + kRedoListSecondRow, wxSize(120, 14));
    EXPECT_GT(changedPixels(undoneOnce, screenImage(), redoList), 20) << "a second row in the redo list";
}

TEST_F(DeveloperPanesProgramTest, WindowEventsListsTheEventTypes)
{
    start();
    click(viewport.GetTopLeft() + wxPoint(10, 10));
    const wxImage before = screenImage();
    chooseMenu('w', 'v'); // "E&vents"
    settle(1000);
    const wxImage shown = screenImage();
    saveScreenshot("events-pane-1-shown");
    wxRect pane = changedBounds(before.GetSubImage(viewport), shown.GetSubImage(viewport));
    pane.Offset(viewport.GetTopLeft());
    ASSERT_GT(pane.width, 300) << "the Events pane appeared, wide enough for its boxes";
    ASSERT_GT(pane.height, 300);
    // Its rows: the dark pixels of the event names and of the boxes' frames
    // (an empty pane has none).
    const ColourPixels rows = findColour(shown, Colour{0, 0, 0}, pane, 90);
    EXPECT_GT(rows.count, 2000) << "rows of event names with their boxes";
    EXPECT_GT(rows.bounds.height, 300) << "the rows fill the pane";
}

} // namespace developer_panes_program_test
