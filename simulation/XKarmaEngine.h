#pragma once
/// \file
/// KQXSimulation::XKarmaEngine: the engine whose operations do nothing. It
/// makes no character, so a run it drives goes through its frames (time,
/// scripts, scene mode and blocks) without physics. It is the active engine
/// until an engine with physics is listed before it.

#include "simulation/XSimulationEngine.h"

namespace KQXSimulation {

class XKarmaEngine : public XSimulationEngine {
public:
    XKarmaEngine() = default;

    void Startup() override {}
    void Shutdown() override {}

protected:
    void doApplyForce(const KQX::XPhysicsJoint&, const KQX::XVector3&) override {}
    void doApplyTorque(const KQX::XPhysicsJoint&, const KQX::XVector3&) override {}
    XSimulationCharacter* doCreateCharacter(const KQX::XPhysicsJoint&) override { return nullptr; }
    void doDisableCollisions(const KQX::XPhysicsJoint&, const KQX::XPhysicsJoint&) override {}
    void doFinalizeSimulation() override {}
    void doInitializeSimulation() override {}
    void doRunSimulationStep() override {}
};

} // namespace KQXSimulation
