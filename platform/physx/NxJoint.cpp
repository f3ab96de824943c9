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
    // Differences of two angles of [−π, π] need one turn at most; others
    // the division's remainder.
    if (angle < -3 * TwoPi / 2 || angle > 3 * TwoPi / 2)
        angle = std::fmod(angle, TwoPi);
    if (angle < -TwoPi / 2)
        angle += TwoPi;
    else if (angle > TwoPi / 2)
        angle -= TwoPi;
    return angle;
}

float linearLimit(NxD6JointMotion motion) { return motion == NX_D6JOINT_MOTION_FREE ? 1.0f : 0.0f; }

/// The body's inverse inertia in world axes (zero for kinematic and static
/// bodies), as Bullet keeps it from the body's last pose.
const btMatrix3x3& inverseInertia(const btRigidBody& rigid) { return rigid.getInvInertiaTensorWorld(); }

/// One drive from its description; `allowed` false leaves the axis
/// undriven. A position drive springs towards its target, a velocity drive
/// only damps.
void loadDrive(const NxJointDriveDesc& drive, bool allowed, NxJointBody::AxisDrive& axis)
{
    const bool position = (drive.driveType & NX_D6JOINT_DRIVE_POSITION) != 0;
    const bool velocity = (drive.driveType & NX_D6JOINT_DRIVE_VELOCITY) != 0;
    axis.spring = position ? std::max(0.0f, drive.spring) : 0.0f;
    axis.damping = position || velocity ? std::max(0.0f, drive.damping) : 0.0f;
    axis.active = allowed && (axis.spring > 0.0f || axis.damping > 0.0f);
    axis.forceLimit = std::max(0.0f, drive.forceLimit);
}

/// The solver's mixing up to which a soft row converges within a few
/// iterations (each one scales the row's impulse error by −mixing); a drive
/// softer than that is the layer's own force.
constexpr float SoftRowMixing = 0.5f;

/// A position drive further than this from its target (radians; metres
/// for linear drives, scaled to the scene's units) keeps its actors awake.
/// A few solver iterations leave a stiff drive under load a few
/// milliradians off: it has arrived.
constexpr float DriveRestAngle = 1e-2f;

/// What the effective inertia of a joint with locked translation needs of
/// one moving body: its inverse inertia and mass and the anchor's offset
/// from its centre of mass.
struct PinnedBody {
    const btMatrix3x3* inverse = nullptr;
    btScalar inverseMass = 0;
    btVector3 arm{0, 0, 0};
};

/// The effective inertia about `axis` of a joint whose translation is
/// locked: each moving body turns about the anchor (its inertia about its
/// centre of mass plus m·d² for the anchor's distance d from the axis
/// through the centre), and the two resist together.
float pinnedInertia(const PinnedBody (&bodies)[2], const btVector3& axis)
{
    btScalar resistance = 0;
    for (const PinnedBody& body : bodies) {
        if (body.inverseMass <= 0)
            continue;
        const btScalar own = axis.dot(*body.inverse * axis);
        const btScalar turning = (own > SIMD_EPSILON ? 1 / own : 0) + body.arm.cross(axis).length2() / body.inverseMass;
        resistance += turning > SIMD_EPSILON ? 1 / turning : 0;
    }
    return resistance > SIMD_EPSILON ? float(1.0 / resistance) : 0.0f;
}

/// A drive's turning inertia is measured every this many steps.
constexpr int InertiaSteps = 4;

/// The share of the backward-Euler step's own damping (h·k) the layer's
/// soft drives add: below one half the explicit step stays stable wherever
/// a drive is soft enough to be the layer's (h·(h·k + c) / m < 2).
constexpr float SoftDriveStepDamping = 0.45f;

