/*
 * Draws a check box by hand and turns mouse and keyboard input into state changes. A release over
 * the window or the Space key reaches apply(), which advances m_state, repaints and sends the
 * event, while the setState overloads only store and repaint. onPaint derives the picture afresh
 * from the state, the hover flag, the focus and the enabled flag, so a change of these needs a
 * Refresh to show.
 */
#include "widgets/controls/KQCheckBox.h"

#include "widgets/GUIServices.h"

#include <wx/dcbuffer.h>

#include <algorithm>

wxDEFINE_EVENT(wxUTILS_EVT_CHECKBOX_CHANGED, wxUtils::KQCheckBoxEvent);

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQCheckBox, KQWindow);

namespace {
constexpr int BoxSize = 13;
} // namespace

KQCheckBoxEvent::KQCheckBoxEvent(wxEventType type, KQCheckBox* box) : wxCommandEvent(type), m_box(box)
{
    // Without a box the event keeps its default object and id. The pointer is not owned, so a
    // stored copy of the event must not outlive the box.
    if (box) {
        SetEventObject(box);
        SetId(box->GetId());
    }
}

KQCheckBox::KQCheckBox(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                       const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    Create(parent, id, label, pos, size, kqStyle, name);
}

bool KQCheckBox::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                        const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    if (!KQWindow::Create(parent, id, pos, size, kqStyle, name))
        return false;
    SetMinSize(size);
    m_label = label;
    SetFont(GUIServices::getInstance()->getStandardFont());
    Bind(wxEVT_PAINT, &KQCheckBox::onPaint, this);
    // onPaint clears the whole client area itself; erasing the background first would only add
    // flicker.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { Refresh(false); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent&) { Refresh(false); });
    Bind(wxEVT_LEFT_DOWN, &KQCheckBox::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &KQCheckBox::onLeftUp, this);
    Bind(wxEVT_KEY_UP, &KQCheckBox::onKeyUp, this);
    Bind(wxEVT_MOTION, &KQCheckBox::onMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &KQCheckBox::onLeave, this);
    // wxWidgets asserts when a capturing window leaves this event unhandled. Nothing needs
    // undoing, as no press state is stored.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    return true;
}

void KQCheckBox::setState(bool checked)
{
    m_state = checked ? Checked : Unchecked;
    Refresh();
}

void KQCheckBox::setState(State state)
{
    if (state == Indeterminate && !hasKQStyle(KQCB_THREE_STATE))
        return;
    m_state = state;
    Refresh();
}

void KQCheckBox::setLabel(const wxString& label)
{
    m_label = label;
    Refresh();
}

void KQCheckBox::updateState()
{
    // No repaint here: apply() refreshes afterwards, and other callers have to do the same.
    m_state = m_state == Checked ? Unchecked : Checked;
}

void KQCheckBox::fireStateChangedEvent()
{
    KQCheckBoxEvent event(wxUTILS_EVT_CHECKBOX_CHANGED, this);
    event.setState(m_state);
    event.SetClientData(getUserData());
    GetEventHandler()->ProcessEvent(event);
}

wxSize KQCheckBox::DoGetBestSize() const
{
    if (m_label.empty())
        return {BoxSize, BoxSize};
    const wxSize text = GetTextExtent(m_label);
    // With a 50 by 16 label and the default spacing of 6 this gives 13 + 6 + 50 = 69 wide and 16
    // high.
    return {BoxSize + m_spacing + text.x, std::max(BoxSize, text.y)};
}

void KQCheckBox::apply()
{
    // Read-only blocks the change but not the event: handlers are still called, with the unchanged
    // state.
    if (!hasKQStyle(KQCB_READ_ONLY)) {
        updateState();
        Refresh();
    }
    fireStateChangedEvent();
}

void KQCheckBox::onPaint(wxPaintEvent&)
{
    const GUIServices& gui = *GUIServices::getInstance();
    wxBufferedPaintDC dc(this);
    auto* libraryParent = dynamic_cast<KQWindow*>(GetParent());
    if (hasKQStyle(KQCB_THREE_STATE) && libraryParent)
        dc.SetBackground(wxBrush(libraryParent->GetBackgroundColour()));
    else
        dc.SetBackground(gui.getDialogBackgroundBrush());
    dc.Clear();
    // Indeterminate sets both flags, since it also differs from Unchecked.
    gui.drawCheckBox(dc, wxPoint(0, 0), m_state != Unchecked, m_state == Indeterminate, isEnabled(),
                     HasFocus(), m_hovered, true);
    if (m_label.empty())
        return;
    dc.SetFont(gui.getStandardFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxPoint at(BoxSize + m_spacing, 0);
    if (isEnabled())
        gui.drawControlTitleText(dc, m_label, at);
    else
        gui.drawControlDisabledText(dc, m_label, at);
}

void KQCheckBox::onLeftDown(wxMouseEvent&)
{
    if (isEnabled() && !HasCapture())
        CaptureMouse();
}

void KQCheckBox::onLeftUp(wxMouseEvent&)
{
    // The capture delivers releases outside the window too, hence the test that the pointer is
    // still over it: dragging off before the release cancels the click.
    if (HasCapture())
        ReleaseMouse();
    if (isEnabled() && wxFindWindowAtPoint(wxGetMousePosition()) == this)
        apply();
}

void KQCheckBox::onMotion(wxMouseEvent& event)
{
    // Only columns 0 to 12 count as hover, not the label. Repainting just on a change spares a
    // redraw per mouse move.
    const bool overBox = event.GetX() <= BoxSize - 1;
    if (overBox != m_hovered) {
        m_hovered = overBox;
        Refresh(false);
    }
}

void KQCheckBox::onLeave(wxMouseEvent&)
{
    m_hovered = false;
    Refresh(false);
}

void KQCheckBox::onKeyUp(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_SPACE && isEnabled())
        apply();
    else
        event.Skip();
}

} // namespace wxUtils
