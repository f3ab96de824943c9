/*
 * Draws a horizontal slider and turns mouse and arrow input into a double value and scroll events.
 * Input passes through setValue, which snaps, clamps and repaints, and is then announced by
 * fireEvent; setValue sends nothing itself, so a value set by the program stays silent. getScale
 * and getThumbX map the value to pixels for painting and hit testing, and a drag applies the
 * inverse. m_savedValue and m_grabOffset have meaning only while m_dragging is set.
 */
#include "widgets/controls/KQSlider.h"

#include "widgets/GUIServices.h"

#include <wx/dcbuffer.h>

#include <algorithm>
#include <cmath>

namespace wxUtils {

wxIMPLEMENT_ABSTRACT_CLASS(KQSlider, KQWindow);

namespace {
/// Snapping applies above this step size.
constexpr double SmallestStep = 1e-6;
/// An arrow key moves the thumb by this many pixels.
constexpr int ArrowStepPixels = 5;
/// Library style bit: the window wants all keys.
constexpr unsigned long SliderWantsAllKeys = 0x08;
} // namespace

KQSlider::KQSlider(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, unsigned long kqStyle,
                   const wxString& name)
{
    Create(parent, id, pos, size, kqStyle, name);
}

bool KQSlider::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, unsigned long kqStyle,
                      const wxString& name)
{
    // Claiming all keys brings the arrows and Tab to handleChar, which therefore has to do the Tab
    // navigation itself.
    if (!KQWindow::Create(parent, id, pos, size, kqStyle | SliderWantsAllKeys, name))
        return false;
    SetMinSize(size);
    Bind(wxEVT_PAINT, &KQSlider::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { Refresh(false); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        Refresh(false);
        event.Skip();
    });
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
                             wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION,
                             wxEVT_MOUSEWHEEL, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW})
        Bind(type, &KQSlider::handleMouse, this);
    Bind(wxEVT_CHAR, &KQSlider::handleChar, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Refresh(false);
        event.Skip();
    });
    // Another window took the pointer: the drag ends where it is.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        // The capture is already gone, so there is no ReleaseMouse here; THUMBRELEASE still tells
        // the owner that the drag is over.
        if (m_dragging) {
            m_dragging = false;
            Refresh(false);
            fireSliderChangedEvent();
        }
    });
    return true;
}

void KQSlider::setup(double minimum, double maximum, double value)
{
    m_thumbHovered = false;
    m_value = value;
    setRange(minimum, maximum);
}

void KQSlider::setRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    Refresh(false);
}

void KQSlider::setValue(double value)
{
    // A NaN would pass both range comparisons below and be stored.
    if (std::isnan(value))
        return;
    const double step = m_minimumStepSize;
    // Multiples count from zero, not from the minimum: with step 5, 13 gives lower 10 and
    // remainder 3, above 2.5, so it becomes 15. Clamping comes later, so a maximum of 12 then
    // yields 12.
    if (step > SmallestStep) {
        const double lower = std::trunc(value / step) * step;
        value = value - lower > step / 2 ? lower + step : lower;
    }
    m_value = value;
    if (m_value > m_maximum)
        m_value = m_maximum;
    if (m_value < m_minimum)
        m_value = m_minimum;
    Refresh(false);
}

void KQSlider::setThumbSize(int size)
{
    m_thumbSize = size;
    Refresh();
}

void KQSlider::setMinimumStepSize(double step)
{
    if (step >= 0)
        m_minimumStepSize = step;
}

void KQSlider::setNumTicks(int count)
{
    const size_t wanted = count > 0 ? static_cast<size_t>(count) : 0;
    // An unchanged count keeps the tick values, while a new count resets all of them to 0.
    if (wanted != m_ticks.size())
        m_ticks.assign(wanted, 0.0);
}

void KQSlider::setLinearTicks()
{
    const size_t n = m_ticks.size();
    if (n == 0)
        return;
    // Five ticks get a spacing of 0.25: 0, 0.25, 0.5, 0.75 and 1. The last is written as exactly 1
    // to avoid rounding, and a single tick lands there too.
    const double spacing = n > 1 ? 1.0 / static_cast<double>(n - 1) : 0.0;
    for (size_t i = 0; i + 1 < n; ++i)
        m_ticks[i] = static_cast<double>(i) * spacing;
    m_ticks[n - 1] = 1.0;
}

double KQSlider::getScale() const
{
    if (!hasScale())
        return 0;
    // The thumb's left edge travels the client width less the thumb: 125 px with a 22 px thumb
    // over 0 to 100 gives 1.03.
    return (GetClientSize().x - m_thumbSize) / (m_maximum - m_minimum);
}

int KQSlider::getThumbX() const
{
    const double x = (m_value - m_minimum) * getScale();
    // A value far outside the range (kept by setRange) still lands on a pixel.
    const double limit = 1 << 24;
    return static_cast<int>(std::clamp(x, -limit, limit));
}

