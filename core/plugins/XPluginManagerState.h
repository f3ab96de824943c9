#pragma once
/// \file
/// KQX::XPluginManagerState: what a plug-in manager holds (the manager
/// keeps only a pointer to it) and the steps its operations share. Entries
/// are held by pointer so that a module's address, which a loaded plug-in
/// registered with, never changes.
///
/// `kept` holds the modules and libraries of plug-ins whose definitions
/// could not be withdrawn when everything was unloaded: the definitions
/// stay in the settings database and run the library's code, so the
/// library is never closed; the module stays until the state goes, so no
/// new module takes its address while the database still files
/// definitions under it.

#include "core/plugins/XPluginEntry.h"

#include "platform/kqutils/Vector.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KQX {

class XPluginManagerObserver;
class XSceneSettings;

class XPluginManagerState {
public:
    XPluginManagerState();
    /// Unloads every plug-in as Shutdown does; kept libraries stay open.
    virtual ~XPluginManagerState();
    XPluginManagerState(const XPluginManagerState&) = delete;
    XPluginManagerState& operator=(const XPluginManagerState&) = delete;

    void Lock() { ++lockCount; }
    /// Tells every observer, in list order, when the count reaches 0.
    void Unlock();

    /// For each entry in order: KQX_UnLoadPlugin, then its module
    /// unregistered (a refusal logged and the library kept), then its
    /// library freed; empties the list and the name index; clears started.
    void UnloadAll();
    /// Reads the start-up choices from the settings' `Plugins` array,
    /// empties it, and lists the plug-ins of the folder (when not empty)
    /// and of `PluginPaths`; sets started.
    void Scan(const std::wstring& folder);

    /// Withdraws the module's definitions; when one refuses, sets the
    /// module and the library aside in `kept` and gives the entry a fresh
    /// module and no library. False when it had to set them aside.
    bool WithdrawOrKeep(XPluginEntry& entry);

    std::vector<std::unique_ptr<XPluginEntry>> entries;
    /// Exact file name to entry index.
    std::map<std::wstring, unsigned> nameIndex;
    KQutils::Vector<XPluginManagerObserver*> observers;
    int lockCount = 0;
    bool started = false;

    struct Kept {
        std::unique_ptr<XModule> module;
        XPluginLibrary library;
    };
    std::vector<Kept> kept;

private:
    void scanFolder(const std::wstring& folder, const std::map<std::wstring, bool>& choices,
                    XSceneSettings& settings);
    void addEntry(const std::wstring& fileName, const std::wstring& path, bool loadOnStartup,
                  XSceneSettings& settings);
};

} // namespace KQX
