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
/// Not built yet, so answered here as follows: the editors (every stock
/// window name answers false and makes nothing), the about box and the
/// colour editor (showAboutBox and showColourEditor only log), the layout
/// manager (no layout observer). The frame is handed to the core as the Lua
/// frame it refreshes (KQX::LuaFrame) through its base.

#include "dbui/DocumentObserver.h"
#include "platform/kqlua/LuaFrame.h"
#include "platform/kqlua/LuaUIStockFactories.h"

#include <memory>
#include <string>

namespace wxUtils {
class KQFileHistory2;
}

namespace kalvora {

class Kalvora;

class KalvoraFrame : public kqlua::LuaFrame,
                     public kqlua::LuaUIStockWindowFactory,
                     public kqlua::LuaUIStockMenuFactory,
                     public kqlua::LuaUIStockButtonFactory,
                     public dbui::DocumentObserver {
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

    /// "staticUI", then "layoutUI", then refreshUI; false at the first failure.
    bool initUI();
    /// The Lua function "updateUI".
    bool refreshUI();
    /// Gives the focus to the editor made under `name` (none exist yet).
    void focusWindow(const std::wstring& name);
    void showAboutBox();
    void showColourEditor();
    /// Installs an empty accelerator table.
    void clearAccelerators();
    /// The recent-files list; null until a "RecentFilesMenu" was made.
    wxUtils::KQFileHistory2* getFileHistory() const { return m_history.get(); }

    bool createStockWindow(const wxString& name, const LuaPlus::LuaObject& args, wxWindow* parent,
                           wxWindow** window) override;
    bool createStockMenu(const wxString& name, const LuaPlus::LuaObject& args, wxMenu** menu) override;
    bool createStockMenuItems(const wxString& name, const LuaPlus::LuaObject& args, wxMenu* menu) override;
    /// A recent-files menu about to be destroyed leaves the history.
    void releaseStockMenu(wxMenu* menu) override;
    bool createStockButton(const wxString& name, const LuaPlus::LuaObject& args, wxWindow* parent,
                           wxWindow** button) override;

    void onDocumentCreated() override;
    void onDocumentClosed() override;
    void onDocumentSaved() override;
    void onDocumentModified(bool transient) override;

private:
    void onRecentFile(wxCommandEvent& event);

    Kalvora& m_app;
    std::unique_ptr<wxUtils::KQFileHistory2> m_history;
};

} // namespace kalvora
