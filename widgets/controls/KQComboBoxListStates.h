#pragma once
/// \file
/// The states of KQComboBoxListCtrl, registered under these numbers:
/// 0 "HoverState" (highlight under the pointer, keys, clicks, the wheel),
/// 1 "ThumbDragState" (the scroll-bar thumb follows the pointer within the
/// track), 2 "MouseDragUpState" and 3 "MouseDragDownState" (the button held
/// above or below the list: a line every 200 ms in the 20 rows next to it,
/// every 50 ms beyond), 4 "ScrollUpState", 5 "ScrollDownState",
/// 6 "ScrollPageUpState", 7 "ScrollPageDownState" (an arrow or the track
/// held: once at once, then after 400 ms every 50 ms). States 2 to 7 own
/// two timers each; every held state returns to 0 on the left release.

#include "widgets/statemachine/GuiController.h"

#include <wx/timer.h>

namespace wxUtils {

class KQComboBoxListCtrl;

/// A state of the combo's list.
class KQComboBoxState : public GuiState {
public:
    KQComboBoxState(const wxString& name, GuiController& controller, KQComboBoxListCtrl& list);

    /// The numbers the list registers its states under.
    enum StateId : unsigned {
        HoverId = 0,
        ThumbDragId = 1,
        MouseDragUpId = 2,
        MouseDragDownId = 3,
        ScrollUpId = 4,
        ScrollDownId = 5,
        ScrollPageUpId = 6,
        ScrollPageDownId = 7,
    };

protected:
    KQComboBoxListCtrl& m_list;
};

class HoverState : public KQComboBoxState {
public:
    HoverState(GuiController& controller, KQComboBoxListCtrl& list);
    bool OnMouseMove(wxMouseEvent& event) override;
    bool OnLeftButtonDown(wxMouseEvent& event) override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;
    bool OnLeftButtonDoubleClick(wxMouseEvent& event) override;
    bool OnMouseWheel(wxMouseEvent& event) override;
    bool OnMiddleButtonDown(wxMouseEvent& event) override;
    bool OnRightButtonDown(wxMouseEvent& event) override;
    /// Consumes every key: moves the highlight, Return applies, Escape closes.
    bool OnKeyDown(wxKeyEvent& event) override;
};

class ThumbDragState : public KQComboBoxState {
public:
    ThumbDragState(GuiController& controller, KQComboBoxListCtrl& list);
    void OnEntry(void* data) override;
    void OnExit() override;
    bool OnMouseMove(wxMouseEvent& event) override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;
};

/// A state with a first and a second timer of its own.
class KQComboBoxTimedState : public KQComboBoxState {
public:
    KQComboBoxTimedState(const wxString& name, GuiController& controller, KQComboBoxListCtrl& list);
    ~KQComboBoxTimedState() override;
    /// Both timers stop.
    void OnExit() override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;

protected:
    void startFirst(int milliseconds, bool oneShot);
    void startSecond(int milliseconds);
    bool isFirstTick(const wxTimerEvent& event) const { return event.GetId() == m_firstId; }
    bool firstRunning() const { return m_first.IsRunning(); }
    bool secondRunning() const { return m_second.IsRunning(); }

private:
    wxTimer m_first;
    wxTimer m_second;
    int m_firstId = 0;
};

/// Scrolling by one line while the button is held beyond one edge.
class KQComboBoxDragScrollState : public KQComboBoxTimedState {
public:
    /// `up`: beyond the top edge, else beyond the bottom edge.
    KQComboBoxDragScrollState(const wxString& name, GuiController& controller, KQComboBoxListCtrl& list, bool up);
    void OnEntry(void* data) override;
    bool OnMouseMove(wxMouseEvent& event) override;
    void OnTimer(wxTimerEvent& event) override;

private:
    void step();
    bool m_up;
};

class MouseDragUpState : public KQComboBoxDragScrollState {
public:
    MouseDragUpState(GuiController& controller, KQComboBoxListCtrl& list);
};

class MouseDragDownState : public KQComboBoxDragScrollState {
public:
    MouseDragDownState(GuiController& controller, KQComboBoxListCtrl& list);
};

/// Repeating one scroll action while an arrow or the track is held.
class KQComboBoxRepeatState : public KQComboBoxTimedState {
public:
    using KQComboBoxTimedState::KQComboBoxTimedState;
    void OnEntry(void* data) override;
    void OnTimer(wxTimerEvent& event) override;

protected:
    /// The scroll action that repeats.
    virtual void act() = 0;
};

class ScrollUpState : public KQComboBoxRepeatState {
public:
    ScrollUpState(GuiController& controller, KQComboBoxListCtrl& list);

protected:
    void act() override;
};

class ScrollDownState : public KQComboBoxRepeatState {
public:
    ScrollDownState(GuiController& controller, KQComboBoxListCtrl& list);

protected:
    void act() override;
};

class ScrollPageUpState : public KQComboBoxRepeatState {
public:
    ScrollPageUpState(GuiController& controller, KQComboBoxListCtrl& list);

protected:
    void act() override;
};

class ScrollPageDownState : public KQComboBoxRepeatState {
public:
    ScrollPageDownState(GuiController& controller, KQComboBoxListCtrl& list);

protected:
    void act() override;
};

} // namespace wxUtils
