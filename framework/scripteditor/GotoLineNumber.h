#pragma once
/// \file
/// VEK::GotoLineNumber: the modal "Go to Line" dialog of one text control.
/// Lines count from 1 for the user.

#include "widgets/windows/KQDialog.h"

namespace wxUtils {
class KQSimpleTextCtrl;
class TextControl;
} // namespace wxUtils

namespace VEK {

class GotoLineNumber : public wxUtils::KQDialog {
public:
    static constexpr int GotoButtonId = 5100;

    /// Builds the dialog and runs it modally before returning.
    GotoLineNumber(wxWindow* parent, wxUtils::TextControl* control);
    /// Builds the dialog without running it.
    explicit GotoLineNumber(wxUtils::TextControl* control) : m_control(control) {}
    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX,
                const wxString& name = "GotoLineDialog");

    wxUtils::KQSimpleTextCtrl* getLineBox() const { return m_lineBox; }
    /// Moves the control to the line typed (leading digits; else 0) and
    /// lets the click close the dialog.
    void onGotoLine(wxCommandEvent& event);

private:
    wxUtils::TextControl* m_control = nullptr;
    wxUtils::KQSimpleTextCtrl* m_lineBox = nullptr;
};

} // namespace VEK
