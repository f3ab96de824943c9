// wxUtils::TextControl: the style table after Create, comment toggling,
// folding, the default search string and file loading.
#include "widgets/script/TextControl.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/ffile.h>

namespace wxUtils {
namespace text_control_test {

// Checks a text control through direct calls and the getters of the underlying editor, without
// simulated keys or a shown window. A fresh frame and control are made for each test, so styles,
// folding and text changed by one test do not reach the next. Positions given to the selection
// calls are zero-based offsets into the text, with each line end counted as one character.
class TextControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "text", wxPoint(80, 80), wxSize(500, 300));
        control = new TextControl(frame, wxID_ANY);
    }
    // Destroying the frame also destroys the control, its child, which must not be deleted
    // separately.
    void TearDown() override { frame->Destroy(); }
    wxFrame* frame = nullptr;
    TextControl* control = nullptr;
};

TEST_F(TextControlTest, LaterTableRowsDecideTheLookOfSharedStyles)
{
    const wxColour black(0, 0, 0), green(0, 180, 0);
    EXPECT_EQ(control->StyleGetForeground(2), black);
    EXPECT_TRUE(control->StyleGetBold(2));
    EXPECT_EQ(control->StyleGetForeground(1), green);
    EXPECT_FALSE(control->StyleGetBold(1));
    EXPECT_EQ(control->StyleGetForeground(5), black);
    EXPECT_TRUE(control->StyleGetBold(5));
    // The bold getter answers from the style table, not from the editor. For 99, an index outside
    // the table, it gives false, the colour getter gives an invalid colour, and the setter has no
    // effect.
    EXPECT_FALSE(control->getUseBoldFont(1));
    EXPECT_FALSE(control->getUseBoldFont(99));
    control->setForegroundColour(99, *wxRED);
    EXPECT_FALSE(control->getForegroundColour(99).IsOk());
    // Table changes reach the editor with applySyntaxHighlighting.
    control->setForegroundColour(5, *wxRED);
    control->setUseBoldFont(5, false);
    // The editor still shows the old colour because the setters changed the table alone.
    EXPECT_EQ(control->StyleGetForeground(5), black);
    control->applySyntaxHighlighting();
    EXPECT_EQ(control->StyleGetForeground(5), *wxRED);
    EXPECT_FALSE(control->StyleGetBold(5));
    EXPECT_EQ(control->StyleGetFaceName(wxSTC_STYLE_DEFAULT), control->getFont());
}

TEST_F(TextControlTest, CommentSelectionTogglesWholeSelectedLines)
{
    struct Case {
        const char* name;
        int start, end; // selection
        const char* expected;
    };
    // The lines start at 0, 6, 7 and 15. Selecting 0 to 14 therefore touches the first three, and
    // each is toggled by itself: the first two gain "--" while the third loses it. A caret at 7
    // changes nothing, whereas one at 16 toggles the line around it.
    const wxString text = "a = 1\n\n--b = 2\nc = 3\n";
    const Case cases[] = {
        // Ends at the start of the fourth line: three lines, the blank one too.
        {"three whole lines", 0, 14, "--a = 1\n--\nb = 2\nc = 3\n"},
        {"caret at a line start", 7, 7, "a = 1\n\n--b = 2\nc = 3\n"},
        {"caret inside a line", 16, 16, "a = 1\n\n--b = 2\n--c = 3\n"},
    };
    for (const Case& c : cases) {
        control->SetText(text);
        // The caret at a line start changes nothing, so without this the Undo below would take
        // back SetText instead.
        control->EmptyUndoBuffer();
        control->SetSelection(c.start, c.end);
        control->commentSelection();
        EXPECT_EQ(control->GetText(), c.expected) << c.name;
        // The same offsets still fit the toggled text: its first three lines now start at 0, 8 and
        // 11, so 14 lies within the third.
        control->SetSelection(c.start, c.end);
        control->commentSelection();
        EXPECT_EQ(control->GetText(), text) << c.name << ": twice restores";
        // A single undo has to take back the whole second toggle, even where it changed three
        // lines.
        control->Undo();
        EXPECT_EQ(control->GetText(), c.expected) << c.name << ": one undo step";
    }
}

