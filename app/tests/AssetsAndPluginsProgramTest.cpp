// The "Assets" and "Plug-ins" panes as a user meets them in the program,
// through the X server: Window > Assets lists the scene files of the
// installation's asset folder, a right click on a file offers "Import",
// which hands the file to the settings' import (and, with no translator
// for it, the log says so); Window > Plug-ins lists the installed
// translator plug-in, and a click on its "Loaded" box unloads it.
#include "app/tests/ProgramRun.h"
#include "app/tests/ProgramWaits.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace assets_and_plugins_program_test {

using namespace kalvora::test;
namespace fs = std::filesystem;

std::string testName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

/// The bounds of the pixels that differ between the two pictures inside `area`.
wxRect changedBounds(const wxImage& before, const wxImage& after, const wxRect& area)
{
    wxRect bounds;
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            if (before.GetRed(x, y) != after.GetRed(x, y) || before.GetGreen(x, y) != after.GetGreen(x, y) ||
                before.GetBlue(x, y) != after.GetBlue(x, y))
                bounds = bounds.IsEmpty() ? wxRect(x, y, 1, 1) : bounds.Union(wxRect(x, y, 1, 1));
    return bounds;
}

// Places in the floating panes, from their top-left corner: the Assets
// pane's second item, "Import" below a right click, the Plug-ins pane's
// first "Loaded" box.
const wxPoint kWalkItem(36, 62);
const wxPoint kImportBelowClick(30, 35);
const wxPoint kLoadedBox(195, 65);

class AssetsAndPluginsProgramTest : public ::testing::Test {
protected:
    void start()
    {
        program.writeFile("scripts/startup_remote.lua", remoteScript(program));
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog("REMOTE: up"));
        viewport = findViewport(windowShown(program));
        ASSERT_GT(viewport.width, 200) << "no viewport on the screen";
        EXPECT_TRUE(clickAndSync(program, viewport.GetTopLeft() + wxPoint(10, 10)));
    }
    /// Shows a pane from the Window menu; the bounds of the floating window
    /// it comes up in (which need not lie inside the viewport on a large
    /// screen), else the area that changed over the viewport.
    wxRect showFromWindowMenu(char item, int downs = 0)
    {
        const wxImage before = drawnScreen(program);
        const std::vector<TopLevelWindow> windowsBefore = topLevelWindows();
        const int popups = popupCount();
        EXPECT_TRUE(keyAndSync(program, 'w', wxMOD_ALT));
        EXPECT_TRUE(waitForPopup(popups)) << "no Window menu";
        for (int i = 0; i < downs; ++i)
            EXPECT_TRUE(keyAndSync(program, WXK_DOWN));
        if (item)
            EXPECT_TRUE(keyAndSync(program, item));
        else
            EXPECT_TRUE(keyAndSync(program, WXK_RETURN));
        const wxImage after = drawnScreen(program);
        for (const TopLevelWindow& window : topLevelWindows())
            if (std::none_of(windowsBefore.begin(), windowsBefore.end(),
                             [&](const TopLevelWindow& old) { return old.id == window.id; }))
                return window.bounds;
        return changedBounds(before, after, viewport);
    }

    ProgramRun program{testName(), KALVORA_STAGE_DIR};
    wxRect viewport;
    RemoteSnippets remote{program};
};

TEST_F(AssetsAndPluginsProgramTest, AssetsListTheSceneFilesAndOfferImport)
{
    for (const char* name : {"walk.zrf", "run.fast.zrf", "notes.txt"})
        program.writeFile(std::string("resources/Animation/ZRF/") + name, "not a scene");
    start();
    // Window > Assets: the twelfth item (its letters all went to the items above).
    const wxRect pane = showFromWindowMenu(0, 11);
    saveScreenshot("assets-1-shown");
    ASSERT_GT(pane.height, 200) << "the Assets pane appeared";
    // "walk" (the second item) selected, then the right click on it.
    const wxPoint walk = pane.GetTopLeft() + kWalkItem;
    EXPECT_TRUE(clickAndSync(program, walk));
    const wxImage before = drawnScreen(program);
    EXPECT_TRUE(openContextMenu(walk)) << "no context menu";
    saveScreenshot("assets-2-context-menu");
    EXPECT_GT(changedPixels(before, screenImage(), wxRect(walk, wxSize(120, 50))), 200) << "the menu opened";
    // "Import" hands the file's path to the import; the program has no
    // translator for scene files, and says so.
    sendClick(walk + kImportBelowClick);
    ASSERT_TRUE(program.waitForLog("Unable to import the file at", 20));
    EXPECT_NE(lastLogged(program, "Unable to import the file at ").find("resources/Animation/ZRF//walk.zrf"),
              std::string::npos);
}

TEST_F(AssetsAndPluginsProgramTest, PluginsListTheInstalledPluginAndUnloadIt)
{
    const fs::path folder = program.root() / "plugins" / "kqx";
    fs::create_directories(folder);
    fs::copy_file(TRANSLATOR_PLUGIN_PATH, folder / "alpha.kdl");
    fs::permissions(folder / "alpha.kdl", fs::perms(0755));
    start();
    ASSERT_TRUE(program.waitForLog("Translator plug-in alpha.kdl loaded"));
    const wxRect pane = showFromWindowMenu('p');
    saveScreenshot("plugins-1-shown");
    ASSERT_GT(pane.height, 200) << "the Plug-ins pane appeared";
    EXPECT_TRUE(clickAndSync(program, pane.GetTopLeft() + kLoadedBox));
    ASSERT_TRUE(program.waitForLog("Translator plug-in alpha.kdl unloaded", 20));
    drawnScreen(program);
    saveScreenshot("plugins-2-unloaded");
}

} // namespace assets_and_plugins_program_test
