#include "platform/physx/NxBullet.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float TwoPi = 6.28318530717959f;
constexpr float HalfPi = 1.57079632679490f;
constexpr float LargestFloat = 3.4028235e38f;
/// Swing 1 stays this far from ±π/2, where the order XYZ is singular.
constexpr float Swing1Margin = 0.05f;
/// Locked translation corrects most of its drift in one step.
constexpr float LinearErrorReduction = 0.8f;

/// The joint frame (axis, normal, axis × normal) at the anchor; false when
/// the axis is zero or the normal lies along it.
bool jointFrame(const NxVec3& anchor, const NxVec3& axis, const NxVec3& normal, btTransform& frame)
{
    btVector3 x = toBullet(axis);
    if (x.length2() < 1e-12f)
        return false;
    x.normalize();
    btVector3 y = toBullet(normal) - x * x.dot(toBullet(normal));
    if (y.length2() < 1e-12f)
        return false;
    y.normalize();
    const btVector3 z = x.cross(y);
    frame.setBasis(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()));
    frame.setOrigin(toBullet(anchor));
    return true;
}

bool framesValid(const NxD6JointDesc& desc)
{
    btTransform frame;
    return jointFrame(desc.localAnchor[0], desc.localAxis[0], desc.localNormal[0], frame) &&
           jointFrame(desc.localAnchor[1], desc.localAxis[1], desc.localNormal[1], frame);
}

float normalizedAngle(float angle)
{
    angle = std::fmod(angle, TwoPi);
    if (angle < -TwoPi / 2)
        angle += TwoPi;
    else if (angle > TwoPi / 2)
        angle -= TwoPi;
    return angle;
}

float linearLimit(NxD6JointMotion motion) { return motion == NX_D6JOINT_MOTION_FREE ? 1.0f : 0.0f; }

/// The body's inverse inertia in world axes (zero for kinematic and static
/// bodies), from its current orientation.
btMatrix3x3 inverseInertia(const btRigidBody& rigid)
{
    const btMatrix3x3& basis = rigid.getWorldTransform().getBasis();
    return basis.scaled(rigid.getInvInertiaDiagLocal()) * basis.transpose();
}

/// One drive of axis `index` (0–2 translation, 3–5 rotation) from its
/// description; `allowed` false leaves the axis undriven. A force limit
/// below the largest float makes it the layer's own (prepareStep); a
/// position drive on a free axis is implicit (placeImplicitDrive, each
/// step); any other one is Bullet's spring.
void loadDrive(const NxJointDriveDesc& drive, bool allowed, bool free, int index, NxJointBody::AxisDrive& axis,
               btGeneric6DofSpring2Constraint& c)
{
    const bool position = (drive.driveType & NX_D6JOINT_DRIVE_POSITION) != 0;
    const bool velocity = (drive.driveType & NX_D6JOINT_DRIVE_VELOCITY) != 0;
    axis.spring = position ? drive.spring : 0.0f;
    axis.damping = position || velocity ? drive.damping : 0.0f;
    axis.active = allowed && (axis.spring > 0.0f || axis.damping > 0.0f);
    axis.limited = drive.forceLimit < LargestFloat;
    axis.forceLimit = std::max(0.0f, drive.forceLimit);
    axis.implicit = axis.active && !axis.limited && free && axis.spring > 0.0f;
    c.enableSpring(index, axis.active && !axis.limited && !axis.implicit);
    c.setStiffness(index, axis.spring, false);
    c.setDamping(index, axis.damping, false);
}

/// The solver's own mixing below which an implicit drive is a soft lock
/// (above it Bullet's iterations stop converging, and the drive is soft
/// enough for Bullet's spring).
constexpr float SoftLockMixing = 0.25f;

/// An implicit spring k and damper c on axis `index` (0–2 linear, 3–5
/// angular) whose row has effective mass m, for a step h, towards
/// `target`: where the stiffness is high for the mass, a soft lock at the
/// target whose error reduction h·k / (h·k + c) and mixing m / (h·(h·k + c))
/// make the solver's row the implicit spring-damper force; elsewhere
/// Bullet's spring.
void placeImplicitDrive(btGeneric6DofSpring2Constraint& c, int index, float k, float d, float m, float h,
                        float target)
{
    const float denominator = h * k + d;
    const float mixing = denominator > 0.0f ? m / (h * denominator) : SoftLockMixing + 1.0f;
    const bool lock = mixing <= SoftLockMixing;
    c.enableSpring(index, !lock);
    if (lock) {
        c.setLimit(index, target, target);
        c.setParam(BT_CONSTRAINT_STOP_ERP, h * k / denominator, index);
        c.setParam(BT_CONSTRAINT_STOP_CFM, mixing, index);
    } else {
        c.setLimit(index, 1.0f, -1.0f);
        c.setStiffness(index, k, false);
        c.setDamping(index, d, false);
    }
}

