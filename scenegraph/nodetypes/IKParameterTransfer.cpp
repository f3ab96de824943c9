/*
 * Reads the rig attributes and writes their values into the solver's parameter records. The
 * functions keep no state of their own, so a changed attribute takes effect at the next copy. The
 * joint copy depends most on order: the limits go in first, a hinge then replaces part of them
 * using the rig's pose, and the switch that turns all limits off is applied last.
 */
#include "scenegraph/nodetypes/IKParameterTransfer.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "scenegraph/attributes/RigTypes.h"

#include <algorithm>

namespace sg {

namespace {

KQP::Quat rotationOf(db::Matrix34Attribute& matrix)
{
    KQP::Quat q;
    matrix().toQuat(q);
    return q;
}

/// The limit record from the limit fields, when any limit switch is on.
void copyLimits(JointLimitChildren& source, KQP::IKJointParams& out)
{
    out.isLimited = (*source.m_swing1Limited)() || (*source.m_swing2Limited)() || (*source.m_twistLimited)();
    // With no switch on, the frames and bounds keep what an earlier copy left there; only
    // isLimited changes.
    if (!out.isLimited)
        return;
    out.limits.frame = rotationOf(*source.m_limitFrame);
    out.limits.offset = rotationOf(*source.m_limitOffset);
    // A width of 1.0 around a centre of 0.2 gives a twist range from -0.3 to 0.7.
    const float halfWidth = (*source.m_twistLimit)() * 0.5f;
    const float centre = (*source.m_twistLimitOffset)();
    // The record's y bound is the second swing, its z bound the first.
    out.limits.setTwistSwingLimits(centre - halfWidth, centre + halfWidth, (*source.m_swing2Limit)(),
                                   (*source.m_swing1Limit)());
}

void negateAxis(KQP::Vector3& axis)
{
    axis.set(-axis.x, -axis.y, -axis.z);
    axis.w = 0.0f;
}

} // namespace

void copyGlobalSettings(const IKGlobalSettings& settings, KQP::IKParams& params)
{
    params.continuousMode = settings.continuousMode;
    params.rootLocked = settings.rootLocked;
    params.lockRootX = settings.lockRootX;
    params.lockRootY = settings.lockRootY;
    params.lockRootZ = settings.lockRootZ;
    KQP::IKSolverParams& solver = *params.solverParams;
    // Both bounds are allowed values: -3 becomes 0, 1000 stays and 5000 becomes 1000.
    solver.maxIterations = std::clamp(settings.maxIterations, kMinSolverIterations, kMaxSolverIterations);
    solver.reverseDirectionOfSolve = settings.reverseBias;
    solver.traverseOneWayOnly = settings.moreBias;
    solver.accuracy = settings.positionAccuracy;
    solver.orientationAccuracy = settings.orientationAccuracy;
}

void copyEndEffectorParams(IKHandleParamsAttribute& source, KQP::IKEndEffectorParams& out)
{
    const int mode = (*source.m_mode)();
    out.enabled = mode == static_cast<int>(IKHandleMode::Fixed) || mode == static_cast<int>(IKHandleMode::Auto);
    out.autoTarget = mode == static_cast<int>(IKHandleMode::Auto);
    // From here on the fields are copied whatever the mode, so a disabled effector's record is up
    // to date as well.
    out.orientationEnabled = (*source.m_orientationEnabled)();
    out.pointAt = (*source.m_pointAt)();
    out.hasPriority = (*source.m_hasPriority)();
    out.bias = (*source.m_bias)();
    out.pointAtBias = (*source.m_pointAtBias)();
    out.poleVectorParams.controlPoleVector = (*source.m_controlPoleVector)();
    out.poleVectorParams.referencePoleVector = (*source.m_referencePoleVector)();
    out.poleVectorParams.activeControlPoleVector = (*source.m_activeControlPoleVector)();
    out.poleVectorParams.weight = (*source.m_poleVectorControlWeight)();
    out.pointingVector = (*source.m_pointingVector)();
}

int32_t firstChildOf(std::span<const int32_t> parents, uint32_t joint)
{
    // With parents {-1, 0, 0, 1}, joint 0 gives 1 and joint 3 gives -1. Negative parents never
    // match, because a joint index is not negative. The search is linear and runs once per hinge
    // joint on each copy.
    const auto child = std::find(parents.begin(), parents.end(), static_cast<int32_t>(joint));
    return child == parents.end() ? -1 : static_cast<int32_t>(child - parents.begin());
}

void copyJointParams(JointIKParamsAttribute& source, bool disableAllLimits, const IKRigPose& pose, uint32_t joint,
                     KQP::IKJointParams& out)
{
    out.enabled = (*source.m_enabled)();
    out.preventBackwardsRotation = (*source.m_preventBackwardsRotation)();
    out.weight = (*source.m_weight)();
    out.orientationWeight = (*source.m_orientationWeight)();
    out.doTwoBoneSolve = (*source.m_isTwoBoneRoot)();
    out.redundancyControlParams.activeControlPoleVector = (*source.m_activeControlPoleVector)();
    out.redundancyControlParams.controlPoleVector = (*source.m_controlPoleVector)();
    out.redundancyControlParams.referencePoleVector = (*source.m_referencePoleVector)();
    const bool flipHingeAxis = (*source.m_flipHingeAxis)();

    // Must come before the hinge block, which replaces the two swing bounds written here.
    copyLimits(source.m_limits, out);

    out.isHinge = (*source.m_limits.m_limitType)() == static_cast<int>(JointLimitType::Hinge);
    if (out.isHinge) {
        const int32_t child = firstChildOf(pose.parents, joint);
        if (child >= 0) {
            out.initialiseHinge(pose.transforms[joint], pose.transforms[static_cast<std::size_t>(child)].t);
            // The axis has just been set up anew from the pose, so the flip does not alternate
            // from one evaluation to the next. It stays inside the child test for the same reason:
            // without a child the old axis remains, and negating it on each copy would make it
            // switch back and forth.
            if (flipHingeAxis)
                negateAxis(out.hingeAxis);
        }
        // A hinge turns about one axis only: its swing is not limited
        // (tan of a quarter of a half-turn).
        out.limits.upper.y = 1.0f;
        out.limits.upper.z = 1.0f;
    }

    // Comes last to override copyLimits. The bounds stay in the record, and the next copy works
    // out isLimited again from the switches.
    if (disableAllLimits)
        out.isLimited = false;
}

} // namespace sg
