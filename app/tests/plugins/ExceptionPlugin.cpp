// A framework plug-in for the program's start-up tests: it gives scripts
// app.raiseTestException(), which leaves the script run with a C++
// exception, the one failure that stops the start-up scripts, and
// app.overflowTestStack(), which recurses until the stack is gone.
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
        if (app.IsTable()) {
            app.Register(L"raiseTestException", *this, &ExceptionPlugin::raise);
            app.Register(L"overflowTestStack", *this, &ExceptionPlugin::overflow);
        }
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
    int overflow(LuaPlus::LuaState*) { return recurse(1); }
    /// Each frame keeps a page the compiler cannot drop; the flag, never
    /// cleared, is one the compiler cannot see through either.
    static int recurse(int depth)
    {
        static volatile bool deeper = true;
        if (!deeper)
            return 0;
        volatile char page[4096];
        page[depth % sizeof page] = static_cast<char>(depth);
        return recurse(depth + 1) + page[0];
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) VEK::Plugin* createVEKplugin() { return new ExceptionPlugin; }
