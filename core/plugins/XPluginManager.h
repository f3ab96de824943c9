#pragma once
/// \file
/// KQX::XPluginManager: finds the translator plug-ins (files "*.kdl"), keeps
/// one entry per file name with its load-on-startup choice, loads and
/// unloads them, and tells its observers when its state changed. The
/// application creates one at Startup and deletes it at Shutdown; the main
/// program calls Startup with its plug-in folder and Shutdown at exit.
///
/// Where plug-ins come from: the folder Startup is given (the
/// installation's plug-in folder) and the folders of `PluginPaths` in the
/// settings database's scene settings object, in that order; never a
/// scene's settings. Folders must be absolute. A folder or a plug-in file
/// that is not owned by the user or root or that others may write is
/// refused with a warning (the framework's rule, VEK::pluginFiles); a
/// plug-in is opened by its canonical path, RTLD_NOW | RTLD_LOCAL, and only
/// when that path still lies inside its folder. Each folder's files are
/// listed in name order.
///
/// Entries are keyed by the exact file name (letter case counts): a file
/// name met again in a later folder is skipped with a warning. The
/// settings' `Plugins` array holds one element ("Filename",
/// "LoadOnStartup") per entry at the entry's index; a scan reads the
/// choices back from it by file name and then rebuilds it.
///
/// Definitions and code: a plug-in's definitions run code of its library,
/// so a library is freed only after its module's definitions are gone.
/// When they cannot be withdrawn (objects of them are alive), the library
/// stays loaded: UnloadPlugin refuses; unloading everything logs the
/// refusal and keeps the library and its module until the process ends;
/// a plug-in that refuses to load has whatever it registered withdrawn
/// first.
///
/// Observers hear once when the outermost Lock ends; every operation runs
/// inside one lock, also when it fails or changes nothing. No operation
/// throws; failures answer false and log one line. GUI thread only.

#include <memory>
#include <string>

namespace KQX {

class XPluginManagerState;

/// Told when the plug-in manager's state changed; the default does nothing.
class XPluginManagerObserver {
public:
    XPluginManagerObserver() = default;
    XPluginManagerObserver(const XPluginManagerObserver&) = default;
    XPluginManagerObserver& operator=(const XPluginManagerObserver&) = default;
    virtual ~XPluginManagerObserver() = default;

    virtual void OnPluginManagerChanged() {}
};

class XPluginManager {
public:
    /// The file extension of translator plug-ins.
    static const std::wstring PluginFileExtension; ///< "kdl"

    XPluginManager();
    /// Unloads every plug-in as Shutdown does (without its change block).
    ~XPluginManager();
    XPluginManager(const XPluginManager&) = delete;
    XPluginManager& operator=(const XPluginManager&) = delete;

    /// Startup with no start-up folder (only `PluginPaths` is scanned).
    void Startup();
    /// In one change block of the settings database ("Plugin Manager
    /// Startup"): unloads everything when started, scans the folder and
    /// then `PluginPaths`, and loads each entry whose choice is set.
    void Startup(const std::wstring& folder);
    /// In one change block ("Plugin Manager Shutdown"): for each entry in
    /// order runs KQX_UnLoadPlugin, unregisters its module and frees its
    /// library (see above for a refusal); empties the list. The `Plugins`
    /// array keeps the choices.
    void Shutdown();

    /// Loads the entry's library and runs KQX_LoadPlugin; false, logged,
    /// for an index out of range, a loaded entry, a refused or unloadable
    /// file, a missing function or a plug-in that refuses.
    bool LoadPlugin(unsigned index);
    /// Unregisters the module, runs KQX_UnLoadPlugin and frees the library;
    /// false, logged, for an index out of range, an entry not loaded, a
    /// module that refuses (the plug-in stays loaded) or a plug-in whose
    /// unload function fails (it stays loaded, its module unregistered).
    bool UnloadPlugin(unsigned index);
    /// The forms by exact file name; without such an entry they log "No
    /// settings exist for a plugin named "<name>". Is it in the plugin
    /// path?" and answer false.
    bool LoadPlugin(const std::wstring& fileName);
    bool UnloadPlugin(const std::wstring& fileName);

    unsigned PluginCount() const;
    /// False for an index out of range.
    bool IsLoaded(unsigned index) const;
    /// The entry's path or file name; the database's empty string for an
    /// index out of range.
    const std::wstring& Path(unsigned index) const;
    const std::wstring& Filename(unsigned index) const;
    /// "LoadOnStartup" of element `index` of the settings' `Plugins` array
    /// (what the user chose, read from the settings); false past its end.
    bool LoadOnStartup(unsigned index) const;

    /// Adds the observer unless it is already there.
    void AddObserver(XPluginManagerObserver& observer);
    /// Removes the observer; logs an error when it was never added.
    void RemoveObserver(XPluginManagerObserver& observer);
    /// Nested locks: the observers hear when the outermost one ends.
    void Lock();
    void Unlock();

private:
    std::unique_ptr<XPluginManagerState> m_state;
};

/// A scoped lock of the plug-in manager.
class XPluginManagerChangeBlock {
public:
    explicit XPluginManagerChangeBlock(XPluginManager& manager) : m_manager(manager) { m_manager.Lock(); }
    virtual ~XPluginManagerChangeBlock() { m_manager.Unlock(); }
    XPluginManagerChangeBlock(const XPluginManagerChangeBlock&) = delete;
    XPluginManagerChangeBlock& operator=(const XPluginManagerChangeBlock&) = delete;

private:
    XPluginManager& m_manager;
};

} // namespace KQX
