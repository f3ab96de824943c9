#pragma once
/// \file
/// VEK::LayoutAuiManager: the docking manager of the layout manager. It adds
/// the two events the layout manager records changes on:
/// - EVT_AUI_LAYOUT_UPDATED after every update(), and, queued, after every
///   change the docking manager makes on its own (a pane or floating frame
///   dropped, a sash moved, a pane button used);
/// - EVT_AUI_FLOATING_PANE_RESIZED, queued, after a floating frame was
///   resized or moved (its stored size and position have been taken then).
/// Queued notices of one burst of changes are merged into one. Both events
/// are wxAuiManagerEvents with the pane (when known) and this manager.
///
/// A size event of the managed window makes the docking manager lay out
/// every pane and repaint the whole window before it returns. The toolkit
/// sends one, of an unchanged size, whenever a control inside a pane asks
/// for its size again (a pane that builds new controls does at every
/// selection); only a size other than the one the panes were last laid out
/// for reaches the docking manager.

#include <wx/aui/framemanager.h>

namespace VEK {

wxDECLARE_EVENT(EVT_AUI_LAYOUT_UPDATED, wxAuiManagerEvent);
wxDECLARE_EVENT(EVT_AUI_FLOATING_PANE_RESIZED, wxAuiManagerEvent);

class LayoutAuiManager : public wxAuiManager {
public:
    explicit LayoutAuiManager(unsigned flags);
    ~LayoutAuiManager() override;

    /// The docking manager's Update, then EVT_AUI_LAYOUT_UPDATED.
    void update();
    /// Hides the drop hint; a drag of a pane or floating frame has ended.
    void HideHint() override;
    /// A floating frame whose size and moves are followed.
    wxAuiFloatingFrame* CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& pane) override;

private:
    void onMouseUp(wxMouseEvent& event);
    void onManagedWindowSize(wxSizeEvent& event);
    void queue(wxEventType type);
    void send(wxEventType type, wxAuiPaneInfo* pane = nullptr);

    bool m_layoutQueued = false;
    bool m_resizeQueued = false;
    /// The managed window and its size at the last layout a size event made.
    const wxObject* m_laidOutWindow = nullptr;
    wxSize m_laidOutSize = wxDefaultSize;
};

} // namespace VEK