/// One drive for the coming step h. The drive's coordinate is x (now, from
/// its target), its rate v, its spring k and damper c (D = h·k + c); the
/// row's mass as the solver sees it (`rowMass`, the bodies about their
/// centres of mass) and as the joint moves (`mass`, about the anchor).
/// - Stiff for the mass (the row's mixing rowMass / (h·D) at most
///   SoftRowMixing): a solver row asking for the rate −k·x / D with that
///   mixing, which the solver turns into the backward-Euler spring and
///   damper together with the joint's other rows (limits included); its
///   impulse is capped at the force limit × h. No stiffness makes it gain
///   energy, and it holds a load exactly.
/// - Softer: the force −k·x − (c + 0.45·h·k)·v, capped at the force limit
///   (`force` receives it and the function answers true): the closed form's
///   spring and damper (exact at rest) with part of the backward step's
///   damping, so that undamped drives settle.
/// Nothing when the two bodies cannot move along the row.
bool placeDrive(NxJointRows& rows, const NxJointRows::Row& jacobian, float x, float v, float rowMass, float mass,
                float k, float c, float limit, float h, float& force)
{
    const float denominator = h * k + c;
    if (rowMass <= 0.0f || mass <= 0.0f || denominator <= 0.0f)
        return false;
    const float mixing = rowMass / (h * denominator);
    if (mixing <= SoftRowMixing) {
        NxJointRows::Row& row = rows.add();
        row = jacobian;
        row.velocity = -k * x / denominator;
        row.mixing = mixing;
        row.low = -limit * h;
        row.high = limit * h;
        return false;
    }
    force = std::clamp(-k * x - (c + SoftDriveStepDamping * h * k) * v, -limit, limit);
    return true;
}

/// The swing of a child whose twist axis points along `d` in the parent's
/// joint frame, as a rotation vector about the frame's y and z axes.
btVector3 swingOf(const btVector3& d)
{
    const float across = std::sqrt(d.y() * d.y() + d.z() * d.z());
    if (across < 1e-7f)
        return btVector3(0, 0, 0);
    const float angle = std::atan2(across, d.x());
    return btVector3(0, -d.z() * angle / across, d.y() * angle / across);
}

/// A hard limit corrects this much of its error each step.
constexpr float HardLimitReduction = 0.2f;

/// A soft limit (spring > 0) as the stop's error reduction h·k / (h·k + c)
/// and mixing I / (h·(h·k + c)) for the effective inertia I: the implicit
/// spring and damper; a hard one keeps the given values.
void softLimit(const NxJointLimitSoftDesc& side, float inertia, float h, float& reduction, float& mixing)
{
    if (side.spring <= 0.0f || inertia <= 0.0f)
        return;
    const float denominator = h * side.spring + side.damping;
    reduction = h * side.spring / denominator;
    mixing = inertia / (h * denominator);
}

const NxJointLimitSoftDesc& nearerSide(const NxJointLimitSoftPairDesc& pair, float angle)
{
    return angle < 0.5f * (pair.low.value + pair.high.value) ? pair.low : pair.high;
}

/// Whether swing angles (s1, s2) may lie near or beyond the ellipse of the
/// swing limits: (s1/a)² + (s2/b)² above 0.8.
bool coneNear(float s1, float s2, const NxD6JointDesc& desc)
{
    const float a = std::min(std::fabs(desc.swing1Limit.value), HalfPi - Swing1Margin);
    const float e = std::min(std::fabs(desc.swing2Limit.value), TwoPi / 2);
    if (a <= 0.0f || e <= 0.0f)
        return false;
    return s1 * s1 / (a * a) + s2 * s2 / (e * e) > 0.8f;
}

