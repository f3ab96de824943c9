// The translator plug-in manager: finding plug-ins in the start-up folder
// and the settings' plug-in paths, loading and unloading them through their
// two functions, the start-up choices kept in the settings, the file rule,
// and the libraries that must stay loaded while their definitions live.

#include "core/tests/CoreTestSupport.h"

#include "core/objects/XSceneSettings.h"
#include "core/plugins/XPluginManager.h"
#include "database/base/Log.h"
#include "platform/kqutils/StringUtils.h"
#include "scenegraph/base/Log.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace KQX::test {
namespace plugin_manager_test {

namespace fs = std::filesystem;

/// Counts the calls it is told of.
class CountingObserver : public XPluginManagerObserver {
public:
    void OnPluginManagerChanged() override { ++calls; }
    // Nothing resets the count, so every expectation on it covers all the calls since the observer
    // was made.
    int calls = 0;
};

// Gives each test two plug-in folders. `install` is the one the tests hand to Startup; `extra` is
// reached only when setPluginPaths() names it or a link leads there. Messages are read back from
// `logger`, whose counts run over the whole test.
class PluginManagerTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // The scene graph has a logger of its own; pointing it at the fixture's lets the tests
        // count its messages too. The call answers the logger it replaces, which TearDown needs.
        m_previousSceneGraphLogger = sg::setLogger(&logger);
        // Several tests compare the whole `Plugins` array, so the settings must hold no choices or
        // paths when a test starts.
        app().Settings().New();
        install = canonicalFolder(L"install");
        extra = canonicalFolder(L"extra");
    }
    void TearDown() override
    {
        // The base goes down while `logger` still receives what the scene graph reports, and only
        // then is the earlier logger put back.
        CoreFixture::TearDown();
        sg::setLogger(m_previousSceneGraphLogger);
    }

    XPluginManager& manager() { return app().PluginManager(); }

    /// A fresh folder (mode 0755) inside the test's folder, by its
    /// canonical path.
    std::wstring canonicalFolder(const std::wstring& name)
    {
        // The two strings are joined without a separator, so folder() has to end in one.
        const fs::path path = fs::path(KQutils::wstringToString(folder() + name));
        fs::create_directories(path);
        // create_directories applies the process's umask: with 002 the folder would come out as
        // 0775, writable by the group, and the manager's file rule would refuse it. Setting the
        // mode afterwards makes the result the same everywhere.
        fs::permissions(path, fs::perms(0755));
        // Paths and log lines are compared as exact text, so links and dots are resolved once,
        // here.
        return KQutils::stringToWstring(fs::canonical(path).string());
    }

    /// Copies `library` into `into` as `name` (mode 0755); its path.
    std::wstring installPlugin(const std::wstring& into, const std::wstring& name,
                               const char* library = TRANSLATOR_PLUGIN_PATH)
    {
        // One library stands in for many plug-ins, since its behaviour follows the name of the
        // copy: the tests expect ALPHA from alpha.kdl, PLUGIN54559 from plugin54559.kdl and DELTA
        // from delta_stuck.kdl. Renaming a copy therefore changes what a test exercises.
        const std::wstring path = into + L"/" + name;
        fs::copy_file(library, KQutils::wstringToString(path), fs::copy_options::overwrite_existing);
        // The copy starts with the mode of the built library, which may be writable by others;
        // 0755 keeps it within the file rule unless a test loosens it on purpose.
        fs::permissions(KQutils::wstringToString(path), fs::perms(0755));
        return path;
    }

    /// Writes the settings' plug-in paths.
    void setPluginPaths(const std::vector<std::wstring>& paths)
    {
        XChangeBlock block(app().Settings(), L"paths");
        XAttribute attribute = XSceneSettings(app().Settings().SceneSettings()).PluginPaths();
        // The size is set to the new count, so the list replaces the old one. A failed ASSERT
        // leaves only this helper; the calling test goes on with the failure recorded.
        ASSERT_TRUE(attribute.SetArraySize(static_cast<int>(paths.size())));
        for (std::size_t i = 0; i < paths.size(); ++i)
            attribute.SetString(paths[i], static_cast<int>(i));
    }

    /// Appends a saved start-up choice to the settings' `Plugins` array.
    void saveChoice(const std::wstring& fileName, bool loadOnStartup)
    {
        XChangeBlock block(app().Settings(), L"choice");
        XAttribute plugins = XSceneSettings(app().Settings().SceneSettings()).Plugins();
        ASSERT_TRUE(plugins.AddAttribute());
        // The new element is the last one: with one choice saved before, the size is now 2 and the
        // index 1.
        const XAttribute element = plugins.Attribute(plugins.ArraySize() - 1);
        // Members go by position, 0 for the file name and 1 for the start-up choice;
        // savedChoices() reads the same two.
        element.Attribute(0).SetString(fileName);
        element.Attribute(1).SetBoolean(loadOnStartup);
    }

    /// The "Filename" members of the settings' `Plugins` array, with "=0"
    /// or "=1" for the start-up choice.
    std::vector<std::wstring> savedChoices() const
    {
        const XAttribute plugins = XSceneSettings(XApplication::Instance().Settings().SceneSettings()).Plugins();
        // The array's order is kept, so comparing the result with a list checks count, order and
        // choice together. A plug-in saved as not loading reads "alpha.kdl=0".
        std::vector<std::wstring> out;
        for (int i = 0; i < plugins.ArraySize(); ++i)
            out.push_back(plugins.Attribute(i).Attribute(0).String() +
                          (plugins.Attribute(i).Attribute(1).Boolean() ? L"=1" : L"=0"));
        return out;
    }

    /// The entry's index; PluginCount when there is none.
    unsigned indexOf(const std::wstring& fileName)
    {
        // The bound is tested before the name is read. Since IsLoaded() is false past the end, a
        // caller that expects "not loaded" must make sure by other means that the entry exists.
        unsigned i = 0;
        while (i < manager().PluginCount() && manager().Filename(i) != fileName)
            ++i;
        return i;
    }

    bool hasTranslator(const std::wstring& extension) const
    {
        // Translators are keyed by extension in capitals, "ALPHA" for alpha.kdl.
        return XApplication::Instance().Settings().Translators().count(extension) != 0;
    }

    /// True while the library at the path is in the process.
    static bool isMapped(const std::wstring& path)
    {
        // RTLD_NOLOAD answers a handle only for a library that is already resident and never
        // brings one in. A successful probe still adds a reference, so it has to be closed again;
        // otherwise the probe itself would keep the library in the process and every later check
        // would be true.
        void* handle = dlopen(KQutils::wstringToString(path).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    }

    std::wstring install;
    std::wstring extra;

private:
    KQutils::BasicLogger* m_previousSceneGraphLogger = nullptr;
};

