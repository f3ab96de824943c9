/*
 * Runs a physics simulation of the active scene frame by frame, either in one blocking call or one
 * frame per main-loop tick. Both ways share the same start-up, step and shut-down, and
 * continueProcess decides between another step and the end. The frame index links the phases: it
 * gives each frame's scene time, marks the last frame and finally tells how many keyframes to
 * keep. Scripts run between the phases, and a stop noted by runScript turns the normal ending into
 * one that undoes the run. The characters made at start-up must outlive the read schedule, which
 * walks their controllers.
 */
#include "simulation/XSimulationEngine.h"

#include "core/animation/XAnimation.h"
#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XShapes.h"
#include "core/seams/MainLoop.h"
#include "core/values/XVector3.h"
#include "framework/script/ScriptStop.h"
#include "scenegraph/scene/FlatSchedule.h"
#include "simulation/XSimulationScripts.h"
#include "widgets/mainloop/AppMainLoop.h"

#include <cmath>
#include <utility>

namespace KQXSimulation {

namespace {

/// Adds the time from its making to its end to a running total.
class SteppingTimer
{
public:
    explicit SteppingTimer(std::chrono::steady_clock::duration& total) : m_total(total) {}
    // Being in the destructor, the sum is also taken when a step returns early because a script
    // was stopped.
    ~SteppingTimer() { m_total += std::chrono::steady_clock::now() - m_began; }
    SteppingTimer(const SteppingTimer&) = delete;
    SteppingTimer& operator=(const SteppingTimer&) = delete;

private:
    // Held by reference, so the total must outlive the timer; here the totals are members of the
    // engine.
    std::chrono::steady_clock::duration& m_total;
    const std::chrono::steady_clock::time_point m_began = std::chrono::steady_clock::now();
};

} // namespace

using KQX::XObject;
using KQX::XPhysicsJoint;
using KQX::XTransform;

XSimulationEngine::XSimulationEngine()
{
    if (wxUtils::AppMainLoop* loop = KQX::MainLoopEntry())
        loop->addTimerClient(this);
}

XSimulationEngine::~XSimulationEngine()
{
    if (wxUtils::AppMainLoop* loop = KQX::MainLoopEntry())
        loop->removeTimerClient(this);
}

// The scene is asked for at each use and never kept, so no reference to it is stored from one tick
// to the next.
KQX::XScene& XSimulationEngine::activeScene() { return KQX::XApplication::Instance().ActiveScene(); }

int XSimulationEngine::CountFrames(float start, float end, float rate)
{
    // Both ends count: 0 s to 1 s at 30 gives 30 intervals and 31 frames, indices 0 to 30. Equal
    // times give one frame, which is captured but not stepped. With the end before the start, 1 s
    // to 0 s at 30 gives -29, and the loop makes no frame.
    const double frames = (static_cast<double>(end) - static_cast<double>(start)) * static_cast<double>(rate);
    return static_cast<int>(std::floor(frames + 1e-4)) + 1;
}

// ---- Runs ---------------------------------------------------------------------

XSimulationEngine& XSimulationEngine::SimulateAll()
{
    FinishRun();
    doSimulationStartupProcess();
    // m_running stays false during this loop, so a main-loop tick that arrives meanwhile returns
    // at once and cannot step the same run a second time.
    while (continueProcess())
        doSimulationStep();
    doSimulationShutdownProcess();
    return *this;
}

XSimulationEngine& XSimulationEngine::SimulateInteractive()
{
    // A stop followed by a new start before the next tick leaves the old
    // run marked running: it ends here, so its characters and block go.
    FinishRun();
    doSimulationStartupProcess();
    // Set even when the start script was stopped: the shut-down is still owed, and the next tick
    // performs it once continueProcess answers false.
    m_running = true;
    return *this;
}

XSimulationEngine& XSimulationEngine::FinishRun()
{
    if (m_running)
        doSimulationShutdownProcess();
    return *this;
}

void XSimulationEngine::onAppMainLoopTick(unsigned int, float)
{
    // A tick does one thing, a step or the shut-down. A run of 121 frames therefore takes 121
    // stepping ticks and ends on the one after them.
    if (!m_running)
        return;
    if (continueProcess())
        doSimulationStep();
    else
        doSimulationShutdownProcess();
}

bool XSimulationEngine::continueProcess()
{
    // This is more than a test: answering false also marks the run as over. The caller must then
    // do the shut-down itself, because FinishRun no longer sees a run to end.
    if (activeScene().IsSimulating() && m_frameIndex < m_frameCount)
        return true;
    m_running = false;
    return false;
}

void XSimulationEngine::doSimulationStartupProcess()
{
    KQX::XScene& scene = activeScene();
    scene.ApplyPendingEdits(); // the scripts run as the pages show them
    scene.Stop();
    // The outer block opens before anything of the run touches the scene, so the settings,
    // captured animation and script edits all fall inside it and can be undone together.
    scene.BeginChangeBlock(true);
    // Must exist before the start script is due, since runScript does nothing without it.
    m_scripts = std::make_unique<XSimulationScripts>();
    // Comes before initializeScene, which writes the start time read here into the scene's time.
    initializeParameters();
    initializeScene();
    initializeSimulationEngine();
    createPhysicsCharacters();
    createPhysicsControllers();
    createPhysicsCollisionGroups();
    scheduleControllerReads();
    runScript(scene.SceneSettings().StartScript().String());
    // Characters do not hear OnSimulationStart in this case, and the shut-down for a stopped
    // script does not send OnSimulationEnd either, so the two calls stay paired.
    if (m_scriptStopped) {
        scene.Stop(); // the run ends at its next look (continueProcess)
        return;
    }
    runSimulationCharacterStartup();
    m_stepping = {};
    m_displaying = {};
    // Taken last, so the logged frame rate leaves out the time spent building the characters and
    // running the start script.
    m_runStarted = std::chrono::steady_clock::now();
}

void XSimulationEngine::doSimulationStep()
{
    KQX::XScene& scene = activeScene();
    {
        const SteppingTimer timer(m_stepping);
        // Computed from the index rather than by adding a step to the previous time, so rounding
        // errors do not pile up over a long run. With start 1.0 and step 0.5, index 4 gives 3.0.
        m_sceneTime = m_startTime + static_cast<float>(m_frameIndex) * m_timeStep;
        scene.SceneSettings().Time().SetFloat(m_sceneTime);
        // The capture follows the setting of the time, because the state is written at that time,
        // and precedes the physics, so frame 0 records the starting pose.
        captureSimulation();
        // The last frame is only captured, as no later frame would show the result of a step: 31
        // frames need 30 physics steps.
        if (m_frameIndex < m_frameCount - 1) {
            runSimulationPreStep();
            if (m_scriptStopped) {
                scene.Stop();
                return;
            }
            runSimulationStep();
            runSimulationPostStep();
        }
    }
    if (scene.SceneSettings().PlayDuringSimulation().Boolean()) {
        const SteppingTimer timer(m_displaying);
        scene.CommitTransient();
        scene.UpdateDisplay();
    }
    // Counts the frames completed so far. The shut-down uses it as the number of keyframes to
    // keep, so it must advance once per captured frame.
    ++m_frameIndex;
}

void XSimulationEngine::doSimulationShutdownProcess()
{
    // Cleared before any script or callback runs, so that a tick or a FinishRun arriving during
    // the shut-down does not start it again.
    m_running = false;
    if (std::exchange(m_scriptStopped, false)) {
        // A script stopped from outside (Escape, a stop signal): nothing of
        // the run stays, and no more of its scripts run.
        destroyPhysicsCharacters();
        finalizeSimulationEngine();
        m_scripts.reset();
        KQX::XScene& scene = activeScene();
        scene.CancelChangeBlock();
        scene.Stop();
        KQX::XApplication::Instance().LogError(L"%ls", L"Simulation: a script was stopped; the run is undone.");
        return;
    }
    // Logged before the end script and the clean-up, which would otherwise lengthen the measured
    // time.
    logFrameRate();
    runSimulationCharacterShutdown();
    runScript(activeScene().SceneSettings().EndScript().String());
    destroyPhysicsCharacters();
    finalizeSimulationEngine();
    // Still inside the outer change block, so the trimming of the animation is undone together
    // with the run.
    finalizeScene();
    m_scripts.reset();
    activeScene().EndChangeBlock(std::wstring());
}

void XSimulationEngine::logFrameRate() const
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_runStarted).count();
    // Guards the divisions below: a run without a completed frame, or without measurable time,
    // logs nothing.
    if (m_frameIndex <= 0 || seconds <= 0.0)
        return;
    const double rate = double(m_frameIndex) / seconds;
    const auto perFrame = [this](std::chrono::steady_clock::duration total) {
        return std::chrono::duration<double>(total).count() / double(m_frameIndex);
    };
    const double stepping = perFrame(m_stepping);
    // The speed the simulation alone would reach, without display or waits for ticks. A time step
    // of 20 ms and 5 ms of work a frame give 4 times real time; unmeasurable work gives 0 instead
    // of a division by zero.
    const double unpaced = stepping > 0.0 ? double(m_timeStep) / stepping : 0.0;
    KQX::XApplication::Instance().LogInformation(
        L"Simulation: %ld frames in %.2f s, %.1f frames a second (%.2f x real time); a frame's simulation %.2f ms "
        L"(%.2f x real time), its display %.2f ms.",
        m_frameIndex, seconds, rate, rate * double(m_timeStep), stepping * 1000.0, unpaced,
        perFrame(m_displaying) * 1000.0);
}