/// The swing cone's row, when the swing lies beyond the ellipse of the two
/// swing limits; `inverse` is the two bodies' inverse inertia in world axes.
void placeCone(NxJointBody& b, const NxD6JointDesc& desc, float step, const btMatrix3x3& inverse)
{
    btGeneric6DofSpring2Constraint& c = *b.constraint;
    const btMatrix3x3& frame0 = c.getCalculatedTransformA().getBasis();
    const btVector3 d = frame0.transpose() * c.getCalculatedTransformB().getBasis().getColumn(0);
    const btVector3 swing = swingOf(d);
    const float a = std::min(std::fabs(desc.swing1Limit.value), HalfPi - Swing1Margin);
    const float e = std::min(std::fabs(desc.swing2Limit.value), TwoPi / 2);
    if (a <= 0.0f || e <= 0.0f)
        return; // a locked swing: the other's own limit is the cone
    const float f = swing.y() * swing.y() / (a * a) + swing.z() * swing.z() / (e * e);
    if (f <= 1.0f)
        return;
    // The row pushes back along the ellipse's outward normal, by how far
    // the swing lies beyond it (to first order).
    const btVector3 gradient(0, 2.0f * swing.y() / (a * a), 2.0f * swing.z() / (e * e));
    const float length = gradient.length();
    if (length < 1e-7f)
        return;
    const btVector3 normal = frame0 * (gradient / length);
    const float beyond = (f - 1.0f) / length;
    // Between the two swings' own limits, by how far the normal leans to each.
    const float weight1 = gradient.y() * gradient.y() / (length * length);
    NxJointLimitSoftDesc side;
    for (float NxJointLimitSoftDesc::*field :
         {&NxJointLimitSoftDesc::restitution, &NxJointLimitSoftDesc::spring, &NxJointLimitSoftDesc::damping})
        side.*field = weight1 * desc.swing1Limit.*field + (1.0f - weight1) * desc.swing2Limit.*field;
    const btScalar resistance = normal.dot(inverse * normal);
    const float inertia = resistance > SIMD_EPSILON ? float(1.0 / resistance) : 0.0f;
    float reduction = HardLimitReduction, mixing = 0.0f;
    softLimit(side, inertia, step, reduction, mixing);
    // The swing grows as actor 1 turns about the normal against actor 0.
    NxJointRows::Row& row = b.rows->add();
    row.angular0 = -normal;
    row.angular1 = normal;
    const float rate = (c.getRigidBodyB().getAngularVelocity() - c.getRigidBodyA().getAngularVelocity()).dot(normal);
    row.velocity = -reduction * beyond / step;
    if (rate > 0.0f)
        row.velocity = std::min(row.velocity, -side.restitution * rate);
    row.mixing = mixing;
    row.low = -SIMD_INFINITY;
    row.high = 0.0f;
}

} // namespace

NxD6Joint::NxD6Joint(NxScene& scene, const NxD6JointDesc& desc)
    : m_scene(scene), m_desc(desc), m_body(std::make_unique<NxJointBody>())
{
    btRigidBody& rigid0 = *desc.actor[0]->body().rigid;
    btRigidBody& rigid1 = *desc.actor[1]->body().rigid;
    m_body->constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
        rigid0, rigid1, btTransform::getIdentity(), btTransform::getIdentity(), RO_XYZ);
    m_body->rows = std::make_unique<NxJointRows>(rigid0, rigid1);
    apply();
    // Jointed bodies never touch each other.
    m_scene.world().world.addConstraint(m_body->constraint.get(), true);
    m_scene.world().world.addConstraint(m_body->rows.get(), true);
    m_body->inWorld = true;
}

NxD6Joint::~NxD6Joint() { detach(); }

void NxD6Joint::detach()
{
    if (m_body->inWorld) {
        m_scene.world().world.removeConstraint(m_body->rows.get());
        m_scene.world().world.removeConstraint(m_body->constraint.get());
    }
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
    const NxQuat& before = m_desc.driveOrientation;
    if (m_body->inWorld && (before.x != orientation.x || before.y != orientation.y || before.z != orientation.z ||
                            before.w != orientation.w))
        wakeActors();
    m_desc.driveOrientation = orientation;
    btQuaternion q(orientation.x, orientation.y, orientation.z, orientation.w);
    if (q.length2() < 1e-12f)
        q = btQuaternion::getIdentity();
    // The target as Bullet measures it, on the child's frame as turned.
    btVector3 angles;
    const btMatrix3x3 target = btMatrix3x3(q.normalized()) * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), -m_body->twistShift));
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(target, angles);
    m_body->equilibrium = angles;
}

