// Discovery, checks, dependency order, registration and unloading of the
// framework plug-ins.

#include "framework/plugins/PluginManager.h"

#include "framework/app/VEKglobals.h"
#include "framework/env/EnvData.h"
#include "framework/log/Logger.h"
#include "framework/plugins/PluginFileRules.h"
#include "framework/script/ScriptManager.h"
#include "framework/windows/WindowManager.h"
#include "platform/kqutils/StringUtils.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <filesystem>

#include <link.h>
#include <sys/stat.h>

namespace VEK {

namespace fs = std::filesystem;

namespace {

Logger& log() { return *gVEK.logger; }

/// The handle's required ids without repeats, in first-listed order.
std::vector<std::uint32_t> distinctDependencies(const PluginHandle& handle)
{
    // A requirement listed twice must count once, or the sort's counter would never get back to
    // zero.
    std::vector<std::uint32_t> ids;
    for (const std::uint32_t id : handle.getPluginDependencies())
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    return ids;
}

bool dependsOn(const PluginHandle& handle, std::uint32_t id)
{
    const auto& deps = handle.getPluginDependencies();
    return std::find(deps.begin(), deps.end(), id) != deps.end();
}

/// The folder part of a path, canonical where it exists, without a
/// trailing separator.
std::string folderOf(const std::wstring& path)
{
    // Only the parent part counts: "/a/b/" gives "/a/b" but "/a/b" gives "/a". A folder stands for
    // itself only with a trailing separator or a dummy file name behind it.
    std::error_code error;
    fs::path folder = fs::path(KQutils::wstringToString(path)).parent_path();
    const fs::path resolved = fs::weakly_canonical(fs::absolute(folder), error);
    return (error ? folder : resolved).string();
}

/// The file of the loaded library lib<name>.so, empty when not loaded.
std::string loadedLibraryPath(const std::wstring& name)
{
    struct Search {
        std::string prefix;
        std::string found;
    } search{"lib" + KQutils::wstringToString(name) + ".so", {}};
    // Walks the objects mapped into this process, so the answer is the library really in use. The
    // lambda must stay without captures to serve as a C callback; its state travels through the
    // data pointer.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            // Only the start of the file name has to match, so a versioned name such as
            // libVEKcore.so.2 is found as well.
            if (info->dlpi_name && fs::path(info->dlpi_name).filename().string().rfind(s->prefix, 0) == 0) {
                s->found = info->dlpi_name;
                return 1;
            }
            return 0;
        },
        &search);
    return search.found;
}

std::optional<timespec> modificationTime(const std::string& path)
{
    // stat follows symbolic links, so the time is that of the file linked to.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return info.st_mtim;
}

/// True when a path names the same folder as one of the install's plug-in
/// folders.
/// The refusal line of a plug-in library that is not loaded.
void reportRefusedLibrary(const std::wstring& path, pluginFiles::LibraryRefusal why)
{
    using pluginFiles::LibraryRefusal;
    // Place and ownership refusals are warnings, files unfit to be a plug-in are errors. A new
    // LibraryRefusal value needs its own case here, or it would be refused without a log line.
    switch (why) {
    case LibraryRefusal::Rule:
        pluginFiles::reportToFrameworkLog(path);
        return;
    case LibraryRefusal::LinkOut:
        log().log(Logger::Warn, L"PluginManager:: Refusing " + path + L": " + pluginFiles::LinkOutText);
        return;
    case LibraryRefusal::NotLibrary:
        log().log(Logger::ERR, L"Plug-in '" + path + L"' not loaded: the file is no shared library of this machine.");
        return;
    case LibraryRefusal::NoEntryPoint:
        log().log(Logger::ERR, L"Plug-in '" + path +
                                   L"' not loaded: the library is no plug-in of this program (it lacks the function "
                                   L"createVEKplugin).");
        return;
    }
}

// Compares canonical folders, so another spelling of an install folder, or a link to it, matches
// too. Without envData no folder qualifies, and the bulk load then finds nothing to load.
bool isInstallPluginFolder(const std::wstring& folder)
{
    if (!gVEK.envData)
        return false;
    // The dummy name x makes folderOf return the folder itself, with or without a trailing
    // separator.
    const std::string own = folderOf(folder + L"/x");
    for (const wxString& allowed : {gVEK.envData->getAppPluginsDir(), gVEK.envData->getCommonPluginsDir()})
        if (folderOf(allowed.ToStdWstring() + L"/x") == own)
            return true;
    return false;
}

} // namespace

