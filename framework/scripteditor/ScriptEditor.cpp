/*
 * Hosts script pages in a notebook, with a toolbar, an optional output pane and commands to open,
 * save, run and search. Each page has a record in m_scripts with its control, path, title and last
 * saved text; the notebook is the parent of the controls, so records and tabs must come and go
 * together. Command events meet in runCommand, which works on the page getCurrentEditor picks.
 * Edits travel from a control's modified event to updateTabText, which compares the page with its
 * saved text. Create must succeed first, because it builds the toolbar and notebook the other
 * methods use.
 */
#include "framework/scripteditor/ScriptEditor.h"

#include "framework/app/VEKglobals.h"
#include "framework/colours/ColourManager.h"
#include "framework/log/Logger.h"
#include "framework/scripteditor/GotoLineNumber.h"
#include "framework/scripteditor/ScriptEditorHelpers.h"
#include "framework/scripteditor/ScriptFileChooser.h"
#include "framework/scripteditor/ScriptFunctionList.h"
#include "framework/scripteditor/ScriptSearchReplace.h"
#include "widgets/autocomplete/AutoCompleteDictionary.h"
#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQComboBox.h"
#include "widgets/dnd/KQUserDataObject.h"
#include "widgets/script/KQScriptControl.h"
#include "widgets/shell/KQNotebook.h"
#include "widgets/shell/KQSplitter.h"
#include "widgets/shell/KQToolBar.h"
#include "widgets/utils/WindowUtils.h"
#include "widgets/windows/KQMessageBox.h"
#include "platform/luaplus/LuaObject.h"
#include "platform/luaplus/LuaState.h"

#include <lua5.1/lua.hpp>

#include <cstring>
#include <string>

#include <wx/accel.h>
#include <wx/config.h>
#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/utils.h>

// Sent by onRunScript after a run attempt; a listener reads the result from the event's
// scriptExecutedOK.
wxDEFINE_EVENT(wxEVT_SCRIPT_EDITOR_RUN, VEK::ScriptEditorEvent);

namespace VEK {

wxIMPLEMENT_DYNAMIC_CLASS(ScriptEditorEvent, wxNotifyEvent);
wxIMPLEMENT_CLASS(ScriptEditor, wxUtils::KQPanel);

namespace {

// Pages are Python or Lua: both kinds open and save.
constexpr const wchar_t* kOpenWildcard = L"Script Files (*.py;*.lua)|*.py;*.lua|Python File (*.py)|*.py|"
                                         L"Lua File (*.lua)|*.lua|Text File (*.txt)|*.txt";
constexpr const wchar_t* kSaveWildcard = L"Python File (*.py)|*.py|Lua File (*.lua)|*.lua";
constexpr int kFunctionListWidth = 125;
constexpr int kOutputScrollWidth = 2000;
/// Scroll width of a page after a file was read into it.
constexpr int kPageScrollWidth = 2000;

/// The file name without directory and extension.
wxString baseName(const wxString& path) { return wxFileName(path).GetName(); }

wxString optionKey(const wxString& key, const wchar_t* name) { return wxString::Format("%s/%s", key, name); }

} // namespace

/// Takes dropped files and text for its editor.
class ScriptEditorDropTarget : public wxUtils::KQMultipleDropTarget {
public:
    explicit ScriptEditorDropTarget(ScriptEditor* editor) : m_editor(editor)
    {
        addDataObject(new wxFileDataObject);
        addDataObject(new wxTextDataObject);
    }

    wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult suggested) override
    {
        // A suggestion of "none" is still answered with a copy. For other suggestions the mouse
        // must lie inside the editor's screen rectangle.
        if (suggested == wxDragNone)
            return wxDragCopy;
        const wxRect area = m_editor->GetScreenRect();
        return area.Contains(wxGetMousePosition()) ? wxDragCopy : wxDragNone;
    }

    wxDragResult onDropDataObject(wxCoord, wxCoord, wxDataObject* received, wxDragResult) override
    {
        // The type of the received object picks the route: a file list opens new pages, plain text
        // is appended to the current page, and other data is ignored.
        if (auto* files = dynamic_cast<wxFileDataObject*>(received))
            m_editor->dropFiles(files->GetFilenames());
        else if (auto* text = dynamic_cast<wxTextDataObject*>(received))
            m_editor->dropText(text->GetText());
        return wxDragNone;
    }

private:
    ScriptEditor* m_editor;
};

bool ScriptEditor::EditorData::isModified() const
{
    if (!control)
        return false;
    // This runs on every keystroke. The saved text keeps its UTF-8 bytes,
    // the control's own encoding, so almost every keystroke is answered by
    // comparing two lengths the control and the saved text already know;
    // equal lengths compare the bytes. Neither the document nor the saved
    // text is walked or converted while the lengths differ.
    const std::string& saved = savedText.utf8();
    // GetLength counts bytes, not characters, so it compares directly with the size of the UTF-8
    // string: a lone "é" is 2 on both sides.
    const auto length = static_cast<std::size_t>(control->GetLength());
    // Saved "abc" against a typed "abcd" is 3 against 4 bytes, so the answer comes at once; "abd"
    // has the same length and needs the byte comparison below.
    if (length != saved.size())
        return true;
    // The lengths are equal here, so both texts are empty and there is nothing to fetch or
    // compare.
    if (length == 0)
        return false;
    const wxCharBuffer current = control->GetTextRaw();
    return std::memcmp(current.data(), saved.data(), length) != 0;
}

ScriptEditor::ScriptEditor() = default;

