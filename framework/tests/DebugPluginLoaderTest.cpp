// Debug-hook plug-ins: found in the folders given, loaded when safe and not
// older than the framework library, called in load order, their loader's
// messages held until the framework's logger exists.
#include "framework/plugins/DebugPluginLoader.h"
#include "framework/plugins/PluginFileRules.h"
#include "platform/kqutils/StringUtils.h"
#include "framework/tests/FrameworkFixture.h"

#include <chrono>

namespace DebugPluginLoaderTest {

namespace fs = std::filesystem;

// Gives each test a "common" and an "app" plug-in folder, filled through install, and reads back
// from the log what the plug-ins and the loader wrote.
class DebugPluginLoaderTest : public VEK::testing::FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        for (const char* name : {"common", "app"}) {
            fs::create_directories(folder / name);
            // New folders get the mode the umask leaves them, so the mode is set outright;
            // otherwise the result could depend on who runs the tests.
            fs::permissions(folder / name, fs::perms(0755));
        }
        fs::permissions(folder, fs::perms(0755));
    }
    /// Copies `library` into `sub` as `name`, owner-writable only.
    fs::path install(const char* sub, const char* name, const char* library = TEST_DEBUG_PLUGIN_PATH)
    {
        const fs::path target = folder / sub / name;
        fs::copy_file(library, target, fs::copy_options::overwrite_existing);
        // copy_file also copies the source's mode, so the built library's own mode is replaced
        // here. A test that wants a file others may write widens it afterwards.
        fs::permissions(target, fs::perms(0644));
        return target;
    }
    // The order counts: "common" stands before "app", and the tests expect loading, hooks and
    // messages to follow it.
    KQutils::Vector<wxString> folders() const
    {
        return {wxString((folder / "common").wstring()), wxString((folder / "app").wstring())};
    }
    /// The log lines that start with " (Info): DebugHook ".
    std::vector<std::string> hooks() const
    {
        std::vector<std::string> out;
        // rfind with position 0 tests for a prefix only. The prefix is 19 characters long, so "
        // (Info): DebugHook a_app.so deleted" becomes "a_app.so deleted".
        for (const std::string& line : logLines())
            if (line.rfind(" (Info): DebugHook ", 0) == 0)
                out.push_back(line.substr(19));
        return out;
    }
};

TEST_F(DebugPluginLoaderTest, CommonFolderComesFirstInEveryHook)
{
    // Both the order of installing and the alphabet would put a_app.so first, so z_common.so can
    // lead only because its folder is listed first.
    install("app", "a_app.so");
    install("common", "z_common.so");
    VEK::DebugPluginLoader loader;
    loader.LoadPlugins(folders());
    ASSERT_EQ(loader.getFileNames().size(), 2u);
    EXPECT_EQ(loader.getFileNames()[0], wxString((folder / "common/z_common.so").wstring()));

    loader.preGVEKcreate();
    loader.postGVEKcreate();
    loader.prePluginLoad();
    loader.postPluginLoad();
    loader.prePluginUnload();
    loader.postPluginUnload();
    loader.preGVEKdestroy();
    loader.postGVEKdestroy();
    loader.UnloadPlugins();
    // Two plug-ins and nine events give 18 lines, grouped by event and then in load order.
    // UnloadPlugins is the source of the "deleted" lines, so it too goes from first loaded to
    // last.
    std::vector<std::string> expected;
    for (const char* hook : {"preGVEKcreate", "postGVEKcreate", "prePluginLoad", "postPluginLoad", "prePluginUnload",
                             "postPluginUnload", "preGVEKdestroy", "postGVEKdestroy", "deleted"})
        for (const char* name : {"z_common.so", "a_app.so"})
            expected.push_back(std::string(name) + " " + hook);
    EXPECT_EQ(hooks(), expected);
    EXPECT_TRUE(loader.getFileNames().empty());
}

