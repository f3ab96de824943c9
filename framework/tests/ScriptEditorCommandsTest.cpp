// The panel's editing commands on the selected page: search and replace
// (one dialog that follows the selected page), the function list, go to
// line (a modal dialog answered as a user would), line numbers and
// folding on every page, commenting and the syntax highlighting; and the
// script tools' shortcuts on their control.

#include "framework/scripteditor/GotoLineNumber.h"
#include "framework/scripteditor/ScriptEditor.h"
#include "framework/scripteditor/ScriptSearchReplace.h"
#include "framework/scripteditor/ScriptTools.h"
#include "framework/tests/ScriptEditorFixture.h"
#include "widgets/controls/KQComboBox.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/script/KQScriptControl.h"
#include "widgets/shell/KQNotebook.h"

#include <wx/app.h>
#include <wx/frame.h>

namespace VEK::testing {
namespace script_editor_commands_test {

// The pointer kept from the first command is compared throughout, so a second dialog made for
// another page would fail the test.
TEST_F(ScriptEditorTest, FindAndReplaceKeepsOneDialogOnTheSelectedPage)
{
    makeEditor();
    wxUtils::KQScriptControl* first = editor().getCurrentEditor();
    first->SetText("alpha beta");
    // Position 1 lies inside alpha, which covers positions 0 to 5, so the dialog starts with that
    // word.
    first->GotoPos(1);
    command(ScriptEditor::CmdFindReplace);
    ScriptSearchReplace* dialog = editor().getSearchDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetName(), "ScriptSearchReplace");
    EXPECT_EQ(dialog->GetTitle(), "Search and Replace");
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTextEditor(), first);
    EXPECT_EQ(dialog->GetSearchText(), "alpha") << "the word at the caret";

    // The new page becomes the selected one, and the dialog must follow without another find
    // command.
    command(ScriptEditor::CmdNewScript);
    EXPECT_EQ(dialog->GetTextEditor(), editor().getCurrentEditor()) << "selecting a page points the dialog there";
    editor().activateScript(0);
    EXPECT_EQ(dialog->GetTextEditor(), first);
    command(ScriptEditor::CmdFindReplace);
    EXPECT_EQ(editor().getSearchDialog(), dialog);
    dialog->Hide();
}

TEST_F(ScriptEditorTest, TheFunctionListFollowsTheSelectedPage)
{
    makeEditor();
    wxUtils::KQScriptControl* page = editor().getCurrentEditor();
    page->SetText("x = 1\nrun = function()\n  go()\nend\n");
    wxUtils::KQComboBox* list = editor().getFunctionList();
    ASSERT_NE(list, nullptr);
    // The list is filled when it is about to drop down, so the test sends that event before it
    // counts the entries.
    wxCommandEvent expanding(wxUtils::wxUTILS_EVT_CB_EXPANDING, ScriptEditor::CmdFunctionList);
    expanding.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(expanding);
    ASSERT_EQ(list->getCount(), 1);
    EXPECT_EQ(list->getString(0), "run");

    list->setSelectionIndex(0);
    wxCommandEvent chosen(wxUtils::wxUTILS_EVT_CB_CHANGED, ScriptEditor::CmdFunctionList);
    chosen.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(page->GetCurrentLine(), 2);
}

TEST_F(ScriptEditorTest, GoToLineRunsItsDialogOnTheSelectedPage)
{
    makeEditor();
    wxString text;
    for (int i = 0; i < 30; ++i)
        text << "line\n";
    editor().getCurrentEditor()->SetText(text);
    bool answered = false;
    // Answer the modal dialog from inside its loop: type 12 and press "Go To".
    wxTheApp->CallAfter([&] {
        auto* dialog = dynamic_cast<GotoLineNumber*>(wxWindow::FindWindowByName("GotoLineDialog"));
        // An ASSERT here leaves just the lambda, not the test; the answered flag is what lets the
        // test notice that the dialog was not handled.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetTitle(), "Go to Line");
        dialog->getLineBox()->setText("12");
        wxCommandEvent click(wxEVT_BUTTON, GotoLineNumber::GotoButtonId);
        click.SetEventObject(dialog->FindWindow(GotoLineNumber::GotoButtonId));
        dialog->GetEventHandler()->ProcessEvent(click);
        answered = true;
    });
    command(ScriptEditor::CmdGotoLine);
    EXPECT_TRUE(answered);
    EXPECT_EQ(editor().getCurrentEditor()->GetCurrentLine(), 11);
}

