/*
 * Runs a floating editor panel from popup to deferred deletion, steering by who holds the mouse.
 * While the pointer is outside, the panel holds the capture and so receives the outside click;
 * when the pointer enters, the capture is let go for the controls. An outside click, Escape and a
 * lost capture all lead to dismissed, which sends the event, marks the panel, takes handlers off
 * and hides it. Deletion then waits for idle time, and for a dismiss context to end first if there
 * is one.
 */
#include "widgets/windows/KQPopupPanel.h"

#include "widgets/controls/KQSimpleTextCtrl.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <functional>

namespace wxUtils {

wxDEFINE_EVENT(wxUTILS_EVT_KQPOPUP_PANEL_DISMISSED, wxNotifyEvent);

namespace {
/// Every descendant of the window, depth first.
void forEachDescendant(wxWindow* window, const std::function<void(wxWindow*)>& action)
{
    for (wxWindow* child : window->GetChildren()) {
        action(child);
        forEachDescendant(child, action);
    }
}
} // namespace

KQPopupPanel::KQPopupPanel(wxWindow* parent, const wxPoint& pos, const wxSize& size)
{
    // Fixed on the screen now, so a parent that moves before popup does not take the panel along;
    // without a parent, pos already counts as screen coordinates.
    const wxPoint screen = parent ? parent->ClientToScreen(pos) : pos;
    m_screenPosition = screen;
    Hide();
    SetMinSize(size);
    // Placed when shown (see popup).
    Create(parent, wxID_ANY, wxString(), wxDefaultPosition, size, wxNO_BORDER, "KQPopupPanel");
    // wxDialog sets this flag to stop command events at the dialog; without it, events from the
    // controls and the dismissed event can travel on to the parent.
    SetExtraStyle(GetExtraStyle() & ~wxWS_EX_BLOCK_EVENTS);
    Bind(wxEVT_LEFT_DOWN, &KQPopupPanel::onLeftDown, this);
    // A quick second outside click arrives as a double click.
    Bind(wxEVT_LEFT_DCLICK, &KQPopupPanel::onLeftDown, this);
    Bind(wxEVT_ENTER_WINDOW, &KQPopupPanel::onEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &KQPopupPanel::onLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_CHANGED, &KQPopupPanel::onCaptureChanged, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &KQPopupPanel::onCaptureLost, this);
    // Escape for the whole panel, before any control inside sees it.
    Bind(wxEVT_CHAR_HOOK, &KQPopupPanel::onCharHook, this);
}

bool KQPopupPanel::mouseOver(const wxPoint& screenPoint) const
{
    const wxRect client(ClientToScreen(wxPoint(0, 0)), GetClientSize());
    // The right and bottom edges are outside: a client area at (100, 50) of 200 by 80 holds (299,
    // 129) but not (300, 129).
    return client.Contains(screenPoint);
}

void KQPopupPanel::doCaptureMouse()
{
    const wxWindow* holder = GetCapture();
    if (holder == this || (holder && IsDescendant(const_cast<wxWindow*>(holder))))
        return;
    // Capturing can send capture events back at once; the flag keeps onCaptureChanged and
    // onCaptureLost from taking them for a reason to dismiss.
    m_changingCapture = true;
    CaptureMouse();
    m_changingCapture = false;
}

void KQPopupPanel::doReleaseMouse()
{
    if (!HasCapture())
        return;
    m_changingCapture = true;
    ReleaseMouse();
    m_changingCapture = false;
}

void KQPopupPanel::connectChildCaptureHandlers(wxWindow* window, bool connect)
{
    forEachDescendant(window, [this, connect](wxWindow* child) {
        if (connect)
            child->Bind(wxEVT_MOUSE_CAPTURE_CHANGED, &KQPopupPanel::onChildCaptureChanged, this);
        else
            child->Unbind(wxEVT_MOUSE_CAPTURE_CHANGED, &KQPopupPanel::onChildCaptureChanged, this);
    });
}

void KQPopupPanel::popup()
{
    connectChildCaptureHandlers(this, true);
    Show();
    // The toolkit places a new window with a parent over that parent's
    // centre when it first shows it, whatever position it was made with;
    // made without one, the move to where it belongs is not taken for a
    // move to where it already is.
    Move(m_screenPosition);
    // A separate top-level window on this toolkit: it takes the focus itself.
    Raise();
    wxWindow* first = GetChildren().empty() ? nullptr : GetChildren().front();
    if (first && first->AcceptsFocus())
        first->SetFocus();
    else
        SetFocus();
    if (!mouseOver(wxGetMousePosition()))
        doCaptureMouse();
}

void KQPopupPanel::onEnter(wxMouseEvent& event)
{
    doReleaseMouse();
    event.Skip();
}

void KQPopupPanel::onLeave(wxMouseEvent& event)
{
    // Moving onto a control inside also counts as leaving, but the pointer is then still over the
    // client area.
    if (!m_dismissed && !mouseOver(ClientToScreen(event.GetPosition())))
        doCaptureMouse();
    event.Skip();
}

void KQPopupPanel::onCaptureChanged(wxMouseCaptureChangedEvent& event)
{
    event.Skip();
    if (m_changingCapture || m_dismissed)
        return;
    // A control inside may take the mouse while the pointer is over the panel; otherwise the
    // capture is gone and the panel closes, veto or not.
    wxWindow* gained = event.GetCapturedWindow();
    if (!gained || !mouseOver(wxGetMousePosition()))
        dismiss(true);
}

void KQPopupPanel::onCaptureLost(wxMouseCaptureLostEvent&)
{
    if (!m_changingCapture && !m_dismissed)
        dismiss(true);
}

void KQPopupPanel::onChildCaptureChanged(wxMouseCaptureChangedEvent& event)
{
    event.Skip();
    // A drag begun in a control can end outside the panel. The capture is still changing hands
    // here, so the panel takes it later, if it is still open by then.
    if (!m_dismissed && !mouseOver(wxGetMousePosition()))
        CallAfter([this] {
            if (!m_dismissed)
                doCaptureMouse();
        });
}

void KQPopupPanel::onCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && !m_dismissed) {
        dismiss(true);
        return;
    }
    event.Skip();
}

