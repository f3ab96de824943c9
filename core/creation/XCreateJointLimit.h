#pragma once
/// \file
/// "CreateJointLimit": gives every selected joint a joint limit (the twist
/// and swing cone its rotation is held to), set up from the options and
/// turned so its chosen axis follows the bone. The joint makes the limit;
/// joints that cannot get one (they have one already, or are physics
/// joints) are skipped. The last limit made ends up selected; all are
/// returned, in selection order.

#include "core/creation/XCreateTransform.h"

namespace KQX {

class XJointLimit;

#define KQX_JOINT_LIMIT_OPTION(Name)                                                                               \
    XAttribute Name() const { return Attribute(sg::CreateJointLimitOptions::Name); }

KQX_OPTIONS_COMMAND(CreateJointLimit, XCreateTransform, CreateJointLimitNode,
    KQX_JOINT_LIMIT_OPTION(InitialRotation)
    KQX_JOINT_LIMIT_OPTION(MovingOffsetX)
    KQX_JOINT_LIMIT_OPTION(MovingOffsetY)
    KQX_JOINT_LIMIT_OPTION(MovingOffsetZ)
    KQX_JOINT_LIMIT_OPTION(LimitType)
    KQX_JOINT_LIMIT_OPTION(Swing1Active)
    KQX_JOINT_LIMIT_OPTION(Swing1Angle)
    KQX_JOINT_LIMIT_OPTION(Swing2Active)
    KQX_JOINT_LIMIT_OPTION(Swing2Angle)
    KQX_JOINT_LIMIT_OPTION(TwistActive)
    KQX_JOINT_LIMIT_OPTION(TwistAngle)
    KQX_JOINT_LIMIT_OPTION(TwistOffset)
    KQX_JOINT_LIMIT_OPTION(SoftSwingActive)
    KQX_JOINT_LIMIT_OPTION(SoftSwing1Ratio)
    KQX_JOINT_LIMIT_OPTION(SoftSwing2Ratio)
    KQX_JOINT_LIMIT_OPTION(SoftTwistActive)
    KQX_JOINT_LIMIT_OPTION(SoftTwistRatio)
    KQX_JOINT_LIMIT_OPTION(ShowFixedAxes)
    KQX_JOINT_LIMIT_OPTION(ShowMovingAxes)
protected:
    /// The transform defaults, then the limit colour, automatic alignment,
    /// all hard limits on at 45/45/90 degrees, soft limits off at 0.7.
    void onInitialize() override;
    void onRun() override;
    /// Copies the transform options (without any translation: the limit
    /// sits at its joint) and the limit options onto `limit`.
    void copyJointLimitOptions(XJointLimit& limit) const;
    /// Turns `limit` by the `InitialRotation` option, along the bone to the
    /// joint's first child; "AlignCustom" keeps the copied offsets.
    void alignJointLimit(XJointLimit& limit) const;
)

#undef KQX_JOINT_LIMIT_OPTION

} // namespace KQX
