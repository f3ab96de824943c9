#pragma once
/// \file
/// VEK::PluginHandle: one loaded plug-in library, the object its factory
/// made (owned, deleted before the library is released) and the plug-in's
/// description. The resource folder is the library path without its ".so",
/// plus "/". Libraries are opened RTLD_NOW | RTLD_LOCAL.

#include "framework/plugins/Plugin.h"

#include <wx/dynlib.h>

#include <memory>

namespace VEK {

class PluginHandle : public PluginInfo {
public:
    PluginHandle() = default;
    ~PluginHandle() override;
    PluginHandle(const PluginHandle&) = delete;
    PluginHandle& operator=(const PluginHandle&) = delete;

    /// Loads the library, creates and describes the plug-in; false (logged
    /// at ERR) leaves no library and no object.
    bool load(const std::wstring& path);

    Plugin* getPlugin() const { return m_plugin.get(); }
    const wxDynamicLibrary& getLibrary() const { return m_library; }
    void* getModuleHandle() const { return m_moduleHandle; }
    const std::wstring& getFilename() const { return m_filename; }
    const std::wstring& getResourceDir() const { return m_resourceDir; }

    int inDegree = 0; ///< scratch counter of the manager's dependency sort

private:
    wxDynamicLibrary m_library;
    std::unique_ptr<Plugin> m_plugin;
    std::wstring m_filename;
    std::wstring m_resourceDir;
    void* m_moduleHandle = nullptr;
};

} // namespace VEK
