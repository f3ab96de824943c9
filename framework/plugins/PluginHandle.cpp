/*
 * Opens a plug-in library, has its factory make the plug-in object and lets that object describe
 * itself into the handle; a step that fails goes through fail, which logs the reason and unloads.
 */
#include "framework/plugins/PluginHandle.h"

#include "framework/app/VEKglobals.h"
#include "framework/log/Logger.h"

#include <algorithm>

#include <dlfcn.h>

namespace VEK {

namespace {

constexpr std::size_t LibraryExtensionLength = 3; // ".so"

bool fail(wxDynamicLibrary& library, const std::wstring& reason, const std::wstring& path)
{
    gVEK.logger->log(Logger::ERR, L"Plug-in '" + path + L"' not loaded: " + reason + L".");
    library.Unload();
    return false;
}

/// The system's words for the last library that did not load.
std::wstring loadFailure()
{
    // dlerror clears its text when read, so this must run before another dl call, such as the
    // unload in fail.
    const char* text = ::dlerror();
    return text ? wxString::FromUTF8(text).ToStdWstring() : std::wstring(L"the library could not be loaded");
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
    // Quiet, because fail logs the reason itself.
    if (!m_library.Load(path, wxDL_NOW | wxDL_VERBATIM | wxDL_QUIET))
        return fail(m_library, loadFailure(), path);
    void* factory = wxDynamicLibrary::RawGetSymbol(m_library.GetLibHandle(), "createVEKplugin");
    if (!factory)
        return fail(m_library, L"the library is no plug-in of this program (it lacks the function createVEKplugin)",
                    path);
    m_plugin.reset(reinterpret_cast<CreatePluginFunction>(factory)());
    if (!m_plugin)
        return fail(m_library, L"the plug-in made no plug-in object", path);
    m_moduleHandle = m_library.GetLibHandle();
    m_plugin->fillPluginInfo(*this);
    // "/p/abc.so" gives "/p/abc/"; the min keeps a path shorter than the extension from wrapping
    // the unsigned length.
    m_resourceDir = path.substr(0, path.size() - std::min(path.size(), LibraryExtensionLength)) + L"/";
    return true;
}

} // namespace VEK
