#pragma once
/// \file
/// KQX::XJoint: the typed handle of one joint of a skeleton (sg::JointNode),
/// with its definition KQX::XJointDef (object type "Joint").
///
/// Accessors return the joint node's attributes at fixed indices (51 to 57;
/// below belong to the transform). `JointLimitReference` returns the
/// attribute "JointLimit", the reference to the joint's limit.

#include "core/objects/XTransform.h"
#include "scenegraph/nodetypes/JointNode.h"

namespace KQX {

class XJoint;
class XJointDef;

struct XJointTable {
    using Handle = XJoint;
    using Base = XTransform;
    using Definition = XJointDef;
    static constexpr const wchar_t* ObjectType = L"Joint";
    using NodeTypes = XNodeTypeList<sg::JointNode>;
    static constexpr XTypeListRule Rule = XTypeListRule::Append;
    static constexpr bool AsksBaseToUnregister = true;
};

class XJoint : public XTypedObject<XJointTable> {
public:
    using XTypedObject::XTypedObject;

    XAttribute BoneRadius() const { return Attribute(51); }
    XAttribute LocatorRadius() const { return Attribute(52); }
    XAttribute BoneStyle() const { return Attribute(53); }
    XAttribute LocatorStyle() const { return Attribute(54); }
    XAttribute AxesStyle() const { return Attribute(55); }
    XAttribute Tags() const { return Attribute(56); }
    XAttribute JointLimitReference() const { return Attribute(57); }
};

class XJointDef : public XTypedDef<XJointTable> {};

extern template class XTypedObject<XJointTable>;
extern template class XTypedDef<XJointTable>;

} // namespace KQX