ScriptEditor::ScriptEditor(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                           const wxString& name)
{
    Create(parent, id, pos, size, style, name);
}

ScriptEditor::~ScriptEditor()
{
    // The configuration is written first because saveToConfig walks m_scripts and asks the
    // notebook for the current page; after clearEditors there would be no paths left to store.
    if (m_config)
        saveToConfig();
    deInitializeLuaState();
    clearEditors();
}

bool ScriptEditor::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                          const wxString& name)
{
    if (!KQPanel::Create(parent, id, pos, size, static_cast<unsigned long>(style), name))
        return false;
    m_style = style;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_toolBar = new wxUtils::KQToolBar(this, wxID_ANY, wxHORIZONTAL);
    sizer->Add(m_toolBar, 0, wxEXPAND);
    // With EmptyToolBar the bar is still created, only without buttons, so later calls on
    // m_toolBar have an object to work on. No function list is made in that case, which
    // bindHandlers tests for.
    if (!(style & EmptyToolBar))
        fillToolBar();
    m_modifiedMarker = !(style & NoModifiedMarker);

    // Without an output pane the notebook sits directly on the panel, and neither splitter nor
    // output control is made; the code that uses those two tests for them.
    if (style & NoOutputPane) {
        m_notebook = new wxUtils::KQNotebook(this, wxID_ANY);
    } else {
        m_splitter = new wxUtils::KQSplitter(this, wxID_ANY);
        m_notebook = new wxUtils::KQNotebook(m_splitter, wxID_ANY);
        m_output = new wxUtils::TextControl(m_splitter, wxID_ANY);
        m_output->SetScrollWidth(20);
    }
    installDropTargets();
    if (m_splitter) {
        m_splitter->setCollapsableSplitter(!(style & NoCollapse));
        m_splitter->setDrawEdges(true);
        if (style & OutputBeside)
            m_splitter->splitVertically(m_notebook, m_output, wxUtils::SASH_RELATIVE, 0.75f);
        else
            m_splitter->splitHorizontally(m_notebook, m_output, wxUtils::SASH_RELATIVE, 0.75f);
        sizer->Add(m_splitter, 1, wxEXPAND);
    } else {
        sizer->Add(m_notebook, 1, wxEXPAND);
    }

    onActiveColourSchemeChanged();
    installAccelerators();
    // The panel starts with one blank page. No title is taken yet, so it becomes "Script01".
    createNewScript(wxString(), true, true);
    updateUI();
    // Bound last, so events raised while the first page is added do not reach handlers of a
    // half-built editor. createNewScript makes the needed updates by itself.
    bindHandlers();
    return true;
}

void ScriptEditor::fillToolBar()
{
    using scripttools::toolBitmap;
    m_toolBar->addButton(CmdNewScript, toolBitmap(L"NewFile_xpm"), "New Script");
    m_toolBar->addButton(CmdOpenScripts, toolBitmap(L"ScriptOpenFile_xpm"), "Open Scripts");
    m_toolBar->addButton(CmdSave, toolBitmap(L"SaveFile_xpm"), "Save");
    m_toolBar->addButton(CmdSaveAll, toolBitmap(L"SaveAllFiles_xpm"), "Save All");
    m_toolBar->addSeparator();
    m_functionList = new wxUtils::KQComboBox(m_toolBar, CmdFunctionList);
    m_functionList->setIsSorted(true);
    m_functionList->SetMinSize(wxSize(kFunctionListWidth, -1));
    m_functionList->SetMaxSize(wxSize(kFunctionListWidth, -1));
    m_toolBar->addControl(m_functionList, "Combo Box", 0, wxALIGN_CENTER_VERTICAL);
    m_toolBar->addSeparator();
    m_toolBar->addButton(CmdRun, toolBitmap(L"Play_xpm"), "Run");
    addToolsBesideRun(*m_toolBar);
    m_toolBar->addButton(CmdClearOutput, toolBitmap(L"clearLog"), "Clear Output");
    m_toolBar->addSeparator();
    m_toolBar->addButton(CmdFindReplace, toolBitmap(L"ScriptReplace_xpm"), "Find/Replace");
    m_toolBar->addCheckButton(CmdLineNumbers, toolBitmap(L"lineNumbers"), "Line Numbers");
    m_toolBar->addCheckButton(CmdFolding, toolBitmap(L"scriptFolding"), "Folding");
    m_toolBar->addButton(CmdComment, toolBitmap(L"ScriptComment_xpm"), "Comments");
    m_toolBar->addSeparator();
    m_toolBar->addButton(CmdGotoLine, toolBitmap(L"ScriptGoToLine_xpm"), "Go To Line");
    m_toolBar->Realize();
}

void ScriptEditor::installDropTargets()
{
    // SetDropTarget hands the target over to the window, which deletes it later. That is why each
    // window gets an instance of its own instead of sharing one.
    SetDropTarget(new ScriptEditorDropTarget(this));
    // Create makes the output control and the splitter together, so testing one is enough to use
    // the other.
    if (m_output) {
        m_splitter->SetDropTarget(new ScriptEditorDropTarget(this));
        m_output->SetDropTarget(new ScriptEditorDropTarget(this));
        // Keeps the user from typing into the output. Read-only also blocks changes made by code,
        // so showOutput and the clear command lift it for the time of their own edit.
        m_output->SetReadOnly(true);
    }
    m_notebook->SetDropTarget(new ScriptEditorDropTarget(this));
}

