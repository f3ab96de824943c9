// A new user's first arrangement survives a restart: the program starts with
// an empty configuration folder, the user drags the "Attributes" tab out of
// its docked pane with the pointer so that it floats, quits, and starts the
// program again: the pane floats at the same place. Then the panes shown
// and hidden from the Window menu (Scene hidden; Script Editor and
// Hierarchy, hidden on a first start, shown) are so again after the next
// restart. Screenshots of the runs are kept (new-user-layout-first-run.png,
// new-user-layout-second-run.png, ...-second-run-panes.png, ...-third-run.png).
#include "app/tests/ProgramRun.h"
#include "app/tests/ProgramWaits.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

namespace new_user_layout_program_test {

using namespace kalvora::test;
namespace fs = std::filesystem;

/// Where the layout manager shows a window, as the probe plug-in logs it.
struct Placement {
    bool shown = false;
    wxRect tabs;
    wxRect pane;
    bool floating = false;
};

/// The placement of the window `name` (which may hold blanks) in the
/// probe's line.
Placement parsePlacement(const std::string& line, const std::string& name)
{
    Placement placement;
    const std::string tag = "LAYOUT " + name + " ";
    std::istringstream in(line.substr(line.find(tag) + tag.size()));
    std::string tab, pane, floating;
    in >> tab;
    if (tab != "tab")
        return placement;
    placement.shown = true;
    in >> placement.tabs.x >> placement.tabs.y >> placement.tabs.width >> placement.tabs.height >> pane;
    in >> placement.pane.x >> placement.pane.y >> placement.pane.width >> placement.pane.height >> floating;
    int flag = 0;
    in >> flag;
    placement.floating = flag == 1;
    return placement;
}

class NewUserLayoutProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program.addPlugin(LAYOUT_PROBE_PLUGIN_PATH);
        program.writeFile("scripts/startup_remote.lua", remoteScript(program));
    }
    void startProgram()
    {
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog("REMOTE: up"));
        drawnScreen(program);
    }
    Placement attributes() { return placementOf("Attributes"); }
    Placement placementOf(const std::string& pane)
    {
        const std::string done = "DONE " + std::to_string(++remotes);
        EXPECT_TRUE(runRemote(program, "app.logLayoutWindow('" + pane + "')\napp.log('" + done + "')", done));
        const std::vector<std::string> lines = program.logLines();
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            if (line->find("LAYOUT " + pane + " ") != std::string::npos)
                return parsePlacement(*line, pane);
        return {};
    }
    /// Whether each of the panes that the Window menu's letters 's', 'r'
    /// and 'h' show or hide is shown: Scene, Script Editor, Hierarchy.
    std::string threePanes()
    {
        std::string states;
        for (const char* pane : {"Scene", "Script Editor", "Hierarchy"})
            states += std::string(pane) + (placementOf(pane).shown ? " shown; " : " hidden; ");
        return states;
    }
    void quit()
    {
        ASSERT_TRUE(clickCloseBox("Kalvora 3.0.0.1"));
        EXPECT_EQ(program.wait(60), 0);
        for (const auto& entry : fs::directory_iterator(program.stateFolder()))
            if (entry.path().string().find("rash") != std::string::npos) {
                std::ifstream in(entry.path());
                std::cerr << "CRASHFILE " << std::string((std::istreambuf_iterator<char>(in)), {}) << "\n";
            }
    }

    ProgramRun program{"NewUserLayoutProgramTest", KALVORA_STAGE_DIR};
    int remotes = 0;
};

TEST_F(NewUserLayoutProgramTest, TabDraggedOutAndPanesShownOrHiddenStaySoAfterRestart)
{
    const fs::path layouts = program.root() / "config" / "kalvora" / "layouts";
    EXPECT_FALSE(fs::exists(program.root() / "config" / "kalvora"));
    startProgram();
    const Placement docked = attributes();
    ASSERT_TRUE(docked.shown) << "no Attributes pane";
    EXPECT_FALSE(docked.floating);
    EXPECT_FALSE(fs::exists(layouts / "New Layout.xml")) << "the panes the scripts dock are no change";

    // Drag the tab (the strip's first tab) out over the window's centre.
    const wxPoint tab(docked.tabs.x + 30, docked.tabs.y + docked.tabs.height / 2);
    const wxPoint drop(docked.pane.x - 450, docked.pane.y + 150);
    EXPECT_TRUE(saveScreenshot("new-user-layout-docked"));
    ASSERT_TRUE(dragAndSync(program, tab, drop));
    drawnScreen(program);
    const Placement floated = attributes();
    ASSERT_TRUE(floated.floating) << "the tab did not float: dragged from " << tab.x << "," << tab.y << " to "
                                  << drop.x << "," << drop.y << "; tabs at " << docked.tabs.x << ","
                                  << docked.tabs.y << " " << docked.tabs.width << "x" << docked.tabs.height;
    EXPECT_LT(std::abs(floated.pane.x - drop.x), 30);
    EXPECT_LT(std::abs(floated.pane.y - drop.y), 60);
    EXPECT_TRUE(saveScreenshot("new-user-layout-first-run"));
    const wxImage firstRun = screenImage();
    EXPECT_TRUE(fs::exists(layouts / "New Layout.xml")) << "the first change makes and writes a layout";
    quit();

    startProgram();
    const Placement restored = attributes();
    EXPECT_TRUE(saveScreenshot("new-user-layout-second-run"));
    EXPECT_TRUE(restored.floating);
    EXPECT_EQ(restored.pane, floated.pane);
    // On the screen too: the pane's rectangle looks as it did.
    const wxRect pane = floated.pane.Intersect(wxRect(0, 0, firstRun.GetWidth(), firstRun.GetHeight()));
    EXPECT_LT(changedPixels(firstRun, screenImage(), pane), pane.width * pane.height / 50);

    // From the Window menu: Scene hidden, Script Editor and Hierarchy shown
    // (both start hidden on a first start); so again after a restart.
    ASSERT_EQ(threePanes(), "Scene shown; Script Editor hidden; Hierarchy hidden; ");
    // A click on the viewport gives the main window the keyboard.
    const wxRect viewport = findViewport(screenImage());
    for (const char item : {'s', 'r', 'h'}) {
        EXPECT_TRUE(clickAndSync(program, viewport.GetTopLeft() + wxPoint(20, 20)));
        EXPECT_TRUE(chooseFromMenuBar(program, 'w', item));
        EXPECT_TRUE(sync(program));
    }
    const std::string chosen = threePanes();
    EXPECT_EQ(chosen, "Scene hidden; Script Editor shown; Hierarchy shown; ");
    EXPECT_TRUE(saveScreenshot("new-user-layout-second-run-panes"));
    quit();

    startProgram();
    EXPECT_EQ(threePanes(), chosen) << "the panes shown and hidden from the Window menu stay so";
    EXPECT_TRUE(saveScreenshot("new-user-layout-third-run"));
    quit();
}

} // namespace new_user_layout_program_test
