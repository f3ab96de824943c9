// A new user's tries with colours and layouts in the running program, with
// real keys and clicks and a screenshot of each step
// (colours-layouts-*.png): Edit > Colours, a new colour for
// "Application"/"Window Edges" (the sashes redraw in it), Reset All > Yes;
// the "Scene" tab closed by its close box and brought back from the Window
// menu; Layout > Save Layout As "Mine", locked (the Layout menu lists it,
// checked, "(locked)": the toolkit's menus show no lock picture); Window > Attributes hides the pane; the window
// moved and resized; after a restart the same place and size, "Attributes"
// still hidden and "Mine" current; Layout > Full Screen.
#include "app/tests/ProgramRun.h"
#include "app/tests/ProgramWaits.h"
#include "app/tests/ProgramWindowTest.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace colours_and_layouts_program_test {

using namespace kalvora::test;
namespace fs = std::filesystem;

/// The bounds of the pixels of `area` that stand out from its first pixel
/// (a glyph on a plain strip).
wxRect glyphBounds(const wxImage& image, const wxRect& area)
{
    const int r = image.GetRed(area.x, area.y), g = image.GetGreen(area.x, area.y), b = image.GetBlue(area.x, area.y);
    wxRect bounds;
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            if (std::abs(image.GetRed(x, y) - r) + std::abs(image.GetGreen(x, y) - g) +
                    std::abs(image.GetBlue(x, y) - b) > 90)
                bounds = bounds.IsEmpty() ? wxRect(x, y, 1, 1) : bounds.Union(wxRect(x, y, 1, 1));
    return bounds;
}

class ColoursAndLayoutsProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program.addPlugin(LAYOUT_PROBE_PLUGIN_PATH);
        program.writeFile("scripts/startup_remote.lua", remoteScript(program));
        // Message boxes wait for the user here: Reset All asks.
        program.setUnattended(false);
    }
    void startProgram()
    {
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog("REMOTE: up"));
        drawnScreen(program);
    }
    /// Runs a probe call and answers the text after `tag` it logged.
    std::string probe(const std::string& call, const std::string& tag)
    {
        EXPECT_TRUE(remote(call));
        return program.lastLogged(tag);
    }
    /// The screen rectangle of the shown window named or labelled `text`.
    wxRect window(const std::string& text)
    {
        std::istringstream in(probe("app.logNamedWindow('" + text + "')", "WINDOW " + text + " "));
        wxRect rect;
        in >> rect.x >> rect.y >> rect.width >> rect.height;
        return in ? rect : wxRect();
    }
    std::string mainFrame() { return probe("app.logMainFrame()", "MAINFRAME "); }
    std::string colour(const std::string& item) { return probe("app.logColour('Application', '" + item + "')", "COLOUR Application/" + item + " "); }
    std::string layoutOf(const std::string& name) { return probe("app.logLayoutWindow('" + name + "')", "LAYOUT " + name + " "); }
    /// The tab strip and the pane of a shown layout window; empty when hidden.
    std::pair<wxRect, wxRect> pane(const std::string& name)
    {
        std::istringstream in(layoutOf(name));
        std::string tab, word;
        wxRect tabs, whole;
        in >> tab >> tabs.x >> tabs.y >> tabs.width >> tabs.height >> word >> whole.x >> whole.y >> whole.width >>
            whole.height;
        return tab == "tab" && in ? std::make_pair(tabs, whole) : std::make_pair(wxRect(), wxRect());
    }
    void clickCentre(const wxRect& rect) { EXPECT_TRUE(clickAndSync(program, wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2))); }
    /// A menu command by its keys: Alt and the menu's letter, then the item's.
    void menu(char title, char item, const std::string& screenshot)
    {
        const int popups = popupCount();
        EXPECT_TRUE(keyAndSync(program, title, wxMOD_ALT));
        EXPECT_TRUE(waitForPopup(popups)) << "no menu opened with Alt+" << title;
        stillScreen();
        if (!screenshot.empty())
            saveScreenshot(screenshot);
        EXPECT_TRUE(keyAndSync(program, item));
        drawnScreen(program);
    }
    void quit()
    {
        ASSERT_TRUE(clickCloseBox("Kalvora 3.0.0.1"));
        EXPECT_EQ(program.wait(60), 0);
    }

    ProgramRun program{"ColoursAndLayoutsProgramTest", KALVORA_STAGE_DIR};
    RemoteSnippets remote{program};
};

