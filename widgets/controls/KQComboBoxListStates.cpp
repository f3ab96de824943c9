/*
 * Holds the mouse, key and timer behaviour of the open list as states, one of them current at a
 * time. Hover is the resting state: it follows the pointer, handles keys and picks entries, and a
 * press on the scroll bar or a drag past the top or bottom leads from it to another state. The
 * others scroll by pointer movement or by timer and return to hover when the left button is
 * released. Scroll position and highlight live in the list; the states keep just their timers and
 * direction.
 */
#include "widgets/controls/KQComboBoxListStates.h"

#include "widgets/controls/KQComboBoxListCtrl.h"

#include <wx/utils.h>

namespace wxUtils {

namespace {
// Five rows a second in the slow zone, twenty in the fast one.
constexpr int ComboDragSlowMs = 200;
constexpr int ComboDragFastMs = 50;
constexpr int ComboRepeatDelayMs = 400;
constexpr int ComboRepeatMs = 50;
} // namespace

// The list is kept by reference, so a state must not outlive it; the list's destructor drops the
// controller for that reason.
KQComboBoxState::KQComboBoxState(const wxString& name, GuiController& controller, KQComboBoxListCtrl& list)
    : GuiState(name, controller), m_list(list)
{
}

// ---- 0: hover ------------------------------------------------------------------

HoverState::HoverState(GuiController& controller, KQComboBoxListCtrl& list)
    : KQComboBoxState("HoverState", controller, list)
{
}

bool HoverState::OnMouseMove(wxMouseEvent& event)
{
    const wxPoint at = event.GetPosition();
    // Over the entries the highlight follows the pointer whether or not a button is down.
    if (m_list.hitTestDropDownList(at)) {
        m_list.highlightAtPosition(at);
        return true;
    }
    // Past the edges, movement matters only as a drag. The captured pointer reports such points
    // too, with y below 0 or beyond the height.
    if (!event.LeftIsDown() || !m_list.IsShown())
        return false;
    if (m_list.hitTestScrollUpZone(at) || m_list.hitTestFastScrollUpZone(at)) {
        getController().setCurrentState(MouseDragUpId, nullptr);
        return true;
    }
    if (m_list.hitTestScrollDownZone(at) || m_list.hitTestFastScrollDownZone(at)) {
        getController().setCurrentState(MouseDragDownId, nullptr);
        return true;
    }
    return false;
}

bool HoverState::OnLeftButtonDown(wxMouseEvent& event)
{
    const wxPoint at = event.GetPosition();
    unsigned next = HoverId;
    if (m_list.hitTestScrollbarThumb(at))
        next = ThumbDragId;
    else if (m_list.hitTestScrollbarTopButton(at))
        next = ScrollUpId;
    else if (m_list.hitTestScrollbarBottomButton(at))
        next = ScrollDownId;
    else if (m_list.hitTestScrollbarTopZone(at))
        next = ScrollPageUpId;
    else if (m_list.hitTestScrollbarBottomZone(at))
        next = ScrollPageDownId;
    // HoverId stands for no hit on the scroll bar, which includes a hidden bar, as its tests then
    // answer false.
    if (next == HoverId)
        return false; // an entry is chosen on the release
    getController().setCurrentState(next, nullptr);
    return true;
}

bool HoverState::OnLeftButtonUp(wxMouseEvent& event)
{
    if (!m_list.hitTestDropDownList(event.GetPosition()))
        return false;
    // Applies the current highlight, not an index worked out from the release point; the mouse
    // moves before it have brought the highlight there.
    m_list.closeList(true);
    return true;
}

// The second press of a quick pair arrives as a double click, so without this handler fast
// clicking on an arrow would lose steps. It scrolls one row and starts no repeat.
bool HoverState::OnLeftButtonDoubleClick(wxMouseEvent& event)
{
    const wxPoint at = event.GetPosition();
    if (m_list.hitTestScrollbarTopButton(at))
        m_list.scrollUp();
    else if (m_list.hitTestScrollbarBottomButton(at))
        m_list.scrollDown();
    else
        return false;
    return true;
}

bool HoverState::OnMouseWheel(wxMouseEvent& event)
{
    // One row per event, however large the rotation.
    if (event.GetWheelRotation() > 0)
        m_list.scrollUp();
    else if (event.GetWheelRotation() < 0)
        m_list.scrollDown();
    return true;
}

bool HoverState::OnMiddleButtonDown(wxMouseEvent&)
{
    m_list.closeList(false);
    return true;
}

bool HoverState::OnRightButtonDown(wxMouseEvent&)
{
    m_list.closeList(false);
    return true;
}

bool HoverState::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_DOWN:
    case WXK_RIGHT:
        m_list.highlightNextItem();
        break;
    case WXK_UP:
    case WXK_LEFT:
        m_list.highlightPreviousItem();
        break;
    case WXK_HOME:
        m_list.highlightFirstItem();
        break;
    case WXK_END:
        m_list.highlightLastItem();
        break;
    case WXK_PAGEUP:
        m_list.highlightPageUpItem();
        break;
    case WXK_PAGEDOWN:
        m_list.highlightPageDownItem();
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        m_list.closeList(true);
        break;
    case WXK_ESCAPE:
        m_list.closeList(false);
        break;
    default:
        break; // consumed: nothing is typed into the field while the list is open
    }
    return true;
}

