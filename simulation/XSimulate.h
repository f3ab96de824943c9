#pragma once
/// \file
/// KQXSimulation::XSimulate ("Simulate") and its definition XSimulateDef:
/// the user's way to start an interactive simulation of the active scene.
/// A plain command (no settings object, no node type of its own) that runs
/// in one transient block: it brings "Viewport:1" to the front, then starts
/// the run through XSimulation; the first frame comes with the next
/// main-loop tick. While the scene simulates, the command framework refuses
/// every command but "PlayToggle" and "Stop", so a second "Simulate" cannot
/// start.
///
/// The program registers one XSimulateDef with the settings database's
/// core module, after the core's commands. XSimulateDef::CanUnregister is
/// false while more than one XSimulate handle is alive.

#include "core/commands/XCommand.h"
#include "core/objects/XTypedObject.h"

namespace KQXSimulation {

class XSimulate;
class XSimulateDef;

inline constexpr wchar_t SimulateTypeName[] = L"Simulate";

using XSimulateTable = KQX::XTypedTable<XSimulate, KQX::XCommand, XSimulateDef, SimulateTypeName, KQX::XNodeTypeList<>,
                                        KQX::XTypeListRule::ClearNodeTypes>;

class XSimulate : public KQX::XTypedObject<XSimulateTable> {
public:
    using XTypedObject::XTypedObject;

    /// The number of live XSimulate handles.
    static unsigned LiveCount() { return ObjectRefCount(); }

protected:
    using KQX::XCommand::onPreRun;
    /// Opens the command's transient block.
    void onPreRun() override { onPreRun(true); }
    /// Focuses "Viewport:1", then XSimulation::SimulateInteractive.
    void onRun() override;
};

class XSimulateDef : public KQX::XTypedDef<XSimulateTable> {
public:
    /// A new handle over the database's object `objectID`; the unbound
    /// command the runner makes for `XObject::InvalidID` without looking
    /// that id up (which would log a missing node). The caller deletes it.
    KQX::XObject* CreateObject(KQX::XDatabase& database, int objectID) const override;
};

} // namespace KQXSimulation

namespace KQX {
extern template class XTypedObject<KQXSimulation::XSimulateTable>;
extern template class XTypedDef<KQXSimulation::XSimulateTable>;
} // namespace KQX
