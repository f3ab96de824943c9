/*
 * Collects library files from the given folders, filters each by age and by the checks of
 * loadableLibrary, opens those that pass and keeps the object each factory returns beside its
 * library handle. Hook calls then run through callAll over the kept objects in load order.
 * Messages go to the loader's own buffer and reach gVEK.logger only through dumpLog, which
 * postGVEKcreate calls first. Unloading must come after the last hook that plug-ins should see,
 * because it empties the list that callAll walks.
 */
#include "framework/plugins/DebugPluginLoader.h"

#include "framework/app/VEKglobals.h"
#include "framework/log/Logger.h"
#include "framework/plugins/DebugPlugin.h"
#include "framework/plugins/PluginFileRules.h"
#include "framework/script/LuaArgs.h"
#include "framework/script/ScriptManager.h"
#include "platform/luaplus/LuaState.h"

#include <dlfcn.h>

#include <algorithm>
#include <lua5.1/lua.hpp>

namespace VEK {

namespace fs = std::filesystem;

namespace {

using Level = KQutils::BasicLogger::Level;

/// The file of the framework library (the library holding this code).
std::optional<fs::path> frameworkLibraryPath()
{
    // dladdr maps an address to the file it was loaded from, so passing a function of this very
    // library yields the library's own path. The function therefore has to stay in the library
    // whose age is the yardstick.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&frameworkLibraryPath), &info) || !info.dli_fname)
        return std::nullopt;
    return fs::path(info.dli_fname);
}

/// The "*.so" files directly in `folder`, in name order.
std::vector<fs::path> librariesIn(const wxString& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    // The error_code form makes a folder that cannot be opened yield an empty range instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(folder.ToStdWstring()), error))
        if (entry.path().extension() == ".so" && entry.is_regular_file(error))
            files.push_back(entry.path());
    // Directory iteration has no defined order; sorting makes the load order, and with it the hook
    // order, repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

DebugPluginLoader::DebugPluginLoader() : m_log(std::make_unique<KQutils::BufferedLogger>()) {}

DebugPluginLoader::~DebugPluginLoader() { UnloadPlugins(); }

void DebugPluginLoader::LoadPlugins(const wxString& folder) { LoadPlugins(KQutils::Vector<wxString>{folder}); }

void DebugPluginLoader::LoadPlugins(const KQutils::Vector<wxString>& folders)
{
    // Sorting happened per folder, so folder order wins over file name: folders B and A holding
    // B/z.so and A/a.so load as B/z.so, then A/a.so.
    std::vector<fs::path> files;
    for (const wxString& folder : folders) {
        std::error_code error;
        if (!fs::is_directory(fs::path(folder.ToStdWstring()), error))
            continue;
        const std::vector<fs::path> found = librariesIn(folder);
        files.insert(files.end(), found.begin(), found.end());
    }
    // Stays empty when the framework's path or time cannot be found; loadFile then skips the age
    // check rather than refusing every plug-in.
    std::optional<fs::file_time_type> reference;
    if (const std::optional<fs::path> framework = frameworkLibraryPath()) {
        std::error_code error;
        reference = fs::last_write_time(*framework, error);
        if (error) {
            reference.reset();
            m_log->log(KQutils::BasicLogger::Warn, L"DebugPluginLoader:: Unable to determine VEKcore modification time");
        }
    }
    for (const fs::path& file : files)
        loadFile(wxString(file.wstring()), reference);
}

void DebugPluginLoader::loadFile(const wxString& path, const std::optional<fs::file_time_type>& reference)
{
    std::error_code error;
    if (reference) {
        const fs::file_time_type time = fs::last_write_time(fs::path(path.ToStdWstring()), error);
        // Only a strictly older file is skipped; one with the same time as the framework goes on,
        // and so does one whose time cannot be read, which is left to the checks below.
        if (!error && time < *reference) {
            m_log->log(KQutils::BasicLogger::Warn,
                       (L"DebugPluginLoader:: Ignoring because dll predates VEKcore: " + path).ToStdWstring());
            return;
        }
    }
    // A library without the factory is passed over without a message, as
    // one that loads and lacks it always was; now it is not loaded at all.
    const auto refuse = [this, &path](const std::wstring& refused, pluginFiles::LibraryRefusal why) {
        using pluginFiles::LibraryRefusal;
        // Called by loadableLibrary with the refused path and the reason. A missing entry point
        // matches neither branch and so stays silent; an unreadable library is logged as an error,
        // the remaining reasons as warnings.
        if (why == LibraryRefusal::NotLibrary)
            m_log->log(KQutils::BasicLogger::ERR,
                       (L"DebugPluginLoader:: Failed to load dynamic library: " + path).ToStdWstring());
        else if (why != LibraryRefusal::NoEntryPoint)
            m_log->log(KQutils::BasicLogger::Warn,
                       L"DebugPluginLoader:: Refusing " + refused + L": " +
                           (why == LibraryRefusal::LinkOut ? pluginFiles::LinkOutText : pluginFiles::RuleText));
    };
    // Has to come before dlopen, which already runs the library's constructors; afterwards a
    // refusal would be too late to keep its code from running.
    const std::optional<std::wstring> trusted =
        pluginFiles::loadableLibrary(path.ToStdWstring(), "createVEKdebugPlugin", refuse);
    if (!trusted)
        return;
    // Opens the path that the check returned, not the one passed in. With RTLD_NOW an unresolved
    // symbol fails here, where it can be logged, instead of in the middle of a later hook call.
    void* library = dlopen(wxString(*trusted).utf8_string().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        m_log->log(KQutils::BasicLogger::ERR,
                   (L"DebugPluginLoader:: Failed to load dynamic library: " + path).ToStdWstring());
        return;
    }
    const auto create = reinterpret_cast<CreateDebugPluginFunction>(dlsym(library, "createVEKdebugPlugin"));
    if (!create) {
        dlclose(library);
        return;
    }
    DebugPlugin* plugin = create();
    // No object exists yet, so closing the handle is all the cleanup needed, and neither list has
    // been touched.
    if (!plugin) {
        m_log->log(KQutils::BasicLogger::ERR,
                   (L"DebugPluginLoader:: Loading " + path + L" ...Failed to create instance.").ToStdWstring());
        dlclose(library);
        return;
    }
    plugin->setFileName(path);
    // Both lists grow together and only after every check has passed, so each kept object has its
    // library open. Ownership of the object passes to the loader here.
    m_plugins.push_back(plugin);
    m_libraries.push_back(library);
    m_log->log(KQutils::BasicLogger::Info, (L"DebugPluginLoader:: Loading " + path + L" ...Success.").ToStdWstring());
}

void DebugPluginLoader::UnloadPlugins()
{
    // Objects go first: their destructors and virtual tables live in the libraries, so closing a
    // library before deleting its object would make the delete jump into unmapped code.
    for (DebugPlugin* plugin : m_plugins)
        delete plugin;
    m_plugins.clear();
    for (void* library : m_libraries)
        dlclose(library);
    // With both lists empty a second call does nothing, which lets the destructor run after an
    // explicit UnloadPlugins.
    m_libraries.clear();
}

void DebugPluginLoader::callAll(void (DebugPlugin::*hook)())
{
    // The member pointer still dispatches virtually, so &DebugPlugin::prePluginLoad reaches the
    // plug-in's override.
    for (DebugPlugin* plugin : m_plugins)
        (plugin->*hook)();
}

void DebugPluginLoader::dumpLog()
{
    if (gVEK.logger)
        m_log->flushBuffer(*gVEK.logger);
}

void DebugPluginLoader::preGVEKcreate() { callAll(&DebugPlugin::preGVEKcreate); }

void DebugPluginLoader::postGVEKcreate()
{
    // The buffer is flushed before the hooks run, so load messages precede whatever the plug-ins
    // log, and getDebugPlugins is registered before any plug-in's postGVEKcreate is called.
    dumpLog();
    if (ScriptManager* scripts = gVEK.scriptManager)
        scripts->registerAppFunction(L"getDebugPlugins", *this, &DebugPluginLoader::luaGetDebugPlugins,
                                     L"Returns table of DebugPlugin filenames.");
    callAll(&DebugPlugin::postGVEKcreate);
}

void DebugPluginLoader::prePluginLoad() { callAll(&DebugPlugin::prePluginLoad); }
void DebugPluginLoader::postPluginLoad() { callAll(&DebugPlugin::postPluginLoad); }
void DebugPluginLoader::prePluginUnload() { callAll(&DebugPlugin::prePluginUnload); }
void DebugPluginLoader::postPluginUnload() { callAll(&DebugPlugin::postPluginUnload); }
void DebugPluginLoader::preGVEKdestroy() { callAll(&DebugPlugin::preGVEKdestroy); }
void DebugPluginLoader::postGVEKdestroy() { callAll(&DebugPlugin::postGVEKdestroy); }

std::vector<wxString> DebugPluginLoader::getFileNames() const
{
    std::vector<wxString> names;
    for (const DebugPlugin* plugin : m_plugins)
        names.push_back(plugin->getFileName());
    return names;
}

int DebugPluginLoader::luaGetDebugPlugins(LuaPlus::LuaState* state)
{
    std::vector<std::wstring> names;
    for (const wxString& name : getFileNames())
        names.push_back(name.ToStdWstring());
    lua::pushStringList(state->GetCState(), names);
    // The count of Lua results: the one table pushed above.
    return 1;
}

} // namespace VEK
