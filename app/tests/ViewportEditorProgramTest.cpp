// The viewport editor as a pane of its own, as a layout script docks it by
// its stock window name "XViewportEditor": the pane shows the scene, and a
// shape created afterwards appears in it without any other input. The
// screenshot viewport-editor-pane.png keeps the result.
#include "app/tests/ProgramRun.h"
#include "app/tests/ProgramWaits.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <string>
#include <vector>

namespace viewport_editor_program_test {

using namespace kalvora::test;

/// Adds a "Viewport2" pane made by the stock window factory to the panes
/// the main layout script docks.
const char* const PaneScript = R"(
local mainPanes = MainFrame.layoutUI
function MainFrame:layoutUI()
    mainPanes(self)
    self:addPane{ name = "Viewport2", caption = "Viewport 2", stock = "XViewportEditor", side = "left",
                  args = { name = "Viewport2" } }
end
)";

/// The pane's rectangle on the screen from the probe plug-in's
/// "LAYOUT <name> tab x y w h pane x y w h floating f" line; empty when hidden.
wxRect paneOf(const std::string& line)
{
    const std::size_t at = line.find("LAYOUT ");
    if (at == std::string::npos)
        return {};
    std::istringstream in(line.substr(at));
    std::string word, name, tab, pane;
    wxRect tabs, rect;
    in >> word >> name >> tab;
    if (tab != "tab")
        return {};
    in >> tabs.x >> tabs.y >> tabs.width >> tabs.height >> pane >> rect.x >> rect.y >> rect.width >> rect.height;
    return rect;
}

TEST(ViewportEditorProgramTest, TheStockViewportEditorPaneDrawsTheSceneAndFollowsIt)
{
    ProgramRun program("ViewportEditorProgramTest", KALVORA_STAGE_DIR);
    program.addPlugin(LAYOUT_PROBE_PLUGIN_PATH);
    program.writeFile("scripts/Layout/ZZViewportPane.lua", PaneScript);
    program.writeFile("scripts/startup_remote.lua", remoteScript(program));
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("REMOTE: up"));
    drawnScreen(program);

    RemoteSnippets remote(program);
    ASSERT_TRUE(remote("app.logLayoutWindow('Viewport2')"));
    wxRect pane;
    for (const std::string& line : program.logLines())
        if (line.find("LAYOUT Viewport2") != std::string::npos)
            pane = paneOf(line);
    ASSERT_GT(pane.width, 100) << "no Viewport2 pane";
    ASSERT_GT(pane.height, 100);

    const wxImage before = screenImage();
    const wxRect onScreen = pane.Intersect(wxRect(0, 0, before.GetWidth(), before.GetHeight()));
    const ColourPixels grey = findColour(before, Colour{64, 64, 64}, onScreen);
    EXPECT_GT(grey.count, onScreen.width * onScreen.height / 5) << "the pane shows the viewport's background";

    ASSERT_TRUE(remote("app.scene():run('CreateShape')"));
    const wxImage drawn = drawnScreen(program);
    EXPECT_TRUE(saveScreenshot("viewport-editor-pane"));
    EXPECT_GT(changedPixels(before, drawn, onScreen), 50) << "the new shape is drawn in the pane";

    // The shape is unsaved work: the stop signal keeps it and ends the run.
    ASSERT_TRUE(program.sendSignal(SIGTERM));
    program.wait(60);
}

} // namespace viewport_editor_program_test