TEST_F(ColoursAndLayoutsProgramTest, ANewUserEditsColoursAndKeepsALayoutOfTheirOwn)
{
    startProgram();
    saveScreenshot("colours-layouts-1-start");
    const wxImage start = screenImage();
    const std::string frameAtStart = mainFrame();
    ASSERT_FALSE(frameAtStart.empty());
    const wxRect attributes = pane("Attributes").second;
    ASSERT_FALSE(attributes.IsEmpty()) << "no Attributes pane";
    EXPECT_EQ(colour("Window Edges"), "40 40 40");

    // Edit > Colours ("C&olours").
    EXPECT_TRUE(clickAndSync(program, wxPoint(attributes.x + attributes.width / 2, attributes.y + attributes.height / 2)));
    menu('e', 'o', "colours-layouts-2-edit-menu");
    saveScreenshot("colours-layouts-3-colour-editor");
    const wxRect editor = window("ColourEditorDialog");
    ASSERT_FALSE(editor.IsEmpty()) << "no colour editor";

    // "Application" (the second group; a row is 17 pixels high), then
    // "Window Edges" in the items list: End and four Up keys reach it, and
    // Return opens the colour chooser.
    const wxRect groups = window("KQListControl");
    ASSERT_FALSE(groups.IsEmpty());
    EXPECT_TRUE(clickAndSync(program, wxPoint(groups.x + 60, groups.y + 17 + 8)));
    const wxRect itemsLabel = window("Display items:");
    ASSERT_FALSE(itemsLabel.IsEmpty());
    EXPECT_TRUE(clickAndSync(program, wxPoint(itemsLabel.x + 60, itemsLabel.GetBottom() + 12))); // the first item, and the focus
    EXPECT_TRUE(keyAndSync(program, WXK_END));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(keyAndSync(program, WXK_UP));
    const wxImage beforeChooser = drawnScreen(program);
    saveScreenshot("colours-layouts-4-window-edges");
    // The toolkit's own colour chooser runs a loop of its own, which does
    // not read the program's inbox: it is waited for on the screen, and the
    // keys typed into it are each given a fixed pause (pressKey, click).
    sendKey(WXK_RETURN);
    screenWhen([&](const wxImage& screen) { return changedBounds(beforeChooser, screen).width > 300; });
    const wxImage chooserShown = stillScreen();
    saveScreenshot("colours-layouts-5-chooser");
    // The chooser's "Color name" field takes "#C03020"; "Select" confirms.
    const wxRect chooser = changedBounds(beforeChooser, chooserShown);
    ASSERT_GT(chooser.width, 300) << "no colour chooser";
    click(wxPoint(chooser.x + 369, chooser.y + 155));
    pressKey('a', wxMOD_CONTROL);
    pressKey('3', wxMOD_SHIFT); // "#"
    for (char c : std::string("C03020"))
        pressKey(c, c >= 'A' && c <= 'Z' ? wxMOD_SHIFT : 0);
    pressKey(WXK_RETURN); // the field's colour becomes the chooser's
    stillScreen();
    saveScreenshot("colours-layouts-5b-typed");
    // "Select" closes the chooser: the program answers again.
    EXPECT_TRUE(clickAndSync(program, wxPoint(chooser.x + 600, chooser.y + 275)));
    const wxImage newEdges = drawnScreen(program);
    saveScreenshot("colours-layouts-6-new-edges");
    const std::string edges = colour("Window Edges");
    EXPECT_NE(edges, "40 40 40") << "no colour was chosen";
    std::istringstream in(edges);
    Colour chosen{};
    in >> chosen[0] >> chosen[1] >> chosen[2];
    // The sashes of the main window redraw in it.
    const wxRect mainArea(0, 0, editor.x, start.GetHeight());
    EXPECT_GT(findColour(newEdges, chosen, mainArea, 2).count, 200) << "sashes not in " << edges;
    EXPECT_LT(findColour(start, chosen, mainArea, 2).count, 50);

    // Reset All... > Yes: the shipped colours are back, the panes' too.
    // "Reset All..." sits below and right of the "Gamma Correction" label.
    const wxRect gamma = window("Gamma Correction");
    ASSERT_FALSE(gamma.IsEmpty());
    const wxImage beforeQuestion = screenImage();
    // The question is the toolkit's message box, whose own loop does not
    // read the program's inbox: it is waited for on the screen.
    sendClick(wxPoint(gamma.x + 192, gamma.y + gamma.height / 2 + 24));
    const wxRect above(0, 0, beforeQuestion.GetWidth(), gamma.y);
    const auto questionIn = [&](const wxImage& screen) {
        return changedBounds(beforeQuestion.GetSubImage(above), screen.GetSubImage(above));
    };
    screenWhen([&](const wxImage& screen) { return questionIn(screen).width > 200; });
    const wxImage asked = stillScreen();
    saveScreenshot("colours-layouts-7-reset-question");
    // The question's box (above the pressed button): "Yes" is its right button.
    const wxRect question = questionIn(asked);
    ASSERT_GT(question.width, 200) << "Reset All asked nothing";
    EXPECT_TRUE(clickAndSync(program, wxPoint(question.x + question.width * 3 / 4, question.GetBottom() - 15)));
    const wxImage reset = drawnScreen(program);
    saveScreenshot("colours-layouts-8-reset");
    EXPECT_EQ(colour("Window Edges"), "40 40 40");
    const wxRect attributesNow = pane("Attributes").second;
    EXPECT_LT(changedPixels(start, reset, attributesNow), attributesNow.width * attributesNow.height / 50)
        << "the Attributes pane looks different after Reset All";
    clickCloseBox("Colours");
    drawnScreen(program);

    // The "Scene" tab closed by its close box; Window > Scene ("&Scene") brings it back.
    const wxRect tabs = pane("Scene").first;
    ASSERT_FALSE(tabs.IsEmpty()) << layoutOf("Scene");
    saveScreenshot("colours-layouts-9-scene-tab");
    // The close box is the small cross at the tab strip's right end.
    const wxRect cross = glyphBounds(screenImage(), wxRect(tabs.GetRight() - 24, tabs.y + 1, 24, tabs.height - 2));
    ASSERT_FALSE(cross.IsEmpty()) << "no close box on the Scene tab";
    EXPECT_TRUE(clickAndSync(program, wxPoint(cross.x + cross.width / 2, cross.y + cross.height / 2)));
    drawnScreen(program);
    saveScreenshot("colours-layouts-10-scene-closed");
    EXPECT_EQ(layoutOf("Scene"), "hidden");
    menu('w', 's', "colours-layouts-11-window-menu");
    saveScreenshot("colours-layouts-12-scene-back");
    EXPECT_NE(layoutOf("Scene"), "hidden");

    // Layout > Save Layout As ("&Save Layout As"): "Mine", locked (ticked already).
    menu('l', 's', "");
    saveScreenshot("colours-layouts-13-save-as");
    const wxRect lockBox = window("KQCheckBox"); // "Create locked layout"
    ASSERT_FALSE(lockBox.IsEmpty()) << "no Save Layout As dialog";
    EXPECT_TRUE(clickAndSync(program, wxPoint(lockBox.x + 100, lockBox.y - 20))); // the name field above it
    for (char c : std::string("Mine"))
        EXPECT_TRUE(keyAndSync(program, c == 'M' ? 'm' : c, c == 'M' ? wxMOD_SHIFT : 0));
    drawnScreen(program);
    saveScreenshot("colours-layouts-13b-named");
    EXPECT_TRUE(clickAndSync(program, wxPoint(lockBox.x + 187, lockBox.y + 59))); // OK, below right of the check boxes
    drawnScreen(program);
    EXPECT_NE(mainFrame().find("layout Mine locked 1"), std::string::npos) << mainFrame();
    const int popups = popupCount();
    EXPECT_TRUE(keyAndSync(program, 'l', wxMOD_ALT));
    EXPECT_TRUE(waitForPopup(popups)) << "no Layout menu";
    stillScreen();
    saveScreenshot("colours-layouts-14-layout-menu");
    EXPECT_TRUE(keyAndSync(program, WXK_ESCAPE));
    EXPECT_TRUE(waitForPopupsClosed(popups)) << "the Layout menu stayed open";
    const std::string layoutMenu = probe("app.logMenu('Layout')", "MENU Layout ");
    EXPECT_EQ(layoutMenu.substr(0, layoutMenu.find("|Manage")), "Mine  (locked)*|New Layout");

    // Window > Attributes ("&Attributes") hides the pane; the locked layout
    // keeps it by Layout > Update Layout ("Up&date Layout").
    menu('w', 'a', "");
    EXPECT_EQ(layoutOf("Attributes"), "hidden");
    menu('l', 'd', "");
    saveScreenshot("colours-layouts-15-attributes-hidden");

    // Moved and resized, then a restart.
    EXPECT_TRUE(remote("app.placeMainFrame(60, 40, 1000, 760)"));
    drawnScreen(program);
    const std::string placed = mainFrame();
    quit();
    startProgram();
    saveScreenshot("colours-layouts-16-restarted");
    const std::string again = mainFrame();
    EXPECT_EQ(again.substr(0, again.find(" fullscreen")), placed.substr(0, placed.find(" fullscreen")));
    EXPECT_NE(again.find("layout Mine locked 1"), std::string::npos) << again;
    EXPECT_EQ(layoutOf("Attributes"), "hidden");

    // Layout > Full Screen ("&Full Screen"): no caption, the menu bar stays.
    const wxRect window = mainWindowBounds();
    EXPECT_TRUE(clickAndSync(program, window.GetTopLeft() + wxPoint(window.width / 2, window.height / 2)));
    menu('l', 'f', "");
    saveScreenshot("colours-layouts-17-full-screen");
    const std::string full = mainFrame();
    EXPECT_NE(full.find("fullscreen 1 menubar 1"), std::string::npos) << full;
    const wxImage screen = screenImage();
    EXPECT_EQ(full.substr(0, full.find(" fullscreen")),
              "0 0 " + std::to_string(screen.GetWidth()) + " " + std::to_string(screen.GetHeight()))
        << "the whole screen";
    // The menu bar is on the screen: its "File" title in the top row.
    const ColourPixels menuText = findColour(screenImage(), {0, 0, 0}, wxRect(0, 0, 200, 30), 80);
    EXPECT_GT(menuText.count, 20) << "no menu bar at the top of the screen";
    quit();
}

} // namespace colours_and_layouts_program_test
