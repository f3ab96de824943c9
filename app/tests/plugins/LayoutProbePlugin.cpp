// A framework plug-in for the program's layout tests: it gives scripts
// app.logLayoutWindow(name), which logs where the main window's layout
// manager shows the window `name`: "LAYOUT <name> tab x y w h pane x y w h
// floating <0|1>" in screen pixels (the tab strip of its notebook and the
// notebook's pane: its floating frame, or the notebook when docked), or
// "LAYOUT <name> hidden". For the colour and layout tests also:
// app.logNamedWindow(text): "WINDOW <text> x y w h" for the first shown
// window (of any top-level window) named or labelled so, else
// "WINDOW <text> none"; app.logMainFrame(): "MAINFRAME x y w h fullscreen
// <0|1> menubar <0|1> layout <name> locked <0|1>"; app.logColour(group,
// name): "COLOUR <group>/<name> r g b" of the active scheme; and
// app.placeMainFrame(x, y, w, h), which moves and sizes the main window as
// a window manager does (the test display has none); app.logMenu(title):
// "MENU <title> <label>[*]|..." of the menu bar's menu, "*" marking checked
// items.
#include "framework/app/VEKglobals.h"
#include "framework/colours/ColourManager.h"
#include "framework/layouts/KQAuiNotebook.h"
#include "framework/layouts/LayoutManager.h"
#include "framework/log/Logger.h"
#include "framework/plugins/Plugin.h"
#include "framework/script/LuaArgs.h"
#include "framework/script/ScriptManager.h"
#include "framework/windows/WindowManager.h"
#include "luaui/LuaFrame.h"

#include <wx/aui/floatpane.h>
#include <wx/menu.h>

#include <lua5.1/lua.hpp>

namespace {

wxString rectText(const wxRect& r) { return wxString::Format("%d %d %d %d", r.x, r.y, r.width, r.height); }

class LayoutProbePlugin : public VEK::Plugin {
public:
    void registerPlugin() override
    {
        const LuaPlus::LuaObject app = VEK::gVEK.scriptManager->getLuaState()->GetGlobals().GetByName(L"app");
        if (!app.IsTable())
            return;
        app.Register(L"logLayoutWindow", *this, &LayoutProbePlugin::logWindow);
        app.Register(L"logNamedWindow", *this, &LayoutProbePlugin::logNamedWindow);
        app.Register(L"logMainFrame", *this, &LayoutProbePlugin::logMainFrame);
        app.Register(L"logColour", *this, &LayoutProbePlugin::logColour);
        app.Register(L"placeMainFrame", *this, &LayoutProbePlugin::placeMainFrame);
        app.Register(L"logMenu", *this, &LayoutProbePlugin::logMenu);
    }
    void unregisterPlugin() override {}
    void fillPluginInfo(VEK::PluginInfo& info) override
    {
        info.setID(9002);
        info.setVersion(1);
        info.setName(L"Layout probe plug-in");
    }

private:
    static void logLine(const wxString& line) { VEK::gVEK.logger->log(KQutils::BasicLogger::Info, line.wc_str()); }
    static kqlua::LuaFrame* mainFrame()
    {
        return dynamic_cast<kqlua::LuaFrame*>(VEK::gVEK.windowManager->getMainFrame());
    }
    static wxWindow* findShown(wxWindow* window, const wxString& text)
    {
        if (!window->IsShown())
            return nullptr;
        if (window->GetName() == text || wxStripMenuCodes(window->GetLabel()) == text)
            return window;
        for (wxWindow* child : window->GetChildren())
            if (wxWindow* found = findShown(child, text))
                return found;
        return nullptr;
    }
    int logNamedWindow(LuaPlus::LuaState* state)
    {
        const wxString text = VEK::lua::wide(state->GetCState(), 1);
        for (wxWindow* top : wxTopLevelWindows)
            if (wxWindow* found = findShown(top, text)) {
                logLine("WINDOW " + text + " " + rectText(found->GetScreenRect()));
                return 0;
            }
        logLine("WINDOW " + text + " none");
        return 0;
    }
    int logMainFrame(LuaPlus::LuaState*)
    {
        kqlua::LuaFrame* frame = mainFrame();
        if (!frame)
            return 0;
        VEK::LayoutManager* layouts = frame->getLayoutManager();
        const wxString layout = layouts ? layouts->getCurrentLayout() : wxString();
        logLine("MAINFRAME " + rectText(frame->GetScreenRect()) + " fullscreen " +
                (frame->IsFullScreen() ? "1" : "0") + " menubar " +
                (frame->GetMenuBar() && frame->GetMenuBar()->IsShown() ? "1" : "0") + " layout " + layout +
                " locked " + (layouts && layouts->isLayoutLocked(layout) ? "1" : "0"));
        return 0;
    }
    int logColour(LuaPlus::LuaState* state)
    {
        const wxString group = VEK::lua::wide(state->GetCState(), 1);
        const wxString name = VEK::lua::wide(state->GetCState(), 2);
        const wxColour colour = VEK::gVEK.colourManager->getActiveDisplayItemColour(group, name);
        logLine(wxString::Format("COLOUR %s/%s %d %d %d", group, name, colour.Red(), colour.Green(), colour.Blue()));
        return 0;
    }
    int placeMainFrame(LuaPlus::LuaState* state)
    {
        lua_State* L = state->GetCState();
        if (kqlua::LuaFrame* frame = mainFrame())
            frame->SetSize(int(luaL_checknumber(L, 1)), int(luaL_checknumber(L, 2)), int(luaL_checknumber(L, 3)),
                           int(luaL_checknumber(L, 4)));
        return 0;
    }

    int logMenu(LuaPlus::LuaState* state)
    {
        const wxString title = VEK::lua::wide(state->GetCState(), 1);
        kqlua::LuaFrame* frame = mainFrame();
        wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
        const int index = bar ? bar->FindMenu(title) : wxNOT_FOUND;
        wxString line = "MENU " + title + " ";
        if (index != wxNOT_FOUND)
            for (const wxMenuItem* item : bar->GetMenu(static_cast<size_t>(index))->GetMenuItems())
                if (!item->IsSeparator())
                    line += item->GetItemLabelText() + (item->IsCheckable() && item->IsChecked() ? "*" : "") + "|";
        logLine(line);
        return 0;
    }

    int logWindow(LuaPlus::LuaState* state)
    {
        const wxString name = VEK::lua::wide(state->GetCState(), 1);
        kqlua::LuaFrame* frame = mainFrame();
        VEK::LayoutManager* layouts = frame ? frame->getLayoutManager() : nullptr;
        wxWindow* window = layouts ? layouts->getWindow(name) : nullptr;
        auto* notebook = window ? dynamic_cast<VEK::KQAuiNotebook*>(window->GetParent()) : nullptr;
        wxString line = "LAYOUT " + name + " hidden";
        if (notebook) {
            wxRect tabs;
            for (wxWindow* child : notebook->GetChildren())
                if (dynamic_cast<wxAuiTabCtrl*>(child) && child->IsShown())
                    tabs = child->GetScreenRect();
            wxWindow* pane = notebook;
            if (auto* floating = dynamic_cast<wxAuiFloatingFrame*>(notebook->GetParent()))
                pane = floating;
            line = "LAYOUT " + name + " tab " + rectText(tabs) + " pane " + rectText(pane->GetScreenRect()) +
                   " floating " + (layouts->isWindowFloating(name) ? "1" : "0");
        }
        logLine(line);
        return 0;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) VEK::Plugin* createVEKplugin() { return new LayoutProbePlugin; }