void ScriptEditor::installAccelerators()
{
    // An accelerator arrives as a menu event with the command's id, so a key ends up in the same
    // onCommand as the other menu events. F5 and Ctrl+Enter share one id.
    const wxAcceleratorEntry entries[] = {
        {wxACCEL_CTRL, 'N', CmdNewScript},
        {wxACCEL_CTRL, 'O', CmdOpenScripts},
        {wxACCEL_CTRL, 'S', CmdSave},
        {wxACCEL_CTRL | wxACCEL_SHIFT, 'S', CmdSaveAll},
        {wxACCEL_NORMAL, WXK_F5, CmdRun},
        {wxACCEL_CTRL, WXK_RETURN, CmdRun},
        {wxACCEL_NORMAL, WXK_F7, CmdCheckSyntax},
        {wxACCEL_CTRL, 'M', CmdComment},
        {wxACCEL_CTRL, 'H', CmdFindReplace},
        {wxACCEL_CTRL, 'G', CmdGotoLine},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(entries)), entries));
}

void ScriptEditor::bindHandlers()
{
    // Binds the whole id range from CmdNewScript to CmdGotoLine, both included. A new command must
    // have an id inside this range to arrive here; runCommand ignores ids it has no case for.
    Bind(wxEVT_MENU, &ScriptEditor::onCommand, this, CmdNewScript, CmdGotoLine);
    // The event propagates from the child controls up to the panel, so one binding serves pages
    // created later too. The output pane sends it as well; onStcModified filters by looking the id
    // up among the pages.
    Bind(wxEVT_STC_MODIFIED, &ScriptEditor::onStcModified, this);
    m_notebook->Bind(wxUtils::wxUTILS_EVT_NBK_CLOSING_WINDOW, &ScriptEditor::onNotebookTabClosing, this);
    m_notebook->Bind(wxUtils::wxUTILS_EVT_NBK_TAB_CHOICE_CHANGE, &ScriptEditor::onNotebookTabSelected, this);
    if (m_functionList) {
        m_functionList->Bind(wxUtils::wxUTILS_EVT_CB_EXPANDING, &ScriptEditor::onFunctionListExpanded, this);
        m_functionList->Bind(wxUtils::wxUTILS_EVT_CB_CHANGED, &ScriptEditor::onFunctionListSelected, this);
    }
}

// ---- set-up -------------------------------------------------------------------

void ScriptEditor::setConfig(wxConfigBase* config, const wxString& key, bool loadNow)
{
    // The pointer is kept, not a copy of the configuration: the destructor still writes through
    // it, so it has to outlive the editor or be replaced with null before it goes.
    m_config = config;
    m_configKey = key;
    if (loadNow)
        loadFromConfig();
}

void ScriptEditor::loadFromConfig()
{
    if (!m_config)
        return;
    // A missing key leaves the variable as it is, so the present setting doubles as the default.
    m_config->Read(optionKey(m_configKey, L"LineNumbers"), &m_lineNumbers);
    m_config->Read(optionKey(m_configKey, L"Folding"), &m_folding);
    applyOptionsToToolbar();
    wxString path;
    // Reads script0, script1 and so on until a number is missing. Pages without a file were stored
    // with an empty path; they are skipped without ending the list. With script0 = a.lua, script1
    // empty and script2 = b.lua, both files open.
    for (int i = 0; m_config->Read(wxString::Format("%s/recent/script%d", m_configKey, i), &path); ++i) {
        if (!path.empty() && !isFileOpen(path))
            openScript(path);
    }
    wxString active;
    // An empty value means the active page had no file. It must not reach getEditorData, where an
    // empty path would match some other unsaved page.
    if (m_config->Read(optionKey(m_configKey, L"ActiveEditor"), &active) && !active.empty()) {
        if (EditorData* data = getEditorData(active))
            activateScript(indexOf(data));
    }
}

void ScriptEditor::saveToConfig()
{
    if (!m_config)
        return;
    // The old list is removed first. Going from three pages to two would otherwise leave script2
    // behind, and the next load would open it again.
    m_config->DeleteGroup(wxString::Format("%s/recent", m_configKey));
    for (int i = 0; i < getEditorCount(); ++i)
        m_config->Write(wxString::Format("%s/recent/script%d", m_configKey, i), m_scripts[i]->path);
    const EditorData* current = getCurrentEditorData();
    m_config->Write(optionKey(m_configKey, L"ActiveEditor"), current ? current->path : wxString());
    m_config->Write(optionKey(m_configKey, L"LineNumbers"), m_lineNumbers);
    m_config->Write(optionKey(m_configKey, L"Folding"), m_folding);
    m_config->Flush();
}

void ScriptEditor::setAutoCompleteDictionary(wxUtils::AutoCompleteDictionary* dictionary)
{
    // Remembered for pages still to come, which get it in createNewScript; the loop serves those
    // already open. Pages give the pointer up in dropRecord and clearEditors.
    m_dictionary = dictionary;
    for (const auto& data : m_scripts)
        data->control->setAutoCompleteDictionary(dictionary);
}

void ScriptEditor::applyOptionsToEditor(EditorData* data)
{
    if (!data || !data->control)
        return;
    data->control->enableLineNumbers(m_lineNumbers);
    data->control->enableFolding(m_folding, 3);
}

void ScriptEditor::applyOptionsToToolbar()
{
    m_toolBar->setChecked(CmdLineNumbers, m_lineNumbers);
    m_toolBar->setChecked(CmdFolding, m_folding);
}

