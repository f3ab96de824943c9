/*
 * Builds the search-and-replace dialog and runs its searches on a text control it does not own.
 * The Find Next, Replace and Replace All buttons go through findNextTextInEditor, which uses the
 * control's search target to find a match and then selects it; the replacing methods overwrite
 * that selection. Create has to succeed before the text and option methods are called, because the
 * boxes they use are made there. Without a control the searches and replacements do nothing.
 */
#include "framework/scripteditor/ScriptSearchReplace.h"

#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQCheckBox.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQStaticBox.h"
#include "widgets/controls/KQStaticText.h"
#include "widgets/script/TextControl.h"

#include <wx/sizer.h>

namespace VEK {

// Also used by the search box of ScriptTools, so both read the options alike. With all three off
// the result is 0: plain text, ignoring case.
int scriptSearchFlags(bool matchCase, bool wholeWord, bool regex)
{
    return (matchCase ? wxSTC_FIND_MATCHCASE : 0) | (wholeWord ? wxSTC_FIND_WHOLEWORD : 0) |
           (regex ? wxSTC_FIND_REGEXP : 0);
}

namespace {

constexpr int kCloseButtonWidth = 74;

/// Searches [from, to) of the control; the match's position (the target
/// then holds the match) or -1.
int searchRange(wxUtils::TextControl& control, int from, int to, const wxString& text, int flags)
{
    // A successful search moves the target onto the match, so both ends are set anew for each
    // search.
    control.SetSearchFlags(flags);
    control.SetTargetStart(from);
    control.SetTargetEnd(to);
    return control.SearchInTarget(text);
}

} // namespace

bool ScriptSearchReplace::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                 const wxSize& size, long style, const wxString& name)
{
    if (!KQDialog::Create(parent, id, title, pos, size, style, name))
        return false;
    auto* grid = new wxFlexGridSizer(3, 2, 2);
    grid->AddGrowableCol(1);

    // Tab order follows the order of creation, so the two text boxes are made before their
    // buttons.
    m_findBox = new wxUtils::KQSimpleTextCtrl(this, wxID_ANY);
    m_replaceBox = new wxUtils::KQSimpleTextCtrl(this, wxID_ANY);
    auto* findNext = new wxUtils::KQButton(this, wxID_ANY, "Find Next");
    auto* replace = new wxUtils::KQButton(this, wxID_ANY, "Replace");
    grid->Add(new wxUtils::KQStaticText(this, wxID_ANY, "Find this: "), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_findBox, 1, wxEXPAND);
    grid->Add(findNext, 0);
    grid->Add(new wxUtils::KQStaticText(this, wxID_ANY, "Replace with: "), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_replaceBox, 1, wxEXPAND);
    grid->Add(replace, 0);

    auto* options = new wxUtils::KQStaticBox(this, wxID_ANY, "Search Options");
    auto* optionRows = new wxUtils::KQStaticBoxSizer(options, wxVERTICAL);
    m_caseSensitive = new wxUtils::KQCheckBox(this, wxID_ANY, "Case Sensitive");
    m_regex = new wxUtils::KQCheckBox(this, wxID_ANY, "Regular Expression");
    m_wholeWord = new wxUtils::KQCheckBox(this, wxID_ANY, "Whole Word");
    for (wxWindow* box : {static_cast<wxWindow*>(m_caseSensitive), static_cast<wxWindow*>(m_regex),
                          static_cast<wxWindow*>(m_wholeWord)})
        optionRows->Add(box, 0, wxALL, 2);

    auto* replaceAll = new wxUtils::KQButton(this, wxID_ANY, "Replace All");
    auto* close = new wxUtils::KQButton(this, wxID_CANCEL, "Close");
    close->SetMinSize(wxSize(kCloseButtonWidth, -1));
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(replaceAll, 0, wxEXPAND);
    buttons->AddSpacer(20);
    buttons->Add(close, 0);
    // Fills the first cell of the third row, so that the options land under the text boxes in the
    // growing column and the buttons on the right.
    grid->AddSpacer(0);
    grid->Add(optionRows, 1, wxEXPAND);
    grid->Add(buttons, 0);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxEXPAND | wxALL, 4);
    SetSizerAndFit(outer);

    findNext->Bind(wxEVT_BUTTON, &ScriptSearchReplace::onFindNext, this);
    replace->Bind(wxEVT_BUTTON, &ScriptSearchReplace::onReplace, this);
    replaceAll->Bind(wxEVT_BUTTON, &ScriptSearchReplace::onReplaceAll, this);
    SetEscapeId(wxID_CANCEL);
    return true;
}

