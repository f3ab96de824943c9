/*
 * Checks the memory layout of the global record, and the way from a Lua call to the exit level of
 * the running application. For the latter, a local application object receives what scripts set
 * through app.setErrorLevel.
 */
#include "framework/app/VEKCommonApp.h"
#include "framework/app/VEKglobals.h"
#include "framework/tests/FrameworkFixture.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace VEK {
namespace globals_test {
TEST(GlobalsTest, MembersKeepTheirOrder)
{
    // Other libraries read the members of the exported record by position.
    const std::size_t offsets[] = {
        offsetof(VEKglobals, logger),        offsetof(VEKglobals, scriptManager),
        offsetof(VEKglobals, pluginManager), offsetof(VEKglobals, windowManager),
        offsetof(VEKglobals, envData),       offsetof(VEKglobals, colourManager),
        offsetof(VEKglobals, autoCompleteManager), offsetof(VEKglobals, guiServices),
        offsetof(VEKglobals, mainLoop),
    };
    // With pointers of 8 bytes, windowManager at index 3 must lie at offset 24.
    for (std::size_t i = 0; i < std::size(offsets); ++i)
        EXPECT_EQ(offsets[i], i * sizeof(void*)) << "member " << i + 1;
    // Catches a member added at the end, which the offsets alone would miss.
    EXPECT_EQ(sizeof(VEKglobals), 9 * sizeof(void*));
}

class TestApp : public VEKCommonApp {
public:
    void onMainFrameClosing() override {}
};

using CommonAppTest = testing::FrameworkTest;

TEST_F(CommonAppTest, ErrorLevelReachesTheRunningApplicationAndExitWithoutALoopDoesNothing)
{
    TestApp app; // becomes wxTheApp while it lives
    EXPECT_EQ(app.exitErrorLevel, 0);
    EXPECT_FALSE(app.startupFailed);
    app.ExitMainLoop(); // no event loop runs: nothing happens
    run("app.setErrorLevel(7.9)");
    // The fraction is cut off, not rounded: 7.9 gives 7.
    EXPECT_EQ(app.exitErrorLevel, 7);
    // pcall catches the error, so run itself succeeds; the string '3' is refused and the level
    // stays 7.
    run("ok, message = pcall(app.setErrorLevel, '3')");
    EXPECT_EQ(global("ok"), "false");
    EXPECT_EQ(app.exitErrorLevel, 7);
    wxApp::SetInstance(nullptr);
}

} // namespace globals_test
} // namespace VEK
