/*
 * Holds the numbers of a scroll bar and reports their changes, while a strategy object chosen by
 * orientation measures and draws it. The step and page methods as well as a new range end in
 * setScrollPosition, which clamps, snaps and sends the event. Events are processed synchronously,
 * so a handler runs inside the setter and already sees the new values. Create has to run before
 * painting or getButtonSize, since it makes the strategy.
 */
#include "widgets/controls/KQScrollBar.h"

#include "widgets/controls/ScrollBarInterface.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>

#include <algorithm>
#include <cstdlib>

wxDEFINE_EVENT(wxUTILS_SCROLLBAR_POSITION_CHANGED, wxUtils::KQScrollBarEvent);
wxDEFINE_EVENT(wxUTILS_SCROLLBAR_RANGE_AND_THUMB_CHANGED, wxUtils::KQScrollBarEvent);

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQScrollBarEvent, wxCommandEvent);
wxIMPLEMENT_DYNAMIC_CLASS(KQScrollBar, KQWindow);

KQScrollBarEvent::KQScrollBarEvent(wxEventType type, int id, KQScrollBar* bar)
    : wxCommandEvent(type, id), m_bar(bar), m_range(bar ? bar->getScrollRange() : 0),
      m_thumbSize(bar ? bar->getScrollThumbSize() : 0), m_position(bar ? bar->getScrollPosition() : 0)
{
    SetEventObject(bar);
}

KQScrollBar::KQScrollBar() = default;

KQScrollBar::KQScrollBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         unsigned long kqStyle, const wxString& name)
{
    Create(parent, id, pos, size, kqStyle, name);
}

KQScrollBar::~KQScrollBar() = default;

bool KQScrollBar::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         unsigned long kqStyle, const wxString& name)
{
    m_interface = sbi::ScrollBarInterface::make(*this, (kqStyle & KQSB_VERTICAL) != 0, (kqStyle & KQSB_THIN) != 0);
    if (!KQWindow::Create(parent, id, pos, size, kqStyle, name))
        return false;
    Bind(wxEVT_PAINT, &KQScrollBar::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    int width = 0;
    int height = 0;
    m_interface->constrainSize(width, height);
    SetMinSize(wxSize(width, height));
    m_interface->connect();
    return true;
}

void KQScrollBar::setScrollRange(int thumbSize, int range, bool refresh)
{
    const int oldRange = m_range;
    const int oldThumb = m_thumbSize;
    const int oldPosition = m_position;
    // With a step clamp of 8, a range of 100 becomes 96 and a thumb of 30 becomes 24, so positions
    // run from 0 to 72.
    range = snapped(std::max(range, 1));
    thumbSize = snapped(std::max(thumbSize, 1));
    if (thumbSize < range) {
        enable(true);
    } else {
        thumbSize = range;
        enable(false);
    }
    int position = oldPosition;
    // Equal old values mean there was nothing to scroll, and this test also keeps the division
    // below from dividing by zero. Rescaling example: range 100, thumb 20, position 40 changing to
    // range 200, thumb 40 gives 160 * 40 / 80 = 80.
    if (oldRange == oldThumb)
        position = 0;
    else if (m_stepClamp == 0 && hasKQStyle(KQSB_PROPORTIONAL))
        position = (range - thumbSize) * oldPosition / (oldRange - oldThumb);
    // Both must be stored before setScrollPosition, which clamps against them. A moved position is
    // thus reported before the range event, but with the new range already readable.
    m_thumbSize = thumbSize;
    m_range = range;
    setScrollPosition(position, false);
    fireRangeAndThumbChangedEvent(oldRange, oldThumb);
    if (refresh) {
        Refresh();
        // Update forces the paint at once, so it is left out while the bar or the top window is
        // hidden.
        if (IsShown() && wxTheApp && wxTheApp->GetTopWindow() && wxTheApp->GetTopWindow()->IsShown())
            Update();
    }
}

void KQScrollBar::setScrollPosition(int position, bool refresh)
{
    position = std::min(std::max(position, 0), std::max(m_range - m_thumbSize, 0));
    position = snapped(position);
    if (position == m_position)
        return;
    const int oldPosition = m_position;
    m_position = position;
    if (refresh) {
        Refresh();
        Update();
    }
    firePositionChangedEvent(oldPosition);
}

void KQScrollBar::setScrollRate(int rate)
{
    if (m_stepClamp != 0)
        m_rate = m_stepClamp;
    else
        m_rate = rate == 0 ? 1 : std::abs(rate);
}

void KQScrollBar::setScrollStepClamp(int clamp)
{
    m_stepClamp = std::abs(clamp);
    if (m_stepClamp != 0)
        m_rate = m_stepClamp;
}

wxSize KQScrollBar::getButtonSize() const
{
    return m_interface->getButtonSize();
}

void KQScrollBar::firePositionChangedEvent(int oldPosition)
{
    // Built after the member changed, so it carries the new position; the old one is position
    // minus delta.
    KQScrollBarEvent event(wxUTILS_SCROLLBAR_POSITION_CHANGED, GetId(), this);
    event.setPositionDelta(m_position - oldPosition);
    GetEventHandler()->ProcessEvent(event);
}

void KQScrollBar::fireRangeAndThumbChangedEvent(int oldRange, int oldThumbSize)
{
    KQScrollBarEvent event(wxUTILS_SCROLLBAR_RANGE_AND_THUMB_CHANGED, GetId(), this);
    event.setRangeDelta(m_range - oldRange);
    event.setThumbSizeDelta(m_thumbSize - oldThumbSize);
    GetEventHandler()->ProcessEvent(event);
}

void KQScrollBar::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    // A default-constructed bar has no strategy until Create; until then the size passes through
    // unconstrained.
    if (m_interface)
        m_interface->constrainSize(width, height);
    KQWindow::DoSetSize(x, y, width, height, sizeFlags);
}

void KQScrollBar::DoGetSize(int* width, int* height) const
{
    int w = 0;
    int h = 0;
    // Measured into locals because callers may pass null for either dimension.
    KQWindow::DoGetSize(&w, &h);
    if (m_interface)
        m_interface->constrainSize(w, h);
    if (width)
        *width = w;
    if (height)
        *height = h;
}

void KQScrollBar::onPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    m_interface->draw(dc);
}

} // namespace wxUtils