void NxD6Joint::wakeActors()
{
    for (NxActor* actor : m_desc.actor)
        if (actor->isDynamic() && !actor->readBodyFlag(NX_BF_KINEMATIC))
            actor->wakeUp();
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
    for (int i = 0; i < 3; ++i) {
        loadDrive(*drives[i], true, b.drives[i]);
        c.enableSpring(3 + i, false);
    }
    // Linear drives act only on free translation axes; their target is
    // the two anchors together.
    const NxJointDriveDesc* linearDrives[3] = {&m_desc.xDrive, &m_desc.yDrive, &m_desc.zDrive};
    const NxD6JointMotion linearMotions[3] = {m_desc.xMotion, m_desc.yMotion, m_desc.zMotion};
    for (int i = 0; i < 3; ++i) {
        loadDrive(*linearDrives[i], linearMotions[i] == NX_D6JOINT_MOTION_FREE, b.linearDrives[i]);
        c.enableSpring(i, false);
    }
    b.cone = m_desc.swing1Motion == NX_D6JOINT_MOTION_LIMITED && m_desc.swing2Motion == NX_D6JOINT_MOTION_LIMITED;
    setDriveOrientation(m_desc.driveOrientation);
    b.offsets[0] = m_desc.actor[0]->body().offset;
    b.offsets[1] = m_desc.actor[1]->body().offset;
    c.setFrames(b.offsets[0].inverse() * b.frames[0], b.offsets[1].inverse() * b.frames[1]);
    const auto soft = [](const NxJointLimitSoftDesc& side) { return side.spring > 0.0f; };
    b.perStep = b.cone;
    for (int i = 0; i < 3; ++i)
        b.perStep = b.perStep || b.drives[i].active || b.linearDrives[i].active;
    if (m_desc.twistMotion == NX_D6JOINT_MOTION_LIMITED)
        b.perStep = b.perStep || soft(m_desc.twistLimit.low) || soft(m_desc.twistLimit.high) ||
                    m_desc.twistLimit.low.restitution != m_desc.twistLimit.high.restitution;
    b.perStep = b.perStep || (m_desc.swing1Motion == NX_D6JOINT_MOTION_LIMITED && soft(m_desc.swing1Limit)) ||
                (m_desc.swing2Motion == NX_D6JOINT_MOTION_LIMITED && soft(m_desc.swing2Limit));
    b.refresh = true;
    b.rows->clear();
    // Limits now; the drives' forces belong to the steps.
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
    // when an actor's shapes or mass change; soft limits' inertia changes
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
    const int iterations =
        int(std::max(m_desc.actor[0]->getSolverIterationCount(), m_desc.actor[1]->getSolverIterationCount()));
    c.setOverrideNumSolverIterations(iterations);
    b.rows->setOverrideNumSolverIterations(iterations);
    b.rows->clear();
    b.rows->setEnabled(false);
    // Drives, soft limits and the cone act every step; hard limits only
    // change with the bodies.
    if (!b.perStep && !refresh)
        return;
    const bool acceleration = m_desc.useAccelerationSpring != 0;
    const NxD6JointMotion motions[3] = {m_desc.twistMotion, m_desc.swing1Motion, m_desc.swing2Motion};

    c.calculateTransforms();
    const bool linearAway = prepareLinearDrives(step, forces);
    btRigidBody& rigid0 = *body0.rigid;
    btRigidBody& rigid1 = *body1.rigid;
    const btMatrix3x3 inverse = inverseInertia(rigid0) + inverseInertia(rigid1);
    const btVector3 spin = rigid0.getAngularVelocity() - rigid1.getAngularVelocity();
    const bool pinned = m_desc.xMotion == NX_D6JOINT_MOTION_LOCKED && m_desc.yMotion == NX_D6JOINT_MOTION_LOCKED &&
                        m_desc.zMotion == NX_D6JOINT_MOTION_LOCKED;
    const bool refreshInertia = refresh || b.stepsToInertia-- <= 0;
    if (refreshInertia)
        b.stepsToInertia = InertiaSteps - 1;
    const btVector3 anchor = c.getCalculatedTransformA().getOrigin();
    const PinnedBody bodies[2] = {
        {&inverseInertia(rigid0), rigid0.getInvMass(), anchor - rigid0.getCenterOfMassPosition()},
        {&inverseInertia(rigid1), rigid1.getInvMass(), anchor - rigid1.getCenterOfMassPosition()}};
    bool away = false;
    for (int i = 0; i < 3; ++i) {
        const btVector3 axis = c.getAxis(i);
        const btScalar resistance = axis.dot(inverse * axis);
        // The joint's effective inertia about the axis as the solver's row
        // sees it.
        const float inertia = resistance > SIMD_EPSILON ? float(1.0 / resistance) : 0.0f;
        const NxJointBody::AxisDrive& drive = b.drives[i];
        const float angle = c.getAngle(i);
        if (drive.active) {
            // Bullet's angle grows as actor 0 turns about the axis against
            // actor 1 (see `angles`): the row's rate is (ω0 − ω1)·axis.
            // The turning inertia changes with the pose, slowly: it is
            // measured again every few steps.
            if (refreshInertia)
                b.turning[i] = pinned ? pinnedInertia(bodies, axis) : inertia;
            const float turning = b.turning[i];
            const float scale = acceleration ? turning : 1.0f;
            const float x = normalizedAngle(angle - b.equilibrium[i]);
            away = away || (drive.spring > 0.0f && std::fabs(x) > DriveRestAngle);
            NxJointRows::Row jacobian;
            jacobian.angular0 = axis;
            jacobian.angular1 = -axis;
            float torque = 0.0f;
            if (placeDrive(*b.rows, jacobian, x, spin.dot(axis), inertia, turning, drive.spring * scale,
                           drive.damping * scale, drive.forceLimit, step, torque) &&
                forces) {
                rigid0.applyTorque(axis * torque);
                rigid1.applyTorque(axis * -torque);
            }
        }
        if (motions[i] != NX_D6JOINT_MOTION_LIMITED)
            continue;
        const NxJointLimitSoftDesc& side = i == 0   ? nearerSide(m_desc.twistLimit, b.twistShift - angle)
                                           : i == 1 ? m_desc.swing1Limit
                                                    : m_desc.swing2Limit;
        // A hard limit's stop is set with the bodies; a soft one's (and a
        // twist whose two sides differ) every step.
        const bool twoSided = i == 0 && (m_desc.twistLimit.low.restitution != m_desc.twistLimit.high.restitution ||
                                         m_desc.twistLimit.low.spring != m_desc.twistLimit.high.spring);
        if (!refresh && side.spring <= 0.0f && !twoSided)
            continue;
        c.setBounce(3 + i, side.restitution);
        float reduction = HardLimitReduction, mixing = 0.0f;
        softLimit(side, inertia, step, reduction, mixing);
        c.setParam(BT_CONSTRAINT_STOP_ERP, reduction, 3 + i);
        c.setParam(BT_CONSTRAINT_STOP_CFM, mixing, 3 + i);
    }
    // The cone's row only where the swing may lie beyond the ellipse (the
    // swing angles give its measure to well within 20 % below 1).
    if (b.cone && coneNear(c.getAngle(1), c.getAngle(2), m_desc))
        placeCone(b, m_desc, step, inverse);
    // The solver skips the rows' constraint when it has none.
    b.rows->setEnabled(b.rows->count() > 0);
    // A drive still on its way keeps its actors awake.
    if (forces && (away || linearAway))
        wakeActors();
}

