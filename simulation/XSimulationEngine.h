#pragma once
/// \file
/// KQXSimulation::XSimulationEngine: the engine-neutral step loop of a
/// simulation run of the application's active scene. The physics is behind
/// the protected `do` operations, which a concrete engine fills.
///
/// A run, in named phases:
/// - start-up: stop the scene; open block A (transient) on the active
///   scene; read the parameters from the scene settings; enter simulation
///   mode and open block B (transient); "Time" := "StartTime"; every
///   character prepares its simulated animation (SetSimulationMode); the
///   engine makes its world, one simulated character per physics character
///   (database order), their controllers (transform hierarchy, parents
///   first), turns collisions off inside every active collision group (both
///   orders of every pair); the start script runs; every character hears
///   OnSimulationStart.
/// - a frame: "Time" := start + index × time step; every character writes
///   its state at that frame (capture); before every frame but the last the
///   update script runs, then pre-step, physics step, post-step; with
///   "PlayDuringSimulation" the frame is committed and drawn.
/// - shut-down: characters hear OnSimulationEnd; the end script runs; the
///   characters are destroyed and the world released; the animation of
///   every physics joint with bodies is trimmed to the frames captured;
///   "Time" goes back to "StartTime" when the run reached "EndTime"; the
///   scene stops (ending block B) and block A closes: the run is one undo
///   step.
///
/// SimulateAll runs all frames in one call; SimulateInteractive only starts
/// the run, and each main-loop tick then advances one frame (the engines are
/// timer clients of priority 0, ticked before the scene) until the frames
/// are done or the scene left simulation mode. A run still marked running
/// is finished before a new one starts.
///
/// The frame count is ⌊(end − start) × rate + 10⁻⁴⌋ + 1 in double: the small
/// margin keeps a product such as 2.0 × 60 read from floats as 119.99999
/// from losing the last frame; a count of 0 or less gives no frame.
///
/// What the controllers read at a step (their constraints' targets, the
/// joints' animated drive frames) is brought up to date in one flat
/// schedule (sg::FlatSchedule) at the first read of each pre-step, and a
/// controller that neither drives nor is selected by its switches reads only
/// the switches. SetReadsScheduled(false) gives the general path: every
/// controller reads all its values at every step, each pulled on its own.
///
/// Owns the characters of the current run. GUI thread only.

#include "simulation/XSimulationCharacter.h"
#include "widgets/mainloop/AppMainLoopClients.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace KQX {
class XScene;
class XTransform;
class XVector3;
} // namespace KQX

namespace sg {
class FlatSchedule;
}

namespace KQXSimulation {

class XSimulationScripts;

class XSimulationEngine : public wxUtils::AppMainLoopTimerClient {
public:
    /// Joins the application main loop when there is one.
    XSimulationEngine();
    /// Leaves the main loop when there still is one; destroys the characters
    /// of a run that never finished.
    ~XSimulationEngine() override;
    XSimulationEngine(const XSimulationEngine&) = delete;
    XSimulationEngine& operator=(const XSimulationEngine&) = delete;

    /// Advances an interactive run by one frame, or ends it; both arguments
    /// are ignored.
    void onAppMainLoopTick(unsigned int count, float elapsedMs) override;
    unsigned int getAppMainLoopTickPriority() const override { return 0; }

    /// Starts and stops the engine's physics library.
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;

    /// A whole run in one call.
    XSimulationEngine& SimulateAll();
    /// The start-up of an interactive run; the main loop does the rest.
    XSimulationEngine& SimulateInteractive();
    /// Ends a run still marked running (its shut-down process); nothing
    /// otherwise. The simulation calls it before the engine goes.
    XSimulationEngine& FinishRun();

    /// A force (torque) on the physics joint at `path` of the active scene,
    /// or on the joint owning the physics body there; nothing when the path
    /// names neither.
    XSimulationEngine& ApplyForce(const std::wstring& path, const KQX::XVector3& force);
    XSimulationEngine& ApplyForce(const std::wstring& path, float x, float y, float z);
    XSimulationEngine& ApplyTorque(const std::wstring& path, const KQX::XVector3& torque);
    XSimulationEngine& ApplyTorque(const std::wstring& path, float x, float y, float z);

    long CurrentSimulationFrameIndex() const { return m_frameIndex; }
    float CurrentSimulationSceneTime() const { return m_sceneTime; }
    int SolverAccuracy() const { return m_solverAccuracy; }
    int SolverSubsteps() const { return m_solverSubsteps; }
    float TimeStep() const { return m_timeStep; }
    float SimulationRate() const { return m_simulationRate; }
    int FrameCount() const { return m_frameCount; }
    /// True while an interactive run is in progress.
    bool IsRunning() const { return m_running; }
    const std::vector<std::unique_ptr<XSimulationCharacter>>& Characters() const { return m_characters; }

