/*
 * Turns a scroll bar's range, thumb size and position into rectangles, and mouse input into
 * scrolling. The rectangles are recomputed from the bar through axis() on every call, so nothing
 * needs invalidating after a resize or scroll. Mouse events reach the current state through the
 * controller; the state hit-tests through the strategy, calls the bar, and hands over by switching
 * states, with a button release leading back to Hover. The hot part is shared: the states set it
 * and draw() passes it on as part of the flags. make() chooses the orientation, and connect() must
 * follow before the mouse has any effect.
 */
#include "widgets/controls/ScrollBarInterface.h"

#include "widgets/GUIServices.h"
#include "widgets/controls/KQScrollBar.h"

#include <wx/dc.h>
#include <wx/utils.h>

#include <algorithm>
#include <utility>

namespace sbi {

namespace {

// The shared geometry is already in vertical form, so orient() passes rectangles through
// unchanged.
class VerticalInterface : public ScrollBarInterface {
public:
    VerticalInterface(wxUtils::KQScrollBar& bar, bool thin) : ScrollBarInterface(bar, thin) {}
    void constrainSize(int& width, int&) const override { width = getThickness(); }
    int getLength() const override { return getBar().GetClientSize().y; }
    // The nominal length, even where axis() shortens the buttons of a short bar.
    wxSize getButtonSize() const override { return {getThickness(), getNominalButtonLength()}; }
    int getAxisCoordinate(int, int y) const override { return y; }

protected:
    wxRect orient(const wxRect& vertical) const override { return vertical; }
    void drawBar(wxDC& dc, const wxRect& whole, const wxRect& decrease, const wxRect& increase,
                 const wxRect& thumb, int flags) const override
    {
        wxUtils::GUIServices::getInstance()->drawVerticalScrollBar(dc, whole, decrease, increase, thumb, flags);
    }
};

class HorizontalInterface : public ScrollBarInterface {
public:
    HorizontalInterface(wxUtils::KQScrollBar& bar, bool thin) : ScrollBarInterface(bar, thin) {}
    void constrainSize(int&, int& height) const override { height = getThickness(); }
    int getLength() const override { return getBar().GetClientSize().x; }
    wxSize getButtonSize() const override { return {getNominalButtonLength(), getThickness()}; }
    int getAxisCoordinate(int x, int) const override { return x; }

protected:
    // Exchanges the axes: a vertical thumb {0, 78, 17, 50} becomes {78, 0, 50, 17}.
    wxRect orient(const wxRect& v) const override { return {v.y, v.x, v.height, v.width}; }
    void drawBar(wxDC& dc, const wxRect& whole, const wxRect& decrease, const wxRect& increase,
                 const wxRect& thumb, int flags) const override
    {
        wxUtils::GUIServices::getInstance()->drawHorizontalScrollBar(dc, whole, decrease, increase, thumb, flags);
    }
};

} // namespace

std::unique_ptr<ScrollBarInterface> ScrollBarInterface::make(wxUtils::KQScrollBar& bar, bool vertical, bool thin)
{
    std::unique_ptr<ScrollBarInterface> strategy;
    if (vertical)
        strategy = std::make_unique<VerticalInterface>(bar, thin);
    else
        strategy = std::make_unique<HorizontalInterface>(bar, thin);
    return strategy;
}

// The states' constructors call getController() and getBar() on this object, so they are created
// in the body, once those members exist. Each id must be the StateId that go() uses for that
// state.
ScrollBarInterface::ScrollBarInterface(wxUtils::KQScrollBar& bar, bool thin)
    : m_bar(bar), m_thin(thin), m_controller("KQScrollBar", &bar)
{
    m_controller.registerState(Hover, new HoverState(*this));
    m_controller.registerState(ThumbDrag, new ThumbDragState(*this));
    m_controller.registerState(ScrollDecrease, new ScrollDecreaseState(*this));
    m_controller.registerState(ScrollIncrease, new ScrollIncreaseState(*this));
    m_controller.registerState(ScrollPageDecrease, new ScrollPageDecreaseState(*this));
    m_controller.registerState(ScrollPageIncrease, new ScrollPageIncreaseState(*this));
    m_controller.registerState(ScrollPageReached, new ScrollPageReachedState(*this));
}

ScrollBarInterface::~ScrollBarInterface() = default;

// The capture handler keeps a pointer to this object and is not unbound here, so the object must
// live as long as the bar can deliver that event.
void ScrollBarInterface::connect()
{
    m_controller.connectToEvents(wxUtils::GuiController::ConnectMouse);
    m_controller.setCurrentState(Hover, nullptr);
    // A capture taken away (another window grabbed the pointer) ends a drag
    // or a page hold as a release would.
    m_bar.Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        // In Hover there is no action to end. From the other states, the exit code tests
        // HasCapture() before releasing, so a capture already lost is not released again.
        if (m_controller.getCurrentState() != Hover)
            m_controller.setCurrentState(Hover, nullptr);
    });
}

