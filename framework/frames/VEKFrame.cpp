// VEK::VEKFrame: the framework's default main window.
#include "framework/frames/VEKFrame.h"

#include "framework/app/VEKglobals.h"
#include "framework/colours/ModelessColourEditor.h"
#include "framework/env/EnvData.h"
#include "framework/frames/VEKLayoutMenu.h"
#include "framework/frames/VEKWindowMenu.h"
#include "framework/layouts/LayoutManager.h"
#include "framework/script/ScriptManager.h"
#include "framework/scripteditor/SimpleScriptEntryPanel.h"
#include "framework/windows/WindowManager.h"
#include "platform/luaplus/LuaState.h"
#include "widgets/controls/KQProgressBar.h"
#include "widgets/menus/KQMenuBar.h"
#include "widgets/windows/KQMessageBox.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/filedlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <lua5.1/lua.hpp>

namespace VEK {

namespace {

// Assembles the default main window: a column of menu bar, tool bar row, client panel and status
// row, with a layout manager working in the client panel. build needs the window itself to exist
// and keeps a fixed order: command ids, widgets, layouts, handlers, accelerators. The constructor
// already subscribes to script events, so a window's registration reaches m_layouts through a Lua
// table that passes on its id. The destructor takes things down in an order that matters, because
// scripts, menus and the window manager hold pointers to the frame or its parts.
constexpr const wchar_t* kFrameTable = L"VEKFrame";

} // namespace

VEKFrame::VEKFrame(VEKCommonApp* app, const wxString& layoutsDir)
    : VEKBasicFrame(app), m_layouts(std::make_unique<LayoutManager>(layoutsDir))
{
    subscribeToWindowEvents();
}

VEKFrame::~VEKFrame()
{
    // Goes first, so that no script event calls into the frame while its parts are being taken
    // down.
    unsubscribeFromWindowEvents();
    // The menus' dialogs and the colour editor go before the layout manager
    // they observe; the docking manager lets its panes go while they live.
    m_layoutMenu.reset();
    m_windowMenu.reset();
    if (m_colourEditor)
        delete m_colourEditor;
    m_colourEditor = nullptr;
    if (m_layouts) {
        // Repeated here for a frame deleted without onClose; otherwise the teardown could be
        // recorded as a change of layout.
        m_layouts->stopRecordingLayoutChanges();
        m_layouts->term();
    }
    // The progress bar is a child window and dies in DestroyChildren, so the window manager must
    // let go of its pointer before that.
    if (gVEK.windowManager)
        gVEK.windowManager->setStatusProgressBar(nullptr);
    // Done here and not left to the base destructors, because by then the members that the
    // children refer to, such as the file, edit and help menus, would be gone.
    DestroyChildren();
}

void VEKFrame::subscribeToWindowEvents()
{
    ScriptManager* scripts = gVEK.scriptManager;
    if (!scripts || !scripts->getLuaState())
        return;
    scripts->createTable(kFrameTable);
    const LuaPlus::LuaObject table = scripts->getLuaState()->GetGlobals().GetByName(kFrameTable);
    if (!table.IsTable())
        return;
    lua_State* L = table.GetCState();
    table.Push(L);
    // The pointer is now on top and the table at -2; lua_setfield takes the pointer off and
    // lua_pop the table, which leaves the stack as it was.
    lua_pushlightuserdata(L, this);
    lua_setfield(L, -2, "__object");
    lua_pop(L, 1);
    table.Register(L"onWindowRegistered", *this, &VEKFrame::luaOnWindowRegistered);
    table.Register(L"onWindowUnregistered", *this, &VEKFrame::luaOnWindowUnregistered);
    m_registeredHandler = scripts->addFunctionToEvent(L"REGISTER_WINDOW", kFrameTable, L"onWindowRegistered");
    m_unregisteredHandler = scripts->addFunctionToEvent(L"UNREGISTER_WINDOW", kFrameTable, L"onWindowUnregistered");
}

void VEKFrame::unsubscribeFromWindowEvents()
{
    ScriptManager* scripts = gVEK.scriptManager;
    if (!scripts)
        return;
    // A handler number below zero means not subscribed; both are reset to -1 below, so a second
    // call removes nothing twice.
    if (m_registeredHandler >= 0)
        scripts->removeFunctionFromEvent(L"REGISTER_WINDOW", m_registeredHandler);
    if (m_unregisteredHandler >= 0)
        scripts->removeFunctionFromEvent(L"UNREGISTER_WINDOW", m_unregisteredHandler);
    m_registeredHandler = m_unregisteredHandler = -1;
    // The table's functions are bound to this frame, so the global is cleared to keep scripts from
    // finding them there once it is gone. The name is kFrameTable's text in narrow characters and
    // has to change with it.
    if (LuaPlus::LuaState* state = scripts->getLuaState()) {
        lua_State* L = state->GetCState();
        lua_pushnil(L);
        lua_setglobal(L, "VEKFrame");
    }
}

int VEKFrame::luaOnWindowRegistered(LuaPlus::LuaState* state)
{
    // The id is the second argument; the first is not read. For a value that does not convert to a
    // number luaL_checknumber raises a Lua error, and onWindowRegistered is not reached.
    onWindowRegistered(static_cast<unsigned>(luaL_checknumber(state->GetCState(), 2)));
    return 0;
}

int VEKFrame::luaOnWindowUnregistered(LuaPlus::LuaState* state)
{
    onWindowUnregistered(static_cast<unsigned>(luaL_checknumber(state->GetCState(), 2)));
    return 0;
}

bool VEKFrame::build()
{
    initDynamicMenuIDs();
    {
        wxUtils::PanelBuilder builder(this, 0);
        buildWindowHierarchy(builder);
    }
    initLayoutManager();
    initEventHandlers();
    std::vector<wxAcceleratorEntry> entries;
    initAccelerators(entries);
    return m_client != nullptr && m_menuBar != nullptr;
}

void VEKFrame::initDynamicMenuIDs()
{
    m_quitId = wxNewId();
    m_aboutId = wxNewId();
    m_runScriptId = wxNewId();
    m_editColoursId = wxNewId();
}

void VEKFrame::buildWindowHierarchy(wxUtils::PanelBuilder& builder)
{
    builder.beginVSizer(1, wxEXPAND);
    builder.beginPanel(1, wxEXPAND);
    builder.beginVSizer(1, wxEXPAND);
    m_menuBar = builder.addMenuBar(0, wxEXPAND);
    initMenuBar();
    builder.beginHSizer(0, wxEXPAND);
    initToolBar(builder);
    builder.endSizer();
    // The only entry of this column with proportion 1, so it takes the height that the bars leave.
    m_client = builder.addPanel(1, wxEXPAND);
    initStatusBar(builder);
    builder.endSizer();
    builder.endPanel();
    builder.endSizer();
}

void VEKFrame::initMenuBar()
{
    if (!m_menuBar)
        return;
    m_fileMenu = std::make_unique<wxUtils::KQMenu>(-1);
    m_fileMenu->add(m_quitId, "E&xit");
    m_editMenu = std::make_unique<wxUtils::KQMenu>(-1);
    m_editMenu->add(m_editColoursId, "&Colours", true);
    m_windowMenu = std::make_unique<VEKWindowMenu>(m_layouts.get(), this);
    m_layoutMenu = std::make_unique<VEKLayoutMenu>(m_layouts.get(), this);
    m_helpMenu = std::make_unique<wxUtils::KQMenu>(-1);
    m_helpMenu->add(m_aboutId, "&About...");
    wxUtils::KQMenu& bar = m_menuBar->getMenu();
    bar.addSubMenuByRef(m_fileMenu.get(), "&File");
    bar.addSubMenuByRef(m_editMenu.get(), "&Edit");
    bar.addSubMenuByRef(m_windowMenu.get(), "&Window");
    bar.addSubMenuByRef(m_layoutMenu.get(), "&Layout");
    bar.addSubMenuByRef(m_helpMenu.get(), "&Help");
    // The menu bar's Alt-key helper is not made the window manager's global
    // state: the manager's controller owns its states for good and could
    // not let go of one when this frame (and its bar) goes first.
}

void VEKFrame::initToolBar(wxUtils::PanelBuilder&) {}

void VEKFrame::initStatusBar(wxUtils::PanelBuilder& builder)
{
    builder.beginHSizer(0, wxEXPAND);
    const wxString resources = gVEK.envData ? gVEK.envData->getAppResourcesDir() : wxString();
    // Joined without a separator, so the folder has to end in one: "/app/" gives
    // "/app/scriptHistory". With no folder the panel gets a null name.
    const wxString history = resources.empty() ? wxString() : resources + "scriptHistory";
    m_scriptEntry = new SimpleScriptEntryPanel(history.empty() ? nullptr : history.wc_str(), 200, false);
    if (m_scriptEntry->Create(builder.getParentWindow(), wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                              "SimpleScriptEntryPanel"))
        builder.addWindow(m_scriptEntry, 1, wxEXPAND);
    else {
        // Create failed, so no parent owns the panel; the status row then holds the progress bar
        // alone.
        delete m_scriptEntry;
        m_scriptEntry = nullptr;
    }
    m_progressBar = builder.addProgressBar(100, 1);
    if (gVEK.windowManager)
        gVEK.windowManager->setStatusProgressBar(m_progressBar);
    builder.endSizer();
}

void VEKFrame::initLayoutManager()
{
    if (!m_layouts || !m_client)
        return;
    m_layouts->init(m_client);
    m_layouts->loadLayouts();
}

void VEKFrame::initEventHandlers()
{
    Bind(wxEVT_MENU, &VEKFrame::onQuit, this, m_quitId);
    Bind(wxEVT_MENU, &VEKFrame::onAbout, this, m_aboutId);
    Bind(wxEVT_MENU, &VEKFrame::onRunScript, this, m_runScriptId);
    Bind(wxEVT_MENU, &VEKFrame::onEditColours, this, m_editColoursId);
}

void VEKFrame::initAccelerators(std::vector<wxAcceleratorEntry>& entries)
{
    if (!m_menuBar)
        return;
    m_menuBar->initAccelerators(entries);
    // The toolkit's table copies the entries, so the caller's vector may go afterwards. With no
    // entries the present table stays.
    if (!entries.empty())
        SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

void VEKFrame::onWindowRegistered(unsigned id)
{
    RegisteredWindowData data;
    if (m_layouts && gVEK.windowManager && gVEK.windowManager->lookupWindowData(id, data) && data.window)
        m_layouts->addWindow(data.window, data.name);
}

void VEKFrame::onWindowUnregistered(unsigned id)
{
    RegisteredWindowData data;
    // The window is looked up while the event runs, so the window manager must still know the id
    // at this point; one it cannot find is passed over.
    if (m_layouts && gVEK.windowManager && gVEK.windowManager->lookupWindowData(id, data) && data.window)
        m_layouts->removeWindow(data.window);
}

void VEKFrame::showColourEditorDialog()
{
    if (!m_colourEditor) {
        auto* dialog = new ModelessColourEditor;
        if (!dialog->Create(this, wxID_ANY, "Colours", wxDefaultPosition, wxSize(340, 540),
                            wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)) {
            delete dialog;
            return;
        }
        // Stored only once Create has worked, so a failed attempt is repeated on the next call;
        // after that the same dialog is shown again.
        m_colourEditor = dialog;
    }
    m_colourEditor->Show();
    m_colourEditor->Raise();
}

// Without force the close goes out as an event and ends in onClose, where the placement is saved.
void VEKFrame::onQuit(wxCommandEvent&) { Close(false); }

void VEKFrame::onAbout(wxCommandEvent&)
{
    const wxString name = gVEK.envData ? gVEK.envData->getAppDisplayName() : wxString();
    wxUtils::KQMessageBox(wxString(), "This is " + name, wxOK, this);
}

void VEKFrame::onRunScript(wxCommandEvent&)
{
    const wxString folder = gVEK.envData ? gVEK.envData->getAppScriptsDir() : wxString();
    wxFileDialog dialog(this, "Select script to run", folder, wxString(), wxFileSelectorDefaultWildcardStr,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK && gVEK.scriptManager)
        gVEK.scriptManager->doFile(dialog.GetPath().ToStdWstring());
}

void VEKFrame::onEditColours(wxCommandEvent&) { showColourEditorDialog(); }

// VEKBasicFrame::Create binds the base's onClose, which is virtual, so the event arrives here. The
// base's part comes last because it destroys the frame.
void VEKFrame::onClose(wxCloseEvent& event)
{
    if (m_layouts)
        m_layouts->stopRecordingLayoutChanges();
    VEKBasicFrame::onClose(event);
}

} // namespace VEK
