// The "Scene" pane of the main window as a new user meets it, through the
// X server: a joint made from the Create menu shows in the tree with its
// icon, and a click on it selects it so that the "Attributes" pane shows
// its title; a shape clicked in the viewport gets its tree item selected.
// Each step keeps its screenshot.
#include "app/tests/ProgramRun.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace scene_explorer_program_test {

using namespace kalvora::test;

// The fill colours of the joint's and the primitive's tree icons and the
// x axis of the transform's (resources/Images/Explorer*16.png).
constexpr Colour kJointIcon{110, 170, 240};
constexpr Colour kPrimitiveIcon{190, 160, 110};
constexpr Colour kTransformIcon{220, 60, 60};
constexpr Colour kShape{0, 128, 178};

std::string testName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

/// The program started with the remote script, up and drawn.
class SceneExplorerProgramTest : public ::testing::Test {
protected:
    void start()
    {
        // The tree's icons, from the staged resources.
        const std::filesystem::path icons = std::filesystem::path(KALVORA_STAGE_DIR) / "resources" / "Images";
        std::filesystem::create_directories(program.root() / "resources" / "Images");
        std::filesystem::copy(icons, program.root() / "resources" / "Images",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        program.writeFile("scripts/startup_remote.lua", remoteScript(program));
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog("REMOTE: up"));
        settle(2000);
        const wxImage screen = screenImage();
        screenRect = wxRect(0, 0, screen.GetWidth(), screen.GetHeight());
        viewport = findViewport(screen);
        ASSERT_GT(viewport.width, 200) << "no viewport on the screen";
        ASSERT_GT(viewport.x, 60) << "no room for the Scene pane left of the viewport";
        scenePane = wxRect(0, viewport.y, viewport.x - 1, viewport.height);
        moveMouse(viewport.GetTopLeft() + wxPoint(10, 10));
    }
    /// Chooses an item of the menu bar with the keyboard.
    static void chooseMenu(char menu, char item)
    {
        pressKey(menu, wxMOD_ALT);
        pressKey(item);
        settle(1000);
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

    ProgramRun program{testName(), KALVORA_STAGE_DIR};
    wxRect screenRect;
    wxRect viewport;
    wxRect scenePane;
    RemoteSnippets remote{program};
};

TEST_F(SceneExplorerProgramTest, AJointClickedInTheScenePaneShowsItsTitleInTheAttributesPane)
{
    start();
    chooseMenu('c', 'j');
    ASSERT_TRUE(remote("app.scene():clearSelection()"));
    settle(800);
    saveScreenshot("scene-explorer-1-joint");
    const ColourPixels icon = findColour(screenImage(), kJointIcon, scenePane);
    ASSERT_GT(icon.count, 10) << "the joint's item with its icon in the Scene pane";

    // A click on the item's label selects the joint in the scene.
    click(wxPoint(icon.bounds.GetRight() + 20, icon.centre().y));
    settle(1000);
    saveScreenshot("scene-explorer-2-clicked");
    ASSERT_TRUE(remote("local s = app.scene():selection()\n"
                       "local j = app.scene():objectsByType('Joint')[1]\n"
                       "app.log('SELECTED ' .. #s .. ' ' .. tostring(#s == 1 and s[1].__objectID == j.__objectID))\n"
                       "local c = j:attribute('Colour')\n"
                       "app.log('COLOUR ' .. math.floor(c:attribute('Red'):get() * 255) .. ' ' .."
                       " math.floor(c:attribute('Green'):get() * 255) .. ' ' .."
                       " math.floor(c:attribute('Blue'):get() * 255))"));
    EXPECT_EQ(logged("SELECTED "), "1 true");

    // The Attributes pane shows the joint's title bar: its colour blended
    // 60 % over mid grey, right of the viewport.
    int red = 0, green = 0, blue = 0;
    ASSERT_EQ(std::sscanf(logged("COLOUR ").c_str(), "%d %d %d", &red, &green, &blue), 3);
    const Colour bar{int(128 * 0.4f + red * 0.6f), int(128 * 0.4f + green * 0.6f), int(128 * 0.4f + blue * 0.6f)};
    const ColourPixels title = findColour(screenImage(), bar, screenRect, 2);
    EXPECT_GT(title.count, 1000) << "the joint's title in the Attributes pane";
    EXPECT_GE(title.bounds.x, viewport.GetRight());
}

TEST_F(SceneExplorerProgramTest, AShapeClickedInTheViewportHasItsTreeItemSelected)
{
    start();
    chooseMenu('c', 's');
    ASSERT_TRUE(remote("app.scene():clearSelection()"));
    settle(800);
    const wxImage before = screenImage();
    saveScreenshot("scene-explorer-3-shape");
    const ColourPixels icon = findColour(before, kPrimitiveIcon, scenePane);
    ASSERT_GT(icon.count, 10) << "the shape's item with its icon in the Scene pane";
    const ColourPixels shape = findColour(before, kShape, viewport);
    ASSERT_GT(shape.count, 100) << "the shape in the viewport";

    click(shape.nearestToCentre);
    settle(1000);
    ASSERT_TRUE(remote("local s = app.scene():selection()\n"
                       "local shape = app.scene():objectsByType('Shape')[1]\n"
                       "app.log('SELECTED ' .. #s .. ' ' .. tostring(#s == 1 and s[1].__objectID == shape.__objectID))"));
    ASSERT_EQ(logged("SELECTED "), "1 true");
    const wxImage after = screenImage();
    saveScreenshot("scene-explorer-4-selected");
    // The shape's row takes the selection band across the pane; its
    // transform's row, just above, stays as it was.
    const ColourPixels transformIcon = findColour(before, kTransformIcon, scenePane);
    ASSERT_GT(transformIcon.count, 3) << "the shape's transform in the Scene pane";
    ASSERT_LT(transformIcon.centre().y, icon.centre().y);
    const auto line = [&](int y) { return wxRect(scenePane.x, y, scenePane.width, 1); };
    EXPECT_GT(changedPixels(before, after, line(icon.centre().y)), scenePane.width / 2)
        << "the shape's row is highlighted";
    EXPECT_LT(changedPixels(before, after, line(transformIcon.centre().y)), 3) << "only the shape's row changed";
}

} // namespace scene_explorer_program_test
