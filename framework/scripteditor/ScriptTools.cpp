/*
 * Builds a tool bar for a text control it does not own and turns buttons, combo boxes and
 * shortcuts into actions on that control. Create adds the flagged tools and binds their handlers;
 * setScriptEditor separately hooks the control's key and destroy events, before or after Create.
 * The search button, the search box and F3 share searchFromCaret, while loading and reloading
 * share loadIntoEditor, which tells the parent about the new text. Tools that were not flagged
 * leave their pointers null and the editor may be null too, so the handlers check before use.
 */
#include "framework/scripteditor/ScriptTools.h"

#include "framework/scripteditor/GotoLineNumber.h"
#include "framework/scripteditor/ScriptEditorHelpers.h"
#include "framework/scripteditor/ScriptFileChooser.h"
#include "framework/scripteditor/ScriptFunctionList.h"
#include "framework/scripteditor/ScriptSearchReplace.h"
#include "widgets/controls/KQComboBox.h"
#include "widgets/script/TextControl.h"

#include <wx/utils.h>

wxDEFINE_EVENT(wxEVT_SCRIPT_TOOL_TEXT_REPLACED, wxCommandEvent);

namespace VEK {

wxIMPLEMENT_DYNAMIC_CLASS(ScriptTools, wxUtils::KQToolBar);

namespace {

// Pairs of a description and a pattern, separated by "|", as wxFileDialog expects them.
constexpr const wchar_t* kScriptWildcard = L"Python File (*.py)|*.py|Text File (*.txt)|*.txt";
constexpr unsigned long kToolBarStyleBits = 0x224;
constexpr int kToolsFunctionListWidth = 125;
constexpr int kSearchBoxWidth = 100;
/// Centred vertically, a border above and on the right.
constexpr int kComboFlags = 0x860;

/// The last file any script tools opened.
wxString& lastScriptPath()
{
    // One path for all tool bars, so a file opened from one sets where the next dialog of another
    // starts.
    static wxString path;
    return path;
}

/// The combo held at one width.
void holdWidth(wxWindow* window, int width)
{
    // Equal minimum and maximum keep the layout from shrinking or stretching the window; -1 leaves
    // the height open.
    window->SetMinSize(wxSize(width, -1));
    window->SetMaxSize(wxSize(width, -1));
}

} // namespace

ScriptTools::ScriptTools(wxUtils::TextControl* editor) { setScriptEditor(editor); }

ScriptTools::~ScriptTools()
{
    // The editor may outlive the bar, so its handlers have to be taken off before this object
    // goes.
    setScriptEditor(nullptr);
    if (m_searchBox)
        m_searchBox->getTextControl()->Unbind(wxEVT_KEY_DOWN, &ScriptTools::onSearchTextKeyDown, this);
}

bool ScriptTools::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         long toolFlags, const wxString& name)
{
    if (!KQToolBar::Create(parent, id, wxHORIZONTAL, pos, size, static_cast<unsigned long>(style) | kToolBarStyleBits,
                           name))
        return false;
    addTools(toolFlags);
    // wxWidgets lays a tool bar out in Realize, so it has to follow the adding of tools.
    Realize();
    // There is no file to reload yet; the first successful load enables the button.
    setEnabled(ReloadId, false);
    updateColours();
    return true;
}

