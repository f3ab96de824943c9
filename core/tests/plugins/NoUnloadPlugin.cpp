// A library with the load function of a translator plug-in but without
// its unload function: the manager must never call the load function.

#include "core/application/XApplication.h"
#include "core/plugins/XPluginInterface.h"

extern "C" bool KQX_LoadPlugin(KQX::XModule*, KQX::XPluginReserved*, KQX::XApplication& application)
{
    application.LogInformation(L"The plug-in without an unload function was loaded");
    return true;
}
