/*
 * Turns mouse input on the text field into caret moves and selections. Default handles clicks and,
 * when the pointer moves with the left button held, can hand over to DragSelect together with an
 * anchor position. DragSelect stretches the selection from that anchor until the button is
 * released, then switches back. Caret and selection live in the field; the states keep just click
 * flags, drag positions and timers.
 */
#include "widgets/controls/KQSimpleTextCtrlStates.h"

#include "widgets/controls/KQSimpleTextCtrl.h"

#include <wx/event.h>

#include <algorithm>

namespace wxUtils::KQSimpleTextCtrlStates {

namespace {
constexpr unsigned DefaultStateId = 0;
constexpr unsigned DragSelectStateId = 1;
} // namespace

BaseState::BaseState(const wxString& name, GuiController& controller, KQSimpleTextCtrl& control)
    : GuiState(name, controller), m_control(control)
{
}

Default::Default(GuiController& controller, KQSimpleTextCtrl& control) : BaseState("Default", controller, control)
{
    initTimer(m_clickTimer);
}

bool Default::OnLeftButtonDown(wxMouseEvent& event)
{
    // Read before SetFocus, which would otherwise hide that this click brought the focus.
    const bool hadFocus = m_control.hasFocus();
    m_control.SetFocus();
    const int position = m_control.pixelsToPosition(event.GetX());
    if (m_control.isEditable()) {
        if (hadFocus) {
            m_focusingClick = false;
        } else {
            m_focusingClick = true;
            if (m_control.hasKQStyle(KQSimpleTextCtrl::KQTE_SELECT_ALL_ON_CLICK))
                m_control.selectAll();
        }
        // Has to follow selectAll: it leaves the selection alone, so the text stays selected with
        // the caret at the click.
        m_control.setInsertionPoint(position);
    }
    // A press within 500 ms of a double click is the third click; the flag set here stops its
    // release from clearing the selection.
    if (m_doubleClickPending) {
        m_control.selectAll();
        m_doubleClickPending = false;
        m_tripleClickDone = true;
    }
    return false;
}

bool Default::OnLeftButtonUp(wxMouseEvent&)
{
    if (!m_doubleClickPending && !m_tripleClickDone && !m_focusingClick)
        m_control.clearSelection();
    return false;
}

bool Default::OnLeftButtonDoubleClick(wxMouseEvent& event)
{
    if (!m_control.isEditable())
        return false;
    int start = 0;
    int end = 0;
    m_control.getWord(m_control.pixelsToPosition(event.GetX()), start, end);
    m_control.select(start, end);
    m_control.setInsertionPoint(end);
    m_doubleClickPending = true;
    m_clickTimer.StartOnce(500);
    return false;
}

void Default::OnTimer(wxTimerEvent&)
{
    m_doubleClickPending = false;
    m_tripleClickDone = false;
    m_focusingClick = false;
}

bool Default::OnMouseMove(wxMouseEvent& event)
{
    if (!event.LeftIsDown() || !m_control.isEditable())
        return false;
    if (m_control.hasKQStyle(KQSimpleTextCtrl::KQTE_SELECT_ALL_ON_CLICK) && m_focusingClick)
        return false;
    int anchor = m_control.pixelsToPosition(getController().getInitialPoint().x);
    getController().setCurrentState(DragSelectStateId, &anchor);
    return false;
}

DragSelect::DragSelect(GuiController& controller, KQSimpleTextCtrl& control)
    : BaseState("DragSelect", controller, control)
{
    initTimer(m_scrollTimer);
}

void DragSelect::OnEntry(void* data)
{
    // Copied at once, because the pointer refers to a local variable of Default::OnMouseMove.
    m_anchor = m_current = data ? *static_cast<int*>(data) : m_control.getInsertionPoint();
    m_scrollTimer.Start(30);
    m_control.showCaret(false);
    if (!m_control.HasCapture())
        m_control.CaptureMouse();
}

void DragSelect::OnExit()
{
    // Capture may already be gone, and wxWidgets asserts on releasing a mouse that is not
    // captured.
    if (m_control.HasCapture())
        m_control.ReleaseMouse();
    m_scrollTimer.Stop();
    m_control.showCaret(true);
}

bool DragSelect::OnMouseMove(wxMouseEvent& event)
{
    m_current = m_control.pixelsToPosition(event.GetX());
    m_control.setInsertionPoint(m_current);
    // select ignores reversed ranges, so a drag from 7 back to 3 is passed as 3, 7.
    m_control.select(std::min(m_anchor, m_current), std::max(m_anchor, m_current));
    return true;
}

bool DragSelect::OnLeftButtonUp(wxMouseEvent&)
{
    m_control.setInsertionPoint(m_current);
    getController().setCurrentState(DefaultStateId, nullptr);
    return true;
}

void DragSelect::OnTimer(wxTimerEvent&)
{
    // Steps the caret one position per tick towards the last pointer position, scrolling until
    // that is visible.
    if (m_current < m_control.getFirstVisiblePosition())
        m_control.decrementInsertionPoint();
    else if (m_control.getLastVisiblePosition() < m_current)
        m_control.incrementInsertionPoint();
}

} // namespace wxUtils::KQSimpleTextCtrlStates
