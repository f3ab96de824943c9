#pragma once
/// \file
/// VEK::ScriptEditor: the framework's multi-page script editor panel: a tool
/// bar, a notebook of script pages (wxUtils::KQScriptControl) and, unless
/// the style says otherwise, a read-only output pane beside or under the
/// notebook. It creates, opens, saves and closes script files, marks
/// unsaved pages with " *", keeps its options and open files in a
/// configuration, accepts dropped files and text, runs the selected page in
/// a Lua state when it has one, and announces every run request with
/// wxEVT_SCRIPT_EDITOR_RUN. Derived panels override the three virtual
/// operations (text changed, before and after a run).
///
/// Files are read as UTF-8 (falling back to the local encoding for text
/// that is not UTF-8) and written as UTF-8.

#include "framework/scripteditor/SavedScriptText.h"
#include "framework/scripteditor/ScriptEditorEvent.h"
#include "widgets/windows/KQPanel.h"

#include <wx/stc/stc.h>

#include <memory>
#include <vector>

class wxConfigBase;

namespace LuaPlus {
class LuaState;
}

namespace wxUtils {
class AutoCompleteDictionary;
class KQComboBox;
class KQNotebook;
class KQNotebookEvent;
class KQScriptControl;
class KQSplitter;
class KQToolBar;
class TextControl;
} // namespace wxUtils

namespace VEK {

class Logger;
class ScriptSearchReplace;

class ScriptEditor : public wxUtils::KQPanel {
public:
    /// Bits of the construction style (also the panel's window style).
    enum Style : long {
        NoCollapse = 0x01,        ///< the splitter cannot be collapsed
        KeepScrollWidth = 0x02,   ///< messages leave the output's scroll width alone
        NoOutputPane = 0x04,      ///< the notebook fills the panel
        OutputBeside = 0x08,      ///< the output sits beside the notebook, not under it
        EmptyToolBar = 0x10,      ///< no buttons and no function list
        NoModifiedMarker = 0x40,  ///< tabs never show " *"
    };
    /// The commands of the tool bar and the keys, sent to the panel as menu commands.
    enum Command : int {
        CmdNewScript = 0,
        CmdOpenScripts = 1,
        CmdSave = 2,
        CmdSaveAll = 3,
        CmdRun = 4,
        CmdCheckSyntax = 5,
        CmdClearOutput = 6,
        CmdLineNumbers = 7,
        CmdFolding = 8,
        CmdComment = 9,
        CmdFindReplace = 10,
        CmdGotoLine = 11,
        CmdFunctionList = 12,
    };
    /// Text styles of the output pane.
    enum OutputStyle : int { OutputNormal = 26, OutputLog = 27, OutputError = 28 };

    /// One open script.
    struct EditorData {
        wxUtils::KQScriptControl* control = nullptr; ///< the notebook page
        wxString path;      ///< empty for a script never saved or dropped in
        wxString title;     ///< the tab's text without the marker
        SavedScriptText savedText; ///< the text as last read, saved or set by the owner
        /// The lexer the user chose for the page (-1: none); a file of a
        /// known type (".lua", ".py") goes by its type instead.
        int chosenLexer = -1;
        /// The control's text differs from the saved text.
        bool isModified() const;
    };

    ScriptEditor();
    ScriptEditor(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "ScriptEditor");
    /// Saves to the configuration when one is set, unbinds the Lua
    /// functions and lets every page go of the dictionary.
    ~ScriptEditor() override;
    ScriptEditor(const ScriptEditor&) = delete;
    ScriptEditor& operator=(const ScriptEditor&) = delete;

    /// Builds the panel with one empty page, Script01; false when the panel
    /// window cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "ScriptEditor");