// The order of the tests is the order on the bar, and a separator follows only a group that has at
// least one tool. Flags 0x0022, for example, give the reload button, a separator, the search box
// and a separator.
void ScriptTools::addTools(long flags)
{
    using scripttools::toolBitmap;
    if (flags & OpenScriptTool)
        addButton(OpenScriptId, toolBitmap(L"ScriptOpenFile_xpm"), "Open Script");
    if (flags & ReloadTool)
        addButton(ReloadId, toolBitmap(L"ScriptReload_xpm"), "Open Previous Script");
    if (flags & (OpenScriptTool | ReloadTool))
        addSeparator();
    if (flags & FunctionListTool) {
        m_functionList = new wxUtils::KQComboBox(this, FunctionListId);
        // Sorting separates an entry's index from its place in the text, so the jump relies on the
        // line stored with each entry.
        m_functionList->setIsSorted(true);
        holdWidth(m_functionList, kToolsFunctionListWidth);
        addControl(m_functionList, "Functions", 0, kComboFlags);
        addSeparator();
        m_functionList->Bind(wxUtils::wxUTILS_EVT_CB_EXPANDING, &ScriptTools::onFunctionListExpanding, this);
        m_functionList->Bind(wxUtils::wxUTILS_EVT_CB_CHANGED, &ScriptTools::onFunctionListSelected, this);
    }
    if (flags & SearchReplaceTool)
        addButton(SearchReplaceId, toolBitmap(L"ScriptReplace_xpm"), "Find And Replace");
    if (flags & FindNextTool)
        addButton(FindNextId, toolBitmap(L"ScriptFind_xpm"), "Find");
    if (flags & SearchBoxTool) {
        m_searchBox = new wxUtils::KQComboBox(this, SearchBoxId, wxDefaultPosition, wxDefaultSize,
                                              wxUtils::KQComboBox::KQCB_SELECT_ALL_ON_CLICK);
        m_searchBox->setIsEditable(true);
        m_searchBox->setSelectionString("Find");
        m_searchBox->getTextControl()->setText("Find");
        holdWidth(m_searchBox, kSearchBoxWidth);
        addControl(m_searchBox, "Find", 0, kComboFlags);
        // Pressing Enter and picking an earlier search both start the search at once.
        m_searchBox->Bind(wxEVT_TEXT_ENTER, &ScriptTools::onSearchButton, this);
        m_searchBox->Bind(wxUtils::wxUTILS_EVT_CB_CHANGED, &ScriptTools::onSearchButton, this);
        // Key events do not travel up to parent windows, so the handler has to sit on the inner
        // text control, which holds the focus while the user types.
        m_searchBox->getTextControl()->Bind(wxEVT_KEY_DOWN, &ScriptTools::onSearchTextKeyDown, this);
    }
    if (flags & MatchCaseTool)
        addCheckButton(MatchCaseId, toolBitmap(L"ScriptFindCaseSensitive_xpm"), "Match Case");
    if (flags & MatchWholeWordTool)
        addCheckButton(MatchWholeWordId, toolBitmap(L"ScriptFindWholeWords_xpm"), "Match Whole Word");
    if (flags & MatchRegexTool)
        addCheckButton(MatchRegexId, toolBitmap(L"ScriptFindWildcard_xpm"), "Regular Expression");
    if (flags & (SearchReplaceTool | FindNextTool | SearchBoxTool | MatchCaseTool | MatchWholeWordTool |
                 MatchRegexTool))
        addSeparator();
    if (flags & GotoLineTool) {
        addButton(GotoLineId, toolBitmap(L"ScriptGoToLine_xpm"), "Go To Line");
        addSeparator();
    }
    if (flags & LineNumbersTool)
        addButton(LineNumbersId, toolBitmap(L"lineNumbers"), "Toggle Line Numbers");
    if (flags & FoldingTool)
        addButton(FoldingId, toolBitmap(L"scriptFolding"), "Toggle Code Expansion Tree");
    if (flags & CommentTool)
        addButton(CommentId, toolBitmap(L"ScriptComment_xpm"), "Comment Selected Text");

    // The bar's buttons click through to here (and on to the parent as menu commands).
    Bind(wxEVT_BUTTON, &ScriptTools::onLoadScript, this, OpenScriptId);
    Bind(wxEVT_BUTTON, &ScriptTools::onFileReload, this, ReloadId);
    Bind(wxEVT_BUTTON, &ScriptTools::onSearchReplace, this, SearchReplaceId);
    Bind(wxEVT_BUTTON, &ScriptTools::onSearchButton, this, FindNextId);
    Bind(wxEVT_BUTTON, &ScriptTools::onGotoLine, this, GotoLineId);
    Bind(wxEVT_BUTTON, &ScriptTools::onLineNumbers, this, LineNumbersId);
    Bind(wxEVT_BUTTON, &ScriptTools::onScriptFolding, this, FoldingId);
    Bind(wxEVT_BUTTON, &ScriptTools::onComment, this, CommentId);
    // Covers the ids 6008 to 6010, the three match options, so these have to stay consecutive.
    // Nothing happens on the click itself: searchFromCaret reads the buttons' state when it runs.
    Bind(wxEVT_BUTTON, &ScriptTools::onDummy, this, MatchCaseId, MatchRegexId);
}

// Moves the bar to another editor, or to none with null. The old handlers come off first, so that
// setting the same editor twice does not bind them twice and a former editor's keys no longer
// arrive here.
void ScriptTools::setScriptEditor(wxUtils::TextControl* editor)
{
    if (m_editor) {
        m_editor->Unbind(wxEVT_KEY_DOWN, &ScriptTools::onKeyDown, this);
        m_editor->Unbind(wxEVT_DESTROY, &ScriptTools::onEditorDestroyed, this);
    }
    m_editor = editor;
    if (m_editor) {
        m_editor->Bind(wxEVT_KEY_DOWN, &ScriptTools::onKeyDown, this);
        // Without this the pointer would dangle when the editor is destroyed before the bar.
        m_editor->Bind(wxEVT_DESTROY, &ScriptTools::onEditorDestroyed, this);
        scripttools::styleEditor(m_editor);
    }
}

