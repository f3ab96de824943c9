// KQX::XPluginManagerState: observers, the scan of the plug-in folders and
// unloading everything.

#include "core/plugins/XPluginManagerState.h"

#include "core/application/XApplication.h"
#include "core/application/XSettings.h"
#include "core/objects/XSceneSettings.h"
#include "core/plugins/XPluginLog.h"
#include "core/plugins/XPluginManager.h"
#include "framework/plugins/PluginFileRules.h"
#include "platform/kqutils/StringUtils.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace KQX {

namespace fs = std::filesystem;

namespace {

/// Element members of the settings' `Plugins` array.
constexpr int FilenameMember = 0;
// XPluginManager::LoadOnStartup reads this member by the literal position 1, so the two places
// must change together.
constexpr int LoadOnStartupMember = 1;

/// The settings database's scene settings object (never a scene's).
XSceneSettings pluginSettings()
{
    // Instance() is used here without a test, so an application must exist. Startup returns early
    // without one, before it calls Scan.
    return XSceneSettings(XApplication::Instance().Settings().SceneSettings());
}

/// True for a plain, visible file name that matches "*." + the extension.
bool isPluginFileName(const std::wstring& name)
{
    const std::wstring suffix = L"." + XPluginManager::PluginFileExtension;
    // The size test comes before the subtraction, which would wrap around for a name shorter than
    // the suffix. For "abc.kdl" the sizes are 7 and 4, so the comparison starts at position 3;
    // "abc.KDL" does not match.
    return !name.empty() && name[0] != L'.' && name.size() > suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/// The plug-in file names directly inside the folder, in name order; none
/// when the folder cannot be read.
std::optional<std::vector<std::wstring>> pluginFilesIn(const std::wstring& folder)
{
    std::error_code error;
    fs::directory_iterator listing(KQutils::wstringToString(folder), error);
    // Answers nothing rather than an empty list, so that scanFolder can tell an unreadable folder,
    // which it logs as an error, from one without plug-ins.
    if (error)
        return std::nullopt;
    std::vector<std::wstring> names;
    for (const fs::directory_entry& item : listing) {
        const std::wstring name = KQutils::stringToWstring(item.path().filename().string());
        // Given an error argument, is_regular_file answers false instead of throwing, so an item
        // whose status cannot be read is left out.
        if (isPluginFileName(name) && item.is_regular_file(error))
            names.push_back(name);
    }
    // A directory is listed in no fixed order; sorting keeps the entry indexes the same from one
    // start to the next. The order goes by character code, so "B.kdl" comes before "a.kdl".
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

XPluginManagerState::XPluginManagerState() { observers.reserve(2); }

XPluginManagerState::~XPluginManagerState()
{
    // Must run before the loop, because it can add further plug-ins to `kept`. When no lock is
    // held, its own Unlock also tells the observers that are still registered.
    UnloadAll();
    // Their definitions outlive this state in the settings database and run
    // their code: these libraries are never closed.
    for (Kept& k : kept)
        k.library.Keep();
}

void XPluginManagerState::Unlock()
{
    if (--lockCount != 0)
        return;
    // The loop runs over a copy, so a callback may add or remove observers without disturbing it;
    // such a change counts from the next round. An observer removed meanwhile is still called in
    // this round and must still exist.
    const KQutils::Vector<XPluginManagerObserver*> toTell = observers;
    for (XPluginManagerObserver* observer : toTell)
        observer->OnPluginManagerChanged();
}

bool XPluginManagerState::WithdrawOrKeep(XPluginEntry& entry)
{
    // On success the library stays in the entry, and freeing it is left to the caller.
    if (entry.module->Unregister())
        return true;
    // Fetched before the move, which leaves entry.module null. The replacement module is built on
    // the same database, so the entry can be loaded again.
    XDatabase& settings = entry.module->Database();
    kept.push_back(Kept{std::move(entry.module), std::move(entry.library)});
    entry.module = std::make_unique<XModule>(settings);
    entry.loadFunction = nullptr;
    entry.unloadFunction = nullptr;
    return false;
}

void XPluginManagerState::UnloadAll()
{
    // Inside Startup and Shutdown this lock is a nested one, so the Unlock at the end stays quiet
    // and the observers wait for the caller's block.
    Lock();
    for (const std::unique_ptr<XPluginEntry>& entry : entries) {
        if (entry->unloadFunction) {
            // Runs before WithdrawOrKeep, which on a refusal replaces the module and clears this
            // pointer. A false answer is logged and the run-down goes on, whereas UnloadPlugin
            // stops there.
            if (!entry->unloadFunction(entry->module.get(), XApplication::Instance()))
                pluginLog::Error(L"\"%s\" in \"%ls\" failed to unload correctly", UnloadPluginFunctionName,
                                 entry->path.c_str());
            if (!WithdrawOrKeep(*entry))
                pluginLog::Error(L"Failed to unregister the module associated with the plugin \"%ls\"\nIt is likely "
                                 L"that there are XObjects defined by this module currently in use.\nIts library "
                                 L"stays loaded until the program ends.",
                                 entry->path.c_str());
        }
        entry->library.Free();
    }
    // The name index maps to positions in this list, so both are emptied together.
    entries.clear();
    nameIndex.clear();
    started = false;
    Unlock();
}

void XPluginManagerState::Scan(const std::wstring& folder)
{
    XSceneSettings settings = pluginSettings();
    XAttribute plugins = settings.Plugins();
    // Filled before the array is emptied below. emplace keeps the value already there, so for a
    // file name held twice the earlier element decides.
    std::map<std::wstring, bool> choices;
    for (int i = 0; i < plugins.ArraySize(); ++i) {
        const XAttribute element = plugins.Attribute(i);
        choices.emplace(element.Attribute(FilenameMember).String(), element.Attribute(LoadOnStartupMember).Boolean());
    }
    // addEntry appends, so starting from an empty array puts the elements at the indexes of their
    // entries. A plug-in that this scan does not find loses its element and counts as new when it
    // comes back.
    plugins.SetArraySize(0);

    if (!folder.empty())
        scanFolder(folder, choices, settings);
    const std::vector<std::wstring> paths = settings.PluginPaths().IsValid()
                                                ? settings.PluginPaths().Strings()
                                                : std::vector<std::wstring>();
    for (const std::wstring& path : paths)
        scanFolder(path, choices, settings);
    started = true;
}

void XPluginManagerState::scanFolder(const std::wstring& folder, const std::map<std::wstring, bool>& choices,
                                     XSceneSettings& settings)
{
    pluginLog::Information(L"Searching for plugins in \"%ls\"", folder.c_str());
    if (!fs::path(KQutils::wstringToString(folder)).is_absolute()) {
        pluginLog::Warning(L"Refusing the plug-in folder \"%ls\": plug-in folders must be absolute paths",
                           folder.c_str());
        return;
    }
    std::optional<std::vector<std::wstring>> names = pluginFilesIn(folder);
    if (!names) {
        pluginLog::Error(L"Unable to open plug-in directory\"%ls\" for reading.", folder.c_str());
        return;
    }
    const std::optional<std::wstring> trusted = VEK::pluginFiles::trustedFolder(folder, pluginLog::Refusal);
    if (!trusted)
        return;
    if (!names->empty())
        pluginLog::Information(L"Loading plug-ins...");
    for (const std::wstring& name : *names) {
        const std::wstring path = *trusted + L"/" + name;
        if (nameIndex.count(name)) {
            pluginLog::Warning(L"An entry already exists for a plugin with the filename \"%ls\"Settings for the "
                               L"plugin at \"%ls\" will not be loaded.",
                               name.c_str(), path.c_str());
            continue;
        }
        const auto choice = choices.find(name);
        // A file name without a stored choice is marked for loading. With only "a.kdl" stored as
        // false, "a.kdl" gets false and a new "b.kdl" gets true.
        addEntry(name, path, choice == choices.end() || choice->second, settings);
    }
}

void XPluginManagerState::addEntry(const std::wstring& fileName, const std::wstring& path, bool loadOnStartup,
                                   XSceneSettings& settings)
{
    pluginLog::Information(L"Settings for \"%ls\"", fileName.c_str());
    // Taken before push_back: with two entries in the list the new one gets 2, which is its
    // position.
    const auto index = static_cast<unsigned>(entries.size());
    entries.push_back(
        std::make_unique<XPluginEntry>(XApplication::Instance().Settings(), loadOnStartup, fileName, path));
    nameIndex.emplace(fileName, index);
    XAttribute plugins = settings.Plugins();
    // Without an element in the settings the entry still stands, and Startup follows the flag held
    // in the entry.
    if (!plugins.IsValid() || !plugins.AddAttribute())
        return;
    const XAttribute element = plugins.Attribute(plugins.ArraySize() - 1);
    element.Attribute(FilenameMember).SetString(fileName);
    element.Attribute(LoadOnStartupMember).SetBoolean(loadOnStartup);
}

} // namespace KQX
