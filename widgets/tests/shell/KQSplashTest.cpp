// The splash: its timeout modes, the owner's pointer and the fade.
#include "widgets/shell/KQSplash.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/splash.h>
#include <wx/stopwatch.h>

namespace wxUtils {
namespace kq_splash_test {

wxBitmap splashPicture()
{
    wxImage image(120, 60);
    image.SetRGB(wxRect(0, 0, 120, 60), 200, 40, 40);
    image.SetRGB(wxRect(20, 20, 80, 20), 40, 40, 200);
    return wxBitmap(image);
}

TEST(KQSplashTest, PositiveTimeoutClosesItAndNullsTheOwner)
{
    KQSplash* owner = nullptr;
    const wxStopWatch clock;
    new KQSplash(splashPicture(), 2000, nullptr, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR, &owner);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->getTimeout(), 2000);
    EXPECT_EQ(owner->getSplashWindow()->GetSize(), wxSize(120, 60));
    test::settleUntil([&] { return owner->getFadeAlpha() == 255; });
    EXPECT_EQ(owner->getFadeAlpha(), 255) << "the fade ends opaque";
    EXPECT_FALSE(owner->isFading());
    const wxPoint centre = owner->getSplashWindow()->ClientToScreen(wxPoint(60, 30));
    // The X server may show the last paint a little after the fade ends.
    test::settleUntil([&] {
        return test::pixelAt(test::captureXScreen(), centre.x, centre.y) == wxColour(40, 40, 200);
    });
    const wxImage screen = test::saveScreenshot("KQSplash_shown");
    EXPECT_EQ(test::pixelAt(screen, centre.x, centre.y), wxColour(40, 40, 200));
    for (int round = 0; round < 400 && owner; ++round) {
        test::yieldToToolkit();
        wxMilliSleep(10);
    }
    EXPECT_EQ(owner, nullptr);
    EXPECT_GE(clock.Time(), 1990);
    test::settleFor(50); // the deferred destruction
}

// A start-up that keeps the GUI thread busy past the timeout: the fade has
// not run yet, so the splash must still be shown for its time afterwards.
TEST(KQSplashTest, ABusyStartUpStillShowsItForItsTimeout)
{
    KQSplash* owner = nullptr;
    new KQSplash(splashPicture(), 300, nullptr, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR, &owner);
    wxMilliSleep(600);
    // Counted from before the fade ends: the timeout starts when it has, so
    // the splash stays at least that long after this point however slowly
    // the fade's ticks arrive on a busy machine.
    const wxStopWatch shown;
    test::settleUntil([&] { return !owner || owner->getFadeAlpha() == 255; });
    ASSERT_NE(owner, nullptr) << "closed before it was ever drawn";
    EXPECT_TRUE(owner->isTimerRunning());
    for (int round = 0; round < 300 && owner; ++round) {
        test::yieldToToolkit();
        wxMilliSleep(10);
    }
    EXPECT_EQ(owner, nullptr);
    EXPECT_GE(shown.Time(), 250);
    test::settleFor(50);
}

TEST(KQSplashTest, NegativeTimeoutOnlyAllowsClosingAndZeroRunsNoTimer)
{
    KQSplash* owner = nullptr;
    const wxStopWatch clock;
    new KQSplash(splashPicture(), -2000, nullptr, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR, &owner);
    ASSERT_NE(owner, nullptr);
    bool closableEarly = false;
    while (clock.Time() < 1800) {
        test::yieldToToolkit();
        wxMilliSleep(10);
        const bool closable = owner->canClose();
        closableEarly = closableEarly || (closable && clock.Time() < 1950);
    }
    EXPECT_FALSE(closableEarly);
    test::settleUntil([&] { return owner->canClose(); });
    EXPECT_TRUE(owner->canClose());
    test::settleFor(300);
    ASSERT_NE(owner, nullptr) << "it stays until its owner closes it";
    owner->Close(true);
    EXPECT_EQ(owner, nullptr);
    test::settleFor(50);

    KQSplash* still = nullptr;
    new KQSplash(splashPicture(), 0, nullptr, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR, &still);
    EXPECT_FALSE(still->isTimerRunning());
    test::settleFor(200);
    EXPECT_FALSE(still->canClose());
    still->Close(true);
    test::settleFor(50);
}

} // namespace kq_splash_test
} // namespace wxUtils
