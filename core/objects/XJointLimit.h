#pragma once
/// \file
/// KQX::XJointLimit: the typed handle of a joint limit (sg::JointLimitNode),
/// with its definition KQX::XJointLimitDef (object type "JointLimit").
///
/// Accessors return the limit node's attributes at fixed indices (51 to 73;
/// below belong to the transform). `JointReference` returns the attribute
/// "Joint", the reference to the limited joint.
///
/// A limit has a fixed frame (its own transform, the joint's sibling) and a
/// moving frame that follows the joint, offset by the three moving-offset
/// angles (in the limit's rotation order). The operations place these
/// frames; none reports an error: what cannot act returns the limit as it
/// was.

#include "core/objects/XTransform.h"
#include "core/values/XColour.h"
#include "scenegraph/nodetypes/JointLimitNode.h"

namespace KQX {

class XJoint;
class XJointLimit;
class XJointLimitDef;

struct XJointLimitTable {
    using Handle = XJointLimit;
    using Base = XTransform;
    using Definition = XJointLimitDef;
    static constexpr const wchar_t* ObjectType = L"JointLimit";
    using NodeTypes = XNodeTypeList<sg::JointLimitNode>;
    static constexpr XTypeListRule Rule = XTypeListRule::Append;
    static constexpr bool AsksBaseToUnregister = true;
};

class XJointLimit : public XTypedObject<XJointLimitTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName;   ///< "jointLimit"
    static const std::wstring DefaultSuffix; ///< "Limit"
    static const XColour DefaultColour;      ///< (0.1, 0.25, 0.5, 0.6)
    /// 45 and 90 degrees and 0, in radians (single-precision pi).
    static const float DefaultSwingLimitAngle;
    static const float DefaultTwistAngle;
    static const float DefaultTwistOffset;
    static constexpr float DefaultSwingSoftLimitRatio = 0.7f;
    static constexpr float DefaultTwistSoftRatio = 0.7f;

    XAttribute JointReference() const { return Attribute(51); }
    XAttribute JointWorldMatrix() const { return Attribute(52); }
    XAttribute JointLocalMatrix() const { return Attribute(53); }
    XAttribute MovingOffsetX() const { return Attribute(54); }
    XAttribute MovingOffsetY() const { return Attribute(55); }
    XAttribute MovingOffsetZ() const { return Attribute(56); }
    XAttribute MovingOffsetMatrix() const { return Attribute(57); }
    XAttribute LimitType() const { return Attribute(58); }
    /// The `LimitType` of a hinge.
    static constexpr int HingeLimit = 1;
    XAttribute Swing1Active() const { return Attribute(59); }
    XAttribute Swing1Angle() const { return Attribute(60); }
    XAttribute Swing2Active() const { return Attribute(61); }
    XAttribute Swing2Angle() const { return Attribute(62); }
    XAttribute TwistActive() const { return Attribute(63); }
    XAttribute TwistAngle() const { return Attribute(64); }
    XAttribute TwistOffset() const { return Attribute(65); }
    XAttribute SoftSwingActive() const { return Attribute(66); }
    XAttribute SoftSwing1Ratio() const { return Attribute(67); }
    XAttribute SoftSwing2Ratio() const { return Attribute(68); }
    XAttribute SoftTwistActive() const { return Attribute(69); }
    XAttribute SoftTwistRatio() const { return Attribute(70); }
    XAttribute DisplayScale() const { return Attribute(71); }
    XAttribute ShowFixedAxes() const { return Attribute(72); }
    XAttribute ShowMovingAxes() const { return Attribute(73); }

    /// The joint the limit refers to; empty when none.
    XJoint Joint() const;
    /// "XAxis", "YAxis" or "ZAxis" (exactly) aligns along that axis; any
    /// other name does nothing.
    XJointLimit& AlignJointLimit(const std::wstring& axis, XAlignmentMode mode);
    /// Turns the fixed frame so that its axis `direction` points from the
    /// limit at the joint's first child or at the mean of its children,
    /// moves it onto the joint, and records the moving offset. Nothing when
    /// the joint has no child transform or the axis already points there.
    XJointLimit& AlignJointLimit(XDirection direction, XAlignmentMode mode);
    /// Turns the moving offset so that its axis nearest the bone (+X, -X,
    /// +Y, -Y, +Z, -Z; ties keep the earlier) lies along the bone; with
    /// `rotateLimit` the limit itself turns by the same rotation.
    XJointLimit& SnapOffsetClosestAxis(bool rotateLimit);
    /// A hinge keeps only the twist between its fixed and moving frames; a
    /// ball-and-socket limit stays as it is.
    XJointLimit& EnsureValidOrientation();
    /// The transform or one of the limit settings is animated.
    bool IsJointLimitAnimated() const;
    /// Copies the type, the switches, the moving offsets, the angles and the
    /// ratios of `source` (not its twist offset, display or transform).
    XJointLimit& CopyJointLimit(const XJointLimit& source);
    /// Re-makes the connections from the joint's matrices and translation.
    XJointLimit& Repair();

protected:
    /// The transform's defaults, then the name, colour and limits (the
    /// transform is placed by XJoint::CreateJointLimit).
    void onInitialize() override;
    /// Cuts the connections from the limit's joint: a deleted object takes
    /// along the input objects that drive nothing else, and the joint is
    /// not the limit's to take.
    void onDelete() override;
};

class XJointLimitDef : public XTypedDef<XJointLimitTable> {};

extern template class XTypedObject<XJointLimitTable>;
extern template class XTypedDef<XJointLimitTable>;

} // namespace KQX
