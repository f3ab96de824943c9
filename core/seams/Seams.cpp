// The process-wide entries of the seams: empty until the program (or a
// test) installs the real piece.

#include "core/seams/CommandRunner.h"
#include "core/seams/MainLoop.h"
#include "framework/app/VEKglobals.h"

namespace KQX {

wxUtils::AppMainLoop*& MainLoopEntry() { return VEK::gVEK.mainLoop; }

CommandRunner*& InstalledCommandRunner()
{
    static CommandRunner* runner = nullptr;
    return runner;
}

} // namespace KQX