void ScriptSearchReplace::SetSearchText(const wxString& text)
{
    m_findBox->setText(text);
    m_findBox->selectAll();
    m_findBox->setInsertionPointLast();
}

void ScriptSearchReplace::SetReplaceText(const wxString& text) { m_replaceBox->setText(text); }

wxString ScriptSearchReplace::GetSearchText() const { return m_findBox->getText(); }

void ScriptSearchReplace::setOptions(bool caseSensitive, bool regex, bool wholeWord)
{
    m_caseSensitive->setState(caseSensitive);
    m_regex->setState(regex);
    m_wholeWord->setState(wholeWord);
}

int ScriptSearchReplace::searchFlags() const
{
    return scriptSearchFlags(m_caseSensitive->isChecked(), m_wholeWord->isChecked(), m_regex->isChecked());
}

int ScriptSearchReplace::findNextTextInEditor(int start, bool wrap)
{
    if (!m_control)
        return -1;
    const wxString text = m_findBox->getText();
    if (start == -1)
        start = m_control->GetCurrentPos();
    const int flags = searchFlags();
    // First from start to the end of the text, then, when wrapping, from 0 to start. A match has
    // to lie wholly inside one of the two ranges.
    int found = searchRange(*m_control, start, m_control->GetLength(), text, flags);
    if (found < 0 && wrap) {
        // The first pass has already covered the whole text.
        if (start <= 0)
            return -1;
        found = searchRange(*m_control, 0, start, text, flags);
    }
    if (found < 0)
        return -1;
    // The selection is the match itself, which for an expression may be
    // longer or shorter than the text searched for.
    m_control->SetAnchor(found);
    // With the caret at the match's end, the next search from the caret goes on behind it. The
    // target end is valid here only because the last search succeeded.
    m_control->SetCurrentPos(m_control->GetTargetEnd());
    m_control->EnsureCaretVisible();
    return found;
}

void ScriptSearchReplace::onFindNext(wxCommandEvent&) { findNextTextInEditor(-1, true); }

void ScriptSearchReplace::onReplace(wxCommandEvent&)
{
    if (!m_control)
        return;
    const wxString replacement = m_replaceBox->getText();
    const int selectionStart = m_control->GetSelectionStart();
    // Collapsing the selection to its start lets the search find a match that is already selected.
    // In "foo foo" with 0 to 3 selected, replacing by "bar" finds 0 again, gives "bar foo" and
    // then selects 4 to 7.
    m_control->SetAnchor(selectionStart);
    m_control->SetCurrentPos(selectionStart);
    if (findNextTextInEditor(-1, true) >= 0) {
        // The text goes in literally; group references such as \1 are not expanded, even for a
        // regular expression.
        m_control->ReplaceSelection(replacement);
        findNextTextInEditor(-1, true);
    }
}

void ScriptSearchReplace::onReplaceAll(wxCommandEvent&) { replaceAll(); }

// Runs once through the text from 0 and goes on behind each replacement without wrapping, so
// inserted text is not searched again. Replacing "a" by "aa" in "aba" gives "aaba", goes on at 2,
// gives "aabaa" and answers 2.
int ScriptSearchReplace::replaceAll()
{
    if (!m_control)
        return 0;
    const wxString replacement = m_replaceBox->getText();
    int replaced = 0;
    int found = findNextTextInEditor(0, true);
    while (found >= 0) {
        // Has to be read before ReplaceSelection, which leaves no selection behind.
        const bool emptyMatch = m_control->GetSelectionEnd() == m_control->GetSelectionStart();
        m_control->ReplaceSelection(replacement);
        ++replaced;
        int next = m_control->GetCurrentPos(); // after the replacement
        if (emptyMatch) {
            // An empty match would be found again at once: step past one
            // character, and stop at the end of the text.
            if (next >= m_control->GetLength())
                break;
            // PositionAfter steps over a whole character, which may take several bytes.
            next = m_control->PositionAfter(next);
        }
        found = findNextTextInEditor(next, false);
    }
    return replaced;
}

} // namespace VEK
