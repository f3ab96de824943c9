#pragma once
/// \file
/// VEK::ModelessColourEditor: a resizable modeless dialog named
/// "ColourEditorDialog" holding one colour editor panel ("ColourEditor").
/// Its owner makes it once and shows and hides it as needed.

#include "widgets/windows/KQDialog.h"

namespace VEK {

class ColourEditor;

class ModelessColourEditor : public wxUtils::KQDialog {
public:
    ModelessColourEditor() = default;
    ~ModelessColourEditor() override;

    /// The dialog with the resize border added, its panel filling it; false
    /// when either cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    ColourEditor* getEditor() const { return m_editor; }

private:
    ColourEditor* m_editor = nullptr; ///< a child window
};

} // namespace VEK
