#pragma once
/// \file
/// VEK::PluginManager: owner of the framework plug-ins. Start-up discovery
/// (`loadAndRegisterPlugins`, once) loads every library of the install's
/// two plug-in folders, drops the unsupported, superseded (same id, the
/// higher version stays), blocked (`app.blockedplugins["<id>"]`) and those
/// whose requirements are missing (repeated until nothing more drops), orders
/// the rest after the plug-ins they require and registers them in that
/// order. Later single loads and unloads keep the requirements satisfied.
/// Registration runs the plug-in's "onregister.lua" and raises
/// "PLUGIN_LOADED"; unloading runs "preunregister.lua" and raises
/// "PLUGIN_UNLOADED" (each with the id).
///
/// Trust: discovery reads only the environment's application and common
/// plug-in folders, non-recursively; every library, hook script and their
/// folders must pass pluginFiles' ownership rule, and paths are canonical
/// before they are opened. A plug-in file older than the framework library
/// in those folders is refused (it was built against an older framework).

#include "framework/plugins/PluginHandle.h"
#include "framework/windows/IdleEventHandler.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace LuaPlus {
class LuaState;
}

namespace VEK {

class SubPluginManager {
public:
    explicit SubPluginManager(std::uint32_t id) : m_id(id) {}
    virtual ~SubPluginManager() = default;
    std::uint32_t getID() const { return m_id; }

private:
    std::uint32_t m_id;
};

class PluginManager : public IdleEventHandler {
public:
    using HandleList = std::vector<PluginHandle*>;

    /// Registers the `app` functions and creates the plug-in events; the
    /// script and auto-complete managers (and the environment data, for
    /// the time-stamp rules) must be in gVEK.
    explicit PluginManager(const Application::Spec& spec);
    /// Deletes the plug-ins still loaded without unregistering them.
    ~PluginManager() override;

    /// Start-up discovery; only while nothing is loaded.
    void loadAndRegisterPlugins(const std::vector<std::wstring>& folders);
    /// The same with one folder; nothing for null.
    void loadAndRegisterPlugins(const wchar_t* folder);
    bool loadAndRegisterPlugin(const std::wstring& path);
    /// False (Warn) while a loaded plug-in requires it.
    bool unloadAndUnregisterPlugin(PluginHandle* handle);
    bool unloadAndUnregisterPlugin(std::uint32_t id);
    /// Unloads at the next idle processing (at once without window manager);
    /// every id asked for before then is unloaded.
    void unloadAndUnregisterPluginWhenIdle(std::uint32_t id);
    void onIdle(void* data) override;
    /// Unloads everything, dependants first.
    void unregisterAndUnloadAllPlugins();

    bool isPluginLoaded(std::uint32_t id) const { return findLoadedPluginByID(id) != nullptr; }
    bool getPluginResourceDir(std::uint32_t id, std::wstring& out) const;
    /// The library's dlopen handle; false for a null out pointer or an unknown id.
    bool getPluginModuleHandle(std::uint32_t id, void** out) const;
    bool getPluginDynamicLibrary(std::uint32_t id, const wxDynamicLibrary** out) const;
    /// Appends the description of every loaded plug-in, in order.
    void fillPluginInfoList(std::vector<const PluginInfo*>& out) const;
    const HandleList& loadedPlugins() const { return m_loaded; }

    bool registerSubPluginManager(SubPluginManager* manager);
    bool unregisterSubPluginManager(std::uint32_t id);
    bool unregisterSubPluginManager(SubPluginManager* manager);
    SubPluginManager* lookupSubPluginManager(std::uint32_t id) const;

    /// Plug-in files directly in `folder` must not be older than the loaded
    /// library `libraryName` (e.g. "VEKcore").
    void addRequiredLinkLibrary(const std::wstring& folder, const std::wstring& libraryName);
    bool isPluginTimeStampValid(const std::wstring& pluginPath) const;
    bool doesLinkLibraryPredatePlugin(const std::wstring& pluginPath, const std::wstring& libraryName) const;

    /// Kahn's sort, ties in input order: forward puts each plug-in after
    /// those it requires, reverse before them. False (ERR) on a cycle.
    static bool topologicalSort(const HandleList& input, HandleList& output, bool reverse);

protected:
    std::unique_ptr<PluginHandle> loadPlugin(const std::wstring& path);
    void registerPlugin(PluginHandle* handle);
    PluginHandle* findLoadedPluginByID(std::uint32_t id) const;
    void runHook(const PluginHandle& handle, const wchar_t* script);

private:
    struct LinkRule {
        std::wstring folder;
        std::wstring library;
    };

    int luaLoadPlugin(LuaPlus::LuaState* state);
    int luaUnloadPlugin(LuaPlus::LuaState* state);
    int luaGetPluginInfo(LuaPlus::LuaState* state);
    int luaGetPluginResourceDir(LuaPlus::LuaState* state);

    Application::Spec m_spec;
    HandleList m_loaded; ///< owned, in registration order
    std::vector<LinkRule> m_linkRules;
    std::map<std::uint32_t, SubPluginManager*> m_subManagers;
    std::set<std::uint32_t> m_pendingUnloads;
};

} // namespace VEK
