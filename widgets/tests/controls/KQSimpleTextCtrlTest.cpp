// wxUtils::KQSimpleTextCtrl: word moves and selections, double clicks,
// the clipboard, the events of edits, and real typing into a field of a
// frame whose accelerators use the same keys.
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/windows/KQPanel.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/accel.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <vector>

namespace wxUtils {
namespace kq_simple_text_ctrl_test {

// Every test gets its own frame, field and empty counters, as the framework builds one fixture
// object per test. The field's events are collected in updates and enters, while pointer and key
// input goes through input. A test that types has to call showAndFocus first, because simulated
// keys go to whatever window holds the focus.
class KQSimpleTextCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "text", wxPoint(80, 80), wxSize(400, 200));
        host = new wxWindow(frame, wxID_ANY);
        field = new KQSimpleTextCtrl(host, wxID_ANY, "", wxPoint(10, 10), wxSize(300, 22));
        field->SetSize(300, 22);
        // Stores the whole text as it stands after the edit, so a test can check both how many
        // edits were reported and what each one left.
        field->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) { updates.push_back(e.GetString()); });
        field->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { ++enters; });
    }
    // The frame takes host and field with it as child windows, so they are not deleted separately.
    void TearDown() override { frame->Destroy(); }
    // The click gives the field the focus but also moves the caret, so a test that needs a certain
    // caret or selection sets it after this call.
    void showAndFocus()
    {
        frame->Show();
        test::settleUntil([&] { return field->IsShownOnScreen(); });
        test::settleFor(200);
        input.click(*field, wxPoint(200, 10));
    }
    // The pause lets the event loop deliver the key, so the caller can check its effect on the
    // next line.
    void key(int code, int modifiers = wxMOD_NONE)
    {
        input.simulator().Char(code, modifiers);
        test::settleFor(60);
    }
    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
    KQSimpleTextCtrl* field = nullptr;
    std::vector<wxString> updates;
    int enters = 0;
    test::UserInput input;
};

// A click's position by halving agrees with trying every position from the
// end, for every pixel across the text, from the start and scrolled.
TEST_F(KQSimpleTextCtrlTest, ClickPositionAgreesWithAScanOfEveryPosition)
{
    // Narrow and wide letters, pairs open to kerning, ligature candidates and characters outside
    // ASCII: the width of a prefix need not be the sum of its letters' widths.
    const wxString text = "Wil1 mmm iii. AVAV wWw ,;: fi ffl 0123 -- " + wxString(L"\u00e9\u00e8 \u4e2d");
    field->setText(text);
    for (const int first : {0, 7}) {
        field->setFirstVisiblePosition(first);
        ASSERT_EQ(field->getFirstVisiblePosition(), first);
        // The reference answer is the largest n whose text from first up to n is strictly narrower
        // than x. If no n qualifies the answer is 0, not first: with first at 7, a click at x -3
        // still gives 0.
        const auto scan = [&](int x) {
            for (int n = field->getTextLength(); n > first; --n)
                if (field->GetTextExtent(text.Mid(first, n - first)).x < x)
                    return n;
            return 0;
        };
        const int whole = field->GetTextExtent(text.Mid(first)).x;
        // Runs from left of the text to beyond its right edge, where the answer has to stay at the
        // text length.
        for (int x = -3; x <= whole + 5; ++x)
            ASSERT_EQ(field->pixelsToPosition(x), scan(x)) << "x " << x << ", first visible " << first;
    }
}

TEST_F(KQSimpleTextCtrlTest, WordMovesAndSelectionsByKeys)
{
    field->setText("abc def");
    showAndFocus();
    field->setInsertionPointLast();
    key(WXK_LEFT, wxMOD_CONTROL);
    EXPECT_EQ(field->getInsertionPoint(), 4);
    key(WXK_LEFT, wxMOD_CONTROL);
    EXPECT_EQ(field->getInsertionPoint(), 0);
    key(WXK_RIGHT, wxMOD_CONTROL);
    EXPECT_EQ(field->getInsertionPoint(), 4);

    field->setInsertionPoint(0);
    field->clearSelection();
    // With Shift the move stops at the end of the word, 3, while the plain Ctrl+Right from the
    // same 0 went on to the next word at 4.
    key(WXK_RIGHT, wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(field->getSelectionStart(), 0);
    EXPECT_EQ(field->getSelectionEnd(), 3);
    EXPECT_EQ(field->getInsertionPoint(), 3);

    // Shift+Home from a selection [2, 5) with the caret at its end.
    field->select(2, 5);
    field->setInsertionPoint(5);
    // The caret at 5 makes 2 the fixed end, so the selection flips over it: [2, 5) becomes [0, 2).
    key(WXK_HOME, wxMOD_SHIFT);
    EXPECT_EQ(field->getSelectionStart(), 0);
    EXPECT_EQ(field->getSelectionEnd(), 2);
    EXPECT_EQ(field->getInsertionPoint(), 0);
    // Shift+Left at 0 selects nothing.
    field->clearSelection();
    key(WXK_LEFT, wxMOD_SHIFT);
    EXPECT_FALSE(field->hasSelectedText());
}

TEST_F(KQSimpleTextCtrlTest, DoubleClickSelectsTheWordAndTheSpaceAfterIt)
{
    field->setText("abc def ghi");
    showAndFocus();
    const int x = field->positionToPixels(5); // inside "def"
    input.simulator().MouseMove(test::screenPoint(*field, wxPoint(x, 10)));
    test::settleFor(100);
    input.simulator().MouseDblClick();
    test::settleFor(150);
    // The word covers 4 to 7, and the space at 7 extends the selection to [4, 8).
    EXPECT_EQ(field->getSelectionString(), "def ");
    test::saveScreenshot("KQSimpleTextCtrl_word");

    int start = -1;
    int end = -1;
    // Position 10 lies in the word from 8 to 11, which ends the text, so there is no space to add.
    field->getWord(10, start, end); // the last word: alone
    EXPECT_EQ(field->getText(start, end), "ghi");
    // At position 0 the returned range is empty, although a word starts there.
    field->getWord(0, start, end);
    EXPECT_EQ(start, end);
}

TEST_F(KQSimpleTextCtrlTest, ClipboardEditsSetTheFlagAndAreReported)
{
    field->setText("abc");
    showAndFocus();
    {
        // The locker closes the clipboard at the end of this block, before the field needs it for
        // the paste.
        wxClipboardLocker locker;
        ASSERT_FALSE(!locker);
        // The clipboard takes ownership of the data object.
        wxTheClipboard->SetData(new wxTextDataObject("a\r\nb"));
    }
    field->setInsertionPoint(1);
    key('V', wxMOD_CONTROL);
    // Carriage return and line feed arrive as one newline, so four clipboard characters become
    // three. They go in after the first a, and the caret moves from 1 to 1 + 3 = 4.
    EXPECT_EQ(field->getText(), "aa\nbbc");
    EXPECT_EQ(field->getInsertionPoint(), 4);
    EXPECT_TRUE(field->isModified());

    // A cut changes the text and is reported like any other edit.
    updates.clear();
    field->select(0, 2);
    field->setInsertionPoint(2);
    key('X', wxMOD_CONTROL);
    EXPECT_EQ(field->getText(), "\nbbc");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0], "\nbbc");

    // Text-enter from ensureChangesApplied only while modified.
    enters = 0;
    // The flag is still set by the edits above, so this call sends text-enter. After the reset the
    // same call must leave the count at 1.
    field->ensureChangesApplied();
    EXPECT_EQ(enters, 1);
    field->resetModifiedFlag();
    field->ensureChangesApplied();
    EXPECT_EQ(enters, 1);
}

