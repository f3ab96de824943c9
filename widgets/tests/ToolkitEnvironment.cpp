// Starts the toolkit once for a whole GUI test executable (run under a
// virtual X server when there is no display). A toolkit assertion fails the
// running test instead of opening a dialog, and logged messages go to
// standard error: the toolkit's own log target would show them in a modal
// box that nobody closes when a later test changes the log target.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>

namespace wxUtils {
namespace toolkit_environment {

class ToolkitEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static char name[] = "KalvoraGuiTests";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                              const wxString& msg) {
            ADD_FAILURE() << "toolkit assertion " << cond << " in " << func << " at " << file << ":" << line
                          << ": " << msg;
        });
        // No accessibility bridge: it connects to a bus of its own, whose
        // library keeps what it allocated past the end of the process (the
        // leak check reports it), and no test reads it.
        ::setenv("NO_AT_BRIDGE", "1", 0);
        wxApp::SetInstance(new wxApp); // owned and deleted by the toolkit
        ASSERT_TRUE(wxEntryStart(argc, argv)) << "no display: run under xvfb-run";
        ASSERT_TRUE(wxTheApp->CallOnInit());
        delete wxLog::SetActiveTarget(new wxLogStderr);
    }
    void TearDown() override { wxEntryCleanup(); }
};

const auto* const toolkit = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

} // namespace toolkit_environment
} // namespace wxUtils
