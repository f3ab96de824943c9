// The one-line script entry in a real window: lines typed and run with
// Return reach the shared Lua state, the history skips immediate repeats,
// Up and Down walk it, the history file keeps the newest entries up to the
// limit and is read back by the next panel, and Return with the completion
// list open picks the completion instead of running the line.
#include "framework/scripteditor/SimpleScriptEntryPanel.h"

#include "framework/tests/WindowManagerFixture.h"
#include "framework/windows/StatusBarError.h"
#include "widgets/script/KQScriptControl.h"
#include "widgets/tests/GuiHarness.h"

#include <wx/frame.h>
#include <wx/statusbr.h>

#include <fstream>
#include <sstream>

namespace VEK::testing::simple_script_entry_panel_test {

using wxUtils::test::settleFor;
using wxUtils::test::settleUntil;

class SimpleScriptEntryPanelTest : public WindowManagerFixture {
protected:
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        settleFor(20);
        WindowManagerFixture::TearDown();
    }

    std::filesystem::path historyFile() const { return folder / "scriptHistory"; }

    /// A shown frame holding a panel over the history file.
    SimpleScriptEntryPanel& makePanel(int limit = 200, bool showButton = false)
    {
        if (frame)
            frame->Destroy();
        frame = new wxFrame(nullptr, wxID_ANY, "entry", wxPoint(80, 80), wxSize(500, 60));
        panel = new SimpleScriptEntryPanel(historyFile().wstring().c_str(), limit, showButton);
        EXPECT_TRUE(panel->Create(frame, wxID_ANY));
        frame->Show();
        settleUntil([&] { return panel->getScriptControl()->IsShownOnScreen(); });
        return *panel;
    }
    wxUtils::KQScriptControl& control() { return *panel->getScriptControl(); }

    /// Sends a key press to the control as the toolkit delivers it.
    void press(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(&control());
        control().GetEventHandler()->ProcessEvent(event);
    }
    /// Puts `line` into the control and presses Return.
    void runLine(const wxString& line)
    {
        control().SetText(line);
        press(WXK_RETURN);
    }
    std::vector<std::string> fileLines() const
    {
        std::ifstream in(historyFile());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::vector<wxString> history() const { return panel->getHistory(); }

    wxFrame* frame = nullptr;
    SimpleScriptEntryPanel* panel = nullptr; ///< a child of frame
};

TEST_F(SimpleScriptEntryPanelTest, TypedLineRunsWithReturnInTheSharedLuaState)
{
    makePanel();
    wxUtils::test::UserInput input;
    input.click(control(), wxPoint(20, control().GetClientSize().y / 2));
    input.type("typed = 6 * 7");
    settleUntil([&] { return control().GetText() == "typed = 6 * 7"; });
    ASSERT_EQ(control().GetText(), "typed = 6 * 7");
    input.simulator().Char(WXK_RETURN);
    settleUntil([&] { return global("typed") == "42"; });

    EXPECT_EQ(global("typed"), "42");
    EXPECT_EQ(control().GetText(), "") << "the line empties once it ran";
    EXPECT_EQ(history(), std::vector<wxString>{"typed = 6 * 7"});
    EXPECT_EQ(fileLines(), std::vector<std::string>{"typed = 6 * 7"}) << "written after every run";

    input.type("typ");
    wxUtils::test::saveScreenshot("script-entry-typed");
}

TEST_F(SimpleScriptEntryPanelTest, ImmediateRepeatsAreStoredOnce)
{
    const struct {
        std::vector<wxString> lines;
        std::vector<wxString> expected;
    } cases[] = {
        {{"a = 1", "a = 1"}, {"a = 1"}},
        {{"a = 1", "b = 2", "a = 1"}, {"a = 1", "b = 2", "a = 1"}},
        {{"a = 1", "", "a = 1"}, {"a = 1"}}, // an empty line runs nothing
    };
    for (const auto& c : cases) {
        std::filesystem::remove(historyFile());
        makePanel();
        for (const wxString& line : c.lines)
            runLine(line);
        EXPECT_EQ(history(), c.expected);
        EXPECT_EQ(panel->getHistoryPosition(), static_cast<int>(c.expected.size()));
    }
    EXPECT_EQ(global("b"), "2") << "each line ran";
}

TEST_F(SimpleScriptEntryPanelTest, UpAndDownWalkTheHistoryAndEndOnAnEmptyLine)
{
    makePanel();
    runLine("a");
    runLine("b");
    const struct {
        int key;
        const char* shown;
    } steps[] = {{WXK_UP, "b"}, {WXK_UP, "a"}, {WXK_UP, "a"}, {WXK_DOWN, "b"}, {WXK_DOWN, ""}, {WXK_DOWN, ""}};
    for (const auto& step : steps) {
        press(step.key);
        EXPECT_EQ(control().GetText(), step.shown);
    }
}

TEST_F(SimpleScriptEntryPanelTest, FileKeepsTheNewestEntriesUpToTheLimitAndIsReadBack)
{
    makePanel(200);
    for (int i = 1; i <= 250; ++i)
        runLine(wxString::Format("line%d = %d", i, i));
    EXPECT_EQ(history().size(), 250u) << "the panel keeps all it ran";

    const std::vector<std::string> lines = fileLines();
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines.front(), "line51 = 51");
    EXPECT_EQ(lines.back(), "line250 = 250");

