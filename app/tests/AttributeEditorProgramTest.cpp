// The "Attributes" pane of the main window as a new user meets it, through
// the X server: Create > Joint shows the joint's title in its colour and
// its sections; a rotation value clicked, typed and entered turns the
// joint, Edit > Undo turns it back, and the row's context menu keys it; a
// click selects the row under it. Each runs with the shipped attribute sets
// (a section per set: Translation, Rotation, ...) and without sets (one
// section of every attribute, sorted by label). Each step keeps its
// screenshot.
#include "app/tests/ProgramWindowTest.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace attribute_editor_program_test {

using namespace kalvora::test;

/// Where the rows the tests use lie, with or without the attribute sets.
struct SetsCase {
    const char* name;
    bool shipped;           ///< the installation's sets; else none at all
    int rotationSection;    ///< the section holding "Rotation X" (0 the first)
    int rotationRow;        ///< its row in the section
    int clickSection;       ///< the section whose rows are clicked
    std::array<int, 3> clickRows; ///< its first, a middle and a lower row
};

const SetsCase kSetsCases[] = {
    // The shipped sets: Translation, Rotation, Scale, Scale Pivot,
    // Orientation (ten rows), Display, Joint.
    {"ShippedSets", true, 1, 0, 4, {0, 4, 9}},
    // No sets: one section sorted by label, "Rotation X" 20 rows below
    // "Axes Style", the first.
    {"WithoutSets", false, 0, 20, 0, {0, 7, 15}},
};

/// The program started with the remote script, up and drawn.
class AttributeEditorProgramTest : public ProgramWindowTest, public ::testing::WithParamInterface<SetsCase> {
protected:
    void SetUp() override
    {
        if (!GetParam().shipped)
            program.writeFile("scripts/Attributes/AttributeSets.lua", "-- no sets\n");
        startProgram();
    }
    int headingY(const wxRect& title, int index) const { return attributesSectionHeadingY(title, index); }
    static int firstRowY(int heading) { return attributesFirstRowY(heading); }
    std::string shot(const std::string& step) const
    {
        return "attribute-editor-" + std::string(GetParam().name) + "-" + step;
    }
};

TEST_P(AttributeEditorProgramTest, CreateAJointThenEditUndoAndKeyItsRotationInTheAttributesPane)
{
    ASSERT_TRUE(createJointsFromTheMenu(1));
    // The title bar: the joint's colour blended 60 % over mid grey.
    const Colour bar = titleBarOf("Joint");
    const ColourPixels title = titleBarShown(bar, screenRect);
    drawnScreen(program);
    saveScreenshot(shot("1-joint"));
    ASSERT_GT(title.count, 1000) << "no title bar in the joint's colour";
    EXPECT_GE(title.bounds.x, viewport.GetRight()) << "the title is in the pane right of the viewport";
    EXPECT_GT(title.bounds.width, 150);
    EXPECT_NEAR(title.bounds.height, 22, 3);

    // Its rows come in sections below the title, collapsed: a click on the
    // heading of the section holding "Rotation X" opens it, a click on its
    // first row selects it.
    const int heading = headingY(title.bounds, GetParam().rotationSection);
    ASSERT_TRUE(clickAndSync(program, wxPoint(title.bounds.x + 30, heading)));
    ASSERT_TRUE(clickAndSync(program, wxPoint(title.bounds.x + 30, firstRowY(heading))));
    const RowBand first = selectedBand(drawnScreen(program), title.bounds.x + 3, heading + 6);
    saveScreenshot(shot("2-rows"));
    ASSERT_GT(first.pitch(), 10) << "no selected row";

    // A click on the value of "Rotation X", 45, Return: the joint turns.
    const int rotationY = first.centreOf(GetParam().rotationRow);
    ASSERT_TRUE(clickAndSync(program, wxPoint(title.bounds.x + title.bounds.width * 4 / 5, rotationY)));
    drawnScreen(program);
    saveScreenshot(shot("3-editing"));
    ASSERT_TRUE(typeAndSync(program, "45"));
    ASSERT_TRUE(keyAndSync(program, WXK_RETURN));
    drawnScreen(program);
    saveScreenshot(shot("4-edited"));
    const std::string readRotation = "local j = app.scene():objectsByType('Joint')[1]\n"
                                     "app.log('ROTATION ' .. j:attribute('RotationX'):get() .. ' ' .."
                                     " tostring(j:attribute('RotationX'):isAnimated()))";
    EXPECT_EQ(loggedOnceItIs(program, readRotation, "ROTATION ", "45 false"), "45 false");

    // Edit > Undo turns it back.
    chooseMenu('e', 'u');
    EXPECT_EQ(loggedOnceItIs(program, readRotation, "ROTATION ", "0 false"), "0 false");

    // Right-click on the row, "Add Keyframe": the rotation is keyed.
    const wxPoint label(title.bounds.x + 30, rotationY);
    ASSERT_TRUE(clickAndSync(program, label));
    ASSERT_TRUE(openContextMenu(label)) << "no context menu";
    saveScreenshot(shot("5-menu"));
    const int menus = popupCount();
    sendClick(label + wxPoint(60, 12));
    ASSERT_TRUE(waitForPopupsClosed(menus - 1));
    drawnScreen(program);
    saveScreenshot(shot("6-keyed"));
    EXPECT_EQ(loggedOnceItIs(program, readRotation, "ROTATION ", "0 true"), "0 true");
}

