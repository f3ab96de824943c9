// A plug-in whose behaviour comes from its file name, so the tests make any
// number of different plug-ins by copying one library under new names:
// "p<id>_v<version>[_d<required id>]...[_null][_unsupported][_bare].so".
// null: the factory returns no object; unsupported: refuses every
// application; bare: sets no texts. Registering and unregistering append
// "<id>," to the Lua globals `registered` and `unregistered`.

#include "framework/app/VEKglobals.h"
#include "framework/plugins/Plugin.h"
#include "framework/script/ScriptManager.h"

#include <dlfcn.h>

#include <sstream>
#include <string>

namespace {

struct Traits {
    std::uint32_t id = 0, version = 0;
    std::vector<std::uint32_t> required;
    bool null = false, unsupported = false, bare = false;
};

Traits traitsFromFileName()
{
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&traitsFromFileName), &info);
    std::string name = info.dli_fname ? info.dli_fname : "";
    name = name.substr(name.find_last_of('/') + 1);
    name = name.substr(0, name.rfind(".so"));
    Traits traits;
    std::istringstream tokens(name);
    for (std::string token; std::getline(tokens, token, '_');) {
        if (token == "null" || token == "unsupported" || token == "bare")
            (token == "null" ? traits.null : token == "bare" ? traits.bare : traits.unsupported) = true;
        else if (token.size() > 1 && token[0] == 'p')
            traits.id = static_cast<std::uint32_t>(std::stoul(token.substr(1)));
        else if (token.size() > 1 && token[0] == 'v')
            traits.version = static_cast<std::uint32_t>(std::stoul(token.substr(1)));
        else if (token.size() > 1 && token[0] == 'd')
            traits.required.push_back(static_cast<std::uint32_t>(std::stoul(token.substr(1))));
    }
    return traits;
}

class TestPlugin : public VEK::Plugin {
public:
    explicit TestPlugin(Traits traits) : m_traits(std::move(traits)) {}
    void registerPlugin() override { note(L"registered"); }
    void unregisterPlugin() override { note(L"unregistered"); }
    void fillPluginInfo(VEK::PluginInfo& info) override
    {
        info.setID(m_traits.id);
        info.setVersion(m_traits.version);
        if (!m_traits.bare)
            info.setName((L"Plugin " + std::to_wstring(m_traits.id)).c_str());
        for (const std::uint32_t id : m_traits.required)
            info.addRequiredPlugin(id);
    }
    bool supportsApplication(const VEK::Application::Spec&) override { return !m_traits.unsupported; }

private:
    void note(const std::wstring& global)
    {
        VEK::gVEK.scriptManager->doString(
            (global + L" = (" + global + L" or '') .. '" + std::to_wstring(m_traits.id) + L",'").c_str(), L"note");
    }
    Traits m_traits;
};

} // namespace

extern "C" __attribute__((visibility("default"))) VEK::Plugin* createVEKplugin()
{
    Traits traits = traitsFromFileName();
    return traits.null ? nullptr : new TestPlugin(std::move(traits));
}
