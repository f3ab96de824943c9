// The script editor panel driven through the X server as its user drives
// it, with the colour manager styling its pages: typing marks the tab, the
// keys make pages, save and run, a reserved word is drawn in its colour,
// and the picture is kept as a screenshot.

#include "framework/scripteditor/ScriptEditor.h"
#include "framework/scripteditor/ScriptFileChooser.h"
#include "framework/tests/ColourFixture.h"
#include "widgets/script/KQScriptControl.h"
#include "widgets/shell/KQNotebook.h"
#include "widgets/tests/GuiHarness.h"

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stc/stc.h>

#include <tuple>

namespace VEK::testing {
namespace script_editor_user_test {

using wxUtils::test::settleFor;
using wxUtils::test::settleUntil;

/// Answers every save dialog with one path.
class FixedChooser : public ScriptFileChooser {
public:
    // Returns false without touching the output arguments, so an open request yields no file.
    bool chooseOpen(wxWindow*, const wxString&, const wxString&, const wxString&, bool, wxArrayString&,
                    wxString&) override
    {
        return false;
    }
    // Hands back whatever `path` holds at the moment of the call, so a test must set it before it
    // presses a key that saves.
    bool chooseSave(wxWindow*, const wxString&, const wxString&, const wxString&, wxString& chosen) override
    {
        chosen = path;
        return true;
    }
    wxString path;
};

class ScriptEditorUserTest : public ColourTest {
protected:
    // The base fixture comes first because it supplies `colours` and the script manager. Colours
    // are initialised and the chooser is installed before the editor is built. The wait at the end
    // matters because simulated clicks and keys go through the display: the frame has to be on
    // screen before the first one is sent.
    void SetUp() override
    {
        ColourTest::SetUp();
        colours->init();
        installScriptFileChooser(&chooser);
        frame = new wxFrame(nullptr, wxID_ANY, "Script editor", wxPoint(40, 40), wxSize(640, 480));
        editor = new ScriptEditor(frame, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(editor, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Raise();
        settleUntil([this] { return frame->IsShownOnScreen(); });
        settleFor(200);
    }
    // The editor lets go of the Lua state while the base fixture still owns it, and the window
    // manager drops its frame pointer before the frame goes. `Destroy` on a frame is deferred, so
    // the yield gives the toolkit a chance to delete it while the chooser and the colour manager
    // still exist.
    void TearDown() override
    {
        editor->deInitializeLuaState();
        windows->setMainFrame(nullptr);
        frame->Destroy();
        wxUtils::test::yieldToToolkit();
        installScriptFileChooser(nullptr);
        ColourTest::TearDown();
    }
    /// Clicks into the selected page and types.
    void typeIntoPage(const wxString& text)
    {
        // The page is looked up on each call, so after Ctrl+N the text goes to the new page.
        wxUtils::KQScriptControl* page = editor->getCurrentEditor();
        // The click gives the page the keyboard focus; without it the keys could land in another
        // control.
        input.click(*page, wxPoint(60, 10));
        input.type(text);
        input.simulator().Char(WXK_RETURN);
        settleFor(100);
    }
    // Waits after the key so that its handler has run before the caller checks the result.
    void pressCtrl(int key)
    {
        input.simulator().Char(key, wxMOD_CONTROL);
        settleFor(150);
    }

    FixedChooser chooser;
    wxUtils::test::UserInput input;
    wxFrame* frame = nullptr;
    ScriptEditor* editor = nullptr;
};

// One continuous session: the saved title, the second page and the run each build on the steps
// before them, so the blocks can't be reordered.
TEST_F(ScriptEditorUserTest, TypingSavingRunningAndColoursAsAUserSeesThem)
{
    editor->setLuaState(scripts().getLuaState());
    typeIntoPage("local answer = 6 * 7");
    ScriptEditor::EditorData* first = editor->getCurrentEditorData();
    ASSERT_NE(first, nullptr);
    // The trailing newline comes from the Return key that `typeIntoPage` sends after the text.
    EXPECT_EQ(first->control->GetText(), "local answer = 6 * 7\n");
    EXPECT_EQ(editor->getNotebook()->getTitle(first->control), "Script01 *");

    // The reserved word is styled and drawn in the scheme's colour.
    EXPECT_EQ(first->control->GetStyleAt(0), wxSTC_LUA_WORD);
    // The expected colour is read from the active scheme rather than written here, so the test
    // holds when the scheme's colours change.
    const wxColour reserved = colours->getActiveDisplayItemColour("Script Editors", "Lua Reserved Word");
    EXPECT_EQ(first->control->StyleGetForeground(wxSTC_LUA_WORD), reserved);
    // The style check above reads settings; the pixel check below needs the page to be painted,
    // hence the pause before the capture.
    settleFor(300);
    const wxImage screen = wxUtils::test::saveScreenshot("script-editor-typed");
    const wxRect page = first->control->GetScreenRect();
    int reservedPixels = 0;
    // Scans the top 30 pixel rows of the page, where the first line is drawn, and stops at the
    // edge of the screenshot if the window reaches past it. Only exact matches count, so blended
    // pixels at the edges of letters are left out.
    for (int y = page.GetTop(); y < page.GetTop() + 30 && y < screen.GetHeight(); ++y)
        for (int x = page.GetLeft(); x < page.GetRight() && x < screen.GetWidth(); ++x)
            reservedPixels += wxColour(screen.GetRed(x, y), screen.GetGreen(x, y), screen.GetBlue(x, y)) == reserved;
    EXPECT_GT(reservedPixels, 10) << "\"local\" is drawn in the reserved-word colour";
    const std::pair<int, const char*> outputStyles[] = {{ScriptEditor::OutputNormal, "Log Standard Output Text"},
                                                        {ScriptEditor::OutputLog, "Log Warning Text"},
                                                        {ScriptEditor::OutputError, "Log Error Text"}};
    for (const auto& [style, item] : outputStyles)
        EXPECT_EQ(editor->getOutputPane()->StyleGetForeground(style),
                  colours->getActiveDisplayItemColour("Application", item))
            << item;

    // Ctrl+S asks for a path and saves; the marker goes.
    chooser.path = wxString((folder / "typed.lua").wstring());
    pressCtrl('S');
    EXPECT_EQ(readFile(folder / "typed.lua"), "local answer = 6 * 7\n");
    EXPECT_EQ(editor->getNotebook()->getTitle(first->control), "typed");

    // Ctrl+N makes a second page; F5 runs it in the Lua state.
    pressCtrl('N');
    ASSERT_EQ(editor->getEditorCount(), 2);
    EXPECT_EQ(editor->getCurrentEditorData()->title, "Script01") << "the first page is now titled typed";
    typeIntoPage("ran = 42");
    // Starts false, so the check fails both when the run reports an error and when no event
    // reaches the frame.
    bool executedOK = false;
    frame->Bind(wxEVT_SCRIPT_EDITOR_RUN, [&](ScriptEditorEvent& event) { executedOK = event.scriptExecutedOK; });
    input.simulator().Char(WXK_F5);
    settleFor(150);
    EXPECT_TRUE(executedOK);
    EXPECT_EQ(global("ran"), "42");
    editor->outputMessage("output after the run");
    settleFor(300);
    wxUtils::test::saveScreenshot("script-editor-ran");
}

// The output pane in the program's built-in scheme after the user switched
// to a dark scheme and back: every output style's lines read on the pane's
// background, in the styles and on the screen.
TEST_F(ScriptEditorUserTest, OutputReadsInTheBuiltInSchemeAfterASchemeChange)
{
    windows->setMainFrame(frame); // a scheme change reaches the main frame's windows
    // Kept so that the second pass can return to the scheme that was active at the start.
    const wxString builtIn = colours->getActiveColourSchemeName();
    colours->addColourScheme("Night");
    const int night = colours->getColourSchemeIndex("Night");
    // The index is used to set colours below, so a scheme that was not found must stop the test
    // here.
    ASSERT_GE(night, 0);
    // The pane takes its background from the "Script Editors" group but its output text from
    // "Application", so both groups need values.
    const std::tuple<const char*, const char*, wxColour> nightColours[] = {
        {"Script Editors", "Background", wxColour(20, 20, 30)},
        {"Script Editors", "Text", wxColour(235, 235, 235)},
        {"Application", "Log Standard Output Text", wxColour(200, 200, 200)},
        {"Application", "Log Warning Text", wxColour(255, 200, 60)},
        {"Application", "Log Error Text", wxColour(255, 120, 120)},
    };
    for (const auto& [group, item, colour] : nightColours)
        colours->setDisplayItemColour(night, group, item, colour);

    wxUtils::TextControl& pane = *editor->getOutputPane();
    const int firstLine = pane.GetLineCount() - 1;
    const int styles[] = {ScriptEditor::OutputNormal, ScriptEditor::OutputLog, ScriptEditor::OutputError};
    // Written once, before any switch, so each scheme change has to restyle lines that already
    // exist. The wide letters give plenty of pixels to count.
    for (int style : styles)
        editor->showOutput("MMMMMMMMMMMMMMMMMMMMMMMM", style);

    for (const wxString& scheme : {wxString("Night"), builtIn}) {
        SCOPED_TRACE(scheme.ToStdString());
        colours->setActiveColourScheme(scheme);
        ASSERT_EQ(colours->getActiveColourSchemeName(), scheme);
        frame->Refresh();
        settleFor(300);
        const wxColour background = pane.StyleGetBackground(wxSTC_STYLE_DEFAULT);
        EXPECT_EQ(background, colours->getActiveDisplayItemColour("Script Editors", "Background"));
        const wxImage screen = wxUtils::test::saveScreenshot("script-editor-output-" + scheme.ToStdString());
        // A spot near the lower right corner, away from the short lines of text, converted to
        // screen coordinates because the picture is of the whole screen.
        const wxPoint empty = pane.ClientToScreen(wxPoint(pane.GetClientSize().x - 30, pane.GetClientSize().y - 8));
        EXPECT_EQ(wxUtils::test::pixelAt(screen, empty.x, empty.y), background) << "the pane's background";
        for (int i = 0; i < 3; ++i) {
            const int style = styles[i];
            EXPECT_EQ(pane.StyleGetBackground(style), background) << style;
            EXPECT_TRUE(wxUtils::test::readable(pane.StyleGetForeground(style), background))
                << style << ": " << pane.StyleGetForeground(style).GetAsString() << " on " << background.GetAsString();
            // The messages were written in the order of `styles`, so index i names both the style
            // and its line.
            const int line = firstLine + i;
            const wxPoint start = pane.ClientToScreen(pane.PointFromPosition(pane.PositionFromLine(line)));
            // Covers the first 120 pixels of the line at its own height, which keeps neighbouring
            // lines out of the count.
            const wxRect row(start, wxSize(120, pane.TextHeight(line)));
            // Counts pixels that contrast with the background instead of one exact colour, so
            // smoothed letters still count.
            EXPECT_GT(
                wxUtils::test::countPixels(
                    screen, row, [&](const wxColour& pixel) { return wxUtils::test::readable(pixel, background); }),
                40)
                << "the line in style " << style << " does not read on the pane";
        }
    }
}

} // namespace script_editor_user_test
} // namespace VEK::testing
