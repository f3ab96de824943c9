// The "Display Groups" pane as a new user meets it, through the X server:
// three joints made from the Create menu; Window > Display Groups shows the
// pane; right-click > New Display Group; with two joints selected, right-
// click > Add Selected Items; unticking the group's "V" box hides both
// joints in the viewport, and Edit > Undo shows them again. Each step keeps
// its screenshot.
#include "app/tests/ProgramRun.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <filesystem>
#include <string>
#include <vector>

namespace group_editors_program_test {

using namespace kalvora::test;

// The fills of the group icons (resources/Images/Group*16.png): the folder's
// body and the group's blue dot.
constexpr Colour kFolderIcon{235, 190, 80};
constexpr Colour kGroupIcon{70, 130, 200};
/// Lua: the display group that is no folder (the root is one).
const std::string kNewGroup = "local function newGroup()\n"
                              "  for _, g in ipairs(app.scene():objectsByType('DisplayGroup')) do\n"
                              "    if not g:attribute('IsGroupFolder'):get() then return g end\n"
                              "  end\n"
                              "end\n";

std::string testName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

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

void rightClick(const wxPoint& at)
{
    moveMouse(at);
    settle(200);
    wxUIActionSimulator input;
    input.MouseClick(wxMOUSE_BTN_RIGHT);
    settle(800);
}

class GroupEditorsProgramTest : public ::testing::Test {
protected:
    void start()
    {
        const std::filesystem::path icons = std::filesystem::path(KALVORA_STAGE_DIR) / "resources" / "Images";
        std::filesystem::create_directories(program.root() / "resources" / "Images");
        std::filesystem::copy(icons, program.root() / "resources" / "Images",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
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

TEST_F(GroupEditorsProgramTest, HideTwoJointsWithADisplayGroupAndUndoIt)
{
    start();
    // Three joints, apart so that each shows in the viewport.
    for (int i = 0; i < 3; ++i)
        chooseMenu('c', 'j');
    ASSERT_TRUE(remote("local js = app.scene():objectsByType('Joint')\n"
                       "app.log('JOINTS ' .. #js)\n"
                       "for i, j in ipairs(js) do j:unparent() "
                       "j:setTranslation(app.scene():vector((i - 2) * 4, 0, 0)) end\n"
                       "app.scene():clearSelection()"));
    ASSERT_EQ(logged("JOINTS "), "3");
    settle(800);
    saveScreenshot("group-editors-1-joints");

    // Window > Display Groups: the pane appears with the root folder.
    click(viewport.GetTopLeft() + wxPoint(10, 10));
    const wxImage before = screenImage();
    chooseMenu('w', 'd');
    settle(800);
    const wxImage shown = screenImage();
    saveScreenshot("group-editors-2-pane");
    const wxRect pane = changedBounds(before, shown);
    ASSERT_GT(pane.width, 60) << "the Display Groups pane appeared";
    const ColourPixels folder = findColour(shown, kFolderIcon, pane);
    ASSERT_GT(folder.count, 10) << "the root folder's item";

    // Right-click the root > New Display Group (the menu's first entry
    // below its leading separator).
    const wxPoint rootRow = folder.centre() + wxPoint(30, 0);
    rightClick(rootRow);
    saveScreenshot("group-editors-3-menu");
    const wxImage menu = screenImage();
    const wxRect popup = changedBounds(shown, menu);
    ASSERT_GT(popup.height, 40) << "the context menu";
    click(wxPoint(popup.x + 30, popup.y + 12));
    settle(800);
    ASSERT_TRUE(remote("app.log('GROUPS ' .. #app.scene():objectsByType('DisplayGroup'))"));
    ASSERT_EQ(logged("GROUPS "), "2") << "a new display group beside the root";
    const wxImage withGroup = screenImage();
    saveScreenshot("group-editors-4-new-group");
    const ColourPixels group = findColour(withGroup, kGroupIcon, pane);
    ASSERT_GT(group.count, 3) << "the new group's item";

    // Two joints selected; right-click the group > Add Selected Items (the
    // first entry after creation, move, rename and delete).
    ASSERT_TRUE(remote("local js = app.scene():objectsByType('Joint')\n"
                       "js[1]:select() js[2]:selectAppend()"));
    settle(500);
    const wxImage beforeMenu = screenImage();
    rightClick(group.centre() + wxPoint(40, 0));
    const wxRect groupMenu = changedBounds(beforeMenu, screenImage());
    saveScreenshot("group-editors-5-group-menu");
    ASSERT_TRUE(remote("app.log('MENU ' .. #app.scene():selection())"));
    ASSERT_GT(groupMenu.height, 120) << "the group's context menu";
    // Entries: separator, 3 creation, separator, 2 moves, separator, rename,
    // delete, separator, Add Selected Items: the tenth row of entries.
    const int rows = 10; // entries drawn above "Add Selected Items"
    const int rowHeight = (groupMenu.height - 8) / 13;
    click(wxPoint(groupMenu.x + 30, groupMenu.y + 4 + rowHeight * rows - rowHeight / 2 + rowHeight / 2));
    settle(800);
    ASSERT_TRUE(remote(kNewGroup + "app.log('MEMBERS ' .. #newGroup():objects())"));
    EXPECT_EQ(logged("MEMBERS "), "2") << "the two selected joints joined the group";
    ASSERT_TRUE(remote("app.scene():clearSelection()"));
    settle(800);

    // Untick "V" on the group's row: both joints vanish from the viewport.
    const wxImage visible = screenImage();
    saveScreenshot("group-editors-6-members");
    click(wxPoint(pane.x + 28 + 10, group.centre().y));
    settle(1000);
    const wxImage hidden = screenImage();
    saveScreenshot("group-editors-7-hidden");
    ASSERT_TRUE(remote(kNewGroup + "app.log('VISIBLE ' .. tostring(newGroup():attribute('IsVisible'):get()))"));
    EXPECT_EQ(logged("VISIBLE "), "false");
    EXPECT_GT(changedPixels(visible, hidden, viewport), 50) << "the two joints left the viewport";

    // Edit > Undo shows them again.
    click(viewport.GetTopLeft() + wxPoint(10, 10));
    chooseMenu('e', 'u');
    settle(1000);
    const wxImage undone = screenImage();
    saveScreenshot("group-editors-8-undone");
    ASSERT_TRUE(remote(kNewGroup + "app.log('VISIBLE ' .. tostring(newGroup():attribute('IsVisible'):get()))"));
    EXPECT_EQ(logged("VISIBLE "), "true");
    EXPECT_LT(changedPixels(visible, undone, viewport), 20) << "the viewport as before the untick";
}

} // namespace group_editors_program_test