    // ---- set-up ----
    /// The configuration (not owned) and the key the options and recent
    /// scripts live under; `loadNow` calls loadFromConfig.
    void setConfig(wxConfigBase* config, const wxString& key, bool loadNow);
    wxConfigBase* getConfig() const { return m_config; }
    const wxString& getConfigKey() const { return m_configKey; }
    /// Options, then the files that were open (each existing one as a
    /// page), then selects "ActiveEditor". Nothing without a configuration.
    void loadFromConfig();
    /// The open paths (empty ones too), "ActiveEditor" and the options.
    void saveToConfig();
    void setLogger(Logger* logger) { m_logger = logger; }
    Logger* getLogger() const { return m_logger; }
    /// Binds `LOG`, `_ALERT`, `_print` and `__object` on the state (not owned).
    void setLuaState(LuaPlus::LuaState* state);
    LuaPlus::LuaState* getLuaState() const { return m_luaState; }
    /// Unbinds what setLuaState bound; nothing without a state.
    void deInitializeLuaState();
    void setAutoCompleteDictionary(wxUtils::AutoCompleteDictionary* dictionary);
    wxUtils::AutoCompleteDictionary* getAutoCompleteDictionary() const { return m_dictionary; }
    void applyOptionsToEditor(EditorData* data);
    void applyOptionsToToolbar();
    /// 15 Lua or 2 Python: the lexer of every page that has neither a file
    /// of a known type nor a chosen lexer; those pages restyled.
    void setSyntaxHighlighting(int lexer);
    int getSyntaxHighlighting() const { return m_lexer; }
    /// The lexer a file's type gives: ".lua" 15, ".py" 2, otherwise -1.
    static int lexerOfFile(const wxString& path);
    /// The page's lexer: its file's type, else the user's choice, else the
    /// panel's (setSyntaxHighlighting).
    int pageLexer(const EditorData* data) const;
    /// The user's choice of lexer for the page (-1 lets it follow the
    /// panel's), restyled; a file of a known type keeps its own.
    void choosePageLexer(EditorData* data, int lexer);
    /// The name the page goes by in messages and, when two tabs would read
    /// the same, in its tab: the file's name with its extension, else the
    /// title.
    wxString pageName(const EditorData* data) const;
    bool getShowLineNumbers() const { return m_lineNumbers; }
    bool getShowFolding() const { return m_folding; }

    // ---- scripts ----
    /// A new page, selected and focused; titled ScriptNN (the first free
    /// number) for an empty path, else the file name without extension.
    EditorData* createNewScript(const wxString& path, bool canBeClosed, bool canBeHidden);
    /// A new page read from the file; false when the file does not exist
    /// or cannot be read.
    bool openScript(const wxString& path);
    /// Asks for files and opens each that is not open yet.
    void openScript();
    bool readScriptIntoEditor(const wxString& path, EditorData* data);
    bool saveScriptToFile(EditorData* data);
    /// Asks for a path first when the record has none; a cancelled dialog
    /// or a refused overwrite answers true with nothing written.
    bool saveScript(EditorData* data);
    /// Writes the page to `path`, which becomes its path once written;
    /// false, the page's path unchanged, when the file cannot be written.
    bool saveScriptAs(EditorData* data, const wxString& path);
    /// Before the program quits: each modified page is shown and the user
    /// asked whether to save it (Yes saves, No lets it go). False when the
    /// user cancelled or a save did not happen: the program stays.
    bool askToSaveModifiedScripts();
    /// When nobody can be asked: writes each modified page's text into
    /// `folder` (as "<title>.unsaved") and answers the files written.
    std::vector<wxString> keepModifiedScripts(const wxString& folder) const;
    /// By position in the open-scripts list; outside it nothing happens.
    void closeScript(int index);
    void activateScript(int index);
    void clearEditors();
    int getEditorCount() const { return static_cast<int>(m_scripts.size()); }
    EditorData* getEditorDataAt(int index) const;
    /// The page the tools act on (Save, Run, search): a floated page while
    /// it is the page the user last worked in, else the notebook's selected
    /// page.
    wxUtils::KQScriptControl* getCurrentEditor() const;
    EditorData* getCurrentEditorData() const;
    EditorData* getEditorData(int windowId) const;
    EditorData* getEditorData(const wxString& path) const;
    wxUtils::KQScriptControl* getEditor(int windowId) const;
    bool isFileOpen(const wxString& path) const;
    /// The first record whose page holds no text.
    EditorData* getFirstAvailableEditor() const;
    /// The tab's text: the title, and " *" when marked and modified.
    void updateTabText(EditorData* data);

    // ---- output ----
    void outputMessage(const wxString& text) { outputMessage(text, OutputNormal); }
    void outputErrorMessage(const wxString& text) { outputMessage(text, OutputError); }
    /// Appends the text (with a line end) to the output pane in the style
    /// without logging it (text the log already holds); nothing without a pane.
    void showOutput(const wxString& text, int style);
    wxUtils::TextControl* getOutputPane() const { return m_output; }
    wxUtils::KQNotebook* getNotebook() const { return m_notebook; }
    wxUtils::KQToolBar* getToolBar() const { return m_toolBar; }
    wxUtils::KQComboBox* getFunctionList() const { return m_functionList; }
    ScriptSearchReplace* getSearchDialog() const { return m_searchDialog; }

