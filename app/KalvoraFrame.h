#pragma once
/// \file
/// kalvora::KalvoraFrame: the program's main window. Its menus, status bar
/// and panes are built by the Lua functions "staticUI", "layoutUI" and
/// "updateUI" of the Lua class "MainFrame" (scripts/Layout/*.lua) through
/// the Lua user-interface library, whose frame it is. The frame adds what
/// scripts cannot build themselves: it is the stock window factory (the
/// program's editors by name), the stock menu factory ("RecentFilesMenu",
/// whose entries 5050 to 5059 open the recent scene files), and it runs the
/// frame's UI functions for the application.
///
/// The centre of the window (the Lua frame's document area) holds the
/// active scene's viewport editor (KQXUI::XViewportEditor), made when the
/// first scene is shown and attached again to the scene after every New and
/// Open (showScene). "XViewportEditor" makes another one as a pane.
///
/// The window opens at its size, position, maximised and full-screen state
/// of the last run (VEK::VEKBasicFrame keeps them in the program's
/// configuration), moved onto the screen when it would lie off it, or else
/// at the larger of 1280 x 800 and two thirds of the screen, never larger
/// than the screen.
/// Closing it asks the application first (unsaved changes of the scene);
/// a refusal keeps the window open. A menu item whose run logs an error
/// (a command refused by its selection rule, a failed save) shows that
/// error in the status bar. The status bar's last field holds the one-line Lua
/// entry (VEK::SimpleScriptEntryPanel). A menu item's key works wherever the focus is
/// (a plain key such as W or F too).
///
/// Stock windows: "XAttributeEditor", "XScriptEditor" and
/// "XSimulationScriptEditor" (any case) make those editors over the active
/// scene; an editor made with a "name" entry in its
/// argument table is kept under that name (the first of a name stays) until
/// its window is destroyed. "DatabaseDebugPanel" makes the database debug
/// panel over the scene's database (the settings database listed too) on the
/// pane's parent, "wxEventDebuggingPanel" the event debugging panel; other names (the profilers among them) make nothing and
/// answer false. showAboutBox opens the modal about box (Help > About...).
/// The colour
/// editor (showColourEditor, Edit > Colours) is the modeless "Colours"
/// dialog, made once and shown again. The frame observes its layout manager; a
/// switch or a shown pane brings the named editors up to date. The
/// layout files are the user's ($XDG_CONFIG_HOME/kalvora/layouts/, seeded
/// from the install's "layouts/" on a first start). The frame is handed to the core as the Lua
/// frame it refreshes (KQX::LuaFrame) through its base.
///
/// Windows registered with the window manager (a plug-in's panel, such as
/// the log view's "Log") become panes of the layout manager while they are
/// registered (RegisteredWindowDocking).

#include "dbui/DocumentObserver.h"
#include "framework/layouts/LayoutObserver.h"
#include "luaui/LuaFrame.h"
#include "luaui/LuaUIStockFactories.h"
#include "widgets/utils/KeptDefaultLook.h"

#include <wx/gdicmn.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wxUtils {
class KQFileHistory2;
class KQMenu;
} // namespace wxUtils
namespace KQX {
class XScene;
class XViewport;
} // namespace KQX
namespace KQXUI {
class XEditor;
}
namespace VEK {
class LayoutManager;
class ModelessColourEditor;
class NativeMenuMirror;
} // namespace VEK

namespace kalvora {

class Kalvora;
class RegisteredWindowDocking;

/// The frame's look is kept: the docking manager paints its parts on the
/// frame at every paint.
class KalvoraFrame : public wxUtils::KeptDefaultLook<kqlua::LuaFrame>,
                     public kqlua::LuaUIStockWindowFactory,
                     public kqlua::LuaUIStockMenuFactory,
                     public kqlua::LuaUIStockButtonFactory,
                     public dbui::DocumentObserver,
                     public VEK::LayoutObserver {
public:
    /// The Lua class of the frame.
    static constexpr const wchar_t* ClassName = L"MainFrame";

    /// Registers the Lua class "MainFrame" (under the Lua frame's class,
    /// with the frame's functions); nothing without a Lua class manager state.
    static void registerMainFrameLuaClass();
    /// True when the Lua user-interface library has its Lua state.
    static bool hasLuaState();

    /// The frame of `app`, named "MainFrame"; registers itself with the Lua
    /// user-interface manager as stock window and menu factory.
    explicit KalvoraFrame(Kalvora& app);
    ~KalvoraFrame() override;

    /// Makes the window as the Lua frame does, then observes its layout
    /// manager and loads the layouts, so that the panes the layout scripts
    /// add take their places in the current layout.
    bool create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                long style, const wxString& name);
    /// "staticUI", then "layoutUI", then refreshUI; false at the first failure.
    bool initUI();
    /// The Lua function "updateUI".
    bool refreshUI();
    /// Gives the focus to the window of the editor made under `name`.
    void focusWindow(const std::wstring& name);
    void showAboutBox();
    /// Makes the modeless colour editor "Colours" (340 x 540) once, then
    /// shows it.
    void showColourEditor();
    /// The colour editor; null before showColourEditor.
    VEK::ModelessColourEditor* getColourEditor() const { return m_colourEditor; }
    /// The native Window and Layout menus made so far (for tests and tools).
    std::vector<VEK::NativeMenuMirror*> getModelMenus() const;
    /// Installs an empty accelerator table.
    void clearAccelerators();
    /// The recent-files list; null until a "RecentFilesMenu" was made.
    wxUtils::KQFileHistory2* getFileHistory() const { return m_history.get(); }

