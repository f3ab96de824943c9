// The "Scene" pane of the main window as a new user meets it, through the
// X server: a joint made from the Create menu shows in the tree with its
// icon, and a click on it selects it so that the "Attributes" pane shows
// its title; a shape clicked in the viewport gets its tree item selected.
// Each step keeps its screenshot.
#include "app/tests/ProgramWindowTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace scene_explorer_program_test {

using namespace kalvora::test;

// The fill colours of the joint's and the primitive's tree icons and the
// x axis of the transform's (resources/Images/Explorer*16.png).
constexpr Colour kJointIcon{110, 170, 240};
constexpr Colour kPrimitiveIcon{190, 160, 110};
constexpr Colour kTransformIcon{220, 60, 60};
constexpr Colour kShape{0, 128, 178};

/// The program started with the remote script and the tree's icons, up and
/// drawn, with the Scene pane left of the viewport.
class SceneExplorerProgramTest : public ProgramWindowTest {
protected:
    void start()
    {
        ASSERT_NO_FATAL_FAILURE(startProgram(true));
        // The window need not fill the screen: the pane lies between its
        // left edge and the viewport.
        const int left = std::max(0, mainWindowBounds().x);
        ASSERT_GT(viewport.x - left, 60) << "no room for the Scene pane left of the viewport";
        scenePane = wxRect(left, viewport.y, viewport.x - 1 - left, viewport.height);
    }
    /// The screen once the Scene pane shows an icon of `colour`.
    wxImage withIcon(const Colour& colour)
    {
        screenWhen([&](const wxImage& screen) { return findColour(screen, colour, scenePane).count > 10; });
        return drawnScreen(program);
    }

    wxRect scenePane;
};

TEST_F(SceneExplorerProgramTest, AJointClickedInTheScenePaneShowsItsTitleInTheAttributesPane)
{
    start();
    chooseMenu('c', 'j');
    ASSERT_TRUE(remote("app.scene():clearSelection()"));
    const ColourPixels icon = findColour(withIcon(kJointIcon), kJointIcon, scenePane);
    saveScreenshot("scene-explorer-1-joint");
    ASSERT_GT(icon.count, 10) << "the joint's item with its icon in the Scene pane";

    // A click on the item's label selects the joint in the scene.
    ASSERT_TRUE(clickAndSync(program, wxPoint(icon.bounds.GetRight() + 20, icon.centre().y)));
    const std::string selected = "local s = app.scene():selection()\n"
                                 "local j = app.scene():objectsByType('Joint')[1]\n"
                                 "app.log('SELECTED ' .. #s .. ' ' .. tostring(#s == 1 and s[1].__objectID == j.__objectID))";
    EXPECT_EQ(loggedOnceItIs(program, selected, "SELECTED ", "1 true"), "1 true");

    // The Attributes pane shows the joint's title bar: its colour blended
    // 60 % over mid grey, right of the viewport.
    const ColourPixels title = titleBarShown(titleBarOf("Joint"), screenRect);
    saveScreenshot("scene-explorer-2-clicked");
    EXPECT_GT(title.count, 1000) << "the joint's title in the Attributes pane";
    EXPECT_GE(title.bounds.x, viewport.GetRight());
}

TEST_F(SceneExplorerProgramTest, AShapeClickedInTheViewportHasItsTreeItemSelected)
{
    start();
    chooseMenu('c', 's');
    ASSERT_TRUE(remote("app.scene():clearSelection()"));
    const wxImage before = withIcon(kPrimitiveIcon);
    saveScreenshot("scene-explorer-3-shape");
    const ColourPixels icon = findColour(before, kPrimitiveIcon, scenePane);
    ASSERT_GT(icon.count, 10) << "the shape's item with its icon in the Scene pane";
    const ColourPixels shape = findColour(before, kShape, viewport);
    ASSERT_GT(shape.count, 100) << "the shape in the viewport";

    ASSERT_TRUE(clickAndSync(program, shape.nearestToCentre));
    const std::string selected =
        "local s = app.scene():selection()\n"
        "local shape = app.scene():objectsByType('Shape')[1]\n"
        "app.log('SELECTED ' .. #s .. ' ' .. tostring(#s == 1 and s[1].__objectID == shape.__objectID))";
    ASSERT_EQ(loggedOnceItIs(program, selected, "SELECTED ", "1 true"), "1 true");
    // The shape's row takes the selection band across the pane; its
    // transform's row, just above, stays as it was.
    const ColourPixels transformIcon = findColour(before, kTransformIcon, scenePane);
    ASSERT_GT(transformIcon.count, 3) << "the shape's transform in the Scene pane";
    ASSERT_LT(transformIcon.centre().y, icon.centre().y);
    const auto line = [&](int y) { return wxRect(scenePane.x, y, scenePane.width, 1); };
    screenWhen([&](const wxImage& screen) {
        return changedPixels(before, screen, line(icon.centre().y)) > scenePane.width / 2;
    });
    const wxImage after = drawnScreen(program);
    saveScreenshot("scene-explorer-4-selected");
    EXPECT_GT(changedPixels(before, after, line(icon.centre().y)), scenePane.width / 2)
        << "the shape's row is highlighted";
    EXPECT_LT(changedPixels(before, after, line(transformIcon.centre().y)), 3) << "only the shape's row changed";
}

} // namespace scene_explorer_program_test
