// A new user's first arrangement survives a restart: the program starts with
// an empty configuration folder, the user drags the "Attributes" tab out of
// its docked pane with the pointer so that it floats, quits, and starts the
// program again: the pane floats at the same place. Screenshots of both runs
// are kept (new-user-layout-first-run.png, new-user-layout-second-run.png).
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

Placement parsePlacement(const std::string& line)
{
    Placement placement;
    std::istringstream in(line.substr(line.find("LAYOUT ")));
    std::string word, name, tab, pane, floating;
    in >> word >> name >> tab;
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
    Placement attributes()
    {
        const std::string done = "DONE " + std::to_string(++remotes);
        EXPECT_TRUE(runRemote(program, "app.logLayoutWindow('Attributes')\napp.log('" + done + "')", done));
        const std::vector<std::string> lines = program.logLines();
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            if (line->find("LAYOUT Attributes") != std::string::npos)
                return parsePlacement(*line);
        return {};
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

TEST_F(NewUserLayoutProgramTest, TabDraggedOutFloatsAtTheSamePlaceAfterRestart)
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
    quit();
}

} // namespace new_user_layout_program_test
