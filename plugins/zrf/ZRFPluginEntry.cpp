// The entry points of ZRFPlugin.kdl: loading registers the ZRF translator
// with the plug-in's module (the core unregisters and deletes it before it
// calls the unload function).

#include "plugins/zrf/ZRFTranslator.h"

#include "core/application/XApplication.h"
#include "core/objects/XModule.h"
#include "core/plugins/XPluginInterface.h"

extern "C" bool KQX_LoadPlugin(KQX::XModule* module, KQX::XPluginReserved*, KQX::XApplication& application)
{
    application.LogInformation(L"ZRF Import Plug-in Successfully loaded");
    module->Register(new zrfplugin::ZRFImportDef);
    return true;
}

extern "C" bool KQX_UnLoadPlugin(KQX::XModule*, KQX::XApplication& application)
{
    application.LogInformation(L"ZRF Import Plug-in Successfully unloaded");
    return true;
}