// Follows one plug-in through its whole life: found and loaded by Startup, refused a second load,
// unloaded by name, loaded again and finally dropped by Shutdown.
TEST_F(PluginManagerTest, ATranslatorPlugInRegistersAndUnloads)
{
    const std::wstring path = installPlugin(install, L"alpha.kdl");
    manager().Startup(install);

    ASSERT_EQ(manager().PluginCount(), 1u);
    EXPECT_EQ(manager().Filename(0), L"alpha.kdl");
    EXPECT_EQ(manager().Path(0), path);
    EXPECT_TRUE(manager().IsLoaded(0));
    EXPECT_TRUE(manager().LoadOnStartup(0));
    EXPECT_TRUE(hasTranslator(L"ALPHA"));
    // A plug-in the settings did not know is saved as loading at start-up.
    EXPECT_EQ(savedChoices(), std::vector<std::wstring>{L"alpha.kdl=1"});
    // A braced list in a range-for needs elements of one type, which is why the bare literals are
    // wrapped in std::wstring.
    for (const std::wstring& line :
         {L"Searching for plugins in \"" + install + L"\"", std::wstring(L"Loading plug-ins..."),
          std::wstring(L"Settings for \"alpha.kdl\""), L"Loading \"" + path + L"\"",
          std::wstring(L"Translator plug-in alpha.kdl loaded")})
        EXPECT_EQ(logger.count(line), 1) << KQutils::wstringToString(line);

    // Loads are not counted: the second one is refused, and the single UnloadPlugin below is
    // enough to take the library out of the process.
    EXPECT_FALSE(manager().LoadPlugin(0u));
    EXPECT_EQ(logger.count(L"SceneGraph : This plug-in is already loaded. You must unload it first."), 1);
    EXPECT_TRUE(manager().IsLoaded(0));

    EXPECT_TRUE(manager().UnloadPlugin(L"alpha.kdl"));
    EXPECT_FALSE(manager().IsLoaded(0));
    EXPECT_FALSE(hasTranslator(L"ALPHA"));
    // The entry stays in the list after unloading, so only the probe shows that the manager gave
    // up its handle.
    EXPECT_FALSE(isMapped(path));
    EXPECT_EQ(logger.count(L"Translator plug-in alpha.kdl unloaded"), 1);

    // Loaded once more so that Shutdown has a live plug-in to unload.
    EXPECT_TRUE(manager().LoadPlugin(L"alpha.kdl"));
    manager().Shutdown();
    EXPECT_EQ(manager().PluginCount(), 0u);
    EXPECT_FALSE(hasTranslator(L"ALPHA"));
    EXPECT_FALSE(isMapped(path));
    EXPECT_EQ(savedChoices(), std::vector<std::wstring>{L"alpha.kdl=1"}) << "the choices are saved with the settings";
}

