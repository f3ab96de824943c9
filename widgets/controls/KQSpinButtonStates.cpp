/*
 * Turns the spin button's mouse input into spin events through four states that share one button
 * and one controller. A press leads from waiting to a held half; a release there goes back to
 * waiting, while a real move goes on to dragging. The controller's initial point is the shared
 * reference for both the start of a drag and its steps. Whatever a state takes on entry, the
 * capture or running timers, it gives back in OnExit, so every way out of it cleans up alike.
 */
#include "widgets/controls/KQSpinButtonStates.h"

#include "widgets/controls/KQSpinButton.h"

namespace wxUtils::KQSpinButtonStates {

// Runs from the button's constructor, before the window is created. WaitState therefore has no
// OnEntry that would touch the window, and all states are registered before the first one is
// entered.
void registerStates(KQSpinButton& button)
{
    GuiController& controller = button.getController();
    controller.registerState(WaitStateId, new WaitState(button));
    controller.registerState(ClickedUpStateId, new ClickedUpState(button));
    controller.registerState(ClickedDownStateId, new ClickedDownState(button));
    controller.registerState(DragSpinStateId, new DragSpinState(button));
    controller.setCurrentState(WaitStateId, nullptr);
}

KQSpinButtonState::KQSpinButtonState(const wxString& name, KQSpinButton& button)
    : GuiState(name, button.getController()), m_button(button)
{
}

void KQSpinButtonState::send(wxEventType type) { m_button.sendSpinEvent(type); }

// No entry data is passed; none of the OnEntry methods here reads any.
void KQSpinButtonState::go(StateId id) { getController().setCurrentState(id, nullptr); }

void KQSpinButtonState::highlight(int half, bool erase)
{
    m_button.setHighlight(half);
    m_button.Refresh(erase);
}

void KQSpinButtonState::captureMouse()
{
    // wxWidgets objects to a window capturing the mouse twice, hence the test.
    if (!m_button.HasCapture())
        m_button.CaptureMouse();
}

void KQSpinButtonState::releaseMouse()
{
    // After a lost capture the state is left with the mouse already gone, and ReleaseMouse must
    // not be called then.
    if (m_button.HasCapture())
        m_button.ReleaseMouse();
}

// ---- waiting -----------------------------------------------------------------

bool WaitState::OnLeftButtonDown(wxMouseEvent& event)
{
    // Holding the focus is what lets a later focus loss end a drag.
    m_button.SetFocus();
    // The halving is an integer division, as in the button's paint code: at height 25, y 0 to 11
    // is the upper half and 12 onwards the lower.
    const bool upper = event.GetY() < m_button.GetSize().y / 2;
    go(upper ? ClickedUpStateId : ClickedDownStateId);
    return false;
}

bool WaitState::OnLeftButtonDoubleClick(wxMouseEvent& event)
{
    // A second press of the half: the drag reference is this press too.
    getController().setInitialPoint(event.GetPosition());
    return OnLeftButtonDown(event);
}

bool WaitState::OnMouseMove(wxMouseEvent& event)
{
    highlight(event.GetY() < m_button.GetSize().y / 2 ? KQSpinButton::HighlightUpper : KQSpinButton::HighlightLower,
              false);
    return false;
}

void WaitState::OnMouseLeave(wxMouseEvent&) { highlight(KQSpinButton::HighlightNone, false); }

// ---- a half held down --------------------------------------------------------

ClickedState::ClickedState(const wxString& name, KQSpinButton& button, bool up)
    : KQSpinButtonState(name, button), m_up(up), m_delayTimerId(initTimer(m_delayTimer)),
      m_repeatTimerId(initTimer(m_repeatTimer))
{
}

wxEventType ClickedState::stepEvent() const { return m_up ? wxUTILS_EVT_SPIN_INCREMENT : wxUTILS_EVT_SPIN_DECREMENT; }

void ClickedState::OnEntry(void*)
{
    highlight(m_up ? KQSpinButton::HighlightUpper : KQSpinButton::HighlightLower, true);
    captureMouse();
    // The timer is a repeating one; OnTimer stops it at its first tick.
    m_delayTimer.Start(InitialDelay);
}

void ClickedState::OnExit()
{
    highlight(KQSpinButton::HighlightNone, true);
    releaseMouse();
    m_delayTimer.Stop();
    m_repeatTimer.Stop();
}

// The delay's tick only starts the repeat and sends no step itself. Held for 900 ms, a half steps
// at about 600 and 800 ms, and the release adds a third step.
void ClickedState::OnTimer(wxTimerEvent& event)
{
    if (event.GetId() == m_delayTimerId) {
        m_delayTimer.Stop();
        m_repeatTimer.Start(RepeatInterval);
    } else if (event.GetId() == m_repeatTimerId) {
        send(stepEvent());
    }
}

bool ClickedState::OnLeftButtonUp(wxMouseEvent&)
{
    // Events are handled synchronously, so the owner has seen both the step and the completion
    // before the state changes.
    send(stepEvent());
    send(wxUTILS_EVT_SPIN_COMPLETE);
    go(WaitStateId);
    return false;
}

bool ClickedState::OnMouseMove(wxMouseEvent& event)
{
    // A motion report at the press point itself (the toolkit sends one when
    // the pointer is grabbed) is no move. The motion that starts the drag
    // is its first motion too, so a single jump of 6 px already steps.
    if (event.GetPosition() == getController().getInitialPoint())
        return false;
    // The state must change before the event is dispatched again, or the motion would come back to
    // this handler instead of reaching DragSpinState.
    go(DragSpinStateId);
    return getController().OnEvent(event);
}

// ---- dragging ----------------------------------------------------------------

void DragSpinState::OnEntry(void*)
{
    captureMouse();
    send(wxUTILS_EVT_SPIN_BEGIN_DRAG);
}

void DragSpinState::OnExit()
{
    highlight(KQSpinButton::HighlightNone, true);
    releaseMouse();
}

// With the reference at y 50, 55 does nothing and 56 sends one decrement and becomes the new
// reference; the next step then needs 62 or 50. A jump of 30 px is still a single step, since the
// reference moves to the pointer.
bool DragSpinState::OnMouseMove(wxMouseEvent& event)
{
    GuiController& controller = getController();
    const int y = event.GetY();
    const int reference = controller.getInitialPoint().y;
    if (y > reference + StepThreshold) {
        highlight(KQSpinButton::HighlightLower, true);
        send(wxUTILS_EVT_SPIN_DECREMENT);
        controller.setInitialPoint(event.GetPosition());
    } else if (y < reference - StepThreshold) {
        highlight(KQSpinButton::HighlightUpper, true);
        send(wxUTILS_EVT_SPIN_INCREMENT);
        controller.setInitialPoint(event.GetPosition());
    }
    return true;
}

bool DragSpinState::OnLeftButtonUp(wxMouseEvent&)
{
    send(wxUTILS_EVT_SPIN_END_DRAG);
    send(wxUTILS_EVT_SPIN_COMPLETE);
    go(WaitStateId);
    return false;
}

// Neither END_DRAG nor COMPLETE follows here, so an owner that prepares something on BEGIN_DRAG
// has to wind it up on CANCELLED too. Steps already sent are not taken back.
bool DragSpinState::OnRightButtonUp(wxMouseEvent&)
{
    send(wxUTILS_EVT_SPIN_CANCELLED);
    go(WaitStateId);
    return false;
}

void DragSpinState::OnKillFocus(wxFocusEvent&) { go(WaitStateId); }

} // namespace wxUtils::KQSpinButtonStates
