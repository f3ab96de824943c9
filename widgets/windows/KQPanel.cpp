/*
 * Keeps a container's background and layout in step with what surrounds and fills it. Create
 * applies the colour rule and binds the size and best-size handlers, so both ways of making a
 * panel lay out alike. A best-size event climbs from the sender, and each panel with automatic
 * layout arranges itself before the next outer one.
 */
#include "widgets/windows/KQPanel.h"

#include <wx/dcclient.h>

namespace wxUtils {

wxDEFINE_EVENT(wxUTILS_EVT_BEST_SIZE_CHANGING, wxCommandEvent);

wxIMPLEMENT_ABSTRACT_CLASS(KQPanel, KQWindow);

KQPanel::KQPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, unsigned long kqStyle,
                 const wxString& name)
{
    // Only this form clears itself when painted: a panel made in two steps
    // is painted by whoever creates it that way.
    if (Create(parent, id, pos, size, kqStyle, name))
        Bind(wxEVT_PAINT, &KQPanel::OnPaint, this);
}

bool KQPanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     unsigned long kqStyle, const wxString& name)
{
    if (!KQWindow::Create(parent, id, pos, size, kqStyle, name))
        return false;
    applyBackgroundRule();
    Bind(wxEVT_SIZE, &KQPanel::OnSize, this);
    Bind(wxUTILS_EVT_BEST_SIZE_CHANGING, &KQPanel::OnBestSizeChanged, this);
    return true;
}

void KQPanel::applyBackgroundRule()
{
    // 0x10 wins over 0x20: with 0x30 under a parent that is no KQWindow, neither colour is set
    // here and the one from KQWindow::Create stays.
    if (hasKQStyle(0x10)) {
        if (dynamic_cast<KQWindow*>(GetParent()))
            SetBackgroundColour(GetParent()->GetBackgroundColour());
    } else if (hasKQStyle(0x20)) {
        SetBackgroundColour(GUIServices::getInstance()->getDialogEdgeColour());
    }
}

void KQPanel::onActiveColourSchemeChanged()
{
    KQWindow::onActiveColourSchemeChanged();
    // A parent that is itself a 0x10 panel calls its own parent in turn, so the colours settle
    // from the outside in.
    if (hasKQStyle(0x10))
        if (auto* parent = dynamic_cast<KQWindow*>(GetParent()))
            parent->onActiveColourSchemeChanged();
    applyBackgroundRule();
}

void KQPanel::OnSize(wxSizeEvent& event)
{
    if (GetAutoLayout())
        Layout();
    event.Skip();
}

void KQPanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
}

void KQPanel::OnBestSizeChanged(wxCommandEvent& event)
{
    if (event.GetEventObject() != this && GetAutoLayout())
        Layout();
    event.Skip(); // on to the outer panels
}

} // namespace wxUtils
