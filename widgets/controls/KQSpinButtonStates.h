#pragma once
/// \file
/// The states of KQSpinButton's controller: waiting (hover highlight),
/// a half held down (click step on release, auto-repeat after a delay) and
/// a vertical drag that steps per 6 px.

#include "widgets/statemachine/GuiController.h"

#include <wx/timer.h>

namespace wxUtils {

class KQSpinButton;

namespace KQSpinButtonStates {

enum StateId : unsigned { WaitStateId = 0, ClickedUpStateId = 1, ClickedDownStateId = 2, DragSpinStateId = 3 };

/// Registers the four states with the button's controller and enters the
/// waiting state.
void registerStates(KQSpinButton& button);

class KQSpinButtonState : public GuiState {
public:
    KQSpinButtonState(const wxString& name, KQSpinButton& button);

protected:
    void send(wxEventType type);
    void go(StateId id);
    /// Sets the highlight and repaints (erasing or not).
    void highlight(int half, bool erase);
    void captureMouse();
    void releaseMouse();

    KQSpinButton& m_button;
};

class WaitState : public KQSpinButtonState {
public:
    explicit WaitState(KQSpinButton& button) : KQSpinButtonState("WaitState", button) {}
    bool OnLeftButtonDown(wxMouseEvent& event) override;
    bool OnLeftButtonDoubleClick(wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event) override;
    void OnMouseLeave(wxMouseEvent& event) override;
};

/// One half held down; `up` tells which.
class ClickedState : public KQSpinButtonState {
public:
    ClickedState(const wxString& name, KQSpinButton& button, bool up);
    void OnEntry(void* data) override;
    void OnExit() override;
    void OnTimer(wxTimerEvent& event) override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event) override;

    static constexpr int InitialDelay = 400;
    static constexpr int RepeatInterval = 200;

private:
    wxEventType stepEvent() const;

    bool m_up;
    wxTimer m_delayTimer;
    wxTimer m_repeatTimer;
    int m_delayTimerId;
    int m_repeatTimerId;
};

class ClickedUpState : public ClickedState {
public:
    explicit ClickedUpState(KQSpinButton& button) : ClickedState("ClickedUpState", button, true) {}
};

class ClickedDownState : public ClickedState {
public:
    explicit ClickedDownState(KQSpinButton& button) : ClickedState("ClickedDownState", button, false) {}
};

class DragSpinState : public KQSpinButtonState {
public:
    explicit DragSpinState(KQSpinButton& button) : KQSpinButtonState("DragSpinState", button) {}
    void OnEntry(void* data) override;
    void OnExit() override;
    bool OnMouseMove(wxMouseEvent& event) override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;
    bool OnRightButtonUp(wxMouseEvent& event) override;
    void OnKillFocus(wxFocusEvent& event) override;

    /// A step needs a vertical move of more than this from the last step.
    static constexpr int StepThreshold = 5;
};

} // namespace KQSpinButtonStates
} // namespace wxUtils
