// An animator's day in the staged program, through the X server at the
// shipped defaults (scripts, attribute sets, colour scheme, a new scene): a
// leg of three joints built with Create > Joint; its knee keyed as a new
// user keys it (the Rotate tool, Animate > Set Key at frame 0, 45 typed
// into Rotation X in the Attributes pane at frame 24, Set Key again); the
// key at frame 24 dragged to 55 degrees in the Curves pane; the leg rigged
// with Create > IK Rig; each step undone and redone from the Edit menu.
// (The rig drives the knee from its solver, in place of the keys.) Then
// every pane the Window menu lists is shown, the scene saved, the program
// left with File > Exit, started again, and the scene opened with File >
// Open: the rigged leg is back as it was left. No step logs an error. Each step keeps its screenshot (animators-day-<n>-<step>.png).
#include "app/tests/ProgramWindowTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace animators_day_program_test {

using namespace kalvora::test;

/// The leg's state as one line: the joints, the knee's Rotation X at the
/// present frame (degrees) and whether it is animated, the IK solvers.
const char* const kReadLeg = "local s = app.scene()\n"
                             "local knee\n"
                             "for _, j in ipairs(s:objectsByType('Joint')) do\n"
                             "  if j:name() == 'knee' then knee = j end\n"
                             "end\n"
                             "local rx = knee and knee:attribute('RotationX')\n"
                             "app.log(string.format('LEG %d %s %s %d', #s:objectsByType('Joint'),"
                             " rx and string.format('%.1f', rx:get()) or '-',"
                             " rx and tostring(rx:isAnimated()) or '-', #s:objectsByType('IKSolver')))";

class AnimatorsDayProgramTest : public ProgramWindowTest {
protected:
    void SetUp() override
    {
        // app.logMenu, which lists the Window menu's items.
        program.addPlugin(LAYOUT_PROBE_PLUGIN_PATH);
        // The file dialog of File > Open waits for the user.
        program.setUnattended(false);
    }
    /// The leg's state (kReadLeg) once it is `expected`; what it was when
    /// the wait ended.
    std::string legOnceItIs(const std::string& expected)
    {
        return loggedOnceItIs(program, kReadLeg, "LEG ", expected);
    }
    /// Edit > Undo gives back `before`, Edit > Redo `after`, twice over.
    void undoAndRedo(const std::string& step, const std::string& before, const std::string& after)
    {
        SCOPED_TRACE(step);
        for (int round = 0; round < 2; ++round) {
            chooseMenu('e', 'u');
            EXPECT_EQ(legOnceItIs(before), before) << "after Edit > Undo";
            chooseMenu('e', 'r');
            EXPECT_EQ(legOnceItIs(after), after) << "after Edit > Redo";
        }
    }
    void shot(const std::string& step)
    {
        drawnScreen(program);
        saveScreenshot("animators-day-" + std::to_string(++m_shots) + "-" + step);
    }

private:
    int m_shots = 0;
};