// ---- Start-up phases ------------------------------------------------------------

void XSimulationEngine::initializeParameters()
{
    // Read once per run, so editing these settings while frames are stepped changes neither the
    // length nor the step of the current run. The scripts and "PlayDuringSimulation" are instead
    // read when they are needed.
    const KQX::XSceneSettings settings = activeScene().SceneSettings();
    m_startTime = settings.StartTime().Float();
    m_endTime = settings.EndTime().Float();
    m_timeStep = settings.SimulationTimeStep();
    m_simulationRate = settings.SimulationRate().Float();
    m_solverAccuracy = settings.SolverAccuracy().Integer();
    m_solverSubsteps = settings.SolverSubsteps().Integer();
    m_sceneTime = m_startTime;
    m_frameCount = CountFrames(m_startTime, m_endTime, m_simulationRate);
}

void XSimulationEngine::initializeScene()
{
    KQX::XScene& scene = activeScene();
    // Needed for the run to go on at all: continueProcess ends it as soon as the scene is no
    // longer simulating.
    scene.SetSceneMode(KQX::SimulationMode);
    scene.BeginChangeBlock(true);
    scene.SceneSettings().Time().SetFloat(m_startTime);
    KQutils::Vector<XObject> characters;
    scene.Objects(KQX::XCharacter::TypeID, KQX::IsObjectType, characters);
    for (const XObject& object : characters)
        KQX::XCharacter(object).SetSimulationMode();
}

