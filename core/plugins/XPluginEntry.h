#pragma once
/// \file
/// One translator plug-in file the plug-in manager found:
/// - KQX::XPluginLibrary: an owned dynamic-library handle, opened
///   RTLD_NOW | RTLD_LOCAL and closed when freed or destroyed, unless it
///   was kept (Keep), which leaves the library in the process for good;
/// - KQX::XPluginEntry: the plug-in's module (bound to the settings
///   database; its address is what the plug-in registers with, so an entry
///   never moves), its library and the two functions while it is loaded,
///   the empty reserved object, the start-up choice, the file name and the
///   path.

#include "core/objects/XModule.h"
#include "core/plugins/XPluginInterface.h"

#include <memory>
#include <string>

namespace KQX {

class XDatabase;

class XPluginLibrary {
public:
    XPluginLibrary() = default;
    ~XPluginLibrary() { Free(); }
    XPluginLibrary(const XPluginLibrary&) = delete;
    XPluginLibrary& operator=(const XPluginLibrary&) = delete;
    XPluginLibrary(XPluginLibrary&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
    XPluginLibrary& operator=(XPluginLibrary&& other) noexcept;

    /// Opens the library at the (absolute, canonical) path; false when the
    /// loader refuses it. A library already held is freed first.
    bool Load(const std::wstring& path);
    /// The exported symbol, null when the library has none or none is held.
    void* Symbol(const char* name) const;
    /// Closes the library; nothing when none is held.
    void Free();
    /// Lets go of the handle without closing it: the library's code stays
    /// in the process (definitions that still point into it may run).
    void Keep() { m_handle = nullptr; }
    bool IsLoaded() const { return m_handle != nullptr; }

private:
    void* m_handle = nullptr;
};

class XPluginEntry {
public:
    XPluginEntry(XDatabase& settings, bool loadOnStartup, std::wstring fileName, std::wstring path);
    virtual ~XPluginEntry() = default;
    XPluginEntry(const XPluginEntry&) = delete;
    XPluginEntry& operator=(const XPluginEntry&) = delete;

    /// The module the plug-in registers with; replaced by a fresh one when
    /// the old one is set aside with a kept library.
    std::unique_ptr<XModule> module;
    XPluginLibrary library;
    XLoadPluginFunction loadFunction = nullptr;
    XUnloadPluginFunction unloadFunction = nullptr;
    XPluginReserved reserved;
    bool loadOnStartup;
    std::wstring fileName;
    /// The folder, "/", and the file name.
    std::wstring path;
};

} // namespace KQX
