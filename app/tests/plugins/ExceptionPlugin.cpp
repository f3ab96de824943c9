// A framework plug-in for the program's start-up tests: it gives scripts
// app.raiseTestException(), which leaves the script run with a C++
// exception, the one failure that stops the start-up scripts.
#include "framework/app/VEKglobals.h"
#include "framework/plugins/Plugin.h"
#include "framework/script/ScriptManager.h"

#include <stdexcept>

namespace {

class ExceptionPlugin : public VEK::Plugin {
public:
    void registerPlugin() override
    {
        const LuaPlus::LuaObject app = VEK::gVEK.scriptManager->getLuaState()->GetGlobals().GetByName(L"app");
        if (app.IsTable())
            app.Register(L"raiseTestException", *this, &ExceptionPlugin::raise);
    }
    void unregisterPlugin() override {}
    void fillPluginInfo(VEK::PluginInfo& info) override
    {
        info.setID(9001);
        info.setVersion(1);
        info.setName(L"Exception plug-in");
    }

private:
    int raise(LuaPlus::LuaState*) { throw std::runtime_error("test exception"); }
};

} // namespace

extern "C" __attribute__((visibility("default"))) VEK::Plugin* createVEKplugin() { return new ExceptionPlugin; }
