#pragma once
/// \file
/// VEK::PluginLoadDropTarget: loads dropped plug-in libraries into
/// gVEK.pluginManager. A dropped folder is searched through all its
/// subfolders (symbolic links to folders are not followed) for ".so"
/// files; a dropped file is loaded as it is. Each load goes through the
/// manager's single load, with its trust rule. Attached to no window yet.

#include <wx/dnd.h>

namespace VEK {

class PluginLoadDropTarget : public wxFileDropTarget {
public:
    /// True when at least one library loaded.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override;
};

} // namespace VEK
