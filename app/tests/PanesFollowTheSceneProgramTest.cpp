// Panes opened later come up filled and follow the scene, as a user meets
// them through the X server: on a scene of three joints made from the
// Create menu, every pane the Window menu lists is shown from it in turn
// (a screenshot of each kept: panes-follow-<n>-<pane>.png), the Scene pane
// keeping its open rows, the graphs showing the scene's objects and
// Connections the selected joint when it is shown;
// then, with all of them shown, File > New and File > Open of the saved
// scene. No step logs an error.
#include "app/tests/ProgramWindowTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace panes_follow_the_scene_program_test {

using namespace kalvora::test;

class PanesFollowTheSceneProgramTest : public ProgramWindowTest {
protected:
    void SetUp() override
    {
        program.addPlugin(LAYOUT_PROBE_PLUGIN_PATH);
        // The file dialog of File > Open waits for the user.
        program.setUnattended(false);
    }

    /// The left of the Scene pane's rows, from the main window's left edge
    /// (the desktop is black around a window smaller than the screen) to
    /// 100 pixels in, where no pane shown later floats.
    wxRect scenePaneRows(const wxImage& screen) const
    {
        const int y = viewport.y + viewport.height / 2;
        int left = 0;
        while (left < viewport.x && screen.GetRed(left, y) + screen.GetGreen(left, y) + screen.GetBlue(left, y) == 0)
            ++left;
        return {left, viewport.y, std::min(100, viewport.x - left), viewport.height};
    }
};

TEST_F(PanesFollowTheSceneProgramTest, PanesShownLaterShowTheSceneAndFollowNewAndOpen)
{
    startProgram();
    ASSERT_TRUE(createJointsFromTheMenu(3));
    const int start = static_cast<int>(program.logLines().size());

    const std::vector<std::string> items = windowMenu();
    ASSERT_GE(items.size(), 15u) << logged("MENU Window ");
    // (The clicks that give the viewport the keyboard clear the selection:
    // it is cleared first, so that the Scene pane's rows stay as they are.)
    ASSERT_TRUE(remote("app.scene():clearSelection()"));
    const wxRect sceneRows = scenePaneRows(drawnScreen(program));
    bool first = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].back() == '*')
            continue;
        const wxImage before = drawnScreen(program);
        // Connections is shown with a joint selected.
        chooseWindowItem(static_cast<int>(i), [&] {
            if (items[i] == "Connections") {
                EXPECT_TRUE(remote("app.scene():objectsByType('Joint')[1]:select()"));
            }
        });
        const wxImage shown = drawnScreen(program);
        saveScreenshot("panes-follow-" + std::to_string(i) + "-" + items[i]);
        // The first pane shown changes the layout, which brings every pane
        // up to date: the Scene pane keeps the rows it had open.
        if (std::exchange(first, false)) {
            EXPECT_LT(changedPixels(before, shown, sceneRows), 20)
                << "the Scene pane changed when " << items[i] << " was shown";
        }
        if (items[i] != "Hierarchy" && items[i] != "Connections")
            continue;
        // The graphs draw the objects as boxes at once: the body is not all
        // background. (Three boxes of the top row are some 4000 pixels, the
        // blank pane shows some 1700 of its edges.)
        wxRect body = changedBounds(before, shown);
        body.Deflate(10, 30);
        ASSERT_GT(body.width * body.height, 10000) << "the " << items[i] << " pane appeared";
        const wxPoint corner = body.GetBottomRight();
        const Colour background{shown.GetRed(corner.x, corner.y), shown.GetGreen(corner.x, corner.y),
                                shown.GetBlue(corner.x, corner.y)};
        const auto drawn = [&](const wxImage& image) {
            return body.width * body.height - findColour(image, background, body).count;
        };
        if (items[i] == "Hierarchy") {
            EXPECT_GT(drawn(shown), 3000) << "the Hierarchy pane shows the scene's objects";
            continue;
        }
        // Connections shows the selected joint at once, as a box; File > New
        // below empties it.
        EXPECT_GT(drawn(shown), 3000) << "the Connections pane shows the selected joint";
        ASSERT_TRUE(remote("app.scene():clearSelection()"));
    }
    for (const std::string& item : windowMenu())
        EXPECT_EQ(item.back(), '*') << item << " shown";
    EXPECT_EQ(errorsSince(start), "") << "while the panes were shown";

    // File > New and File > Open of the scene saved, every pane shown.
    const std::string saved = (program.root() / "three.kvx").string();
    EXPECT_TRUE(clickAndSync(program, viewport.GetTopLeft() + wxPoint(10, 10)));
    ASSERT_TRUE(remote("app.saveSceneAs('" + saved + "')"));
    int from = static_cast<int>(program.logLines().size());
    chooseMenu('f', 'n');
    drawnScreen(program);
    saveScreenshot("panes-follow-new");
    EXPECT_EQ(errorsSince(from), "") << "after File > New";

    from = static_cast<int>(program.logLines().size());
    ASSERT_NO_FATAL_FAILURE(openFromFileMenu(viewport.GetTopLeft() + wxPoint(10, 10), saved));
    EXPECT_TRUE(remote("app.log('JOINTS ' .. #app.scene():objectsByType('Joint'))"));
    EXPECT_EQ(logged("JOINTS "), "3");
    drawnScreen(program);
    saveScreenshot("panes-follow-open");
    EXPECT_EQ(errorsSince(from), "") << "after File > Open";
}

} // namespace panes_follow_the_scene_program_test
