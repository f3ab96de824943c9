// The user's layouts folder and its first-start seeding.

#include "framework/layouts/LayoutFolders.h"

#include "framework/env/FileNames.h"

#include <wx/dir.h>
#include <wx/filename.h>

namespace VEK {

wxString getUserLayoutsDir() { return userConfigHome() + "kalvora/layouts/"; }

// An existing folder counts as seeded even when empty, so layouts the user deleted do not come
// back.
bool seedLayoutsDir(const wxString& userDir, const wxString& shippedDir)
{
    if (wxFileName::DirExists(userDir))
        return true;
    if (!wxFileName::Mkdir(userDir, 0700, wxPATH_MKDIR_FULL))
        return false;
    wxArrayString shipped;
    if (wxFileName::DirExists(shippedDir))
        wxDir::GetAllFiles(shippedDir, &shipped, "*.xml", wxDIR_FILES);
    // The names are joined directly, so userDir must end with a separator, as getUserLayoutsDir's
    // result does.
    for (const wxString& path : shipped)
        wxCopyFile(path, userDir + wxFileName(path).GetFullName(), false);
    return true;
}

} // namespace VEK