const NxJointLimitSoftDesc& nearerSide(const NxJointLimitSoftPairDesc& pair, float angle)
{
    return angle < 0.5f * (pair.low.value + pair.high.value) ? pair.low : pair.high;
}

} // namespace

NxD6Joint::NxD6Joint(NxScene& scene, const NxD6JointDesc& desc)
    : m_scene(scene), m_desc(desc), m_body(std::make_unique<NxJointBody>())
{
    m_body->constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
        *desc.actor[0]->body().rigid, *desc.actor[1]->body().rigid, btTransform::getIdentity(),
        btTransform::getIdentity(), RO_XYZ);
    apply();
    // Jointed bodies never touch each other.
    m_scene.world().world.addConstraint(m_body->constraint.get(), true);
    m_body->inWorld = true;
}

NxD6Joint::~NxD6Joint()
{
    if (m_body->inWorld)
        m_scene.world().world.removeConstraint(m_body->constraint.get());
}

void NxD6Joint::detach()
{
    if (m_body->inWorld)
        m_scene.world().world.removeConstraint(m_body->constraint.get());
    m_body->inWorld = false;
    m_body->released = true;
}

void NxD6Joint::loadFromDesc(const NxD6JointDesc& desc)
{
    if (desc.actor[0] != m_desc.actor[0] || desc.actor[1] != m_desc.actor[1]) {
        m_scene.getPhysicsSDK().reportError(NXE_INVALID_PARAMETER, "loadFromDesc: a joint keeps its actors");
        return;
    }
    if (!framesValid(desc) || desc.xMotion == NX_D6JOINT_MOTION_LIMITED || desc.yMotion == NX_D6JOINT_MOTION_LIMITED ||
        desc.zMotion == NX_D6JOINT_MOTION_LIMITED) {
        m_scene.getPhysicsSDK().reportError(NXE_INVALID_PARAMETER,
                                            "loadFromDesc: degenerate frames or a limited translation");
        return;
    }
    m_desc = desc;
    apply();
}

void NxD6Joint::setDriveOrientation(const NxQuat& orientation)
{
    m_desc.driveOrientation = orientation;
    btQuaternion q(orientation.x, orientation.y, orientation.z, orientation.w);
    if (q.length2() < 1e-12f)
        q = btQuaternion::getIdentity();
    // The target as Bullet measures it, on the child's frame as turned.
    btVector3 angles;
    const btMatrix3x3 target = btMatrix3x3(q.normalized()) * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), -m_body->twistShift));
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(target, angles);
    m_body->equilibrium = angles;
    for (int i = 0; i < 3; ++i) {
        m_body->constraint->setEquilibriumPoint(3 + i, angles[i]);
    }
}