// Fault: entries were keyed by a 32-bit hash of the file name, so two
// different names with the same hash counted as one plug-in and the second
// was never listed; "plugin54559.kdl" and "plugin140548.kdl" share that hash.
TEST_F(PluginManagerTest, EntriesAreKeyedByTheExactFileName)
{
    installPlugin(install, L"alpha.kdl");
    const std::wstring second = installPlugin(extra, L"alpha.kdl");
    installPlugin(extra, L"plugin54559.kdl");
    installPlugin(extra, L"plugin140548.kdl");
    setPluginPaths({extra});
    manager().Startup(install);

    // Four files make three entries, because the second alpha.kdl gets none of its own.
    ASSERT_EQ(manager().PluginCount(), 3u);
    EXPECT_EQ(manager().Path(0), install + L"/alpha.kdl") << "the start-up folder comes first";
    // The names sort as text and not by number: '1' comes before '5', so 140548 precedes 54559.
    EXPECT_EQ(manager().Filename(1), L"plugin140548.kdl");
    EXPECT_EQ(manager().Filename(2), L"plugin54559.kdl");
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_TRUE(manager().IsLoaded(i)) << i;
    EXPECT_TRUE(hasTranslator(L"PLUGIN140548") && hasTranslator(L"PLUGIN54559"));
    EXPECT_EQ(logger.count(L"An entry already exists for a plugin with the filename \"alpha.kdl\"Settings for the "
                           L"plugin at \"" +
                           second + L"\" will not be loaded."),
              1);
    EXPECT_EQ(savedChoices(), (std::vector<std::wstring>{L"alpha.kdl=1", L"plugin140548.kdl=1", L"plugin54559.kdl=1"}));

    // Unloading and loading by an unknown name give the same message, hence the count of 2 after
    // one call of each.
    const std::wstring noSuchName =
        L"No settings exist for a plugin named \"ALPHA.kdl\". Is it in the plugin path?";
    EXPECT_FALSE(manager().UnloadPlugin(L"ALPHA.kdl"));
    EXPECT_FALSE(manager().LoadPlugin(L"ALPHA.kdl"));
    EXPECT_EQ(logger.count(noSuchName), 2) << "letter case counts";
    EXPECT_TRUE(manager().IsLoaded(0));
}

