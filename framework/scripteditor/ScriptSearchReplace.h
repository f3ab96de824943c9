#pragma once
/// \file
/// VEK::ScriptSearchReplace: the modeless search-and-replace dialog of one
/// text control: find next (wrapping to the start), replace the match and
/// select the next, replace all. Options: case sensitive, regular
/// expression (the control's POSIX-style expressions), whole word.

#include "widgets/windows/KQDialog.h"

namespace wxUtils {
class KQCheckBox;
class KQSimpleTextCtrl;
class TextControl;
} // namespace wxUtils

namespace VEK {

/// The control's search flags from the three options.
int scriptSearchFlags(bool matchCase, bool wholeWord, bool regex);

class ScriptSearchReplace : public wxUtils::KQDialog {
public:
    explicit ScriptSearchReplace(wxUtils::TextControl* control = nullptr) : m_control(control) {}
    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
                const wxString& name = "ScriptSearchReplace");

    /// The control searched from now on (not owned; may be null).
    void SetTextEditor(wxUtils::TextControl* control) { m_control = control; }
    wxUtils::TextControl* GetTextEditor() const { return m_control; }
    /// The find box's text, all selected, insertion point at its end.
    void SetSearchText(const wxString& text);
    void SetReplaceText(const wxString& text);
    wxString GetSearchText() const;
    void setOptions(bool caseSensitive, bool regex, bool wholeWord);

    /// Searches from `start` (-1: the caret) to the end and, with `wrap`,
    /// from the start to `start`; selects a match and answers its position,
    /// else -1.
    int findNextTextInEditor(int start, bool wrap);

    void onFindNext(wxCommandEvent& event);
    void onReplace(wxCommandEvent& event);
    void onReplaceAll(wxCommandEvent& event);
    /// Replace All's work; answers the number of replacements.
    int replaceAll();

private:
    int searchFlags() const;

    wxUtils::TextControl* m_control = nullptr;
    wxUtils::KQSimpleTextCtrl* m_findBox = nullptr;
    wxUtils::KQSimpleTextCtrl* m_replaceBox = nullptr;
    wxUtils::KQCheckBox* m_caseSensitive = nullptr;
    wxUtils::KQCheckBox* m_regex = nullptr;
    wxUtils::KQCheckBox* m_wholeWord = nullptr;
};

} // namespace VEK
