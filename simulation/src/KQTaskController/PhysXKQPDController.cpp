/*
 * Pulls a controlled part towards a desired frame with two spring-damper joints, one turning and
 * one shifting it. Their second actor is a kinematic body placed at the desired frame or, in
 * reaction mode, another character's part. The gain setters and free-axis flags feed the joint
 * descriptions through placeDrives, and updateDrive writes the step's joint frames into those
 * descriptions and on into the live joints. Descriptions must exist before the drive body, and the
 * body before the joints; teardown runs in the reverse order. Matrix products read from left to
 * right, local frame first, so offset times part transform is the controller's world frame.
 */
#include "simulation/src/KQTaskController/PhysXKQPDController.h"

#include "simulation/src/KQTaskController/KQAllocation.h"
#include "simulation/src/KQTaskController/PhysXPose.h"

#include <algorithm>
#include <cmath>

namespace OPL::PhX {

namespace {

constexpr kqc::AllocationSite ReactionSite{".\\src\\KQTaskController\\PhysXKQPDController",
                                           "OPL::PhX::PhysXKQPDController::PhysXKQPDController", __LINE__};
// The box is kinematic, so forces do not accelerate it; its size and density do not change how
// strongly the part is pulled.
constexpr float DriveBoxHalfExtent = 0.05f;
constexpr float DriveBoxDensity = 10.0f;
/// Turns the joint's x axis onto y (rotationZ) or z (rotationY).
constexpr float QuarterTurnBack = -1.5707963f;

// No target position or orientation is set on the drive, so the whole error has to come from the
// distance between the two joint frames. A limit of 250 is kept, while 0 or -1 becomes
// NoForceLimit.
NxJointDriveDesc positionDrive(float spring, float damping, float forceLimit)
{
    NxJointDriveDesc drive;
    drive.driveType = NX_D6JOINT_DRIVE_POSITION;
    drive.spring = spring;
    drive.damping = damping;
    drive.forceLimit = forceLimit > 0.0f ? forceLimit : PhysXKQPDController::NoForceLimit;
    return drive;
}

// Flags count as set when nonzero, so {2, 0, 1} gives 2.
int countSet(const std::uint8_t flags[3]) { return int(flags[0] != 0) + int(flags[1] != 0) + int(flags[2] != 0); }

/// The rotation (zero translation) that turns the unit axis d onto the unit
/// vector a, about d × a; a half turn goes about an axis perpendicular to d.
KQP::Matrix34 turnOnto(const KQP::Vector3& d, const KQP::Vector3& a)
{
    // Rounding can take the dot product of two unit vectors just past 1, where acos gives NaN; the
    // clamp prevents that.
    const float angle = std::acos(std::clamp(d.dot(a), -1.0f, 1.0f));
    KQP::Vector3 axis;
    axis.cross(d, a);
    // A tiny cross product means the vectors are parallel or opposite and gives no usable axis.
    // For d = (0, 1, 0) and a = (0, -1, 0) the fallback is (0, 0, -1) with an angle of pi. The
    // test on d.x picks the formula that cannot give a zero vector: for d = (1, 0, 0) the first
    // one would, the second gives (0, 0, 1).
    if (axis.magnitude() < 1e-6f)
        axis = std::fabs(d.x) < 0.9f ? KQP::Vector3(0.0f, d.z, -d.y) : KQP::Vector3(-d.z, 0.0f, d.x);
    axis.normalise();
    KQP::Quat q;
    q.fromRotationVector(axis * angle, false);
    KQP::Matrix34 m(1);
    m.fromQuat(q);
    return m;
}

// turnOnto takes its angle straight from a dot product and so needs unit vectors; this rescales a
// copy for it.
KQP::Vector3 normalised(KQP::Vector3 v)
{
    v.normalise();
    return v;
}

} // namespace

/// What reaction mode needs to carry the target part's motion one step on.
struct PhysXKQPDController::ReactionState {
    // The one member whose value matters from one step to the next: the target's pose at the
    // previous step. The others are rewritten on each prediction.
    kqc::MatrixD previousTarget{4, 4};
    kqc::MatrixD target{4, 4};
    kqc::VectorD bodyTwist{6};
    kqc::VectorD worldTwist{6};
    kqc::VectorD stepTwist{6};
    kqc::MatrixD stepMotion{4, 4};
    kqc::MatrixD predicted{4, 4};
    kqc::MatrixD predictedInverse{4, 4};
    kqc::TwistBetweenWorkspace between;
    kqc::TwistTransformWorkspace adjoint;
    kqc::RigidExpWorkspace exponential;
};

PhysXKQPDController::PhysXKQPDController(int reactionCapacity, kqc::Allocator* allocator)
    : kqc::KQPDController(kqc::KQTaskController::PD, reactionCapacity, allocator, nullptr)
{
    m_reaction = kqc::createObject<ReactionState>(allocator, ReactionSite);
    m_rotationReferenceFrame.identity();
    m_translationReferenceFrame.identity();
}

// Deleting a description clears its pointer, so this also works after releaseDrive. The joints and
// the drive body are not released here but in deactivateDrive and detachDrive, which need the
// scene.
PhysXKQPDController::~PhysXKQPDController()
{
    kqc::destroyObject(getAllocator(), m_reaction, ReactionSite);
    deleteJointDescription(m_angularJointDesc);
    deleteJointDescription(m_linearJointDesc);
    deleteShapeDescription(m_shapeDesc);
    deleteBodyDescription(m_bodyDesc);
    deleteActorDescription(m_actorDesc);
}

// The gains are only stored here, as in the two setters below. placeDrives copies them into the
// descriptions, in createDrive or postUpdateDrive, and live joints receive them with the next
// updateDrive.
void PhysXKQPDController::setSpring(float angular, float linear)
{
    m_angularSpring = angular;
    m_linearSpring = linear;
}

void PhysXKQPDController::setDamping(float angular, float linear)
{
    m_angularDamping = angular;
    m_linearDamping = linear;
}

void PhysXKQPDController::setForceLimits(float angular, float linear)
{
    m_angularForceLimit = angular;
    m_linearForceLimit = linear;
}

// To be set before attachDrive, which records the target's starting pose for the first prediction.
void PhysXKQPDController::setReactionTarget(kqc::PhysicsInterface* character, int part)
{
    m_reactionCharacter = character;
    m_reactionPart = part;
}

// Access ---------------------------------------------------------------------------

PhysXCharacterInterface* PhysXKQPDController::physicsCharacter() const
{
    return dynamic_cast<PhysXCharacterInterface*>(m_controlledCharacter);
}

// The scene comes from the controller's own character, not from the controlled one. It is null
// when that character is missing or is not of the physics layer's type.
NxScene* PhysXKQPDController::scene() const
{
    const PhysXCharacterInterface* character = dynamic_cast<PhysXCharacterInterface*>(getCharacter());
    return character ? character->getScene() : nullptr;
}

KQP::Matrix34 PhysXKQPDController::partTransform() const
{
    KQP::Matrix34 transform(1);
    if (m_controlledCharacter)
        m_controlledCharacter->getPartTM(transform, m_controlledPart);
    return transform;
}

KQP::Matrix34 PhysXKQPDController::referenceTransform(const kqc::PhysicsInterface* character, int part)
{
    KQP::Matrix34 transform(1);
    if (character && part >= 0)
        character->getPartTM(transform, part);
    return transform;
}

// Can be null: in reaction mode without a suitable target character, otherwise before attachDrive
// or after detachDrive.
NxActor* PhysXKQPDController::secondActor() const
{
    if (m_reactionMode == 1) {
        const PhysXCharacterInterface* target = dynamic_cast<PhysXCharacterInterface*>(m_reactionCharacter);
        return target ? target->getPartByIndex(m_reactionPart) : nullptr;
    }
    return m_driveBody;
}

// Drives ---------------------------------------------------------------------------

void PhysXKQPDController::placeDrives()
{
    const NxJointDriveDesc linear = positionDrive(m_linearSpring, m_linearDamping, m_linearForceLimit);
    const NxJointDriveDesc angular = positionDrive(m_angularSpring, m_angularDamping, m_angularForceLimit);

    NxD6JointDesc& angularDesc = *m_angularJointDesc;
    angularDesc.projectionMode = NX_JPM_NONE;
    // A swing drive acts about the two axes across the joint's x axis and a twist drive about x
    // itself. With one free axis lying on x, swing drives the other two; with one driven axis on
    // x, twist drives just that one.
    switch (countSet(m_rotationFree)) {
    case 0:
        angularDesc.flags = NX_D6JOINT_SLERP_DRIVE;
        angularDesc.slerpDrive = angular;
        break;
    case 1:
        angularDesc.swingDrive = angular;
        break;
    case 2:
        angularDesc.twistDrive = angular;
        break;
    default:
        break;
    }

    // The twist axis goes onto the axis that stands alone (the only free or
    // the only driven one).
    const bool x = m_rotationFree[0] != 0, y = m_rotationFree[1] != 0, z = m_rotationFree[2] != 0;
    // Free flags (0, 1, 0) and (1, 0, 1) both single out y, (0, 0, 1) and (1, 1, 0) single out z.
    // With x alone, or with none or all free, the identity stays.
    m_jointAxisFrame.identity();
    if ((!x && y && !z) || (x && !y && z))
        m_jointAxisFrame.rotationZ(QuarterTurnBack);
    else if ((!x && !y && z) || (x && y && !z))
        m_jointAxisFrame.rotationY(QuarterTurnBack);

    NxD6JointDesc& linearDesc = *m_linearJointDesc;
    linearDesc.projectionMode = NX_JPM_NONE;
    NxJointDriveDesc* axes[3] = {&linearDesc.xDrive, &linearDesc.yDrive, &linearDesc.zDrive};
    for (int i = 0; i < 3; ++i)
        if (m_translationFree[i] == 0)
            *axes[i] = linear;
}

// The actor description merely points at the shape and body descriptions, so these must live until
// attachDrive has created the actor. The pointers are overwritten, so releaseDrive has to come
// before a second call.
void PhysXKQPDController::createDrive()
{
    m_actorDesc = newActorDescription();
    m_bodyDesc = newBodyDescription();
    m_shapeDesc = newBoxShapeDescription();
    m_shapeDesc->dimensions = NxVec3(DriveBoxHalfExtent, DriveBoxHalfExtent, DriveBoxHalfExtent);
    m_actorDesc->shapes.push_back(m_shapeDesc);
    m_bodyDesc->flags |= NX_BF_KINEMATIC;
    m_actorDesc->body = m_bodyDesc;
    m_actorDesc->density = DriveBoxDensity;
    m_actorDesc->name = "DummyActor";

    m_currentFrame = m_offsetFrame * partTransform();
    m_actorDesc->globalPose = toNxPose(m_currentFrame);

    m_angularJointDesc = newJointDescription();
    m_linearJointDesc = newJointDescription();
    placeDrives();
}

void PhysXKQPDController::attachDrive()
{
    const PhysXCharacterInterface* character = physicsCharacter();
    NxActor* part = character ? character->getPartByIndex(m_controlledPart) : nullptr;
    m_angularJointDesc->actor[0] = m_linearJointDesc->actor[0] = part;
    // The box sits right on the part, so its collisions are switched off; otherwise contacts would
    // push against the drives.
    if (NxScene* world = scene()) {
        m_driveBody = world->createActor(*m_actorDesc);
        if (m_driveBody)
            m_driveBody->raiseActorFlag(NX_AF_DISABLE_COLLISION);
    }
    // Seeds the earlier pose, so that the first updateDrive measures the target's motion from
    // here.
    if (m_reactionMode == 1 && m_reactionCharacter)
        kqc::setFrame(m_reaction->previousTarget, referenceTransform(m_reactionCharacter, m_reactionPart));
    m_angularJointDesc->actor[1] = m_linearJointDesc->actor[1] = secondActor();
}

void PhysXKQPDController::activateDrive()
{
    // The desired frame restarts at the controller's present frame, so the drives begin without an
    // old error to pull on.
    setDesiredFrame(m_offsetFrame * partTransform());
    // The drive body starts at rest on the part: where it was left while
    // inactive gives it no speed for the drive's damping to act on.
    if (m_reactionMode != 1 && m_driveBody)
        m_driveBody->setGlobalPose(toNxPose(m_desiredFrame));
    NxScene* world = scene();
    if (!world)
        return;
    // A joint that could not be created leaves its pointer null, and loadFrames then updates the
    // descriptions alone.
    if (NxJoint* joint = world->createJoint(*m_angularJointDesc))
        m_angularJoint = joint->isD6Joint();
    if (NxJoint* joint = world->createJoint(*m_linearJointDesc))
        m_linearJoint = joint->isD6Joint();
}

// moveGlobalPose carries a kinematic body to the pose during the next step, with a matching
// velocity, where setGlobalPose would teleport it. In reaction mode the desired frame enters
// through the joint frames in updateDrive instead.
void PhysXKQPDController::desiredFrameChanged()
{
    if (m_reactionMode != 1 && m_driveBody)
        m_driveBody->moveGlobalPose(toNxPose(m_desiredFrame));
}

void PhysXKQPDController::updateDrive(float timeStep)
{
    // Frames ending in 0 are local to the controlled part, those ending in 1 to the second actor.
    // These defaults serve when no axis or all three are free: the joint is at rest when offset
    // times part transform equals the drive body's pose.
    KQP::Matrix34 angular0 = m_offsetFrame, angular1(1), linear0 = m_offsetFrame, linear1(1);
    const KQP::Matrix34 T = partTransform();
    const KQP::Matrix34 B = m_offsetFrame * T;
    KQP::Matrix34 inverseT;
    inverseT.setInverseFast(T);

    const int rotationFree = countSet(m_rotationFree);
    if (rotationFree == 1 || rotationFree == 2) {
        const KQP::Matrix34 G =
            m_rotationReferenceFrame * referenceTransform(m_rotationReferenceCharacter, m_rotationReferencePart);
        if (rotationFree == 2) {
            // The one driven axis k is turned onto G's axis k.
            const int k = m_rotationFree[0] == 0 ? 0 : m_rotationFree[1] == 0 ? 1 : 2;
            KQP::Vector3 d(0.0f, 0.0f, 0.0f);
            d[k] = 1.0f;
            const KQP::Vector3& a = G.rows[k];
            // The reference axis a is taken into the desired frame here and into the current frame
            // below, so both joint x axes point along a in the world. Only the twist about a is
            // left between them, which is what the twist drive corrects.
            angular1 = m_jointAxisFrame * turnOnto(d, normalised(KQP::inverseRotateVector(m_desiredFrame, a)));
            angular0 = m_jointAxisFrame * turnOnto(d, normalised(KQP::inverseRotateVector(B, a))) * m_offsetFrame;
        } else {
            // U stands at the controller's position with the reference frame's axes. Frame 0 is U
            // seen from the part, frame 1 is U seen from the controller frame and then carried by
            // the drive body. If the desired frame equals B, both coincide in the world and the
            // error is zero; otherwise they differ by the motion from B to the desired frame.
            KQP::Matrix34 U = B;
            U.setRotation(G);
            KQP::Matrix34 inverseB;
            inverseB.setInverseFast(B);
            angular0 = m_jointAxisFrame * U * inverseT;
            angular1 = m_jointAxisFrame * U * inverseB;
        }
    }

    const int translationFree = countSet(m_translationFree);
    if (translationFree == 1 || translationFree == 2) {
        const KQP::Matrix34 H = m_translationReferenceFrame *
                                referenceTransform(m_translationReferenceCharacter, m_translationReferencePart);
        // Only the rotation is replaced, so the anchor stays at the offset's position on the part
        // while the joint axes follow H. With free flags (0, 1, 0) the part is pulled along H's x
        // and z and slides along its y.
        linear0.setRotation(H * inverseT);
        KQP::Matrix34 inverseDrive(1);
        if (m_driveBody)
            inverseDrive.setInverseFast(toMatrix34(m_driveBody->getGlobalPose()));
        linear1 = H * inverseDrive;
        // The anchor on the second side is the drive body's origin; only the rotation of the
        // product is wanted.
        linear1.translation().setToZero();
    }

    if (m_reactionMode == 1 && m_reactionCharacter) {
        // The second actor is now the target part, so the frames go through the desired frame into
        // the world and then into the target's predicted pose. Call this once per step: it
        // replaces the stored earlier pose, and a repeat would see no motion.
        const KQP::Matrix34 E = predictedTargetInverse(timeStep);
        angular1 = angular1 * m_desiredFrame * E;
        linear1 = linear1 * m_desiredFrame * E;
    }
    loadFrames(angular0, angular1, linear0, linear1);
}

KQP::Matrix34 PhysXKQPDController::predictedTargetInverse(float timeStep)
{
    ReactionState& r = *m_reaction;
    kqc::setFrame(r.target, referenceTransform(m_reactionCharacter, m_reactionPart));
    r.bodyTwist = kqc::twistBetween(r.previousTarget, r.target, timeStep, r.between);
    r.previousTarget = r.target;
    // The twist is measured in the target's own frame; it is moved to world axes because the step
    // motion is applied to the target's world pose. A target that shifted 0.02 without turning
    // during this step is predicted 0.02 further on.
    r.worldTwist = kqc::adjointTransform(r.target, r.bodyTwist, r.adjoint);
    for (std::uint32_t i = 0; i < 6; ++i)
        r.stepTwist[i] = r.worldTwist[i] * timeStep;
    r.stepMotion = kqc::rigidExp(r.stepTwist, 1.0, kqc::kAngleThreshold, r.exponential);
    r.predicted.setProduct(r.stepMotion, r.target);
    kqc::setRigidInverse(r.predictedInverse, r.predicted);
    KQP::Matrix34 inverse(1);
    kqc::getFrame(r.predictedInverse, inverse);
    return inverse;
}

void PhysXKQPDController::loadFrames(const KQP::Matrix34& angular0, const KQP::Matrix34& angular1,
                                     const KQP::Matrix34& linear0, const KQP::Matrix34& linear1)
{
    const auto place = [](NxD6JointDesc& desc, const KQP::Matrix34& frame0, const KQP::Matrix34& frame1) {
        const KQP::Matrix34* frames[2] = {&frame0, &frame1};
        for (int i = 0; i < 2; ++i) {
            // An axis and a normal fix the joint's orientation, the third axis following from
            // them, so the z axis is not passed on.
            desc.localAxis[i] = toNxVec3(frames[i]->xAxis());
            desc.localNormal[i] = toNxVec3(frames[i]->yAxis());
            desc.localAnchor[i] = toNxVec3(frames[i]->translation());
        }
    };
    place(*m_angularJointDesc, angular0, angular1);
    place(*m_linearJointDesc, linear0, linear1);
    // Before activation there are no joints, and the frames then just wait in the descriptions.
    if (m_angularJoint && m_linearJoint) {
        m_angularJoint->loadFromDesc(*m_angularJointDesc);
        m_linearJoint->loadFromDesc(*m_linearJointDesc);
    }
}

void PhysXKQPDController::postUpdateDrive()
{
    const PhysXCharacterInterface* character = physicsCharacter();
    NxActor* part = character ? character->getPartByIndex(m_controlledPart) : nullptr;
    NxActor* second = secondActor();
    const NxJointDriveDesc disabled;
    for (NxD6JointDesc* desc : {m_angularJointDesc, m_linearJointDesc}) {
        desc->actor[0] = part;
        desc->actor[1] = second;
        // placeDrives writes only the drives that are in use. Without this reset, an axis that has
        // just become free would keep its old spring.
        desc->swingDrive = desc->twistDrive = desc->slerpDrive = disabled;
        desc->xDrive = desc->yDrive = desc->zDrive = disabled;
    }
    placeDrives();
    if (countSet(m_rotationFree) == 0)
        m_angularJointDesc->flags = NX_D6JOINT_SLERP_DRIVE;
}

// Runs before detachDrive, so that no joint still refers to the drive body when that is released.
// The pointers are cleared even without a scene, which keeps loadFrames away from them.
void PhysXKQPDController::deactivateDrive()
{
    NxScene* world = scene();
    for (NxD6Joint** joint : {&m_angularJoint, &m_linearJoint}) {
        if (world && *joint)
            world->releaseJoint(**joint);
        *joint = nullptr;
    }
}

void PhysXKQPDController::detachDrive()
{
    if (NxScene* world = scene(); world && m_driveBody)
        world->releaseActor(*m_driveBody);
    m_driveBody = nullptr;
}

// Comes after detachDrive; a new createDrive is needed before the drive can be attached again.
void PhysXKQPDController::releaseDrive()
{
    deleteJointDescription(m_angularJointDesc);
    deleteJointDescription(m_linearJointDesc);
    deleteShapeDescription(m_shapeDesc);
    deleteBodyDescription(m_bodyDesc);
    deleteActorDescription(m_actorDesc);
}

void PhysXKQPDController::deleteJointDescription(NxD6JointDesc*& desc)
{
    delete desc;
    desc = nullptr;
}

void PhysXKQPDController::deleteShapeDescription(NxBoxShapeDesc*& desc)
{
    delete desc;
    desc = nullptr;
}

void PhysXKQPDController::deleteBodyDescription(NxBodyDesc*& desc)
{
    delete desc;
    desc = nullptr;
}

void PhysXKQPDController::deleteActorDescription(NxActorDesc*& desc)
{
    delete desc;
    desc = nullptr;
}

} // namespace OPL::PhX
