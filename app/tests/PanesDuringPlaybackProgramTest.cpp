// Panes opened while the scene plays, as a user meets them through the X
// server: Animate > Play, then Window > Connections, Window > Database,
// Window > Events and Help > About each show while the scene's time goes
// on (counted from the "TICK" lines a time-changed handler logs) and the
// program answers its inbox; Escape closes the about box and playback
// still runs.
#include "app/tests/ProgramWindowTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace panes_during_playback_program_test {

using namespace kalvora::test;

/// The about picture's title glyphs (resources/kalvoraAbout.png).
constexpr Colour kAboutTitleGlyphs{236, 200, 120};

/// Pixels a shown pane changes at least; the playing timeline's cursor and
/// frame number change far fewer.
constexpr int kPanePixels = 20000;

class PanesDuringPlaybackProgramTest : public ProgramWindowTest {
protected:
    /// Chooses `menu`/`item` from the menu bar while playing; checks that
    /// the screen changes by a pane's worth (then saved as `screenshot`
    /// once it rests when `rests`), the program answers and the scene
    /// still plays.
    void opensWhilePlaying(char menu, char item, const std::string& screenshot, bool rests = true)
    {
        // Below the menus: the pixels they cover may be drawn late.
        const wxRect belowMenus(0, 500, screenRect.width, screenRect.height - 500);
        const wxImage before = screenImage();
        ASSERT_TRUE(chooseFromMenuBar(program, menu, item)) << "no menu opened with Alt+" << menu;
        const wxImage shown =
            screenWhen([&](const wxImage& now) { return changedPixels(before, now, belowMenus) > kPanePixels; }, 60);
        if (rests)
            restingAboveTheTimeline();
        saveScreenshot(screenshot);
        EXPECT_GT(changedPixels(before, shown, belowMenus), kPanePixels) << screenshot << ": nothing appeared";
        EXPECT_TRUE(sync(program)) << screenshot << ": the program did not answer";
        EXPECT_TRUE(playsOn()) << screenshot << ": playback stopped";
    }
};

TEST_F(PanesDuringPlaybackProgramTest, ConnectionsDatabaseEventsAndAboutOpenWhilePlaying)
{
    // The installation's resources: the about picture.
    std::filesystem::create_directories(program.root() / "resources");
    std::filesystem::copy_file(std::filesystem::path(KALVORA_STAGE_DIR) / "resources" / "kalvoraAbout.png",
                               program.root() / "resources" / "kalvoraAbout.png",
                               std::filesystem::copy_options::overwrite_existing);
    startProgram();
    ASSERT_TRUE(startPlaying()) << "playback did not start";

    // The pointer over the Attributes pane: the menu keys reach the main
    // window, never an editor page.
    sendMove(attributesPanePoint());
    opensWhilePlaying('w', 'n', "playing-1-connections");
    sendMove(attributesPanePoint());
    opensWhilePlaying('w', 'b', "playing-2-database");
    sendMove(attributesPanePoint());
    opensWhilePlaying('w', 'v', "playing-3-events");

    sendMove(attributesPanePoint());
    opensWhilePlaying('h', 'a', "playing-4-about", false); // its credits scroll
    const ColourPixels glyphs = findColour(screenImage(), kAboutTitleGlyphs, screenRect);
    ASSERT_GT(glyphs.count, 500) << "the about box's picture is on the screen";
    sendMove(glyphs.centre());
    sendKey(WXK_ESCAPE);
    const wxImage closed =
        screenWhen([&](const wxImage& now) { return findColour(now, kAboutTitleGlyphs, screenRect).count < 50; });
    saveScreenshot("playing-5-about-closed");
    EXPECT_LT(findColour(closed, kAboutTitleGlyphs, screenRect).count, 50) << "Escape closed the box";
    EXPECT_TRUE(sync(program));
    EXPECT_TRUE(playsOn()) << "playback goes on after the box";
}

} // namespace panes_during_playback_program_test
