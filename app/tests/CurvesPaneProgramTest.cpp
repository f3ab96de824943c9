// The "Curves" pane and the "Scene" pane of the stock program (its shipped
// scripts, attribute sets and colour scheme, a new scene), driven through
// the X server as an animator uses them: a joint keyed at frames 0 and 24
// shows its Translation Y curve and both keys, the second key dragged up is
// one undo step; panning and zooming the curve view keep Redo; the channel
// list keeps its rows when it scrolls; the Scene pane shows its rows after a
// script made 600 objects. Each step keeps its screenshot.
#include "app/tests/ProgramRun.h"
#include "app/tests/ProgramWaits.h"
#include "app/tests/ProgramWindowTest.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>


namespace curves_pane_program_test {

using namespace kalvora::test;

std::string testName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// The program's colours of the curve view (the built-in scheme).
constexpr Colour kCurveY{70, 200, 70};
constexpr Colour kTransformIcon{220, 60, 60};

/// How many pixel rows of `area` hold text or icons: rows with at least
/// three pixels far from the area's most common colour (its background).
int rowsWithContent(const wxImage& image, const wxRect& area)
{
    std::map<long, int> counts;
    const auto key = [&](int x, int y) {
        return (long(image.GetRed(x, y)) << 16) | (long(image.GetGreen(x, y)) << 8) | image.GetBlue(x, y);
    };
    for (int y = area.y; y <= area.GetBottom(); ++y)
        for (int x = area.x; x <= area.GetRight(); ++x)
            ++counts[key(x, y)];
    const long background =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    const int br = int(background >> 16), bg = int((background >> 8) & 255), bb = int(background & 255);
    int rows = 0;
    for (int y = area.y; y <= area.GetBottom(); ++y) {
        int far = 0;
        for (int x = area.x; x <= area.GetRight(); ++x)
            if (std::abs(image.GetRed(x, y) - br) + std::abs(image.GetGreen(x, y) - bg) +
                    std::abs(image.GetBlue(x, y) - bb) > 120)
                ++far;
        rows += far >= 3 ? 1 : 0;
    }
    return rows;
}

class CurvesPaneProgramTest : public ::testing::Test {
protected:
    void start()
    {
        // The Scene pane's icons, from the staged resources.
        const std::filesystem::path icons = std::filesystem::path(KALVORA_STAGE_DIR) / "resources" / "Images";
        std::filesystem::create_directories(program.root() / "resources" / "Images");
        std::filesystem::copy(icons, program.root() / "resources" / "Images",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        program.writeFile("scripts/startup_remote.lua", remoteScript(program));
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog("REMOTE: up"));
        viewport = findViewport(windowShown(program));
        ASSERT_GT(viewport.width, 200) << "no viewport on the screen";
        sendMove(viewport.GetTopLeft() + wxPoint(10, 10));
        ASSERT_TRUE(sync(program));
    }

    using Ranges = CurveViewRanges;
    Ranges ranges() { return curveViewRanges(program, remote); }
    /// The knee's Translation Y at frame 24 and its Translation Z, as logged.
    void readKnee(double& atFrame24, double& z)
    {
        ASSERT_TRUE(remote("local j = app.scene():object('knee')\n"
                           "app.scene():setTime(24)\n"
                           "app.log(string.format('KNEE %.4f %.4f', j:attribute('TranslationY'):get(),"
                           " j:attribute('TranslationZ'):get()))"));
        ASSERT_EQ(std::sscanf(lastLogged(program, "KNEE ").c_str(), "%lf %lf", &atFrame24, &z), 2);
    }
    /// The knee's Translation Z, read without moving the scene's time (a
    /// new time is an undo step of its own).
    double kneeZ()
    {
        double z = -1;
        EXPECT_TRUE(remote("app.log(string.format('KNEEZ %.4f',"
                           " app.scene():object('knee'):attribute('TranslationZ'):get()))"));
        EXPECT_EQ(std::sscanf(lastLogged(program, "KNEEZ ").c_str(), "%lf", &z), 1);
        return z;
    }
    /// A joint "knee" whose channel is keyed 0 at frame 0 and `value` (in
    /// the scene's display units) at frame 24, selected; the Curves pane's
    /// explorer row of the joint clicked, so that its channels show.
    void keyAndShowTheKnee(const std::string& channel = "TranslationY", int value = 10)
    {
        ASSERT_TRUE(remote("local j = app.scene():createNode('Joint')\n"
                           "j:setName('knee')\n"
                           "j:attribute('" + channel + "'):createKey(0, 0)\n"
                           "j:attribute('" + channel + "'):createKey(24, " + std::to_string(value) + ")\n"
                           "j:select()"));
        view = findCurveView(drawnScreen(program));
        saveScreenshot("curves-pane-0-joint-selected");
        ASSERT_GT(view.width, 200) << "no curve view on the screen";
        explorerRow = wxPoint(view.x - 150, view.y + 9);
        EXPECT_TRUE(clickAndSync(program, explorerRow));
        drawnScreen(program);
    }
    /// The knee's Rotation X at frame 24, in the scene's display units.
    double kneeRotationAt24()
    {
        double x = -1000;
        EXPECT_TRUE(remote("local j = app.scene():object('knee')\n"
                           "app.scene():setTime(24)\n"
                           "app.log(string.format('KNEERX %.4f', j:attribute('RotationX'):get()))"));
        EXPECT_EQ(std::sscanf(lastLogged(program, "KNEERX ").c_str(), "%lf", &x), 1);
        return x;
    }
    ColourPixels keyAround(const wxImage& image, const wxPoint& at) { return curveKeyAround(image, at); }

