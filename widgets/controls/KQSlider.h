#pragma once
/// \file
/// wxUtils::KQSlider: an owner-drawn horizontal slider over a range of
/// doubles: a track, optional tick marks (value offsets from the minimum)
/// and a draggable thumb 22 px wide by default. A left press takes the
/// thumb (jumping it under the pointer when pressed beside it), motion
/// drags it, the left release ends the drag and a right press cancels it,
/// restoring the value from the press. The left and right arrows move it
/// by five pixels' worth; Tab moves on. While dragging it sends
/// wxEVT_SCROLL_THUMBTRACK; at the end of a drag, its cancel and each arrow
/// step wxEVT_SCROLL_THUMBRELEASE, both as plain command events with the
/// slider's id, the slider as object and its user data as client data.
///
/// With a minimum step size above 1e-6, `setValue` snaps to its multiples
/// (half a step rounds toward zero). A slider whose minimum equals its
/// maximum has no scale: it draws its thumb fixed at the left end and
/// takes no drags or arrow steps.

#include "widgets/windows/KQWindow.h"

#include <vector>

namespace wxUtils {

class KQSlider : public KQWindow {
public:
    KQSlider() = default;
    /// Create, then the initial field values.
    KQSlider(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQSlider");
    /// The window (wanting all keys, its size the minimum size) and its handlers.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQSlider");

    /// The value as given (neither snapped nor clamped) and the range.
    void setup(double minimum, double maximum, double value);
    /// The value is not clamped to the new range.
    void setRange(double minimum, double maximum);
    /// Snaps, clamps to the range and repaints; a NaN is ignored.
    void setValue(double value);
    double getValue() const { return m_value; }
    double getMinimum() const { return m_minimum; }
    double getMaximum() const { return m_maximum; }
    void setThumbSize(int size);
    int getThumbSize() const { return m_thumbSize; }
    /// Ignored when negative.
    void setMinimumStepSize(double step);
    double getMinimumStepSize() const { return m_minimumStepSize; }
    /// Makes room for n ticks (none for n <= 0); their values are set after.
    void setNumTicks(int count);
    int getNumTicks() const { return static_cast<int>(m_ticks.size()); }
    double getTick(int index) const { return m_ticks.at(static_cast<size_t>(index)); }
    void setTick(int index, double value) { m_ticks.at(static_cast<size_t>(index)) = value; }
    /// Spreads the ticks evenly over 0 to 1.
    void setLinearTicks();

    /// Pixels per value unit; 0 when the range is empty.
    double getScale() const;
    /// The thumb's left edge in the client area.
    int getThumbX() const;
    bool isDragging() const { return m_dragging; }
    bool isThumbHovered() const { return m_thumbHovered; }

    bool fireSliderChangingEvent();
    bool fireSliderChangedEvent();

protected:
    wxSize DoGetBestSize() const override { return {125, 14}; }
    /// The slider's mouse and key handling, bound by Create; the
    /// exponential slider takes some input first and leaves the rest here.
    virtual void handleMouse(wxMouseEvent& event);
    virtual void handleChar(wxKeyEvent& event);

private:
    bool hasScale() const { return m_maximum != m_minimum; }
    wxRect thumbHitRect() const;
    bool fireEvent(wxEventType type);
    void onPaint(wxPaintEvent& event);

    bool m_dragging = false;
    int m_grabOffset = 0;
    int m_thumbSize = 22;
    double m_value = -1.0;
    double m_minimum = 0;
    double m_maximum = 0;
    double m_savedValue = 0;
    double m_minimumStepSize = 0;
    bool m_thumbHovered = false;
    std::vector<double> m_ticks;

    wxDECLARE_ABSTRACT_CLASS(KQSlider);
};

} // namespace wxUtils
