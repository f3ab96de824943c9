/*
 * Tests how plug-ins are found, checked, ordered, loaded and unloaded, using real shared libraries
 * copied into a temporary install. Most copies come from one test library, and the name of the
 * copy settles how it behaves: p82_v1_d80 has id 82 and version 1 and requires plug-in 80. The
 * tests drive the manager directly, through Lua's `app` functions or through a file drop, then
 * look at the loaded ids, the log and the Lua globals `registered` and `unregistered`, which list
 * ids in order. The manager takes a discovery of the plug-in folder only once until everything is
 * unloaded, so files have to be installed before discover().
 */
#include "framework/env/EnvData.h"
#include "framework/plugins/PluginLoadDropTarget.h"
#include "framework/plugins/PluginManager.h"
#include "framework/tests/FrameworkFixture.h"
#include "framework/windows/WindowManager.h"

#include <cstdlib>
#include <memory>

namespace VEK::testing {
namespace {

namespace fs = std::filesystem;

/// A release install in folder/inst with its plug-in folder, and the
/// managers the program makes, in its order.
class PluginManagerTest : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        // Set before the managers are made, so that configuration looked up through this variable
        // falls in the test's folder and not in the user's own.
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        plugins = folder / "inst/plugins";
        fs::create_directories(plugins);
        // Sets the mode outright because a umask of 002 would leave new folders writable by the
        // group, and the manager refuses plug-ins from such folders.
        fs::permissions(folder / "inst", fs::perms(0755));
        fs::permissions(plugins, fs::perms(0755));
        wchar_t* argv[] = {nullptr};
        env = std::make_unique<EnvData>(nullptr, "kalvora", "Kalvora", 0, argv, 3, 0, 0, 1, "", "kalvora",
                                        "Corvantis", 1UL, wxString((folder / "inst/kalvora").wstring()));
        // gVEK holds plain pointers to these objects, while the fixture's unique_ptrs own them.
        gVEK.envData = env.get();
        manager = std::make_unique<PluginManager>(Application::Spec{L"kalvora", L"Corvantis"});
        gVEK.pluginManager = manager.get();
        windows = std::make_unique<WindowManager>();
        gVEK.windowManager = windows.get();
    }
    void TearDown() override
    {
        // Takes the objects down in the reverse of the order they were made. Each gVEK pointer is
        // cleared after its object is gone, so it is still set while the destructor runs.
        windows.reset();
        gVEK.windowManager = nullptr;
        manager.reset();
        gVEK.pluginManager = nullptr;
        env.reset();
        gVEK.envData = nullptr;
        unsetenv("XDG_CONFIG_HOME");
        FrameworkTest::TearDown();
    }

    /// Copies the test plug-in into the plug-in folder as `name`.so.
    fs::path install(const std::string& name, const char* library = TEST_PLUGIN_PATH)
    {
        const fs::path target = plugins / (name + ".so");
        fs::copy_file(library, target, fs::copy_options::overwrite_existing);
        // copy_file carries over the mode of the built library, which may let the group write.
        // Without this line the manager could refuse the copy for a reason the test is not about.
        fs::permissions(target, fs::perms(0644));
        return target;
    }
    // No test creates the "common" folder, so each discovery also shows that a missing folder does
    // no harm.
    void discover() { manager->loadAndRegisterPlugins({plugins.wstring(), (plugins / "common").wstring()}); }
    // Keeps the manager's own order, which tests compare as well: a required plug-in stands before
    // the one that needs it.
    std::vector<std::uint32_t> loadedIds() const
    {
        std::vector<std::uint32_t> ids;
        for (const PluginHandle* handle : manager->loadedPlugins())
            ids.push_back(handle->getID());
        return ids;
    }
    using Ids = std::vector<std::uint32_t>;

    fs::path plugins;
    std::unique_ptr<EnvData> env;
    std::unique_ptr<PluginManager> manager;
    std::unique_ptr<WindowManager> windows;
};