    ProgramRun program{testName(), KALVORA_STAGE_DIR};
    RemoteSnippets remote{program};
    wxRect viewport;
    wxRect view;
    wxPoint explorerRow;
};

TEST_F(CurvesPaneProgramTest, AKeyedJointsCurveAndKeysShowAndADraggedKeyIsOneUndoStep)
{
    start();
    keyAndShowTheKnee();
    const wxImage shown = screenImage();
    saveScreenshot("curves-pane-1-knee-curve");

    // Both keys where the fitted view puts frames 0 and 24, and the curve
    // in the Y colour between them.
    const Ranges fitted = ranges();
    ASSERT_LT(fitted.he, 77.0) << "the view did not fit the curve";
    const wxPoint first = fitted.at(view, 0, 0);
    const wxPoint second = fitted.at(view, 24, 10);
    const ColourPixels firstKey = keyAround(shown, first);
    const ColourPixels secondKey = keyAround(shown, second);
    EXPECT_GT(firstKey.count, 3) << "no key drawn at frame 0";
    ASSERT_GT(secondKey.count, 3) << "no key drawn at frame 24";
    const wxRect between(first.x + 6, std::min(first.y, second.y) - 2, second.x - first.x - 12,
                         std::abs(first.y - second.y) + 5);
    EXPECT_GT(findColour(shown, kCurveY, between, 30).count, (second.x - first.x) / 2)
        << "no Translation Y curve between the keys";

    // Room above the second key to drag into: the view panned 40 pixels
    // down with the middle button.
    const wxPoint centre(view.x + view.width / 2, view.y + view.height / 2);
    ASSERT_TRUE(dragAndSync(program, centre, centre + wxPoint(0, 40), false, wxMOUSE_BTN_MIDDLE));
    const Ranges panned = ranges();
    const ColourPixels key = keyAround(drawnScreen(program), panned.at(view, 24, 10));
    ASSERT_GT(key.count, 3) << "no key at frame 24 in the panned view";

    // A marker edit, then the drag of the second key 25 pixels up: one undo
    // step takes back the drag alone.
    ASSERT_TRUE(remote("app.scene():object('knee'):attribute('TranslationZ'):set(5)"));
    double before = 0, z = 0;
    readKnee(before, z);
    EXPECT_NEAR(before, 10.0, 1e-3);
    ASSERT_TRUE(dragAndSync(program, key.centre(), key.centre() - wxPoint(0, 25)));
    sendMove(viewport.GetTopLeft() + wxPoint(10, 10));
    drawnScreen(program);
    saveScreenshot("curves-pane-2-key-dragged");
    double after = 0;
    readKnee(after, z);
    const double scale = (panned.ve - panned.vs) / view.height;
    EXPECT_NEAR(after - before, 25 * scale, 2 * scale) << "25 pixels span " << 25 * scale;

    ASSERT_TRUE(remote("app.scene():undo()"));
    double undone = 0;
    readKnee(undone, z);
    EXPECT_NEAR(undone, before, 1e-3) << "one undo takes the whole drag back";
    EXPECT_NEAR(z, 5.0, 1e-3) << "and only the drag";
    saveScreenshot("curves-pane-3-drag-undone");
}

// Rotation channels show in degrees, the scene's angle unit: the knee keyed
// 0 and 45 degrees rises to 45 on the value axis; its second key dragged
// up by what 10 degrees span on the axis stores 55 degrees; Undo draws the
// key back at 45; renamed, the knee keeps its curve and its key drags, and
// the title follows; another scene opened shows its own joint's curve.
TEST_F(CurvesPaneProgramTest, ARotationCurveShowsAndDragsInDegrees)
{
    start();
    keyAndShowTheKnee("RotationX", 45);
    const wxImage shown = screenImage();
    saveScreenshot("curves-pane-9-rotation-curve");
    const Ranges fitted = ranges();
    ASSERT_GT(fitted.ve, 44.0) << "the fitted view does not reach 45 on the value axis";
    ASSERT_GT(keyAround(shown, fitted.at(view, 24, 45)).count, 3) << "no key drawn at 45 degrees";
    EXPECT_GT(keyAround(shown, fitted.at(view, 0, 0)).count, 3) << "no key drawn at 0 degrees";

    // Room above the key: the view panned down; then the key dragged up by
    // the pixels 10 degrees span.
    const wxPoint centre(view.x + view.width / 2, view.y + view.height / 2);
    const int room = view.height / 4;
    ASSERT_TRUE(dragAndSync(program, centre, centre + wxPoint(0, room), false, wxMOUSE_BTN_MIDDLE));
    const Ranges panned = ranges();
    const ColourPixels key = keyAround(drawnScreen(program), panned.at(view, 24, 45));
    ASSERT_GT(key.count, 3) << "no key at 45 degrees in the panned view";
    // (At frame 24 before the drag: a new time is an undo step of its own.)
    EXPECT_NEAR(kneeRotationAt24(), 45.0, 1e-3);
    const wxPoint target = panned.at(view, 24, 55);
    ASSERT_TRUE(dragAndSync(program, key.centre(), wxPoint(key.centre().x, target.y)));
    sendMove(viewport.GetTopLeft() + wxPoint(10, 10));
    drawnScreen(program);
    saveScreenshot("curves-pane-10-rotation-key-dragged");
    const double pixel = (panned.ve - panned.vs) / view.height;
    EXPECT_NEAR(kneeRotationAt24(), 55.0, std::max(0.5, 1.5 * pixel)) << "one pixel spans " << pixel;

    ASSERT_TRUE(remote("app.scene():undo()"));
    const wxImage undone = drawnScreen(program);
    saveScreenshot("curves-pane-11-rotation-drag-undone");
    const Ranges after = ranges();
    EXPECT_GT(keyAround(undone, after.at(view, 24, 45)).count, 3) << "Undo does not draw the key back at 45";
    EXPECT_LE(keyAround(undone, after.at(view, 24, 55)).count, 3) << "the key still drawn at 55 after Undo";

    // Renamed, the knee keeps its curve in the pane, and its key drags;
    // the explorer's title row names it anew.
    const wxRect titleRow(view.x - 190, view.y, 180, 18);
    ASSERT_TRUE(remote("app.scene():object('knee'):setName('leftKnee')"));
    const wxImage renamedShot = drawnScreen(program);
    saveScreenshot("curves-pane-12-rotation-renamed");
    EXPECT_GT(changedPixels(undone, renamedShot, titleRow), 20) << "the title row did not follow the rename";
    const Ranges refitted = ranges(); // the pane fits the view to the curves it shows anew
    const ColourPixels renamed = keyAround(renamedShot, refitted.at(view, 24, 45));
    ASSERT_GT(renamed.count, 3) << "the curve went with the rename";
    const double refittedPixel = (refitted.ve - refitted.vs) / view.height;
    ASSERT_TRUE(dragAndSync(program, renamed.centre(), wxPoint(renamed.centre().x, refitted.at(view, 24, 52).y)));
    sendMove(viewport.GetTopLeft() + wxPoint(10, 10));
    double x = -1000;
    ASSERT_TRUE(remote("app.log(string.format('RENAMEDRX %.4f',"
                       " app.scene():object('leftKnee'):attribute('RotationX'):get()))"));
    EXPECT_EQ(std::sscanf(lastLogged(program, "RENAMEDRX ").c_str(), "%lf", &x), 1);
    EXPECT_NEAR(x, 52.0, std::max(0.5, 1.5 * refittedPixel)) << "the key of the renamed knee did not drag";

    // Another scene opened: its selected hip, keyed down to -30 degrees,
    // takes the pane's title and curves.
    const std::string hipScene = (program.root() / "hip.kvx").string();
    const auto saveAs = [](const std::string& file) { return "app.saveSceneAs('" + file + "')\n"; };
    ASSERT_TRUE(remote("local h = app.scene():createNode('Joint')\n"
                       "h:setName('hip')\n"
                       "h:attribute('RotationX'):createKey(0, 0)\n"
                       "h:attribute('RotationX'):createKey(24, -30)\n"
                       "h:select()\n" +
                       saveAs(hipScene) + "app.scene():object('leftKnee'):select()\n" +
                       saveAs((program.root() / "knee.kvx").string())));
    const wxImage kneeShown = drawnScreen(program);
    ASSERT_TRUE(remote("app.openScene('" + hipScene + "')"));
    const wxImage opened = drawnScreen(program);
    saveScreenshot("curves-pane-13-other-scene-opened");
    const Ranges hipView = ranges();
    EXPECT_GT(changedPixels(kneeShown, opened, titleRow), 20) << "the title row still names the knee";
    EXPECT_LT(hipView.vs, -29.0) << "the fitted view does not reach -30";
    EXPECT_GT(keyAround(opened, hipView.at(view, 24, -30)).count, 3) << "no key of the hip at -30 degrees";
}

TEST_F(CurvesPaneProgramTest, PanningAndZoomingTheCurveViewKeepRedo)
{
    start();
    keyAndShowTheKnee();
    // An edit undone: Redo would bring it back.
    ASSERT_TRUE(remote("app.scene():object('knee'):attribute('TranslationZ'):set(5)"));
    ASSERT_TRUE(remote("app.scene():undo()"));
    const Ranges fitted = ranges();

    // The middle button pans, Alt with the right button zooms.
    const wxPoint centre(view.x + view.width / 2, view.y + view.height / 2);
    ASSERT_TRUE(dragAndSync(program, centre, centre + wxPoint(40, 20), false, wxMOUSE_BTN_MIDDLE));
    const Ranges panned = ranges();
    EXPECT_GT(std::abs(panned.hs - fitted.hs), 1.0) << "the view did not pan";
    ASSERT_TRUE(dragAndSync(program, centre, centre + wxPoint(60, 30), true, wxMOUSE_BTN_RIGHT));
    const Ranges zoomed = ranges();
    EXPECT_GT(std::abs((zoomed.he - zoomed.hs) - (panned.he - panned.hs)), 1.0) << "the view did not zoom";
    saveScreenshot("curves-pane-4-panned-and-zoomed");

    // Redo brings the edit back; one undo then takes back that edit, not
    // the view, which stays where the user put it.
    ASSERT_TRUE(remote("app.scene():redo()"));
    EXPECT_NEAR(kneeZ(), 5.0, 1e-3) << "Redo was cleared by panning or zooming";
    ASSERT_TRUE(remote("app.scene():undo()"));
    EXPECT_NEAR(kneeZ(), 0.0, 1e-3);
    const Ranges kept = ranges();
    EXPECT_NEAR(kept.hs, zoomed.hs, 1e-3) << "undo took back the view";
    EXPECT_NEAR(kept.ve, zoomed.ve, 1e-3);
}

TEST_F(CurvesPaneProgramTest, TheChannelListKeepsItsRowsWhenItScrolls)
{
    start();
    keyAndShowTheKnee();
    const wxRect channels(view.x - 190, view.y, 170, view.height);
    const int shownRows = rowsWithContent(screenImage(), channels);
    ASSERT_GT(shownRows, 20) << "the joint's channels in the list";
    // The wheel scrolls the list down, then back up a little.
    const wxPoint middle(channels.x + channels.width / 2, channels.y + channels.height / 2);
    EXPECT_TRUE(turnWheelAndSync(program, middle, 6));
    const wxImage wheeledDown = drawnScreen(program);
    saveScreenshot("curves-pane-5-channels-wheeled-down");
    EXPECT_GT(rowsWithContent(wheeledDown, channels), shownRows / 2) << "the list is blank scrolled down";
    EXPECT_TRUE(turnWheelAndSync(program, middle, -2));
    const wxImage wheeledUp = drawnScreen(program);
    saveScreenshot("curves-pane-6-channels-wheeled-up");
    EXPECT_GT(rowsWithContent(wheeledUp, channels), shownRows / 2) << "the list is blank scrolled up";
    // Down to the last channel with the keyboard: the list follows it.
    EXPECT_TRUE(clickAndSync(program, explorerRow));
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(keyAndSync(program, WXK_DOWN));
    const wxImage keyedDown = drawnScreen(program);
    saveScreenshot("curves-pane-7-channels-keyed-down");
    EXPECT_GT(rowsWithContent(keyedDown, channels), shownRows / 2) << "the list is blank at its last row";
}

TEST_F(CurvesPaneProgramTest, TheScenePaneShowsItsRowsAfterAScriptMade600Objects)
{
    start();
    ASSERT_GT(viewport.x, 60) << "no room for the Scene pane left of the viewport";
    const wxRect scenePane(0, viewport.y, viewport.x - 20, viewport.height);
    ASSERT_TRUE(remote("local t\n"
                       "for i = 1, 600 do\n"
                       "  t = app.scene():createNode('Transform')\n"
                       "  t:setName('box' .. i)\n"
                       "end\n"
                       "t:select()"));
    const wxImage shown = drawnScreen(program);
    saveScreenshot("curves-pane-8-scene-600-objects");
    EXPECT_GT(rowsWithContent(shown, scenePane), scenePane.height / 4) << "the Scene pane is blank";
    EXPECT_GT(findColour(shown, kTransformIcon, scenePane).count, 30) << "no transform icons in the Scene pane";
}

} // namespace curves_pane_program_test
