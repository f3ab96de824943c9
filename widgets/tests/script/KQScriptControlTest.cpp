// wxUtils::KQScriptControl, tried as a user would: a syntax error marked on
// its line and reported by F9, the check after the last key with the
// auto-check style and never without it, the Python lexer, pre-processors
// and the completion list that defers a check.
#include "widgets/tests/script/ScriptTestFrame.h"

#include <gtest/gtest.h>

#include <wx/stopwatch.h>

namespace wxUtils {
namespace kq_script_control_test {

using test::ScriptTestFrame;

/// Whether a strongly red pixel lies in the rows of `line` of the control.
bool lineHasRedMark(const wxImage& screen, KQScriptControl& control, int line)
{
    const wxPoint top = control.ClientToScreen(control.PointFromPosition(control.PositionFromLine(line)));
    const int height = control.TextHeight(line);
    for (int y = top.y; y < top.y + height + 2; ++y)
        for (int x = top.x; x < top.x + 200; ++x) {
            const wxColour pixel = test::pixelAt(screen, x, y);
            if (pixel.Red() > 180 && pixel.Green() < 90 && pixel.Blue() < 90)
                return true;
        }
    return false;
}

TEST(KQScriptControlTest, SyntaxErrorIsMarkedOnItsLineAndF9ClearsItOnceFixed)
{
    ScriptTestFrame script;
    KQScriptControl& control = *script.control;
    control.SetText("local a = 1\nlocal b = 2\nlocal c = = 3\nprint(a, b)\n");
    script.showAndFocus();
    script.key(WXK_F9);
    ASSERT_EQ(script.checks.size(), 1u);
    EXPECT_EQ(script.checks[0].result, KQScriptControl::SyntaxError);
    EXPECT_EQ(script.checks[0].type, KQScriptControl::CheckOnRequest);
    EXPECT_TRUE(script.checks[0].message.Contains(":3:")) << script.checks[0].message;
    EXPECT_EQ(control.getMarkedLine(), 2);
    EXPECT_EQ(control.IndicatorValueAt(0, control.PositionFromLine(2) + 3), 1);
    EXPECT_EQ(control.IndicatorValueAt(0, control.PositionFromLine(1) + 3), 0);
    test::settleFor(200);
    const wxImage marked = test::saveScreenshot("script-control-syntax-error");
    EXPECT_TRUE(lineHasRedMark(marked, control, 2));
    EXPECT_FALSE(lineHasRedMark(marked, control, 1));

    // The user mends the line and checks again.
    control.SetSelection(control.PositionFromLine(2) + 10, control.PositionFromLine(2) + 12);
    script.key(WXK_DELETE);
    ASSERT_EQ(control.GetLine(2), "local c = 3\n");
    script.key(WXK_F9);
    ASSERT_EQ(script.checks.size(), 2u);
    EXPECT_EQ(script.checks[1].result, KQScriptControl::NoError);
    EXPECT_EQ(script.checks[1].message, "");
    EXPECT_EQ(control.getMarkedLine(), -1);
    EXPECT_EQ(control.IndicatorValueAt(0, control.PositionFromLine(2) + 3), 0);
    test::settleFor(200);
    EXPECT_FALSE(lineHasRedMark(test::saveScreenshot("script-control-fixed"), control, 2));
}

TEST(KQScriptControlTest, AutoCheckStyleChecksOneSecondAfterTheLastKey)
{
    ScriptTestFrame script(KQScriptControl::AutoCheckStyle);
    // Wall-clock times of the last change and of each check, so that a
    // loaded machine's slow event handling cannot pass for an early check.
    wxStopWatch clock;
    long lastChange = 0;
    long lastCheck = -1;
    std::vector<long> checkTimes;
    script.control->Bind(wxEVT_STC_MODIFIED, [&](wxStyledTextEvent& event) {
        lastChange = clock.Time();
        event.Skip();
    });
    script.control->Bind(wxUTILS_EVT_SYNTAX_CHECK_EVENT, [&](LuaSyntaxCheckEvent& event) {
        lastCheck = clock.Time();
        checkTimes.push_back(lastCheck - lastChange);
        event.Skip();
    });
    script.showAndFocus();
    script.checks.clear();
    checkTimes.clear();
    script.type("x =");
    test::settleFor(600);
    script.type(" 1");
    // The check of the whole line (on a loaded machine the half line may
    // have been checked too, when the pause between keys reached a second).
    test::settleUntil([&] { return lastCheck >= lastChange; });
    test::settleFor(300);
    // Each check comes a second after the change before it (on a loaded
    // machine a pause between keys may itself last a second).
    ASSERT_FALSE(script.checks.empty());
    for (const long sinceChange : checkTimes)
        EXPECT_GE(sinceChange, 950) << "one second after the last key";
    EXPECT_EQ(script.checks.back().type, KQScriptControl::CheckAutomatic);
    EXPECT_EQ(script.checks.back().result, KQScriptControl::NoError);
    EXPECT_EQ(script.control->GetText(), "x = 1");

    script.type(" +");
    test::settleUntil([&] { return script.control->GetText() == "x = 1 +"; });
    EXPECT_TRUE(script.control->isAutoCheckPending());
    script.frame->Hide();
    test::settleFor(100);
    const std::size_t checksWhenHidden = script.checks.size();
    EXPECT_FALSE(script.control->isAutoCheckPending()) << "hiding stops the wait";
    test::settleFor(1200);
    EXPECT_EQ(script.checks.size(), checksWhenHidden);
}

TEST(KQScriptControlTest, StyleZeroNeverChecksByItself)
{
    ScriptTestFrame script(0);
    script.showAndFocus();
    script.checks.clear();
    script.type("x = = 1");
    test::settleFor(1500);
    EXPECT_TRUE(script.checks.empty());
    script.control->setAutoCheckInterval(10);
    EXPECT_FALSE(script.control->isAutoCheckPending());
    script.key(WXK_F9);
    ASSERT_EQ(script.checks.size(), 1u);
    EXPECT_EQ(script.checks[0].result, KQScriptControl::SyntaxError);
}

TEST(KQScriptControlTest, PythonLexerStillRunsTheLuaCheck)
{
    ScriptTestFrame script;
    script.control->SetText("def f():\n    return 1\n");
    script.control->setSyntaxHighlighting(KQScriptControl::PythonLexer);
    EXPECT_EQ(script.control->GetLexer(), wxSTC_LEX_PYTHON);
    EXPECT_EQ(script.control->getSyntaxHighlighting(), KQScriptControl::PythonLexer);
    ASSERT_EQ(script.checks.size(), 1u);
    EXPECT_EQ(script.checks[0].type, KQScriptControl::CheckAutomatic);
    EXPECT_EQ(script.checks[0].result, KQScriptControl::SyntaxError);
}

class FixedProcessor : public LuaProcessor {
public:
    explicit FixedProcessor(int result) : m_result(result) {}
    int processLua(wxString*, wxString* message) override
    {
        *message = "stopped";
        return m_result;
    }

private:
    int m_result;
};

TEST(KQScriptControlTest, PreProcessorsAndAnOpenCompletionList)
{
    ScriptTestFrame script;
    KQScriptControl& control = *script.control;
    control.SetText("x = = 1\n");
    script.checks.clear();
    FixedProcessor stops(1), passes(2);
    wxString message;
    EXPECT_EQ(control.checkSyntax(&message, KQScriptControl::CheckOnRequest, &stops), 1);
    EXPECT_EQ(message, "stopped");
    EXPECT_TRUE(script.checks.empty());
    EXPECT_EQ(control.getMarkedLine(), -1);
    control.setPreProcessor(&passes);
    EXPECT_EQ(control.checkSyntax(&message, KQScriptControl::CheckOnRequest), KQScriptControl::SyntaxError);
    EXPECT_EQ(control.getMarkedLine(), 0);
    ASSERT_EQ(script.checks.size(), 1u);

    script.showAndFocus();
    control.AutoCompShow(0, "alpha beta");
    ASSERT_TRUE(control.AutoCompActive());
    EXPECT_EQ(control.checkSyntax(&message, KQScriptControl::CheckOnRequest), KQScriptControl::NotChecked);
    ASSERT_EQ(script.checks.size(), 2u);
    EXPECT_EQ(script.checks[1].result, KQScriptControl::NotChecked);
    EXPECT_EQ(script.checks[1].message, "");
    EXPECT_EQ(control.getMarkedLine(), 0) << "an unchecked text keeps its mark";
    control.AutoCompCancel();
}

} // namespace kq_script_control_test
} // namespace wxUtils
