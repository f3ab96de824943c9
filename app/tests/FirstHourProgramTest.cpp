// The first hour of a new user again, in the staged program, through the X
// server: every answer shows on the screen, none needs the log. A command
// with nothing to work on (Create > IK Rig) says why in the status bar; a
// Lua line that works puts the bar back, one that fails shows its error
// there and a menu command that works clears it; a keyed, selected
// transform shows its keys as marks on the Timeline; Animate > Set Key with
// nothing selected, and Physics > Generate Motion Path where it can make no
// path, say why in the status bar (and where it can, makes the path). Each
// step keeps its screenshot.
#include "app/tests/ProgramRun.h"
#include "app/tests/ProgramWaits.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>


#include <string>

namespace first_hour_program_test {

using namespace kalvora::test;

std::string testName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

/// The Timeline's key marks (its "Keys" colour).
const Colour kKeyMarks = {225, 45, 45};

TEST(FirstHourProgramTest, CommandsAndLinesAnswerInTheStatusBarAndKeysShowOnTheTimeline)
{
    ProgramRun program(testName(), KALVORA_STAGE_DIR);
    RemoteSnippets remote(program);
    program.writeFile("scripts/startup_remote.lua", remoteScript(program));
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("REMOTE: up"));
    const wxImage first = windowShown(program);
    const wxRect screen(0, 0, first.GetWidth(), first.GetHeight());
    const wxRect viewport = findViewport(first);
    ASSERT_GT(viewport.width, 200) << "no viewport on the screen";
    saveScreenshot("first-hour-1-started");
    const wxRect window = mainWindowBounds();
    ASSERT_GT(window.GetBottom(), viewport.GetBottom()) << "no main window";
    const wxPoint entry = scriptEntryPoint(window);
    // The status bar's first field: its left part, well clear of the entry
    // (whose caret and edge change while it has the keyboard).
    const wxRect field(window.x, window.GetBottom() - 18, window.width / 3, 16);
    const wxPoint attributes(viewport.GetRight() + 100, viewport.y + 400);

    // Create > IK Rig with nothing selected: the reason in the status bar.
    EXPECT_TRUE(clickAndSync(program, attributes));
    const wxImage ready = drawnScreen(program);
    EXPECT_TRUE(keyAndSync(program, 'c', wxMOD_ALT));
    EXPECT_TRUE(keyAndSync(program, 'i'));
    EXPECT_TRUE(program.waitForLog("IK Rig needs the root and the end joint selected", 10));
    const wxImage why = drawnScreen(program);
    saveScreenshot("first-hour-2-ik-rig-says-why");
    EXPECT_GT(changedPixels(ready, why, field), 40) << "the status bar says why";

    // A Lua line that works puts the bar back.
    EXPECT_TRUE(clickAndSync(program, entry));
    EXPECT_TRUE(typeAndSync(program, "x = 1"));
    EXPECT_TRUE(keyAndSync(program, WXK_RETURN));
    const wxImage cleared = drawnScreen(program);
    saveScreenshot("first-hour-3-line-clears");
    EXPECT_LT(changedPixels(ready, cleared, field), 10) << "the old error is gone";

    // A line that fails shows its error; a menu command that works clears it.
    // (After a line the keyboard has gone back: a click on the entry first.)
    EXPECT_TRUE(clickAndSync(program, entry));
    EXPECT_TRUE(typeAndSync(program, "error('no such rig')"));
    EXPECT_TRUE(keyAndSync(program, WXK_RETURN));
    const wxImage failed = drawnScreen(program);
    saveScreenshot("first-hour-4-line-error");
    EXPECT_GT(changedPixels(ready, failed, field), 40) << "the line's error shows";
    EXPECT_TRUE(clickAndSync(program, attributes));
    EXPECT_TRUE(keyAndSync(program, 'c', wxMOD_ALT));
    EXPECT_TRUE(keyAndSync(program, 'j'));
    const wxImage joint = drawnScreen(program);
    saveScreenshot("first-hour-5-joint-clears");
    EXPECT_LT(changedPixels(ready, joint, field), 10) << "a working command clears the line's error";