// ---- 1: dragging the thumb -------------------------------------------------------

ThumbDragState::ThumbDragState(GuiController& controller, KQComboBoxListCtrl& list)
    : KQComboBoxState("ThumbDragState", controller, list)
{
}

// Entry gets no mouse event, so the pointer is read from the system and turned into the client
// coordinates that the later move events use.
void ThumbDragState::OnEntry(void*)
{
    m_list.beginDragScrolling();
    getController().setInitialPoint(m_list.ScreenToClient(wxGetMousePosition()));
}

void ThumbDragState::OnExit() { m_list.endDragScrolling(); }

bool ThumbDragState::OnMouseMove(wxMouseEvent& event)
{
    const wxPoint at = event.GetPosition();
    const int delta = at.y - getController().getInitialPoint().y;
    // Moved along on each event, so delta is the step since the last one, not since the press. If
    // the pointer goes from 220 to 260 and back to 215 on a bar 244 high, the first move is
    // dropped and the second counts as -45.
    getController().setInitialPoint(at);
    const wxRect bar = m_list.getScrollbarRect();
    const bool inTrack = at.y >= bar.y + 16 && at.y <= bar.GetBottom() - 16;
    if (!inTrack || delta == 0)
        return false; // movement outside the track is lost
    m_list.updateDragScrolling(delta);
    return true;
}

bool ThumbDragState::OnLeftButtonUp(wxMouseEvent&)
{
    getController().setCurrentState(HoverId, nullptr);
    return true;
}

// ---- timed states ------------------------------------------------------------------

KQComboBoxTimedState::KQComboBoxTimedState(const wxString& name, GuiController& controller,
                                           KQComboBoxListCtrl& list)
    : KQComboBoxState(name, controller, list)
{
    // The id tells the two timers apart when a tick arrives.
    m_firstId = initTimer(m_first);
    initTimer(m_second);
}

KQComboBoxTimedState::~KQComboBoxTimedState()
{
    m_first.Stop();
    m_second.Stop();
}

// Without this, a running timer would go on scrolling after the state was left.
void KQComboBoxTimedState::OnExit()
{
    m_first.Stop();
    m_second.Stop();
}

// Ends the scrolling without choosing an entry; the list stays open.
bool KQComboBoxTimedState::OnLeftButtonUp(wxMouseEvent&)
{
    getController().setCurrentState(HoverId, nullptr);
    return true;
}

// Each start stops the other timer, so at most one of the two runs.
void KQComboBoxTimedState::startFirst(int milliseconds, bool oneShot)
{
    m_second.Stop();
    m_first.Start(milliseconds, oneShot);
}

void KQComboBoxTimedState::startSecond(int milliseconds)
{
    m_first.Stop();
    m_second.Start(milliseconds, wxTIMER_CONTINUOUS);
}