TEST_F(TextControlTest, FoldingLooksAndTurningItOffExpandsEveryBlock)
{
    control->SetLexer(wxSTC_LEX_LUA);
    control->SetKeyWords(0, "function if then end"); // the lexer folds at keywords
    control->SetText("function a()\n  x = 1\nend\nfunction b()\n  if x then\n    y = 2\n  end\nend\n");
    EXPECT_FALSE(control->isFoldingEnabled());
    control->toggleFolding(2);
    EXPECT_TRUE(control->isFoldingEnabled());
    EXPECT_EQ(control->GetMarkerSymbolDefined(wxSTC_MARKNUM_FOLDER), wxSTC_MARK_CIRCLEPLUS);
    // Folding is already on here; enabling it again with another number only switches the markers.
    control->enableFolding(true, 3);
    EXPECT_EQ(control->GetMarkerSymbolDefined(wxSTC_MARKNUM_FOLDER), wxSTC_MARK_BOXPLUS);
    EXPECT_EQ(control->GetMarkerSymbolDefined(wxSTC_MARKNUM_FOLDERTAIL), wxSTC_MARK_LCORNER);

    control->foldAllLines();
    const int hiddenAfterFold = [&] {
        int hidden = 0;
        for (int line = 0; line < control->GetLineCount(); ++line)
            hidden += control->GetLineVisible(line) ? 0 : 1;
        return hidden;
    }();
    EXPECT_EQ(hiddenAfterFold, 6);
    EXPECT_FALSE(control->GetFoldExpanded(0));
    control->enableFolding(false);
    EXPECT_FALSE(control->isFoldingEnabled());
    // Checking each line also covers the if block nested in the second function, which must not
    // stay folded.
    for (int line = 0; line < control->GetLineCount(); ++line)
        EXPECT_TRUE(control->GetLineVisible(line)) << "line " << line;
    EXPECT_TRUE(control->GetFoldExpanded(0));
    EXPECT_EQ(control->GetMarkerSymbolDefined(wxSTC_MARKNUM_FOLDER), wxSTC_MARK_EMPTY);
}

TEST_F(TextControlTest, DefaultSearchStringAndLineSelection)
{
    control->SetText("  foo_1+bar\nnext line\n");
    // Offset 4 is inside foo_1; the word found around the caret includes the underscore and the
    // digit and stops at the plus sign.
    control->SetEmptySelection(4);
    EXPECT_EQ(control->getDefaultSearchString(), "foo_1");
    control->SetSelection(8, 11);
    EXPECT_EQ(control->getDefaultSearchString(), "bar");
    // This selection runs past the line end at 11 into the next line, and such a selection gives
    // no search string.
    control->SetSelection(8, 14);
    EXPECT_EQ(control->getDefaultSearchString(), "");
    // Selecting a line leaves out its indentation and its line end; a range does so at its outer
    // ends and keeps the break in between.
    control->selectLine(0);
    EXPECT_EQ(control->GetSelectedText(), "foo_1+bar");
    control->selectLineRange(0, 1);
    EXPECT_EQ(control->GetSelectedText(), "foo_1+bar\nnext line");
}

TEST_F(TextControlTest, LoadFileAppendsEveryLineWithALineEnd)
{
    const wxString path = wxFileName::CreateTempFileName("kqtext");
    {
        wxFFile file(path, "w");
        file.Write("one\r\ntwo");
    }
    control->SetText("zero\n");
    control->loadFile(path);
    // The text already there is kept, "\r\n" becomes "\n", and the last line gains the end it
    // lacked in the file.
    EXPECT_EQ(control->GetText(), "zero\none\ntwo\n");
    wxRemoveFile(path);
    // A file that no longer exists leaves the text as it was.
    control->loadFile(path);
    EXPECT_EQ(control->GetText(), "zero\none\ntwo\n");
}

TEST_F(TextControlTest, ViewSwitches)
{
    control->enableLineNumbers(true);
    EXPECT_TRUE(control->lineNumbersEnabled());
    // The margin is as wide as "_9999" drawn in the line number style, so it follows that style's
    // font.
    EXPECT_EQ(control->GetMarginWidth(0), control->TextWidth(wxSTC_STYLE_LINENUMBER, "_9999"));
    control->toggleLineNumbers();
    EXPECT_FALSE(control->lineNumbersEnabled());
    control->toggleLineWrapping();
    EXPECT_EQ(control->GetWrapMode(), wxSTC_WRAP_WORD);
    // Showing whitespace turns on the indentation guides as well.
    control->showWhitespace(true);
    EXPECT_TRUE(control->isWhitespaceShown());
    EXPECT_EQ(control->GetIndentationGuides(), wxSTC_IV_REAL);
}

} // namespace text_control_test
} // namespace wxUtils