// The saved array and the scan are merged: a saved choice holds for a file that is found, a file
// without a choice loads, and a choice without a file is dropped.
TEST_F(PluginManagerTest, SavedChoicesDecideWhatLoadsAtStartup)
{
    installPlugin(install, L"alpha.kdl");
    installPlugin(install, L"beta.kdl");
    // Choices must be in the settings before Startup, which reads them as it decides what to load.
    saveChoice(L"alpha.kdl", false);
    saveChoice(L"gone.kdl", true);
    manager().Startup(install);

    ASSERT_EQ(manager().PluginCount(), 2u);
    EXPECT_FALSE(manager().IsLoaded(0)) << "listed, not loaded";
    EXPECT_FALSE(manager().LoadOnStartup(0));
    EXPECT_TRUE(manager().IsLoaded(1)) << "new to the settings";
    EXPECT_TRUE(manager().LoadOnStartup(1));
    // gone.kdl had no file in any folder, so its choice is missing from the rewritten array.
    EXPECT_EQ(savedChoices(), (std::vector<std::wstring>{L"alpha.kdl=0", L"beta.kdl=1"}));

    // A repeated start-up unloads everything and rebuilds the list from a
    // fresh scan, keeping the choices.
    installPlugin(install, L"gamma.kdl");
    manager().Startup(install);
    ASSERT_EQ(manager().PluginCount(), 3u);
    EXPECT_EQ(logger.count(L"Translator plug-in beta.kdl unloaded"), 1);
    // The count covers both start-ups, one load in each; the unload between them is the one
    // counted above.
    EXPECT_EQ(logger.count(L"Translator plug-in beta.kdl loaded"), 2);
    // The choice saved by the first start-up carries over, so alpha.kdl stays off although nobody
    // set it again.
    EXPECT_FALSE(manager().IsLoaded(0));
    EXPECT_TRUE(manager().IsLoaded(1) && manager().IsLoaded(2));
    EXPECT_EQ(savedChoices(), (std::vector<std::wstring>{L"alpha.kdl=0", L"beta.kdl=1", L"gamma.kdl=1"}));
}

