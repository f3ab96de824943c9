// The plug-in list shows the translator plug-ins as the manager has them;
// real clicks on its boxes load, unload and write the start-up flag as one
// settings undo step; it follows settings changes while shown.
#include "core/application/XApplication.h"
#include "core/application/XSettings.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XAttribute.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XSceneSettings.h"
#include "editors/plugins/XPluginEditor.h"
#include "editors/tests/EditorFixture.h"
#include "framework/layouts/LayoutManager.h"
#include "platform/kqutils/StringUtils.h"
#include "widgets/list/KQListControl.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/tests/SettleUntil.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <filesystem>
#include <string>
#include <vector>

namespace PluginEditorTest {

namespace fs = std::filesystem;
using KQXUI::XPluginEditor;
using wxUtils::test::settleFor;

// Starts the plug-in manager on a folder with two copies of one plug-in and docks the editor in a
// visible frame, so that tests can click it as a user would. A test acts through clickBox() or by
// changing the settings, then compares rows(), which is what the list shows, with the manager's
// own state and with loads(), which is what the log recorded.
class PluginEditorTest : public KQXUI::test::EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // New settings come first, because the choice saved below is written into them.
        app().Settings().New();
        const fs::path install = fs::path(KQutils::wstringToString(folder() + L"install"));
        fs::create_directories(install);
        // Sets the mode outright: create_directories leaves it to the umask, and copy_file takes
        // over the mode of the source file.
        fs::permissions(install, fs::perms(0755));
        // canonical() fails on a path that does not exist, so the folder is made first.
        const fs::path canonical = fs::canonical(install);
        for (const char* name : {"alpha.kdl", "beta.kdl"}) {
            fs::copy_file(TRANSLATOR_PLUGIN_PATH, canonical / name);
            fs::permissions(canonical / name, fs::perms(0755));
        }
        // Has to come before Startup, which goes by the saved choice: beta stays unloaded with its
        // flag off, while alpha, with no saved choice, is loaded with its flag on.
        saveChoice(L"beta.kdl", false);
        manager().Startup(KQutils::stringToWstring(canonical.string()));
        frame = new wxFrame(nullptr, wxID_ANY, "Plug-ins", wxPoint(0, 0), wxSize(460, 240));
        layout.init(frame);
        editor = new XPluginEditor(app().Settings());
        ASSERT_TRUE(editor->Create(frame, &layout));
        ASSERT_TRUE(layout.addWindow(editor, "Plug-ins"));
        ASSERT_TRUE(layout.showWindow("Plug-ins", true));
        frame->Show();
        // Clicks aim at positions on the screen, so the window must be up and settled before a
        // test begins.
        wxUtils::test::settleUntil([&] { return editor->IsShownOnScreen(); });
        settleFor(200);
    }
    void TearDown() override
    {
        layout.term();
        // Destroy() only schedules the deletion of a top-level window. The wait after it lets the
        // event loop carry that out before the manager shuts down.
        frame->Destroy();
        settleFor(50);
        manager().Shutdown();
        EditorFixture::TearDown();
    }

    KQX::XPluginManager& manager() { return app().PluginManager(); }
    // An array with one element per plug-in. In each element, child 0 is the file name and child 1
    // the start-up flag.
    KQX::XAttribute plugins() { return KQX::XSceneSettings(app().Settings().SceneSettings()).Plugins(); }
    // Appends a choice to the settings. The block makes the new element and its two values one
    // change, which ends when the function returns.
    void saveChoice(const std::wstring& fileName, bool loadOnStartup)
    {
        KQX::XChangeBlock block(app().Settings(), L"choice");
        KQX::XAttribute entries = plugins();
        ASSERT_TRUE(entries.AddAttribute());
        // AddAttribute() has grown the array by one, so the new element is the last: in an array
        // that was empty the size is now 1 and the index 0.
        const KQX::XAttribute element = entries.Attribute(entries.ArraySize() - 1);
        element.Attribute(0).SetString(fileName);
        element.Attribute(1).SetBoolean(loadOnStartup);
    }
    /// "name startup loaded" of each row ("alpha.kdl 1 0").
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        const wxUtils::KQListControl& list = *editor->List();
        for (int row = 0; row < list.getItemCount(); ++row)
            out.push_back(std::string(list.getItemTextByIndex(row, XPluginEditor::PathColumn).utf8_str()) + " " +
                          (list.isItemCheckedByIndex(row, XPluginEditor::StartupColumn) ? "1" : "0") + " " +
                          (list.isItemCheckedByIndex(row, XPluginEditor::LoadedColumn) ? "1" : "0"));
        return out;
    }
    /// A real click on the box of the row's column.
    void clickBox(int row, int column)
    {
        wxUtils::KQListControl& list = *editor->List();
        // The rectangle is relative to the scrollable panel, which is why the click goes to that
        // panel and not to the list. A 16 by 16 box at (4, 2) is clicked at its centre, (12, 10).
        const wxRect box = list.getItemByIndex(row)->cells[column].checkBoxRect;
        ASSERT_FALSE(box.IsEmpty());
        input.click(*list.getScrollablePanel(), box.GetPosition() + wxPoint(box.width / 2, box.height / 2));
        settleFor(100);
    }
    // The count runs on from whatever was logged before, start-up included, so tests compare two
    // readings.
    int loads() const { return logger.countContaining(L"Loading \""); }

    VEK::LayoutManager layout; // layouts in memory only
    // The frame is released through Destroy() in TearDown, not with delete.
    wxFrame* frame = nullptr;
    XPluginEditor* editor = nullptr;
    wxUtils::test::UserInput input;
};

