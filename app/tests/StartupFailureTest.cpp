// When the framework layer fails there is no window manager and no main
// loop to act on the exit request: the program must still end, after its
// message, instead of waiting for ever.
#include "app/Kalvora.h"
#include "framework/app/VEKglobals.h"

#include <gtest/gtest.h>

#include <wx/init.h>

namespace startup_failure_test {

/// A machine whose processor clock cannot be calibrated.
class UncalibratedKalvora : public kalvora::Kalvora {
public:
    UncalibratedKalvora() : kalvora::Kalvora(nullptr) {}

protected:
    bool createEnvironment() override { return false; }
};

TEST(ProgramStartupFailure, FrameworkLayerFailureEndsTheProgram)
{
    static char name[] = "kalvora";
    static char unattended[] = "--unattended";
    char* argv[] = {name, unattended, nullptr};
    int argc = 2;
    ::testing::internal::CaptureStderr();
    wxApp::SetInstance(new UncalibratedKalvora); // deleted by wxEntry
    wxEntry(argc, argv);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Message box 'Kalvora': A serious internal error has occurred. kalvora cannot start."),
              std::string::npos)
        << errors;
    // Nothing of the framework outlives the failed start.
    EXPECT_EQ(VEK::gVEK.logger, nullptr);
    EXPECT_EQ(VEK::gVEK.mainLoop, nullptr);
    EXPECT_EQ(VEK::gVEK.envData, nullptr);
}

} // namespace startup_failure_test
