#include "simulation/XSimulationController.h"

#include "simulation/XSimulationCharacter.h"
#include "simulation/XSimulationEngine.h"

#include <cmath>

namespace KQXSimulation {

XSimulationController::XSimulationController(XSimulationCharacter& character, const KQX::XPhysicsJoint& joint,
                                             int constraintIndex)
    : m_character(character), m_joint(joint), m_jointLimit(joint.PhysicsJointLimit()),
      m_constraint(joint.PhysicsConstraint(constraintIndex))
{
}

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
    if (selectedNow || doIsDriving() || !engine || !engine->ReadsScheduled()) {
        setControllerTarget();
        setControllerParameters();
    }
    setConstraintEnabled(selectedNow);
    doPreStep(timeStep);
}

void XSimulationController::ListReads(std::vector<db::Attribute*>& reads) const
{
    if (m_constraint.IsValid())
        reads.push_back(m_constraint.TargetOutputMatrix().getAttribute());
}

namespace {

/// Has the character's engine bring the reads of the step up to date.
void prepareReads(const XSimulationCharacter& character)
{
    if (XSimulationEngine* engine = character.Engine())
        engine->PrepareControllerReads();
}

} // namespace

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
    const KQX::XPhysicsJoint reference = m_joint.IsTerminatingPhysicsJoint() ? m_joint.ParentPhysicsJoint() : m_joint;
    const KQX::XMatrix world = reference.WorldMatrix().Matrix();
    doSetControllerLocalOffsetFrame(
        KQX::XMatrix::MatrixTransformToLocalSpace(m_constraint.WorldMatrix().Matrix(), world));
}

void XSimulationController::setControllerTarget()
{
    if (!m_constraint.IsValid())
        return;
    prepareReads(m_character);
    doSetControllerWorldTargetFrame(m_constraint.TargetOutputMatrix().Matrix());
}

void XSimulationController::setControllerParameters()
{
    if (!m_constraint.IsValid())
        return;
    const KQP::Matrix34 frame =
        DriveFrame(m_constraint.WorkingRotationX().Float(), m_constraint.WorkingRotationY().Float(),
                   m_constraint.WorkingRotationZ().Float());
    doSetControllerDriveFrame(frame, m_constraint.TranslationXActive().Boolean(),
                              m_constraint.TranslationYActive().Boolean(), m_constraint.TranslationZActive().Boolean(),
                              m_constraint.RotationXActive().Boolean(), m_constraint.RotationYActive().Boolean(),
                              m_constraint.RotationZActive().Boolean());
}

bool XSimulationController::constraintSelects(XConstraintMode mode) const
{
    return m_constraint.IsValid() && m_constraint.ConstraintMode().Enumeration() == mode &&
           m_constraint.ConstraintEnabled().Boolean();
}

void XForceController::setControllerParameters()
{
    XSimulationController::setControllerParameters();
    const KQX::XPhysicsConstraint& constraint = Constraint();
    if (!constraint.IsValid())
        return;
    setStrength(constraint.TranslationStiffness().Float(), constraint.RotationStiffness().Float());
    setResistance(constraint.TranslationDamping().Float(), constraint.RotationDamping().Float());
    setMaximumForce(constraint.ForceLimit().Float(), constraint.TorqueLimit().Float());
}

void XVelocityController::setControllerParameters()
{
    XSimulationController::setControllerParameters();
    const KQX::XPhysicsConstraint& constraint = Constraint();
    if (!constraint.IsValid() || constraint.ConstraintMode().Enumeration() != VelocityConstraintMode)
        return;
    setVelocityWeight(constraint.SpeedMultiplier().Float());
    setAbsoluteVelocityLimit(constraint.SpeedLimit().Float());
    setRelativeVelocityLimit(constraint.RelativeSpeedLimit().Float());
}

bool XActiveAnimationController::selected() const { return PhysicsJoint().DriveEnabled().Boolean(); }

void XActiveAnimationController::ListReads(std::vector<db::Attribute*>& reads) const
{
    reads.push_back(PhysicsJoint().DriveOutputMatrix().getAttribute());
}

void XActiveAnimationController::doPreStep(float)
{
    if (!m_driveEnabled)
        return;
    prepareReads(Character());
    const KQX::XMatrix resting = Character().JointLocalRestingTransform(PhysicsJoint());
    const KQX::XMatrix animated = PhysicsJoint().DriveOutputMatrix().Matrix();
    KQX::XMatrix local = KQX::XMatrix::MatrixTransformToLocalSpace(animated, resting);
    local.Orthonormalize();
    local.SetTranslation(0.0f, 0.0f, 0.0f);
    Character().SetJointDriveOrientation(PhysicsJoint(), JointLimit(), local);
}

} // namespace KQXSimulation
