// The process-wide entries of the seams: empty until the program (or a
// test) installs the real piece.

#include "core/seams/MainLoop.h"
#include "framework/app/VEKglobals.h"

namespace KQX {

wxUtils::AppMainLoop*& MainLoopEntry() { return VEK::gVEK.mainLoop; }

} // namespace KQX