TEST_F(AnimatorsDayProgramTest, ALegBuiltKeyedEditedAndRiggedComesBackAfterARestart)
{
    startProgram();
    const int start = static_cast<int>(program.logLines().size());

    // A leg: three joints from Create > Joint, each made under the one
    // selected, named and placed.
    for (int i = 0; i < 3; ++i)
        chooseMenu('c', 'j');
    ASSERT_EQ(legOnceItIs("3 - - 0"), "3 - - 0");
    undoAndRedo("Create > Joint", "2 - - 0", "3 - - 0");
    ASSERT_TRUE(remote("local js = app.scene():objectsByType('Joint')\n"
                       "local names = {'hip', 'knee', 'ankle'}\n"
                       "local at = {{0, 2, 0}, {0.3, -1, 0}, {-0.3, -1, 0}}\n"
                       "for i, j in ipairs(js) do\n"
                       "  j:setName(names[i])\n"
                       "  j:setTranslation(app.scene():vector(at[i][1], at[i][2], at[i][3]))\n"
                       "end\n"
                       "local s = app.scene()\n"
                       "app.log('PARENTS ' .. s:object('knee'):parent():name() .. ' ' .."
                       " s:object('ankle'):parent():name())"));
    ASSERT_EQ(logged("PARENTS "), "hip knee") << "the joints form a chain";
    shot("leg");

    // The knee keyed at frame 0 with the Rotate tool and Animate > Set Key.
    ASSERT_TRUE(remote("app.scene():object('knee'):select() app.scene():setTime(0)"));
    sendMove(viewport.GetTopLeft() + wxPoint(10, 10));
    ASSERT_TRUE(keyAndSync(program, 'e')); // the Rotate tool
    chooseMenu('a', 'k');
    EXPECT_EQ(legOnceItIs("3 0.0 true 0"), "3 0.0 true 0") << "Set Key keys the knee's rotation";
    undoAndRedo("Set Key at frame 0", "3 0.0 false 0", "3 0.0 true 0");

    // At frame 24, 45 typed into Rotation X (the Rotation section's first
    // row) in the Attributes pane, then Set Key again.
    ASSERT_TRUE(remote("app.scene():setTime(24)"));
    typeIntoAttributesRow("Joint", 1, 0, "45");
    shot("knee-typed");
    EXPECT_EQ(legOnceItIs("3 45.0 true 0"), "3 45.0 true 0") << "the typed angle stays";
    undoAndRedo("45 typed at frame 24", "3 0.0 true 0", "3 45.0 true 0");
    // (The key holds what Set Key keys: no change, no undo step.)
    chooseMenu('a', 'k');
    EXPECT_EQ(legOnceItIs("3 45.0 true 0"), "3 45.0 true 0");

    // The Curves pane: the knee's channels shown from its explorer row; the
    // Rotation X curve rises from 0 to 45 degrees on the value axis.
    const wxRect view = findCurveView(drawnScreen(program));
    ASSERT_GT(view.width, 200) << "no curve view on the screen";
    ASSERT_TRUE(clickAndSync(program, wxPoint(view.x - 150, view.y + 9)));
    drawnScreen(program);
    const CurveViewRanges fitted = curveViewRanges(program, remote);
    ASSERT_GT(fitted.ve, 44.0) << "the view does not reach 45 on the value axis";
    const wxImage curve = screenImage();
    shot("knee-curve");
    EXPECT_GT(curveKeyAround(curve, fitted.at(view, 0, 0)).count, 3) << "no key drawn at 0 degrees";
    ASSERT_GT(curveKeyAround(curve, fitted.at(view, 24, 45)).count, 3) << "no key drawn at 45 degrees";

    // Room above the key (the view panned down with the middle button),
    // then the key dragged up by what 10 degrees span on the axis.
    const wxPoint centre(view.x + view.width / 2, view.y + view.height / 2);
    ASSERT_TRUE(dragAndSync(program, centre, centre + wxPoint(0, view.height / 4), false, wxMOUSE_BTN_MIDDLE));
    const CurveViewRanges panned = curveViewRanges(program, remote);
    const ColourPixels key = curveKeyAround(drawnScreen(program), panned.at(view, 24, 45));
    ASSERT_GT(key.count, 3) << "no key at 45 degrees in the panned view";
    ASSERT_TRUE(dragAndSync(program, key.centre(), wxPoint(key.centre().x, panned.at(view, 24, 55).y)));
    sendMove(viewport.GetTopLeft() + wxPoint(10, 10));
    shot("key-dragged");
    double dragged = 0;
    ASSERT_TRUE(remote("app.log(string.format('KNEERX %.3f',"
                       " app.scene():object('knee'):attribute('RotationX'):get()))"));
    ASSERT_EQ(std::sscanf(logged("KNEERX ").c_str(), "%lf", &dragged), 1);
    EXPECT_NEAR(dragged, 55.0, std::max(0.5, 1.5 * panned.valuePerPixel(view)));
    char draggedLeg[64];
    std::snprintf(draggedLeg, sizeof draggedLeg, "3 %.1f true 0", dragged);
    undoAndRedo("the key dragged", "3 45.0 true 0", draggedLeg);

    // The leg rigged: the hip and the ankle selected, Create > IK Rig.
    ASSERT_TRUE(remote("app.scene():setTime(0)\n"
                       "app.scene():object('hip'):select()\n"
                       "app.scene():object('ankle'):selectAppend()"));
    chooseMenu('c', 'i');
    const std::string rigged = legOnceItIs("3 0.0 false 1");
    EXPECT_EQ(rigged.substr(rigged.size() - 1), "1") << "no IK rig: " << rigged;
    shot("rigged");
    undoAndRedo("Create > IK Rig", "3 0.0 true 0", rigged);
    EXPECT_EQ(errorsSince(start), "") << "while the leg was built, keyed, edited and rigged";

    // Every pane of the Window menu shown.
    const std::vector<std::string> items = windowMenu();
    ASSERT_GE(items.size(), 15u) << logged("MENU Window ");
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].back() == '*')
            continue;
        chooseWindowItem(static_cast<int>(i));
        shot("pane-" + items[i]);
    }
    for (const std::string& item : windowMenu())
        EXPECT_EQ(item.back(), '*') << item << " shown";
    EXPECT_EQ(errorsSince(start), "") << "while the panes were shown";

    // Saved, File > Exit, a new start, File > Open: the leg as it was left.
    const std::string saved = (program.root() / "leg.kvx").string();
    ASSERT_TRUE(remote("app.saveSceneAs('" + saved + "')"));
    const std::string left = legOnceItIs(rigged);
    // (The pointer over the viewport gives the window the keyboard; a click
    // there would select, an edit after the save.)
    sendMove(uncoveredViewportPoint());
    ASSERT_TRUE(sync(program));
    ASSERT_TRUE(chooseFromMenuBar(program, 'f', 'x'));
    ASSERT_EQ(program.wait(60), 0) << program.logTail();

    startProgram();
    const int restarted = static_cast<int>(program.logLines().size());
    shot("restarted");
    // A click into the viewport gives the main window the keyboard again.
    ASSERT_NO_FATAL_FAILURE(openFromFileMenu(uncoveredViewportPoint(), saved));
    EXPECT_EQ(legOnceItIs(left), left) << "the leg after the restart";
    shot("reopened");
    EXPECT_EQ(errorsSince(restarted), "") << "after the restart and File > Open";
}

} // namespace animators_day_program_test
