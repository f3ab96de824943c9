#include "widgets/controls/KQSpinButton.h"

#include "widgets/GUIServices.h"
#include "widgets/controls/KQSpinButtonStates.h"
#include "widgets/statemachine/GuiController.h"

#include <wx/dcclient.h>

wxDEFINE_EVENT(wxUTILS_EVT_SPIN_INCREMENT, wxCommandEvent);
wxDEFINE_EVENT(wxUTILS_EVT_SPIN_DECREMENT, wxCommandEvent);
wxDEFINE_EVENT(wxUTILS_EVT_SPIN_BEGIN_DRAG, wxCommandEvent);
wxDEFINE_EVENT(wxUTILS_EVT_SPIN_END_DRAG, wxCommandEvent);
wxDEFINE_EVENT(wxUTILS_EVT_SPIN_COMPLETE, wxCommandEvent);
wxDEFINE_EVENT(wxUTILS_EVT_SPIN_CANCELLED, wxCommandEvent);

namespace wxUtils {

wxIMPLEMENT_ABSTRACT_CLASS(KQSpinButton, KQWindow);

KQSpinButton::KQSpinButton() : m_controller(std::make_unique<GuiController>("KQSpinButton", this))
{
    KQSpinButtonStates::registerStates(*this);
}

KQSpinButton::KQSpinButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           unsigned long kqStyle, const wxString& name)
    : KQSpinButton()
{
    Create(parent, id, pos, size, kqStyle, name);
}

// The controller goes first: it disconnects from the window while the window still exists.
KQSpinButton::~KQSpinButton() { m_controller.reset(); }

bool KQSpinButton::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                          unsigned long kqStyle, const wxString& name)
{
    if (!KQWindow::Create(parent, id, pos, size, kqStyle, name))
        return false;
    m_controller->connectToEvents(GuiController::ConnectMouse | GuiController::ConnectFocus);
    Bind(wxEVT_PAINT, &KQSpinButton::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    // Another window took the pointer: the gesture ends as a focus loss does, silently.
    Bind(wxEVT_MOUSE_CAPTURE_LOST,
         [this](wxMouseCaptureLostEvent&) { m_controller->setCurrentState(KQSpinButtonStates::WaitStateId, nullptr); });
    return true;
}

void KQSpinButton::sendSpinEvent(wxEventType type)
{
    wxCommandEvent event(type, GetId());
    event.SetEventObject(this);
    event.SetClientData(getUserData());
    GetEventHandler()->ProcessEvent(event);
}

void KQSpinButton::onPaint(wxPaintEvent&)
{
    const GUIServices& gui = *GUIServices::getInstance();
    wxPaintDC dc(this);
    const wxRect client = GetClientRect();
    dc.SetBackground(isEnabled() ? gui.getControlBackgroundBrush() : gui.getDialogBackgroundBrush());
    dc.Clear();
    const int half = client.height / 2;
    if (m_highlight != HighlightNone) {
        // The pressed half is lit; on a background too light to lighten
        // (white, as in the program's built-in scheme) it is shaded instead,
        // so that the press still shows.
        const bool lightens = gui.getControlLighterTintColour() != gui.getControlBackgroundColour();
        dc.SetBrush(lightens ? gui.getControlLighterTintBrush() : gui.getControlDarkTintBrush());
        dc.SetPen(*wxTRANSPARENT_PEN);
        const int top = m_highlight == HighlightUpper ? client.y : client.y + half;
        dc.DrawRectangle(client.x, top, client.width, half);
    }
    // Top, right and bottom edges; the left side is the neighbour's.
    dc.SetPen(gui.getControlEdgePen());
    dc.DrawLine(client.GetLeft(), client.GetTop(), client.GetRight(), client.GetTop());
    dc.DrawLine(client.GetRight(), client.GetTop(), client.GetRight(), client.GetBottom());
    dc.DrawLine(client.GetRight(), client.GetBottom(), client.GetLeft() - 1, client.GetBottom());
    const bool enabled = isEnabled();
    const wxBitmap& up = enabled ? gui.getTinyArrowUp() : gui.getTinyArrowUpDisabled();
    const wxBitmap& down = enabled ? gui.getTinyArrowDown() : gui.getTinyArrowDownDisabled();
    const int x = (client.width - up.GetWidth()) / 2;
    dc.DrawBitmap(up, x, 4, true);
    dc.DrawBitmap(down, x, client.height - down.GetHeight() - 3, true);
}

} // namespace wxUtils
