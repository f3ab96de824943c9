// The developers' panes as a developer meets them in the program, through
// the X server: Window > Database shows the debug panel over the scene's
// database; three joints selected in its browser share the inspector's
// rows, one tick of the shared "Visible" box hides all three in one step,
// and the panel's "Undo" button shows them again; the wheel brings the
// joints' shared "BoneRadius" box into view, empty while their radii
// differ, and 2.5 typed there sets all three in one step. Window > Events
// shows the event types with their "Block" and "Log" boxes: a ticked
// "Block" of the key-down and character events stops typing in the status
// bar's entry, unticked it types again.
#include "app/tests/ProgramWindowTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace developer_panes_program_test {

using namespace kalvora::test;

// Places in the floating pane (640 x 520 at least), from its top-left
// corner: the browser tree's third row, the inspector's "Visible" box with
// three joints selected, the panel's "Undo" button, the redo list's first
// and second rows.
const wxPoint kTreeRow(60, 45 + 17 * 2);
const wxPoint kVisibleBox(152, 367);
const wxPoint kUndoButton(345, 501);
const wxPoint kRedoListFirstRow(492, 292);
const wxPoint kRedoListSecondRow(492, 309);
/// The inspector's rows in the floating Database pane.
const wxRect kInspectorRows(4, 280, 306, 220);
/// The value of the statistics' "Database observers" row.
const wxRect kObserversCount(512, 165, 100, 13);
/// The background of a box whose nodes' values differ, in the program's scheme.
constexpr Colour kMixedBox{0, 255, 0};
// Places in the floating Events pane: the list's first row; the rows'
// pitch; the rows of the key-down and the character event (the rows follow
// the toolkit's event numbers, and this toolkit numbers them 24th and 21st);
// the "Block" boxes' column.
const wxPoint kFirstEventRow(60, 67);
constexpr int kEventRowPitch = 17;
constexpr int kKeyDownRow = 23;
constexpr int kCharRow = 20;
constexpr int kBlockColumnX = 308;

const char* const kVisibility = "local v = {}\n"
                                "for _, j in ipairs(app.scene():objectsByType('Joint')) do\n"
                                "  v[#v + 1] = tostring(j:attribute('Visible'):get()) end\n"
                                "app.log('VISIBLE ' .. table.concat(v, ' '))";
const char* const kRadii = "local v = {}\n"
                           "for _, j in ipairs(app.scene():objectsByType('Joint')) do\n"
                           "  v[#v + 1] = string.format('%.3f', j:attribute('BoneRadius'):get()) end\n"
                           "app.log('RADII ' .. table.concat(v, ' '))";

class DeveloperPanesProgramTest : public ProgramWindowTest {
protected:
    /// Window > Database over three joints made from the menu, the three
    /// selected in the browser (a click in its tree, "j" finds the first,
    /// Shift+Down twice adds the others); where the floating pane lies.
    /// `setUpLua` runs once the joints are made; the screenshot `shownName`
    /// shows the pane as it opened.
    wxRect databasePaneWithThreeJoints(const std::string& shownName, const std::string& setUpLua = "")
    {
        EXPECT_TRUE(createJointsFromTheMenu(3));
        if (!setUpLua.empty()) {
            EXPECT_TRUE(remote(setUpLua));
        }
        wxImage shown;
        const wxRect pane = floatingPaneShown('b', shown);
        saveScreenshot(shownName);
        EXPECT_GT(pane.width, 400) << "the Database pane appeared";
        EXPECT_GT(pane.height, 400);
        EXPECT_TRUE(clickAndSync(program, pane.GetTopLeft() + kTreeRow));
        EXPECT_TRUE(keyAndSync(program, 'j'));
        EXPECT_TRUE(keyAndSync(program, WXK_DOWN, wxMOD_SHIFT));
        EXPECT_TRUE(keyAndSync(program, WXK_DOWN, wxMOD_SHIFT));
        return pane;
    }

    /// Window > the item with the mnemonic `item`: the bounds of the new
    /// window the pane floats in, which belongs to the main window (on any
    /// screen: it may reach past the viewport); `shown` the screen then.
    wxRect floatingPaneShown(char item, wxImage& shown)
    {
        const std::size_t windowsBefore = topLevelWindows().size();
        wxImage before;
        showPane('w', item, viewport.GetTopLeft() + wxPoint(10, 10), before, shown);
        wxRect pane;
        waitUntil([&] {
            const std::vector<TopLevelWindow> windows = topLevelWindows();
            if (windows.size() <= windowsBefore || !windows.back().owner)
                return false;
            pane = windows.back().bounds;
            return true;
        });
        shown = drawnScreen(program);
        return pane;
    }

    /// The main window among the top-level windows.
    static const TopLevelWindow* mainWindow(const std::vector<TopLevelWindow>& windows)
    {
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [](const TopLevelWindow& w) { return w.title.rfind("Kalvora ", 0) == 0; });
        return found == windows.end() ? nullptr : &*found;
    }
};