    /// Whether the controllers' reads are scheduled (see the file comment;
    /// on by default); taken at the start of a run.
    void SetReadsScheduled(bool on) { m_readsScheduled = on; }
    bool ReadsScheduled() const { return m_readsScheduled; }
    /// Called by a controller before it reads its values at a pre-step:
    /// the first call of the step evaluates the schedule, the others do
    /// nothing (nor does any without a schedule).
    void PrepareControllerReads();

    /// The number of frames of a run from `start` to `end` seconds at `rate`
    /// frames per second (see the file comment).
    static int CountFrames(float start, float end, float rate);

protected:
    virtual void doApplyForce(const KQX::XPhysicsJoint& joint, const KQX::XVector3& force) = 0;
    virtual void doApplyTorque(const KQX::XPhysicsJoint& joint, const KQX::XVector3& torque) = 0;
    /// The simulated character rooted at `root`, or null; the engine owns it.
    virtual XSimulationCharacter* doCreateCharacter(const KQX::XPhysicsJoint& root) = 0;
    virtual void doDisableCollisions(const KQX::XPhysicsJoint& a, const KQX::XPhysicsJoint& b) = 0;
    virtual void doFinalizeSimulation() = 0;
    virtual void doInitializeSimulation() = 0;
    virtual void doRunSimulationStep() = 0;

private:
    void doSimulationStartupProcess();
    void doSimulationShutdownProcess();
    void doSimulationStep();
    bool continueProcess();

    // Start-up phases.
    void initializeParameters();
    void initializeScene();
    void initializeSimulationEngine();
    void createPhysicsCharacters();
    void createPhysicsControllers();
    void recursiveCreatePhysicsConstraints(const KQX::XTransform& transform);
    void createPhysicsControllers(const KQX::XTransform& transform);
    void createPhysicsCollisionGroups();
    /// The schedule of every controller's reads (XSimulationController::ListReads).
    void scheduleControllerReads();
    void runSimulationCharacterStartup();

    // Frame phases.
    void captureSimulation();
    void runSimulationPreStep();
    void runSimulationStep() { doRunSimulationStep(); }
    void runSimulationPostStep();

    // Shut-down phases.
    void runSimulationCharacterShutdown();
    /// Logs the frames stepped, their rate and its ratio to real time, the
    /// simulation's own time a frame with the ratio it alone would reach, and
    /// the time a frame's display took.
    void logFrameRate() const;
    void destroyPhysicsCharacters();
    void finalizeSimulationEngine() { doFinalizeSimulation(); }
    void finalizeScene();
    void recursiveClipAnimation(const KQX::XTransform& transform, int keyCount);

    /// Calls `visit` with every character of the run, in creation order.
    template <class Visit>
    void forEachCharacter(Visit&& visit)
    {
        for (const std::unique_ptr<XSimulationCharacter>& character : m_characters)
            visit(*character);
    }
    /// Runs a script text of the scene settings in their "ScriptingLanguage";
    /// notes a stop (VEK::ScriptStop) that ended it.
    void runScript(const std::wstring& text);
    static KQX::XScene& activeScene();

    bool m_running = false;
    /// A script of the run was stopped from outside: the run ends undone.
    bool m_scriptStopped = false;
    int m_frameCount = 0;
    float m_simulationRate = 0.0f;
    float m_timeStep = 0.0f;
    int m_solverAccuracy = 0;
    int m_solverSubsteps = 0;
    float m_sceneTime = 0.0f;
    float m_endTime = 0.0f;
    float m_startTime = 0.0f;
    long m_frameIndex = 0;
    /// When the run's first frame began (its frame rate is logged at its end).
    std::chrono::steady_clock::time_point m_runStarted;
    /// The time the run's frames spent simulating (capture, scripts,
    /// controllers, the step) and showing the frame, without the waits for
    /// the main loop's next tick.
    std::chrono::steady_clock::duration m_stepping{};
    std::chrono::steady_clock::duration m_displaying{};
    std::vector<std::unique_ptr<XSimulationCharacter>> m_characters;
    /// The scripts of the current run; null between runs.
    std::unique_ptr<XSimulationScripts> m_scripts;
    bool m_readsScheduled = true;
    /// The controllers' reads of the current run, and whether this pre-step
    /// evaluated it already; null between runs and on the general path.
    std::unique_ptr<sg::FlatSchedule> m_controllerReads;
    bool m_controllerReadsPrepared = false;
};

} // namespace KQXSimulation
