#pragma once
/// \file
/// VEK::VEKFrame: a complete default main window on VEKBasicFrame: the
/// library's own menu bar (wxUtils::KQMenuBar) with "&File" ("E&xit"),
/// "&Edit" ("&Colours", the modeless colour editor "Colours", 340 x 540,
/// made once), "&Window" (VEKWindowMenu), "&Layout" (VEKLayoutMenu) and
/// "&Help" ("&About..."); a client panel in which the layout manager docks
/// the windows the window manager registers (it hears the script events
/// "REGISTER_WINDOW" and "UNREGISTER_WINDOW" through the Lua table
/// "VEKFrame"); and a status bar with the one-line script entry and a
/// progress bar handed to the window manager. A program calls the init
/// steps in this order: initDynamicMenuIDs, buildWindowHierarchy (which
/// calls initMenuBar, initToolBar, initStatusBar), initLayoutManager,
/// initEventHandlers, initAccelerators — or `build`, which does all.
/// (Kalvora's own main window keeps a native menu bar built by its layout
/// scripts; this frame serves programs built on the framework alone.)

#include "framework/frames/VEKBasicFrame.h"

#include <wx/accel.h>

#include <memory>
#include <vector>


namespace LuaPlus {
class LuaState;
}

namespace wxUtils {
class KQMenu;
class KQMenuBar;
class KQProgressBar;
class PanelBuilder;
} // namespace wxUtils

namespace VEK {

class LayoutManager;
class ModelessColourEditor;
class SimpleScriptEntryPanel;
class VEKLayoutMenu;
class VEKWindowMenu;

class VEKFrame : public VEKBasicFrame {
public:
    /// Makes the layout manager over `layoutsDir` and the Lua table
    /// "VEKFrame" whose methods the window events call.
    explicit VEKFrame(VEKCommonApp* app, const wxString& layoutsDir = wxString());
    ~VEKFrame() override;

    /// Runs the init steps in their order; false when one cannot.
    bool build();

    virtual void initDynamicMenuIDs();
    virtual void buildWindowHierarchy(wxUtils::PanelBuilder& builder);
    virtual void initMenuBar();
    virtual void initToolBar(wxUtils::PanelBuilder& builder);
    virtual void initStatusBar(wxUtils::PanelBuilder& builder);
    virtual void initLayoutManager();
    virtual void initEventHandlers();
    virtual void initAccelerators(std::vector<wxAcceleratorEntry>& entries);
    /// A registered window (by window-manager id) is added to, or removed
    /// from, the layout manager under its name.
    virtual void onWindowRegistered(unsigned id);
    virtual void onWindowUnregistered(unsigned id);
    virtual void showColourEditorDialog();

    LayoutManager* getLayoutManager() const { return m_layouts.get(); }
    wxWindow* getClientPanel() const { return m_client; }
    wxUtils::KQMenuBar* getMenuBar() const { return m_menuBar; }
    VEKWindowMenu* getWindowMenu() const { return m_windowMenu.get(); }
    VEKLayoutMenu* getLayoutMenu() const { return m_layoutMenu.get(); }
    ModelessColourEditor* getColourEditorDialog() const { return m_colourEditor; }
    SimpleScriptEntryPanel* getScriptEntry() const { return m_scriptEntry; }
    wxUtils::KQProgressBar* getProgressBar() const { return m_progressBar; }
    int getQuitId() const { return m_quitId; }
    int getAboutId() const { return m_aboutId; }
    int getRunScriptId() const { return m_runScriptId; }
    int getEditColoursId() const { return m_editColoursId; }

protected:
    virtual void onQuit(wxCommandEvent& event);
    virtual void onAbout(wxCommandEvent& event);
    virtual void onRunScript(wxCommandEvent& event);
    virtual void onEditColours(wxCommandEvent& event);
    /// Stops recording layout changes, then closes as the base does.
    void onClose(wxCloseEvent& event) override;

private:
    int luaOnWindowRegistered(LuaPlus::LuaState* state);
    int luaOnWindowUnregistered(LuaPlus::LuaState* state);
    void subscribeToWindowEvents();
    void unsubscribeFromWindowEvents();

    std::unique_ptr<LayoutManager> m_layouts;
    wxWindow* m_client = nullptr;
    ModelessColourEditor* m_colourEditor = nullptr; ///< a child window
    SimpleScriptEntryPanel* m_scriptEntry = nullptr;
    wxUtils::KQProgressBar* m_progressBar = nullptr;
    wxUtils::KQMenuBar* m_menuBar = nullptr;
    std::unique_ptr<wxUtils::KQMenu> m_fileMenu;
    std::unique_ptr<VEKWindowMenu> m_windowMenu;
    std::unique_ptr<VEKLayoutMenu> m_layoutMenu;
    std::unique_ptr<wxUtils::KQMenu> m_editMenu;
    std::unique_ptr<wxUtils::KQMenu> m_helpMenu;
    int m_quitId = wxID_NONE;
    int m_aboutId = wxID_NONE;
    int m_runScriptId = wxID_NONE;
    int m_editColoursId = wxID_NONE;
    int m_registeredHandler = -1;
    int m_unregisteredHandler = -1;
};

} // namespace VEK
