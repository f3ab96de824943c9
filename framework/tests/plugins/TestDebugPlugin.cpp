// A debug-hook plug-in for the loader's tests: every hook, and its
// deletion, logs "DebugHook <file name> <hook>" at Info when there is a
// framework logger.
#include "framework/app/VEKglobals.h"
#include "framework/log/Logger.h"
#include "framework/plugins/DebugPlugin.h"

#include <filesystem>

namespace {

class TestDebugPlugin : public VEK::DebugPlugin {
public:
    ~TestDebugPlugin() override { note("deleted"); }
    void preGVEKcreate() override { note("preGVEKcreate"); }
    void postGVEKcreate() override { note("postGVEKcreate"); }
    void prePluginLoad() override { note("prePluginLoad"); }
    void postPluginLoad() override { note("postPluginLoad"); }
    void prePluginUnload() override { note("prePluginUnload"); }
    void postPluginUnload() override { note("postPluginUnload"); }
    void preGVEKdestroy() override { note("preGVEKdestroy"); }
    void postGVEKdestroy() override { note("postGVEKdestroy"); }

private:
    void note(const char* hook) const
    {
        if (!VEK::gVEK.logger)
            return;
        const std::wstring name = std::filesystem::path(getFileName().ToStdWstring()).filename().wstring();
        VEK::gVEK.logger->log(KQutils::BasicLogger::Info, L"DebugHook " + name + L" " + wxString(hook).ToStdWstring());
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) VEK::DebugPlugin* createVEKdebugPlugin()
{
    return new TestDebugPlugin;
}
