// Panes opened later come up filled and follow the scene, as a user meets
// them through the X server: on a scene of three joints made from the
// Create menu, every pane the Window menu lists is shown from it in turn
// (a screenshot of each kept: panes-follow-<n>-<pane>.png); then, with all
// of them shown, File > New and File > Open of the saved scene. No step
// logs an error.
#include "app/tests/ProgramWindowTest.h"

#include <gtest/gtest.h>

#include <string>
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
};

TEST_F(PanesFollowTheSceneProgramTest, PanesShownLaterShowTheSceneAndFollowNewAndOpen)
{
    startProgram();
    ASSERT_TRUE(createJointsFromTheMenu(3));
    const int start = static_cast<int>(program.logLines().size());

    const std::vector<std::string> items = windowMenu();
    ASSERT_GE(items.size(), 15u) << logged("MENU Window ");
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].back() == '*')
            continue;
        const wxImage before = drawnScreen(program);
        chooseWindowItem(static_cast<int>(i));
        const wxImage shown = drawnScreen(program);
        saveScreenshot("panes-follow-" + std::to_string(i) + "-" + items[i]);
        if (items[i] == "Hierarchy") {
            // The graph draws the scene's objects as boxes at once: its
            // body is not all background.
            wxRect body = changedBounds(before, shown);
            body.Deflate(10, 30);
            ASSERT_GT(body.width * body.height, 10000) << "the Hierarchy pane appeared";
            const wxPoint corner = body.GetBottomRight();
            const Colour background{shown.GetRed(corner.x, corner.y), shown.GetGreen(corner.x, corner.y),
                                    shown.GetBlue(corner.x, corner.y)};
            // (Three boxes of the top row are some 4000 pixels, the blank pane
            // shows some 1700 of its edges.)
            EXPECT_GT(body.width * body.height - findColour(shown, background, body).count, 3000)
                << "the Hierarchy pane shows the scene's objects";
        }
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
    EXPECT_TRUE(clickAndSync(program, viewport.GetTopLeft() + wxPoint(10, 10)));
    ASSERT_TRUE(chooseFromMenuBar(program, 'f', 'o'));
    ASSERT_TRUE(waitUntil([&] { return !windowTitle("Open").empty(); })) << "no Open dialog";
    stillScreen();
    sendText(saved);
    sendKey(WXK_RETURN);
    ASSERT_TRUE(waitUntil([&] { return windowTitle("Open").empty(); }));
    ASSERT_TRUE(sync(program));
    EXPECT_TRUE(remote("app.log('JOINTS ' .. #app.scene():objectsByType('Joint'))"));
    EXPECT_EQ(logged("JOINTS "), "3");
    drawnScreen(program);
    saveScreenshot("panes-follow-open");
    EXPECT_EQ(errorsSince(from), "") << "after File > Open";
}

} // namespace panes_follow_the_scene_program_test
