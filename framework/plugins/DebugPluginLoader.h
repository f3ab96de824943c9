#pragma once
/// \file
/// VEK::DebugPluginLoader: finds and loads the debug-hook plug-ins
/// (DebugPlugin.h), keeps their objects and passes each hook on to all of
/// them in load order.
///
/// LoadPlugins reads the "*.so" files directly in each folder (folders in
/// the order given, files in name order). A file is loaded only when it and
/// its folder pass the plug-in file rule (PluginFileRules.h: owned by the
/// user or root, writable by nobody else) and it is not older than the
/// framework library libVEKcore ("DebugPluginLoader:: Ignoring because dll
/// predates VEKcore: %s"); it is opened with every symbol resolved at once
/// and its symbols kept to itself (RTLD_NOW | RTLD_LOCAL). A library
/// without "createVEKdebugPlugin" is unloaded without a word. The program
/// passes only its install's plug-in folders, and only in development
/// builds.
///
/// Everything the loader has to say is kept in a buffered logger until
/// postGVEKcreate (or dumpLog) hands it to the framework's logger, which
/// does not exist while the plug-ins load. postGVEKcreate also registers
/// app.getDebugPlugins(), the array of the plug-ins' file names.
///
/// UnloadPlugins deletes the objects, then unloads the libraries; the
/// destructor does it for plug-ins still loaded.

#include "platform/kqutils/BufferedLogger.h"
#include "platform/kqutils/Vector.h"

#include <wx/string.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace LuaPlus {
class LuaState;
}

namespace VEK {

class DebugPlugin;

class DebugPluginLoader {
public:
    DebugPluginLoader();
    virtual ~DebugPluginLoader();
    DebugPluginLoader(const DebugPluginLoader&) = delete;
    DebugPluginLoader& operator=(const DebugPluginLoader&) = delete;

    virtual void LoadPlugins(const KQutils::Vector<wxString>& folders);
    virtual void LoadPlugins(const wxString& folder);
    virtual void UnloadPlugins();

    virtual void preGVEKcreate();
    /// Hands the buffered messages to gVEK's logger, registers
    /// app.getDebugPlugins, then calls the plug-ins.
    virtual void postGVEKcreate();
    virtual void prePluginLoad();
    virtual void postPluginLoad();
    virtual void prePluginUnload();
    virtual void postPluginUnload();
    virtual void preGVEKdestroy();
    virtual void postGVEKdestroy();

    /// The loaded plug-ins' file names in load order.
    std::vector<wxString> getFileNames() const;
    const KQutils::BufferedLogger& getBufferedLogger() const { return *m_log; }

protected:
    /// Hands the buffered messages to gVEK's logger (kept while there is none).
    void dumpLog();

private:
    /// Calls `hook` of every plug-in in load order.
    void callAll(void (DebugPlugin::*hook)());
    /// Loads one library unless it is older than `reference`.
    void loadFile(const wxString& path, const std::optional<std::filesystem::file_time_type>& reference);
    int luaGetDebugPlugins(LuaPlus::LuaState* state);

    std::vector<DebugPlugin*> m_plugins; ///< owned; deleted by UnloadPlugins
    std::vector<void*> m_libraries;      ///< dlopen handles, in the same order
    std::unique_ptr<KQutils::BufferedLogger> m_log;
};

} // namespace VEK
