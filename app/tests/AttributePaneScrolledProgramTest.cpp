// The "Attributes" pane of the stock program scrolled, through the X
// server: a new joint's rows, every section open, are more than the pane
// shows; clicks select the first, a middle and the last row also after the
// wheel scrolled the pane; Translation Z takes a typed 2.5 in a box drawn
// over its value (one undo step), and the sections stay open throughout.
// Once with the shipped attribute sets (seven sections, Translation first)
// and once without sets (one section sorted by label, Translation Z near
// its end).
#include "app/tests/ProgramRun.h"
#include "app/tests/ProgramWaits.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace attribute_pane_scrolled_program_test {

using namespace kalvora::test;

std::string testName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

/// The shipped attribute sets give a joint seven sections.
constexpr int kShippedJointSections = 7;
/// A closed section's heading is this many pixels below the one above it.
constexpr int kHeadingPitch = 22;

/// true: the shipped attribute sets; false: none at all.
class AttributePaneScrolledProgramTest : public ::testing::TestWithParam<bool> {
protected:
    /// The program up with a new joint selected, all its sections opened.
    void startWithAJoint()
    {
        if (!GetParam())
            program.writeFile("scripts/Attributes/AttributeSets.lua", "-- no sets\n");
        program.writeFile("scripts/startup_remote.lua", remoteScript(program));
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog("REMOTE: up"));
        const wxImage screen = windowShown(program);
        const wxRect viewport = findViewport(screen);
        ASSERT_GT(viewport.width, 200) << "no viewport on the screen";
        sendMove(viewport.GetTopLeft() + wxPoint(10, 10));
        EXPECT_TRUE(keyAndSync(program, 'c', wxMOD_ALT));
        EXPECT_TRUE(keyAndSync(program, 'j'));
        ASSERT_TRUE(remote("local c = app.scene():objectsByType('Joint')[1]:attribute('Colour')\n"
                           "app.log('COLOUR ' .. math.floor(c:attribute('Red'):get() * 255) .. ' ' .."
                           " math.floor(c:attribute('Green'):get() * 255) .. ' ' .."
                           " math.floor(c:attribute('Blue'):get() * 255))"));
        drawnScreen(program);
        saveScreenshot(shot("joint"));
        int red = 0, green = 0, blue = 0;
        ASSERT_EQ(std::sscanf(lastLogged(program, "COLOUR ").c_str(), "%d %d %d", &red, &green, &blue), 3);
        // The title bar: the joint's colour blended 60 % over mid grey.
        titleColour = {int(128 * 0.4f + red * 0.6f), int(128 * 0.4f + green * 0.6f), int(128 * 0.4f + blue * 0.6f)};
        // The pane rebuilds once the new joint is selected; a busy machine
        // takes a while.
        const wxRect whole(0, 0, screen.GetWidth(), screen.GetHeight());
        const auto titleIn = [&](const wxImage& image) { return findColour(image, titleColour, whole, 2).bounds; };
        title = titleIn(screenWhen([&](const wxImage& image) { return titleIn(image).width > 150; }));
        ASSERT_GT(title.width, 150) << "no title bar in the joint's colour";
        ASSERT_GE(title.x, viewport.GetRight()) << "the title is in the pane right of the viewport";
        // Each heading clicked opens its section, the lowest first, so that
        // the headings above stay where they are.
        // Each click waits for the program's answer: a click during the
        // relayout of the section before it (the pane's scroll bar coming)
        // is lost.
        for (int section = GetParam() ? kShippedJointSections - 1 : 0; section >= 0; --section) {
            EXPECT_TRUE(clickAndSync(program, wxPoint(title.x + 30, title.GetBottom() + 14 + section * kHeadingPitch)));
            drawnScreen(program);
        }
        rowX = title.x + 30;
    }
    /// The selected row's band, looked for from `fromY` down.
    RowBand selectedRow(int fromY) const { return selectedBand(screenImage(), title.x + 3, fromY); }
    /// Clicks at `y` and expects the row under the click selected (looked
    /// for from one row above the click).
    void expectAClickSelects(const std::string& row, int y)
    {
        EXPECT_TRUE(clickAndSync(program, wxPoint(rowX, y)));
        drawnScreen(program);
        saveScreenshot(shot(row));
        const RowBand selected = selectedRow(y - pitch - 2);
        EXPECT_LE(selected.top, y) << "the " << row << " row: a row below the click was selected";
        EXPECT_GE(selected.bottom, y) << "the " << row << " row: a row above the click was selected";
    }
    std::string shot(const std::string& step) const
    {
        return std::string("attribute-pane-scrolled-") + (GetParam() ? "shipped-sets-" : "without-sets-") + step;
    }
    std::string translationZ()
    {
        if (!remote("local j = app.scene():objectsByType('Joint')[1]\n"
                    "app.log('TZ ' .. j:attribute('TranslationZ'):get())"))
            return "<no answer>";
        return lastLogged(program, "TZ ");
    }

    ProgramRun program{testName(), KALVORA_STAGE_DIR};
    RemoteSnippets remote{program};
    wxRect title;
    Colour titleColour{};
    int rowX = 0;
    int pitch = 0;
};