// gVEK.scriptManager must exist by now. The two events are created here, before a plug-in can be
// registered and fire them.
PluginManager::PluginManager(const Application::Spec& spec) : IdleEventHandler(false), m_spec(spec)
{
    ScriptManager& scripts = *gVEK.scriptManager;
    scripts.registerAppFunction(L"loadPlugin_int", *this, &PluginManager::luaLoadPlugin,
                                L"Load a plugin. Pass path as string parameter.");
    scripts.registerAppFunction(L"unloadPlugin_int", *this, &PluginManager::luaUnloadPlugin,
                                L"Unload a plugin (asynchronous). Pass integer ID.");
    scripts.registerAppFunction(L"getPluginInfo", *this, &PluginManager::luaGetPluginInfo,
                                L"Retrieve a table of plugin info.");
    scripts.registerAppFunction(L"getPluginResourceDir", *this, &PluginManager::luaGetPluginResourceDir,
                                L"Returns the path to the specified plugin's resource directory, or nil if the "
                                L"plugin is not loaded.");
    scripts.createEvent(L"PLUGIN_LOADED");
    scripts.createEvent(L"PLUGIN_UNLOADED");
    // Plug-ins from the two install folders must not be older than the loaded VEKcore library; a
    // folder without a rule is not checked for age.
    if (gVEK.envData) {
        addRequiredLinkLibrary(gVEK.envData->getCommonPluginsDir().ToStdWstring(), L"VEKcore");
        addRequiredLinkLibrary(gVEK.envData->getAppPluginsDir().ToStdWstring(), L"VEKcore");
    }
}

// Takes back the idle request first, so that no callback reaches a deleted manager. Handles still
// loaded are just deleted, without hooks, unregisterPlugin or PLUGIN_UNLOADED; a full shutdown
// needs unregisterAndUnloadAllPlugins before this.
PluginManager::~PluginManager()
{
    if (gVEK.windowManager)
        gVEK.windowManager->removeIdleEvents(this);
    for (PluginHandle* handle : m_loaded)
        delete handle;
}

// Time-stamp rules.

void PluginManager::addRequiredLinkLibrary(const std::wstring& folder, const std::wstring& libraryName)
{
    m_linkRules.push_back({KQutils::stringToWstring(folderOf(folder)), libraryName});
}

// Each rule for the plug-in's folder has to hold; a folder with no rule passes.
bool PluginManager::isPluginTimeStampValid(const std::wstring& pluginPath) const
{
    const std::wstring folder = KQutils::stringToWstring(folderOf(pluginPath));
    for (const LinkRule& rule : m_linkRules)
        if (rule.folder == folder && !doesLinkLibraryPredatePlugin(pluginPath, rule.library))
            return false;
    return true;
}

// Answers false whenever one of the two times cannot be found out, so doubt keeps the plug-in from
// loading.
bool PluginManager::doesLinkLibraryPredatePlugin(const std::wstring& pluginPath, const std::wstring& libraryName) const
{
    const std::string library = loadedLibraryPath(libraryName);
    if (library.empty()) {
        log().logf(Logger::Warn,
                   L"Cannot determine pathname of library '%ls'. Cannot check modification time. Not loading plugin.",
                   libraryName.c_str());
        return false;
    }
    const auto libraryTime = modificationTime(library);
    if (!libraryTime) {
        log().logf(Logger::Warn,
                   L"Cannot find file for library '%ls'. Cannot check modification time. Not loading plugin.",
                   libraryName.c_str());
        return false;
    }
    const auto pluginTime = modificationTime(KQutils::wstringToString(pluginPath));
    if (!pluginTime) {
        log().logf(Logger::Warn,
                   L"Cannot find file for plugin '%ls'. Cannot check modification time. Not loading plugin.",
                   pluginPath.c_str());
        return false;
    }
    // Compares seconds first and nanoseconds on a tie. With the library at 100 s 5 ns, a plug-in
    // at 100 s 4 ns is refused and one at 100 s 5 ns passes, since equal times are allowed.
    if (std::tie(libraryTime->tv_sec, libraryTime->tv_nsec) > std::tie(pluginTime->tv_sec, pluginTime->tv_nsec)) {
        log().logf(Logger::Warn, L"Not loading plugin '%ls' because it predates '%ls'.", pluginPath.c_str(),
                   libraryName.c_str());
        return false;
    }
    return true;
}

