#pragma once
/// \file
/// wxUtils::KQScrollPanel: a panel whose content is larger than the window
/// and shifted by a scroll position (pixels hidden at the left and top).
/// Drawing (`PrepareDC`) and mouse events are in content coordinates;
/// scrolling moves the pixels and the child windows with the window
/// system's scrolling, unless the scroll window above sets
/// KQSW_NO_SCROLL_BLIT, and then only repaints.

#include "widgets/windows/KQPanel.h"

#include <memory>

namespace wxUtils {

class KQScrollPanel : public KQPanel {
public:
    KQScrollPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                  const wxString& name = "KQScrollPanel");
    ~KQScrollPanel() override;

    int getScrollX() const { return m_scrollX; }
    int getScrollY() const { return m_scrollY; }
    /// Stores a changed size as the virtual size; lays out under auto layout.
    void setScrollSize(const wxSize& size);
    wxSize getScrollSize() const { return m_scrollSize; }
    wxSize getPageSize() const { return GetSize(); }
    /// Negative positions become 0; there is no upper clamp (the bars limit
    /// what they send).
    void setScrollX(int x, bool refresh);
    void setScrollY(int y, bool refresh);

    wxPoint logicalToClient(const wxPoint& point) const { return point - wxPoint(m_scrollX, m_scrollY); }
    /// The point is in content coordinates.
    void popupMenu(const KQMenu& menu, const wxPoint& position, wxEvtHandler* handler = nullptr) override
    {
        KQPanel::popupMenu(menu, logicalToClient(position), handler);
    }
    wxPoint clientToLogical(const wxPoint& point) const { return point + wxPoint(m_scrollX, m_scrollY); }

    /// Device origin moved back by the position: draw in content coordinates.
    void PrepareDC(wxDC& dc) override;
    /// Lays the sizer out over the virtual size shifted back by the scroll
    /// position, where scrolling has moved the children: a layout while
    /// scrolled keeps them where the scroll position shows them.
    bool Layout() override;

protected:
    /// The scroll size, never smaller than the window (a sizer of the panel
    /// lays out over this, and the default scroll size is -1 by -1).
    wxSize DoGetVirtualSize() const override;

private:
    void scrollTo(int x, int y, bool refresh);

    wxSize m_scrollSize;
    int m_scrollX = 0;
    int m_scrollY = 0;
    /// First in the panel's handler chain: shifts mouse positions into
    /// content coordinates before any handler sees them.
    std::unique_ptr<wxEvtHandler> m_mouseShifter;

    wxDECLARE_ABSTRACT_CLASS(KQScrollPanel);
};

} // namespace wxUtils
