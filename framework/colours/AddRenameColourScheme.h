#pragma once
/// \file
/// VEK::AddRenameColourScheme: the small modal dialog in which the user
/// names a new colour scheme (a copy of the active one, which it then
/// becomes) or renames the active scheme. OK is enabled only for a name
/// that is not empty and that no scheme has exactly (so "standard" is a new
/// name beside "Standard", and renaming to the unchanged name is refused).

#include "widgets/windows/KQDialog.h"

namespace wxUtils {
class KQSimpleTextCtrl;
}

namespace VEK {

class AddRenameColourScheme : public wxUtils::KQDialog {
public:
    enum AddRenameMode { Add = 0, Rename = 1 };

    AddRenameColourScheme() = default;
    ~AddRenameColourScheme() override;

    /// Makes the dialog (300 x 150) with its name field and OK and Cancel;
    /// false when the window cannot be made.
    bool build(wxWindow* parent, wxWindowID id);
    /// Add sets the title "Add Scheme", Rename "Rename Scheme".
    void setMode(AddRenameMode mode);
    AddRenameMode getMode() const { return m_mode; }
    /// The field shows `name` all selected, the caret at its end.
    void setColourSchemeName(const wxString& name);
    /// Shows the dialog modally; wxID_OK or wxID_CANCEL.
    int run();

    wxUtils::KQSimpleTextCtrl* getNameField() const { return m_nameField; }

private:
    void ensureValidSchemeName();
    void onEditColourSchemeName(wxCommandEvent& event);
    void onOK(wxCommandEvent& event);
    void onCancel(wxCommandEvent& event);

    wxString m_name;
    AddRenameMode m_mode = Add;
    wxUtils::KQSimpleTextCtrl* m_nameField = nullptr;
};

} // namespace VEK
