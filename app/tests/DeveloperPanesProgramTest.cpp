// The developers' panes as a developer meets them in the program, through
// the X server: Window > Database shows the debug panel over the scene's
// database; three joints selected in its browser share the inspector's
// rows, one tick of the shared "Visible" box hides all three in one step,
// and the panel's "Undo" button shows them again. Window > Events shows
// the event types with their "Block" and "Log" boxes.
#include "app/tests/ProgramWindowTest.h"

#include <gtest/gtest.h>

#include <string>

namespace developer_panes_program_test {

using namespace kalvora::test;

// Places in the floating pane (640 x 520 at least), from its top-left
// corner: the browser tree's third row, the inspector's "Visible" box with
// three joints selected, the panel's "Undo" button, the redo list's second row.
const wxPoint kTreeRow(60, 45 + 17 * 2);
const wxPoint kVisibleBox(152, 367);
const wxPoint kUndoButton(345, 501);
const wxPoint kRedoListSecondRow(492, 309);

using DeveloperPanesProgramTest = ProgramWindowTest;

TEST_F(DeveloperPanesProgramTest, ThreeJointsEditedTogetherAndUndoneFromThePanel)
{
    startProgram();
    ASSERT_TRUE(createJointsFromTheMenu(3));
    const std::string visibility = "local v = {}\n"
                                   "for _, j in ipairs(app.scene():objectsByType('Joint')) do\n"
                                   "  v[#v + 1] = tostring(j:attribute('Visible'):get()) end\n"
                                   "app.log('VISIBLE ' .. table.concat(v, ' '))";

    // Window > Database: the panel floats over the viewport.
    wxImage before, shown;
    showPane('w', 'b', viewport.GetTopLeft() + wxPoint(10, 10), before, shown);
    saveScreenshot("database-pane-1-shown");
    // The floating pane lies over the viewport, which stays as it was.
    wxRect pane = changedBounds(before.GetSubImage(viewport), shown.GetSubImage(viewport));
    pane.Offset(viewport.GetTopLeft());
    ASSERT_GT(pane.width, 400) << "the Database pane appeared";
    ASSERT_GT(pane.height, 400);

    // A click in the browser's tree (its third row), "j" finds the first
    // joint, Shift+Down twice adds the other two: the inspector shows
    // their common rows.
    ASSERT_TRUE(clickAndSync(program, pane.GetTopLeft() + kTreeRow));
    ASSERT_TRUE(keyAndSync(program, 'j'));
    ASSERT_TRUE(keyAndSync(program, WXK_DOWN, wxMOD_SHIFT));
    ASSERT_TRUE(keyAndSync(program, WXK_DOWN, wxMOD_SHIFT));
    drawnScreen(program);
    saveScreenshot("database-pane-2-three-joints");

    // The shared "Visible" box hides all three in one step.
    ASSERT_TRUE(remote(visibility));
    ASSERT_EQ(logged("VISIBLE "), "true true true");
    ASSERT_TRUE(clickAndSync(program, pane.GetTopLeft() + kVisibleBox));
    drawnScreen(program);
    saveScreenshot("database-pane-3-hidden");
    EXPECT_EQ(loggedOnceItIs(program, visibility, "VISIBLE ", "false false false"), "false false false");

    // The panel's "Undo" takes the one step back.
    ASSERT_TRUE(clickAndSync(program, pane.GetTopLeft() + kUndoButton));
    drawnScreen(program);
    saveScreenshot("database-pane-4-undone");
    EXPECT_EQ(loggedOnceItIs(program, visibility, "VISIBLE ", "true true true"), "true true true");

    // The button stays enabled after an undo: a second click takes back the
    // step before, whose row joins the redo list.
    const wxImage undoneOnce = drawnScreen(program);
    const wxRect redoList(pane.GetTopLeft() + kRedoListSecondRow, wxSize(120, 14));
    ASSERT_TRUE(clickAndSync(program, pane.GetTopLeft() + kUndoButton));
    const wxImage undoneTwice =
        screenWhen([&](const wxImage& screen) { return changedPixels(undoneOnce, screen, redoList) > 20; });
    saveScreenshot("database-pane-5-undone-twice");
    EXPECT_GT(changedPixels(undoneOnce, undoneTwice, redoList), 20) << "a second row in the redo list";
}

TEST_F(DeveloperPanesProgramTest, WindowEventsListsTheEventTypes)
{
    startProgram();
    wxImage before, shown;
    showPane('w', 'v', viewport.GetTopLeft() + wxPoint(10, 10), before, shown); // "E&vents"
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
