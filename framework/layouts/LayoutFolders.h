#pragma once
/// \file
/// Where the program keeps its layout files: the user's folder
/// $XDG_CONFIG_HOME/kalvora/layouts/ (~/.config when the variable is unset
/// or relative). On a first start (no such folder) it is made and seeded
/// with the layouts the install ships in its "layouts/" folder.

#include <wx/string.h>

namespace VEK {

/// The user's layouts folder, ending with "/".
wxString getUserLayoutsDir();
/// Makes `userDir` when it does not exist and copies every "*.xml" file of
/// `shippedDir` into it; nothing when it exists. False when it could not be
/// made.
bool seedLayoutsDir(const wxString& userDir, const wxString& shippedDir);

} // namespace VEK