void ScriptEditor::setSyntaxHighlighting(int lexer)
{
    // This is only the fallback language. Pages whose file extension or own choice decides keep
    // theirs, because applyPageLexer asks pageLexer again for each one.
    m_lexer = lexer;
    for (const auto& data : m_scripts)
        applyPageLexer(data.get());
    if (EditorData* current = getCurrentEditorData())
        onPageSelected(current->control);
}

int ScriptEditor::lexerOfFile(const wxString& path)
{
    // Lower-cased, so "A.LUA" counts as Lua. An empty path or another extension gives -1, which
    // callers take as "the file does not decide".
    const wxString extension = wxFileName(path).GetExt().Lower();
    if (extension == "lua")
        return wxUtils::KQScriptControl::LuaLexer;
    if (extension == "py")
        return wxUtils::KQScriptControl::PythonLexer;
    return -1;
}

int ScriptEditor::pageLexer(const EditorData* data) const
{
    if (!data)
        return m_lexer;
    // The extension comes first, then the language chosen for the page, then the editor's default.
    // A page "notes.txt" with Lua chosen is Lua; saved as "notes.py" it becomes Python, although
    // the choice is still stored.
    if (const int byFile = lexerOfFile(data->path); byFile >= 0)
        return byFile;
    return data->chosenLexer >= 0 ? data->chosenLexer : m_lexer;
}

void ScriptEditor::choosePageLexer(EditorData* data, int lexer)
{
    if (!data)
        return;
    // Stored even when the file's extension outranks it; the choice then takes effect once the
    // page has a path that does not decide.
    data->chosenLexer = lexer;
    applyPageLexer(data);
    if (data == getCurrentEditorData())
        onPageSelected(data->control);
}

void ScriptEditor::applyPageLexer(EditorData* data)
{
    if (!data || !data->control)
        return;
    const int lexer = pageLexer(data);
    // Returning early for an unchanged language makes it cheap to call this for a whole list of
    // pages. After a real change the styles are applied again, in the same order as in
    // createNewScript: lexer first, then styling.
    if (data->control->getSyntaxHighlighting() == lexer)
        return;
    data->control->setSyntaxHighlighting(lexer);
    styleEditor(data->control);
}

wxString ScriptEditor::pageName(const EditorData* data) const
{
    if (!data)
        return wxString();
    // A saved page's title lacks the extension, so the full name is taken from the path: title
    // "chain", name "chain.lua". A page without a file has nothing but its title.
    return data->path.empty() ? data->title : wxFileName(data->path).GetFullName();
}

void ScriptEditor::styleEditor(wxUtils::TextControl* control) const { scripttools::styleEditor(control); }

// ---- scripts --------------------------------------------------------------------

wxString ScriptEditor::firstFreeTitle() const
{
    // Gaps are filled: with Script01 and Script03 open the result is Script02. Two digits are a
    // minimum, so Script99 is followed by Script100. The list is finite, so the loop ends.
    for (int n = 1;; ++n) {
        const wxString title = wxString::Format("Script%02d", n);
        const bool taken = std::any_of(m_scripts.begin(), m_scripts.end(),
                                       [&](const auto& data) { return data->title == title; });
        if (!taken)
            return title;
    }
}

// Builds control, record and tab, in that order, and makes the new page the selected one. The path
// is recorded and used for title and language, but not read; openScript fills the page afterwards.
ScriptEditor::EditorData* ScriptEditor::createNewScript(const wxString& path, bool canBeClosed, bool canBeHidden)
{
    auto* control = new wxUtils::KQScriptControl(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                 wxUtils::KQScriptControl::AutoCheckStyle);
    // A file of a known type is in its own language from the start.
    control->setSyntaxHighlighting(lexerOfFile(path) >= 0 ? lexerOfFile(path) : m_lexer);
    // Scintilla's own default width is wide enough to show a horizontal scroll bar on an empty
    // page. readScriptIntoEditor widens it once a file is loaded.
    control->SetScrollWidth(20);
    styleEditor(control);
    // Limits modified events to inserted and deleted text. Without the mask, styling changes from
    // syntax highlighting would also run the tab update.
    control->SetModEventMask(wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT);
    if (m_dictionary)
        control->setAutoCompleteDictionary(m_dictionary);
    // A floated page has no tab to select: typing in it makes it the page
    // the tools act on.
    control->Bind(wxEVT_SET_FOCUS, [this, control](wxFocusEvent& event) {
        event.Skip();
        // The focused page is noted here and dropRecord resets the pointer when that page closes,
        // so it does not outlast the control.
        m_lastActivePage = control;
    });

    auto data = std::make_unique<EditorData>();
    data->control = control;
    data->path = path;
    data->title = path.empty() ? firstFreeTitle() : baseName(path);
    // Taken before the move. The pointer stays good when m_scripts grows, since the vector moves
    // the unique_ptrs and not the records they own.
    EditorData* record = data.get();
    // The record has to be in the list before the tab is added and selected: the selection handler
    // and the tool states look the window up in m_scripts.
    m_scripts.push_back(std::move(data));
    applyOptionsToEditor(record);

    m_notebook->add(control, record->title, nullptr, canBeClosed, canBeHidden);
    m_notebook->selectWindow(control);
    control->SetFocus();
    // All tabs are updated, not just the new one: a second page titled "chain" makes the first one
    // show its full name as well.
    updateAllTabTexts();
    updateUI();
    onPageSelected(control);
    return record;
}

bool ScriptEditor::openScript(const wxString& path)
{
    // A missing file is refused before a page is created, so no empty tab appears for it.
    if (!wxFileName::FileExists(path))
        return false;
    return readScriptIntoEditor(path, createNewScript(path, true, true));
}