// Computes the lengths along the axis in whole pixels. For a length of 236 with two 18-pixel
// buttons the track is 200; with range 1000, thumb size 250 and position 300, hidden is 750, the
// thumb is 200 - 150 = 50 and its offset is 300 * 150 / 750 = 60.
ScrollBarInterface::Axis ScrollBarInterface::axis() const
{
    const int length = getLength();
    const int nominal = getNominalButtonLength();
    Axis a{};
    // A thin bar keeps both button lengths at the zero that Axis a{} gave them.
    if (!m_thin) {
        const bool shortBar = length < 2 * nominal;
        // A bar of length 20 gets buttons of 11 and 10, whose sum exceeds the length by the shared
        // pixel.
        a.decrease = shortBar ? length / 2 + 1 : nominal;
        a.increase = shortBar ? length - length / 2 : nominal;
    }
    // A bar shorter than its two overlapping buttons has no track at all.
    a.track = std::max(length - a.decrease - a.increase, 0);
    const int range = m_bar.getScrollRange();
    const int page = m_bar.getScrollThumbSize();
    const int hidden = std::max(range - page, 0);
    // With a range of 0, or a page at least as large as the range, nothing is taken off and the
    // thumb fills the track.
    a.thumb = a.track - (range > 0 ? a.track * hidden / range : 0);
    // The cap is applied after the minimum so that it wins: a track of 20 gets a thumb of 20, not
    // 30.
    a.thumb = std::min(std::max(a.thumb, 30), a.track);
    // The test avoids dividing by zero. A page larger than the range makes the divisor negative,
    // but the thumb then fills the track and the offset is still 0.
    a.offset = range == page ? 0 : m_bar.getScrollPosition() * (a.track - a.thumb) / (range - page);
    return a;
}

wxRect ScrollBarInterface::getTrackRect() const
{
    const Axis a = axis();
    return orient({0, a.decrease, getThickness(), a.track});
}

wxRect ScrollBarInterface::getThumbRect() const
{
    const Axis a = axis();
    return orient({0, a.decrease + a.offset, getThickness(), a.thumb});
}

wxRect ScrollBarInterface::getDecreaseButtonRect() const
{
    return orient({0, 0, getThickness(), axis().decrease});
}

wxRect ScrollBarInterface::getIncreaseButtonRect() const
{
    const Axis a = axis();
    return orient({0, getLength() - a.increase, getThickness(), a.increase});
}

wxRect ScrollBarInterface::getPageDecreaseRect() const
{
    const Axis a = axis();
    return orient({0, a.decrease, getThickness(), a.offset});
}

wxRect ScrollBarInterface::getPageIncreaseRect() const
{
    // With the numbers given at axis(), the thumb ends at 18 + 60 + 50 = 128, leaving 236 - 18 -
    // 128 = 90 pixels before the increase button.
    const Axis a = axis();
    const int afterThumb = a.decrease + a.offset + a.thumb;
    return orient({0, afterThumb, getThickness(), getLength() - a.increase - afterThumb});
}

