/*
 * Makes handles of the Simulate command and runs it by handing over to the XSimulation singleton;
 * the two explicit instantiations answer the extern template declarations of the header.
 */
#include "simulation/XSimulate.h"

#include "core/application/XApplication.h"
#include "core/database/XDatabase.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XTypedObjectImpl.h"
#include "simulation/XSimulation.h"

namespace KQX {
template class XTypedObject<KQXSimulation::XSimulateTable>;
template class XTypedDef<KQXSimulation::XSimulateTable>;
} // namespace KQX

namespace KQXSimulation {

KQX::XObject* XSimulateDef::CreateObject(KQX::XDatabase& database, int objectID) const
{
    return objectID == KQX::XObject::InvalidID ? new XSimulate : new XSimulate(database.Object(objectID));
}

void XSimulate::onRun()
{
    KQX::XApplication& application = KQX::XApplication::Instance();
    // Without a Lua script the focus step is skipped and the simulation still starts.
    if (application.HasLuaScript())
        application.LuaScript().RunScript(L"app.focusWindow('Viewport:1')");
    XSimulation::Instance().SimulateInteractive();
}

} // namespace KQXSimulation
