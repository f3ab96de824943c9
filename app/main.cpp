// The program's entry: the one application object, made for wxWidgets,
// which runs it and deletes it. The exit code is 0 unless the run lost
// unsaved work it could not ask about (Kalvora::exitStatus).
#include "app/Kalvora.h"
#include "framework/env/BuildStampBlock.h"

#include <wx/init.h>

VEK_DEFINE_BUILD_STAMP();

int main(int argc, char** argv)
{
    wxApp::SetInstance(new kalvora::Kalvora(VEK_BUILD_STAMP_BLOCK));
    wxEntry(argc, argv);
    return kalvora::Kalvora::exitStatus();
}
