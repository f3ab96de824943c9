// The process-wide entries of the seams: empty until the program (or a
// test) installs the real piece.

#include "core/seams/CommandRunner.h"
#include "core/seams/MainLoop.h"

namespace KQX {

wxUtils::AppMainLoop*& MainLoopEntry()
{
    static wxUtils::AppMainLoop* entry = nullptr;
    return entry;
}

CommandRunner*& InstalledCommandRunner()
{
    static CommandRunner* runner = nullptr;
    return runner;
}

} // namespace KQX
