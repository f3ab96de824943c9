/*
 * Keeps one scroll position for a panel and makes its pixels, child layout, drawing and mouse
 * positions agree on it. Both position setters end in scrollTo, which moves the window's content
 * before it stores the new position; Layout, PrepareDC and the mouse handler then work from the
 * stored values. The mouse handler is pushed onto the panel in the constructor and has to come off
 * again before the panel is gone.
 */
#include "widgets/views/KQScrollPanel.h"
#include "widgets/views/KQScrollWindow.h"

#include <wx/dc.h>
#include <wx/sizer.h>

#include <algorithm>
#include <set>

namespace wxUtils {

wxIMPLEMENT_ABSTRACT_CLASS(KQScrollPanel, KQPanel);

namespace {

// The window system reports mouse positions relative to the visible window;
// handlers of a scrolled panel expect content coordinates.
class ScrollPanelMouseShifter : public wxEvtHandler {
public:
    explicit ScrollPanelMouseShifter(const KQScrollPanel& panel) : m_panel(panel) {}
    bool ProcessEvent(wxEvent& event) override
    {
        // With 50 pixels hidden at the left, a mouse x of 10 becomes 60; without the lookup a
        // nested pass would make it 110.
        if (auto* mouse = dynamic_cast<wxMouseEvent*>(&event); mouse && !m_shifted.count(mouse)) {
            mouse->SetPosition(m_panel.clientToLogical(mouse->GetPosition()));
            m_shifted.insert(mouse);
            const bool handled = wxEvtHandler::ProcessEvent(event);
            m_shifted.erase(mouse);
            return handled;
        }
        return wxEvtHandler::ProcessEvent(event);
    }

private:
    const KQScrollPanel& m_panel;
    std::set<const wxMouseEvent*> m_shifted; // an event passed on comes back through here
};

} // namespace

KQScrollPanel::KQScrollPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                             unsigned long kqStyle, const wxString& name)
    : m_scrollSize(size)
{
    Create(parent, id, pos, size, kqStyle, name);
    SetMinSize(wxSize(0, 0));
    m_mouseShifter = std::make_unique<ScrollPanelMouseShifter>(*this);
    PushEventHandler(m_mouseShifter.get());
}

KQScrollPanel::~KQScrollPanel()
{
    // wxWidgets expects pushed handlers to be gone when a window is destroyed. Removing by pointer
    // also works if another handler was pushed on top later.
    if (m_mouseShifter)
        RemoveEventHandler(m_mouseShifter.get());
}

void KQScrollPanel::setScrollSize(const wxSize& size)
{
    if (size == m_scrollSize)
        return;
    m_scrollSize = size;
    SetVirtualSize(size);
    if (GetAutoLayout())
        Layout();
}

wxSize KQScrollPanel::DoGetVirtualSize() const
{
    const wxSize client = GetClientSize();
    return wxSize(std::max(m_scrollSize.x, client.x), std::max(m_scrollSize.y, client.y));
}

void KQScrollPanel::setScrollX(int x, bool refresh) { scrollTo(x, m_scrollY, refresh); }

void KQScrollPanel::setScrollY(int y, bool refresh) { scrollTo(m_scrollX, y, refresh); }

void KQScrollPanel::scrollTo(int x, int y, bool refresh)
{
    x = std::max(x, 0);
    y = std::max(y, 0);
    const auto* owner = dynamic_cast<const KQWindow*>(GetParent());
    const bool blit = !(owner && owner->hasKQStyle(KQScrollWindow::KQSW_NO_SCROLL_BLIT));
    // The offset is old minus new, so this has to come before the assignments: going from x 10 to
    // x 30 moves the content by -20, to the left.
    if (blit && (x != m_scrollX || y != m_scrollY))
        ScrollWindow(m_scrollX - x, m_scrollY - y);
    m_scrollX = x;
    m_scrollY = y;
    if (refresh) {
        Refresh(true);
        Update();
    }
}

bool KQScrollPanel::Layout()
{
    wxSizer* sizer = GetSizer();
    if (!sizer)
        return KQPanel::Layout();
    sizer->SetDimension(wxPoint(-m_scrollX, -m_scrollY), GetVirtualSize());
    return true;
}

void KQScrollPanel::PrepareDC(wxDC& dc)
{
    const wxPoint origin = dc.GetDeviceOrigin();
    dc.SetDeviceOrigin(origin.x - m_scrollX, origin.y - m_scrollY);
}

} // namespace wxUtils
