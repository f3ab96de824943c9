#include "simulation/XSimulate.h"

#include "core/application/XApplication.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XTypedObjectImpl.h"
#include "simulation/XSimulation.h"

namespace KQX {
template class XTypedObject<KQXSimulation::XSimulateTable>;
template class XTypedDef<KQXSimulation::XSimulateTable>;
} // namespace KQX

namespace KQXSimulation {

void XSimulate::onRun()
{
    KQX::XApplication& application = KQX::XApplication::Instance();
    if (application.HasLuaScript())
        application.LuaScript().RunScript(L"app.focusWindow('Viewport:1')");
    XSimulation::Instance().SimulateInteractive();
}

} // namespace KQXSimulation