    // No key marks until a keyed transform is selected; its keys lie off
    // the current frame (frame 0), whose marker is drawn over a key there.
    EXPECT_EQ(findColour(joint, kKeyMarks, screen).count, 0);
    ASSERT_TRUE(remote("local t = app.scene():createNode('Transform')\n"
                       "t:attribute('TranslationY'):createKey(12, 0)\n"
                       "t:attribute('TranslationY'):createKey(36, 3)\n"
                       "t:select()"));
    const wxImage keyed = drawnScreen(program);
    saveScreenshot("first-hour-6-timeline-keys");
    const ColourPixels marks = findColour(keyed, kKeyMarks, screen);
    EXPECT_GT(marks.count, 20) << "the keys are marked on the Timeline";
    EXPECT_GT(marks.bounds.width, 20) << "two marks apart";
    EXPECT_GT(marks.bounds.y, viewport.GetBottom()) << "in the Timeline pane under the viewport";

    ASSERT_TRUE(remote("app.scene():clearSelection()"));
    const wxImage unkeyed = drawnScreen(program);
    EXPECT_EQ(findColour(unkeyed, kKeyMarks, screen).count, 0) << "the marks follow the selection";

    // Animate > Set Key with nothing selected: the reason in the status bar.
    EXPECT_TRUE(clickAndSync(program, attributes));
    EXPECT_TRUE(keyAndSync(program, 'a', wxMOD_ALT));
    EXPECT_TRUE(keyAndSync(program, 'k'));
    EXPECT_TRUE(program.waitForLog("Set Key needs a transform, joint or shape selected", 10));
    saveScreenshot("first-hour-7-set-key-says-why");
    EXPECT_GT(changedPixels(unkeyed, drawnScreen(program), field), 40) << "the status bar says why Set Key did nothing";

    // Hips walking 3 units along x with the feet right below them, made a
    // character: Physics > Generate Motion Path makes its path; over a
    // playback range of one frame it cannot, and says so.
    ASSERT_TRUE(remote("local scene = app.scene()\n"
                       "scene:setFrameRate(30)\n"
                       "scene:setStartTime(0)\n"
                       "scene:setEndTime(60)\n"
                       "scene:clearSelection()\n"
                       "local hips = scene:run('CreateJoint')[1]:setName('Hips')\n"
                       "hips:setTranslation(scene:vector(0, 1.8, 0))\n"
                       "local left = scene:run('CreateJoint')[1]:setName('LeftFoot')\n"
                       "hips:select()\n"
                       "local right = scene:run('CreateJoint')[1]:setName('RightFoot')\n"
                       "left:setTranslation(scene:vector(0, -1.8, 0.1))\n"
                       "right:setTranslation(scene:vector(0, -1.8, -0.1))\n"
                       "hips:attribute('TranslationX'):createKey(0, 0)\n"
                       "hips:attribute('TranslationX'):createKey(60, 3)\n"
                       "hips:select()\n"
                       "scene:run('Characterize')\n"
                       "scene:clearSelection()"));
    const wxImage walker = drawnScreen(program);
    EXPECT_TRUE(clickAndSync(program, attributes));
    EXPECT_TRUE(keyAndSync(program, 'p', wxMOD_ALT));
    EXPECT_TRUE(keyAndSync(program, 'm'));
    ASSERT_TRUE(remote("app.log('TRAJECTORIES ' .. #app.scene():objectsByType('Trajectory'))"));
    EXPECT_EQ(lastLogged(program, "TRAJECTORIES "), "1") << "no motion path made";
    ASSERT_TRUE(remote("app.scene():setEndTime(0)"));
    EXPECT_TRUE(clickAndSync(program, attributes));
    EXPECT_TRUE(keyAndSync(program, 'p', wxMOD_ALT));
    EXPECT_TRUE(keyAndSync(program, 'm'));
    EXPECT_TRUE(program.waitForLog("no path made; the motion could not be analysed over the playback range", 10));
    saveScreenshot("first-hour-8-motion-path-says-why");
    EXPECT_GT(changedPixels(walker, drawnScreen(program), field), 40) << "the status bar says why no path was made";
}

} // namespace first_hour_program_test
