#pragma once
/// \file
/// sbi::ScrollBarInterface: the orientation-dependent half of a KQScrollBar:
/// its geometry (lengths along the bar's axis, thickness across it), hit
/// testing, drawing, and the GUI controller with the bar's seven mouse
/// states. The vertical form computes every rectangle; the horizontal form
/// is the same with x and y, width and height exchanged.
///
/// Lengths: thickness T (17, thin 10), nominal button length B (18, thin 9,
/// no buttons on a thin bar); a bar shorter than 2B splits its length
/// between two buttons overlapping by one pixel; the thumb is the track's
/// share range - thumb of the range taken off the track, at least 30 px and
/// at most the track.

#include "widgets/statemachine/GuiController.h"

#include <wx/gdicmn.h>
#include <wx/timer.h>

#include <memory>

class wxDC;

namespace wxUtils {
class KQScrollBar;
}

namespace sbi {

/// The part of the bar under a point.
enum HotPart : int {
    HotNone = 0,
    HotDecreaseButton = 1,
    HotIncreaseButton = 2,
    HotPageDecrease = 4,
    HotPageIncrease = 8,
    HotThumb = 16,
};

/// The controller's state ids.
enum StateId : unsigned {
    Hover = 0,
    ThumbDrag = 1,
    ScrollDecrease = 2,
    ScrollIncrease = 3,
    ScrollPageDecrease = 4,
    ScrollPageIncrease = 5,
    ScrollPageReached = 6,
};

class ScrollBarInterface {
public:
    static std::unique_ptr<ScrollBarInterface> make(wxUtils::KQScrollBar& bar, bool vertical, bool thin);
    virtual ~ScrollBarInterface();
    ScrollBarInterface(const ScrollBarInterface&) = delete;
    ScrollBarInterface& operator=(const ScrollBarInterface&) = delete;

    /// Sets the cross dimension to the thickness.
    virtual void constrainSize(int& width, int& height) const = 0;
    virtual void draw(wxDC& dc) const;
    /// The client length along the axis.
    virtual int getLength() const = 0;
    wxRect getTrackRect() const;
    wxRect getThumbRect() const;
    wxRect getDecreaseButtonRect() const;
    wxRect getIncreaseButtonRect() const;
    wxRect getPageDecreaseRect() const;
    wxRect getPageIncreaseRect() const;
    virtual wxSize getButtonSize() const = 0;
    virtual int getAxisCoordinate(int x, int y) const = 0;

    /// Connects the controller to the bar's mouse events and enters Hover.
    void connect();
    /// The first part containing the point: thumb, buttons, page areas.
    HotPart hitTest(const wxPoint& point) const;
    HotPart getHotPart() const { return m_hot; }
    /// Stores the part; repaints when it changed.
    void setHotPart(HotPart part);
    /// The position for a thumb whose leading edge is at axis coordinate
    /// `edge`; nothing when the thumb fills its track.
    void dragThumbTo(int edge);
    /// Thumb offset plus the decrease button's length: the thumb's leading edge.
    int getThumbStart() const;
    wxUtils::KQScrollBar& getBar() const { return m_bar; }
    wxUtils::GuiController& getController() { return m_controller; }
    bool isThin() const { return m_thin; }
    int getThickness() const { return m_thin ? 10 : 17; }
    int getNominalButtonLength() const { return m_thin ? 9 : 18; }

protected:
    ScrollBarInterface(wxUtils::KQScrollBar& bar, bool thin);
    /// A rectangle given as the vertical bar's (x across, y along).
    virtual wxRect orient(const wxRect& vertical) const = 0;
    virtual void drawBar(wxDC& dc, const wxRect& whole, const wxRect& decrease, const wxRect& increase,
                         const wxRect& thumb, int flags) const = 0;

private:
    struct Axis {
        int decrease;  // D
        int increase;  // I
        int track;     // K
        int thumb;     // S
        int offset;    // O
    };
    Axis axis() const;

