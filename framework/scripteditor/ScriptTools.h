#pragma once
/// \file
/// VEK::ScriptTools: a tool bar for one text control: open a script file
/// into it and reload that file, a list of the functions defined in the
/// text, a search box (the ten newest searches) with its match options,
/// search and replace, go to line, line numbers, folding and commenting,
/// plus shortcuts on the control (F3, Ctrl+F, M, L, G, R, H).
///
/// wxEVT_SCRIPT_TOOL_TEXT_REPLACED (a wxCommandEvent with the tools' id and
/// the tools as object) goes to the tools' parent after a load or reload
/// replaced the control's text.

#include "platform/kqutils/Vector.h"
#include "widgets/shell/KQToolBar.h"

#include <wx/string.h>

namespace wxUtils {
class KQComboBox;
class TextControl;
} // namespace wxUtils

wxDECLARE_EVENT(wxEVT_SCRIPT_TOOL_TEXT_REPLACED, wxCommandEvent);

namespace VEK {

class ScriptSearchReplace;

class ScriptTools : public wxUtils::KQToolBar {
public:
    /// Bits of `Create`'s tool flags, in the order the tools stand.
    enum ToolFlags : long {
        OpenScriptTool = 0x0001,
        ReloadTool = 0x0002,
        FunctionListTool = 0x0004,
        SearchReplaceTool = 0x0008,
        FindNextTool = 0x0010,
        SearchBoxTool = 0x0020,
        MatchCaseTool = 0x0040,
        MatchWholeWordTool = 0x0080,
        MatchRegexTool = 0x0100,
        GotoLineTool = 0x0200,
        LineNumbersTool = 0x0400,
        FoldingTool = 0x0800,
        CommentTool = 0x1000,
        AllTools = 0x1FFF,
    };
    /// Tool ids.
    enum ToolId : int {
        FindNextId = 5999,
        SearchBoxId = 6000,
        FunctionListId = 6001,
        GotoLineId = 6002,
        LineNumbersId = 6004,
        FoldingId = 6005,
        OpenScriptId = 6006,
        ReloadId = 6007,
        MatchCaseId = 6008,
        MatchWholeWordId = 6009,
        MatchRegexId = 6010,
        CommentId = 6011,
        SearchReplaceId = 6012,
    };
    /// Searches kept in the search box.
    static constexpr int MaxSearchItems = 10;

    explicit ScriptTools(wxUtils::TextControl* editor = nullptr);
    ~ScriptTools() override;

    /// A horizontal bar (style plus 0x224) with the flagged tools; false
    /// when the bar cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, long toolFlags = AllTools,
                const wxString& name = "ScriptTools");

    /// The edited control (not owned; may be null); its keys reach onKeyDown.
    void setScriptEditor(wxUtils::TextControl* editor);
    wxUtils::TextControl* getScriptEditor() const { return m_editor; }

    void setSearchItems(const KQutils::Vector<wxString>& items);
    KQutils::Vector<wxString> getSearchItems() const;
    void setSearchText(const wxString& text);
    wxString getSearchText() const;
    void setMatchCase(bool on) { setChecked(MatchCaseId, on); }
    void setMatchWholeWord(bool on) { setChecked(MatchWholeWordId, on); }
    void setMatchRegex(bool on) { setChecked(MatchRegexId, on); }
    bool getMatchCase() const { return isChecked(MatchCaseId); }
    bool getMatchWholeWord() const { return isChecked(MatchWholeWordId); }
    bool getMatchRegex() const { return isChecked(MatchRegexId); }
    void setShowLineNumbers(bool on);
    void setShowCodeTree(bool on);
    bool getShowLineNumbers() const;
    bool getShowCodeTree() const;
    const wxString& getFilePath() const { return m_filePath; }
    wxUtils::KQComboBox* getSearchBox() const { return m_searchBox; }
    wxUtils::KQComboBox* getFunctionList() const { return m_functionList; }
    ScriptSearchReplace* getSearchDialog() const { return m_searchDialog; }

    /// The shortcuts on the edited control.
    void onKeyDown(wxKeyEvent& event);
    void updateColours();
    void initialiseAppearance() { updateColours(); }
    void onColourSchemeChanged() { updateColours(); }
    void onColourChanged() { updateColours(); }

    // Tool handlers.
    void onLoadScript(wxCommandEvent& event);
    void onFileReload(wxCommandEvent& event);
    void onFunctionListExpanding(wxCommandEvent& event);
    void onFunctionListSelected(wxCommandEvent& event);
    void onSearchReplace(wxCommandEvent& event);
    void onSearchButton(wxCommandEvent& event);
    void onGotoLine(wxCommandEvent& event);
    void onLineNumbers(wxCommandEvent& event);
    void onScriptFolding(wxCommandEvent& event);
    void onComment(wxCommandEvent& event);
    void onSearchTextKeyDown(wxKeyEvent& event);
    void onDummy(wxCommandEvent& event) { event.Skip(); }

    /// The search of the search box from the caret, wrapping once; true
    /// when a match was selected.
    bool searchFromCaret();

private:
    void addTools(long toolFlags);
    /// Reads the file into the control and announces it; false when it
    /// cannot be read.
    bool loadIntoEditor(const wxString& path);
    void onEditorDestroyed(wxWindowDestroyEvent& event);

    ScriptSearchReplace* m_searchDialog = nullptr;
    wxUtils::TextControl* m_editor = nullptr;
    wxUtils::KQComboBox* m_searchBox = nullptr;
    wxUtils::KQComboBox* m_functionList = nullptr;
    wxString m_filePath;

    wxDECLARE_DYNAMIC_CLASS(ScriptTools);
};

} // namespace VEK