// Loading and registering.

std::unique_ptr<PluginHandle> PluginManager::loadPlugin(const std::wstring& path)
{
    // File rules and age are checked before the handle opens the library, because opening it
    // already runs its constructors. The later steps use the canonical path that was checked.
    const auto file = pluginFiles::loadableLibrary(path, "createVEKplugin", reportRefusedLibrary);
    if (!file || !isPluginTimeStampValid(*file))
        return nullptr;
    auto handle = std::make_unique<PluginHandle>();
    if (!handle->load(*file))
        return nullptr;
    // Only the plug-in object can answer this, so the library has to be loaded first; returning
    // here destroys the handle, which deletes the object and releases the library.
    if (!handle->getPlugin()->supportsApplication(m_spec)) {
        log().logf(Logger::Warn, L"PluginManager:: Application not supported by plugin %ls", file->c_str());
        return nullptr;
    }
    return handle;
}

void PluginManager::runHook(const PluginHandle& handle, const wchar_t* script)
{
    // Only a trusted file of the plug-in's own resource folder runs.
    std::wstring folder = handle.getResourceDir();
    // Hooks are optional: a missing script is passed over silently. For /p/abc.so the script is
    // looked for in /p/abc/.
    if (const auto file = pluginFiles::trustedFileInside(folder, script))
        gVEK.scriptManager->doFile(*file);
}

// The handle must already be in m_loaded, so that the hook and the listeners of PLUGIN_LOADED can
// look it up by ID. The plug-in registers first, because both may rely on what it sets up.
void PluginManager::registerPlugin(PluginHandle* handle)
{
    if (!handle || !handle->getPlugin())
        return;
    handle->getPlugin()->registerPlugin();
    runHook(*handle, L"onregister.lua");
    gVEK.scriptManager->callEventTable(L"PLUGIN_LOADED", static_cast<int>(handle->getID()));
}

