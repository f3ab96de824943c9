#pragma once
/// \file
/// wxUtils::KQPanel: base of the library's containers: a KQWindow with the
/// keyboard navigation of a panel. Library style 0x10 takes the background
/// colour of a KQWindow parent; 0x20 (without 0x10) takes DialogEdge. A panel that lays out automatically lays
/// itself out when sized, and when a widget inside it announces that its
/// best size is changing (wxUTILS_EVT_BEST_SIZE_CHANGING, a command event
/// that travels up through every panel; the sender itself does not lay out).

#include "widgets/windows/KQWindow.h"

#include <wx/containr.h>

namespace wxUtils {

/// Sent upwards by a widget whose best size is about to change.
wxDECLARE_EVENT(wxUTILS_EVT_BEST_SIZE_CHANGING, wxCommandEvent);

class KQPanel : public wxNavigationEnabled<KQWindow> {
public:
    KQPanel() = default;
    /// Create, and a paint handler that clears the panel with its
    /// background colour (the two-step form has none).
    KQPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQPanel");

    /// KQWindow::Create (false passed on), then the background colour rule.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQPanel");

    /// Gives the focus to the panel itself, bypassing its children.
    virtual void SetFocusIgnoringChildren() { wxWindow::SetFocus(); }
    /// The window's restyling, then the background rule again (a KQWindow
    /// parent restyles first, so its new background is taken).
    void onActiveColourSchemeChanged() override;

private:
    void applyBackgroundRule();
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnBestSizeChanged(wxCommandEvent& event);

    wxDECLARE_ABSTRACT_CLASS(KQPanel);
};

} // namespace wxUtils