wxRect KQSlider::thumbHitRect() const
{
    const wxRect client = GetClientRect();
    return {getThumbX(), client.y + 2, m_thumbSize, client.height - 4};
}

bool KQSlider::fireEvent(wxEventType type)
{
    // A real scroll event, so that handlers bound to the scroll types get
    // the class they are typed for; its position is the value truncated.
    const double limit = 1 << 30;
    // Handlers that need the fraction must read getValue: 0.7 travels as position 0.
    wxScrollEvent event(type, GetId(), static_cast<int>(std::clamp(m_value, -limit, limit)), wxHORIZONTAL);
    event.SetEventObject(this);
    event.SetClientData(getUserData());
    return GetEventHandler()->ProcessEvent(event);
}

bool KQSlider::fireSliderChangingEvent() { return fireEvent(wxEVT_SCROLL_THUMBTRACK); }

bool KQSlider::fireSliderChangedEvent() { return fireEvent(wxEVT_SCROLL_THUMBRELEASE); }

void KQSlider::handleMouse(wxMouseEvent& event)
{
    if (!isEnabled())
        return;
    m_thumbHovered = thumbHitRect().Contains(event.GetPosition());
    Refresh();
    if (!hasScale())
        return; // nothing to drag: the thumb stays at the left end
    const double scale = getScale();
    const int x = event.GetX();
    if (event.LeftDown() && !m_dragging) {
        SetFocus();
        m_dragging = true;
        // Saved before any jump, so the right press undoes the jump too.
        m_savedValue = m_value;
        if (m_thumbHovered) {
            // Thumb edge 40 and pointer 47 give -7, which keeps the grabbed point under the
            // pointer while dragging.
            m_grabOffset = getThumbX() - x;
        } else {
            // Centres the thumb on the pointer. The offset is taken afterwards because clamping
            // may stop the thumb short: at scale 1 from 0, x = 3 asks for -8, gets 0, and the
            // offset is -3.
            setValue((x - m_thumbSize / 2) / scale + m_minimum);
            m_grabOffset = getThumbX() - x;
            fireSliderChangingEvent();
        }
        Refresh(false);
        if (!HasCapture())
            CaptureMouse();
    } else if (event.RightDown() && m_dragging) {
        setValue(m_savedValue);
        // SliderPanel refreshes its field on THUMBTRACK, so the restored value is announced that
        // way before THUMBRELEASE.
        fireSliderChangingEvent();
        m_dragging = false;
        Refresh(false);
        fireSliderChangedEvent();
        if (HasCapture())
            ReleaseMouse();
    } else if (event.Dragging() && event.LeftIsDown() && m_dragging) {
        setValue((x + m_grabOffset) / scale + m_minimum);
        fireSliderChangingEvent();
    } else if (event.LeftUp() && m_dragging) {
        // Cleared before the event, so a handler sees isDragging() false and a capture loss during
        // it sends no second THUMBRELEASE.
        m_dragging = false;
        Refresh(false);
        fireSliderChangedEvent();
        if (HasCapture())
            ReleaseMouse();
    }
}

void KQSlider::handleChar(wxKeyEvent& event)
{
    if (!isEnabled())
        return;
    const int key = event.GetKeyCode();
    if (key == WXK_TAB) {
        wxNavigationKeyEvent navigation;
        navigation.SetDirection(!event.ShiftDown());
        navigation.SetEventObject(this);
        navigation.SetCurrentFocus(this);
        if (wxWindow* parent = GetParent())
            parent->GetEventHandler()->ProcessEvent(navigation);
    } else if ((key == WXK_LEFT || key == WXK_RIGHT) && hasScale()) {
        const double step = ArrowStepPixels / getScale();
        setValue(key == WXK_LEFT ? m_value - step : m_value + step);
        fireSliderChangedEvent();
    }
}

void KQSlider::onPaint(wxPaintEvent&)
{
    const GUIServices& gui = *GUIServices::getInstance();
    wxBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetBackground(gui.getControlBackgroundBrush());
    dc.Clear();
    dc.SetPen(gui.getControlEdgePen());
    dc.SetBrush(gui.getControlBackgroundBrush());
    dc.DrawRectangle(0, 0, client.x, client.y);
    dc.SetPen(gui.getControlTextPen());
    const double scale = getScale();
    for (const double tick : m_ticks) {
        // The half thumb lines a tick up with the thumb's centre at the matching value; without a
        // scale all ticks fall on one spot.
        const int x = static_cast<int>(scale * tick + m_thumbSize / 2.0);
        dc.DrawLine(x, client.y - 1, x, client.y / 2);
    }
    const wxRect thumb(getThumbX(), 0, m_thumbSize, client.y);
    gui.drawScrollbarThumb(dc, thumb, false, isEnabled(), m_thumbHovered, true, false);
    if (FindFocus() == this)
        gui.drawFocusRect(dc, wxRect(thumb).Deflate(1));
}

} // namespace wxUtils