TEST_F(PluginEditorTest, TheListShowsTheManagersPluginsAndFillingLoadsNothing)
{
    EXPECT_EQ(rows(), (std::vector<std::string>{"alpha.kdl 1 1", "beta.kdl 0 0"}));
    EXPECT_EQ(editor->Window(), editor);
    const int before = loads();
    // Filling the list sets its check boxes. That must not act like a user's click, which would
    // load or unload a plug-in, and a second fill must change nothing either.
    editor->updateUI();
    editor->updateUI();
    EXPECT_EQ(loads(), before);
    EXPECT_FALSE(manager().IsLoaded(1));
    EXPECT_EQ(rows(), (std::vector<std::string>{"alpha.kdl 1 1", "beta.kdl 0 0"}));
    wxUtils::test::saveScreenshot("plugin-editor");
}

TEST_F(PluginEditorTest, BoxClicksLoadUnloadAndWriteTheFlag)
{
    struct Case {
        const char* name;
        int row;
        int column;
        std::vector<std::string> after;
        // How many loads the click adds to the log, not the total.
        int loads;
        /// The rows after one undo; empty: the click changed no setting.
        std::vector<std::string> afterUndo;
    };
    const std::vector<Case> cases = {
        // The flag alone changes: the loaded plug-in is not loaded again.
        {"startup off", 0, XPluginEditor::StartupColumn, {"alpha.kdl 0 1", "beta.kdl 0 0"}, 0,
         {"alpha.kdl 1 1", "beta.kdl 0 0"}},
        {"unload", 0, XPluginEditor::LoadedColumn, {"alpha.kdl 1 0", "beta.kdl 0 0"}, 0, {}},
        {"load", 1, XPluginEditor::LoadedColumn, {"alpha.kdl 1 0", "beta.kdl 0 1"}, 1, {}},
        {"startup on", 1, XPluginEditor::StartupColumn, {"alpha.kdl 1 0", "beta.kdl 1 1"}, 0,
         {"alpha.kdl 1 0", "beta.kdl 0 1"}},
    };
    // The cases share one window and run in order, each starting from the rows the one before it
    // left. Reordering them, or adding one in between, changes what the later ones must expect.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int loadsBefore = loads();
        clickBox(c.row, c.column);
        EXPECT_EQ(rows(), c.after);
        EXPECT_EQ(loads() - loadsBefore, c.loads);
        // The last character of a row is its loaded digit, so "alpha.kdl 1 0" expects an unloaded
        // plug-in. The row number serves as the manager's index too, as both have the same order.
        EXPECT_EQ(manager().IsLoaded(c.row), c.after[c.row].back() == '1') << "the list shows the real state";
        // Loading and unloading are not undo steps, so after such a click there is no step of its
        // own to take back.
        if (c.afterUndo.empty())
            continue;
        // Takes back the flag alone. After "startup on", beta goes from 1 1 to 0 1 and stays
        // loaded.
        app().Settings().SceneGraph()->Undo();
        settleFor(50);
        EXPECT_EQ(rows(), c.afterUndo) << "the next case starts here";
    }
}

TEST_F(PluginEditorTest, OnlyPluginChangesRefreshTheShownList)
{
    const auto setFlag = [&](bool value) {
        KQX::XChangeBlock block(app().Settings(), L"flag");
        // The first index picks beta's element, the second its start-up flag. This writes the
        // setting directly, without going through the editor.
        plugins().Attribute(1).Attribute(1).SetBoolean(value);
    };
    {
        // The braces end the block, and with it the change, before the log is read.
        KQX::XChangeBlock block(app().Settings(), L"paths");
        KQX::XSceneSettings(app().Settings().SceneSettings()).PluginPaths().SetArraySize(1);
    }
    EXPECT_EQ(logger.count(L"Plugins have changed"), 0) << "other settings";

    // Only the setting changes: beta's row goes from 0 0 to 1 0, since turning the flag on does
    // not load the plug-in.
    setFlag(true);
    EXPECT_EQ(logger.count(L"Plugins have changed"), 1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"alpha.kdl 1 1", "beta.kdl 1 0"}));

    ASSERT_TRUE(layout.showWindow("Plug-ins", false));
    // From here the setting and the row differ: the setting is false, while the hidden list keeps
    // its 1.
    setFlag(false);
    EXPECT_EQ(logger.count(L"Plugins have changed"), 1) << "hidden, the list waits";

    // Shown again, the row still shows the flag it had; loading the plug-in
    // writes that flag in the same step, whose undo restores the setting
    // and leaves the plug-in loaded.
    ASSERT_TRUE(layout.showWindow("Plug-ins", true));
    settleFor(300);
    // Stops the test if showing the pane has refreshed the row, because the steps below depend on
    // the old flag still being there.
    ASSERT_EQ(rows(), (std::vector<std::string>{"alpha.kdl 1 1", "beta.kdl 1 0"}));
    clickBox(1, XPluginEditor::LoadedColumn);
    EXPECT_EQ(rows(), (std::vector<std::string>{"alpha.kdl 1 1", "beta.kdl 1 1"}));
    app().Settings().SceneGraph()->Undo();
    settleFor(50);
    // The click had written the row's 1 over the setting's false. Undo brings false back, and the
    // list, now shown, follows it.
    EXPECT_EQ(rows(), (std::vector<std::string>{"alpha.kdl 1 1", "beta.kdl 0 1"}));
    EXPECT_TRUE(manager().IsLoaded(1));
}

} // namespace PluginEditorTest