void XSimulationEngine::initializeSimulationEngine()
{
    m_frameIndex = 0;
    doInitializeSimulation();
}

void XSimulationEngine::createPhysicsCharacters()
{
    KQutils::Vector<XObject> physicsCharacters;
    activeScene().Objects(KQX::XPhysicsCharacter::TypeID, KQX::IsObjectType, physicsCharacters);
    for (const XObject& object : physicsCharacters) {
        XSimulationCharacter* made = doCreateCharacter(KQX::XPhysicsCharacter(object).CharacterRoot());
        // The engine may decline a character by returning null; it is then left out of the run and
        // the others are still made.
        if (!made)
            continue;
        std::unique_ptr<XSimulationCharacter> character(made);
        character->CreatePhysicsHierarchy();
        m_characters.push_back(std::move(character));
    }
}

namespace {

/// The scene's transforms without a transform parent (the origin and the
/// top-level objects), in listing order: the roots of its hierarchy.
std::vector<XTransform> rootTransforms(const KQX::XScene& scene)
{
    KQutils::Vector<XObject> objects;
    scene.Objects(objects);
    std::vector<XTransform> roots;
    for (const XObject& object : objects) {
        const XTransform transform(object);
        // The parent is tested as a transform, so an object whose parent is of another kind still
        // counts as a root.
        if (transform.IsValid() && !XTransform(object.Parent()).IsValid())
            roots.push_back(transform);
    }
    return roots;
}

} // namespace

