#pragma once
/// \file
/// The contract between the framework and its plug-in libraries. A plug-in
/// library exports `extern "C" VEK::Plugin* createVEKplugin()`; the manager
/// drives the object it returns: fillPluginInfo → supportsApplication →
/// registerPlugin → … → unregisterPlugin → destructor (a refused object sees
/// only its destructor after the steps it reached). The object is deleted
/// while its library is still loaded.

#include <cstdint>
#include <string>
#include <vector>

namespace VEK {

namespace Application {
/// The running application, as handed to every plug-in.
struct Spec {
    std::wstring name;
    std::wstring vendor;
};
} // namespace Application

/// What a plug-in says of itself; the base of the loaded-plug-in handle.
class PluginInfo {
public:
    virtual ~PluginInfo() = default;

    std::uint32_t getID() const { return m_id; }
    void setID(std::uint32_t id) { m_id = id; }
    std::uint32_t getVersion() const { return m_version; }
    void setVersion(std::uint32_t version) { m_version = version; }
    const wchar_t* getName() const { return m_name.c_str(); }
    void setName(const wchar_t* text) { m_name = text; }
    const wchar_t* getVersionString() const { return m_versionString.c_str(); }
    void setVersionString(const wchar_t* text) { m_versionString = text; }
    const wchar_t* getVendor() const { return m_vendor.c_str(); }
    void setVendor(const wchar_t* text) { m_vendor = text; }
    const wchar_t* getCopyright() const { return m_copyright.c_str(); }
    void setCopyright(const wchar_t* text) { m_copyright = text; }
    const wchar_t* getDescription() const { return m_description.c_str(); }
    void setDescription(const wchar_t* text) { m_description = text; }
    /// The ids of the plug-ins that must be registered first, as added.
    const std::vector<std::uint32_t>& getPluginDependencies() const { return m_dependencies; }
    void addRequiredPlugin(std::uint32_t id) { m_dependencies.push_back(id); }

private:
    std::uint32_t m_id = 0;
    std::uint32_t m_version = 0;
    std::wstring m_name = L"Not Specified";
    std::wstring m_versionString = L"Not Specified";
    std::wstring m_vendor = L"Not Specified";
    std::wstring m_copyright = L"Not specified";
    std::wstring m_description = L"Not Specified";
    std::vector<std::uint32_t> m_dependencies;
};

class Plugin {
public:
    Plugin() = default;
    Plugin(const Plugin&) = default;
    virtual ~Plugin() = default;
    /// Registers what the plug-in contributes (windows, functions, events).
    virtual void registerPlugin() = 0;
    virtual void unregisterPlugin() = 0;
    /// Sets id, version, texts and required plug-ins in `info`.
    virtual void fillPluginInfo(PluginInfo& info) = 0;
    virtual bool supportsApplication(const Application::Spec&) { return true; }
};

/// The factory every plug-in library exports.
using CreatePluginFunction = Plugin* (*)();

} // namespace VEK
