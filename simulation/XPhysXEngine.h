#pragma once
/// \file
/// KQXSimulation::XPhysXEngine: the engine that runs physics, on the
/// rigid-body layer (platform/physx).
///
/// - Startup makes the SDK object (or logs "Unable to initialize the PhysX
///   SDK. Do you have the correct drivers installed?" once: every later run
///   still goes through its frames, without a scene). Its remote-debugger
///   connection is the layer's, which does nothing.
/// - Each run makes a fresh scene from the scene settings: continuous
///   collision (SDK parameter 8 = 1.0 or 0.0 from "ContinuousCollisions"),
///   gravity ("GravityX/Y/Z"), timing (one step of the run's time step,
///   "SolverSubsteps" iterations at most); one physics character per
///   physics character of the scene; the scene is released when the run
///   ends, and before a new one is made.
/// - A step is one synchronous step of the time step; forces and torques go
///   to the joint's actor (found in the run's characters); collision
///   switches ignore the pair of the two joints' actors.
/// - The layer's messages reach the application log: "PhysX: <text>" at
///   level 0, "PhysX Error: <text>" and "PhysX Assert: <text>" at the error
///   level.
///
/// GUI thread only.

#include "platform/physx/NxPhysics.h"
#include "simulation/XSimulationEngine.h"

#include <memory>

namespace KQXSimulation {

class XPhysXEngine : public XSimulationEngine, public NxUserOutputStream {
public:
    static constexpr float VisualisationScale = 0.25f;
    static constexpr int DebuggerHostID = 5425;
    static const char* const DebuggerHostName;
    static constexpr NxTimeStepMethod TimestepMethod = NX_TIMESTEP_FIXED;
    static constexpr NxSimulationStatus SimulationStatus = NX_RIGID_BODY_FINISHED;
    static constexpr float MaximumWorldDriveJointStiffness = 1.0f;

    XPhysXEngine() = default;
    ~XPhysXEngine() override;

    void Startup() override { startup(); }
    void Shutdown() override;

    NxPhysicsSDK* PhysXEngine() const { return m_sdk; }
    NxScene* PhysXScene() const { return m_scene; }
    const NxSceneDesc* PhysXSceneDescription() const { return m_sceneDescription.get(); }

    // The layer's messages.
    void reportError(NxErrorCode code, const char* message, const char* file, int line) override;
    NxAssertResponse reportAssertViolation(const char* message, const char* file, int line) override;
    void print(const char* message) override;

protected:
    void doApplyForce(const KQX::XPhysicsJoint& joint, const KQX::XVector3& force) override;
    void doApplyTorque(const KQX::XPhysicsJoint& joint, const KQX::XVector3& torque) override;
    XSimulationCharacter* doCreateCharacter(const KQX::XPhysicsJoint& root) override;
    void doDisableCollisions(const KQX::XPhysicsJoint& a, const KQX::XPhysicsJoint& b) override;
    void doFinalizeSimulation() override { destroyScene(); }
    void doInitializeSimulation() override;
    void doRunSimulationStep() override;

private:
    void startup();
    void shutdown();
    void createScene();
    void initializeScene();
    void destroyScene();
    NxActor* findPhysXActor(const KQX::XPhysicsJoint& joint) const;

    NxPhysicsSDK* m_sdk = nullptr;
    NxScene* m_scene = nullptr;
    std::unique_ptr<NxSceneDesc> m_sceneDescription;
};

} // namespace KQXSimulation