TEST_P(AttributeEditorProgramTest, AClickSelectsTheRowUnderThePointer)
{
    ASSERT_TRUE(createJointsFromTheMenu(1));
    // The joint's title bar: a wide band in the joint's colour right of the viewport.
    const ColourPixels title = titleBarShown(titleBarOf("Joint"), screenRect);
    ASSERT_GT(title.count, 1000) << "no title bar in the joint's colour";
    const int heading = headingY(title.bounds, GetParam().clickSection);
    ASSERT_TRUE(clickAndSync(program, wxPoint(title.bounds.x + 30, heading))); // opens the section

    // The first row, found by a click on it; then rows lower down, clicked
    // near their top and bottom edges: each click selects the row under it.
    const int x = title.bounds.x + 30;
    const int firstY = firstRowY(heading) + 4;
    ASSERT_TRUE(clickAndSync(program, wxPoint(x, firstY)));
    const RowBand first = selectedBand(drawnScreen(program), title.bounds.x + 3, heading + 6);
    ASSERT_GT(first.pitch(), 10) << "no selected row";
    const int third = first.pitch() / 3;
    const std::array<int, 3>& rows = GetParam().clickRows;
    struct Case {
        const char* row;
        int y;
    };
    for (const Case& row : {Case{"first", firstY}, Case{"middle", first.centreOf(rows[1]) - third},
                            Case{"lower", first.centreOf(rows[2]) + third}}) {
        ASSERT_TRUE(clickAndSync(program, wxPoint(x, row.y)));
        const RowBand selected = selectedBand(drawnScreen(program), title.bounds.x + 3, heading + 6);
        saveScreenshot(shot(std::string("row-") + row.row));
        EXPECT_LE(selected.top, row.y) << "the " << row.row << " row: the row below the click was selected";
        EXPECT_GE(selected.bottom, row.y) << "the " << row.row << " row: the row above the click was selected";
    }
}

INSTANTIATE_TEST_SUITE_P(AttributeSets, AttributeEditorProgramTest, ::testing::ValuesIn(kSetsCases),
                         [](const ::testing::TestParamInfo<SetsCase>& row) { return std::string(row.param.name); });

} // namespace attribute_editor_program_test

namespace attribute_editor_program_test {

/// A leg of three joints rigged with Create > IK Rig, through the window.
class RiggedLegAttributesProgramTest : public ProgramWindowTest {
protected:
    void SetUp() override { startProgram(); }
};

// Translation Z typed 2.5 on the rigged hip in the Attributes pane, then
// Edit > Undo and Edit > Redo, three times: each redo gives back the hip at
// 2.5 and the leg as the edit left it.
TEST_F(RiggedLegAttributesProgramTest, RedoOfAValueTypedOnARiggedJointGivesBackWhatItLeft)
{
    ASSERT_TRUE(createJointsFromTheMenu(1));
    ASSERT_TRUE(remote("local scene = app.scene()\n"
                       "local hip = scene:objectsByType('Joint')[1]:setName('hip')\n"
                       "hip:setTranslation(scene:vector(0, 2, 0))\n"
                       "hip:select()\n"
                       "local knee = scene:run('CreateJoint')[1]:setName('knee')\n"
                       "knee:setTranslation(scene:vector(0.3, -1, 0))\n"
                       "knee:select()\n"
                       "local ankle = scene:run('CreateJoint')[1]:setName('ankle')\n"
                       "ankle:setTranslation(scene:vector(-0.3, -1, 0))\n"
                       "hip:select()\n"
                       "ankle:selectAppend()"));
    chooseMenu('c', 'i'); // Create > IK Rig
    ASSERT_TRUE(remote("app.log('SOLVERS ' .. #app.scene():objectsByType('IKSolver'))"));
    ASSERT_EQ(logged("SOLVERS "), "1") << "no IK rig";
    ASSERT_TRUE(remote("app.scene():object('hip'):select()"));

    // The hip's Translation section, its third row "Translation Z": 2.5.
    typeIntoAttributesRow("Joint", 0, 2, "2.5");
    drawnScreen(program);
    saveScreenshot("rigged-leg-1-typed");
    const std::string readLeg = "local s = app.scene()\n"
                                "local h, k = s:object('hip'), s:object('knee')\n"
                                "app.log(string.format('LEG %.3f %.3f %.3f %.3f %.3f', h:attribute('TranslationZ'):get(),"
                                " h:attribute('RotationX'):get(), h:attribute('RotationY'):get(),"
                                " h:attribute('RotationZ'):get(), k:attribute('RotationZ'):get()))";
    ASSERT_TRUE(remote(readLeg));
    const std::string edited = logged("LEG ");
    ASSERT_EQ(edited.substr(0, 5), "2.500") << edited;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        chooseMenu('e', 'u');
        ASSERT_TRUE(remote(readLeg));
        EXPECT_EQ(logged("LEG ").substr(0, 5), "0.000") << logged("LEG ");
        chooseMenu('e', 'r');
        ASSERT_TRUE(remote(readLeg));
        EXPECT_EQ(logged("LEG "), edited) << "the redo gives back another leg";
    }
    drawnScreen(program);
    saveScreenshot("rigged-leg-2-redone");
}

} // namespace attribute_editor_program_test