// Fault: a plug-in that registered a definition and then refused to load
// had its library freed while the definition stayed registered, its code
// gone.
TEST_F(PluginManagerTest, LibrariesThatCannotBeLoadedAreRefused)
{
    {
        // The inner scope closes the stream, so the text is on disk before Startup reads the file.
        std::ofstream junk(KQutils::wstringToString(install + L"/junk.kdl"));
        junk << "not a library";
    }
    // With 0644 the file meets the ownership and mode rule, so that its content is the reason for
    // the refusal.
    fs::permissions(KQutils::wstringToString(install + L"/junk.kdl"), fs::perms(0644));
    // Both entry points are looked up before the load function is called, so a missing unload
    // function stops the plug-in before any of its own loading work.
    const std::wstring noUnload = installPlugin(install, L"nounload.kdl", NO_UNLOAD_PLUGIN_PATH);
    // The same library as alpha.kdl, but under this name it registers GAMMA and then reports a
    // failure. The manager has to withdraw the registration before it lets the library go.
    const std::wstring refusing = installPlugin(install, L"gamma_refuse.kdl");
    const std::wstring open = installPlugin(install, L"open.kdl");
    fs::permissions(KQutils::wstringToString(open), fs::perms(0777));
    // A file of another user (not root) can be made only by root; elsewhere
    // that case is left out.
    const std::wstring foreign = installPlugin(install, L"foreign.kdl");
    const bool foreignOwned = ::chown(KQutils::wstringToString(foreign).c_str(), 65534, 65534) == 0;
    // A copy that still belonged to the user running the test would load like any other plug-in
    // and be a fifth entry where four are expected.
    if (!foreignOwned)
        fs::remove(KQutils::wstringToString(foreign));
    manager().Startup(install);

    struct Case {
        const wchar_t* fileName;
        std::wstring line;
    };
    const std::wstring refusal = L"\": not a file or folder owned by the user or root and writable by them alone";
    // open.kdl comes twice because a refusal by the file rule logs two lines, first the reason and
    // then the general failure to load.
    std::vector<Case> cases = {
        {L"junk.kdl", L"Unable to load a plugin at \"" + install + L"/junk.kdl\""},
        {L"nounload.kdl", L"Unable to find \"KQX_UnLoadPlugin\" in \"" + noUnload + L"\" does it exist?"},
        {L"gamma_refuse.kdl", L"\"KQX_LoadPlugin\" in \"" + refusing +
                                  L"\" reported a problem whilst being invoked.It will not be loaded."},
        {L"open.kdl", L"Refusing the plug-in file or folder \"" + open + refusal},
        {L"open.kdl", L"Unable to load a plugin at \"" + open + L"\""},
    };
    if (foreignOwned)
        cases.push_back({L"foreign.kdl", L"Refusing the plug-in file or folder \"" + foreign + refusal});
    // Refused files are still listed: junk, nounload, gamma_refuse and open make 4, and foreign
    // makes 5 when it could be given away.
    ASSERT_EQ(manager().PluginCount(), foreignOwned ? 5u : 4u);
    for (const Case& c : cases) {
        const unsigned index = indexOf(c.fileName);
        ASSERT_LT(index, manager().PluginCount());
        EXPECT_FALSE(manager().IsLoaded(index)) << KQutils::wstringToString(c.fileName);
        EXPECT_EQ(logger.count(c.line), 1) << KQutils::wstringToString(c.line);
        // Being marked as not loaded is not enough; the library must also have left the process,
        // or never have entered it.
        EXPECT_FALSE(isMapped(manager().Path(index))) << KQutils::wstringToString(c.fileName);
    }
    EXPECT_EQ(logger.count(L"The plug-in without an unload function was loaded"), 0)
        << "its load function never runs";
    EXPECT_FALSE(hasTranslator(L"GAMMA")) << "what the refusing plug-in registered is withdrawn";
}

// Loading a library runs its constructors: one without the entry points,
// in the folder or through a link, is refused from its file alone.
TEST_F(PluginManagerTest, ALibraryWithoutTheEntryPointsNeverRuns)
{
    // The mark is a file the library's constructor is meant to create. Its path travels through
    // the environment because code that runs during dlopen is given no arguments.
    const std::string mark = KQutils::wstringToString(folder()) + "constructor-ran";
    setenv("KALVORA_TEST_CONSTRUCTOR_MARK", mark.c_str(), 1);
    const std::wstring direct = installPlugin(install, L"factoryless.kdl", NOT_A_PLUGIN_PATH);
    const std::wstring outside = installPlugin(extra, L"outside.kdl", NOT_A_PLUGIN_PATH);
    // Two kinds of link: this one stays inside the folder, passes the link rule and is then judged
    // by its target's exports; the next leads to `extra` and is refused for that alone.
    fs::create_symlink(KQutils::wstringToString(direct), KQutils::wstringToString(install + L"/linked_inside.kdl"));
    fs::create_symlink(KQutils::wstringToString(outside), KQutils::wstringToString(install + L"/linked_out.kdl"));
    manager().Startup(install); // tries each new plug-in
    ASSERT_EQ(manager().PluginCount(), 3u);
    // A name missing from the list would also read as not loaded; the count of 3 above rules that
    // out.
    for (const wchar_t* name : {L"factoryless.kdl", L"linked_inside.kdl", L"linked_out.kdl"})
        EXPECT_FALSE(manager().IsLoaded(indexOf(name))) << KQutils::wstringToString(name);
    unsetenv("KALVORA_TEST_CONSTRUCTOR_MARK");

    EXPECT_FALSE(fs::exists(mark)) << "no constructor ran";
    // The inside link is reported under the path of its target, so the same line appears once for
    // the file and once for the link.
    EXPECT_EQ(logger.count(L"Refusing the plug-in \"" + direct + L"\": the library does not export KQX_LoadPlugin"), 2)
        << "the file and the link inside the folder";
    // A link leading out is reported under its own path, not that of its target.
    EXPECT_EQ(logger.count(L"Refusing the plug-in file or folder \"" + install +
                           L"/linked_out.kdl\": a symbolic link that leads out of its folder"),
              1);
}

