#pragma once
/// \file
/// VEK::KQAuiDockArt: the look of the docking manager's panes: no caption
/// bars, no grippers, no pane buttons, 3-pixel sashes in the dialog edge
/// colour, pane borders in the dialog tints. Every colour and font is read
/// from the widgets' colour service at each call, so a scheme change shows
/// at the next repaint.

// The pane information the art's interface names comes first.
#include <wx/aui/framemanager.h>

#include <wx/aui/dockart.h>

namespace VEK {

class KQAuiDockArt : public wxAuiDockArt {
public:
    KQAuiDockArt() = default;

    wxAuiDockArt* Clone() override { return new KQAuiDockArt(*this); }
    /// Sash 3, pane button 14, every other size (caption, gripper, border) 0.
    int GetMetric(int id) override;
    /// The sizes are fixed: ignored.
    void SetMetric(int, int) override {}
    void SetFont(int, const wxFont&) override {}
    /// The large font for every id.
    wxFont GetFont(int id) override;
    /// The undefined colour for every id: the art reads the colour service.
    wxColour GetColour(int) override { return wxColour(); }
    void SetColour(int, const wxColor&) override {}

    void DrawSash(wxDC& dc, wxWindow* window, int orientation, const wxRect& rect) override;
    void DrawBackground(wxDC& dc, wxWindow* window, int orientation, const wxRect& rect) override;
    /// Panes have no caption, gripper or buttons: nothing is drawn.
    void DrawCaption(wxDC&, wxWindow*, const wxString&, const wxRect&, wxAuiPaneInfo&) override {}
    void DrawGripper(wxDC&, wxWindow*, const wxRect&, wxAuiPaneInfo&) override {}
    /// Filled in the dialog darker tint, its outer edges (corners left out)
    /// in the dialog background colour.
    void DrawBorder(wxDC& dc, wxWindow* window, const wxRect& rect, wxAuiPaneInfo& pane) override;
    void DrawPaneButton(wxDC&, wxWindow*, int, int, const wxRect&, wxAuiPaneInfo&) override {}

private:
    int m_paneBorderSize = 0;
    int m_captionSize = 0;
    int m_sashSize = 3;
    int m_paneButtonSize = 14;
    int m_gripperSize = 0;
};

} // namespace VEK
