// The "Attributes" pane of the main window as a new user meets it, through
// the X server: Create > Joint shows the joint's title in its colour and
// its rows; a rotation value clicked, typed and entered turns the joint,
// Edit > Undo turns it back, and the row's context menu keys it. Each step
// keeps its screenshot.
#include "app/tests/ProgramRun.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace attribute_editor_program_test {

using namespace kalvora::test;

std::string testName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

/// The program started with the remote script, up and drawn.
class AttributeEditorProgramTest : public ::testing::Test {
protected:
    void start()
    {
        // The rows below are counted in the one alphabetical section a type
        // without attribute sets shows: the shipped sets are left out.
        program.writeFile("scripts/Attributes/AttributeSets.lua", "-- no sets\n");
        program.writeFile("scripts/startup_remote.lua", remoteScript(program));
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog("REMOTE: up"));
        settle(2000);
        const wxImage screen = screenImage();
        screenRect = wxRect(0, 0, screen.GetWidth(), screen.GetHeight());
        viewport = findViewport(screen);
        ASSERT_GT(viewport.width, 200) << "no viewport on the screen";
        moveMouse(viewport.GetTopLeft() + wxPoint(10, 10));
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
    RemoteSnippets remote{program};
};

// The joint's rows sorted by label put "Rotation X" 20 rows below "Axes
// Style", the first.
constexpr int kRotationXRow = 20;

TEST_F(AttributeEditorProgramTest, CreateAJointThenEditUndoAndKeyItsRotationInTheAttributesPane)
{
    start();
    pressKey('c', wxMOD_ALT);
    pressKey('j');
    settle(1000);
    ASSERT_TRUE(remote("local c = app.scene():objectsByType('Joint')[1]:attribute('Colour')\n"
                       "app.log('COLOUR ' .. math.floor(c:attribute('Red'):get() * 255) .. ' ' .."
                       " math.floor(c:attribute('Green'):get() * 255) .. ' ' .."
                       " math.floor(c:attribute('Blue'):get() * 255))"));
    // The title bar: the joint's colour blended 60 % over mid grey.
    int red = 0, green = 0, blue = 0;
    ASSERT_EQ(std::sscanf(logged("COLOUR ").c_str(), "%d %d %d", &red, &green, &blue), 3);
    const Colour bar{int(128 * 0.4f + red * 0.6f), int(128 * 0.4f + green * 0.6f), int(128 * 0.4f + blue * 0.6f)};
    saveScreenshot("attribute-editor-1-joint");
    const ColourPixels title = findColour(screenImage(), bar, screenRect, 2);
    ASSERT_GT(title.count, 1000) << "no title bar in the joint's colour";
    EXPECT_GE(title.bounds.x, viewport.GetRight()) << "the title is in the pane right of the viewport";
    EXPECT_GT(title.bounds.width, 150);
    EXPECT_NEAR(title.bounds.height, 22, 3);

    // Its rows come in one section below the title, collapsed: a click on
    // the section's heading opens it, a click on the first row selects it.
    const int firstRowY = title.bounds.GetBottom() + 30;
    click(wxPoint(title.bounds.x + 30, title.bounds.GetBottom() + 14));
    settle(800);
    click(wxPoint(title.bounds.x + 30, firstRowY));
    settle(600);
    saveScreenshot("attribute-editor-2-rows");
    const RowBand first = selectedBand(screenImage(), title.bounds.x + 3, title.bounds.GetBottom() + 20);
    ASSERT_GT(first.pitch(), 10) << "no selected row";

    // A click on the value of "Rotation X", 45, Return: the joint turns.
    const int rotationY = first.centreOf(kRotationXRow);
    click(wxPoint(title.bounds.x + title.bounds.width * 4 / 5, rotationY));
    settle(800);
    saveScreenshot("attribute-editor-3-editing");
    pressKey('4');
    pressKey('5');
    pressKey(WXK_RETURN);
    settle(800);
    saveScreenshot("attribute-editor-4-edited");
    const std::string readRotation = "local j = app.scene():objectsByType('Joint')[1]\n"
                                     "app.log('ROTATION ' .. j:attribute('RotationX'):get() .. ' ' .."
                                     " tostring(j:attribute('RotationX'):isAnimated()))";
    ASSERT_TRUE(remote(readRotation));
    EXPECT_EQ(logged("ROTATION "), "45 false");

    // Edit > Undo turns it back.
    pressKey('e', wxMOD_ALT);
    pressKey('u');
    settle(800);
    ASSERT_TRUE(remote(readRotation));
    EXPECT_EQ(logged("ROTATION "), "0 false");

    // Right-click on the row, "Add Keyframe": the rotation is keyed.
    const wxPoint label(title.bounds.x + 30, rotationY);
    click(label);
    wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
    settle(800);
    saveScreenshot("attribute-editor-5-menu");
    click(label + wxPoint(60, 12));
    settle(800);
    saveScreenshot("attribute-editor-6-keyed");
    ASSERT_TRUE(remote(readRotation));
    EXPECT_EQ(logged("ROTATION "), "0 true");
}

TEST_F(AttributeEditorProgramTest, AClickSelectsTheRowUnderThePointer)
{
    start();
    pressKey('c', wxMOD_ALT);
    pressKey('j');
    settle(1000);
    // The joint's title bar: a wide band in the joint's colour right of the viewport.
    ASSERT_TRUE(remote("local c = app.scene():objectsByType('Joint')[1]:attribute('Colour')\n"
                       "app.log('COLOUR ' .. math.floor(c:attribute('Red'):get() * 255) .. ' ' .."
                       " math.floor(c:attribute('Green'):get() * 255) .. ' ' .."
                       " math.floor(c:attribute('Blue'):get() * 255))"));
    int red = 0, green = 0, blue = 0;
    ASSERT_EQ(std::sscanf(logged("COLOUR ").c_str(), "%d %d %d", &red, &green, &blue), 3);
    const Colour bar{int(128 * 0.4f + red * 0.6f), int(128 * 0.4f + green * 0.6f), int(128 * 0.4f + blue * 0.6f)};
    const ColourPixels title = findColour(screenImage(), bar, screenRect, 2);
    ASSERT_GT(title.count, 1000) << "no title bar in the joint's colour";
    click(wxPoint(title.bounds.x + 30, title.bounds.GetBottom() + 14)); // opens the section
    settle(800);

    // The first row, found by a click on it; then rows lower down, clicked
    // near their top and bottom edges: each click selects the row under it
    // (the pane shows more than 16 rows in the stock layout).
    const int x = title.bounds.x + 30;
    click(wxPoint(x, title.bounds.GetBottom() + 34));
    const RowBand first = selectedBand(screenImage(), title.bounds.x + 3, title.bounds.GetBottom() + 20);
    ASSERT_GT(first.pitch(), 10) << "no selected row";
    const int third = first.pitch() / 3;
    struct Case {
        const char* row;
        int y;
    };
    for (const Case& row : {Case{"first", title.bounds.GetBottom() + 34}, Case{"eighth", first.centreOf(7) - third},
                            Case{"sixteenth", first.centreOf(15) + third}}) {
        click(wxPoint(x, row.y));
        settle(300);
        saveScreenshot(std::string("attribute-editor-row-") + row.row);
        const RowBand selected = selectedBand(screenImage(), title.bounds.x + 3, title.bounds.GetBottom() + 20);
        EXPECT_LE(selected.top, row.y) << "the " << row.row << " row: the row below the click was selected";
        EXPECT_GE(selected.bottom, row.y) << "the " << row.row << " row: the row above the click was selected";
    }
}

} // namespace attribute_editor_program_test