TEST_F(PluginManagerTest, UnsetTextsReadNotSpecified)
{
    install("p80_v1_bare");
    discover();
    run("info = app.getPluginInfo()[1]\n"
        "texts = table.concat({info.name, info.versionstr, info.vendor, info.copyright, info.description}, '|')");
    EXPECT_EQ(global("texts"), "Not Specified|Not Specified|Not Specified|Not specified|Not Specified");
    EXPECT_EQ(global("registered"), "80,");
}

TEST_F(PluginManagerTest, LibrariesThatMakeNoPluginAreRefused)
{
    struct Case {
        const char* library;
        const char* name;
        const char* message;
    };
    for (const Case& c :
         {Case{NOT_A_PLUGIN_PATH, "factoryless",
               " (ERR): Plug-in '%s' not loaded: the library is no plug-in of this program (it lacks the function "
               "createVEKplugin)."},
          Case{TEST_PLUGIN_PATH, "p5_v1_null", " (ERR): Plug-in '%s' not loaded: the plug-in made no plug-in object."},
          Case{TEST_PLUGIN_PATH, "p6_v1_unsupported", " (Warn): PluginManager:: Application not supported by plugin %s"}}) {
        // The three cases fail at different stages: no factory function, a factory that makes no
        // object, and a plug-in that does not support this application. In each case nothing may
        // stay loaded and the reason is logged once.
        const fs::path file = install(c.name, c.library);
        EXPECT_FALSE(manager->loadAndRegisterPlugin(file.wstring())) << c.name;
        std::string line = c.message;
        // The log names the file by its resolved path, so the expected text has to resolve it too,
        // in case the temporary folder is reached through a link.
        line.replace(line.find("%s"), 2, fs::canonical(file).string());
        EXPECT_EQ(count(line), 1) << c.name;
        EXPECT_TRUE(loadedIds().empty()) << c.name;
    }
}

// Loading a library runs its constructors: one without the factory, in the
// folder or through a link, is refused from its file alone.
TEST_F(PluginManagerTest, ALibraryWithoutTheFactoryNeverRuns)
{
    const fs::path mark = folder / "constructor-ran";
    // Tells the library where to leave its mark, so a file found there afterwards means that its
    // constructor ran.
    setenv("KALVORA_TEST_CONSTRUCTOR_MARK", mark.c_str(), 1);
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directories(elsewhere);
    // Keeps this folder acceptable, so that the single load below is refused for the missing
    // factory and not for the folder's permissions.
    fs::permissions(elsewhere, fs::perms(0755));
    fs::copy_file(NOT_A_PLUGIN_PATH, elsewhere / "outside.so");
    const fs::path direct = install("factoryless", NOT_A_PLUGIN_PATH);
    fs::create_symlink(direct, plugins / "linked_inside.so");
    fs::create_symlink(elsewhere / "outside.so", plugins / "linked_out.so");
    discover();
    EXPECT_FALSE(manager->loadAndRegisterPlugin((elsewhere / "outside.so").wstring())) << "a single load alike";
    unsetenv("KALVORA_TEST_CONSTRUCTOR_MARK");

    EXPECT_FALSE(fs::exists(mark)) << "no constructor ran";
    EXPECT_TRUE(loadedIds().empty());
    const auto missing = [](const fs::path& file) {
        return " (ERR): Plug-in '" + fs::canonical(file).string() +
               "' not loaded: the library is no plug-in of this program (it lacks the function createVEKplugin).";
    };
    // The link inside the folder resolves to the same file, so both refusals give the same text.
    // The link that leads out is refused earlier, under its own path, and so the outside file is
    // named only once, by the single load.
    EXPECT_EQ(count(missing(direct)), 2) << "the file and the link inside the folder";
    EXPECT_EQ(count(missing(elsewhere / "outside.so")), 1);
    EXPECT_EQ(count(" (Warn): PluginManager:: Refusing " + (plugins / "linked_out.so").string() +
                    ": a symbolic link that leads out of its folder"),
              1);
}

