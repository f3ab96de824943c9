/*
 * Answers the docking manager's requests for sizes, fonts and painting. The sizes come from the
 * members, which keep their initial values because SetMetric does nothing. Each draw method
 * fetches its colours from GUIServices and paints through fillRect; DrawBorder then draws its edge
 * lines over that fill.
 */
#include "framework/layouts/DockArt.h"

#include "widgets/GUIServices.h"

#include <wx/aui/framemanager.h>
#include <wx/dc.h>

namespace VEK {

namespace {

void fillRect(wxDC& dc, const wxRect& rect, const wxColour& colour)
{
    // DrawRectangle outlines with the current pen, so the pen takes the fill colour too; a pen
    // left by earlier drawing would frame the area.
    dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(rect);
}

} // namespace

int KQAuiDockArt::GetMetric(int id)
{
    switch (id) {
    case wxAUI_DOCKART_SASH_SIZE:
        return m_sashSize;
    case wxAUI_DOCKART_CAPTION_SIZE:
        return m_captionSize;
    case wxAUI_DOCKART_GRIPPER_SIZE:
        return m_gripperSize;
    case wxAUI_DOCKART_PANE_BORDER_SIZE:
        return m_paneBorderSize;
    case wxAUI_DOCKART_PANE_BUTTON_SIZE:
        return m_paneButtonSize;
    default:
        return 0;
    }
}

wxFont KQAuiDockArt::GetFont(int) { return wxUtils::GUIServices::getInstance()->getLargeFont(); }

void KQAuiDockArt::DrawSash(wxDC& dc, wxWindow*, int, const wxRect& rect)
{
    fillRect(dc, rect, wxUtils::GUIServices::getInstance()->getDialogEdgeColour());
}

void KQAuiDockArt::DrawBackground(wxDC& dc, wxWindow*, int, const wxRect& rect)
{
    fillRect(dc, rect, wxUtils::GUIServices::getInstance()->getDialogBackgroundColour());
}

void KQAuiDockArt::DrawBorder(wxDC& dc, wxWindow*, const wxRect& rect, wxAuiPaneInfo&)
{
    const wxUtils::GUIServices* gui = wxUtils::GUIServices::getInstance();
    fillRect(dc, rect, gui->getDialogDarkerTintColour());
    dc.SetPen(wxPen(gui->getDialogBackgroundColour(), 1, wxPENSTYLE_SOLID));
    const int left = rect.x;
    const int top = rect.y;
    // The last pixel inside the rectangle: x 10 and width 5 cover 10 to 14.
    const int right = rect.x + rect.width - 1;
    const int bottom = rect.y + rect.height - 1;
    // DrawLine leaves out its end point, so with edges 10 and 14 this paints 11 to 13 and the
    // corners keep the fill.
    dc.DrawLine(left + 1, top, right, top);
    dc.DrawLine(left + 1, bottom, right, bottom);
    dc.DrawLine(left, top + 1, left, bottom);
    dc.DrawLine(right, top + 1, right, bottom);
}

} // namespace VEK