// Loads the plug-ins of all given folders as one set: collect the files, load them, keep one
// version per ID, drop the blocked and the unsatisfied, sort by dependency, then register. Nothing
// is registered until the whole set is settled.
void PluginManager::loadAndRegisterPlugins(const std::vector<std::wstring>& folders)
{
    // The requirement checks below look only among the new candidates, so this works only from an
    // empty list; later additions go through loadAndRegisterPlugin.
    if (!m_loaded.empty()) {
        log().log(Logger::ERR, L"PluginManager:: Cannot load multiple plugins after first load.");
        return;
    }
    std::vector<std::wstring> files;
    for (const std::wstring& given : folders) {
        if (!fs::is_directory(KQutils::wstringToString(given)))
            continue;
        if (!isInstallPluginFolder(given)) {
            log().log(Logger::Warn, L"PluginManager:: Not a plug-in folder of this install: " + given);
            continue;
        }
        const auto folder = pluginFiles::trustedFolder(given);
        if (!folder)
            continue;
        log().logf(Logger::Info, L"PluginManager:: Looking for plugins in %ls", given.c_str());
        std::vector<std::wstring> found;
        std::error_code error;
        // A folder that cannot be opened yields no entries here instead of an exception.
        for (const auto& entry : fs::directory_iterator(KQutils::wstringToString(*folder), error)) {
            const std::string name = entry.path().filename().string();
            if (name[0] != '.' && entry.path().extension() == ".so" && !entry.is_directory())
                found.push_back(KQutils::stringToWstring(entry.path().string()));
        }
        std::sort(found.begin(), found.end()); // listing order is arbitrary; keep runs repeatable
        files.insert(files.end(), found.begin(), found.end());
    }

    const LuaPlus::LuaObject app = gVEK.scriptManager->getLuaState()->GetGlobals().GetByName(L"app");
    const LuaPlus::LuaObject blocked = app.IsTable() ? app.GetByName(L"blockedplugins") : LuaPlus::LuaObject();

    // The candidates own their handles until the sort succeeds, so leaving early or erasing one
    // also unloads its library.
    std::vector<std::unique_ptr<PluginHandle>> candidates;
    const auto byId = [&](std::uint32_t id) {
        return std::find_if(candidates.begin(), candidates.end(), [id](const auto& h) { return h->getID() == id; });
    };
    for (const std::wstring& file : files) {
        auto handle = loadPlugin(file);
        if (!handle)
            continue;
        log().logf(Logger::Info, L"PluginManager:: Loaded plugin %ls", file.c_str());
        const auto same = byId(handle->getID());
        if (same != candidates.end()) {
            // On equal versions the first found stays, so earlier folders win over later ones.
            // Version 3 followed by 3 keeps the first; 3 followed by 4 replaces it.
            if ((*same)->getVersion() >= handle->getVersion()) {
                log().logf(Logger::Info,
                           L"PluginManager:: Unloading %ls because a newer or equal version of the plugin has "
                           L"already been loaded.",
                           file.c_str());
                continue;
            }
            log().logf(Logger::Info,
                       L"PluginManager:: Unloading %ls because a newer version of the plugin is being loaded.",
                       (*same)->getFilename().c_str());
            candidates.erase(same);
        }
        // The table is read by name, so ID 42 is looked up under the string "42". A value other
        // than nil blocks the plug-in, and a string is logged as the reason.
        if (blocked.IsTable()) {
            const LuaPlus::LuaObject reason = blocked.GetByName(std::to_wstring(handle->getID()));
            if (!reason.IsNil()) {
                if (reason.IsString())
                    log().logf(Logger::Info, L"PluginManager:: Unloading plugin %ls because %ls", file.c_str(),
                               reason.GetString());
                else
                    log().logf(Logger::Info,
                               L"PluginManager:: Unloading plugin %ls because it is blocked in "
                               L"app.blockedplugins[%d]",
                               file.c_str(), static_cast<int>(handle->getID()));
                continue;
            }
        }
        candidates.push_back(std::move(handle));
    }

    // Drop candidates with missing requirements until none is dropped: a
    // plug-in requiring a dropped one goes too.
    for (bool dropped = true; dropped;) {
        dropped = false;
        // The flags of a pass are settled before anything is erased. If A requires B and B
        // requires a missing C, the first pass drops B, the second drops A, and the third drops
        // nothing and ends the loop.
        std::vector<bool> unsatisfied;
        for (const auto& handle : candidates) {
            const auto deps = distinctDependencies(*handle);
            unsatisfied.push_back(std::any_of(deps.begin(), deps.end(),
                                              [&](std::uint32_t id) { return byId(id) == candidates.end(); }));
        }
        // Goes from the back, so that an erase does not shift the entries whose flags are still to
        // be read.
        for (std::size_t i = candidates.size(); i-- > 0;) {
            if (!unsatisfied[i])
                continue;
            log().logf(Logger::Warn, L"PluginManager:: Unloading plugin due to unsatisfied dependencies: %ls",
                       candidates[i]->getName());
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
            dropped = true;
        }
    }

    // Plain pointers for the sort; the candidates remain the owners.
    HandleList input;
    for (const auto& handle : candidates)
        input.push_back(handle.get());
    HandleList ordered;
    if (!topologicalSort(input, ordered, false)) {
        log().log(Logger::ERR, L"PluginManager:: Unloading all plugins due to dependency cycle.");
        return; // the candidates are deleted on leaving
    }
    for (auto& handle : candidates)
        handle.release(); // now owned through m_loaded
    m_loaded = ordered;
    // The list is complete before the first registration, so a plug-in can already find the others
    // by ID. The loop runs over m_loaded itself, so nothing called from here may add or remove
    // plug-ins.
    for (PluginHandle* handle : m_loaded)
        registerPlugin(handle);
}

void PluginManager::loadAndRegisterPlugins(const wchar_t* folder)
{
    if (folder)
        loadAndRegisterPlugins(std::vector<std::wstring>{folder});
}