    wxUtils::KQScrollBar& m_bar;
    bool m_thin;
    HotPart m_hot = HotNone;
    wxUtils::GuiController m_controller;
};

// ---- states ---------------------------------------------------------------

class BaseState : public wxUtils::GuiState {
public:
    BaseState(const wxString& name, ScrollBarInterface& strategy);

protected:
    /// The pointer in the bar's client coordinates, now.
    wxPoint mousePosition() const;
    void go(StateId id) { m_strategy.getController().setCurrentState(id, nullptr); }
    void releaseCapture() const;

    ScrollBarInterface& m_strategy;
    wxUtils::KQScrollBar& m_bar;
};

class HoverState : public BaseState {
public:
    explicit HoverState(ScrollBarInterface& strategy) : BaseState("HoverState", strategy) {}
    bool OnMouseMove(wxMouseEvent& event) override;
    void OnMouseLeave(wxMouseEvent& event) override;
    bool OnLeftButtonDown(wxMouseEvent& event) override;
    bool OnLeftButtonDoubleClick(wxMouseEvent& event) override { return OnLeftButtonDown(event); }
};

class ThumbDragState : public BaseState {
public:
    explicit ThumbDragState(ScrollBarInterface& strategy) : BaseState("ThumbDragState", strategy) {}
    void OnEntry(void* data) override;
    void OnExit() override;
    bool OnMouseMove(wxMouseEvent& event) override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;

private:
    int m_grabOffset = 0;
};

/// Acts once on entry, again after the initial delay, then at every repeat
/// interval until the left button is released.
class HoldLeftButtonState : public BaseState {
public:
    HoldLeftButtonState(const wxString& name, ScrollBarInterface& strategy) : BaseState(name, strategy) {}
    void OnEntry(void* data) override;
    void OnExit() override;
    void OnTimer(wxTimerEvent& event) override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;

    virtual int getInitialDelay() const { return 400; }
    virtual int getRepeatInterval() const { return 50; }
    virtual void doAction(const wxPoint& mouse) = 0;

protected:
    wxPoint m_pressPoint;

private:
    wxTimer m_delayTimer;
    wxTimer m_repeatTimer;
    int m_delayTimerId = -1;
    int m_repeatTimerId = -1;
    bool m_timersSetUp = false;
};

class ScrollDecreaseState : public HoldLeftButtonState {
public:
    explicit ScrollDecreaseState(ScrollBarInterface& s) : HoldLeftButtonState("ScrollDecreaseState", s) {}
    void doAction(const wxPoint& mouse) override;
};

class ScrollIncreaseState : public HoldLeftButtonState {
public:
    explicit ScrollIncreaseState(ScrollBarInterface& s) : HoldLeftButtonState("ScrollIncreaseState", s) {}
    void doAction(const wxPoint& mouse) override;
};

class ScrollPageDecreaseState : public HoldLeftButtonState {
public:
    explicit ScrollPageDecreaseState(ScrollBarInterface& s) : HoldLeftButtonState("ScrollPageDecreaseState", s) {}
    void doAction(const wxPoint& mouse) override;
};

class ScrollPageIncreaseState : public HoldLeftButtonState {
public:
    explicit ScrollPageIncreaseState(ScrollBarInterface& s) : HoldLeftButtonState("ScrollPageIncreaseState", s) {}
    void doAction(const wxPoint& mouse) override;
};

/// Paging has brought the thumb under the press point; moving off the
/// thumb again resumes paging towards the pointer.
class ScrollPageReachedState : public BaseState {
public:
    explicit ScrollPageReachedState(ScrollBarInterface& s) : BaseState("ScrollPageReachedState", s) {}
    void OnEntry(void* data) override;
    void OnExit() override;
    bool OnMouseMove(wxMouseEvent& event) override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;
};

} // namespace sbi
