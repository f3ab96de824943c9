#include "framework/plugins/PluginHandle.h"

#include "framework/app/VEKglobals.h"
#include "framework/log/Logger.h"

#include <algorithm>

namespace VEK {

namespace {

constexpr std::size_t LibraryExtensionLength = 3; // ".so"

bool fail(wxDynamicLibrary& library, const wchar_t* text, const std::wstring& path)
{
    gVEK.logger->log(Logger::ERR, std::wstring(text) + path);
    library.Unload();
    return false;
}

} // namespace

PluginHandle::~PluginHandle()
{
    m_plugin.reset(); // the object's code goes with the library
    m_library.Unload();
}

bool PluginHandle::load(const std::wstring& path)
{
    m_plugin.reset();
    m_filename = path;
    if (!m_library.Load(path, wxDL_NOW | wxDL_VERBATIM | wxDL_QUIET))
        return fail(m_library, L"PluginHandle:: Failed to load dynamic library: ", path);
    void* factory = wxDynamicLibrary::RawGetSymbol(m_library.GetLibHandle(), "createVEKplugin");
    if (!factory)
        return fail(m_library, L"PluginHandle:: Library is not an VEK plugin: ", path);
    m_plugin.reset(reinterpret_cast<CreatePluginFunction>(factory)());
    if (!m_plugin)
        return fail(m_library, L"PluginHandle:: Plugin failed to create instance: ", path);
    m_moduleHandle = m_library.GetLibHandle();
    m_plugin->fillPluginInfo(*this);
    m_resourceDir = path.substr(0, path.size() - std::min(path.size(), LibraryExtensionLength)) + L"/";
    return true;
}

} // namespace VEK
