#pragma once
/// \file
/// wxUtils::KQCppTextControl: a plain editor of C++ text: the C++ lexer and
/// keywords, brace highlighting always on, and each new line indented like
/// the one above; no completion, call tips or folding.

#include "widgets/script/TextControl.h"

namespace wxUtils {

class KQCppTextControl : public TextControl {
public:
    KQCppTextControl() = default;
    KQCppTextControl(const KQCppTextControl&) = delete;
    KQCppTextControl& operator=(const KQCppTextControl&) = delete;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "KQCppTextControl");

    /// Style 11 of the table.
    void setTextColour(const wxColour& colour) override { setForegroundColour(11, colour); }
    void setCppCommentColour(const wxColour& c) { setForegroundColour(1, c); }
    void setCppCommentLineColour(const wxColour& c) { setForegroundColour(2, c); }
    void setCppReservedWordColour(const wxColour& c) { setForegroundColour(5, c); }
    void setCppStringColour(const wxColour& c) { setForegroundColour(6, c); }

protected:
    void initLexer() override;

private:
    void onUpdateUI(wxStyledTextEvent& event);
    void onCharAdded(wxStyledTextEvent& event);

    wxDECLARE_CLASS(KQCppTextControl);
};

} // namespace wxUtils