    /// Shows `scene` in the viewport window of the centre, making the window
    /// on the first call.
    void showScene(KQX::XScene& scene);
    /// The viewport editor of the centre; null before the first showScene.
    KQX::XViewport* getViewport() const { return m_viewport; }
    /// The same, as the window it is.
    wxWindow* getViewportWindow() const;

    /// The rectangle a first run opens at on a screen whose free area is
    /// `screen`: the larger of 1280 x 800 and two thirds of it, never
    /// larger than it, centred in it.
    static wxRect defaultRect(const wxRect& screen);
    /// `stored` moved and shrunk as little as needed to lie inside `screen`.
    static wxRect fitToScreen(const wxRect& stored, const wxRect& screen);
    /// The placement of a run before the frame kept it under its present
    /// keys ("MainFrame/X", "MainFrame/Y", "MainFrame/Width",
    /// "MainFrame/Height", "MainFrame/Maximised") is copied to those keys
    /// once, when they are missing.
    static void adoptEarlierPlacement();

    /// Runs the item's function; when that logs an error, the status bar
    /// shows the error, and a later item that runs without one clears it.
    bool runMenuItem(int id) override;

    bool createStockWindow(const wxString& name, const LuaPlus::LuaObject& args, wxWindow* parent,
                           wxWindow** window) override;
    bool createStockMenu(const wxString& name, const LuaPlus::LuaObject& args, wxMenu** menu) override;
    bool createStockMenuItems(const wxString& name, const LuaPlus::LuaObject& args, wxMenu* menu) override;
    /// A recent-files menu about to be destroyed leaves the history; a
    /// Window or Layout menu lets its model go.
    void releaseStockMenu(wxMenu* menu) override;
    bool createStockButton(const wxString& name, const LuaPlus::LuaObject& args, wxWindow* parent,
                           wxWindow** button) override;

    void onDocumentCreated() override;
    void onDocumentClosed() override;
    void onDocumentSaved() override;
    void onDocumentModified(bool transient) override;

    /// A named editor whose pane is shown again, and every named editor
    /// after a layout switch (in name order), hears the active scene as
    /// loaded and its selection as changed.
    void onLayoutWindowShown(wxWindow* window, const wxString& name, bool shown) override;
    void onLayoutSwitched(const wxString& oldName, const wxString& newName) override;
    // Every layout change refills the Window and Layout menus at once, so
    // that they open already showing it.
    void onLayoutCreated(const wxString& name) override;
    void onLayoutDeleted(const wxString& name) override;
    void onLayoutRenamed(const wxString& oldName, const wxString& newName) override;
    void onLayoutLocked(const wxString& name, bool locked) override;
    void onCurrentLayoutChanged() override;

protected:
    /// Asks the application whether the scene may close (unless the close
    /// cannot be refused); a refusal vetoes it. Otherwise stops recording
    /// layout changes and observing the layout manager, and closes as the
    /// Lua frame does (which keeps the placement).
    void onClose(wxCloseEvent& event) override;
    /// defaultRect of the first screen.
    wxRect firstStartRect() const override;
    /// fitToScreen of the first screen.
    wxRect adjustStoredRect(const wxRect& stored) const override;

private:
    /// The editor of the stock window `name` (compared ignoring case) over
    /// the active scene, created under `parent` and stored in `window`;
    /// null for names of no editor.
    KQXUI::XEditor* makeEditor(const wxString& name, wxWindow* parent, wxWindow** window);
    /// The one-line Lua entry (its history "scriptHistory" in the user's
    /// state folder, 200 lines) in a field of its own at the right of the
    /// status bar.
    void addScriptEntry();
    void onRecentFile(wxCommandEvent& event);
    /// Keys without Ctrl or Alt (W, F, Space, Delete, comma, ...) that a
    /// menu item has as its key run that item wherever the focus is (the
    /// toolkit's menus only take keys with Ctrl or Alt), unless the focus
    /// is a text field, which keeps its typing.
    void onCharHook(wxKeyEvent& event);
    void refillModelMenus();

    Kalvora& m_app;
    std::unique_ptr<wxUtils::KQFileHistory2> m_history;
    KQX::XViewport* m_viewport = nullptr; ///< a child window, destroyed by wx
    /// An editor made by name and its window (owned by its parent; the
    /// reference empties when the window is destroyed).
    struct StockEditor {
        KQXUI::XEditor* editor;
        wxWeakRef<wxWindow> window;
    };
    std::map<wxString, StockEditor> m_stockWindows;
    /// The models of the native Window and Layout menus, by menu.
    std::map<wxMenu*, std::unique_ptr<wxUtils::KQMenu>> m_menuModels;
    wxWeakRef<VEK::ModelessColourEditor> m_colourEditor;
    /// Docks the registered windows; made by create(), gone before the
    /// layout manager stops.
    std::unique_ptr<RegisteredWindowDocking> m_registeredWindows;
};

} // namespace kalvora