int ScrollBarInterface::getThumbStart() const
{
    const Axis a = axis();
    return a.offset + a.decrease;
}

// The order of the table settles overlaps: the pixel shared by the buttons of a short bar counts
// as the decrease button.
HotPart ScrollBarInterface::hitTest(const wxPoint& point) const
{
    const std::pair<wxRect, HotPart> parts[] = {
        {getThumbRect(), HotThumb},
        {getDecreaseButtonRect(), HotDecreaseButton},
        {getIncreaseButtonRect(), HotIncreaseButton},
        {getPageDecreaseRect(), HotPageDecrease},
        {getPageIncreaseRect(), HotPageIncrease},
    };
    for (const auto& [rect, part] : parts)
        if (rect.Contains(point))
            return part;
    return HotNone;
}

void ScrollBarInterface::setHotPart(HotPart part)
{
    // Hover calls this for each mouse move, so moving within one part must not repaint the bar.
    if (part == m_hot)
        return;
    m_hot = part;
    m_bar.Refresh(false);
}

// Inverts the offset formula of axis(): with the numbers there, an edge at 78 gives (78 - 18) *
// 750 / 150 = 300.
void ScrollBarInterface::dragThumbTo(int edge)
{
    const Axis a = axis();
    // A thumb that fills its track has no room to move, and the division below would be by zero.
    if (a.track == a.thumb)
        return;
    const int hidden = m_bar.getScrollRange() - m_bar.getScrollThumbSize();
    m_bar.setScrollPosition((edge - a.decrease) * hidden / (a.track - a.thumb), true);
}

void ScrollBarInterface::draw(wxDC& dc) const
{
    // The hot part values end at 16, so the bits from 0x20 up can be added without touching them.
    int flags = m_hot;
    if (m_bar.isEnabled())
        flags |= 0x20;
    if (m_thin)
        flags |= 0x40 | 0x80;
    drawBar(dc, wxRect(m_bar.GetClientSize()), getDecreaseButtonRect(), getIncreaseButtonRect(), getThumbRect(),
            flags);
}

// ---- states ---------------------------------------------------------------

BaseState::BaseState(const wxString& name, ScrollBarInterface& strategy)
    : GuiState(name, strategy.getController()), m_strategy(strategy), m_bar(strategy.getBar())
{
}

// State entry receives no mouse event, so the pointer is read from the system instead.
wxPoint BaseState::mousePosition() const
{
    return m_bar.ScreenToClient(wxGetMousePosition());
}

void BaseState::releaseCapture() const
{
    if (m_bar.HasCapture())
        m_bar.ReleaseMouse();
}

bool HoverState::OnMouseMove(wxMouseEvent& event)
{
    m_strategy.setHotPart(m_strategy.hitTest(event.GetPosition()));
    return false;
}

void HoverState::OnMouseLeave(wxMouseEvent&)
{
    m_strategy.setHotPart(HotNone);
}

// Double clicks are forwarded here too, so the second press of a quick pair acts like the first.
bool HoverState::OnLeftButtonDown(wxMouseEvent& event)
{
    switch (m_strategy.hitTest(event.GetPosition())) {
    case HotThumb: go(ThumbDrag); return true;
    case HotDecreaseButton: go(ScrollDecrease); return true;
    case HotIncreaseButton: go(ScrollIncrease); return true;
    case HotPageDecrease: go(ScrollPageDecrease); return true;
    case HotPageIncrease: go(ScrollPageIncrease); return true;
    case HotNone: break;
    }
    return false;
}

void ThumbDragState::OnEntry(void*)
{
    const wxPoint mouse = mousePosition();
    // Remembers where on the thumb it was grabbed, so that it does not jump to the pointer.
    // Grabbed at 90 with the thumb starting at 78, the offset is 12; a move to 105 then puts the
    // leading edge at 93.
    m_grabOffset = m_strategy.getAxisCoordinate(mouse.x, mouse.y) - m_strategy.getThumbStart();
    if (!m_bar.HasCapture())
        m_bar.CaptureMouse();
}