    makePanel(200); // a restart: the old panel writes, the new one reads
    EXPECT_EQ(history().size(), 200u);
    press(WXK_UP);
    EXPECT_EQ(control().GetText(), "line250 = 250");
}

TEST_F(SimpleScriptEntryPanelTest, EmptyLinesOfTheFileAreDroppedAndAMissingFileGivesNoHistory)
{
    makePanel();
    EXPECT_TRUE(history().empty());
    frame->Destroy();
    frame = nullptr;
    settleFor(20);

    writeFile(historyFile(), "first\n\n\r\nsecond\r\n\n");
    makePanel();
    EXPECT_EQ(history(), (std::vector<wxString>{"first", "second"}));
    EXPECT_EQ(panel->getHistoryPosition(), 2);
}

TEST_F(SimpleScriptEntryPanelTest, ReturnWithTheCompletionListOpenPicksTheCompletion)
{
    makePanel();
    control().SetText("pri");
    control().DocumentEnd();
    control().AutoCompShow(3, "print");
    ASSERT_TRUE(control().AutoCompActive());

    press(WXK_RETURN);

    EXPECT_TRUE(history().empty()) << "the line did not run";
    EXPECT_EQ(control().GetText(), "print");
}

TEST_F(SimpleScriptEntryPanelTest, UnwritableHistoryFileIsSkippedSilently)
{
    std::filesystem::create_directories(historyFile()); // a folder in the file's place
    makePanel();
    runLine("still = true");
    EXPECT_EQ(global("still"), "true");
    EXPECT_EQ(history().size(), 1u);
}

TEST_F(SimpleScriptEntryPanelTest, RunButtonRunsTheLine)
{
    makePanel(200, true);
    control().SetText("clicked = 1");
    wxWindow* button = nullptr;
    for (wxWindow* child : panel->GetChildren())
        if (child->GetName() == "KQButton")
            button = child;
    ASSERT_NE(button, nullptr);
    wxUtils::test::UserInput input;
    input.click(*button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
    settleUntil([&] { return global("clicked") == "1"; });
    EXPECT_EQ(global("clicked"), "1");
}

// The status bar gives the entry a field as tall as the bar makes it: 14
// pixels, which leave the control 12 inside its edge, one less than its
// font's line. At every key the line stays in sight (a control shorter than
// its one line used to scroll it away at every other key, the entry then
// showing nothing of what was typed), in a field of that height, a lower
// one and a taller one.
TEST_F(SimpleScriptEntryPanelTest, TheTypedLineStaysInSightInFieldsOfAnyHeight)
{
    const std::string line = "local s = app.scene()";
    for (const int fieldHeight : {14, 10, 40}) {
        SCOPED_TRACE(fieldHeight);
        makePanel();
        panel->SetSize(wxSize(400, fieldHeight));
        settleUntil([&] { return panel->GetSize().y == fieldHeight; });
        wxUtils::test::UserInput input;
        input.click(control(), wxPoint(20, control().GetClientSize().y / 2));
        for (std::size_t typed = 1; typed <= line.size(); ++typed) {
            input.simulator().Text(line.substr(typed - 1, 1).c_str());
            settleUntil([&] { return control().GetTextLength() == static_cast<int>(typed); });
            ASSERT_EQ(control().GetText(), line.substr(0, typed));
            ASSERT_EQ(control().GetFirstVisibleLine(), 0) << typed << " keys";
            ASSERT_GE(control().LinesOnScreen(), 1) << typed << " keys";
        }
    }
}

// A line's error shows in the frame's status bar; a later line that runs
// clears it, and so it does an error a menu command showed there.
TEST_F(SimpleScriptEntryPanelTest, ALinesErrorShowsInTheStatusBarUntilALineRuns)
{
    makePanel();
    frame->CreateStatusBar();
    frame->SetStatusText("Ready", 0);
    runLine("error('no such rig')");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0).ToStdString(), "Lua line 1: no such rig")
        << "without the log's tags";
    EXPECT_TRUE(VEK::isStatusErrorShown(*frame));
    runLine("fine = 1");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Ready");
    EXPECT_FALSE(VEK::isStatusErrorShown(*frame));

    VEK::showStatusError(*frame, "Set Key needs a transform, joint or shape selected");
    runLine("fine = 2");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Ready") << "a menu command's error is cleared too";
}

} // namespace VEK::testing::simple_script_entry_panel_test
