#include "widgets/windows/KQPanel.h"

namespace wxUtils {

wxIMPLEMENT_ABSTRACT_CLASS(KQPanel, KQWindow);

KQPanel::KQPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, unsigned long kqStyle,
                 const wxString& name)
{
    Create(parent, id, pos, size, kqStyle, name);
}

bool KQPanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     unsigned long kqStyle, const wxString& name)
{
    if (!KQWindow::Create(parent, id, pos, size, kqStyle, name))
        return false;
    if (hasKQStyle(0x10) && dynamic_cast<KQWindow*>(parent))
        SetBackgroundColour(parent->GetBackgroundColour());
    Bind(wxEVT_SIZE, &KQPanel::OnSize, this);
    return true;
}

void KQPanel::OnSize(wxSizeEvent& event)
{
    if (GetAutoLayout())
        Layout();
    event.Skip();
}

} // namespace wxUtils