bool NxD6Joint::prepareLinearDrives(float step, bool forces)
{
    NxJointBody& b = *m_body;
    bool away = false;
    if (!b.linearDrives[0].active && !b.linearDrives[1].active && !b.linearDrives[2].active)
        return away;
    const float rest = DriveRestAngle * m_scene.sleepLinearVelocity() / NxSleepLinearVelocity;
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
        // Actor 1's anchor is pulled back onto actor 0's along frame 0's axis.
        const btVector3 axis = c.getCalculatedTransformA().getBasis().getColumn(i);
        const btVector3 turn0 = arm0.cross(axis), turn1 = arm1.cross(axis);
        // The row's effective mass at the anchors, turning included.
        const btScalar resistance = inverseMass + turn0.dot(inverseInertia(rigid0) * turn0) +
                                    turn1.dot(inverseInertia(rigid1) * turn1);
        const float rowMass = resistance > SIMD_EPSILON ? float(1.0 / resistance) : 0.0f;
        NxJointRows::Row jacobian;
        jacobian.linear0 = -axis;
        jacobian.angular0 = -turn0;
        jacobian.linear1 = axis;
        jacobian.angular1 = turn1;
        float force = 0.0f;
        const float x = (anchor1 - anchor0).dot(axis);
        away = away || (drive.spring > 0.0f && std::fabs(x) > rest);
        if (placeDrive(*b.rows, jacobian, x, rate.dot(axis), rowMass, rowMass, drive.spring * scale,
                       drive.damping * scale, drive.forceLimit, step, force) &&
            forces) {
            rigid1.applyForce(axis * force, arm1);
            rigid0.applyForce(axis * -force, arm0);
        }
    }
    return away;
}

