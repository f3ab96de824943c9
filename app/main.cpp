// The program's entry: the one application object, made for wxWidgets,
// which runs it and deletes it. The exit code is 0 unless the run lost
// unsaved work it could not ask about (Kalvora::exitStatus), or no display
// could be opened or the program could not start on it (1).
#include "app/DisplayWatch.h"
#include "app/Kalvora.h"
#include "framework/env/BuildStampBlock.h"

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

VEK_DEFINE_BUILD_STAMP();

int main(int argc, char** argv)
{
    if (!kalvora::displayReachable()) {
        // The toolkit would only assert its way to a silent end.
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "Kalvora cannot start: the display '%s' cannot be opened.\n", display ? display : "");
        return 1;
    }
    kalvora::watchToolkitMessages();
    wxApp::SetInstance(new kalvora::Kalvora(VEK_BUILD_STAMP_BLOCK));
    const int run = wxEntry(argc, argv);
    kalvora::releaseDisplayCheck(); // still held when the toolkit did not start
    if (run != 0 && kalvora::Kalvora::exitStatus() == 0) {
        // The toolkit did not start on the display, or the start failed.
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "Kalvora cannot start on the display '%s'.\n", display ? display : "");
        return 1;
    }
    return kalvora::Kalvora::exitStatus();
}