void ScriptEditor::openScript()
{
    wxString startPath;
    if (m_config)
        m_config->Read(optionKey(m_configKey, L"MostRecentScript"), &startPath);
    wxArrayString files;
    wxString dialogPath;
    if (!scriptFileChooser().chooseOpen(this, "Load Script", kOpenWildcard, startPath, true, files, dialogPath))
        return;
    if (m_config)
        m_config->Write(optionKey(m_configKey, L"MostRecentScript"), dialogPath);
    for (const wxString& file : files) {
        // An open file gets a warning and no second page; the remaining files of the selection are
        // still handled.
        if (isFileOpen(file)) {
            wxUtils::KQMessageBox(wxString::Format("'%s' is already open", baseName(file)),
                                  scripttools::appDisplayName(), wxOK | wxICON_WARNING, this);
            continue;
        }
        openScript(file);
    }
}

bool ScriptEditor::readScriptIntoEditor(const wxString& path, EditorData* data)
{
    if (!data || !data->control)
        return false;
    wxString text;
    if (!scriptfiles::readLines(path, text))
        return false;
    // Without this, SetText would raise modified events while savedText still holds the old text,
    // and the freshly loaded page would be marked as modified.
    wxUtils::wxEventDisabler quiet(data->control);
    quiet.disableEvent(wxEVT_STC_MODIFIED);
    data->control->SetText(text);
    data->control->SetScrollWidth(kPageScrollWidth);
    // Read back from the control rather than copied from the file's text, so isModified later
    // compares with exactly what the control held after loading.
    data->savedText = data->control->GetText();
    // Otherwise the first Undo would take the loaded text away and leave a blank page.
    data->control->EmptyUndoBuffer();
    return true;
}

// Writes the control's present text to the record's path and changes nothing in the record.
// Callers update savedText themselves after a true result, so a failed write leaves the page
// modified.
bool ScriptEditor::saveScriptToFile(EditorData* data)
{
    if (!data || !data->control || data->path.empty())
        return false;
    if (scriptfiles::writeUtf8(data->path, data->control->GetText()))
        return true;
    // The failure's message sends the user to the log.
    if (KQutils::BasicLogger* logger = m_logger ? m_logger : gVEK.logger)
        logger->log(KQutils::BasicLogger::ERR,
                    wxString::Format("Unable to write the script file '%s'.", data->path).wc_str());
    return false;
}

bool ScriptEditor::saveScript(EditorData* data)
{
    if (!data)
        return false;
    // A cancelled chooser or a refused overwrite returns true, because false makes callers report
    // a failed write. Whoever needs to know that the text really reached the disk must also ask
    // isModified.
    if (data->path.empty()) {
        wxString chosen;
        if (!scriptFileChooser().chooseSave(this, "Save as", kSaveWildcard, data->title, chosen))
            return true;
        if (wxFileName::FileExists(chosen)) {
            const int answer =
                wxUtils::KQMessageBox(wxString::Format("'%s' already exists. Do you want to overwrite it?", chosen),
                                      scripttools::appDisplayName(), wxOK | wxCANCEL, this);
            if (answer != wxOK)
                return true;
        }
        return saveScriptAs(data, chosen);
    }
    if (!saveScriptToFile(data))
        return false;
    // Set only after a successful write, then the tab is updated so that its " *" goes.
    data->savedText = data->control->GetText();
    updateTabText(data);
    updateUI();
    return true;
}

bool ScriptEditor::saveScriptAs(EditorData* data, const wxString& path)
{
    // The page takes the new path only once the file is written: a failed
    // Save As leaves it where it was (or still unsaved).
    EditorData written = *data;
    written.path = path;
    // The copy points to the same control as the page, so the text written is the page's current
    // text; only the path differs.
    if (!saveScriptToFile(&written))
        return false;
    if (m_config)
        m_config->Write(optionKey(m_configKey, L"ActiveEditor"), path);
    data->path = path;
    data->title = baseName(path);
    data->savedText = data->control->GetText();
    // The new extension may decide the language: a page "Script01" saved as "x.lua" switches to
    // Lua here.
    applyPageLexer(data);
    updateAllTabTexts();
    updateUI();
    if (data == getCurrentEditorData())
        onPageSelected(data->control);
    return true;
}

void ScriptEditor::reportSaveFailure(const EditorData& data)
{
    wxUtils::KQMessageBox(wxString::Format("Unable to save file %s.\n\nCheck Log for details.", data.title),
                          "File Save Failed", wxOK, this);
}

int ScriptEditor::indexOf(const EditorData* data) const
{
    // Compares addresses without reading through the pointer, so it can be asked about a record
    // that may have been deleted meanwhile. onSaveAll and onNotebookTabClosing depend on this.
    for (int i = 0; i < getEditorCount(); ++i)
        if (m_scripts[i].get() == data)
            return i;
    return -1;
}

// The index must be valid; closeScript checks it. Erasing frees the record but not the control,
// which the caller still has to take out of the notebook and destroy.
void ScriptEditor::dropRecord(int index)
{
    m_scripts[index]->control->setAutoCompleteDictionary(nullptr);
    if (m_lastActivePage == m_scripts[index]->control)
        m_lastActivePage = nullptr;
    m_scripts.erase(m_scripts.begin() + index);
}