TEST_F(PluginManagerTest, SameIdTwiceKeepsTheHigherVersion)
{
    // Id 80 gets its lower version first and id 81 its higher one, so the order of copying does
    // not pick the winner. The loser is dropped before registration: `registered` names each id
    // once.
    install("p80_v1");
    install("p80_v2");
    install("p81_v3");
    install("p81_v2");
    discover();
    EXPECT_EQ(loadedIds(), (Ids{80, 81}));
    EXPECT_EQ(manager->loadedPlugins()[0]->getVersion(), 2u);
    EXPECT_EQ(manager->loadedPlugins()[1]->getVersion(), 3u);
    EXPECT_EQ(global("registered"), "80,81,");
}

TEST_F(PluginManagerTest, BlockedPluginsAreDropped)
{
    const fs::path a = install("p80_v1"), b = install("p81_v1"), c = install("p82_v1");
    // Keys must be strings. A text value is logged as the reason, and `true` gets a standard
    // reason that names the id. The table has to be set before discover(), which consults it.
    run("app.blockedplugins = { ['80'] = 'why', ['81'] = true, [82] = 'a number key blocks nothing' }");
    discover();
    EXPECT_EQ(loadedIds(), (Ids{82}));
    EXPECT_EQ(count(" (Info): PluginManager:: Unloading plugin " + a.string() + " because why"), 1);
    EXPECT_EQ(count(" (Info): PluginManager:: Unloading plugin " + b.string() +
                    " because it is blocked in app.blockedplugins[81]"),
              1);
}

TEST_F(PluginManagerTest, DependencyOrderAndDrops)
{
    struct Case {
        std::vector<std::string> files;
        Ids registered;
    };
    // In the fourth case 3 requires 4, which is absent, so 3 is dropped; 5 requires 3 and follows
    // it; 1 requires nothing and stays. A cycle is stricter: in the third case even 3, which has
    // no part in it, is not registered.
    for (const Case& c : {
             Case{{"p1_v1_d2", "p2_v1"}, {2, 1}},                     // requirements first
             Case{{"p1_v1", "p2_v1_d1_d1"}, {1, 2}},                  // a repeated requirement is one
             Case{{"p1_v1_d2", "p2_v1_d1", "p3_v1"}, {}},             // a cycle registers nothing
             Case{{"p1_v1", "p3_v1_d4", "p5_v1_d3"}, {1}},            // drops cascade, the rest stays
             Case{{"p1_v1_d1"}, {}},                                  // requiring itself is a cycle
         }) {
        // Starts from an empty folder, or files of the case before would be discovered again. The
        // new folder needs its mode set anew.
        fs::remove_all(plugins);
        fs::create_directories(plugins);
        fs::permissions(plugins, fs::perms(0755));
        for (const std::string& file : c.files)
            install(file);
        discover();
        EXPECT_EQ(loadedIds(), c.registered) << c.files.size() << " files, first " << c.files[0];
        // Unloading everything also lets discover() run again, which would otherwise be refused as
        // a second discovery.
        manager->unregisterAndUnloadAllPlugins();
        ASSERT_TRUE(loadedIds().empty());
    }
    // One for the third case, where 1 and 2 require each other, and one for the fifth, where 1
    // requires itself.
    EXPECT_EQ(count(" (ERR): PluginManager:: Unloading all plugins due to dependency cycle."), 2);
}

TEST_F(PluginManagerTest, SecondDiscoveryIsRefused)
{
    install("p80_v1");
    discover();
    install("p81_v1");
    discover();
    // Plug-in 81 arrives after the first discovery, so the refused second one must leave 80 loaded
    // and 81 out.
    EXPECT_EQ(count(" (ERR): PluginManager:: Cannot load multiple plugins after first load."), 1);
    EXPECT_EQ(loadedIds(), (Ids{80}));
}

