// VEK::ModelessColourEditor: the colour editor panel in a dialog of its own.
#include "framework/colours/ModelessColourEditor.h"

#include "framework/colours/ColourEditor.h"

#include <wx/sizer.h>

namespace VEK {

ModelessColourEditor::~ModelessColourEditor() = default;

bool ModelessColourEditor::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                  const wxSize& size, long style)
{
    if (!KQDialog::Create(parent, id, title, pos, size, style | wxRESIZE_BORDER, "ColourEditorDialog"))
        return false;
    auto* editor = new ColourEditor;
    if (!editor->Create(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "ColourEditor")) {
        delete editor;
        return false;
    }
    m_editor = editor;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(editor, 1, wxEXPAND, 0);
    SetSizer(sizer);
    // Fitted to the panel, but never smaller than the size asked for.
    const wxSize fitted = sizer->ComputeFittingWindowSize(this);
    SetSize(wxSize(std::max(fitted.x, size.x), std::max(fitted.y, size.y)));
    return true;
}

} // namespace VEK