void ScriptEditor::closeScript(int index)
{
    if (index < 0 || index >= getEditorCount() || !m_notebook)
        return;
    // Kept in a local because dropRecord deletes the record that holds it. The record goes before
    // the tab, so events raised while the notebook removes the window no longer find a page for
    // it. Unsaved changes are not asked about here; onNotebookTabClosing does that beforehand.
    wxUtils::KQScriptControl* control = m_scripts[index]->control;
    dropRecord(index);
    m_notebook->remove(control);
    control->Destroy();
    // Closing one of two pages with the same title frees the short form: once "chain.lua" is gone,
    // the tab "chain.py" reads "chain" again.
    updateAllTabTexts();
    updateUI();
    if (EditorData* current = getCurrentEditorData())
        onPageSelected(current->control);
}

void ScriptEditor::activateScript(int index)
{
    if (index < 0 || index >= getEditorCount() || !m_scripts[index]->control)
        return;
    m_notebook->selectWindow(m_scripts[index]->control);
    m_scripts[index]->control->SetFocus();
    updateUI();
}

void ScriptEditor::clearEditors()
{
    // The controls outlive the records, as they are destroyed with their parent window, so they
    // must let go of the dictionary first.
    for (const auto& data : m_scripts)
        if (data->control)
            data->control->setAutoCompleteDictionary(nullptr);
    m_scripts.clear();
}

ScriptEditor::EditorData* ScriptEditor::getEditorDataAt(int index) const
{
    return index >= 0 && index < getEditorCount() ? m_scripts[index].get() : nullptr;
}

wxUtils::KQScriptControl* ScriptEditor::getCurrentEditor() const
{
    if (!m_notebook)
        return nullptr;
    // A floating page that was last active wins over the selected tab. Once it is docked, or a tab
    // has been chosen since, the notebook's selection decides. The result is null if the selected
    // window is no script control.
    for (const auto& data : m_scripts)
        if (data->control == m_lastActivePage && m_notebook->isFloating(data->control))
            return data->control;
    return dynamic_cast<wxUtils::KQScriptControl*>(m_notebook->getSelectedWindow());
}

ScriptEditor::EditorData* ScriptEditor::getCurrentEditorData() const
{
    const wxUtils::KQScriptControl* current = getCurrentEditor();
    if (!current)
        return nullptr;
    for (const auto& data : m_scripts)
        if (data->control == current)
            return data.get();
    return nullptr;
}

ScriptEditor::EditorData* ScriptEditor::getEditorData(int windowId) const
{
    for (const auto& data : m_scripts)
        if (data->control && data->control->GetId() == windowId)
            return data.get();
    return nullptr;
}

ScriptEditor::EditorData* ScriptEditor::getEditorData(const wxString& path) const
{
    // Matches the exact string. An empty path matches the first page without a file, so callers
    // test for empty before asking.
    for (const auto& data : m_scripts)
        if (data->path == path)
            return data.get();
    return nullptr;
}

wxUtils::KQScriptControl* ScriptEditor::getEditor(int windowId) const
{
    const EditorData* data = getEditorData(windowId);
    return data ? data->control : nullptr;
}

bool ScriptEditor::isFileOpen(const wxString& path) const { return getEditorData(path) != nullptr; }

ScriptEditor::EditorData* ScriptEditor::getFirstAvailableEditor() const
{
    // "Available" means an empty document, whether or not the page has a path.
    for (const auto& data : m_scripts)
        if (data->control && data->control->GetLength() == 0)
            return data.get();
    return nullptr;
}

void ScriptEditor::updateAllTabTexts()
{
    for (const auto& data : m_scripts)
        updateTabText(data.get());
}

void ScriptEditor::updateTabText(EditorData* data)
{
    if (!data || !data->control)
        return;
    // "chain.lua" and "chain.py" both have the title "chain".
    const bool shared = std::any_of(m_scripts.begin(), m_scripts.end(), [&](const auto& other) {
        return other.get() != data && other->title == data->title;
    });
    // With "chain.lua" and "chain.py" open, an edit in the first gives the tab "chain.lua *";
    // alone it would be "chain *".
    wxString text = shared ? pageName(data) : data->title;
    if (m_modifiedMarker && data->isModified())
        text += " *";
    // This runs on each edit, so the notebook is touched only when the text really differs, mostly
    // when the marker appears or goes.
    if (m_notebook->getTitle(data->control) != text)
        m_notebook->setTitle(data->control, text);
}

void ScriptEditor::updateUI() { updateToolStates(m_notebook ? m_notebook->getSelectedWindow() : nullptr); }

// The window is a parameter because a tab change is announced before the notebook switches: the
// handler passes the coming page, while updateUI passes the selected one. Save needs a window with
// a record, Save All just one open page.
void ScriptEditor::updateToolStates(const wxWindow* selected)
{
    const bool hasRecord = std::any_of(m_scripts.begin(), m_scripts.end(),
                                       [&](const auto& data) { return selected && data->control == selected; });
    m_toolBar->setEnabled(CmdSave, hasRecord);
    m_toolBar->setEnabled(CmdSaveAll, !m_scripts.empty());
}

// ---- commands ---------------------------------------------------------------------

void ScriptEditor::onCommand(wxCommandEvent& event) { runCommand(event.GetId()); }

