// The user's layouts folder and its first-start seeding.

#include "framework/layouts/LayoutFolders.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <cstdlib>

namespace VEK {

wxString getUserLayoutsDir()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    wxString home;
    if (xdg && xdg[0] == '/') {
        home = wxString::FromUTF8(xdg);
    } else {
        const char* user = std::getenv("HOME");
        home = wxString::FromUTF8(user ? user : "") + "/.config";
    }
    if (!home.EndsWith("/"))
        home += "/";
    return home + "kalvora/layouts/";
}

bool seedLayoutsDir(const wxString& userDir, const wxString& shippedDir)
{
    if (wxFileName::DirExists(userDir))
        return true;
    if (!wxFileName::Mkdir(userDir, 0700, wxPATH_MKDIR_FULL))
        return false;
    wxArrayString shipped;
    if (wxFileName::DirExists(shippedDir))
        wxDir::GetAllFiles(shippedDir, &shipped, "*.xml", wxDIR_FILES);
    for (const wxString& path : shipped)
        wxCopyFile(path, userDir + wxFileName(path).GetFullName(), false);
    return true;
}

} // namespace VEK
