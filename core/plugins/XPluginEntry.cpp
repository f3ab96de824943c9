/*
 * Manages the ownership of a plug-in's dynamic library and builds the entry that holds it. At most
 * one handle is held at a time: loading or move-assigning first closes the one in place, and a
 * null handle means there is nothing to close.
 */
#include "core/plugins/XPluginEntry.h"

#include "platform/kqutils/StringUtils.h"

#include <dlfcn.h>

namespace KQX {

XPluginLibrary& XPluginLibrary::operator=(XPluginLibrary&& other) noexcept
{
    if (this != &other) {
        // Closes the library held so far, whose handle would otherwise be lost when overwritten.
        Free();
        m_handle = other.m_handle;
        // Leaves a single owner; otherwise the destructor of the source would close the same
        // handle again.
        other.m_handle = nullptr;
    }
    return *this;
}

bool XPluginLibrary::Load(const std::wstring& path)
{
    // The old library goes before the new one is tried, so a failed load leaves none held.
    Free();
    // RTLD_NOW resolves undefined symbols here, so a plug-in lacking one fails to load instead of
    // failing at a later call. RTLD_LOCAL keeps its symbols from resolving references in libraries
    // loaded afterwards.
    m_handle = dlopen(KQutils::wstringToString(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    return m_handle != nullptr;
}

void* XPluginLibrary::Symbol(const char* name) const { return m_handle ? dlsym(m_handle, name) : nullptr; }

// Pointers obtained from Symbol must not be used once the library has been unloaded.
void XPluginLibrary::Free()
{
    if (m_handle)
        dlclose(m_handle);
    // Makes a repeated call, such as the destructor's after an explicit Free, do nothing.
    m_handle = nullptr;
}

// Opens no library: the entry starts with a module bound to the settings and null function
// pointers.
XPluginEntry::XPluginEntry(XDatabase& settings, bool startupChoice, std::wstring name, std::wstring filePath)
    : module(std::make_unique<XModule>(settings)),
      loadOnStartup(startupChoice),
      fileName(std::move(name)),
      path(std::move(filePath))
{
}

} // namespace KQX