// ---- 2, 3: dragging beyond an edge -------------------------------------------------

KQComboBoxDragScrollState::KQComboBoxDragScrollState(const wxString& name, GuiController& controller,
                                                     KQComboBoxListCtrl& list, bool up)
    : KQComboBoxTimedState(name, controller, list), m_up(up)
{
}

void KQComboBoxDragScrollState::step()
{
    if (m_up)
        m_list.scrollUp();
    else
        m_list.scrollDown();
}

void KQComboBoxDragScrollState::OnEntry(void*)
{
    // The first row moves at once rather than after 200 ms. The slow pace also holds for a drag
    // that begins in the fast zone, until the next mouse move.
    step();
    startFirst(ComboDragSlowMs, wxTIMER_CONTINUOUS);
}

bool KQComboBoxDragScrollState::OnMouseMove(wxMouseEvent& event)
{
    const wxPoint at = event.GetPosition();
    const bool fast = m_up ? m_list.hitTestFastScrollUpZone(at) : m_list.hitTestFastScrollDownZone(at);
    const bool slow = m_up ? m_list.hitTestScrollUpZone(at) : m_list.hitTestScrollDownZone(at);
    if (fast) {
        // Starting a running timer again would put off its next tick, and steady mouse movement
        // could then hold up the scrolling.
        if (!secondRunning())
            startSecond(ComboDragFastMs);
    } else if (slow) {
        if (!firstRunning())
            startFirst(ComboDragSlowMs, wxTIMER_CONTINUOUS);
    } else if (m_list.hitTestDropDownList(at)) {
        // Beside the list or over its scroll bar none of the tests apply, and the scrolling keeps
        // its pace.
        getController().setCurrentState(HoverId, nullptr);
    }
    return true;
}

void KQComboBoxDragScrollState::OnTimer(wxTimerEvent&) { step(); }

MouseDragUpState::MouseDragUpState(GuiController& controller, KQComboBoxListCtrl& list)
    : KQComboBoxDragScrollState("MouseDragUpState", controller, list, true)
{
}

MouseDragDownState::MouseDragDownState(GuiController& controller, KQComboBoxListCtrl& list)
    : KQComboBoxDragScrollState("MouseDragDownState", controller, list, false)
{
}

// ---- 4 to 7: holding an arrow or the track -------------------------------------------

void KQComboBoxRepeatState::OnEntry(void*)
{
    // The action runs at 0 ms, then at about 450, 500 and 550: the tick at 400 just switches
    // timers. A short click therefore gives a single step.
    startFirst(ComboRepeatDelayMs, wxTIMER_ONE_SHOT);
    act();
}

void KQComboBoxRepeatState::OnTimer(wxTimerEvent& event)
{
    // The first tick ends the delay; from then on the action repeats,
    // wherever the pointer is.
    if (isFirstTick(event))
        startSecond(ComboRepeatMs);
    else
        act();
}

ScrollUpState::ScrollUpState(GuiController& controller, KQComboBoxListCtrl& list)
    : KQComboBoxRepeatState("ScrollUpState", controller, list)
{
}

// At the top the list ignores the call, so the repeat may run on until the release.
void ScrollUpState::act() { m_list.scrollUp(); }

ScrollDownState::ScrollDownState(GuiController& controller, KQComboBoxListCtrl& list)
    : KQComboBoxRepeatState("ScrollDownState", controller, list)
{
}

void ScrollDownState::act() { m_list.scrollDown(); }

ScrollPageUpState::ScrollPageUpState(GuiController& controller, KQComboBoxListCtrl& list)
    : KQComboBoxRepeatState("ScrollPageUpState", controller, list)
{
}

// Repeats do not look at the thumb, so holding the button pages on past the pointer to the top of
// the list.
void ScrollPageUpState::act() { m_list.scrollPageUp(); }

ScrollPageDownState::ScrollPageDownState(GuiController& controller, KQComboBoxListCtrl& list)
    : KQComboBoxRepeatState("ScrollPageDownState", controller, list)
{
}

void ScrollPageDownState::act() { m_list.scrollPageDown(); }

} // namespace wxUtils
