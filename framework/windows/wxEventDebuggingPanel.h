#pragma once
/// \file
/// wxEventDebuggingPanel: the developers' "Events" pane: one row per event
/// type the window manager knows, with "Block" (the type's events are
/// swallowed while checked) and "Log" (they are written to the log). Ticks
/// change the window manager's records; changes made elsewhere (code, a
/// wxGlobalEventBlocker, another panel) show in the boxes without feeding
/// back. GUI thread only; the window manager must outlive the panel.

#include "framework/windows/EventInfoWx.h"
#include "widgets/windows/KQPanel.h"

namespace wxUtils {
class KQListControl;
class KQListEvent;
} // namespace wxUtils

namespace VEK {
class WindowManager;
}

class wxEventDebuggingPanel : public wxUtils::KQPanel, public VEK::EventInfoWxObserver {
public:
    enum Column { EventColumn = 0, BlockColumn = 1, LogColumn = 2 };

    /// Observes the window manager (gVEK's when none is given).
    explicit wxEventDebuggingPanel(VEK::WindowManager* windows = nullptr);
    ~wxEventDebuggingPanel() override;
    wxEventDebuggingPanel(const wxEventDebuggingPanel&) = delete;
    wxEventDebuggingPanel& operator=(const wxEventDebuggingPanel&) = delete;

    /// The panel with its list, one row per registered type in slot order.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long style = 0,
                const wxString& name = "wxEventDebuggingPanel");

    wxUtils::KQListControl* getList() const { return m_list; }
    /// The row of the type, -1 when it has none.
    int rowOf(int type) const;

    void onWxEventBlocked(int type, bool blocked) override { showCheck(type, BlockColumn, blocked); }
    void onWxEventLoggingEnabled(int type, bool enabled) override { showCheck(type, LogColumn, enabled); }

protected:
    void onCheck(wxUtils::KQListEvent& event);

private:
    void showCheck(int type, Column column, bool checked);

    VEK::WindowManager* m_windows;
    wxUtils::KQListControl* m_list = nullptr;
};