// Adds one plug-in to those loaded, or replaces an older version of it. Unlike the bulk load it
// consults neither the install folders nor app.blockedplugins. The new library is opened and its
// object made while the older version is still registered.
bool PluginManager::loadAndRegisterPlugin(const std::wstring& path)
{
    auto handle = loadPlugin(path);
    if (!handle)
        return false;
    PluginHandle* older = findLoadedPluginByID(handle->getID());
    if (older && older->getVersion() >= handle->getVersion()) {
        log().log(Logger::Warn, L"PluginManager:: Cannot load plugin because a plugin with the same ID and greater "
                                L"or equal version is already loaded.");
        return false;
    }
    // Requirements are checked before the older version goes, so a refused
    // update leaves the older version loaded.
    for (const std::uint32_t id : handle->getPluginDependencies()) {
        // The older version is about to go, so it cannot serve as a requirement of its own
        // successor.
        if (!findLoadedPluginByID(id) || (older && id == older->getID())) {
            log().log(Logger::Warn,
                      L"PluginManager:: Cannot load plugin because it depends on another unloaded plugin.");
            return false;
        }
    }
    // Refused when another loaded plug-in depends on the older version, which then stays loaded;
    // the new handle is deleted on return.
    if (older && !unloadAndUnregisterPlugin(older)) {
        log().log(Logger::ERR, L"PluginManager:: Could not load plugin. An attempt was made to unload the older "
                               L"version of this plugin, but failed.");
        return false;
    }
    // Appending keeps m_loaded in dependency order, since the requirements were just found in it.
    m_loaded.push_back(handle.release());
    registerPlugin(m_loaded.back());
    return true;
}

// Unloading.

bool PluginManager::unloadAndUnregisterPlugin(PluginHandle* handle)
{
    if (!handle)
        return false;
    // Removing a plug-in that others require would leave them without it, so dependants must be
    // unloaded first.
    for (const PluginHandle* dependant : m_loaded) {
        if (dependsOn(*dependant, handle->getID())) {
            log().logf(Logger::Warn, L"PluginManager:: Cannot unload plugin %ls because plugin %ls depends on it.",
                       handle->getName(), dependant->getName());
            return false;
        }
    }
    // Runs while the plug-in is still registered and listed, so the script can use it a last time.
    runHook(*handle, L"preunregister.lua");
    // Kept for the event, which is sent after the handle is deleted.
    const std::uint32_t id = handle->getID();
    std::erase(m_loaded, handle);
    handle->getPlugin()->unregisterPlugin();
    delete handle;
    gVEK.scriptManager->callEventTable(L"PLUGIN_UNLOADED", static_cast<int>(id));
    return true;
}

bool PluginManager::unloadAndUnregisterPlugin(std::uint32_t id)
{
    PluginHandle* handle = findLoadedPluginByID(id);
    return handle && unloadAndUnregisterPlugin(handle);
}

// Puts the unload off to idle time, so a plug-in can ask for its own removal without its library
// vanishing under the running call. Asking twice for the same ID counts once.
void PluginManager::unloadAndUnregisterPluginWhenIdle(std::uint32_t id)
{
    // Without a window manager no idle call would come, so the unload happens at once.
    if (!gVEK.windowManager) {
        unloadAndUnregisterPlugin(id);
        return;
    }
    // The window manager keeps one callback per handler; the ids wait here.
    m_pendingUnloads.insert(id);
    gVEK.windowManager->addIdleEvent(this, nullptr);
}

void PluginManager::onIdle(void*)
{
    // Taken out first, so that requests made during these unloads go into a fresh set and not into
    // the one being walked. The clear is needed because a moved-from set has no specified content.
    const std::set<std::uint32_t> ids = std::move(m_pendingUnloads);
    m_pendingUnloads.clear();
    for (const std::uint32_t id : ids)
        unloadAndUnregisterPlugin(id);
}

// Unloads dependants before what they require, so the dependant check of the single unload is not
// needed here. On a cycle nothing is unloaded.
void PluginManager::unregisterAndUnloadAllPlugins()
{
    HandleList order;
    if (!topologicalSort(m_loaded, order, true)) {
        log().log(Logger::ERR, L"PluginManager:: Dependency cycle detected. Cannot unload plugins.");
        return;
    }
    // Walks the sorted copy, which lets m_loaded shrink inside the loop. Unlike in the single
    // unload, the handle is still listed while unregisterPlugin runs.
    for (PluginHandle* handle : order) {
        runHook(*handle, L"preunregister.lua");
        handle->getPlugin()->unregisterPlugin();
        const std::uint32_t id = handle->getID();
        std::erase(m_loaded, handle);
        delete handle;
        gVEK.scriptManager->callEventTable(L"PLUGIN_UNLOADED", static_cast<int>(id));
    }
}

