// The entry points of the Syntrel translator plug-in (SyntrelPlugin.kdl).

#include "core/application/XApplication.h"
#include "core/objects/XModule.h"
#include "core/plugins/XPluginInterface.h"
#include "plugins/syntrel/SyntrelTranslator.h"

// Announces the plug-in in the application's log and registers a new translator definition with
// the module, then reports success.
extern "C" bool KQX_LoadPlugin(KQX::XModule* module, KQX::XPluginReserved*, KQX::XApplication& application)
{
    application.LogInformation(L"Syntrel Plug-in Successfully loaded");
    module->Register(new syntrel::SyntrelTranslatorDef);
    return true;
}

// Only logs and reports success; nothing registered at loading is taken back here.
extern "C" bool KQX_UnLoadPlugin(KQX::XModule*, KQX::XApplication& application)
{
    application.LogInformation(L"Syntrel Plug-in Successfully unloaded");
    return true;
}
