#pragma once
/// \file
/// KQX::XJointLimit: the typed handle of a joint limit (sg::JointLimitNode),
/// with its definition KQX::XJointLimitDef (object type "JointLimit").
///
/// Accessors return the limit node's attributes at fixed indices (51 to 73;
/// below belong to the transform). `JointReference` returns the attribute
/// "Joint", the reference to the limited joint.

#include "core/objects/XTransform.h"
#include "scenegraph/nodetypes/JointLimitNode.h"

namespace KQX {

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

    XAttribute JointReference() const { return Attribute(51); }
    XAttribute JointWorldMatrix() const { return Attribute(52); }
    XAttribute JointLocalMatrix() const { return Attribute(53); }
    XAttribute MovingOffsetX() const { return Attribute(54); }
    XAttribute MovingOffsetY() const { return Attribute(55); }
    XAttribute MovingOffsetZ() const { return Attribute(56); }
    XAttribute MovingOffsetMatrix() const { return Attribute(57); }
    XAttribute LimitType() const { return Attribute(58); }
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
};

class XJointLimitDef : public XTypedDef<XJointLimitTable> {};

extern template class XTypedObject<XJointLimitTable>;
extern template class XTypedDef<XJointLimitTable>;

} // namespace KQX