TEST_F(PluginManagerTest, RegisterHookRunsBeforeTheLoadedEvent)
{
    install("p80_v1");
    fs::create_directories(plugins / "p80_v1");
    fs::permissions(plugins / "p80_v1", fs::perms(0755));
    // The hook script lies in a folder named like the library without ".so". It and the event
    // handlers append to the same global `order`, which thus shows who ran first.
    writeFile(plugins / "p80_v1/onregister.lua", "order = (order or '') .. 'hook,'");
    run("function onLoaded(id) order = (order or '') .. 'event' .. id .. ',' return true end\n"
        "function onUnloaded(id) order = order .. 'gone' .. id return true end");
    scripts().addFunctionToEvent(L"PLUGIN_LOADED", L"onLoaded");
    scripts().addFunctionToEvent(L"PLUGIN_UNLOADED", L"onUnloaded");
    discover();
    EXPECT_EQ(global("order"), "hook,event80,");
    // Lua's unload is only a request: the plug-in stays loaded until the idle handlers run, and
    // "gone80" is added then.
    run("app.unloadPlugin_int(80)");
    EXPECT_TRUE(manager->isPluginLoaded(80)); // not before the next idle
    windows->callIdleHandlers();
    EXPECT_EQ(global("order"), "hook,event80,gone80");
}

TEST_F(PluginManagerTest, FilesOthersMayWriteAreRefused)
{
    struct Case {
        const char* name;
        fs::perms file, folder;
    };
    for (const Case& c : {Case{"p80_v1", fs::perms(0666), fs::perms(0755)},
                          Case{"p81_v1", fs::perms(0664), fs::perms(0755)},
                          Case{"p82_v1", fs::perms(0644), fs::perms(0777)}}) {
        const fs::path file = install(c.name);
        // Undoes the 0644 that install() set. Each case loosens one thing only: the file for
        // everyone, the file for the group, or the folder.
        fs::permissions(file, c.file);
        fs::permissions(plugins, c.folder);
        EXPECT_FALSE(manager->loadAndRegisterPlugin(file.wstring())) << c.name;
        // Puts the folder right again, so that the next case is judged by its own permissions.
        fs::permissions(plugins, fs::perms(0755));
    }
    EXPECT_TRUE(loadedIds().empty());
    EXPECT_EQ(count(" (Warn): PluginManager:: Refusing " + (plugins / "p80_v1.so").string() +
                    ": not a file or folder owned by the user or root and writable by them alone"),
              1);
    EXPECT_FALSE(manager->loadAndRegisterPlugin(plugins.wstring())); // a folder is no plug-in
}

TEST_F(PluginManagerTest, UpdateWithMissingRequirementKeepsTheOlderVersion)
{
    install("p80_v1");
    discover();
    // Version 2 requires 99, which is not loaded. That is found out before version 1 is touched,
    // so `unregistered` is still nil. Version 3 has no such need, and only its arrival unregisters
    // the old copy.
    EXPECT_FALSE(manager->loadAndRegisterPlugin(install("p80_v2_d99").wstring()));
    EXPECT_EQ(count(" (Warn): PluginManager:: Cannot load plugin because it depends on another unloaded plugin."), 1);
    EXPECT_EQ(loadedIds(), (Ids{80}));
    EXPECT_EQ(global("unregistered"), "nil");

    EXPECT_TRUE(manager->loadAndRegisterPlugin(install("p80_v3").wstring()));
    EXPECT_EQ(manager->loadedPlugins()[0]->getVersion(), 3u);
    EXPECT_EQ(global("unregistered"), "80,");
}

TEST_F(PluginManagerTest, UnloadsAskedBeforeTheNextIdleAllHappen)
{
    install("p80_v1");
    install("p81_v1");
    install("p82_v1_d80");
    discover();
    // Two requests before a single idle: both must be remembered, not just the latest. Plug-in 82
    // may go because nothing requires it, though it requires 80 itself.
    run("app.unloadPlugin_int(81) app.unloadPlugin_int(82)");
    windows->callIdleHandlers();
    EXPECT_EQ(loadedIds(), (Ids{80}));

    EXPECT_TRUE(manager->loadAndRegisterPlugin(install("p83_v1_d80").wstring()));
    EXPECT_FALSE(manager->unloadAndUnregisterPlugin(80u)); // 83 requires it
    EXPECT_EQ(count(" (Warn): PluginManager:: Cannot unload plugin Plugin 80 because plugin Plugin 83 depends on it."), 1);
    manager->unregisterAndUnloadAllPlugins();
    // Shows the order over the whole test: 81 and 82 at the idle, then 83 before 80, since a
    // plug-in leaves before the one it requires.
    EXPECT_EQ(global("unregistered"), "81,82,83,80,");
}

