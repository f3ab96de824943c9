// The splash of an installation, seen on the X screen as a user sees it:
// up while the program starts, gone once its time has passed and the main
// window is up.
#include "app/tests/ProgramRun.h"
#include "widgets/tests/ScreenCapture.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/utils.h>

#include <cstdlib>
#include <fstream>

namespace program_splash_test {

using kalvora::test::ProgramRun;
namespace fs = std::filesystem;

wxImage grabScreen() { return wxUtils::test::captureXScreen(); }

void savePicture(const wxImage& image, const std::string& name)
{
    fs::create_directories(KALVORA_SCREENSHOT_DIR);
    wxUtils::test::savePicturePng(image, (fs::path(KALVORA_SCREENSHOT_DIR) / name).string());
}

/// The splash picture's orange underline, 50 right of and 13 below its
/// centre; the splash is centred on the screen.
bool showsSplash(const wxImage& screen)
{
    const int cx = screen.GetWidth() / 2 + 50, cy = screen.GetHeight() / 2 + 13;
    for (int y = cy - 1; y <= cy + 1; ++y)
        for (int x = cx - 1; x <= cx + 1; ++x)
            if (std::abs(screen.GetRed(x, y) - 255) < 8 && std::abs(screen.GetGreen(x, y) - 170) < 8 &&
                std::abs(screen.GetBlue(x, y) - 60) < 8)
                return true;
    return false;
}

TEST(ProgramSplash, InstallationShowsItsSplashUntilTheMainWindowIsUp)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    ProgramRun program(std::string(info->test_suite_name()) + "." + info->name(), KALVORA_STAGE_DIR);
    fs::copy_file(fs::path(KALVORA_STAGE_DIR) / "resources" / "kalvoraSplash.png",
                  program.root() / "resources" / "kalvoraSplash.png", fs::copy_options::overwrite_existing);
    const std::string go = (program.root() / "go").string();
    program.writeFile("scripts/startup_splash.lua", R"(
local function waitForTest()
  if app.fileExists(")" + go + R"(") then app.exit() else app.idleCallBack(waitForTest) end
end
app.idleCallBack(function() app.log("TEST: up") waitForTest() end)
)");
    ASSERT_TRUE(program.start());
    bool seen = false;
    for (int round = 0; round < 400 && !seen; ++round) {
        const wxImage screen = grabScreen();
        seen = showsSplash(screen);
        if (seen)
            savePicture(screen, "kalvora-splash.png");
        else
            wxMilliSleep(50);
    }
    EXPECT_TRUE(seen) << "no splash on the screen";
    ASSERT_TRUE(program.waitForLog("TEST: up"));
    bool gone = false;
    for (int round = 0; round < 100 && !gone; ++round) {
        wxMilliSleep(100);
        gone = !showsSplash(grabScreen());
    }
    EXPECT_TRUE(gone) << "the splash outlived its three seconds";
    savePicture(grabScreen(), "kalvora-after-splash.png");
    std::ofstream(go) << "go";
    EXPECT_EQ(program.wait(), 0);
}

} // namespace program_splash_test
