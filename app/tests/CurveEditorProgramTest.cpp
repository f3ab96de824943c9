// The "Curves" pane of the main window as a user meets it, through the X
// server, with the shipped attribute sets: a keyed transform selected in
// the scene is listed in the pane's explorer; a click on its item shows its
// curves, and the key at frame 10 dragged 20 pixels up raises the value at
// frame 10 by what 20 pixels span in the view, as one undo step. Each step keeps its screenshot.
#include "app/tests/ProgramRun.h"
#include "app/tests/ProgramWindowTest.h"
#include "app/tests/ProgramWaits.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace curve_editor_program_test {

using namespace kalvora::test;

std::string testName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

class CurveEditorProgramTest : public ::testing::Test {
protected:
    std::string logged(const std::string& tag) const { return lastLogged(program, tag); }
    /// The value of the transform's TranslationY at frame 10 and its
    /// TranslationZ, as the program logs them.
    void readValues(double& atFrame10, double& z)
    {
        ASSERT_TRUE(remote("local t = app.scene():object('curved')\n"
                           "app.scene():setTime(10)\n"
                           "app.log(string.format('VALUES %.4f %.4f', t:attribute('TranslationY'):get(),"
                           " t:attribute('TranslationZ'):get()))"));
        ASSERT_EQ(std::sscanf(logged("VALUES ").c_str(), "%lf %lf", &atFrame10, &z), 2);
    }

    ProgramRun program{testName(), KALVORA_STAGE_DIR};
    RemoteSnippets remote{program};
};

TEST_F(CurveEditorProgramTest, DragAKeyOfATranslationCurveUpInTheCurvesPane)
{
    program.writeFile("scripts/startup_remote.lua", remoteScript(program));
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("REMOTE: up"));
    const wxRect viewport = findViewport(windowShown(program));
    ASSERT_GT(viewport.width, 200) << "no viewport on the screen";
    sendMove(viewport.GetTopLeft() + wxPoint(10, 10));

    // A transform keyed at frames 10 (value 0) and 40 (value 30), selected.
    ASSERT_TRUE(remote("local t = app.scene():createNode('Transform')\n"
                       "t:setName('curved')\n"
                       "t:attribute('TranslationY'):createKey(10, 0)\n"
                       "t:attribute('TranslationY'):createKey(40, 30)\n"
                       "t:select()"));

    // The pane's curve view; the explorer left of it lists the transform
    // first.
    const wxRect view = findCurveView(drawnScreen(program));
    saveScreenshot("curve-editor-0-pane");
    ASSERT_GT(view.height, 80) << "no curve view on the screen";
    ASSERT_GT(view.width, 200);
    EXPECT_TRUE(clickAndSync(program, wxPoint(view.x - 150, view.y + 9)));
    drawnScreen(program);
    saveScreenshot("curve-editor-1-curves");

    // The view fitted the curves: where the key at frame 10 is drawn.
    ASSERT_TRUE(remote("local s = app.scene():object('CurveEditorSettings')\n"
                       "app.log(string.format('RANGES %.5f %.5f %.5f %.5f',"
                       " s:attribute('HorizontalRangeStart'):get(), s:attribute('HorizontalRangeEnd'):get(),"
                       " s:attribute('VerticalRangeStart'):get(), s:attribute('VerticalRangeEnd'):get()))"));
    double hs = 0, he = 0, vs = 0, ve = 0;
    ASSERT_EQ(std::sscanf(logged("RANGES ").c_str(), "%lf %lf %lf %lf", &hs, &he, &vs, &ve), 4);
    ASSERT_LT(he, 77.0) << "the view did not fit the curve";
    const int width = view.width;
    const int height = view.height;
    const wxPoint key(view.x + static_cast<int>((10 - hs) / (he - hs) * width + 0.5),
                      view.y + static_cast<int>((ve - 0) / (ve - vs) * height + 0.5));
    const ColourPixels point = findColour(screenImage(), {20, 20, 20}, wxRect(key - wxPoint(4, 4), wxSize(9, 9)), 6);
    ASSERT_GT(point.count, 3) << "no key drawn at frame 10";

    // A marker edit, then the drag: one undo step takes back the drag alone.
    ASSERT_TRUE(remote("app.scene():object('curved'):attribute('TranslationZ'):set(5)"));
    double before = 0, z = 0;
    readValues(before, z);
    ASSERT_TRUE(dragAndSync(program, point.centre(), point.centre() - wxPoint(0, 20)));
    drawnScreen(program);
    saveScreenshot("curve-editor-2-dragged");
    double after = 0;
    readValues(after, z);

    const double scale = (ve - vs) / height;
    EXPECT_NEAR(after - before, 20 * scale, 1.5 * scale) << "20 pixels span " << 20 * scale << "; " << logged("VALUES ");

    ASSERT_TRUE(remote("app.scene():undo()"));
    double undone = 0;
    readValues(undone, z);
    EXPECT_NEAR(undone, before, 1e-3);
    EXPECT_NEAR(z, 5.0, 1e-3) << "the step before the drag is still there";
    saveScreenshot("curve-editor-3-undone");
}

} // namespace curve_editor_program_test