// Repeatedly takes a handle whose counter is zero and lowers the counters of those waiting for it.
// Forward, inDegree counts requirements still to come; in reverse, dependants still to come. If A
// requires B, forward gives B, A and reverse gives A, B. A forward requirement outside the input
// never reaches zero and is reported as a cycle, so callers drop such handles first.
bool PluginManager::topologicalSort(const HandleList& input, HandleList& output, bool reverse)
{
    for (PluginHandle* handle : input) {
        if (!reverse)
            handle->inDegree = static_cast<int>(distinctDependencies(*handle).size());
        else
            handle->inDegree = static_cast<int>(
                std::count_if(input.begin(), input.end(), [&](const PluginHandle* h) { return dependsOn(*h, handle->getID()); }));
    }
    output.clear();
    for (std::size_t n = 0; n < input.size(); ++n) {
        // Takes the first match, so handles that do not depend on each other keep their input
        // order.
        const auto next = std::find_if(input.begin(), input.end(), [](const PluginHandle* h) { return h->inDegree == 0; });
        if (next == input.end()) {
            gVEK.logger->log(Logger::ERR, L"PluginManager:: Dependency cycle detected in plugin sorting.");
            return false;
        }
        PluginHandle* taken = *next;
        // Marks the handle as taken, so the search for zero does not find it again.
        taken->inDegree = -1;
        output.push_back(taken);
        if (!reverse) {
            // Lowers each dependant once however often it lists the ID, matching the distinct
            // count it started with.
            for (PluginHandle* h : input)
                if (dependsOn(*h, taken->getID()))
                    --h->inDegree;
        } else {
            for (const std::uint32_t id : distinctDependencies(*taken))
                for (PluginHandle* h : input)
                    if (h->getID() == id) {
                        --h->inDegree;
                        // IDs are unique within the input, so the first match is the only one.
                        break;
                    }
        }
    }
    return true;
}

// Queries.

PluginHandle* PluginManager::findLoadedPluginByID(std::uint32_t id) const
{
    const auto found = std::find_if(m_loaded.begin(), m_loaded.end(), [id](const PluginHandle* h) { return h->getID() == id; });
    return found == m_loaded.end() ? nullptr : *found;
}

// Leaves out untouched when the plug-in is not loaded.
bool PluginManager::getPluginResourceDir(std::uint32_t id, std::wstring& out) const
{
    const PluginHandle* handle = findLoadedPluginByID(id);
    if (!handle)
        return false;
    out = handle->getResourceDir();
    return true;
}

// The module handle is borrowed and is good only while the plug-in stays loaded.
bool PluginManager::getPluginModuleHandle(std::uint32_t id, void** out) const
{
    const PluginHandle* handle = findLoadedPluginByID(id);
    if (!out || !handle)
        return false;
    *out = handle->getModuleHandle();
    return true;
}

// Gives a pointer into the plug-in's handle, which dangles once the plug-in is unloaded.
bool PluginManager::getPluginDynamicLibrary(std::uint32_t id, const wxDynamicLibrary** out) const
{
    const PluginHandle* handle = findLoadedPluginByID(id);
    if (!out || !handle)
        return false;
    *out = &handle->getLibrary();
    return true;
}

// Appends to out without clearing it; the entries point at the live handles and must not outlast
// them.
void PluginManager::fillPluginInfoList(std::vector<const PluginInfo*>& out) const
{
    out.insert(out.end(), m_loaded.begin(), m_loaded.end());
}

// Refuses null and an ID already taken, leaving the earlier entry in place. The manager is not
// owned, so it must be unregistered before it is destroyed.
bool PluginManager::registerSubPluginManager(SubPluginManager* manager)
{
    return manager && m_subManagers.emplace(manager->getID(), manager).second;
}

bool PluginManager::unregisterSubPluginManager(std::uint32_t id)
{
    return m_subManagers.erase(id) > 0;
}

// Asks the manager for its ID, so it must still be alive, and removes whatever is registered under
// that ID.
bool PluginManager::unregisterSubPluginManager(SubPluginManager* manager)
{
    return manager && unregisterSubPluginManager(manager->getID());
}

SubPluginManager* PluginManager::lookupSubPluginManager(std::uint32_t id) const
{
    const auto found = m_subManagers.find(id);
    return found == m_subManagers.end() ? nullptr : found->second;
}

} // namespace VEK
