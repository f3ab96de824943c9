// KQX::XPluginManager: loading, unloading, queries and observers.

#include "core/plugins/XPluginManager.h"

#include "core/application/XApplication.h"
#include "core/application/XSettings.h"
#include "core/objects/XSceneSettings.h"
#include "core/plugins/XPluginLog.h"
#include "core/plugins/XPluginManagerState.h"
#include "database/base/Log.h"
#include "framework/plugins/LibraryExports.h"
#include "framework/plugins/PluginFileRules.h"
#include "platform/kqutils/StringUtils.h"
#include "scenegraph/base/Log.h"

#include <optional>

namespace KQX {

// Takes plug-ins through their life cycle: Startup has the shared state object rebuild the entry
// list and then loads the entries marked for it, while LoadPlugin and UnloadPlugin move single
// entries in and out of the loaded state. Entries live in m_state and are addressed by index; the
// forms taking a file name look that index up and pass it on. A successful load ends by storing
// the plug-in's unload function in its entry, and that pointer later tells UnloadAll which entries
// to run down. Locks nest in m_state, so operations that call each other notify the observers
// once.
const std::wstring XPluginManager::PluginFileExtension = L"kdl";

XPluginManager::XPluginManager() : m_state(std::make_unique<XPluginManagerState>()) {}

// Defined here, where XPluginManagerState is a complete type: unique_ptr cannot delete a class
// that is only forward-declared, as it is in the header. The unloading happens in the state's own
// destructor.
XPluginManager::~XPluginManager() = default;

void XPluginManager::Startup() { Startup(std::wstring()); }

void XPluginManager::Startup(const std::wstring& folder)
{
    XApplication* application = XApplication::Existing();
    if (!application)
        return;
    // One lock over the whole start-up: observers hear once, after the
    // list was rebuilt, the start-up plug-ins loaded and the settings'
    // change committed.
    XPluginManagerChangeBlock lock(*this);
    XChangeBlock block(application->Settings(), L"Plugin Manager Startup");
    // A second Startup must empty the list first. Scan appends, and with the old entries still in
    // nameIndex it would skip their files as duplicates.
    if (m_state->started)
        m_state->UnloadAll();
    m_state->Scan(folder);
    // A plug-in that fails to load does not stop the loop; LoadPlugin has logged the reason, and
    // the entry stays in the list unloaded.
    for (unsigned i = 0; i < PluginCount(); ++i)
        if (m_state->entries[i]->loadOnStartup)
            LoadPlugin(i);
}

void XPluginManager::Shutdown()
{
    XApplication* application = XApplication::Existing();
    if (!application)
        return;
    // Declared before the change block so that it is destroyed after it: the settings' change
    // closes first, then the observers are told.
    XPluginManagerChangeBlock lock(*this);
    XChangeBlock block(application->Settings(), L"Plugin Manager Shutdown");
    m_state->UnloadAll();
}

bool XPluginManager::LoadPlugin(unsigned index)
{
    XPluginManagerChangeBlock lock(*this);
    if (index >= PluginCount()) {
        sg::logError(L"Not a valid plug-in");
        return false;
    }
    XPluginEntry& entry = *m_state->entries[index];
    if (entry.library.IsLoaded()) {
        sg::logError(L"This plug-in is already loaded. You must unload it first.");
        return false;
    }
    pluginLog::Information(L"Loading \"%ls\"", entry.path.c_str());
    // Only the canonical path of a trusted library that still lies in its
    // folder and defines both entry points reaches the loader: loading runs
    // the library's constructors.
    const std::optional<std::wstring> trusted =
        VEK::pluginFiles::loadableLibrary(entry.path, LoadPluginFunctionName, pluginLog::LibraryRefusal);
    // Asked before Load, so a library without its unload function is turned away before its code
    // can run. An answer other than Defined refuses the file.
    if (trusted && VEK::libraryExports::find(KQutils::wstringToString(*trusted), UnloadPluginFunctionName) !=
                       VEK::libraryExports::Answer::Defined) {
        pluginLog::Error(L"Unable to find \"%s\" in \"%ls\" does it exist?", UnloadPluginFunctionName,
                         entry.path.c_str());
        return false;
    }
    // A refused file and a failed Load both end here, so a refusal can leave two lines in the log:
    // the reason from LibraryRefusal and this general one.
    if (!trusted || !entry.library.Load(*trusted)) {
        pluginLog::Error(L"Unable to load a plugin at \"%ls\"", entry.path.c_str());
        return false;
    }
    auto load = reinterpret_cast<XLoadPluginFunction>(entry.library.Symbol(LoadPluginFunctionName));
    auto unload = reinterpret_cast<XUnloadPluginFunction>(entry.library.Symbol(UnloadPluginFunctionName));
    if (!load || !unload) {
        entry.library.Free();
        pluginLog::Error(L"Unable to find \"%s\" in \"%ls\" does it exist?",
                         load ? UnloadPluginFunctionName : LoadPluginFunctionName, entry.path.c_str());
        return false;
    }
    if (!load(entry.module.get(), &entry.reserved, XApplication::Instance())) {
        // What the plug-in registered before refusing runs its library's
        // code: withdraw it while the library is still loaded.
        if (m_state->WithdrawOrKeep(entry))
            entry.library.Free();
        pluginLog::Error(L"\"%s\" in \"%ls\" reported a problem whilst being invoked.It will not be loaded.",
                         LoadPluginFunctionName, entry.path.c_str());
        return false;
    }
    // Stored only after the refusals above have returned. UnloadAll calls a non-null
    // unloadFunction, so a pointer left by a failed load would lead into a freed library.
    entry.loadFunction = load;
    entry.unloadFunction = unload;
    return true;
}

bool XPluginManager::UnloadPlugin(unsigned index)
{
    XPluginManagerChangeBlock lock(*this);
    if (index >= PluginCount()) {
        sg::logError(L"Not a valid plug-in");
        return false;
    }
    XPluginEntry& entry = *m_state->entries[index];
    if (!entry.library.IsLoaded()) {
        pluginLog::Error(L"You are trying to unload a plugin(\"%ls\") which is not currently loaded",
                         entry.path.c_str());
        return false;
    }
    // The module goes first because a refusal at this point leaves the library and both function
    // pointers as they were, and the call can be repeated later. UnloadAll takes the opposite
    // order, as it does not stop for a refusal.
    if (!entry.module->Unregister()) {
        pluginLog::Error(L"Failed to unregister the module associated with the plugin \"%ls\"\nIt is likely that "
                         L"there are XObjects defined by this module currently in use.",
                         entry.path.c_str());
        return false;
    }
    if (!entry.unloadFunction(entry.module.get(), XApplication::Instance())) {
        pluginLog::Error(L"\"%s\" in \"%ls\" failed to unload correctly", UnloadPluginFunctionName,
                         entry.path.c_str());
        return false;
    }
    entry.library.Free();
    entry.loadFunction = nullptr;
    entry.unloadFunction = nullptr;
    return true;
}

namespace {

/// The index of the entry with exactly this file name; logs and answers
/// nothing without one.
std::optional<unsigned> entryNamed(const XPluginManagerState& state, const std::wstring& fileName)
{
    if (const auto it = state.nameIndex.find(fileName); it != state.nameIndex.end())
        return it->second;
    pluginLog::Error(L"No settings exist for a plugin named \"%ls\". Is it in the plugin path?", fileName.c_str());
    return std::nullopt;
}

} // namespace

bool XPluginManager::LoadPlugin(const std::wstring& fileName)
{
    const std::optional<unsigned> index = entryNamed(*m_state, fileName);
    // Without an entry this answers false without a further call. The value is unsigned, which
    // selects the overload by index, where the lock and the checks are.
    return index && LoadPlugin(*index);
}

bool XPluginManager::UnloadPlugin(const std::wstring& fileName)
{
    const std::optional<unsigned> index = entryNamed(*m_state, fileName);
    return index && UnloadPlugin(*index);
}

unsigned XPluginManager::PluginCount() const { return static_cast<unsigned>(m_state->entries.size()); }

bool XPluginManager::IsLoaded(unsigned index) const
{
    return index < PluginCount() && m_state->entries[index]->library.IsLoaded();
}

const std::wstring& XPluginManager::Path(unsigned index) const
{
    // For a valid index the reference points into the entry, so it lasts until the list is next
    // emptied, by Shutdown or a repeated Startup.
    return index < PluginCount() ? m_state->entries[index]->path : db::EmptyString();
}

const std::wstring& XPluginManager::Filename(unsigned index) const
{
    return index < PluginCount() ? m_state->entries[index]->fileName : db::EmptyString();
}

bool XPluginManager::LoadOnStartup(unsigned index) const
{
    const XApplication* application = XApplication::Existing();
    if (!application)
        return false;
    // Reads the settings rather than the entry's own loadOnStartup, so a choice changed there
    // after the scan shows here while the entry still holds the old one.
    const XAttribute plugins = XSceneSettings(application->Settings().SceneSettings()).Plugins();
    if (!plugins.IsValid() || index >= static_cast<unsigned>(plugins.ArraySize()))
        return false;
    return plugins.Attribute(static_cast<int>(index)).Attribute(1).Boolean();
}

// The manager stores the bare pointer and does not own the observer, which must be removed before
// it is destroyed.
void XPluginManager::AddObserver(XPluginManagerObserver& observer)
{
    if (!m_state->observers.contains(&observer))
        m_state->observers.push_back(&observer);
}

void XPluginManager::RemoveObserver(XPluginManagerObserver& observer)
{
    const int index = m_state->observers.indexOf(&observer);
    if (index < 0) {
        pluginLog::Error(L"A request has been made to remove an observer which does not exist from the plugin "
                         L"manager");
        return;
    }
    m_state->observers.erase(m_state->observers.begin() + index);
}

// Calls must be paired with Unlock: while the count stays above 0 the observers hear nothing.
// XPluginManagerChangeBlock does the pairing by scope, also on an early return.
void XPluginManager::Lock() { m_state->Lock(); }

void XPluginManager::Unlock() { m_state->Unlock(); }

} // namespace KQX