TEST_P(AttributePaneScrolledProgramTest, ClicksSelectRowsWhenScrolledAndTranslationZTakesATypedValue)
{
    startWithAJoint();
    const int firstY = title.GetBottom() + 34;
    EXPECT_TRUE(clickAndSync(program, wxPoint(rowX, firstY)));
    drawnScreen(program);
    const RowBand first = selectedRow(title.GetBottom() + 20);
    ASSERT_GT(first.pitch(), 10) << "no selected row";
    pitch = first.pitch();
    expectAClickSelects("first", firstY);

    // The wheel over the rows scrolls the pane to its end: the title goes
    // up out of view, and a click on a row in the middle selects it.
    EXPECT_TRUE(turnWheelAndSync(program, wxPoint(rowX, first.centreOf(6)), 40));
    const wxImage wheeled = drawnScreen(program);
    saveScreenshot(shot("wheel"));
    EXPECT_LT(findColour(wheeled, titleColour, title, 2).count, title.width * title.height / 10)
        << "the title did not scroll away";
    expectAClickSelects("middle", first.centreOf(12));

    // End selects the last row ("Axes Style" of the Joint section with the
    // sets, "World Matrix" without), in view; a click on another row and
    // then on the last one selects each.
    EXPECT_TRUE(keyAndSync(program, WXK_END));
    drawnScreen(program);
    const RowBand last = selectedRow(title.GetBottom() + 2);
    ASSERT_GT(last.pitch(), 10) << "no last row selected in view";
    expectAClickSelects("above-last", last.centreOf(-4));
    expectAClickSelects("last", last.centreOf(0));

    // Translation Z (the third row of the sets' first section, Home away;
    // two rows above the last without sets): a click on its value opens a
    // box over it, 2.5 typed shows in it, Return sets it.
    int translationZRow = last.centreOf(-2);
    if (GetParam()) {
        EXPECT_TRUE(keyAndSync(program, WXK_HOME));
        drawnScreen(program);
        // Home brings the first row to the pane's top, where the title was.
        const RowBand top = selectedRow(title.y - 10);
        ASSERT_GT(top.pitch(), 10) << "Home selected no first row in view";
        // The band may be cut at the pane's top: counted from its bottom.
        translationZRow = top.bottom - pitch / 2 + 2 * pitch;
    }
    const wxRect valueCell(title.x + title.width * 3 / 5 + 4, translationZRow - pitch / 2, title.width * 2 / 5 - 8,
                           pitch);
    const wxImage before = screenImage();
    EXPECT_TRUE(clickAndSync(program, wxPoint(title.x + title.width * 4 / 5, translationZRow)));
    drawnScreen(program);
    EXPECT_TRUE(keyAndSync(program, '2'));
    EXPECT_TRUE(keyAndSync(program, '.'));
    EXPECT_TRUE(keyAndSync(program, '5'));
    const wxImage typing = drawnScreen(program);
    saveScreenshot(shot("typing"));
    EXPECT_GT(changedPixels(before, typing, valueCell), 40) << "no edit box over the value while typing";
    // The box is white with the typed text: a white run across the cell.
    const ColourPixels box = findColour(typing, Colour{255, 255, 255}, valueCell, 8);
    EXPECT_GT(box.count, valueCell.width * valueCell.height / 3) << "the box is not over the value";
    EXPECT_TRUE(keyAndSync(program, WXK_RETURN));
    drawnScreen(program);
    saveScreenshot(shot("entered"));
    EXPECT_EQ(translationZ(), "2.5");
    // The value cell stays selected where it was: the pane neither closed
    // the section nor scrolled.
    const RowBand selected = selectedBand(screenImage(), valueCell.x + 2, translationZRow - pitch - 2);
    EXPECT_LE(selected.top, translationZRow) << "the pane moved its rows";
    EXPECT_GE(selected.bottom, translationZRow) << "the pane moved its rows";

    // One undo step takes it back.
    EXPECT_TRUE(keyAndSync(program, 'e', wxMOD_ALT));
    EXPECT_TRUE(keyAndSync(program, 'u'));
    EXPECT_EQ(translationZ(), "0");
}

INSTANTIATE_TEST_SUITE_P(AttributeSets, AttributePaneScrolledProgramTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& row) {
                             return row.param ? "ShippedSets" : "WithoutSets";
                         });

} // namespace attribute_pane_scrolled_program_test