void ScriptEditor::runCommand(int command)
{
    // May be null, for example after the last page was closed, so the cases that use it test it
    // first.
    wxUtils::KQScriptControl* current = getCurrentEditor();
    switch (command) {
    case CmdNewScript:
        createNewScript(wxString(), true, true);
        break;
    case CmdOpenScripts:
        openScript();
        break;
    case CmdSave:
        if (EditorData* data = getCurrentEditorData(); data && !saveScript(data))
            reportSaveFailure(*data);
        break;
    case CmdSaveAll:
        onSaveAll();
        break;
    case CmdRun:
        onRunScript();
        break;
    case CmdCheckSyntax:
        if (current) {
            wxString ignored;
            current->checkSyntax(&ignored, 0);
        }
        break;
    case CmdClearOutput:
        if (m_output) {
            m_output->SetReadOnly(false);
            m_output->ClearAll();
            m_output->SetReadOnly(true);
        }
        break;
    case CmdLineNumbers:
    case CmdFolding:
        (command == CmdLineNumbers ? m_lineNumbers : m_folding) ^= true;
        // The flag just flipped goes to the pages already open; later pages pick it up in
        // createNewScript.
        for (const auto& data : m_scripts)
            applyOptionsToEditor(data.get());
        break;
    case CmdComment:
        if (current)
            current->commentSelection();
        break;
    case CmdFindReplace:
        onFindReplace();
        break;
    case CmdGotoLine:
        onGotoLine();
        break;
    default:
        break;
    }
}

void ScriptEditor::onSaveAll()
{
    // Copy the list: a failure's message box may run events that change it.
    std::vector<EditorData*> records;
    for (const auto& data : m_scripts)
        records.push_back(data.get());
    // indexOf comes first: a record closed while an earlier message box was open is gone, and
    // isModified would read freed memory. A failed page is reported and the loop goes on with the
    // next one.
    for (EditorData* data : records)
        if (indexOf(data) >= 0 && data->isModified() && !saveScript(data))
            reportSaveFailure(*data);
}

void ScriptEditor::onRunScript()
{
    bool executedOK = false;
    // Without a page or a Lua state nothing runs, but the event below is still sent, with
    // scriptExecutedOK false.
    if (getCurrentEditor() && m_luaState) {
        onPreRunScript();
        std::wstring error;
        // Runs the text in the control, not the file, so unsaved edits take part. A result of 0
        // means success.
        const int result = m_luaState->DoString(getCurrentEditor()->GetText().ToStdWstring(), &error);
        if (result != 0 && !error.empty()) {
            // The error goes to the state's alert function, as Lua's own reports do.
            const LuaPlus::LuaObject alert = m_luaState->GetGlobals().GetByName(L"_ALERT");
            if (alert.IsFunction()) {
                lua_State* L = m_luaState->GetCState();
                // The function is pushed before its argument, as lua_pcall expects: one argument,
                // no results. If the alert itself fails, it leaves one error value on the stack,
                // which the pop removes to keep the stack balanced.
                alert.Push(L);
                LuaPlus::LuaObject::FromString(m_luaState, error).Push(L);
                lua_pcall(L, 1, 0, 0) == 0 ? void() : lua_pop(L, 1);
            } else {
                outputErrorMessage(error);
            }
        }
        executedOK = result == 0;
        onPostRunScript();
    }
    ScriptEditorEvent event(wxEVT_SCRIPT_EDITOR_RUN, GetId());
    event.SetEventObject(this);
    event.scriptExecutedOK = executedOK;
    // Handlers run before this call returns, so the event can live on the stack.
    GetEventHandler()->ProcessEvent(event);
}

void ScriptEditor::onFindReplace()
{
    wxUtils::KQScriptControl* current = getCurrentEditor();
    if (!current)
        return;
    // Created on first use and then kept. Later calls show the same dialog again, pointed at the
    // page that is current by then.
    if (!m_searchDialog) {
        m_searchDialog = new ScriptSearchReplace(current);
        m_searchDialog->Create(this, wxID_ANY, "Search and Replace", wxDefaultPosition, wxDefaultSize,
                               wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX, "ScriptSearchReplace");
    }
    m_searchDialog->Show();
    m_searchDialog->SetFocus();
    m_searchDialog->SetTextEditor(current);
    m_searchDialog->SetSearchText(current->getDefaultSearchString());
}

void ScriptEditor::onGotoLine()
{
    // The constructor runs the dialog modally, so this declaration is the whole command; the
    // object is destroyed after the dialog has closed.
    if (wxUtils::KQScriptControl* current = getCurrentEditor())
        GotoLineNumber dialog(this, current);
}

// ---- events -------------------------------------------------------------------------

void ScriptEditor::onStcModified(wxStyledTextEvent& event)
{
    event.Skip();
    if (getEditorData(event.GetId()))
        onScintillaChanged(event);
}

void ScriptEditor::onScintillaChanged(wxStyledTextEvent& event)
{
    if (EditorData* data = getEditorData(event.GetId())) {
        updateTabText(data);
        updateUI();
    }
}

void ScriptEditor::onNotebookTabClosing(wxUtils::KQNotebookEvent& event)
{
    const int index = [&] {
        for (int i = 0; i < getEditorCount(); ++i)
            if (m_scripts[i]->control == event.getTabWindow())
                return i;
        return -1;
    }();
    // A tab without a record is not vetoed, so the notebook closes it in its own way.
    if (index < 0)
        return;
    // The page goes here, so the notebook must not remove it itself.
    event.Veto();
    EditorData* data = m_scripts[index].get();
    if (data->isModified()) {
        const int answer = wxUtils::KQMessageBox("Would you like to save changes?", scripttools::appDisplayName(),
                                                 wxYES_NO | wxCANCEL | wxICON_QUESTION, this);
        // Cancel, or closing the question without an answer, keeps the page open.
        if (answer != wxYES && answer != wxNO)
            return;
        if (answer == wxYES) {
            // Only a good save closes the page: a failed write, a cancelled
            // "Save as" or a refused overwrite keep it, modified.
            const bool saved = saveScript(data);
            if (!saved)
                reportSaveFailure(*data);
            // saveScript also returns true when the user backs out, so the modified state is what
            // tells a real save from a cancelled one.
            if (!saved || data->isModified())
                return;
        }
    }
    // The index is looked up again because the message box or the save may have run events that
    // changed the list. If the record is gone, the index is -1 and closeScript does nothing.
    closeScript(indexOf(data));
}

