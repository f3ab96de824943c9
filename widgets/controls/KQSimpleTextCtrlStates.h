#pragma once
/// \file
/// The mouse states of KQSimpleTextCtrl: "Default" places the caret,
/// selects a word on a double click and everything on a triple click;
/// "DragSelect" selects while the left button is held, scrolling every
/// 30 ms when the pointer is beyond the visible text.

#include "widgets/statemachine/GuiController.h"

#include <wx/timer.h>

namespace wxUtils {

class KQSimpleTextCtrl;

namespace KQSimpleTextCtrlStates {

class BaseState : public GuiState {
public:
    BaseState(const wxString& name, GuiController& controller, KQSimpleTextCtrl& control);

protected:
    KQSimpleTextCtrl& m_control;
};

class Default : public BaseState {
public:
    Default(GuiController& controller, KQSimpleTextCtrl& control);
    bool OnLeftButtonDown(wxMouseEvent& event) override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;
    bool OnLeftButtonDoubleClick(wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event) override;
    void OnTimer(wxTimerEvent& event) override;

private:
    wxTimer m_clickTimer;
    bool m_doubleClickPending = false;
    bool m_tripleClickDone = false;
    bool m_focusingClick = false;
};

class DragSelect : public BaseState {
public:
    DragSelect(GuiController& controller, KQSimpleTextCtrl& control);
    /// `data` points at the anchor position (an int).
    void OnEntry(void* data) override;
    void OnExit() override;
    bool OnMouseMove(wxMouseEvent& event) override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;
    void OnTimer(wxTimerEvent& event) override;

private:
    wxTimer m_scrollTimer;
    int m_anchor = 0;
    int m_current = 0;
};

} // namespace KQSimpleTextCtrlStates
} // namespace wxUtils
