#pragma once
/// \file
/// VEK::DebugPlugin: the base of debug-hook plug-ins, libraries a program
/// built on the framework loads before anything else (in development builds
/// only) so that they can watch the framework's managers being made and
/// deleted and the framework plug-ins being loaded and unloaded. A library
/// exports `extern "C" VEK::DebugPlugin* createVEKdebugPlugin()`; every hook
/// does nothing unless overridden.

#include <wx/string.h>

namespace VEK {

class DebugPlugin {
public:
    DebugPlugin() = default;
    DebugPlugin(const DebugPlugin&) = default;
    DebugPlugin& operator=(const DebugPlugin&) = default;
    virtual ~DebugPlugin() = default;

    /// After the debug-hook plug-ins are loaded, before the managers exist.
    virtual void preGVEKcreate() {}
    /// After the managers up to the window manager exist and the log is open.
    virtual void postGVEKcreate() {}
    virtual void prePluginLoad() {}
    virtual void postPluginLoad() {}
    virtual void prePluginUnload() {}
    virtual void postPluginUnload() {}
    virtual void preGVEKdestroy() {}
    virtual void postGVEKdestroy() {}

    /// The library's path; empty until the loader sets it.
    const wxString& getFileName() const { return m_fileName; }
    void setFileName(const wxString& path) { m_fileName = path; }

private:
    wxString m_fileName;
};

/// The factory every debug-hook library exports.
using CreateDebugPluginFunction = DebugPlugin* (*)();

} // namespace VEK
