#pragma once
/// \file
/// KQXUI::XPluginEditor: the "Plug-ins" pane, the list of the core's
/// translator plug-ins. Row i stands for the plug-in manager's plug-in i:
/// its file name, "Load On Startup" (the flag kept in the settings'
/// `Plugins` array, saved and undone with the settings) and "Loaded".
///
/// A click on either box applies both columns of the row in one change
/// block of the settings with the plug-in manager locked: "Loaded" loads or
/// unloads the plug-in, "Load On Startup" writes the flag (one undo step,
/// which restores the flag, not the load). When the lock ends the manager
/// tells its observers, this list among them, which then shows the real
/// state (a load that failed is unchecked again). Filling the list loads
/// nothing. A settings change that touches the plug-in entries refreshes
/// the list while its pane is shown.

#include "core/application/XObservers.h"
#include "core/plugins/XPluginManager.h"
#include "widgets/windows/KQPanel.h"

namespace KQX {
class XSettings;
}

namespace VEK {
class LayoutManager;
}

namespace wxUtils {
class KQListControl;
class KQListEvent;
} // namespace wxUtils

namespace KQXUI {

class XPluginEditor : public wxUtils::KQPanel, public KQX::XSettingsObserver, public KQX::XPluginManagerObserver {
public:
    /// The window name the program's window factory makes it by.
    static constexpr const wchar_t* WindowName = L"XPluginEditor";
    enum Column : int { PathColumn = 0, StartupColumn = 1, LoadedColumn = 2 };
    /// The label of a box click's undo step.
    static constexpr const wchar_t* ChangeLabel = L"Plug-in settings";

    /// Observes the application's settings and its plug-in manager.
    explicit XPluginEditor(KQX::XSettings& settings);
    ~XPluginEditor() override;

    /// The panel under `parent` with its list, filled; false when the panel
    /// cannot be made.
    bool Create(wxWindow* parent, VEK::LayoutManager* layoutManager);
    /// The panel itself: it is its own pane.
    wxWindow* Window() const { return const_cast<XPluginEditor*>(this); }
    /// Whether the layout shows the pane (true outside a layout).
    bool IsVisible() const;
    /// Null before Create.
    wxUtils::KQListControl* List() const { return m_list; }

    /// One row per plug-in of the manager, as it is now; loads nothing.
    void updateUI();
    /// True when the change touched the scene settings' `Plugins` array or
    /// one of its entries.
    bool havePluginsChanged(const KQX::XSettingsChange& change) const;

    void OnPluginManagerChanged() override { updateUI(); }
    void OnSettingsChanged(const KQX::XSettingsChange& change, bool transient) override;

private:
    void buildUI();
    void onCheckboxChanged(wxUtils::KQListEvent& event);

    wxUtils::KQListControl* m_list = nullptr;
    bool m_updating = false;
    KQX::XSettings& m_settings;
    VEK::LayoutManager* m_layoutManager = nullptr;
};

} // namespace KQXUI
