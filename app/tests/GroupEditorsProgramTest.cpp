// The "Display Groups" and "Hierarchy" panes as a new user meets them,
// through the X server, over three joints made from the Create menu:
// Window > Display Groups shows the pane; right-click > New Display Group;
// with two joints selected, right-click > Add Selected Items; unticking the
// group's "V" box hides the joints in the viewport, and Edit > Undo shows
// them again. Window > Hierarchy shows the graph; right-click > Zoom All;
// the third joint's box dragged onto the first's re-parents it, keeping its
// world position, in one undo step; zoomed to the three (right-click > Zoom
// To Selection), the graph draws the new wire at once, and again after a
// Lua line re-parents the second joint, after its undo and redo, each box
// where it stood. Window > Connections shows the attribute
// graph of the two selected joints; right-click > Reload Selection; the
// second joint's box dragged beside the first, clicked and given right-click
// > Show Attributes; the first joint's "World Matrix" output dragged onto
// the second's "Local Matrix Input" connects them, in one undo step. Each
// step keeps its screenshot.
#include "app/tests/ProgramWindowTest.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace group_editors_program_test {

using namespace kalvora::test;

// The fills of the group icons (resources/Images/Group*16.png): the folder's
// body and the group's blue dot.
constexpr Colour kFolderIcon{235, 190, 80};
constexpr Colour kGroupIcon{70, 130, 200};
// The Hierarchy graph's background (KQNetworkControl::BackgroundColour).
constexpr Colour kCanvas{58, 58, 62};
/// Lua: the display group that is no folder (the root is one).
const std::string kNewGroup = "local function newGroup()\n"
                              "  for _, g in ipairs(app.scene():objectsByType('DisplayGroup')) do\n"
                              "    if not g:attribute('IsGroupFolder'):get() then return g end\n"
                              "  end\n"
                              "end\n";

/// The height of a context menu's entry: the menu opened with its top-left
/// corner at `at`, `entries` entries and `separators` 1-pixel separators
/// tall, plus a 2-pixel border; read from where the screen changed below
/// and right of the pointer (the clicked row's highlight lies above it).
int menuRowHeight(const wxImage& before, const wxImage& after, const wxPoint& at, int entries, int separators)
{
    const wxRect below(at.x + 4, at.y + 10, 260, after.GetHeight() - at.y - 10);
    int bottom = -1;
    for (int y = below.y; y < below.GetBottom(); ++y)
        for (int x = below.x; x < below.GetRight() && x < after.GetWidth(); ++x)
            if (before.GetRed(x, y) != after.GetRed(x, y) || before.GetGreen(x, y) != after.GetGreen(x, y) ||
                before.GetBlue(x, y) != after.GetBlue(x, y))
                bottom = y;
    return bottom < 0 ? -1 : (bottom + 1 - at.y - separators - 2) / entries;
}

/// The joint-blue pixels (blue well above red) of the viewport, above the
/// axis gizmo of the bottom-left corner.
int jointPixels(const wxImage& image, const wxRect& viewport)
{
    int count = 0;
    for (int y = viewport.y; y < viewport.GetBottom() - 80; ++y)
        for (int x = viewport.x; x < viewport.GetRight(); ++x)
            count += image.GetBlue(x, y) > image.GetRed(x, y) + 30 ? 1 : 0;
    return count;
}

/// Moves the top-level window `id` to `at`, as a window manager does for a
/// user dragging it by its frame.
bool moveWindow(unsigned long id, const wxPoint& at)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XMoveWindow(display, id, at.x, at.y);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

class GroupEditorsProgramTest : public ProgramWindowTest {
protected:
    void start() { ASSERT_NO_FATAL_FAILURE(startProgram(true)); }

