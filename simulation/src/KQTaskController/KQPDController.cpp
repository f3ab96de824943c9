/*
 * Drives one part towards a desired frame, either through a physics drive or by computing a spring
 * and damper wrench itself, as m_mode selects. The lifecycle methods dispatch on that mode, so it
 * should stay the same from create() to release(). In explicit mode create() builds the state,
 * activate() takes the starting target, and each update() measures the part, computes the wrench,
 * applies it and may spread the opposite load over other parts. Gains and reaction lists are
 * copied into the controller, so callers need not keep their arrays.
 */
#include "simulation/src/KQTaskController/KQPDController.h"

#include <algorithm>

namespace kqc {

/// What the explicit mode keeps between steps. Frames are 4 x 4 (axes as
/// columns), twists and wrenches angular (torque) first.
struct ExplicitState {
    // The spring and damper share the controller's allocator for their own matrices.
    ExplicitState(Allocator* allocator) : stiffness(allocator), damping(allocator) {}

    KQLinear6DStiffness stiffness;
    KQLinear6DDamping damping;
    MatrixD offset{4, 4};
    MatrixD current{4, 4};
    MatrixD desired{4, 4};
    // The target of the preceding step, from which the desired twist is derived.
    MatrixD previousDesired{4, 4};
    VectorD partTwist{6};
    MatrixD origin{4, 4};
    VectorD worldTwist{6};
    MatrixD inverseCurrent{4, 4};
    VectorD bodyTwist{6, 0.0};
    VectorD desiredTwist{6, 0.0};
    VectorD wrench{6};
    VectorD partWrench{6};
    // Used twice in a step: for the world twist, then for the part wrench once that twist is no
    // longer needed.
    TwistTransformWorkspace worldTransform;
    TwistTransformWorkspace bodyTransform;
    TwistBetweenWorkspace between;
};

namespace {

constexpr const char* kPDControllerFile = ".\\src\\KQTaskController\\KQPDController";

KQP::Vector3 toVector3(const double* v)
{
    return KQP::Vector3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

} // namespace

KQPDController::KQPDController(int type, int reactionCapacity, Allocator* allocator, MessageSink* sink)
    : KQTaskController(type, allocator, sink), m_reactionCapacity(reactionCapacity)
{
    const AllocationSite site{kPDControllerFile, "kqc::KQPDController::KQPDController", __LINE__};
    // Each list gets the full capacity. The arrays start uninitialised, and only entries below the
    // matching count are read; a capacity of 0 leaves them null.
    m_forceParts = createArray<int>(allocator, reactionCapacity, site);
    m_forceWeights = createArray<double>(allocator, reactionCapacity, site);
    m_torqueParts = createArray<int>(allocator, reactionCapacity, site);
    m_torqueWeights = createArray<double>(allocator, reactionCapacity, site);
}

KQPDController::~KQPDController()
{
    const AllocationSite site{kPDControllerFile, "kqc::KQPDController::~KQPDController", __LINE__};
    // Runs whatever the mode is, and does nothing if release() has already freed the state.
    termExplicit();
    destroyArray(m_allocator, m_forceParts, site);
    destroyArray(m_allocator, m_forceWeights, site);
    destroyArray(m_allocator, m_torqueParts, site);
    destroyArray(m_allocator, m_torqueWeights, site);
}

void KQPDController::setStiffnessGains(double rx, double ry, double rz, double tx, double ty, double tz)
{
    // The values are only stored here; the spring receives them at the next connectExplicit(),
    // which runs at creation and in postUpdate().
    const double gains[6] = {rx, ry, rz, tx, ty, tz};
    std::copy(gains, gains + 6, m_stiffnessGains);
    m_hasStiffnessGains = true;
}

void KQPDController::setDampingGains(double rx, double ry, double rz, double tx, double ty, double tz)
{
    const double gains[6] = {rx, ry, rz, tx, ty, tz};
    std::copy(gains, gains + 6, m_dampingGains);
    m_hasDampingGains = true;
}

bool KQPDController::setReactionParts(int forceCount, const int* forceParts, const double* forceWeights,
                                      int torqueCount, const int* torqueParts, const double* torqueWeights)
{
    // Both counts are tested before anything is written, so a refused call leaves the earlier
    // lists in force. With capacity 4, counts of 4 and 4 pass, while 5 in either list fails.
    if (forceCount < 0 || torqueCount < 0 || forceCount > m_reactionCapacity || torqueCount > m_reactionCapacity)
        return false;
    m_forcePartCount = forceCount;
    m_torquePartCount = torqueCount;
    std::copy(forceParts, forceParts + forceCount, m_forceParts);
    std::copy(forceWeights, forceWeights + forceCount, m_forceWeights);
    std::copy(torqueParts, torqueParts + torqueCount, m_torqueParts);
    std::copy(torqueWeights, torqueWeights + torqueCount, m_torqueWeights);
    return true;
}

bool KQPDController::create()
{
    if (m_mode == PhysicsDrive)
        createDrive();
    else if (m_mode == Explicit)
        return initExplicit();
    return true;
}

void KQPDController::attach()
{
    if (m_mode == PhysicsDrive)
        attachDrive();
}

void KQPDController::activate()
{
    // Explicit mode cannot start until create() has succeeded. A second call while active changes
    // nothing, so the target is not reset.
    if (isActive() || m_mode == None || (m_mode == Explicit && m_explicit == nullptr))
        return;
    // The target is taken afresh at activation, so a frame meant for this run has to be set
    // afterwards.
    getWorldFrame(m_desiredFrame);
    if (m_mode == PhysicsDrive) {
        activateDrive();
    } else {
        setFrame(m_explicit->desired, m_desiredFrame);
        // Starting both frames equal keeps a jump from an older target out of the first desired
        // twist.
        m_explicit->previousDesired = m_explicit->desired;
    }
    m_active = 1;
}

void KQPDController::update(float timeStep)
{
    if (!isActive())
        return;
    KQTaskController::update(timeStep);
    if (m_mode == PhysicsDrive)
        updateDrive(timeStep);
    else if (m_mode == Explicit)
        stepExplicit(timeStep);
}

void KQPDController::postUpdate()
{
    if (m_mode == PhysicsDrive) {
        postUpdateDrive();
    } else if (m_mode == Explicit && m_explicit != nullptr) {
        // This leaves the controller inactive, so update() returns at once until activate() is
        // called again. Reconnecting then hands over gains changed since the last step.
        deactivate();
        connectExplicit();
    }
}

void KQPDController::deactivate()
{
    if (!isActive())
        return;
    if (m_mode == PhysicsDrive)
        deactivateDrive();
    m_active = 0;
}

void KQPDController::detach()
{
    // Deactivating first means the drive is never detached while still active.
    deactivate();
    if (m_mode == PhysicsDrive)
        detachDrive();
}

void KQPDController::release()
{
    if (m_mode == PhysicsDrive)
        releaseDrive();
    else if (m_mode == Explicit)
        termExplicit();
}

void KQPDController::setDesiredFrame(const KQP::Matrix34& frame)
{
    KQTaskController::setDesiredFrame(frame);
    if (m_mode == PhysicsDrive)
        desiredFrameChanged();
    else if (m_mode == Explicit && m_explicit != nullptr)
        setFrame(m_explicit->desired, m_desiredFrame);
}

bool KQPDController::initExplicit()
{
    if (m_explicit != nullptr)
        return true;
    // Both gain sets, both workspaces and an allocator are required; the heap fallback of
    // createObject() is not used here.
    if (m_allocator == nullptr || m_stiffnessWorkspace == nullptr || m_dampingWorkspace == nullptr ||
        !m_hasStiffnessGains || !m_hasDampingGains)
        return false;
    const AllocationSite site{kPDControllerFile, "kqc::KQPDController::init_explicit", __LINE__};
    m_explicit = createObject<ExplicitState>(m_allocator, site, m_allocator);
    m_explicit->stiffness.setWorkspace(m_stiffnessWorkspace);
    m_explicit->damping.setWorkspace(m_dampingWorkspace);
    // Identity makes the three frames valid rigid transforms until real poses arrive.
    m_explicit->current.setIdentity();
    m_explicit->desired.setIdentity();
    m_explicit->previousDesired.setIdentity();
    connectExplicit();
    return true;
}

void KQPDController::termExplicit()
{
    const AllocationSite site{kPDControllerFile, "kqc::KQPDController::term_explicit", __LINE__};
    destroyObject(m_allocator, m_explicit, site);
}

void KQPDController::connectExplicit()
{
    ExplicitState& e = *m_explicit;
    const double* k = m_stiffnessGains;
    const double* d = m_dampingGains;
    e.stiffness.setGains(k[0], k[1], k[2], k[3], k[4], k[5]);
    e.damping.setGains(d[0], d[1], d[2], d[3], d[4], d[5]);
    // The spring and damper keep pointers into the state, so later steps only refresh the matrices
    // and twists in place.
    e.stiffness.setFrames(&e.current, &e.desired);
    e.damping.setFrames(&e.current, &e.desired);
    e.damping.setVelocities(&e.bodyTwist, &e.desiredTwist);
}

void KQPDController::stepExplicit(float timeStep)
{
    ExplicitState& e = *m_explicit;
    PhysicsInterface& character = *m_controlledCharacter;
    KQP::Matrix34 part(1);
    if (m_controlledPart >= 0)
        character.getPartTM(part, m_controlledPart);
    m_currentFrame.multiply(m_offsetFrame, part);
    setFrame(e.current, m_currentFrame);

    // This must precede the assignment below, which would otherwise make the two frames equal. A
    // shift of 0.01 over a 0.01 s step amounts to a speed of 1.
    e.desiredTwist = twistBetween(e.previousDesired, e.desired, timeStep, e.between);
    e.previousDesired = e.desired;

    // The part's motion: as the velocity of the point at the world origin,
    // then in the controller's axes.
    KQP::Vector3 angular, linear;
    character.getPartAngularVelocity(angular, m_controlledPart);
    character.getPartLinearVelocity(linear, m_controlledPart);
    for (uint32_t i = 0; i < 3; ++i) {
        e.partTwist[i] = angular[static_cast<int>(i)];
        e.partTwist[i + 3] = linear[static_cast<int>(i)];
    }
    // The rotation stays identity, so the transform only moves the reference point. A part at (1,
    // 0, 0) spinning at (0, 0, 2) with no linear velocity gives (0, -2, 0) at the world origin.
    e.origin.setIdentity();
    for (uint32_t i = 0; i < 3; ++i)
        e.origin.element(i, 3) = part.translation()[static_cast<int>(i)];
    e.worldTwist = adjointTransform(e.origin, e.partTwist, e.worldTransform);
    setRigidInverse(e.inverseCurrent, e.current);
    e.bodyTwist = adjointTransform(e.inverseCurrent, e.worldTwist, e.bodyTransform);

    // The wrench in the controller frame, moved into part coordinates.
    e.wrench.setSum(e.stiffness.compute(), e.damping.compute());
    setFrame(e.offset, m_offsetFrame);
    e.partWrench = wrenchTransform(e.offset, e.wrench, e.worldTransform);
    // The torque comes first in the wrench, so the force starts at index 3. Both are narrowed to
    // float for the physics.
    m_force = toVector3(e.partWrench.data() + 3);
    m_torque = toVector3(e.partWrench.data());
    character.applyPartForce(m_force, m_controlledPart);
    character.applyPartTorque(m_torque, m_controlledPart);

    if (m_reactionMode == 1) {
        // The reaction is worked out in world axes because the other parts have orientations of
        // their own.
        part.rotateVector(m_force, m_worldForce);
        part.rotateVector(m_torque, m_worldTorque);
        m_applicationPoint = part.translation();
        distributeReaction();
    }
}

// Spreads the opposite of the applied load over the listed parts. Each force part takes its
// weighted share of the negated force; the moments of these shares and the negated torque are
// summed, then divided among the torque parts by weight. Weights are used as given, so the shares
// cancel the whole force only if they add up to 1.
void KQPDController::distributeReaction()
{
    PhysicsInterface& character = *m_controlledCharacter;
    // The sum is a member that outlives the step, so it starts again from zero.
    m_accumulatedTorque.set(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < m_forcePartCount; ++i) {
        m_reactionForce = m_worldForce * static_cast<float>(-m_forceWeights[i]);
        character.addPartForce(m_reactionForce, m_forceParts[i]);
        KQP::Vector3 position;
        character.getPartPosition(position, m_forceParts[i]);
        KQP::Vector3 lever = m_applicationPoint - position;
        // With a world force (0, 0, 10), weight 0.5 and lever (1, 0, 0), the share is (0, 0, -5)
        // and its moment (0, 5, 0).
        m_reactionTorque.cross(lever, m_reactionForce);
        m_accumulatedTorque += m_reactionTorque;
    }
    // Done once, after the loop, so the applied torque is countered a single time however many
    // force parts there are, even none.
    m_accumulatedTorque = m_accumulatedTorque - m_worldTorque;
    for (int j = 0; j < m_torquePartCount; ++j)
        character.addPartTorque(m_accumulatedTorque * static_cast<float>(m_torqueWeights[j]), m_torqueParts[j]);
}

} // namespace kqc
