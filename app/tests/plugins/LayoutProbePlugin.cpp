// A framework plug-in for the program's layout tests: it gives scripts
// app.logLayoutWindow(name), which logs where the main window's layout
// manager shows the window `name`: "LAYOUT <name> tab x y w h pane x y w h
// floating <0|1>" in screen pixels (the tab strip of its notebook and the
// notebook's pane: its floating frame, or the notebook when docked), or
// "LAYOUT <name> hidden".
#include "framework/app/VEKglobals.h"
#include "framework/layouts/KQAuiNotebook.h"
#include "framework/layouts/LayoutManager.h"
#include "framework/log/Logger.h"
#include "framework/plugins/Plugin.h"
#include "framework/script/LuaArgs.h"
#include "framework/script/ScriptManager.h"
#include "framework/windows/WindowManager.h"
#include "luaui/LuaFrame.h"

#include <wx/aui/floatpane.h>

namespace {

wxString rectText(const wxRect& r) { return wxString::Format("%d %d %d %d", r.x, r.y, r.width, r.height); }

class LayoutProbePlugin : public VEK::Plugin {
public:
    void registerPlugin() override
    {
        const LuaPlus::LuaObject app = VEK::gVEK.scriptManager->getLuaState()->GetGlobals().GetByName(L"app");
        if (app.IsTable())
            app.Register(L"logLayoutWindow", *this, &LayoutProbePlugin::logWindow);
    }
    void unregisterPlugin() override {}
    void fillPluginInfo(VEK::PluginInfo& info) override
    {
        info.setID(9002);
        info.setVersion(1);
        info.setName(L"Layout probe plug-in");
    }

private:
    int logWindow(LuaPlus::LuaState* state)
    {
        const wxString name = VEK::lua::wide(state->GetCState(), 1);
        auto* frame = dynamic_cast<kqlua::LuaFrame*>(VEK::gVEK.windowManager->getMainFrame());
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
        VEK::gVEK.logger->log(KQutils::BasicLogger::Info, line.wc_str());
        return 0;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) VEK::Plugin* createVEKplugin() { return new LayoutProbePlugin; }