// The one good folder stands last among the paths, which shows that a refused or missing folder
// does not end the scan.
TEST_F(PluginManagerTest, FoldersThatAreNotScanned)
{
    const std::wstring open = canonicalFolder(L"open");
    installPlugin(open, L"alpha.kdl");
    // Only the folder is open to others; alpha.kdl inside keeps 0755, so its absence from the list
    // is due to the folder's mode.
    fs::permissions(KQutils::wstringToString(open), fs::perms(0777));
    installPlugin(extra, L"beta.kdl");
    const std::wstring missing = folder() + L"missing";
    setPluginPaths({open, L"relative/plugins", missing, extra});
    manager().Startup();

    ASSERT_EQ(manager().PluginCount(), 1u);
    EXPECT_EQ(manager().Filename(0), L"beta.kdl");
    EXPECT_EQ(logger.count(L"Refusing the plug-in file or folder \"" + open +
                           L"\": not a file or folder owned by the user or root and writable by them alone"),
              1);
    EXPECT_EQ(logger.count(L"Refusing the plug-in folder \"relative/plugins\": plug-in folders must be absolute paths"),
              1);
    EXPECT_EQ(logger.count(L"Unable to open plug-in directory\"" + missing + L"\" for reading."), 1);
    // One line for each of the four configured paths, since a folder is announced before it is
    // judged. A start-up folder would have made it 5.
    EXPECT_EQ(logger.countContaining(L"Searching for plugins in"), 4) << "no start-up folder was given";
}

// A refused UnloadPlugin has to leave everything as it was, entry, library and translator alike,
// so that the call can be repeated later.
TEST_F(PluginManagerTest, LiveObjectsKeepAPlugInLoaded)
{
    installPlugin(install, L"alpha.kdl");
    manager().Startup(install);
    ASSERT_TRUE(manager().IsLoaded(0));
    {
        const XTranslator one, two; // a second live handle refuses unregistering
        EXPECT_FALSE(manager().UnloadPlugin(0u));
        EXPECT_EQ(logger.count(L"Failed to unregister the module associated with the plugin \"" + manager().Path(0) +
                               L"\"\nIt is likely that there are XObjects defined by this module currently in use."),
                  1);
        EXPECT_TRUE(manager().IsLoaded(0));
        EXPECT_TRUE(hasTranslator(L"ALPHA"));
        EXPECT_EQ(logger.count(L"Translator plug-in alpha.kdl unloaded"), 0);
    }
    // The handles went with the scope, and the same call now succeeds.
    EXPECT_TRUE(manager().UnloadPlugin(0u));
}

// Fault: unloading everything freed the library of a plug-in whose module
// refused to unregister, so its definitions, still in the settings, pointed
// at code that was gone (deleting them at the end crashed).
TEST_F(PluginManagerTest, UnloadingEverythingKeepsALibraryWhoseDefinitionsLive)
{
    const std::wstring path = installPlugin(install, L"alpha.kdl");
    manager().Startup(install);
    {
        const XTranslator one, two;
        // Shutdown has to run inside the scope, while both handles are alive and the module cannot
        // be unregistered.
        manager().Shutdown();
    }
    EXPECT_EQ(manager().PluginCount(), 0u);
    // Unlike UnloadPlugin in the same situation, Shutdown drops the entry and logs the unloading.
    // The line therefore does not tell whether the library has left the process; isMapped() does.
    EXPECT_EQ(logger.count(L"Translator plug-in alpha.kdl unloaded"), 1);
    EXPECT_EQ(logger.countContaining(L"Failed to unregister the module associated with the plugin \"" + path +
                                     L"\"\nIt is likely that there are XObjects defined by this module currently in "
                                     L"use.\nIts library stays loaded until the program ends."),
              1);
    EXPECT_TRUE(isMapped(path));
    EXPECT_TRUE(hasTranslator(L"ALPHA")) << "deleted with the settings, while its code is still there";
}