void NxD6Joint::apply()
{
    btGeneric6DofSpring2Constraint& c = *m_body->constraint;
    NxJointBody& b = *m_body;
    jointFrame(m_desc.localAnchor[0], m_desc.localAxis[0], m_desc.localNormal[0], b.frames[0]);
    jointFrame(m_desc.localAnchor[1], m_desc.localAxis[1], m_desc.localNormal[1], b.frames[1]);

    // Locked: both limits 0; free: the low limit above the high one.
    const btVector3 linear(linearLimit(m_desc.xMotion), linearLimit(m_desc.yMotion), linearLimit(m_desc.zMotion));
    c.setLinearLowerLimit(linear);
    c.setLinearUpperLimit(-linear);
    for (int i = 0; i < 3; ++i) {
        c.setParam(BT_CONSTRAINT_STOP_ERP, LinearErrorReduction, i);
        c.setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, i);
    }

    // Angular limits: Bullet frees an axis whose low limit is above its high.
    const NxD6JointMotion motions[3] = {m_desc.twistMotion, m_desc.swing1Motion, m_desc.swing2Motion};
    float low[3], high[3];
    b.twistShift = 0.0f;
    for (int i = 0; i < 3; ++i) {
        low[i] = motions[i] == NX_D6JOINT_MOTION_LOCKED ? 0.0f : 1.0f;
        high[i] = motions[i] == NX_D6JOINT_MOTION_LOCKED ? 0.0f : -1.0f;
    }
    if (m_desc.twistMotion == NX_D6JOINT_MOTION_LIMITED) {
        const float lo = m_desc.twistLimit.low.value, hi = m_desc.twistLimit.high.value;
        if (hi >= lo && hi - lo < TwoPi) {
            // A range outside [−π, π] is centred by turning the child's
            // frame back about the twist axis.
            if (lo < -TwoPi / 2 || hi > TwoPi / 2)
                b.twistShift = 0.5f * (lo + hi);
            low[0] = lo - b.twistShift;
            high[0] = hi - b.twistShift;
        }
    }
    if (m_desc.swing1Motion == NX_D6JOINT_MOTION_LIMITED) {
        high[1] = std::min(std::fabs(m_desc.swing1Limit.value), HalfPi - Swing1Margin);
        low[1] = -high[1];
    }
    if (m_desc.swing2Motion == NX_D6JOINT_MOTION_LIMITED) {
        high[2] = std::min(std::fabs(m_desc.swing2Limit.value), TwoPi / 2);
        low[2] = -high[2];
    }
    // Bullet's angles run against the turns (see `angles`): the limits are
    // given reversed.
    for (int i = 0; i < 3; ++i)
        c.setLimitReversed(3 + i, low[i], high[i]);
    b.frames[1] = b.frames[1] * btTransform(btQuaternion(btVector3(1, 0, 0), -b.twistShift));

    // Drives: the slerp drive acts on all three axes with one spring.
    const bool slerp = (m_desc.flags & NX_D6JOINT_SLERP_DRIVE) != 0;
    const NxJointDriveDesc* drives[3] = {slerp ? &m_desc.slerpDrive : &m_desc.twistDrive,
                                         slerp ? &m_desc.slerpDrive : &m_desc.swingDrive,
                                         slerp ? &m_desc.slerpDrive : &m_desc.swingDrive};
    for (int i = 0; i < 3; ++i)
        loadDrive(*drives[i], true, motions[i] == NX_D6JOINT_MOTION_FREE, 3 + i, b.drives[i], c);
    // Linear drives act only on free translation axes; their target is
    // the two anchors together.
    const NxJointDriveDesc* linearDrives[3] = {&m_desc.xDrive, &m_desc.yDrive, &m_desc.zDrive};
    const NxD6JointMotion linearMotions[3] = {m_desc.xMotion, m_desc.yMotion, m_desc.zMotion};
    for (int i = 0; i < 3; ++i) {
        const bool free = linearMotions[i] == NX_D6JOINT_MOTION_FREE;
        loadDrive(*linearDrives[i], free, free, i, b.linearDrives[i], c);
        c.setEquilibriumPoint(i, 0.0f);
    }
    setDriveOrientation(m_desc.driveOrientation);
    b.offsets[0] = m_desc.actor[0]->body().offset;
    b.offsets[1] = m_desc.actor[1]->body().offset;
    c.setFrames(b.offsets[0].inverse() * b.frames[0], b.offsets[1].inverse() * b.frames[1]);
    const auto soft = [](const NxJointLimitSoftDesc& side) { return side.spring > 0.0f; };
    b.perStep = false;
    for (int i = 0; i < 3; ++i)
        for (const NxJointBody::AxisDrive* drive : {&b.drives[i], &b.linearDrives[i]})
            b.perStep = b.perStep || (drive->active && drive->limited) || drive->implicit;
    if (m_desc.twistMotion == NX_D6JOINT_MOTION_LIMITED)
        b.perStep = b.perStep || soft(m_desc.twistLimit.low) || soft(m_desc.twistLimit.high) ||
                    m_desc.twistLimit.low.restitution != m_desc.twistLimit.high.restitution;
    b.perStep = b.perStep || (m_desc.swing1Motion == NX_D6JOINT_MOTION_LIMITED && soft(m_desc.swing1Limit)) ||
                (m_desc.swing2Motion == NX_D6JOINT_MOTION_LIMITED && soft(m_desc.swing2Limit));
    b.refresh = true;
    // Springs and limits now; the explicit forces belong to the steps.
    prepareStep(1.0f / 60.0f, false);
}

