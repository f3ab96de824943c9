// Help > About as a user meets it in the program, through the X server: the
// about box opens over the main window with its picture and scrolling
// text, and Escape closes it.
#include "app/tests/ProgramRun.h"
#include "app/tests/ProgramWaits.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace help_menu_program_test {

using namespace kalvora::test;

// The about picture's title band (resources/kalvoraAbout.png, its darkest
// blue at the top) and its glyph colour.
constexpr Colour kTitleGlyphs{236, 200, 120};

std::string testName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

TEST(HelpMenuProgramTest, HelpAboutOpensTheBoxAndEscapeClosesIt)
{
    ProgramRun program{testName(), KALVORA_STAGE_DIR};
    // The installation's resources: the about picture.
    std::filesystem::create_directories(program.root() / "resources");
    std::filesystem::copy_file(std::filesystem::path(KALVORA_STAGE_DIR) / "resources" / "kalvoraAbout.png",
                               program.root() / "resources" / "kalvoraAbout.png",
                               std::filesystem::copy_options::overwrite_existing);
    program.writeFile("scripts/startup_remote.lua", remoteScript(program));
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("REMOTE: up"));
    const wxRect viewport = findViewport(windowShown(program));
    ASSERT_GT(viewport.width, 200) << "no viewport on the screen";
    EXPECT_TRUE(clickAndSync(program, viewport.GetTopLeft() + wxPoint(10, 10)));
    const wxRect screen(wxPoint(0, 0), screenImage().GetSize());
    ASSERT_LT(findColour(screenImage(), kTitleGlyphs, screen).count, 50) << "no about box yet";

    ASSERT_TRUE(chooseFromMenuBar(program, 'h', 'a'));
    const wxImage open = screenWhen([&](const wxImage& now) { return findColour(now, kTitleGlyphs, screen).count > 500; });
    saveScreenshot("help-about-1-open");
    const ColourPixels glyphs = findColour(open, kTitleGlyphs, screen);
    ASSERT_GT(glyphs.count, 500) << "the about box's picture is on the screen";

    // The text scrolls: the band below the title changes by itself.
    const wxRect band(glyphs.bounds.x - 30, glyphs.bounds.y + 120, 500, 260);
    const wxImage scrolled = screenWhen([&](const wxImage& now) { return changedPixels(open, now, band) > 50; });
    EXPECT_GT(changedPixels(open, scrolled, band), 50) << "the credits scroll";
    saveScreenshot("help-about-2-scrolled");

    sendMove(glyphs.centre());
    sendKey(WXK_ESCAPE);
    const wxImage closed = screenWhen([&](const wxImage& now) { return findColour(now, kTitleGlyphs, screen).count < 50; });
    saveScreenshot("help-about-3-closed");
    EXPECT_LT(findColour(closed, kTitleGlyphs, screen).count, 50) << "Escape closed the box";
}

} // namespace help_menu_program_test
