/*
 * Hands dropped files, and the libraries found below dropped folders, to the plug-in manager one
 * by one and tells whether one of them loaded.
 */
#include "framework/plugins/PluginLoadDropTarget.h"

#include "framework/app/VEKglobals.h"
#include "framework/plugins/PluginManager.h"

#include <filesystem>

namespace VEK {

bool PluginLoadDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& names)
{
    namespace fs = std::filesystem;
    bool loaded = false;
    for (const wxString& name : names) {
        const fs::path path(name.utf8_string());
        std::error_code error;
        if (fs::is_directory(path, error)) {
            for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error))
                if (it->path().extension() == ".so" && !it->is_directory(error))
                    loaded |= gVEK.pluginManager->loadAndRegisterPlugin(it->path().wstring());
        } else if (fs::exists(path, error)) {
            // The operator |= does not short-circuit, so loading goes on after the first success,
            // which || would prevent.
            loaded |= gVEK.pluginManager->loadAndRegisterPlugin(path.wstring());
        }
    }
    return loaded;
}

} // namespace VEK