    void onActiveColourSchemeChanged() override;

    /// The command handlers, reachable as the tool bar and keys reach them.
    void runCommand(int command);

protected:
    /// A page's text changed (every insertion and deletion): the tab text
    /// and the tool states.
    virtual void onScintillaChanged(wxStyledTextEvent& event);
    /// Just before the selected page runs in the Lua state.
    virtual void onPreRunScript() {}
    /// Just after it ran.
    virtual void onPostRunScript() {}
    /// Adds a derived panel's tools to the tool bar right after Run.
    virtual void addToolsBesideRun(wxUtils::KQToolBar&) {}
    /// The page the tools act on became `page` (a tab chosen, a page made
    /// or opened), or its lexer changed.
    virtual void onPageSelected(wxUtils::KQScriptControl*) {}

    /// Appends the text (with a line end) in the style, and logs it at StdOut.
    void outputMessage(const wxString& text, int style);
    void print(const wxString& text) { outputMessage(text, OutputNormal); }
    /// The enabled states of Save and Save All.
    void updateUI();

private:
    friend class ScriptEditorDropTarget;

    void updateToolStates(const wxWindow* selected);
    void fillToolBar();
    void installDropTargets();
    void installAccelerators();
    void bindHandlers();
    wxString firstFreeTitle() const;
    /// Every tab's text again: a title two pages share reads as their
    /// file names.
    void updateAllTabTexts();
    void applyPageLexer(EditorData* data);
    int indexOf(const EditorData* data) const;
    /// Removes the record (the page stays with the notebook) and lets the
    /// control go of the dictionary.
    void dropRecord(int index);
    /// Writes failed: the "File Save Failed" box for the record.
    void reportSaveFailure(const EditorData& data);
    void styleEditor(wxUtils::TextControl* control) const;

    void onCommand(wxCommandEvent& event);
    void onRunScript();
    void onSaveAll();
    void onFindReplace();
    void onGotoLine();
    void onStcModified(wxStyledTextEvent& event);
    void onNotebookTabClosing(wxUtils::KQNotebookEvent& event);
    void onNotebookTabSelected(wxUtils::KQNotebookEvent& event);
    void onFunctionListExpanded(wxCommandEvent& event);
    void onFunctionListSelected(wxCommandEvent& event);

    // Lua printing: methods of the object whose `__object` is this editor.
    int luaLogHandler(LuaPlus::LuaState* state);
    int luaAlertHandler(LuaPlus::LuaState* state);
    int luaPrint(LuaPlus::LuaState* state);
    /// The line of every argument after the first, the chunk location of
    /// the first printed one given as the selected page's title and line.
    wxString luaLogErrState(LuaPlus::LuaState* state, const wxString& lead);

    /// A dropped file or text (the drop target's work).
    void dropFiles(const wxArrayString& files);
    void dropText(const wxString& text);

    wxUtils::AutoCompleteDictionary* m_dictionary = nullptr;
    wxUtils::KQToolBar* m_toolBar = nullptr;
    wxUtils::KQSplitter* m_splitter = nullptr;
    wxUtils::KQNotebook* m_notebook = nullptr;
    /// The page that last had the keyboard or was last chosen by its tab;
    /// only compared with the live pages, never followed by itself.
    const wxUtils::KQScriptControl* m_lastActivePage = nullptr;
    wxUtils::TextControl* m_output = nullptr;
    ScriptSearchReplace* m_searchDialog = nullptr;
    wxUtils::KQComboBox* m_functionList = nullptr;
    std::vector<std::unique_ptr<EditorData>> m_scripts;
    Logger* m_logger = nullptr;
    wxConfigBase* m_config = nullptr;
    wxString m_configKey;
    bool m_lineNumbers = true;
    bool m_folding = false;
    bool m_modifiedMarker = true;
    LuaPlus::LuaState* m_luaState = nullptr;
    int m_lexer = wxSTC_LEX_LUA;
    long m_style = 0;

    wxDECLARE_CLASS(ScriptEditor);
};

} // namespace VEK