void ScriptTools::onEditorDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    // Destroy events of the editor's child windows travel up to it as well, so only the editor's
    // own may clear the pointer.
    if (event.GetEventObject() == m_editor)
        m_editor = nullptr;
}

void ScriptTools::setSearchItems(const KQutils::Vector<wxString>& items)
{
    if (!m_searchBox)
        return;
    // Saved and put back, so that exchanging the entries does not disturb what the user has typed.
    // The list is taken at any length, as MaxSearchItems is applied only in searchFromCaret.
    const wxString text = getSearchText();
    m_searchBox->clear();
    for (const wxString& item : items)
        m_searchBox->addString(item);
    setSearchText(text);
}

// Answers the entries in index order, so the result can be handed back to setSearchItems to
// restore the same list; empty without a search box.
KQutils::Vector<wxString> ScriptTools::getSearchItems() const
{
    KQutils::Vector<wxString> items;
    if (m_searchBox)
        for (int i = 0; i < m_searchBox->getCount(); ++i)
            items.push_back(m_searchBox->getString(i));
    return items;
}

void ScriptTools::setSearchText(const wxString& text)
{
    if (m_searchBox)
        m_searchBox->getTextControl()->setText(text);
}

wxString ScriptTools::getSearchText() const
{
    return m_searchBox ? m_searchBox->getTextControl()->getText() : wxString();
}

void ScriptTools::setShowLineNumbers(bool on)
{
    if (m_editor)
        m_editor->enableLineNumbers(on);
}

void ScriptTools::setShowCodeTree(bool on)
{
    // The 3 has to match the one onScriptFolding passes, so that this setter and the button ask
    // for the same folding.
    if (m_editor)
        m_editor->enableFolding(on, 3);
}

bool ScriptTools::getShowLineNumbers() const { return m_editor && m_editor->lineNumbersEnabled(); }

bool ScriptTools::getShowCodeTree() const { return m_editor && m_editor->isFoldingEnabled(); }

void ScriptTools::updateColours() { scripttools::styleEditor(m_editor); }

// ---- searching ---------------------------------------------------------------------

bool ScriptTools::searchFromCaret()
{
    if (!m_editor || !m_searchBox)
        return false;
    const wxString text = getSearchText();
    // Only a text not yet listed is added; searching for a listed one again does not move it. With
    // ten entries a new text makes eleven, and entry 0 is dropped.
    if (m_searchBox->getStringIndex(text) < 0) {
        m_searchBox->addString(text);
        if (m_searchBox->getCount() > MaxSearchItems)
            m_searchBox->deleteString(0);
        // Changing the list may touch the edit field, so the searched text is written back.
        setSearchText(text);
    }
    const int flags = scriptSearchFlags(getMatchCase(), getMatchWholeWord(), getMatchRegex());
    const int caret = m_editor->GetCurrentPos();
    m_editor->SetSearchFlags(flags);
    m_editor->SetTargetRange(caret, m_editor->GetLength());
    int found = m_editor->SearchInTarget(text);
    // Wraps once, to the part before the caret. With the caret at 0 the first search has already
    // covered everything.
    if (found < 0 && caret > 0) {
        m_editor->SetTargetRange(0, caret);
        found = m_editor->SearchInTarget(text);
    }
    if (found < 0)
        return false;
    // Selects the match with the caret at its end, so that another F3 goes on behind it.
    m_editor->SetAnchor(found);
    m_editor->SetCurrentPos(m_editor->GetTargetEnd());
    // Opens a fold that hides the match and scrolls to it; setting the caret alone does neither.
    m_editor->EnsureVisibleEnforcePolicy(m_editor->LineFromPosition(found));
    // The shortcuts are bound to the editor, so with the focus there F3 can repeat the search.
    m_editor->SetFocus();
    return true;
}

void ScriptTools::onSearchButton(wxCommandEvent&) { searchFromCaret(); }

void ScriptTools::onSearchTextKeyDown(wxKeyEvent& event)
{
    // Escape is used up here to return to the editor. Other keys have to be skipped, or typing in
    // the box would stop working.
    if (event.GetKeyCode() == WXK_ESCAPE && m_editor)
        m_editor->SetFocus();
    else
        event.Skip();
}

