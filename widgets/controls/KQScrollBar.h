#pragma once
/// \file
/// wxUtils::KQScrollBar: the owner-drawn scroll bar, vertical (style 0x10)
/// or horizontal, thin (0x40: 10 px, no arrow buttons) or normal (17 px).
/// It keeps a range, a thumb (page) size and a position within
/// 0 .. max(range - thumb, 0); with a step clamp all three stay multiples of
/// it. Every change of position and every `setScrollRange` is reported as a
/// KQScrollBarEvent, processed at once by the bar's own handler.
/// Geometry, hit testing, drawing and the mouse states live in the
/// orientation's strategy (`sbi::ScrollBarInterface`).

#include "widgets/windows/KQWindow.h"

#include <wx/event.h>

#include <memory>

namespace sbi {
class ScrollBarInterface;
}

namespace wxUtils {

class KQScrollBar;

class KQScrollBarEvent : public wxCommandEvent {
public:
    KQScrollBarEvent() = default;
    /// Range, thumb size and position copied from the bar; deltas 0.
    KQScrollBarEvent(wxEventType type, int id, KQScrollBar* bar);
    KQScrollBarEvent(const KQScrollBarEvent&) = default;
    wxEvent* Clone() const override { return new KQScrollBarEvent(*this); }

    KQScrollBar* getScrollBar() const { return m_bar; }
    int getRange() const { return m_range; }
    int getRangeDelta() const { return m_rangeDelta; }
    int getThumbSize() const { return m_thumbSize; }
    int getThumbSizeDelta() const { return m_thumbSizeDelta; }
    int getPosition() const { return m_position; }
    int getPositionDelta() const { return m_positionDelta; }
    void setRangeDelta(int delta) { m_rangeDelta = delta; }
    void setThumbSizeDelta(int delta) { m_thumbSizeDelta = delta; }
    void setPositionDelta(int delta) { m_positionDelta = delta; }

private:
    KQScrollBar* m_bar = nullptr;
    int m_range = 0;
    int m_rangeDelta = 0;
    int m_thumbSize = 0;
    int m_thumbSizeDelta = 0;
    int m_position = 0;
    int m_positionDelta = 0;

    wxDECLARE_DYNAMIC_CLASS(KQScrollBarEvent);
};

class KQScrollBar : public KQWindow {
public:
    enum Style : unsigned long {
        KQSB_VERTICAL = 0x10,
        KQSB_THIN = 0x40,
        KQSB_PROPORTIONAL = 0x80,
    };

    KQScrollBar();
    KQScrollBar(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                const wxString& name = "KQScrollBar");
    ~KQScrollBar() override;

    /// The strategy first (creation already asks it for sizes), then the
    /// window; false when the window cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                const wxString& name = "KQScrollBar");

    /// Clamps both to at least 1 and snaps them to the step clamp; the bar is
    /// disabled when the thumb covers the range (thumb := range). The
    /// position is kept (rescaled under 0x80 without a clamp, reset when the
    /// old range equalled the old thumb); always sends the range event.
    void setScrollRange(int thumbSize, int range, bool refresh = true);
    /// Clamps into 0 .. max(range - thumb, 0), snaps to the step clamp;
    /// repaints first, then sends the position event when it moved.
    void setScrollPosition(int position, bool refresh = true);
    /// |rate| (1 for 0); the step clamp wins when it is set.
    void setScrollRate(int rate);
    /// Stores |clamp|; a non-zero clamp becomes the rate too.
    void setScrollStepClamp(int clamp);
    int getScrollRange() const { return m_range; }
    int getScrollThumbSize() const { return m_thumbSize; }
    int getScrollPosition() const { return m_position; }
    int getScrollRate() const { return m_rate; }
    int getScrollStepClamp() const { return m_stepClamp; }

    void scrollDecrease() { setScrollPosition(m_position - m_rate, true); }
    void scrollIncrease() { setScrollPosition(m_position + m_rate, true); }
    void scrollPageDecrease() { setScrollPosition(m_position - m_thumbSize, true); }
    void scrollPageIncrease() { setScrollPosition(m_position + m_thumbSize, true); }
    void scrollToStart() { setScrollPosition(0, true); }
    void scrollToEnd() { setScrollPosition(m_range - m_thumbSize, true); }

    /// One arrow button by its nominal length (thickness across).
    wxSize getButtonSize() const;
    sbi::ScrollBarInterface& getInterface() const { return *m_interface; }

    void firePositionChangedEvent(int oldPosition);
    void fireRangeAndThumbChangedEvent(int oldRange, int oldThumbSize);

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;
    void DoGetSize(int* width, int* height) const override;

private:
    void onPaint(wxPaintEvent& event);
    int snapped(int value) const { return m_stepClamp ? value / m_stepClamp * m_stepClamp : value; }

    int m_thumbSize = 1;
    int m_range = 1;
    int m_position = 0;
    int m_rate = 10;
    int m_stepClamp = 0;
    std::unique_ptr<sbi::ScrollBarInterface> m_interface;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(KQScrollBar);
};

} // namespace wxUtils

wxDECLARE_EVENT(wxUTILS_SCROLLBAR_POSITION_CHANGED, wxUtils::KQScrollBarEvent);
wxDECLARE_EVENT(wxUTILS_SCROLLBAR_RANGE_AND_THUMB_CHANGED, wxUtils::KQScrollBarEvent);
