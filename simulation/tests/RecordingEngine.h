#pragma once
/// \file
/// A recording engine for the simulation's tests and benchmark: an engine,
/// character and controllers that do no physics but write every call they
/// receive into one shared record, and whose capture writes a scripted
/// pose (translation (0, 0.01 × frame, 0), rotation (0.02 × frame, 0, 0)).

#include "simulation/XSimulationEngine.h"

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace KQXSimulation::test {

/// What one recording controller was told.
struct ControllerRecord {
    XControllerType type = ForceControllerType;
    std::wstring joint;
    int constraintIndex = -1;
    int initialized = 0, finalized = 0, preSteps = 0, postSteps = 0;
    /// Every doSetConstraintEnabled value, in order.
    std::vector<bool> enabled;
    KQP::Matrix34 driveFrame{};
    bool axes[6] = {};
    KQX::XMatrix offset, target;
    /// Calls of the velocity parameters (weight, limits).
    int velocityReads = 0;
    float speeds[3] = {};
    float strength[2] = {}, resistance[2] = {}, maximumForce[2] = {};
};

/// Everything the recording engine family received.
struct Recording {
    /// Engine and character calls as short texts, in order ("Startup",
    /// "initialize", "character root", "body A", "joint A B",
    /// "controller force A 0", "disable A B", "preStep", "step",
    /// "postStep", "start", "end", "destroy", "finalize", "Shutdown",
    /// "force A 0 10 0", "torque ...").
    std::vector<std::wstring> calls;
    /// The scene time of each capture, and the frame index it wrote.
    std::vector<float> captureTimes;
    std::vector<long> captureFrames;
    /// The records of every controller made, in creation order.
    std::vector<std::shared_ptr<ControllerRecord>> controllers;
    /// Whether the characters write their scripted pose at capture.
    bool writePose = true;
    /// Whether characters write "preStep"/"postStep" and capture calls to
    /// `calls` (a benchmark turns it off).
    bool logFrames = true;
    /// Time spent writing captures, and between the characters' pre-step
    /// and the physics step (the controllers' reads), in seconds.
    double captureSeconds = 0.0;
    double controllerSeconds = 0.0;
    std::chrono::steady_clock::time_point controllersStart;

    int count(const std::wstring& call) const;
    /// The calls that begin with `prefix`, in order.
    std::vector<std::wstring> callsStartingWith(const std::wstring& prefix) const;
};

/// The engine; its characters own one body per physics joint they visit.
class RecordingEngine : public XSimulationEngine {
public:
    explicit RecordingEngine(Recording& recording) : m_recording(recording) {}

    void Startup() override { m_recording.calls.push_back(L"Startup"); }
    void Shutdown() override { m_recording.calls.push_back(L"Shutdown"); }
    Recording& record() const { return m_recording; }

protected:
    void doApplyForce(const KQX::XPhysicsJoint& joint, const KQX::XVector3& force) override;
    void doApplyTorque(const KQX::XPhysicsJoint& joint, const KQX::XVector3& torque) override;
    XSimulationCharacter* doCreateCharacter(const KQX::XPhysicsJoint& root) override;
    void doDisableCollisions(const KQX::XPhysicsJoint& a, const KQX::XPhysicsJoint& b) override;
    void doFinalizeSimulation() override { m_recording.calls.push_back(L"finalize"); }
    void doInitializeSimulation() override { m_recording.calls.push_back(L"initialize"); }
    void doRunSimulationStep() override;

private:
    Recording& m_recording;
};

/// The short name of a controller type ("force", "velocity", "position",
/// "animation").
std::wstring controllerTypeName(XControllerType type);

} // namespace KQXSimulation::test
