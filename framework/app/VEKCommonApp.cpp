#include "framework/app/VEKCommonApp.h"

#include <wx/evtloop.h>

namespace VEK {

// The heap switch of the original platform has no counterpart here: glibc's
// allocator needs none.
VEKCommonApp::VEKCommonApp() = default;

VEKCommonApp::~VEKCommonApp() = default;

void VEKCommonApp::ExitMainLoop()
{
    wxEventLoopBase* loop = GetMainLoop();
    if (loop && loop->IsRunning())
        loop->Exit(exitErrorLevel);
}

} // namespace VEK