void KQPopupPanel::onLeftDown(wxMouseEvent& event)
{
    const wxPoint screen = ClientToScreen(event.GetPosition());
    if (mouseOver(screen)) {
        event.Skip();
        return;
    }
    doReleaseMouse();
    if (!Validate()) {
        recaptureAfterClick();
        return;
    }
    // Edits are committed after validation and before the dismissed event, so its handlers see the
    // final values.
    forEachDescendant(this, [](wxWindow* child) {
        if (auto* reliant = dynamic_cast<FocusReliantWindow*>(child))
            reliant->ensureChangesApplied();
    });
    if (!dismissed(false)) {
        // Vetoed: the panel stays, so it keeps the capture and the click goes nowhere.
        recaptureAfterClick();
        return;
    }
    if (m_excludeRegion.Contains(screen))
        return;
    // The panel is hidden by now, so the search can find what lay beneath it.
    if (wxWindow* below = wxFindWindowAtPoint(screen)) {
        wxMouseEvent forwarded(event);
        forwarded.SetPosition(below->ScreenToClient(screen));
        forwarded.SetId(below->GetId());
        forwarded.SetEventObject(below);
        below->GetEventHandler()->AddPendingEvent(forwarded);
    }
}

void KQPopupPanel::recaptureAfterClick()
{
    // Taken again once the toolkit has finished with the press that lost it.
    doCaptureMouse();
    CallAfter([this] {
        if (!m_dismissed) {
            // doCaptureMouse returns early while the panel still counts as the holder, so it must
            // let go first.
            doReleaseMouse();
            doCaptureMouse();
        }
    });
}

void KQPopupPanel::dismiss(bool force) { dismissed(force); }

bool KQPopupPanel::dismissed(bool force)
{
    if (m_dismissed)
        return true;
    // Sent even when forced; then only the veto is ignored. isDismissed still answers false to the
    // handlers.
    wxNotifyEvent event(wxUTILS_EVT_KQPOPUP_PANEL_DISMISSED, GetId());
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
    if (!force && !event.IsAllowed())
        return false;
    // Set before the steps below, because releasing and hiding can raise capture events whose
    // handlers check it.
    m_dismissed = true;
    connectChildCaptureHandlers(this, false);
    Unbind(wxEVT_LEFT_DOWN, &KQPopupPanel::onLeftDown, this);
    Unbind(wxEVT_LEFT_DCLICK, &KQPopupPanel::onLeftDown, this);
    Unbind(wxEVT_ENTER_WINDOW, &KQPopupPanel::onEnter, this);
    Unbind(wxEVT_LEAVE_WINDOW, &KQPopupPanel::onLeave, this);
    Unbind(wxEVT_MOUSE_CAPTURE_CHANGED, &KQPopupPanel::onCaptureChanged, this);
    doReleaseMouse();
    Hide();
    if (!m_context)
        scheduleDelete();
    return true;
}

bool KQPopupPanel::dismissIfValid()
{
    doReleaseMouse();
    if (Validate()) {
        dismiss(false);
        return true;
    }
    doCaptureMouse();
    return false;
}

void KQPopupPanel::scheduleDelete()
{
    if (m_deleteScheduled)
        return;
    m_deleteScheduled = true;
    if (!wxPendingDelete.Member(this))
        wxPendingDelete.Append(this);
}

KQPopupPanelSafeDismissContext::KQPopupPanelSafeDismissContext(KQPopupPanel* panel) : m_panel(panel)
{
    // A nested context finds the place taken, and its destructor then does nothing. The panel must
    // outlive the context, which keeps a plain pointer to it.
    if (m_panel && !m_panel->m_context)
        m_panel->m_context = this;
}

KQPopupPanelSafeDismissContext::~KQPopupPanelSafeDismissContext()
{
    if (!m_panel || m_panel->m_context != this)
        return;
    m_panel->m_context = nullptr;
    if (m_panel->m_dismissed)
        m_panel->scheduleDelete();
}

} // namespace wxUtils
