// The script tools on one control: the search box's history and its
// wrapping search, the function list, search and replace (Replace All
// with expressions that match empty text), go to line, and loading a file.

#include "framework/scripteditor/GotoLineNumber.h"
#include "framework/scripteditor/ScriptFunctionList.h"
#include "framework/scripteditor/ScriptSearchReplace.h"
#include "framework/scripteditor/ScriptTools.h"
#include "framework/tests/ScriptEditorFixture.h"
#include "widgets/controls/KQComboBox.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/script/KQScriptControl.h"

#include <wx/frame.h>
#include <wx/sizer.h>

namespace VEK::testing {
namespace script_tools_test {

// Puts the tools above the script control they work on, in one shown frame. Both are children of
// frame, which destroys them along with itself, so the raw pointers are not deleted here.
class ScriptToolsTest : public ScriptEditorTest {
protected:
    void SetUp() override
    {
        // googletest calls only the most derived SetUp, so the base fixture's has to be called by
        // hand, before anything that relies on it.
        ScriptEditorTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "Script tools", wxDefaultPosition, wxSize(700, 400));
        control = new wxUtils::KQScriptControl(frame, wxID_ANY);
        tools = new ScriptTools(control);
        // The constructor only takes the control; the window exists after Create. A failed
        // assertion in SetUp makes googletest skip the test body, so no test uses half-built
        // tools.
        ASSERT_TRUE(tools->Create(frame, wxID_ANY));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(tools, 0, wxEXPAND);
        sizer->Add(control, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
    }

    /// Searches the text from the caret as the find button does.
    bool search(const wxString& text)
    {
        tools->setSearchText(text);
        return tools->searchFromCaret();
    }

    wxUtils::KQScriptControl* control = nullptr;
    ScriptTools* tools = nullptr;
};

TEST_F(ScriptToolsTest, TheSearchBoxKeepsTheTenNewestSearches)
{
    control->SetText("text");
    // Eleven searches against a limit of ten push out the oldest, s1. None of them occurs in the
    // text, so searches that find nothing are listed too.
    for (int i = 1; i <= 11; ++i)
        search(wxString::Format("s%d", i));
    search("s5"); // already listed: no new entry
    const KQutils::Vector<wxString> items = tools->getSearchItems();
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items.front(), "s2");
    // s11 is still last, so repeating s5 did not move it to the newest place either.
    EXPECT_EQ(items.back(), "s11");
}

TEST_F(ScriptToolsTest, ASearchWrapsToAMatchBeforeTheCaret)
{
    control->SetText("find me here");
    // The only match spans 5 to 7, before the caret at 8, so it can be found only by going on from
    // the start of the text.
    control->GotoPos(8);
    EXPECT_TRUE(search("me"));
    EXPECT_EQ(control->GetSelectionStart(), 5);
    EXPECT_EQ(control->GetSelectionEnd(), 7);

    control->GotoPos(0);
    EXPECT_FALSE(search("absent"));
    // Caret and anchor are both checked, because a failed search must neither move the caret nor
    // leave a selection.
    EXPECT_EQ(control->GetCurrentPos(), 0);
    EXPECT_EQ(control->GetAnchor(), 0);

    tools->setMatchCase(true);
    control->GotoPos(0);
    EXPECT_FALSE(search("ME"));
    tools->setMatchCase(false);
    EXPECT_TRUE(search("ME"));
}

TEST_F(ScriptToolsTest, TheFunctionListNamesDefinitionsAndJumpsIntoTheirBodies)
{
    control->SetText("init = function(a, b)\n  local x = 1\nend\nTool.run = function()\nend\n");
    control->GotoPos(20);
    wxUtils::KQComboBox* list = tools->getFunctionList();
    ASSERT_NE(list, nullptr);
    fillFunctionList(list, control);
    ASSERT_EQ(list->getCount(), 2);
    EXPECT_EQ(list->getString(0), "init"); // sorted, whatever the case
    EXPECT_EQ(list->getString(1), "Tool.run");
    // The client data is no pointer to an object: it carries the zero-based line of the definition
    // as an integer, hence the casts.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(list->getClientData(0)), 0);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(list->getClientData(1)), 3);
    EXPECT_EQ(control->GetCurrentPos(), 20) << "the caret ends where it was";

    list->setSelectionIndex(0);
    gotoSelectedFunction(list, control);
    EXPECT_EQ(control->GetCurrentPos(), control->PositionFromLine(1));
    EXPECT_EQ(list->getCount(), 0);
}

TEST_F(ScriptToolsTest, ACustomPatternFromTheSharedStateReplacesTheBuiltInOne)
{
    // The tools already exist when this global is set, so a pattern set later takes effect at the
    // next fill without creating them again.
    run(R"lua(scriptEditor = {autoCompleteFunctionDef = "^function ([a-z]+)"})lua");
    control->SetText("function go()\nend\nx = function()\nend\n");
    fillFunctionList(tools->getFunctionList(), control);
    // Only the first line matches the custom pattern; x = function() has the form the built-in one
    // lists, so a count of 1 shows that the pattern replaces it and is not added to it.
    ASSERT_EQ(tools->getFunctionList()->getCount(), 1);
    EXPECT_EQ(tools->getFunctionList()->getString(0), "function go()");
}

// Adds the search and replace dialog to the tools' fixture; it works on the same control and is a
// child of the same frame.
class SearchReplaceTest : public ScriptToolsTest {
protected:
    void SetUp() override
    {
        ScriptToolsTest::SetUp();
        dialog = new ScriptSearchReplace(control);
        ASSERT_TRUE(dialog->Create(frame, wxID_ANY, "Search and Replace"));
    }
    // Sets text, search, replacement and options anew on each call, so no case depends on the one
    // before. Only the regular expression option varies; the other two stay off.
    wxString replaceAll(const wxString& text, const wxString& find, const wxString& by, bool regex)
    {
        control->SetText(text);
        dialog->SetSearchText(find);
        dialog->SetReplaceText(by);
        dialog->setOptions(false, regex, false);
        dialog->replaceAll();
        return control->GetText();
    }