// Unloading has two stages, unregistering the module and then calling the plug-in's own unload
// function. Here the second one fails, under a name that makes the test library do so.
TEST_F(PluginManagerTest, AFailedUnloadFunctionLeavesTheLibraryLoaded)
{
    const std::wstring path = installPlugin(install, L"delta_stuck.kdl");
    manager().Startup(install);
    ASSERT_TRUE(manager().IsLoaded(0));
    const std::wstring failed = L"\"KQX_UnLoadPlugin\" in \"" + path + L"\" failed to unload correctly";
    EXPECT_FALSE(manager().UnloadPlugin(0u));
    EXPECT_EQ(logger.count(failed), 1);
    // The entry still counts as loaded although its translator is gone, so the unload can be tried
    // again.
    EXPECT_TRUE(manager().IsLoaded(0));
    EXPECT_FALSE(hasTranslator(L"DELTA")) << "the module was unregistered first";
    manager().Shutdown();
    // Shutdown calls the unload function a second time and meets the same failure, but frees the
    // library anyway: with the module unregistered, no definition holds it back.
    EXPECT_EQ(logger.count(failed), 2);
    EXPECT_FALSE(isMapped(path));
}

TEST_F(PluginManagerTest, OutOfRangeIndicesAndObservers)
{
    installPlugin(install, L"alpha.kdl");
    // Saved as off, so that alpha.kdl is listed but not loaded and the unload of entry 0 below has
    // to fail.
    saveChoice(L"alpha.kdl", false);
    CountingObserver observer;
    manager().AddObserver(observer);
    // Adding the same observer twice registers it once; otherwise the start-up would count 2.
    manager().AddObserver(observer);
    manager().Startup(install);
    EXPECT_EQ(observer.calls, 1) << "one lock over the whole start-up";

    EXPECT_FALSE(manager().IsLoaded(1));
    EXPECT_FALSE(manager().LoadOnStartup(1));
    // Addresses are compared: past the end both accessors answer a reference to the one shared
    // empty string, which stays valid after the call.
    EXPECT_EQ(&manager().Path(1), &db::EmptyString());
    EXPECT_EQ(&manager().Filename(7), &db::EmptyString());
    EXPECT_FALSE(manager().LoadPlugin(1u));
    EXPECT_FALSE(manager().UnloadPlugin(1u));
    EXPECT_EQ(logger.count(L"SceneGraph : Not a valid plug-in"), 2);
    EXPECT_FALSE(manager().UnloadPlugin(0u));
    EXPECT_EQ(logger.count(L"You are trying to unload a plugin(\"" + manager().Path(0) +
                           L"\") which is not currently loaded"),
              1);
    // One call from the start-up and one from each of the three failed operations make 4. The
    // queries above tell nobody.
    EXPECT_EQ(observer.calls, 4) << "failed operations are told too";

    // While the manager is locked, changes are only noted. The load and the unload that follow end
    // in a single call at Unlock, from 4 to 5.
    manager().Lock();
    EXPECT_TRUE(manager().LoadPlugin(0u));
    EXPECT_TRUE(manager().UnloadPlugin(0u));
    EXPECT_EQ(observer.calls, 4);
    manager().Unlock();
    EXPECT_EQ(observer.calls, 5);

    manager().RemoveObserver(observer);
    // The second removal finds nothing, which also shows that the double registration was kept
    // once.
    manager().RemoveObserver(observer);
    EXPECT_EQ(logger.count(L"A request has been made to remove an observer which does not exist from the plugin "
                           L"manager"),
              1);
    manager().Shutdown();
    EXPECT_EQ(observer.calls, 5);
}

} // namespace plugin_manager_test
} // namespace KQX::test