    /// Three joints from the Create menu, apart and at top level.
    void makeThreeJoints()
    {
        ASSERT_TRUE(createJointsFromTheMenu(3));
        ASSERT_TRUE(remote("for i, j in ipairs(app.scene():objectsByType('Joint')) do "
                           "j:setTranslation(app.scene():vector((i - 2) * 2, 0, 0)) end\n"
                           "app.scene():clearSelection()"));
        drawnScreen(program);
    }

    /// The colour of a joint's box in the graphs: 40 % mid grey, 60 % the
    /// first joint's own colour.
    Colour jointBoxColour() { return titleBarOf("Joint"); }

    /// A right-click at `at`: the picture of its context menu, drawn.
    wxImage rightClick(const wxPoint& at)
    {
        EXPECT_TRUE(openContextMenu(at)) << "no context menu";
        return screenImage();
    }
    /// A click on a context menu's entry at `at`, handled.
    void clickEntry(const wxPoint& at)
    {
        const int menus = popupCount();
        sendClick(at);
        EXPECT_TRUE(waitForPopupsClosed(menus - 1)) << "the context menu stayed";
        sync(program);
    }
};

TEST_F(GroupEditorsProgramTest, HideTwoJointsWithADisplayGroupAndUndoIt)
{
    start();
    makeThreeJoints();
    saveScreenshot("group-editors-1-joints");

    // Window > Display Groups: the pane appears with the root folder.
    wxImage before, shown;
    const wxRect pane = showPane('w', 'd', viewport.GetTopLeft() + wxPoint(10, 10), before, shown);
    saveScreenshot("group-editors-2-pane");
    ASSERT_GT(pane.width, 60) << "the Display Groups pane appeared";
    const ColourPixels folder = findColour(shown, kFolderIcon, pane);
    ASSERT_GT(folder.count, 10) << "the root folder's item";

    // Right-click the root > New Display Group. The menu opens at the
    // pointer: a leading separator (1 pixel), then "New Display Group".
    const wxPoint rootRow = folder.centre() + wxPoint(30, 0);
    const wxImage rootMenu = rightClick(rootRow);
    saveScreenshot("group-editors-3-menu");
    const int rowHeight = menuRowHeight(shown, rootMenu, rootRow, 4, 2);
    ASSERT_GT(rowHeight, 10) << "the context menu";
    clickEntry(rootRow + wxPoint(30, 1 + rowHeight / 2));
    ASSERT_EQ(loggedOnceItIs(program, kNewGroup + "app.log('GROUPS ' .. tostring(newGroup() ~= nil))", "GROUPS ",
                             "true"),
              "true")
        << "a new display group";
    screenWhen([&](const wxImage& screen) { return findColour(screen, kGroupIcon, pane).count > 3; });
    const wxImage withGroup = drawnScreen(program);
    saveScreenshot("group-editors-4-new-group");
    const ColourPixels group = findColour(withGroup, kGroupIcon, pane);
    ASSERT_GT(group.count, 3) << "the new group's item";

    // Two joints selected; right-click the group > Add Selected Items (the
    // first entry after creation, move, rename and delete).
    ASSERT_TRUE(remote("local js = app.scene():objectsByType('Joint')\n"
                       "js[1]:select() js[3]:selectAppend()"));
    const wxImage beforeMenu = drawnScreen(program);
    const wxPoint groupRow = group.centre() + wxPoint(40, 0);
    const wxImage groupMenu = rightClick(groupRow);
    saveScreenshot("group-editors-5-group-menu");
    // New (3), Move Up, Move Down, Rename, Delete, then Add Selected Items,
    // after four separators.
    const int groupRowHeight = menuRowHeight(beforeMenu, groupMenu, groupRow, 11, 5);
    ASSERT_GT(groupRowHeight, 10) << "the group's context menu";
    clickEntry(groupRow + wxPoint(30, 4 + 7 * groupRowHeight + groupRowHeight / 2));
    EXPECT_EQ(loggedOnceItIs(program, kNewGroup + "app.log('MEMBERS ' .. #newGroup():objects())", "MEMBERS ", "2"), "2")
        << "the two selected joints joined the group";
    ASSERT_TRUE(remote("app.scene():clearSelection()"));

    // The floating pane moved off the viewport, below it, as a user drags
    // it aside, so that all the joints show.
    const std::vector<TopLevelWindow> windows = topLevelWindows();
    const TopLevelWindow* floating = topLevelWindowAt(windows, folder.centre());
    ASSERT_NE(floating, nullptr) << "the pane floats in a window of its own";
    const wxPoint moved = wxPoint(viewport.x, viewport.GetBottom() + 10) - floating->bounds.GetTopLeft();
    ASSERT_TRUE(moveWindow(floating->id, floating->bounds.GetTopLeft() + moved));
    settle();

    // Untick "V" on the group's row: both joints vanish from the viewport.
    const wxImage visible = drawnScreen(program);
    saveScreenshot("group-editors-6-members");
    // The "V" column is the first of the three 20-pixel flag columns left of
    // the name column, where the root folder's icon starts.
    ASSERT_TRUE(clickAndSync(program, wxPoint(folder.bounds.x - 2 - 3 * 20 + 10, group.centre().y) + moved));
    const std::string visibility = kNewGroup + "app.log('VISIBLE ' .. tostring(newGroup():attribute('IsVisible'):get()))";
    EXPECT_EQ(loggedOnceItIs(program, visibility, "VISIBLE ", "false"), "false");
    const wxImage hidden = drawnScreen(program);
    saveScreenshot("group-editors-7-hidden");
    // The grouped joints are drawn, then gone; the middle one, not in the
    // group, stays.
    const int drawn = jointPixels(visible, viewport);
    const int left = jointPixels(hidden, viewport);
    EXPECT_GT(left, 0) << "the joint outside the group";
    EXPECT_GT(drawn, left) << "the grouped joints left the viewport";

    // Edit > Undo shows them again (the main window takes the keyboard
    // with a click on the empty Attributes pane).
    ASSERT_TRUE(clickAndSync(program, attributesPanePoint()));
    chooseMenu('e', 'u');
    EXPECT_EQ(loggedOnceItIs(program, visibility, "VISIBLE ", "true"), "true");
    const wxImage undone = drawnScreen(program);
    saveScreenshot("group-editors-8-undone");
    EXPECT_EQ(jointPixels(undone, viewport), drawn) << "the grouped joints are back";
}

