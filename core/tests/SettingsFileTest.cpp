/*
 * Checks how the application keeps its settings on disk: what a load does with a missing, damaged
 * or odd file, what a save promises, and where the file is looked for. Tests go through app(),
 * then compare the resulting settings graph, the observer events, the log lines and the raw bytes
 * on disk. A load that fails still leaves usable default settings, so those tests check both the
 * false result and the state after it. The later tests build on a small fixture that first saves a
 * file whose settings node is absent or of the wrong type.
 */
#include "core/tests/CoreTestSupport.h"

#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XSceneSettings.h"
#include "scenegraph/nodetypes/SceneSettingsNode.h"
#include "platform/kqutils/StringUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace KQX::test {
namespace settings_file_test {

// Reads in binary so that the bytes are compared as they are. A file that cannot be opened gives
// an empty string, not an error, so a caller comparing two files must also check that one is not
// empty.
std::string readFile(const std::wstring& path)
{
    std::ifstream file(KQutils::wstringToString(path), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the function returns. An existing file is replaced.
void writeFile(const std::wstring& path, const std::string& text)
{
    std::ofstream(KQutils::wstringToString(path), std::ios::binary) << text;
}

using SettingsFileTest = CoreFixture;

TEST_F(SettingsFileTest, MissingFileLoadsDefaultsWithoutUndoHistory)
{
    EventRecorder recorder;
    app().AddSettingsObserver(&recorder);
    EXPECT_FALSE(app().LoadSettings(folder() + L"missing.xml"));
    // The recorder lives on the stack, so it is taken off before it goes out of scope, and before
    // later calls could add events to the list.
    app().RemoveSettingsObserver(&recorder);
    // A failed load ends with a second "Created", for the defaults put in place; the successful
    // load in the next test ends with a second "Loaded" instead.
    EXPECT_EQ(recorder.events, (std::vector<std::wstring>{L"Created", L"Loaded", L"Created"}));
    XSceneGraph& graph = *app().Settings().SceneGraph();
    // The defaults are a starting point, not an edit: there must be nothing to undo and no unsaved
    // change.
    EXPECT_EQ(graph.getUndoStackSize(), 0);
    EXPECT_FALSE(graph.hasChangedSinceCheckpoint());
    EXPECT_TRUE(app().Settings().SceneSettings().IsValid());
    EXPECT_EQ(allPaths(app().Settings()), std::vector<std::wstring>{L"|SceneSettings"});
    // There was no file to keep, so no backup may appear. Only a file that exists but cannot be
    // read gets one.
    EXPECT_FALSE(std::filesystem::exists(KQutils::wstringToString(folder() + L"missing.xml.bak")));
}

TEST_F(SettingsFileTest, SaveLoadSaveIsByteIdentical)
{
    app().Settings().New();
    makeNode(app().Settings(), L"Translate");
    makeNode(app().Settings(), L"Rotate");
    const std::wstring first = XApplication::SettingsFilePath();
    ASSERT_TRUE(app().SaveSettings(first));

    EventRecorder recorder;
    app().AddSettingsObserver(&recorder);
    ASSERT_TRUE(app().LoadSettings(first));
    app().RemoveSettingsObserver(&recorder);
    EXPECT_EQ(recorder.events, (std::vector<std::wstring>{L"Created", L"Loaded", L"Loaded"}));
    // The nodes come back in the order they were made, which the byte comparison below depends on
    // as well.
    EXPECT_EQ(allPaths(app().Settings()), (std::vector<std::wstring>{L"|SceneSettings", L"|Translate", L"|Rotate"}));
    EXPECT_EQ(app().Settings().SceneGraph()->getUndoStackSize(), 0);

    const std::wstring second = folder() + L"second.xml";
    ASSERT_TRUE(app().SaveSettings(second));
    // Two unreadable files would both read as empty and compare equal, so the first is checked for
    // content.
    EXPECT_FALSE(readFile(first).empty());
    EXPECT_EQ(readFile(first), readFile(second));
}

// Fault: an unparsable settings file was replaced by defaults at the next
// save without a word; it is now kept beside itself and the loss is logged.
TEST_F(SettingsFileTest, UnparsableFileIsKeptAsBackupAndLogged)
{
    const std::wstring path = folder() + L"settings.xml";
    // The text stops inside an opening tag, so no parser can complete it.
    const std::string damaged = "<?xml version=\"1.0\"?><Database><Unclosed";
    writeFile(path, damaged);
    // With ".bak" already taken, the backup has to move on to ".bak1" and leave the older one
    // untouched.
    writeFile(path + L".bak", "an older backup");
    EventRecorder recorder;
    app().AddSettingsObserver(&recorder);
    EXPECT_FALSE(app().LoadSettings(path));
    app().RemoveSettingsObserver(&recorder);
    EXPECT_EQ(recorder.events, (std::vector<std::wstring>{L"Created", L"Loaded", L"Created"}));
    EXPECT_EQ(readFile(path + L".bak"), "an older backup");
    EXPECT_EQ(readFile(path + L".bak1"), damaged);
    EXPECT_EQ(logger.count(L"The settings file \"" + path + L"\" could not be read; it was kept as \"" + path +
                           L".bak1\" and default settings are used."),
              1);
    // Saving at exit writes the defaults; the user's file survives as the backup.
    ASSERT_TRUE(app().SaveSettings(path));
    EXPECT_EQ(readFile(path + L".bak1"), damaged);
}

// Fault: a save that could not be completed must not report success nor
// destroy the previous file.
TEST_F(SettingsFileTest, FailedSaveReportsFalseAndKeepsThePreviousFile)
{
    // A save does not create missing folders on the way; it reports false.
    EXPECT_FALSE(app().SaveSettings(folder() + L"no/such/folder/settings.xml"));
    const std::wstring path = folder() + L"settings.xml";
    writeFile(path, "previous");
    // Both ways of writing are closed: without write permission on the folder no new file can be
    // made or renamed there, and without it on the file the old one cannot be opened for writing.
    std::filesystem::permissions(KQutils::wstringToString(folder()), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    std::filesystem::permissions(KQutils::wstringToString(path), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    const bool saved = app().SaveSettings(path);
    // Deleting a file needs write permission on its folder, so this is given back before the
    // checks, whatever their outcome.
    std::filesystem::permissions(KQutils::wstringToString(folder()), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    if (::geteuid() != 0) { // root writes anyway
        EXPECT_FALSE(saved);
        EXPECT_EQ(readFile(path), "previous");
    }
}

// Produces settings files that a normal save would not, by editing the settings graph before
// saving it.
class SceneSettingsFileTest : public SettingsFileTest {
protected:
    /// Settings saved with the "SceneSettings" node removed and, unless
    /// `replacement` is empty, a node of that node type in its place.
    std::wstring saveWithSceneSettingsNode(const std::wstring& path, const std::wstring& replacement)
    {
        app().Settings().New();
        XSceneGraph& graph = *app().Settings().SceneGraph();
        {
            // The inner scope ends this change block before a replacement node takes the freed
            // name.
            XChangeBlock block(app().Settings(), L"remove");
            graph.DeleteNode(graph.Node(L"|SceneSettings"));
        }
        if (!replacement.empty())
            makeNode(app().Settings(), L"SceneSettings", nullptr, replacement);
        makeNode(app().Settings(), L"Translate");
        // A fatal assertion cannot be used in a function that returns a value, so a failed save is
        // only recorded here.
        EXPECT_TRUE(app().SaveSettings(path));
        return path;
    }
};

// Fault: new settings took the node's defaults (end time 0, simulation rate
// 0, no gravity), and a "SceneSettings" node of another type was bound, so
// that the plug-in list written into it was lost.
TEST_F(SceneSettingsFileTest, SceneSettingsMissingOrOfAnotherTypeGetTheDefaults)
{
    for (const wchar_t* replacement : {L"", L"Node"}) {
        SCOPED_TRACE(KQutils::wstringToString(replacement));
        // The log check below counts this round's messages only.
        logger.lines.clear();
        const std::wstring path = saveWithSceneSettingsNode(folder() + L"odd.xml", replacement);
        ASSERT_TRUE(app().LoadSettings(path));
        const XSceneSettings settings(app().Settings().SceneSettings());
        // The name alone would also fit the odd node; the cast proves that the bound node has the
        // right class.
        ASSERT_TRUE(dynamic_cast<sg::SceneSettingsNode*>(settings.getNode()));
        EXPECT_EQ(settings.Name(), L"SceneSettings");
        EXPECT_FLOAT_EQ(settings.EndTime().Float(), XSceneSettings::DefaultEndTime);
        EXPECT_FLOAT_EQ(settings.SimulationRate().Float(), XSceneSettings::DefaultSimulationRate);
        EXPECT_FLOAT_EQ(settings.GravityY().Float(), XSceneSettings::DefaultGravityY);
        EXPECT_FLOAT_EQ(settings.FrameRate().Float(), XSceneSettings::DefaultFrameRate);
        const bool replaced = *replacement != 0;
        EXPECT_EQ(logger.countContaining(L"The settings node \"SceneSettings\" is a \"Node\""), replaced ? 1 : 0);
        // The odd node gives up its name to the new settings node and lives on under the next free
        // one.
        EXPECT_EQ(app().Settings().Object(L"|SceneSettings1").IsValid(), replaced) << "the odd node is kept aside";

        // The plug-in list now survives a save and a load.
        {
            XChangeBlock block(app().Settings(), L"plugins");
            XAttribute plugins = settings.Plugins();
            ASSERT_TRUE(plugins.AddAttribute());
            plugins.Attribute(0).Attribute(0).SetString(L"zrf.kdl");
        }
        ASSERT_TRUE(app().SaveSettings(path));
        ASSERT_TRUE(app().LoadSettings(path));
        // The list is read through the node bound after the reload, not through the handle taken
        // before it.
        const XAttribute plugins = XSceneSettings(app().Settings().SceneSettings()).Plugins();
        ASSERT_EQ(plugins.ArraySize(), 1);
        EXPECT_EQ(plugins.Attribute(0).Attribute(0).String(), L"zrf.kdl");
    }
    app().Settings().New();
    EXPECT_FLOAT_EQ(XSceneSettings(app().Settings().SceneSettings()).EndTime().Float(), XSceneSettings::DefaultEndTime)
        << "new settings too";
}

TEST_F(SettingsFileTest, SettingsFolderFollowsTheEnvironment)
{
    EXPECT_EQ(XApplication::SettingsFilePath(), folder() + L"settings.xml");
    ::unsetenv("KALVORA_SETTINGS_DIR");
    // The pointer from getenv may no longer hold after setenv, so the value is copied; afterwards
    // the pointer only tells whether the variable was set.
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = previous ? previous : "";
    const std::string config = KQutils::wstringToString(folder()) + "config";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(XApplication::SettingsFilePath(), KQutils::stringToWstring(config) + L"/kalvora/settings.xml");
    // The test never makes this folder, so asking for the path must have created it.
    EXPECT_TRUE(std::filesystem::is_directory(config + "/kalvora"));
    // An unset variable differs from an empty one, so each state is restored by its own call.
    if (previous)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace settings_file_test
} // namespace KQX::test
