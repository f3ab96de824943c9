// The "Attributes" pane of the main window as a new user meets it, through
// the X server: Create > Joint shows the joint's title in its colour and
// its rows; a rotation value clicked, typed and entered turns the joint,
// Edit > Undo turns it back, and the row's context menu keys it. Each step
// keeps its screenshot.
#include "app/tests/ProgramWindowTest.h"

#include <gtest/gtest.h>

#include <string>

namespace attribute_editor_program_test {

using namespace kalvora::test;

/// The program started with the remote script, up and drawn.
class AttributeEditorProgramTest : public ProgramWindowTest {
protected:
    /// The rows below are counted in the one alphabetical section a type
    /// without attribute sets shows: the shipped sets are left out.
    void startWithoutAttributeSets()
    {
        program.writeFile("scripts/Attributes/AttributeSets.lua", "-- no sets\n");
        startProgram();
    }
};

// The joint's rows sorted by label put "Rotation X" 20 rows below "Axes
// Style", the first.
constexpr int kRotationXRow = 20;

TEST_F(AttributeEditorProgramTest, CreateAJointThenEditUndoAndKeyItsRotationInTheAttributesPane)
{
    startWithoutAttributeSets();
    ASSERT_TRUE(createJointsFromTheMenu(1));
    // The title bar: the joint's colour blended 60 % over mid grey.
    const Colour bar = titleBarOf("Joint");
    const ColourPixels title = titleBarShown(bar, screenRect);
    drawnScreen(program);
    saveScreenshot("attribute-editor-1-joint");
    ASSERT_GT(title.count, 1000) << "no title bar in the joint's colour";
    EXPECT_GE(title.bounds.x, viewport.GetRight()) << "the title is in the pane right of the viewport";
    EXPECT_GT(title.bounds.width, 150);
    EXPECT_NEAR(title.bounds.height, 22, 3);

    // Its rows come in one section below the title, collapsed: a click on
    // the section's heading opens it, a click on the first row selects it.
    const int firstRowY = title.bounds.GetBottom() + 30;
    ASSERT_TRUE(clickAndSync(program, wxPoint(title.bounds.x + 30, title.bounds.GetBottom() + 14)));
    ASSERT_TRUE(clickAndSync(program, wxPoint(title.bounds.x + 30, firstRowY)));
    const RowBand first = selectedBand(drawnScreen(program), title.bounds.x + 3, title.bounds.GetBottom() + 20);
    saveScreenshot("attribute-editor-2-rows");
    ASSERT_GT(first.pitch(), 10) << "no selected row";

    // A click on the value of "Rotation X", 45, Return: the joint turns.
    const int rotationY = first.centreOf(kRotationXRow);
    ASSERT_TRUE(clickAndSync(program, wxPoint(title.bounds.x + title.bounds.width * 4 / 5, rotationY)));
    drawnScreen(program);
    saveScreenshot("attribute-editor-3-editing");
    ASSERT_TRUE(typeAndSync(program, "45"));
    ASSERT_TRUE(keyAndSync(program, WXK_RETURN));
    drawnScreen(program);
    saveScreenshot("attribute-editor-4-edited");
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
    saveScreenshot("attribute-editor-5-menu");
    const int menus = popupCount();
    sendClick(label + wxPoint(60, 12));
    ASSERT_TRUE(waitForPopupsClosed(menus - 1));
    drawnScreen(program);
    saveScreenshot("attribute-editor-6-keyed");
    EXPECT_EQ(loggedOnceItIs(program, readRotation, "ROTATION ", "0 true"), "0 true");
}

TEST_F(AttributeEditorProgramTest, AClickSelectsTheRowUnderThePointer)
{
    startWithoutAttributeSets();
    ASSERT_TRUE(createJointsFromTheMenu(1));
    // The joint's title bar: a wide band in the joint's colour right of the viewport.
    const ColourPixels title = titleBarShown(titleBarOf("Joint"), screenRect);
    ASSERT_GT(title.count, 1000) << "no title bar in the joint's colour";
    ASSERT_TRUE(clickAndSync(program, wxPoint(title.bounds.x + 30, title.bounds.GetBottom() + 14))); // opens the section

    // The first row, found by a click on it; then rows lower down, clicked
    // near their top and bottom edges: each click selects the row under it
    // (the pane shows more than 16 rows in the stock layout).
    const int x = title.bounds.x + 30;
    ASSERT_TRUE(clickAndSync(program, wxPoint(x, title.bounds.GetBottom() + 34)));
    const RowBand first = selectedBand(drawnScreen(program), title.bounds.x + 3, title.bounds.GetBottom() + 20);
    ASSERT_GT(first.pitch(), 10) << "no selected row";
    const int third = first.pitch() / 3;
    struct Case {
        const char* row;
        int y;
    };
    for (const Case& row : {Case{"first", title.bounds.GetBottom() + 34}, Case{"eighth", first.centreOf(7) - third},
                            Case{"sixteenth", first.centreOf(15) + third}}) {
        ASSERT_TRUE(clickAndSync(program, wxPoint(x, row.y)));
        const RowBand selected = selectedBand(drawnScreen(program), title.bounds.x + 3, title.bounds.GetBottom() + 20);
        saveScreenshot(std::string("attribute-editor-row-") + row.row);
        EXPECT_LE(selected.top, row.y) << "the " << row.row << " row: the row below the click was selected";
        EXPECT_GE(selected.bottom, row.y) << "the " << row.row << " row: the row above the click was selected";
    }
}

} // namespace attribute_editor_program_test