/// The horizontal runs of `colour` along row `y` of `area`: the boxes it
/// crosses, left to right.
std::vector<wxRect> runsOfColour(const wxImage& image, const Colour& colour, const wxRect& area, int y)
{
    std::vector<wxRect> runs;
    for (int x = area.x; x < area.GetRight(); ++x) {
        const bool match = std::abs(image.GetRed(x, y) - colour[0]) <= 3 &&
                           std::abs(image.GetGreen(x, y) - colour[1]) <= 3 && std::abs(image.GetBlue(x, y) - colour[2]) <= 3;
        if (!match)
            continue;
        if (!runs.empty() && x - runs.back().GetRight() <= 4)
            runs.back().SetRight(x);
        else
            runs.emplace_back(x, y, 1, 1);
    }
    return runs;
}

TEST_F(GroupEditorsProgramTest, DragAJointsBoxOntoAnotherInTheHierarchyPane)
{
    start();
    makeThreeJoints();
    const Colour box = jointBoxColour();

    // Window > Hierarchy, then right-click > Zoom All: every box in view.
    wxImage before, shown;
    showPane('w', 'h', attributesPanePoint(), before, shown);
    saveScreenshot("hierarchy-program-1-pane");
    // The graph: the pixels of its background colour.
    const ColourPixels canvas = findColour(shown, kCanvas, changedBounds(before, shown), 1);
    ASSERT_GT(canvas.count, 5000) << "the Hierarchy pane appeared";
    const wxRect pane = canvas.bounds;
    const wxPoint empty(pane.x + 20, pane.y + pane.height / 2);
    const wxImage beforeMenu = screenImage();
    const wxImage menu = rightClick(empty);
    saveScreenshot("hierarchy-program-2-menu");
    const int rowHeight = menuRowHeight(beforeMenu, menu, empty, 10, 4);
    ASSERT_GT(rowHeight, 10) << "the context menu";
    clickEntry(empty + wxPoint(30, 4 * rowHeight + 2 + rowHeight / 2));
    const wxImage zoomed = drawnScreen(program);
    saveScreenshot("hierarchy-program-3-zoomed");
    const ColourPixels boxes = findColour(zoomed, box, pane);
    ASSERT_GT(boxes.count, 100) << "the joints' boxes";
    // The row that crosses the three top-level joints' boxes (the
    // character's joints lie a row lower).
    // Zoomed out, the 5-unit gaps between boxes may shrink below a pixel: a
    // single run of three boxes (120 units each, 5 apart) is split.
    std::vector<wxRect> runs;
    for (int y = boxes.bounds.y; y <= boxes.bounds.GetBottom() && runs.size() != 3; ++y) {
        runs = runsOfColour(zoomed, box, pane, y);
        if (runs.size() == 1 && runs[0].width > 30) {
            const wxRect all = runs[0];
            runs.clear();
            for (int i = 0; i < 3; ++i)
                runs.emplace_back(all.x + all.width * (i * 125) / 370, y, all.width * 120 / 370, 1);
        }
    }
    ASSERT_EQ(runs.size(), 3u) << "three joint boxes in a row";

    // The three joints selected, right-click > Zoom To Selection: their
    // boxes fill the pane, wires wide enough to count.
    ASSERT_TRUE(remote("local js = app.scene():objectsByType('Joint')\n"
                       "js[1]:select() js[2]:selectAppend() js[3]:selectAppend()"));
    const wxImage beforeZoom = drawnScreen(program);
    rightClick(empty);
    clickEntry(empty + wxPoint(30, 5 * rowHeight + 2 + rowHeight / 2));
    ASSERT_TRUE(remote("app.scene():clearSelection()"));
    const wxImage close = drawnScreen(program);
    saveScreenshot("hierarchy-program-3-zoomed-to-the-joints");
    ASSERT_NE(changedPixels(beforeZoom, close, pane), 0) << "zoomed to the selection";
    // Where the boxes stand: the bounds of the box colour's pixels.
    const auto boxesAt = [&](const wxImage& screen) { return findColour(screen, box, pane).bounds; };
    const wxRect boxesBefore = boxesAt(close);
    runs.clear();
    for (int y = boxesBefore.y; y <= boxesBefore.GetBottom() && runs.size() != 3; ++y)
        runs = runsOfColour(close, box, pane, y);
    ASSERT_EQ(runs.size(), 3u) << "three joint boxes in a row, close up";

    // The third box dropped on the first.
    ASSERT_TRUE(remote("local j = app.scene():objectsByType('Joint')[3]\n"
                       "local p = j:worldTranslation()\n"
                       "app.log(string.format('WORLD %.3f %.3f %.3f', p.x, p.y, p.z))"));
    const std::string world = logged("WORLD ");
    ASSERT_TRUE(dragAndSync(program, wxPoint(runs[2].x + runs[2].width / 3, runs[2].y),
                            wxPoint(runs[0].x + runs[0].width / 2, runs[0].y)));
    const wxImage reparented = drawnScreen(program);
    saveScreenshot("hierarchy-program-4-reparented");
    // The graph draws the new wire (the boxes stay): the pane's picture
    // changes.
    EXPECT_GT(changedPixels(close, reparented, pane), 10) << "the new wire drawn at once";
    EXPECT_EQ(boxesAt(reparented), boxesBefore) << "the box stays where it stood";
    const std::string parentQuery = "local js = app.scene():objectsByType('Joint')\n"
                                    "local p = js[3]:parent()\n"
                                    "local w = js[3]:worldTranslation()\n"
                                    "app.log('PARENT ' .. tostring(p and p:name()) .. "
                                    "string.format(' %.3f %.3f %.3f', w.x, w.y, w.z))";
    ASSERT_TRUE(remote(parentQuery));
    ASSERT_TRUE(remote("app.log('FIRST ' .. app.scene():objectsByType('Joint')[1]:name())"));
    EXPECT_EQ(logged("PARENT "), logged("FIRST ") + " " + world) << "re-parented, world position kept";

    // A Lua line re-parents the second joint under the first: its wire too.
    ASSERT_TRUE(remote("local js = app.scene():objectsByType('Joint')\n"
                       "js[2]:setParent(js[1])\n"
                       "app.scene():clearSelection()"));
    const wxImage byLua = drawnScreen(program);
    saveScreenshot("hierarchy-program-5-lua-reparented");
    EXPECT_GT(changedPixels(reparented, byLua, pane), 10) << "the Lua line's wire drawn at once";
    EXPECT_EQ(boxesAt(byLua), boxesBefore);

    // Undo takes the Lua line's step back, Redo makes it again, Undo once
    // more (as Lua lines, which leave the floating pane on top): the graph
    // shows at once exactly what it showed with that wiring before.
    const struct {
        const char* line;
        const char* shot;
        const wxImage& shows;
    } steps[] = {{"app.scene():undo()", "hierarchy-program-6-undone", reparented},
                 {"app.scene():redo()", "hierarchy-program-7-redone", byLua},
                 {"app.scene():undo()", "hierarchy-program-8-undone", reparented}};
    for (const auto& step : steps) {
        ASSERT_TRUE(remote(std::string(step.line) + " app.scene():clearSelection()"));
        const wxImage screen = drawnScreen(program);
        saveScreenshot(step.shot);
        EXPECT_EQ(changedPixels(step.shows, screen, pane), 0) << step.shot;
    }

    // Edit > Undo takes the drop back in one step.
    ASSERT_TRUE(clickAndSync(program, attributesPanePoint()));
    chooseMenu('e', 'u');
    drawnScreen(program);
    saveScreenshot("hierarchy-program-9-undone");
    ASSERT_TRUE(remote(parentQuery));
    EXPECT_NE(logged("PARENT ").rfind(logged("FIRST ") + " ", 0), 0u) << "no longer under the first joint";
}