void XSimulationEngine::createPhysicsControllers()
{
    for (const XTransform& root : rootTransforms(activeScene()))
        recursiveCreatePhysicsConstraints(root);
}

void XSimulationEngine::recursiveCreatePhysicsConstraints(const XTransform& transform)
{
    createPhysicsControllers(transform);
    KQutils::Vector<XObject> children;
    transform.ChildTransforms(children);
    for (const XObject& child : children)
        recursiveCreatePhysicsConstraints(XTransform(child));
}

void XSimulationEngine::createPhysicsControllers(const XTransform& transform)
{
    const XPhysicsJoint joint(transform);
    if (!joint.IsValid())
        return;
    const XPhysicsJoint parent = joint.ParentPhysicsJoint();
    for (const std::unique_ptr<XSimulationCharacter>& character : m_characters)
        if (character->IsOwner(joint) || character->IsOwner(parent))
            character->CreatePhysicsConstraints(joint);
}

void XSimulationEngine::createPhysicsCollisionGroups()
{
    KQutils::Vector<XObject> groups;
    activeScene().CollisionGroups().DescendantGroups(groups);
    for (const XObject& object : groups) {
        const KQX::XCollisionGroup group(object);
        if (!group.IsValid() || !group.IsActive().Boolean() || group.IsFolder() || group.IsSeparator())
            continue;
        KQutils::Vector<XObject> joints;
        group.PhysicsJoints(joints);
        if (joints.size() < 2)
            continue;
        // Going through the full square gives each pair in both orders: three joints make six
        // calls.
        for (const XObject& a : joints)
            for (const XObject& b : joints)
                if (a != b)
                    doDisableCollisions(XPhysicsJoint(a), XPhysicsJoint(b));
    }
}

void XSimulationEngine::scheduleControllerReads()
{
    m_controllerReads.reset();
    if (!m_readsScheduled)
        return;
    // Passed as a function, so the attributes are gathered from the controllers that exist when
    // the schedule calls it. It reads m_characters through the engine, which is why the schedule
    // is dropped before the characters.
    m_controllerReads = std::make_unique<sg::FlatSchedule>([this] {
        std::vector<db::Attribute*> reads;
        for (const std::unique_ptr<XSimulationCharacter>& character : m_characters)
            for (const XSimulationController* controller : character->Controllers())
                controller->ListReads(reads);
        return reads;
    });
}

void XSimulationEngine::PrepareControllerReads()
{
    // The exchange sets the flag and tells whether it was already set, so only the first caller of
    // a pre-step gets past it. Without a schedule the flag is left untouched.
    if (!m_controllerReads || std::exchange(m_controllerReadsPrepared, true))
        return;
    m_controllerReads->evaluate();
}

void XSimulationEngine::runSimulationCharacterStartup()
{
    forEachCharacter([&](XSimulationCharacter& character) { character.OnSimulationStart(); });
}

// ---- Frame phases ---------------------------------------------------------------

void XSimulationEngine::captureSimulation()
{
    forEachCharacter([&](XSimulationCharacter& character) { character.StorePhysicsState(); });
}

void XSimulationEngine::runSimulationPreStep()
{
    runScript(activeScene().SceneSettings().UpdateScript().String());
    // Reset after the update script and before the characters' pre-step, so the evaluation
    // includes what the script has just changed.
    m_controllerReadsPrepared = false;
    forEachCharacter([&](XSimulationCharacter& character) { character.OnSimulationPreStep(m_timeStep); });
}