void ScriptEditor::onNotebookTabSelected(wxUtils::KQNotebookEvent& event)
{
    event.Skip();
    // The event comes before the switch: the new page is the event's tab.
    m_lastActivePage = dynamic_cast<const wxUtils::KQScriptControl*>(event.getTabWindow());
    updateToolStates(event.getTabWindow());
    // An open search dialog follows the tab; a tab that is no script page passes null.
    if (m_searchDialog)
        m_searchDialog->SetTextEditor(dynamic_cast<wxUtils::KQScriptControl*>(event.getTabWindow()));
    if (auto* page = dynamic_cast<wxUtils::KQScriptControl*>(event.getTabWindow()))
        onPageSelected(page);
}

void ScriptEditor::onFunctionListExpanded(wxCommandEvent& event)
{
    event.Skip();
    // Filled each time the list opens, since the functions in the page may have changed with the
    // last edits.
    if (wxUtils::KQScriptControl* current = getCurrentEditor())
        fillFunctionList(m_functionList, current);
}

void ScriptEditor::onFunctionListSelected(wxCommandEvent& event)
{
    event.Skip();
    if (wxUtils::KQScriptControl* current = getCurrentEditor())
        gotoSelectedFunction(m_functionList, current);
}

// ---- output --------------------------------------------------------------------------

void ScriptEditor::outputMessage(const wxString& text, int style)
{
    showOutput(text, style);
    if (m_logger) {
        // Ends the log line the way showOutput ends its own, adding a line break only where the
        // text has none.
        const wxString line = text.EndsWith("\n") ? text : text + "\n";
        m_logger->log(KQutils::BasicLogger::StdOut, line.wc_str());
    }
}

void ScriptEditor::showOutput(const wxString& text, int style)
{
    wxString line = text;
    if (!line.EndsWith("\n"))
        line += "\n";
    if (m_output) {
        m_output->DocumentEnd();
        m_output->SetReadOnly(false);
        m_output->AppendText(line);
        // Styling starts where it last ended, so only the new text gets the style. With 100 bytes
        // already styled and "error\n" appended, it begins at 100 and covers 6 bytes.
        const int styledEnd = m_output->GetEndStyled();
        m_output->StartStyling(styledEnd);
        m_output->SetStyling(m_output->GetLength() - styledEnd, style);
        if (!(m_style & KeepScrollWidth))
            m_output->SetScrollWidth(kOutputScrollWidth);
        m_output->SetReadOnly(true);
        m_output->DocumentEnd(); // the newest line in view
    }
}

void ScriptEditor::onActiveColourSchemeChanged()
{
    KQPanel::onActiveColourSchemeChanged();
    for (const auto& data : m_scripts)
        styleEditor(data->control);
    if (!m_output)
        return;
    styleEditor(m_output);
    // A long message (a traceback's line, a path) wraps, whatever the pages'
    // wrapping preference: all of it in view.
    m_output->SetWrapMode(wxSTC_WRAP_WORD);
    if (ColourManager* colours = gVEK.colourManager) {
        // The message colours are set after styleEditor, so the general styling cannot replace
        // them. Without a colour manager the pane keeps what styleEditor gave it.
        m_output->StyleSetForeground(OutputNormal,
                                     colours->getActiveDisplayItemColour(APPLICATION_GROUP, HIGHLIGHT_STANDARD_OUT_TEXT));
        m_output->StyleSetForeground(OutputLog,
                                     colours->getActiveDisplayItemColour(APPLICATION_GROUP, HIGHLIGHT_WARNING_TEXT));
        m_output->StyleSetForeground(OutputError,
                                     colours->getActiveDisplayItemColour(APPLICATION_GROUP, HIGHLIGHT_ERROR_TEXT));
    }
}

// ---- drops -----------------------------------------------------------------------------

void ScriptEditor::dropFiles(const wxArrayString& files)
{
    for (const wxString& file : files) {
        if (wxFileName::DirExists(file) || !wxFileName::FileExists(file))
            continue;
        const wxString extension = file.AfterLast('.');
        if (!file.Contains(".") || (extension != "lua" && extension != "txt"))
            continue;
        wxString text;
        if (!scriptfiles::readLines(file, text))
            continue;
        text = scriptfiles::withoutEmptyLines(text);
        // The page gets no path: a dropped file becomes an unsaved page, and its first save asks
        // for a name instead of writing over the source.
        EditorData* data = createNewScript(wxString(), true, true);
        data->title = file.AfterLast(wxFileName::GetPathSeparator());
        // Set before SetText, so the modified event that call raises compares equal texts and the
        // tab stays unmarked.
        data->savedText = text;
        data->control->SetText(text);
        updateTabText(data);
    }
}

void ScriptEditor::dropText(const wxString& text)
{
    // Dropped text goes to the end of the page, wherever the mouse or the caret was.
    if (wxUtils::KQScriptControl* current = getCurrentEditor())
        current->AppendText(text);
}

} // namespace VEK
