// A translator plug-in whose behaviour comes from its file name, so the
// tests make any number of plug-ins by copying one library under new
// names: "<name>[_refuse][_stuck].kdl". It registers one translator whose
// extension is the name in capitals; "refuse": registers it and then
// refuses to load; "stuck": its unload function fails. Loading and
// unloading each log one line, "Translator plug-in <file> loaded" and
// "... unloaded".

#include "core/application/XApplication.h"
#include "core/objects/XModule.h"
#include "core/objects/XTranslator.h"
#include "core/plugins/XPluginInterface.h"
#include "platform/kqutils/StringUtils.h"

#include <dlfcn.h>

#include <cwctype>
#include <string>

namespace {

/// This library's file name without its folder.
std::wstring fileName()
{
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&fileName), &info);
    const std::string path = info.dli_fname ? info.dli_fname : "";
    return KQutils::stringToWstring(path.substr(path.find_last_of('/') + 1));
}

bool hasTrait(const wchar_t* trait) { return fileName().find(trait) != std::wstring::npos; }

class NamedTranslator : public KQX::XTranslatorDef {
public:
    explicit NamedTranslator(std::wstring extension) : m_extension(std::move(extension))
    {
        addObjectType(L"Translator_" + m_extension);
    }
    const std::wstring& Extension() const override { return m_extension; }
    bool SupportsImport() const override { return true; }

private:
    std::wstring m_extension;
};

} // namespace

extern "C" bool KQX_LoadPlugin(KQX::XModule* module, KQX::XPluginReserved*, KQX::XApplication& application)
{
    const std::wstring name = fileName();
    std::wstring extension = name.substr(0, name.find_first_of(L"_."));
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    module->Register(new NamedTranslator(extension));
    if (hasTrait(L"_refuse"))
        return false;
    application.LogInformation(L"Translator plug-in %ls loaded", name.c_str());
    return true;
}

extern "C" bool KQX_UnLoadPlugin(KQX::XModule*, KQX::XApplication& application)
{
    application.LogInformation(L"Translator plug-in %ls unloaded", fileName().c_str());
    return !hasTrait(L"_stuck");
}