void NxD6Joint::prepareStep(float step, bool forces)
{
    NxJointBody& b = *m_body;
    if (b.released)
        return;
    btGeneric6DofSpring2Constraint& c = *b.constraint;
    const NxActorBody& body0 = m_desc.actor[0]->body();
    const NxActorBody& body1 = m_desc.actor[1]->body();
    // The constraint's frames are on the bodies' centres of mass, which move
    // when an actor's shapes or mass change; the springs' inertia changes
    // with the mass and the kinematic flag.
    bool refresh = b.refresh;
    b.refresh = false;
    if (!(body0.offset == b.offsets[0]) || !(body1.offset == b.offsets[1])) {
        b.offsets[0] = body0.offset;
        b.offsets[1] = body1.offset;
        c.setFrames(b.offsets[0].inverse() * b.frames[0], b.offsets[1].inverse() * b.frames[1]);
        refresh = true;
    }
    for (int side = 0; side < 2; ++side) {
        const btScalar inverseMass = (side == 0 ? body0 : body1).rigid->getInvMass();
        refresh = refresh || inverseMass != b.inverseMasses[side];
        b.inverseMasses[side] = inverseMass;
    }
    c.setOverrideNumSolverIterations(
        int(std::max(m_desc.actor[0]->getSolverIterationCount(), m_desc.actor[1]->getSolverIterationCount())));
    // Force-limited drives and soft limits act every step; springs and hard
    // limits only change with the bodies.
    if (!b.perStep && !refresh)
        return;
    const bool acceleration = m_desc.useAccelerationSpring != 0;
    const NxD6JointMotion motions[3] = {m_desc.twistMotion, m_desc.swing1Motion, m_desc.swing2Motion};

    c.calculateTransforms();
    prepareLinearDrives(refresh, forces, step);
    const btMatrix3x3 inverse = inverseInertia(*body0.rigid) + inverseInertia(*body1.rigid);
    for (int i = 0; i < 3; ++i) {
        const btVector3 axis = c.getAxis(i);
        const btScalar resistance = axis.dot(inverse * axis);
        // The joint's effective inertia about the axis.
        const float inertia = resistance > SIMD_EPSILON ? float(1.0 / resistance) : 0.0f;
        const NxJointBody::AxisDrive& drive = b.drives[i];
        const float scale = acceleration ? inertia : 1.0f;
        if (refresh && drive.active && !drive.limited && !drive.implicit && acceleration) {
            c.setStiffness(3 + i, drive.spring * scale, false);
            c.setDamping(3 + i, drive.damping * scale, false);
        }
        const float angle = c.getAngle(i);
        if (drive.implicit)
            placeImplicitDrive(c, 3 + i, drive.spring * scale, drive.damping * scale, inertia, step,
                               b.equilibrium[i]);
        if (forces && drive.active && drive.limited) {
            // Bullet's axes point the way the child turns, its angles the
            // other way (see `angles`). The torque is explicit: stiff
            // springs need steps well below 2/√(k/I).
            const float rate = (body1.rigid->getAngularVelocity() - body0.rigid->getAngularVelocity()).dot(axis);
            const float wanted =
                scale * (drive.spring * normalizedAngle(angle - b.equilibrium[i]) - drive.damping * rate);
            const float torque = std::clamp(wanted, -drive.forceLimit, drive.forceLimit);
            body1.rigid->applyTorque(axis * torque);
            body0.rigid->applyTorque(axis * -torque);
        }
        if (motions[i] != NX_D6JOINT_MOTION_LIMITED)
            continue;
        const NxJointLimitSoftDesc& side = i == 0   ? nearerSide(m_desc.twistLimit, b.twistShift - angle)
                                           : i == 1 ? m_desc.swing1Limit
                                                    : m_desc.swing2Limit;
        c.setBounce(3 + i, side.restitution);
        if (side.spring > 0.0f && inertia > 0.0f) {
            // A spring and damper over the step: the implicit spring's
            // error reduction, and its mixing for this axis's inertia.
            const float denominator = step * side.spring + side.damping;
            c.setParam(BT_CONSTRAINT_STOP_ERP, step * side.spring / denominator, 3 + i);
            c.setParam(BT_CONSTRAINT_STOP_CFM, inertia / (step * denominator), 3 + i);
        } else {
            c.setParam(BT_CONSTRAINT_STOP_ERP, 0.2f, 3 + i);
            c.setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, 3 + i);
        }
    }
}

