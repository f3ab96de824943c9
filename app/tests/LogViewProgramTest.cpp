// The log view as a new user meets it in the program: the "Log" pane is
// docked at the bottom of the main window and lists the start-up lines,
// the lines a script printed readable among them; clicking "Show
// Information Messages" off hides the Info lines and on brings them back;
// "Clear" empties the pane and "Reload" brings the log file's lines back.
// Each step keeps its screenshot (logview-program-*.png).
#include "app/tests/ProgramRun.h"
#include "app/tests/ProgramWaits.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <sstream>

namespace log_view_program_test {

using namespace kalvora::test;

/// The pane of a window as the layout probe logs it.
struct Pane {
    bool shown = false;
    bool floating = false;
    wxRect tabs;
    wxRect pane;
};

Pane parsePane(const std::string& line)
{
    Pane result;
    std::istringstream in(line.substr(line.find("LAYOUT ")));
    std::string word, name, tab, pane;
    in >> word >> name >> tab;
    if (tab != "tab")
        return result;
    result.shown = true;
    int floating = 0;
    in >> result.tabs.x >> result.tabs.y >> result.tabs.width >> result.tabs.height >> pane >> result.pane.x >>
        result.pane.y >> result.pane.width >> result.pane.height >> word >> floating;
    result.floating = floating == 1;
    return result;
}

// The icons of the pane's tools, found on the screen by their colours.
const Colour kInfoIcon{0x20, 0x60, 0xC0};
const Colour kClearIcon{0xD0, 0x30, 0x30};
const Colour kReloadIcon{0x38, 0xA8, 0x38};
// Info rows are written in the scheme's "Control Text" (black), printed
// lines in "Log Standard Output Text" (dark grey).
const Colour kInfoText{0, 0, 0};
const Colour kStdOutText{80, 80, 80};

class LogViewProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program.addPlugin(LOGSIGHT_PLUGIN_PATH);
        program.addPlugin(LAYOUT_PROBE_PLUGIN_PATH);
        program.writeFile("scripts/startup_remote.lua", remoteScript(program));
        program.writeFile("scripts/startup_print.lua", "print('printed by a start-up script')\n");
    }
    Pane logPane()
    {
        const std::string done = "DONE " + std::to_string(++remotes);
        EXPECT_TRUE(runRemote(program, "app.logLayoutWindow('Log')\napp.log('" + done + "')", done));
        const std::vector<std::string> lines = program.logLines();
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            if (line->find("LAYOUT Log ") != std::string::npos)
                return parsePane(*line);
        return {};
    }
    /// Clicks the tool whose icon has `colour` and waits until the list
    /// shows the change, drawn. Not through the inbox: its round trip logs a
    /// line, which the list would show.
    void clickTool(const Colour& colour)
    {
        const wxImage before = screenImage();
        const ColourPixels icon = findColour(before, colour, pane.pane);
        ASSERT_GT(icon.count, 10) << "no tool icon of that colour in the Log pane";
        const wxRect list = listArea(before);
        sendClick(icon.centre());
        sendMove(pane.pane.GetTopLeft() + wxPoint(pane.pane.width / 2, pane.pane.height - 10));
        screenWhen([&](const wxImage& screen) { return changedPixels(before, screen, list) > 0; });
        stillScreen();
    }
    /// The pane's list on `screen`: below its tool bar, off its tab strip.
    wxRect listArea(const wxImage& screen) const
    {
        const ColourPixels tools = findColour(screen, kInfoIcon, pane.pane);
        wxRect list = pane.pane;
        const int top = tools.bounds.GetBottom() + 6;
        list.height -= top - list.y;
        list.y = top;
        if (pane.tabs.y > list.y) // a tab strip below the pages
            list.height = pane.tabs.y - list.y;
        return list;
    }
    /// Pixels of `colour` in the pane's list.
    int inList(const Colour& colour, int tolerance)
    {
        const wxImage screen = screenImage();
        return findColour(screen, colour, listArea(screen), tolerance).count;
    }

    ProgramRun program{"LogViewProgramTest", KALVORA_STAGE_DIR};
    Pane pane;
    int remotes = 0;
};

TEST_F(LogViewProgramTest, NewUserReadsFiltersClearsAndReloadsTheLog)
{
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("REMOTE: up"));
    drawnScreen(program);
    pane = logPane();
    ASSERT_TRUE(pane.shown) << "no Log pane";
    EXPECT_FALSE(pane.floating);
    const wxImage first = screenImage();
    EXPECT_GT(pane.pane.y, first.GetHeight() / 3) << "the Log pane is docked at the bottom";
    EXPECT_TRUE(saveScreenshot("logview-program-startup"));
    EXPECT_GE(program.findLine("Logsight::registerPlugin()"), 0);

    const int infoText = inList(kInfoText, 40);
    EXPECT_GT(infoText, 200) << "the start-up lines are listed";

    clickTool(kInfoIcon);
    EXPECT_TRUE(saveScreenshot("logview-program-info-hidden"));
    EXPECT_LT(inList(kInfoText, 40), infoText / 10) << "Info lines hidden";
    // The printed line stays, in its dark grey: readable on the list.
    const int printed = inList(kStdOutText, 30);
    EXPECT_GT(printed, 20) << "StdOut lines stay";

    clickTool(kInfoIcon);
    EXPECT_TRUE(saveScreenshot("logview-program-info-shown"));
    EXPECT_GT(inList(kInfoText, 40), infoText / 2) << "Info lines back";

    clickTool(kClearIcon);
    EXPECT_TRUE(saveScreenshot("logview-program-cleared"));
    EXPECT_LT(inList(kInfoText, 40), 20) << "cleared";
    EXPECT_EQ(inList(kStdOutText, 30), 0) << "cleared";

    clickTool(kReloadIcon);
    EXPECT_TRUE(saveScreenshot("logview-program-reloaded"));
    EXPECT_GT(inList(kInfoText, 40), infoText / 2) << "the file's lines are back";

    ASSERT_TRUE(clickCloseBox("Kalvora 3.0.0.1"));
    EXPECT_EQ(program.wait(60), 0);
    EXPECT_GE(program.findLine("Logsight::unregisterPlugin()"), 0);
}

} // namespace log_view_program_test
