/*
 * Feeds constraint and joint attributes of the scene into simulation controllers, once at set-up
 * and again around physics steps. The shared base turns attributes into an offset frame, a target
 * frame and a drive frame, and hands these to the concrete controller's do... methods; the force,
 * velocity and active-animation variants add their own settings. Attribute values come through one
 * table of kept handles, which is bound again when the relations stamp moves. Initialize has to
 * come before the first PreStep, since in this code it alone sets the offset frame.
 */
#include "simulation/XSimulationController.h"

#include "simulation/XSimulationCharacter.h"
#include "simulation/XSimulationEngine.h"

#include <cmath>
#include <iterator>
#include <utility>

namespace KQXSimulation {

XSimulationController::XSimulationController(XSimulationCharacter& character, const KQX::XPhysicsJoint& joint,
                                             int constraintIndex)
    : m_character(character), m_joint(joint), m_jointLimit(joint.PhysicsJointLimit()),
      m_constraint(joint.PhysicsConstraint(constraintIndex))
{
}

namespace {

// One switch for all controllers: true uses the kept handles, false looks each attribute up by
// name at each read.
bool g_readsBound = true;

/// An attribute a step reads: the handle's accessor (by index) for the
/// kept handles, and its name for the general path, which looks it up as a
/// script would.
template <class Object>
struct ReadOf {
    KQX::XAttribute (Object::*accessor)() const;
    // The name may differ from the accessor's: TranslationStiffness is looked up as
    // "TranslationSpring".
    const wchar_t* name;
};
using ConstraintRead = ReadOf<KQX::XPhysicsConstraint>;
using JointRead = ReadOf<KQX::XPhysicsJoint>;

/// The constraint's, in the order of XSimulationController::Read.
const ConstraintRead ConstraintReads[] = {
    {&KQX::XPhysicsConstraint::ConstraintMode, L"ConstraintMode"},
    {&KQX::XPhysicsConstraint::ConstraintEnabled, L"ConstraintEnabled"},
    {&KQX::XPhysicsConstraint::TargetOutputMatrix, L"TargetOutputMatrix"},
    {&KQX::XPhysicsConstraint::WorkingRotationX, L"WorkingRotationX"},
    {&KQX::XPhysicsConstraint::WorkingRotationY, L"WorkingRotationY"},
    {&KQX::XPhysicsConstraint::WorkingRotationZ, L"WorkingRotationZ"},
    {&KQX::XPhysicsConstraint::TranslationXActive, L"TranslationXActive"},
    {&KQX::XPhysicsConstraint::TranslationYActive, L"TranslationYActive"},
    {&KQX::XPhysicsConstraint::TranslationZActive, L"TranslationZActive"},
    {&KQX::XPhysicsConstraint::RotationXActive, L"RotationXActive"},
    {&KQX::XPhysicsConstraint::RotationYActive, L"RotationYActive"},
    {&KQX::XPhysicsConstraint::RotationZActive, L"RotationZActive"},
    {&KQX::XPhysicsConstraint::TranslationStiffness, L"TranslationSpring"},
    {&KQX::XPhysicsConstraint::RotationStiffness, L"RotationSpring"},
    {&KQX::XPhysicsConstraint::TranslationDamping, L"TranslationDamping"},
    {&KQX::XPhysicsConstraint::RotationDamping, L"RotationDamping"},
    {&KQX::XPhysicsConstraint::ForceLimit, L"ForceLimit"},
    {&KQX::XPhysicsConstraint::TorqueLimit, L"TorqueLimit"},
    {&KQX::XPhysicsConstraint::SpeedMultiplier, L"SpeedMultiplier"},
    {&KQX::XPhysicsConstraint::SpeedLimit, L"SpeedLimit"},
    {&KQX::XPhysicsConstraint::RelativeSpeedLimit, L"RelativeSpeedLimit"},
};
/// The joint's, from XSimulationController::DriveEnabledRead on.
const JointRead JointReads[] = {
    {&KQX::XPhysicsJoint::DriveEnabled, L"DriveEnabled"},
    {&KQX::XPhysicsJoint::DriveOutputMatrix, L"DriveOutputMatrix"},
};

} // namespace

// Answers the previous setting, so that a caller can put it back.
bool XSimulationController::SetReadsBound(bool on) { return std::exchange(g_readsBound, on); }

// The answer refers to a slot of m_reads that a later read may overwrite; copy the handle to keep
// it longer. Indexes below ConstraintReadCount (21) belong to the constraint and the rest to the
// joint: index 22 reads JointReads[1], "DriveOutputMatrix".
const KQX::XAttribute& XSimulationController::read(Read which) const
{
    if (!g_readsBound) {
        m_reads[which] = which < ConstraintReadCount ? m_constraint.Attribute(ConstraintReads[which].name)
                                                     : m_joint.Attribute(JointReads[which - ConstraintReadCount].name);
        // This slot no longer comes from bindReads, so the stamp is dropped to have the handles
        // bound again once the switch is back on.
        m_readsBoundAt = 0;
    } else if (m_readsBoundAt != KQX::XAttribute::RelationsStamp()) {
        bindReads();
    }
    return m_reads[which];
}

void XSimulationController::bindReads() const
{
    // These catch a missing or extra table row, not two swapped rows: the order must be kept in
    // step with Read by hand.
    static_assert(std::size(ConstraintReads) == ConstraintReadCount);
    static_assert(std::size(JointReads) == ReadCount - ConstraintReadCount);
    // Nothing is asked of an invalid handle, which would log every look-up.
    const bool constraint = m_constraint.IsValid(), joint = m_joint.IsValid();
    for (std::size_t i = 0; i < ConstraintReadCount; ++i)
        m_reads[i] = constraint ? (m_constraint.*ConstraintReads[i].accessor)() : KQX::XAttribute();
    for (std::size_t i = ConstraintReadCount; i < ReadCount; ++i)
        m_reads[i] = joint ? (m_joint.*JointReads[i - ConstraintReadCount].accessor)() : KQX::XAttribute();
    // Stored after the accessors have run, so a stamp they moved themselves does not cause another
    // binding at the next read.
    m_readsBoundAt = KQX::XAttribute::RelationsStamp();
}

// The concrete controller's doInitialize runs with the offset and drive frames already handed
// over; the target follows once it is done.
void XSimulationController::Initialize()
{
    setControllerOffset();
    setControllerParameters();
    doInitialize();
    setControllerTarget();
}

void XSimulationController::PreStep(float timeStep)
{
    const bool selectedNow = selected();
    const XSimulationEngine* engine = m_character.Engine();
    // The refresh is skipped only for a controller that is neither selected nor still driving,
    // under an engine that schedules reads. Without an engine, or with one that does not schedule,
    // every step refreshes.
    if (selectedNow || doIsDriving() || !engine || !engine->ReadsScheduled()) {
        setControllerTarget();
        setControllerParameters();
    }
    // Comes after the refresh, so a controller selected at this step is switched on with the
    // current target and parameters.
    setConstraintEnabled(selectedNow);
    doPreStep(timeStep);
}

namespace {

/// Appends `attribute` to the reads unless it is gone: a constraint deleted
/// during a run leaves nothing to bring up to date.
void listRead(std::vector<db::Attribute*>& reads, db::Attribute* attribute)
{
    if (attribute)
        reads.push_back(attribute);
}

} // namespace

void XSimulationController::ListReads(std::vector<db::Attribute*>& reads) const
{
    // Only the target is listed; the mode, limits and other settings are not.
    if (m_constraint.IsValid())
        listRead(reads, read(TargetRead).getAttribute());
}

namespace {

/// Has the character's engine bring the reads of the step up to date.
void prepareReads(const XSimulationCharacter& character)
{
    if (XSimulationEngine* engine = character.Engine())
        engine->PrepareControllerReads();
}

} // namespace

// Angles are in radians, applied about X, then Y, then Z, with no translation. For (0, 0, pi/2)
// the first three vectors are, up to rounding, (0, 1, 0), (-1, 0, 0) and (0, 0, 1).
KQP::Matrix34 XSimulationController::DriveFrame(float x, float y, float z)
{
    const float cx = std::cos(x), sx = std::sin(x);
    const float cy = std::cos(y), sy = std::sin(y);
    const float cz = std::cos(z), sz = std::sin(z);
    return KQP::Matrix34(
        KQP::Vector3(cy * cz, cy * sz, -sy), KQP::Vector3(sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy),
        KQP::Vector3(cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy), KQP::Vector3(0.0f, 0.0f, 0.0f));
}

void XSimulationController::setControllerOffset()
{
    if (!m_constraint.IsValid())
        return;
    // A terminating joint's constraint is measured from its parent joint, any other from the joint
    // itself.
    const KQX::XPhysicsJoint reference = m_joint.IsTerminatingPhysicsJoint() ? m_joint.ParentPhysicsJoint() : m_joint;
    const KQX::XMatrix world = reference.WorldMatrix().Matrix();
    doSetControllerLocalOffsetFrame(
        KQX::XMatrix::MatrixTransformToLocalSpace(m_constraint.WorldMatrix().Matrix(), world));
}

void XSimulationController::setControllerTarget()
{
    if (!m_constraint.IsValid())
        return;
    // Must precede the read, so that the target matrix is taken after the engine has brought it up
    // to date.
    prepareReads(m_character);
    doSetControllerWorldTargetFrame(read(TargetRead).Matrix());
}

void XSimulationController::setControllerParameters()
{
    if (!m_constraint.IsValid())
        return;
    const KQP::Matrix34 frame = DriveFrame(read(WorkingRotationXRead).Float(), read(WorkingRotationYRead).Float(),
                                           read(WorkingRotationZRead).Float());
    doSetControllerDriveFrame(frame, read(TranslationXActiveRead).Boolean(), read(TranslationYActiveRead).Boolean(),
                              read(TranslationZActiveRead).Boolean(), read(RotationXActiveRead).Boolean(),
                              read(RotationYActiveRead).Boolean(), read(RotationZActiveRead).Boolean());
}

bool XSimulationController::constraintSelects(XConstraintMode mode) const
{
    // The validity test comes first, so a deleted constraint selects nothing and none of its
    // attributes are read.
    return m_constraint.IsValid() && read(ModeRead).Enumeration() == mode && read(EnabledRead).Boolean();
}

void XForceController::setControllerParameters()
{
    XSimulationController::setControllerParameters();
    if (!Constraint().IsValid())
        return;
    setStrength(read(TranslationStiffnessRead).Float(), read(RotationStiffnessRead).Float());
    setResistance(read(TranslationDampingRead).Float(), read(RotationDampingRead).Float());
    setMaximumForce(read(ForceLimitRead).Float(), read(TorqueLimitRead).Float());
}

void XVelocityController::setControllerParameters()
{
    // The drive frame is set in any mode; the speed settings below keep their last values while
    // the constraint is in another mode.
    XSimulationController::setControllerParameters();
    if (!Constraint().IsValid() || read(ModeRead).Enumeration() != VelocityConstraintMode)
        return;
    setVelocityWeight(read(SpeedMultiplierRead).Float());
    setAbsoluteVelocityLimit(read(SpeedLimitRead).Float());
    setRelativeVelocityLimit(read(RelativeSpeedLimitRead).Float());
}

bool XActiveAnimationController::selected() const { return read(DriveEnabledRead).Boolean(); }

// Replaces the base list: this controller follows the joint's drive output, not a constraint's
// target.
void XActiveAnimationController::ListReads(std::vector<db::Attribute*>& reads) const
{
    listRead(reads, read(DriveOutputRead).getAttribute());
}

void XActiveAnimationController::doPreStep(float)
{
    if (!m_driveEnabled)
        return;
    // Needed here as well, because setControllerTarget returns before preparing anything when
    // there is no valid constraint.
    prepareReads(Character());
    const KQX::XMatrix resting = Character().JointLocalRestingTransform(PhysicsJoint());
    const KQX::XMatrix animated = read(DriveOutputRead).Matrix();
    // The drive is relative to the resting pose: rest at 30 degrees and animation at 50 about the
    // same axis give a drive of 20, and equal poses give identity.
    KQX::XMatrix local = KQX::XMatrix::MatrixTransformToLocalSpace(animated, resting);
    // Only a pure rotation may reach the drive, so scale and shear are removed here and the offset
    // between the two poses is zeroed next.
    local.Orthonormalize();
    local.SetTranslation(0.0f, 0.0f, 0.0f);
    Character().SetJointDriveOrientation(PhysicsJoint(), JointLimit(), local);
}

} // namespace KQXSimulation