NxVec3 NxD6Joint::angles() const
{
    btGeneric6DofSpring2Constraint& c = *m_body->constraint;
    c.calculateTransforms();
    // Bullet decomposes the transposed relative rotation: its angles are the
    // turns of R = Rz(swing 2)·Ry(swing 1)·Rx(twist), negated.
    return NxVec3(m_body->twistShift - c.getAngle(0), -c.getAngle(1), -c.getAngle(2));
}

// Rows -------------------------------------------------------------------------

void NxJointRows::getInfo1(btConstraintInfo1* info)
{
    info->m_numConstraintRows = m_count;
    info->nub = 6 - m_count;
}

void NxJointRows::getInfo2(btConstraintInfo2* info)
{
    for (int i = 0; i < m_count; ++i) {
        const Row& row = m_rows[i];
        const int at = i * info->rowskip;
        for (int k = 0; k < 3; ++k) {
            info->m_J1linearAxis[at + k] = row.linear0[k];
            info->m_J1angularAxis[at + k] = row.angular0[k];
            info->m_J2linearAxis[at + k] = row.linear1[k];
            info->m_J2angularAxis[at + k] = row.angular1[k];
        }
        info->m_constraintError[at] = row.velocity;
        info->cfm[at] = row.mixing;
        info->m_lowerLimit[at] = row.low;
        info->m_upperLimit[at] = row.high;
    }
}

// Scene ------------------------------------------------------------------------

void NxScene::wakeJointedTo(const NxActor& actor)
{
    for (NxD6Joint* joint : actor.m_joints)
        joint->wakeActors();
}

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
    for (NxActor* actor : desc.actor)
        actor->m_joints.push_back(m_joints.back().get());
    return m_joints.back().get();
}

void NxScene::forgetJoint(NxD6Joint& joint, const NxActor* except)
{
    for (NxActor* actor : joint.m_desc.actor)
        if (actor != except)
            actor->m_joints.erase(std::remove(actor->m_joints.begin(), actor->m_joints.end(), &joint),
                                  actor->m_joints.end());
}

void NxScene::releaseJoint(NxJoint& joint)
{
    const auto it = std::find_if(m_joints.begin(), m_joints.end(),
                                 [&](const std::unique_ptr<NxD6Joint>& held) { return held.get() == &joint; });
    if (it == m_joints.end()) {
        m_sdk.reportError(NXE_INVALID_OPERATION, "releaseJoint: the joint is not in this scene");
        return;
    }
    // A joint whose actor was released has left both actors' lists already.
    if (!(*it)->m_body->released)
        forgetJoint(**it, nullptr);
    m_joints.erase(it);
}

int NxScene::constraintsInWorld() const
{
    return int(std::count_if(m_joints.begin(), m_joints.end(),
                             [](const std::unique_ptr<NxD6Joint>& joint) { return joint->m_body->inWorld; }));
}

void NxScene::detachJoints(NxActor& actor)
{
    for (NxD6Joint* joint : actor.m_joints) {
        joint->detach();
        forgetJoint(*joint, &actor);
    }
    actor.m_joints.clear();
}

void NxScene::prepareJoints(float step)
{
    for (const std::unique_ptr<NxD6Joint>& joint : m_joints)
        joint->prepareStep(step);
}