TEST_F(DeveloperPanesProgramTest, ThreeJointsEditedTogetherAndUndoneFromThePanel)
{
    startProgram();
    const wxRect pane = databasePaneWithThreeJoints("database-pane-1-shown");
    ASSERT_FALSE(HasFailure());
    drawnScreen(program);
    saveScreenshot("database-pane-2-three-joints");
    const std::string visibility = kVisibility;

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

TEST_F(DeveloperPanesProgramTest, SharedFloatBoxReachedWithTheWheelSetsThreeJointsInOneStep)
{
    startProgram();
    // Three radii that differ, the joints otherwise alike (at the origin).
    const wxRect pane = databasePaneWithThreeJoints(
        "database-float-1-shown", "for i, j in ipairs(app.scene():objectsByType('Joint')) do\n"
                                  "  j:setTranslation(app.scene():vector(0, 0, 0))\n"
                                  "  j:attribute('BoneRadius'):set(0.01 * i) end");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(loggedOnceItIs(program, kRadii, "RADII ", "0.010 0.020 0.030"), "0.010 0.020 0.030");

    // The inspector's top row, "Name", differs too: its box is empty on the
    // colour of differing values. The wheel over the rows' names scrolls it
    // away, then down to the next such box, the radii's.
    const wxRect rows(pane.GetTopLeft() + kInspectorRows.GetTopLeft(), kInspectorRows.GetSize());
    const wxPoint overNames(rows.x + 50, rows.y + rows.height / 2);
    wxImage screen = drawnScreen(program);
    ASSERT_GT(findColour(screen, kMixedBox, rows, 0).count, 500) << "the names differ";
    bool nameGone = false;
    ColourPixels radius;
    // Six notches a look, each a line: the box stays in view for more.
    for (int look = 0; look < 30 && radius.count == 0; ++look) {
        ASSERT_TRUE(turnWheelAndSync(program, overNames, 6));
        screen = drawnScreen(program);
        const ColourPixels mixed = findColour(screen, kMixedBox, rows, 0);
        nameGone = nameGone || mixed.count < 50;
        if (nameGone && mixed.count > 500 && mixed.bounds.height >= 12 && mixed.bounds.GetBottom() < rows.GetBottom())
            radius = mixed;
    }
    saveScreenshot("database-float-2-indeterminate");
    ASSERT_TRUE(nameGone) << "the wheel scrolled the inspector";
    ASSERT_GT(radius.count, 500) << "the radii's empty box came into view";

    // 2.5 and Return in the shared box: all three radii in one step, which
    // the panel's "Undo" takes back whole.
    ASSERT_TRUE(clickAndSync(program, radius.centre()));
    ASSERT_TRUE(typeAndSync(program, "2.5"));
    ASSERT_TRUE(keyAndSync(program, WXK_RETURN));
    EXPECT_EQ(loggedOnceItIs(program, kRadii, "RADII ", "2.500 2.500 2.500"), "2.500 2.500 2.500");
    // The rows stay as they were, scrolled where the wheel left them: the
    // box shows the common value in its place, and no box of differing
    // values is left (the names' box would be back at the top).
    const wxImage typed = drawnScreen(program);
    saveScreenshot("database-float-3-typed");
    EXPECT_LT(findColour(typed, kMixedBox, rows, 0).count, 50) << "the rows kept their scroll position";
    EXPECT_GT(findColour(typed, Colour{0, 0, 0}, radius.bounds, 90).count, 10) << "the value shows in the same box";

    // The step is the redo list's only row.
    ASSERT_TRUE(clickAndSync(program, pane.GetTopLeft() + kUndoButton));
    EXPECT_EQ(loggedOnceItIs(program, kRadii, "RADII ", "0.010 0.020 0.030"), "0.010 0.020 0.030");
    const wxImage undone = drawnScreen(program);
    saveScreenshot("database-float-4-undone");
    EXPECT_GT(changedPixels(typed, undone, wxRect(pane.GetTopLeft() + kRedoListFirstRow, wxSize(120, 14))), 20)
        << "the step in the redo list";
    EXPECT_LT(changedPixels(typed, undone, wxRect(pane.GetTopLeft() + kRedoListSecondRow, wxSize(120, 14))), 20)
        << "one step only";
    // The undone radii differ again in the same box, still scrolled to it.
    const ColourPixels mixedAgain = findColour(undone, kMixedBox, rows, 0);
    EXPECT_GT(mixedAgain.count, 500);
    // (Within the typed-in box's focus frame: rows lie 18 pixels apart.)
    EXPECT_TRUE(wxRect(radius.bounds).Inflate(2).Contains(mixedAgain.bounds))
        << "the undo kept the rows and their scroll position";
    // The edit and its undo leave the database's observers as they were:
    // the panel's count reads the same after both.
    const wxRect observers(pane.GetTopLeft() + kObserversCount.GetTopLeft(), kObserversCount.GetSize());
    EXPECT_EQ(changedPixels(typed, undone, observers), 0) << "the observer count did not change";
}

TEST_F(DeveloperPanesProgramTest, EventsPaneBlocksTypingInTheEntryUntilUnticked)
{
    startProgram();
    wxImage shown;
    const wxRect pane = floatingPaneShown('v', shown); // "E&vents"
    saveScreenshot("events-pane-1-shown");
    ASSERT_GT(pane.width, 300) << "the Events pane appeared, wide enough for its boxes";
    ASSERT_GT(pane.height, 300);
    // Its rows: the dark pixels of the event names and of the boxes' frames
    // (an empty pane has none).
    const ColourPixels names = findColour(shown, Colour{0, 0, 0}, pane, 90);
    EXPECT_GT(names.count, 2000) << "rows of event names with their boxes";
    EXPECT_GT(names.bounds.height, 300) << "the rows fill the pane";

    // The pane floats in a frame of its own that belongs to the main
    // window: a window manager keeps it above the main window.
    const std::vector<TopLevelWindow> windows = topLevelWindows();
    const TopLevelWindow* frame = mainWindow(windows);
    const TopLevelWindow* floating = topLevelWindowAt(windows, pane.GetTopLeft() + wxPoint(pane.width / 2, 100));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(floating, nullptr);
    EXPECT_NE(floating->id, frame->id) << "the pane floats";
    EXPECT_EQ(floating->owner, frame->id) << "the floating pane belongs to the main window";

    // Clicks on the "Block" boxes of wxEVT_KEY_DOWN and wxEVT_CHAR tick
    // them (the log's "Blocking event" lines below tell that it was the
    // key's row). Both: the toolkit's input method hands the entry its
    // characters as wxEVT_CHAR without a key-down event before them.
    const auto blockBox = [&](int row) {
        return wxPoint(pane.x + kBlockColumnX, pane.y + kFirstEventRow.y + row * kEventRowPitch);
    };
    ASSERT_TRUE(clickAndSync(program, blockBox(kKeyDownRow)));
    ASSERT_TRUE(clickAndSync(program, blockBox(kCharRow)));
    drawnScreen(program);
    saveScreenshot("events-pane-2-key-down-blocked");

    // A Lua line typed into the status bar's entry (the right half of the
    // main window's bottom row). The click raises the main window; a window
    // manager keeps the pane above it.
    const wxPoint entry(frame->bounds.x + frame->bounds.width * 3 / 4, frame->bounds.GetBottom() - 10);
    // The entry's left half, where the typed line shows.
    const wxRect entryBox(frame->bounds.x + frame->bounds.width / 2, entry.y - 6, frame->bounds.width / 4, 12);
    // Answers how many pixels of the entry the typing changed (before Return).
    const auto typeInTheEntry = [&](const std::string& line, const std::string& screenshot) {
        EXPECT_TRUE(clickAndSync(program, entry));
        raiseOwnedWindowsAsAWindowManagerDoes();
        const wxImage clicked = drawnScreen(program);
        sendText(line);
        const wxImage typed = drawnScreen(program);
        saveScreenshot(screenshot);
        EXPECT_TRUE(keyAndSync(program, WXK_RETURN));
        return changedPixels(clicked, typed, entryBox);
    };
    const int blockedChange = typeInTheEntry("app.log('ENTRY ' .. 'RAN')", "events-pane-3-typing-blocked");
    EXPECT_LT(blockedChange, 60) << "nothing typed in the entry beyond its cursor";
    EXPECT_LT(program.findLine("ENTRY RAN"), 0) << "the line did not run";
    EXPECT_GE(program.findLine("Blocking event 'wxEVT_KEY_DOWN'"), 0) << program.logTail();
    const int blockedLines = static_cast<int>(program.logLines().size());
    const std::vector<TopLevelWindow> stacked = topLevelWindows();
    const auto level = [&](unsigned long id) {
        return std::find_if(stacked.begin(), stacked.end(), [&](const TopLevelWindow& w) { return w.id == id; }) -
               stacked.begin();
    };
    EXPECT_GT(level(floating->id), level(frame->id)) << "the pane is above the main window again";

    // Unticked, the same line types and runs.
    ASSERT_TRUE(clickAndSync(program, blockBox(kKeyDownRow)));
    ASSERT_TRUE(clickAndSync(program, blockBox(kCharRow)));
    drawnScreen(program);
    saveScreenshot("events-pane-4-key-down-unticked");
    EXPECT_GT(typeInTheEntry("app.log('ENTRY ' .. 'RAN')", "events-pane-5-typed"), 60) << "the line shows in the entry";
    EXPECT_TRUE(waitUntil([&] { return program.findLine("ENTRY RAN", blockedLines) >= 0; }, 60)) << program.logTail();
}

} // namespace developer_panes_program_test