TEST_F(DebugPluginLoaderTest, BufferedMessagesReachTheLogInOrderAtTheirLevels)
{
    const fs::path good = install("common", "a_good.so");
    const fs::path old = install("common", "b_old.so");
    const fs::path silent = install("common", "c_silent.so", NOT_A_PLUGIN_PATH);
    const fs::path open = install("app", "d_open.so");
    fs::permissions(open, fs::perms(0666));
    // The age is set against the framework library's own time, not the clock, so it holds however
    // long ago that library was built. The other copies carry the time of copying and count as
    // newer.
    fs::last_write_time(old, fs::last_write_time(VEKCORE_PATH) - std::chrono::hours(1));

    VEK::DebugPluginLoader loader;
    loader.LoadPlugins(folders());
    EXPECT_EQ(loader.getFileNames(), std::vector<wxString>{wxString(good.wstring())});
    EXPECT_EQ(count(" (Info): DebugPluginLoader:: Loading " + good.string() + " ...Success."), 0)
        << "nothing reaches the log before postGVEKcreate";

    loader.postGVEKcreate();
    std::vector<std::string> loaderLines;
    // The plug-in that loaded may log hook lines of its own; only the loader's messages are
    // compared.
    for (const std::string& line : logLines())
        if (line.find("DebugPluginLoader::") != std::string::npos)
            loaderLines.push_back(line);
    EXPECT_EQ(loaderLines,
              (std::vector<std::string>{
                  " (Info): DebugPluginLoader:: Loading " + good.string() + " ...Success.",
                  " (Warn): DebugPluginLoader:: Ignoring because dll predates VEKcore: " + old.string(),
                  " (Warn): DebugPluginLoader:: Refusing " + open.string() + ": " +
                      KQutils::wstringToString(VEK::pluginFiles::RuleText),
              }));
    // A library without the factory isn't a faulty plug-in but no plug-in, so it must leave no
    // line at any level.
    for (const std::string& line : logLines())
        EXPECT_EQ(line.find("c_silent"), std::string::npos) << line;

    // Lua tables count from 1, so names[1] is the first file. The refused, outdated and silent
    // libraries must not be listed.
    run("names = app.getDebugPlugins() first = names[1] n = #names");
    EXPECT_EQ(global("n"), "1");
    EXPECT_EQ(global("first"), good.string());
}

TEST_F(DebugPluginLoaderTest, ALibraryWithoutTheFactoryNeverRuns)
{
    // A library's constructors run as soon as it is opened, before a factory could be looked up.
    // The mark file would betray that, so the variable must be set before LoadPlugins.
    const fs::path mark = folder / "constructor-ran";
    setenv("KALVORA_TEST_CONSTRUCTOR_MARK", mark.c_str(), 1);
    const fs::path direct = install("common", "a_factoryless.so", NOT_A_PLUGIN_PATH);
    fs::create_symlink(direct, folder / "app/b_linked_out.so");
    // This link stays within its own folder, so the link rule lets it pass; it is then dropped
    // without a message for want of the factory, like its target. Only the link in "app" earns a
    // warning.
    fs::create_symlink(direct, folder / "common/c_linked_inside.so");
    VEK::DebugPluginLoader loader;
    loader.LoadPlugins(folders());
    loader.postGVEKcreate();
    unsetenv("KALVORA_TEST_CONSTRUCTOR_MARK");

    EXPECT_FALSE(fs::exists(mark)) << "no constructor ran";
    EXPECT_TRUE(loader.getFileNames().empty());
    std::vector<std::string> loaderLines;
    for (const std::string& line : logLines())
        if (line.find("DebugPluginLoader::") != std::string::npos)
            loaderLines.push_back(line);
    EXPECT_EQ(loaderLines, (std::vector<std::string>{" (Warn): DebugPluginLoader:: Refusing " +
                                                     (folder / "app/b_linked_out.so").string() +
                                                     ": a symbolic link that leads out of its folder"}))
        << "a library without the factory is passed over silently";
}

TEST_F(DebugPluginLoaderTest, WithoutPluginsHooksDoNothingAndTheListIsEmpty)
{
    VEK::DebugPluginLoader loader;
    loader.LoadPlugins(folders());
    // A folder that doesn't exist is no error and adds nothing.
    loader.LoadPlugins(wxString((folder / "missing").wstring()));
    loader.preGVEKcreate();
    loader.postGVEKcreate();
    // With nothing loaded the script gets an empty table, not nil, so it can take the length
    // without a check.
    run("names = app.getDebugPlugins() kind = type(names) n = #names");
    EXPECT_EQ(global("kind"), "table");
    EXPECT_EQ(global("n"), "0");
    EXPECT_TRUE(hooks().empty());
    run("help = APPHELP.getDebugPlugins");
    EXPECT_EQ(global("help"), "Returns table of DebugPlugin filenames.");
}

} // namespace DebugPluginLoaderTest