TEST_F(KQSimpleTextCtrlTest, TypingReachesTheFieldBeforeTheFramesAccelerators)
{
    int accelerated = 0;
    wxAcceleratorEntry entries[] = {
        {wxACCEL_CTRL, 'C', 9001}, {wxACCEL_CTRL, 'V', 9002}, {wxACCEL_NORMAL, WXK_LEFT, 9003},
        {wxACCEL_NORMAL, WXK_RIGHT, 9004}};
    frame->SetAcceleratorTable(wxAcceleratorTable(4, entries));
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++accelerated; });
    showAndFocus();
    input.type("Hello q!");
    test::settleFor(100);
    EXPECT_EQ(field->getText(), "Hello q!");
    // Two steps left from 8 put the caret at 6, before the q, so Backspace removes the space at 5.
    key(WXK_LEFT);
    key(WXK_LEFT);
    key(WXK_BACK);
    EXPECT_EQ(field->getText(), "Helloq!");
    key(WXK_RIGHT);
    key('A', wxMOD_CONTROL);
    key('C', wxMOD_CONTROL);
    // End drops the selection made by Ctrl+A. Were it still there, the paste would replace the
    // text instead of doubling it.
    key(WXK_END);
    key('V', wxMOD_CONTROL);
    EXPECT_EQ(field->getText(), "Helloq!Helloq!");
    EXPECT_EQ(accelerated, 0);
    EXPECT_FALSE(updates.empty());
    key(WXK_RETURN);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(field->getSelectionLength(), field->getTextLength()); // Return selects all
    test::saveScreenshot("KQSimpleTextCtrl_typed");
}

TEST_F(KQSimpleTextCtrlTest, EnteredByTheKeyboardSelectsAllForReplacing)
{
    auto* panel = new KQPanel(frame, wxID_ANY, wxPoint(0, 60), wxSize(400, 80));
    panel->SetSize(0, 60, 400, 80);
    // Creation order is also the Tab order, so first must be made before second.
    auto* first = new KQSimpleTextCtrl(panel, wxID_ANY, "first", wxPoint(10, 10), wxSize(150, 22));
    auto* second = new KQSimpleTextCtrl(panel, wxID_ANY, "second", wxPoint(10, 40), wxSize(150, 22));
    showAndFocus();
    input.click(*first, wxPoint(5, 10));
    ASSERT_EQ(wxWindow::FindFocus(), first);
    EXPECT_FALSE(first->hasSelectedText()); // a click places the caret only

    key(WXK_TAB); // a real Tab: the panel moves the focus on
    ASSERT_EQ(wxWindow::FindFocus(), second);
    EXPECT_EQ(second->getSelectionStart(), 0);
    EXPECT_EQ(second->getSelectionEnd(), 6);
    EXPECT_EQ(second->getInsertionPoint(), 6);
    input.type("x");
    EXPECT_EQ(second->getText(), "x");

    // A navigation event sent to the field itself; a read-only field only takes the focus.
    first->setEditable(false);
    wxNavigationKeyEvent navigation;
    // The event goes straight to the field's own handler instead of through the panel, so this
    // checks how the field itself reacts to being entered.
    first->GetEventHandler()->ProcessEvent(navigation);
    test::settleFor(100);
    EXPECT_EQ(wxWindow::FindFocus(), first);
    EXPECT_FALSE(first->hasSelectedText());
    first->setEditable(true);
    second->GetEventHandler()->ProcessEvent(navigation);
    test::settleFor(100);
    EXPECT_EQ(wxWindow::FindFocus(), second);
    EXPECT_EQ(second->getSelectionString(), "x");
}

} // namespace kq_simple_text_ctrl_test
} // namespace wxUtils