TEST_F(PluginManagerTest, QueriesOfLoadedPluginsAndSubManagers)
{
    install("p80_v1");
    manager->loadAndRegisterPlugins(plugins.wstring().c_str());
    void* module = nullptr;
    EXPECT_TRUE(manager->getPluginModuleHandle(80, &module));
    EXPECT_NE(module, nullptr);
    EXPECT_FALSE(manager->getPluginModuleHandle(81, &module));
    // A null place for the answer gives false, even though plug-in 80 is loaded.
    EXPECT_FALSE(manager->getPluginModuleHandle(80, nullptr));
    const wxDynamicLibrary* library = nullptr;
    ASSERT_TRUE(manager->getPluginDynamicLibrary(80, &library));
    EXPECT_TRUE(library->IsLoaded());
    run("dir = app.getPluginResourceDir(80) missing = app.getPluginResourceDir(81)");
    // The resource folder is the library's path without ".so" and with a closing slash. It is
    // given although no such folder exists here, while an id that is not loaded gives nil.
    EXPECT_EQ(global("dir"), fs::canonical(plugins).string() + "/p80_v1/");
    EXPECT_EQ(global("missing"), "nil");

    // Names the requirement 80 twice. The plug-in info reports both entries, hence the final 2 in
    // `described`, though the plug-in loads as if it were named once.
    const fs::path dependant = install("p82_v4_d80_d80");
    run("loaded = app.loadPlugin_int('" + dependant.string() + "')\n"
        "info = app.getPluginInfo()[2]\n"
        "described = info.id .. '|' .. info.version .. '|' .. info.filename .. '|' .. #info.dependencies\n"
        "okBad = pcall(app.loadPlugin_int, 5)");
    EXPECT_EQ(global("loaded"), "true");
    EXPECT_EQ(global("described"), "82|4|" + fs::canonical(dependant).string() + "|2");
    EXPECT_EQ(global("okBad"), "false");

    // Both have id 7, so the second is turned away and the lookup goes on answering the first. The
    // manager hands back the address of this local object, so it is unregistered before the test
    // ends.
    SubPluginManager first(7), second(7);
    EXPECT_TRUE(manager->registerSubPluginManager(&first));
    EXPECT_FALSE(manager->registerSubPluginManager(&second)); // id taken
    EXPECT_FALSE(manager->registerSubPluginManager(nullptr));
    EXPECT_EQ(manager->lookupSubPluginManager(7), &first);
    EXPECT_TRUE(manager->unregisterSubPluginManager(&first));
    EXPECT_FALSE(manager->unregisterSubPluginManager(7u));
    EXPECT_EQ(manager->lookupSubPluginManager(7), nullptr);
}

TEST_F(PluginManagerTest, DroppedFoldersAreSearchedThroughTheirSubfolders)
{
    // Discovery does not look below the plug-in folder; a drop does.
    fs::create_directories(plugins / "more/deeper");
    // Each folder on the way down gets an acceptable mode, since one that others may write to
    // would have its plug-ins refused.
    fs::permissions(plugins / "more", fs::perms(0755));
    fs::permissions(plugins / "more/deeper", fs::perms(0755));
    fs::copy_file(TEST_PLUGIN_PATH, plugins / "more/deeper/p81_v1.so");
    fs::permissions(plugins / "more/deeper/p81_v1.so", fs::perms(0644));
    install("p80_v1");
    discover();
    EXPECT_EQ(loadedIds(), (Ids{80}));

    PluginLoadDropTarget target;
    wxArrayString names;
    names.Add(wxString((plugins / "more").wstring()));
    // A dropped name that does not exist does not spoil the drop: the result is true because the
    // other folder brought in plug-in 81.
    names.Add(wxString((plugins / "nothing-here").wstring()));
    EXPECT_TRUE(target.OnDropFiles(0, 0, names));
    EXPECT_EQ(loadedIds(), (Ids{80, 81}));
    EXPECT_FALSE(target.OnDropFiles(0, 0, names)); // already loaded: nothing new
}

} // namespace
} // namespace VEK::testing