TEST_F(ScriptEditorTest, ViewOptionsAndHighlightingReachEveryPage)
{
    makeEditor();
    command(ScriptEditor::CmdNewScript);
    // Both commands are toggles: one call turns the line numbers off and folding on. A second call
    // here would undo the state checked below.
    command(ScriptEditor::CmdLineNumbers);
    command(ScriptEditor::CmdFolding);
    editor().setSyntaxHighlighting(wxSTC_LEX_PYTHON);
    for (int i = 0; i < editor().getEditorCount(); ++i) {
        SCOPED_TRACE(i);
        wxUtils::KQScriptControl* page = editor().getEditorDataAt(i)->control;
        EXPECT_FALSE(page->lineNumbersEnabled());
        EXPECT_TRUE(page->isFoldingEnabled());
        EXPECT_EQ(page->GetLexer(), wxSTC_LEX_PYTHON);
    }
    // This page is made after the changes, so it shows that the panel remembers the settings
    // instead of just applying them to open pages.
    command(ScriptEditor::CmdNewScript);
    EXPECT_EQ(editor().getCurrentEditor()->GetLexer(), wxSTC_LEX_PYTHON) << "new pages take the lexer";
    EXPECT_FALSE(editor().getCurrentEditor()->lineNumbersEnabled());

    editor().getCurrentEditor()->SetText("a = 1\n");
    // The six characters include the line end, so the selection stops at the start of the empty
    // second line; that line must not get a comment marker.
    editor().getCurrentEditor()->SetSelection(0, 6);
    command(ScriptEditor::CmdComment);
    EXPECT_EQ(editor().getCurrentEditor()->GetText(), "--a = 1\n");

    editor().getCurrentEditor()->SetText("ok = 1\nbroken = = 2\n");
    command(ScriptEditor::CmdCheckSyntax);
    // The marked line counts from 0, so 1 is the second line, the one with the doubled equals
    // sign.
    EXPECT_EQ(editor().getCurrentEditor()->getMarkedLine(), 1) << "the page marks the line of the error";
}

/// The tools on a control in a frame, and a key typed on the control.
class ScriptToolKeysTest : public ScriptEditorTest {
protected:
    // No editor panel is made here; the tools and the control sit directly in the frame, which the
    // base TearDown destroys together with its children.
    void SetUp() override
    {
        ScriptEditorTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "tools");
        control = new wxUtils::KQScriptControl(frame, wxID_ANY);
        tools = new ScriptTools(control);
        ASSERT_TRUE(tools->Create(frame, wxID_ANY));
        frame->Show();
    }
    // Sends the key straight to the control's handlers, so the test needs neither keyboard focus
    // nor a running event loop.
    void key(int code, bool ctrl)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetControlDown(ctrl);
        event.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(event);
    }

    // The frame owns both windows as their parent, so these pointers are not deleted here.
    wxUtils::KQScriptControl* control = nullptr;
    ScriptTools* tools = nullptr;
};

TEST_F(ScriptToolKeysTest, ShortcutsActOnTheControl)
{
    control->SetText("word other word\n");
    // The text has word at 0 and again at 11; the caret at 1 makes Ctrl+F take word as the search
    // text.
    control->GotoPos(1);
    key('F', true);
    EXPECT_EQ(tools->getSearchText(), "word");
    // From position 3, still inside the first word, the next whole match starts at 11.
    control->GotoPos(3);
    key(WXK_F3, false);
    EXPECT_EQ(control->GetSelectionStart(), 11) << "F3 finds the next match";

    // The shortcut is a toggle, so the test compares with the state before it and does not rely on
    // the default.
    const bool numbers = control->lineNumbersEnabled();
    key('L', true);
    EXPECT_NE(control->lineNumbersEnabled(), numbers);
    // Part of the line is selected, yet the marker goes to the start of the line.
    control->SetSelection(0, 4);
    key('M', true);
    EXPECT_EQ(control->GetText(), "--word other word\n");
    key('H', true);
    ASSERT_NE(tools->getSearchDialog(), nullptr);
    EXPECT_TRUE(tools->getSearchDialog()->IsShown());
    EXPECT_EQ(tools->getSearchDialog()->GetTextEditor(), control);
    tools->getSearchDialog()->Hide();

    // Another control takes the shortcuts; the first one no longer has them.
    auto* other = new wxUtils::KQScriptControl(frame, wxID_ANY);
    tools->setScriptEditor(other);
    const bool before = control->lineNumbersEnabled();
    // The key still goes to the first control; unchanged line numbers show that the tools have
    // left it.
    key('L', true);
    EXPECT_EQ(control->lineNumbersEnabled(), before);
    // A child window is deleted at once by Destroy, so the tools must already have dropped their
    // pointer when the next line asks.
    other->Destroy();
    EXPECT_EQ(tools->getScriptEditor(), nullptr) << "a destroyed control is let go";
}

} // namespace script_editor_commands_test
} // namespace VEK::testing