void XSimulationEngine::runSimulationPostStep()
{
    forEachCharacter([&](XSimulationCharacter& character) { character.OnSimulationPostStep(m_timeStep); });
}

void XSimulationEngine::runScript(const std::wstring& text)
{
    if (!text.empty() && m_scripts) {
        m_scripts->Run(text, activeScene().SceneSettings().ScriptingLanguage().Enumeration());
        // The request lasts until the main loop is idle again: it ended this script.
        if (VEK::ScriptStop::Requested())
            m_scriptStopped = true;
    }
}

// ---- Shut-down phases -----------------------------------------------------------

void XSimulationEngine::runSimulationCharacterShutdown()
{
    forEachCharacter([&](XSimulationCharacter& character) { character.OnSimulationEnd(); });
}

void XSimulationEngine::destroyPhysicsCharacters()
{
    m_controllerReads.reset();
    // All characters release their physics objects before the first one is deleted, so each does
    // so while the others still exist.
    forEachCharacter([&](XSimulationCharacter& character) { character.DestroyPhysicsObjects(); });
    m_characters.clear();
}

void XSimulationEngine::finalizeScene()
{
    KQX::XScene& scene = activeScene();
    for (const XTransform& root : rootTransforms(scene))
        recursiveClipAnimation(root, static_cast<int>(m_frameIndex));
    KQX::XSceneSettings settings = scene.SceneSettings();
    // A run left halfway keeps its current time, so the scene stays at the frame it had reached.
    if (settings.EndTime().Float() <= settings.Time().Float())
        settings.Time().SetFloat(settings.StartTime().Float());
    scene.Stop();
}

void XSimulationEngine::recursiveClipAnimation(const XTransform& transform, int keyCount)
{
    const XPhysicsJoint joint(transform);
    if (joint.IsValid() && joint.PhysicsBodyCount() != 0) {
        for (const KQX::XAttribute& channel :
             {joint.TranslationX(), joint.TranslationY(), joint.TranslationZ(), joint.RotationX(), joint.RotationY(),
              joint.RotationZ(), joint.RotationQuaternion()}) {
            KQX::XAnimation animation = channel.Animation();
            // Channels without an animation are skipped; none is created for them here.
            if (animation.IsValid())
                animation.SetKeyframeCount(keyCount);
        }
    }
    KQutils::Vector<XObject> children;
    transform.ChildTransforms(children);
    for (const XObject& child : children)
        recursiveClipAnimation(XTransform(child), keyCount);
}

// ---- Forces -------------------------------------------------------------------

namespace {

/// The physics joint at `path`, or the joint owning the physics body there.
XPhysicsJoint physicsJointAt(const std::wstring& path)
{
    // The path is looked up at every call and no handle is kept, so a force always goes to what
    // the path names at that moment.
    const XObject object = KQX::XApplication::Instance().ActiveScene().Object(path);
    const KQX::XPhysicsBody body(object);
    return body.IsValid() ? body.PhysicsJoint() : XPhysicsJoint(object);
}

} // namespace

XSimulationEngine& XSimulationEngine::ApplyForce(const std::wstring& path, const KQX::XVector3& force)
{
    const XPhysicsJoint joint = physicsJointAt(path);
    if (joint.IsValid())
        doApplyForce(joint, force);
    return *this;
}

XSimulationEngine& XSimulationEngine::ApplyForce(const std::wstring& path, float x, float y, float z)
{
    return ApplyForce(path, KQX::XVector3(x, y, z));
}

XSimulationEngine& XSimulationEngine::ApplyTorque(const std::wstring& path, const KQX::XVector3& torque)
{
    const XPhysicsJoint joint = physicsJointAt(path);
    if (joint.IsValid())
        doApplyTorque(joint, torque);
    return *this;
}

XSimulationEngine& XSimulationEngine::ApplyTorque(const std::wstring& path, float x, float y, float z)
{
    return ApplyTorque(path, KQX::XVector3(x, y, z));
}

} // namespace KQXSimulation
