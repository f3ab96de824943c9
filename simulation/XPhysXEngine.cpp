/*
 * Keeps one SDK object between startup and shutdown, and a scene that is replaced for each run.
 * Initialising a run releases any old scene, then creates and times a new one; each step simulates
 * and waits for the result. Forces, torques and collision switches first look up the joint's actor
 * among the run's characters. Without an SDK no scene is made, and steps return at once.
 */
#include "simulation/XPhysXEngine.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/objects/XSceneSettings.h"
#include "core/values/XVector3.h"
#include "simulation/XPhysXCharacter.h"

#include <string>

namespace KQXSimulation {

const char* const XPhysXEngine::DebuggerHostName = "localhost";

namespace {

/// The layer's narrow text, widened once for the log (logged with %ls:
/// glibc reads a wide format's %S as a wide string too, but not portably).
std::wstring widen(const char* text)
{
    // Null text gives an empty string. Going through unsigned char keeps bytes above 127 positive:
    // 0xE9 becomes 233 even where char is signed. Each byte becomes one wide character, so
    // multi-byte text is not decoded.
    std::wstring wide;
    for (const char* c = text ? text : ""; *c; ++c)
        wide.push_back(wchar_t(static_cast<unsigned char>(*c)));
    return wide;
}

} // namespace

XPhysXEngine::~XPhysXEngine()
{
    // The scene goes first: destroyScene needs m_sdk to release it, and shutdown sets m_sdk to
    // null. After an earlier Shutdown() both calls find nothing left to release.
    destroyScene();
    shutdown();
}

void XPhysXEngine::Shutdown()
{
    destroyScene();
    shutdown();
}

void XPhysXEngine::startup()
{
    NxPhysicsSDKDesc desc;
    desc.flags = 0x21;
    // The engine passes itself as the output stream, so it must outlive the SDK; the destructor
    // ensures this by releasing the SDK.
    m_sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, this, desc, nullptr);
    if (!m_sdk) {
        KQX::XApplication::Instance().LogError(
            L"Unable to initialize the PhysX SDK. Do you have the correct drivers installed?");
        return;
    }
    m_sdk->getFoundationSDK().getRemoteDebugger().connect(DebuggerHostName, DebuggerHostID, 0xFFFFFFFF);
}

void XPhysXEngine::shutdown()
{
    if (!m_sdk)
        return;
    NxReleasePhysicsSDK(m_sdk);
    m_sdk = nullptr;
}

void XPhysXEngine::createScene()
{
    if (!m_sdk)
        return;
    const KQX::XSceneSettings settings = KQX::XApplication::Instance().ActiveScene().SceneSettings();
    if (settings.IsValid()) {
        // These parameters belong to the SDK, not the scene, so they are set again for each run,
        // before its scene is created.
        m_sdk->setParameter(NX_CONTINUOUS_CD, settings.ContinuousCollisions().Boolean() ? 1.0f : 0.0f);
        m_sdk->setParameter(NX_SKIN_WIDTH, 0.0f);
        m_sdk->setParameter(NX_VISUALIZATION_SCALE, VisualisationScale);
    }
    m_sceneDescription = std::make_unique<NxSceneDesc>();
    m_sceneDescription->gravity =
        NxVec3(settings.GravityX().Float(), settings.GravityY().Float(), settings.GravityZ().Float());
    m_scene = m_sdk->createScene(*m_sceneDescription);
}

void XPhysXEngine::initializeScene()
{
    // The same TimeStep() is later passed to simulate(), so with fixed timing one call covers
    // exactly one step.
    if (m_scene)
        m_scene->setTiming(TimeStep(), unsigned(SolverSubsteps()), TimestepMethod);
}

void XPhysXEngine::destroyScene()
{
    m_sceneDescription.reset();
    if (m_sdk && m_scene) {
        m_sdk->releaseScene(*m_scene);
        m_scene = nullptr;
    }
}

void XPhysXEngine::doInitializeSimulation()
{
    // Covers a previous run that was not finalised; does nothing when there is no scene.
    destroyScene();
    createScene();
    initializeScene();
}

void XPhysXEngine::doRunSimulationStep()
{
    if (!m_scene)
        return;
    m_scene->simulate(TimeStep());
    m_scene->flushStream();
    // The true argument blocks until the step is finished, so callers can read the new poses on
    // return.
    m_scene->fetchResults(SimulationStatus, true, nullptr);
}

NxActor* XPhysXEngine::findPhysXActor(const KQX::XPhysicsJoint& joint) const
{
    // The first character that has an actor for the joint wins; characters of other kinds are
    // skipped, and null means none was found.
    for (const std::unique_ptr<XSimulationCharacter>& character : Characters())
        if (const auto* physx = dynamic_cast<const XPhysXCharacter*>(character.get()))
            if (NxActor* actor = physx->findPhysXActor(joint))
                return actor;
    return nullptr;
}

void XPhysXEngine::doApplyForce(const KQX::XPhysicsJoint& joint, const KQX::XVector3& force)
{
    // The last argument wakes a sleeping actor; a joint without an actor is silently ignored.
    if (NxActor* actor = findPhysXActor(joint))
        actor->addForce(NxVec3(force.X(), force.Y(), force.Z()), NX_FORCE, true);
}

void XPhysXEngine::doApplyTorque(const KQX::XPhysicsJoint& joint, const KQX::XVector3& torque)
{
    if (NxActor* actor = findPhysXActor(joint))
        actor->addTorque(NxVec3(torque.X(), torque.Y(), torque.Z()), NX_FORCE, true);
}

XSimulationCharacter* XPhysXEngine::doCreateCharacter(const KQX::XPhysicsJoint& root)
{
    return new XPhysXCharacter(KQX::XApplication::Instance().ActiveScene(), this, root);
}

void XPhysXEngine::doDisableCollisions(const KQX::XPhysicsJoint& a, const KQX::XPhysicsJoint& b)
{
    NxActor* actorA = findPhysXActor(a);
    NxActor* actorB = findPhysXActor(b);
    // The flags are held by the scene, so they are lost with it and must be set again for each
    // run.
    if (actorA && actorB && m_scene)
        m_scene->setActorPairFlags(*actorA, *actorB, NX_IGNORE_PAIR);
}

void XPhysXEngine::reportError(NxErrorCode, const char* message, const char*, int)
{
    KQX::XApplication::Instance().LogFormatted(KQutils::BasicLogger::ERR, L"PhysX Error: %ls", widen(message).c_str());
}

NxAssertResponse XPhysXEngine::reportAssertViolation(const char* message, const char*, int)
{
    KQX::XApplication::Instance().LogFormatted(KQutils::BasicLogger::ERR, L"PhysX Assert: %ls", widen(message).c_str());
    // Lets the SDK carry on once the assertion is logged.
    return NX_AR_CONTINUE;
}

void XPhysXEngine::print(const char* message)
{
    KQX::XApplication::Instance().LogFormatted(KQutils::BasicLogger::Info, L"PhysX: %ls", widen(message).c_str());
}

} // namespace KQXSimulation