void NxD6Joint::prepareLinearDrives(bool refresh, bool forces, float step)
{
    NxJointBody& b = *m_body;
    btGeneric6DofSpring2Constraint& c = *b.constraint;
    btRigidBody& rigid0 = *m_desc.actor[0]->body().rigid;
    btRigidBody& rigid1 = *m_desc.actor[1]->body().rigid;
    const btScalar inverseMass = rigid0.getInvMass() + rigid1.getInvMass();
    const float scale =
        m_desc.useAccelerationSpring != 0 ? (inverseMass > SIMD_EPSILON ? float(1.0 / inverseMass) : 0.0f) : 1.0f;
    const btVector3 anchor0 = c.getCalculatedTransformA().getOrigin();
    const btVector3 anchor1 = c.getCalculatedTransformB().getOrigin();
    const btVector3 arm0 = anchor0 - rigid0.getCenterOfMassPosition();
    const btVector3 arm1 = anchor1 - rigid1.getCenterOfMassPosition();
    const btVector3 rate = rigid1.getVelocityInLocalPoint(arm1) - rigid0.getVelocityInLocalPoint(arm0);
    for (int i = 0; i < 3; ++i) {
        const NxJointBody::AxisDrive& drive = b.linearDrives[i];
        if (!drive.active)
            continue;
        const btVector3 axis = c.getCalculatedTransformA().getBasis().getColumn(i);
        if (drive.implicit) {
            // The row's effective mass at the anchors, turning included.
            const btVector3 turn0 = arm0.cross(axis), turn1 = arm1.cross(axis);
            const btScalar resistance = inverseMass + turn0.dot(inverseInertia(rigid0) * turn0) +
                                        turn1.dot(inverseInertia(rigid1) * turn1);
            const float rowMass = resistance > SIMD_EPSILON ? float(1.0 / resistance) : 0.0f;
            placeImplicitDrive(c, i, drive.spring * scale, drive.damping * scale, rowMass, step, 0.0f);
            continue;
        }
        if (!drive.limited) {
            if (refresh && m_desc.useAccelerationSpring != 0) {
                c.setStiffness(i, drive.spring * scale, false);
                c.setDamping(i, drive.damping * scale, false);
            }
            continue;
        }
        if (!forces)
            continue;
        // Actor 1's anchor is pulled back onto actor 0's along frame 0's axis.
        const float wanted =
            scale * (-drive.spring * (anchor1 - anchor0).dot(axis) - drive.damping * rate.dot(axis));
        const btVector3 force = axis * std::clamp(wanted, -drive.forceLimit, drive.forceLimit);
        rigid1.applyForce(force, arm1);
        rigid0.applyForce(-force, arm0);
    }
}

NxVec3 NxD6Joint::angles() const
{
    btGeneric6DofSpring2Constraint& c = *m_body->constraint;
    c.calculateTransforms();
    // Bullet decomposes the transposed relative rotation: its angles are the
    // turns of R = Rz(swing 2)·Ry(swing 1)·Rx(twist), negated.
    return NxVec3(m_body->twistShift - c.getAngle(0), -c.getAngle(1), -c.getAngle(2));
}

// Scene ------------------------------------------------------------------------

NxJoint* NxScene::createJoint(const NxD6JointDesc& desc)
{
    const auto ours = [&](const NxActor* actor) {
        return actor && std::any_of(m_actors.begin(), m_actors.end(),
                                    [&](const std::unique_ptr<NxActor>& held) { return held.get() == actor; });
    };
    const char* error = nullptr;
    if (!ours(desc.actor[0]) || !ours(desc.actor[1]))
        error = "createJoint: an actor is missing or of another scene";
    else if (desc.actor[0] == desc.actor[1])
        error = "createJoint: a joint needs two actors";
    else if (!desc.actor[0]->isDynamic() && !desc.actor[1]->isDynamic())
        error = "createJoint: both actors are static";
    else if (desc.xMotion == NX_D6JOINT_MOTION_LIMITED || desc.yMotion == NX_D6JOINT_MOTION_LIMITED ||
             desc.zMotion == NX_D6JOINT_MOTION_LIMITED)
        error = "createJoint: translation is locked or free, never limited";
    else if (!framesValid(desc))
        error = "createJoint: a joint frame is degenerate";
    if (error) {
        m_sdk.reportError(NXE_INVALID_PARAMETER, error);
        return nullptr;
    }
    m_joints.push_back(std::unique_ptr<NxD6Joint>(new NxD6Joint(*this, desc)));
    return m_joints.back().get();
}

void NxScene::releaseJoint(NxJoint& joint)
{
    const auto it = std::find_if(m_joints.begin(), m_joints.end(),
                                 [&](const std::unique_ptr<NxD6Joint>& held) { return held.get() == &joint; });
    if (it == m_joints.end()) {
        m_sdk.reportError(NXE_INVALID_OPERATION, "releaseJoint: the joint is not in this scene");
        return;
    }
    m_joints.erase(it);
}

int NxScene::constraintsInWorld() const { return m_world->world.getNumConstraints(); }

void NxScene::detachJoints(const NxActor& actor)
{
    for (const std::unique_ptr<NxD6Joint>& joint : m_joints) {
        NxD6JointDesc desc;
        joint->saveToDesc(desc);
        if (desc.actor[0] == &actor || desc.actor[1] == &actor)
            joint->detach();
    }
}

void NxScene::prepareJoints(float step)
{
    for (const std::unique_ptr<NxD6Joint>& joint : m_joints)
        joint->prepareStep(step);
}