    ScriptSearchReplace* dialog = nullptr;
};

TEST_F(SearchReplaceTest, ReplaceAllEndsAlsoOnEmptyMatches)
{
    struct Case {
        const char* text;
        const char* find;
        const char* by;
        bool regex;
        const char* expected;
    };
    // The search must go on behind each replacement, or aaa with a replaced by aa would never end.
    // An empty match must still advance by a character: in axxb, x* matches empty before a, then
    // xx, then empty before b, which gives -a--b with nothing added at the end.
    const Case cases[] = {
        {"aaa", "a", "aa", false, "aaaaaa"},
        {"one two one", "one", "1", false, "1 two 1"},
        {"ab\ncd\n", "^", "", true, "ab\ncd\n"},
        {"abc", "x*", "", true, "abc"},
        {"axxb", "x*", "-", true, "-a--b"},
        {"f(1) f(22)", "f([0-9]+)", "g", true, "g g"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find);
        EXPECT_EQ(replaceAll(c.text, c.find, c.by, c.regex), c.expected);
    }
}

TEST_F(SearchReplaceTest, FindNextWrapsAndReplaceSelectsTheNextMatch)
{
    control->SetText("a b a b");
    dialog->SetSearchText("b");
    control->GotoPos(4);
    // A start of -1 means the caret, here 4, so the b at 6 is found. From 7, the end of the text,
    // the answer is -1 without wrapping and 2 with it.
    EXPECT_EQ(dialog->findNextTextInEditor(-1, true), 6);
    EXPECT_EQ(dialog->findNextTextInEditor(7, false), -1);
    EXPECT_EQ(dialog->findNextTextInEditor(7, true), 2);
    EXPECT_EQ(dialog->findNextTextInEditor(0, true), 2);
    dialog->SetSearchText("z");
    EXPECT_EQ(dialog->findNextTextInEditor(0, true), -1);

    dialog->SetSearchText("b");
    dialog->SetReplaceText("c");
    // Replace acts on the current selection, so the first b is selected beforehand. As c is
    // equally long, the other b stays at 6, where the selection is expected afterwards.
    control->SetSelection(2, 3);
    wxCommandEvent click;
    dialog->onReplace(click);
    EXPECT_EQ(control->GetText(), "a c a b");
    EXPECT_EQ(control->GetSelectionStart(), 6) << "the next match is selected";
}

TEST_F(ScriptToolsTest, GoToLineMovesToTheLineTyped)
{
    wxString text;
    for (int i = 1; i <= 20; ++i)
        text << "line " << i << "\n";
    control->SetText(text);
    const std::pair<const char*, int> cases[] = {{"12", 11}, {"3abc", 2}, {"x", 0}};
    for (const auto& [typed, line] : cases) {
        SCOPED_TRACE(typed);
        GotoLineNumber dialog(control);
        ASSERT_TRUE(dialog.Create(frame, wxID_ANY, "Go to Line"));
        dialog.getLineBox()->setText(typed);
        wxCommandEvent click(wxEVT_BUTTON, GotoLineNumber::GotoButtonId);
        // The handler is called directly with a made-up click, so the dialog need not be shown and
        // no modal loop has to be ended.
        dialog.onGotoLine(click);
        EXPECT_EQ(control->GetCurrentLine(), line);
    }
}

TEST_F(ScriptToolsTest, OpeningAFileReplacesTheTextAndEnablesReload)
{
    EXPECT_FALSE(tools->isEnabled(ScriptTools::ReloadId));
    int replaced = 0;
    // Command events travel from a window up to its parents, so the frame can count what the tools
    // send.
    frame->Bind(wxEVT_SCRIPT_TOOL_TEXT_REPLACED, [&](wxCommandEvent&) { ++replaced; });
    const wxString path = fileWith("tool.py", "print(1)");

    wxCommandEvent click;
    chooser.choices.push_back({}); // cancelled
    tools->onLoadScript(click);
    // A cancelled choice sends no event and leaves Reload disabled, as there is still no file to
    // read again.
    EXPECT_EQ(replaced, 0);
    EXPECT_FALSE(tools->isEnabled(ScriptTools::ReloadId));

    wxArrayString chosen;
    chosen.Add(path);
    chooser.choices.push_back(chosen);
    tools->onLoadScript(click);
    EXPECT_EQ(control->GetText(), "print(1)\n");
    EXPECT_EQ(replaced, 1);
    EXPECT_TRUE(tools->isEnabled(ScriptTools::ReloadId));

    writeFile(folder / "tool.py", "print(2)\n");
    // No choice is queued for this call: reloading uses the path of the last load and does not ask
    // the chooser.
    tools->onFileReload(click);
    EXPECT_EQ(control->GetText(), "print(2)\n");
    EXPECT_EQ(replaced, 2);

    // With the file gone the read fails, and the unchanged counter below shows that no event is
    // sent for it.
    std::filesystem::remove(folder / "tool.py");
    tools->onFileReload(click);
    EXPECT_EQ(control->GetText(), "print(2)\n") << "a file that cannot be read changes nothing";
    EXPECT_EQ(replaced, 2);
}

} // namespace script_tools_test
} // namespace VEK::testing
