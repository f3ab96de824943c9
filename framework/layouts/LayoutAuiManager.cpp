// VEK::LayoutAuiManager: the docking manager's change events.

#include "framework/layouts/LayoutAuiManager.h"

#include "widgets/utils/KeptDefaultLook.h"

#include <wx/aui/floatpane.h>

namespace VEK {

wxDEFINE_EVENT(EVT_AUI_LAYOUT_UPDATED, wxAuiManagerEvent);
wxDEFINE_EVENT(EVT_AUI_FLOATING_PANE_RESIZED, wxAuiManagerEvent);

LayoutAuiManager::LayoutAuiManager(unsigned flags) : wxAuiManager(nullptr, flags)
{
    // The docking manager ends sash and pane drags on the button's release;
    // the notice is queued so that it follows the manager's own handling.
    Bind(wxEVT_LEFT_UP, &LayoutAuiManager::onMouseUp, this);
    // Bound handlers come before the docking manager's own table.
    Bind(wxEVT_SIZE, &LayoutAuiManager::onManagedWindowSize, this);
}

LayoutAuiManager::~LayoutAuiManager() = default;

void LayoutAuiManager::update()
{
    Update();
    send(EVT_AUI_LAYOUT_UPDATED);
}

void LayoutAuiManager::HideHint()
{
    wxAuiManager::HideHint();
    queue(EVT_AUI_LAYOUT_UPDATED);
}

wxAuiFloatingFrame* LayoutAuiManager::CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& pane)
{
    // As the docking manager makes it, keeping its look: the frame paints
    // its docking parts at every paint.
    wxAuiFloatingFrame* frame = new wxUtils::KeptDefaultLook<wxAuiFloatingFrame>(parent, this, pane);
    // The frame's own handlers store the new size and position in the pane
    // first; the queued notice reads them afterwards.
    auto follow = [this](wxEvent& event) {
        event.Skip();
        queue(EVT_AUI_FLOATING_PANE_RESIZED);
    };
    frame->Bind(wxEVT_SIZE, follow);
    frame->Bind(wxEVT_MOVE, follow);
    return frame;
}

void LayoutAuiManager::onMouseUp(wxMouseEvent& event)
{
    event.Skip();
    queue(EVT_AUI_LAYOUT_UPDATED);
}

void LayoutAuiManager::onManagedWindowSize(wxSizeEvent& event)
{
    const wxObject* window = GetManagedWindow();
    if (window && event.GetEventObject() == window && window == m_laidOutWindow && event.GetSize() == m_laidOutSize)
        return; // laid out for this size already
    m_laidOutWindow = window;
    m_laidOutSize = event.GetSize();
    event.Skip();
}

void LayoutAuiManager::queue(wxEventType type)
{
    bool& queued = type == EVT_AUI_LAYOUT_UPDATED ? m_layoutQueued : m_resizeQueued;
    if (queued)
        return;
    queued = true;
    CallAfter([this, type] {
        (type == EVT_AUI_LAYOUT_UPDATED ? m_layoutQueued : m_resizeQueued) = false;
        send(type);
    });
}

void LayoutAuiManager::send(wxEventType type, wxAuiPaneInfo* pane)
{
    wxAuiManagerEvent event(type);
    event.SetManager(this);
    event.SetPane(pane);
    ProcessEvent(event);
}

} // namespace VEK