TEST_F(GroupEditorsProgramTest, ConnectTwoJointsInTheConnectionsPane)
{
    start();
    makeThreeJoints();
    const Colour box = jointBoxColour();
    ASSERT_TRUE(remote("local js = app.scene():objectsByType('Joint')\n"
                       "js[1]:select() js[2]:selectAppend()"));

    // Window > Connections: a pane shown is brought up to date, so the
    // graph shows the selection at once.
    wxImage before, shown;
    showPane('w', 'n', attributesPanePoint(), before, shown);
    saveScreenshot("connections-program-1-pane");
    const ColourPixels canvas = findColour(shown, kCanvas, changedBounds(before, shown), 1);
    ASSERT_GT(canvas.count, 5000) << "the Connections pane appeared";
    EXPECT_GT(findColour(shown, box, canvas.bounds).count, 100) << "the selected joints' boxes";

    // Right-click > Reload Selection, the entry below the menu's title.
    const wxPoint empty(canvas.bounds.GetRight() - 20, canvas.bounds.GetBottom() - 20);
    const wxImage menu = rightClick(empty);
    saveScreenshot("connections-program-2-menu");
    const int rowHeight = menuRowHeight(shown, menu, empty, 10, 3);
    ASSERT_GT(rowHeight, 10) << "the context menu";
    clickEntry(empty + wxPoint(30, rowHeight + rowHeight / 2));
    const wxImage reloaded = drawnScreen(program);
    saveScreenshot("connections-program-3-reloaded");
    // The two joints' boxes, one above the other at scale 1: the title rows
    // and the untinted second rows have the box colour.
    const ColourPixels boxes = findColour(reloaded, box, canvas.bounds);
    ASSERT_GT(boxes.count, 100) << "the selected joints' boxes";
    // A box: a title of 26, rows of 18 from 34, 22 apart; boxes 20 apart.
    const int left = boxes.bounds.x - 1, right = boxes.bounds.GetRight() + 1, top = boxes.bounds.y - 1;
    const int lowerTop = top + (2 * 18 + 6 * 4 + 18) + 20;

    // The boxes moved side by side at the top (the first 90 pixels left,
    // the second 60 right of where the first was); the second clicked
    // (selected alone) and given right-click > Show Attributes: its box
    // grows downward.
    ASSERT_TRUE(dragAndSync(program, wxPoint(left + 40, top + 13), wxPoint(left - 50, top + 13)));
    ASSERT_TRUE(dragAndSync(program, wxPoint(left + 40, lowerTop + 13), wxPoint(left + 100, top + 13)));
    ASSERT_TRUE(clickAndSync(program, wxPoint(left + 100, top + 13)));
    ASSERT_TRUE(remote("local js = app.scene():objectsByType('Joint')\n"
                       "app.log('SELECTED ' .. tostring(js[1]:isSelected()) .. ' ' .. tostring(js[2]:isSelected()))"));
    EXPECT_EQ(logged("SELECTED "), "false true") << "a click in the graph selected the second joint alone";
    const wxImage beforeShow = drawnScreen(program);
    const wxImage showMenu = rightClick(empty);
    ASSERT_EQ(menuRowHeight(beforeShow, showMenu, empty, 10, 3), rowHeight);
    // Title, Reload Selection, Hide Selection, -, Auto Track Selection, -,
    // Zoom All, Zoom To Selection, -, Show Attributes.
    clickEntry(empty + wxPoint(30, 6 * rowHeight + 3 + rowHeight / 2));
    drawnScreen(program);
    saveScreenshot("connections-program-4-attributes");
    ASSERT_TRUE(remote("app.log('STATE ' .. tostring(app.scene():objectsByType('Joint')[2]:isSelected()))"));

    // The first joint's "World Matrix" output dragged onto the second's
    // "Local Matrix Input", the 16th row (6 computed rows, then "Axes
    // Style" ... "Joint Limit").
    const wxPoint worldMatrixOut(right - 90, top + 34 + 9);
    const wxPoint localMatrixIn(left + 60, top + 34 + 15 * 22 + 9);
    const std::string query = "local js = app.scene():objectsByType('Joint')\n"
                              "local from = js[2]:attribute('LocalMatrixInput'):inputObject()\n"
                              "app.log('INPUT ' .. js[1]:attribute('WorldMatrix'):outputCount() .. ' ' .. "
                              "tostring(from and from:name()))";
    ASSERT_TRUE(remote("app.log('FIRST ' .. app.scene():objectsByType('Joint')[1]:name())"));
    ASSERT_TRUE(dragAndSync(program, worldMatrixOut, localMatrixIn));
    drawnScreen(program);
    saveScreenshot("connections-program-5-connected");
    ASSERT_TRUE(remote(query));
    EXPECT_EQ(logged("INPUT "), "1 " + logged("FIRST ")) << "the first joint feeds the second's local matrix";

    // One undo step takes the connection away.
    ASSERT_TRUE(clickAndSync(program, attributesPanePoint()));
    chooseMenu('e', 'u');
    drawnScreen(program);
    saveScreenshot("connections-program-6-undone");
    ASSERT_TRUE(remote(query));
    EXPECT_EQ(logged("INPUT ").rfind("0 ", 0), 0u) << "the connection is gone: " << logged("INPUT ");
}

} // namespace group_editors_program_test