// A key handled here is not skipped, so the editor's own command for it does not run as well. F3
// is tested before Ctrl and therefore works with or without it. Except for Ctrl+F, which needs the
// search box, the shortcuts also work for tools left out of the bar.
void ScriptTools::onKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_F3) {
        searchFromCaret();
        return;
    }
    if (!event.ControlDown()) {
        event.Skip();
        return;
    }
    // An empty event will do, because the handlers called below ignore their argument.
    wxCommandEvent command;
    switch (key) {
    case 'F':
        if (m_searchBox && m_editor) {
            // Only prepares the search by taking the default text from the editor and selecting
            // it; Enter then starts it.
            setSearchText(m_editor->getDefaultSearchString());
            m_searchBox->selectAndFocusText();
        }
        break;
    case 'M':
        onComment(command);
        break;
    case 'L':
        onLineNumbers(command);
        break;
    case 'G':
        onGotoLine(command);
        break;
    case 'R':
        onFileReload(command);
        break;
    case 'H':
        onSearchReplace(command);
        break;
    default:
        event.Skip();
        break;
    }
}

// ---- files ---------------------------------------------------------------------------

bool ScriptTools::loadIntoEditor(const wxString& path)
{
    wxString text;
    // The file is read into a local string first, so a failed read leaves the editor's text
    // untouched.
    if (!m_editor || !scriptfiles::readLines(path, text))
        return false;
    m_editor->SetText(text);
    wxCommandEvent replaced(wxEVT_SCRIPT_TOOL_TEXT_REPLACED, GetId());
    replaced.SetEventObject(this);
    if (GetParent())
        GetParent()->GetEventHandler()->ProcessEvent(replaced);
    return true;
}

void ScriptTools::onLoadScript(wxCommandEvent&)
{
    wxArrayString files;
    wxString dialogPath;
    if (scriptFileChooser().chooseOpen(this, "Load Script", kScriptWildcard, lastScriptPath(), false, files,
                                       dialogPath) &&
        !files.empty()) {
        wxBusyCursor busy;
        // Remembered even if reading then fails, so the next dialog still starts at this place.
        lastScriptPath() = dialogPath;
        if (loadIntoEditor(files[0])) {
            // Set only after a successful load, so a reload keeps using the last file that could
            // be read.
            m_filePath = files[0];
            setEnabled(ReloadId, true);
        }
    }
    Realize();
}

void ScriptTools::onFileReload(wxCommandEvent&)
{
    // Ctrl+R gets here even while the button is disabled, so the path may still be empty.
    if (!m_filePath.empty())
        loadIntoEditor(m_filePath);
    Realize();
}

// ---- other tools ---------------------------------------------------------------------

void ScriptTools::onFunctionListExpanding(wxCommandEvent& event)
{
    event.Skip();
    // Filled at each opening, so the stored line numbers fit the text as it is now.
    fillFunctionList(m_functionList, m_editor);
}

void ScriptTools::onFunctionListSelected(wxCommandEvent& event)
{
    event.Skip();
    gotoSelectedFunction(m_functionList, m_editor);
}

void ScriptTools::onSearchReplace(wxCommandEvent&)
{
    // Made at the first use and then kept, so its options last from one opening to the next. It is
    // a child of the bar's parent, which destroys it; this class does not delete it.
    if (!m_searchDialog) {
        m_searchDialog = new ScriptSearchReplace(m_editor);
        m_searchDialog->Create(GetParent(), wxID_ANY, "Search and Replace", wxDefaultPosition, wxDefaultSize,
                               wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX, "ScriptSearchReplace");
    }
    m_searchDialog->Show();
    m_searchDialog->SetFocus();
    // The search text is taken from the editor at each opening, not only the first.
    if (m_editor)
        m_searchDialog->SetSearchText(m_editor->getDefaultSearchString());
}

void ScriptTools::onGotoLine(wxCommandEvent&)
{
    // The object lives only for this statement, so its whole work is done while it is constructed
    // and destroyed.
    if (m_editor)
        GotoLineNumber dialog(this, m_editor);
}

void ScriptTools::onLineNumbers(wxCommandEvent&)
{
    if (m_editor)
        m_editor->toggleLineNumbers();
}

void ScriptTools::onScriptFolding(wxCommandEvent&)
{
    if (m_editor)
        m_editor->toggleFolding(3);
}

void ScriptTools::onComment(wxCommandEvent&)
{
    if (m_editor)
        m_editor->commentSelection();
}

} // namespace VEK