void ThumbDragState::OnExit()
{
    releaseCapture();
    m_strategy.setHotPart(HotNone);
    // setHotPart() repaints only on a change, so this covers the case where the hot part was
    // already HotNone.
    m_bar.Refresh(false);
}

bool ThumbDragState::OnMouseMove(wxMouseEvent& event)
{
    const wxPoint at = event.GetPosition();
    m_strategy.dragThumbTo(m_strategy.getAxisCoordinate(at.x, at.y) - m_grabOffset);
    return true;
}

bool ThumbDragState::OnLeftButtonUp(wxMouseEvent&)
{
    go(Hover);
    return true;
}

void HoldLeftButtonState::OnEntry(void*)
{
    m_pressPoint = mousePosition();
    // The state object is entered again for each press, but its timers and their ids are set up
    // once.
    if (!m_timersSetUp) {
        m_delayTimerId = initTimer(m_delayTimer);
        m_repeatTimerId = initTimer(m_repeatTimer);
        m_timersSetUp = true;
    }
    // The timer starts before the action because a paging action may leave the state at once, and
    // OnExit() can only stop a timer that is already running.
    m_delayTimer.StartOnce(getInitialDelay());
    doAction(mousePosition());
}

void HoldLeftButtonState::OnExit()
{
    m_delayTimer.Stop();
    m_repeatTimer.Stop();
    m_strategy.setHotPart(HotNone);
    m_bar.Refresh(false);
}

// The end of the delay only starts the repeat timer. With the default intervals the actions fall
// at about 0, 450, 500 and 550 ms after the press.
void HoldLeftButtonState::OnTimer(wxTimerEvent& event)
{
    if (event.GetId() == m_delayTimerId) {
        m_delayTimer.Stop();
        m_repeatTimer.Start(getRepeatInterval());
    } else if (event.GetId() == m_repeatTimerId) {
        doAction(mousePosition());
    }
}

bool HoldLeftButtonState::OnLeftButtonUp(wxMouseEvent&)
{
    go(Hover);
    return true;
}

void ScrollDecreaseState::doAction(const wxPoint&)
{
    m_bar.scrollDecrease();
}

void ScrollIncreaseState::doAction(const wxPoint&)
{
    m_bar.scrollIncrease();
}

// Pages first, then tests the thumb's new place against the point recorded on entry, not the
// present pointer. Reaching that point ends the repetition, so the thumb does not run past it.
void ScrollPageDecreaseState::doAction(const wxPoint&)
{
    m_bar.scrollPageDecrease();
    if (m_strategy.getThumbRect().Contains(m_pressPoint))
        go(ScrollPageReached);
}

void ScrollPageIncreaseState::doAction(const wxPoint&)
{
    m_bar.scrollPageIncrease();
    if (m_strategy.getThumbRect().Contains(m_pressPoint))
        go(ScrollPageReached);
}

// No timer runs while waiting here; the capture keeps moves and the release coming even when the
// pointer leaves the bar.
void ScrollPageReachedState::OnEntry(void*)
{
    if (!m_bar.HasCapture())
        m_bar.CaptureMouse();
}

void ScrollPageReachedState::OnExit()
{
    releaseCapture();
}

bool ScrollPageReachedState::OnMouseMove(wxMouseEvent& event)
{
    // Only the page areas resume paging; over the thumb, a button or outside the bar the state
    // waits. Entering a paging state records a new press point, so paging then aims at the
    // pointer's place at that moment.
    const HotPart part = m_strategy.hitTest(event.GetPosition());
    if (part == HotPageDecrease)
        go(ScrollPageDecrease);
    else if (part == HotPageIncrease)
        go(ScrollPageIncrease);
    return true;
}

bool ScrollPageReachedState::OnLeftButtonUp(wxMouseEvent&)
{
    go(Hover);
    return true;
}

} // namespace sbi
