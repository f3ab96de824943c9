#pragma once
/// \file
/// The typed handles of the physics transforms, each a kind of the
/// class it simulates, with their definitions: KQX::XPhysicsJoint (a joint
/// on sg::PhysicsJointNode, object type "PhysicsJoint"),
/// KQX::XPhysicsJointLimit (a joint limit on sg::PhysicsJointLimitNode,
/// "PhysicsJointLimit") and KQX::XPhysicsConstraint (a transform on
/// sg::PhysicsConstraintNode, "PhysicsConstraint").
/// Their accessors and operations come with the physics objects.

#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XTransform.h"
#include "scenegraph/nodetypes/PhysicsConstraintNode.h"
#include "scenegraph/nodetypes/PhysicsJointLimitNode.h"
#include "scenegraph/nodetypes/PhysicsJointNode.h"

namespace KQX {

class XPhysicsJoint;
class XPhysicsJointDef;
class XPhysicsJointLimit;
class XPhysicsJointLimitDef;
class XPhysicsConstraint;
class XPhysicsConstraintDef;

inline constexpr wchar_t PhysicsJointTypeName[] = L"PhysicsJoint";
inline constexpr wchar_t PhysicsJointLimitTypeName[] = L"PhysicsJointLimit";
inline constexpr wchar_t PhysicsConstraintTypeName[] = L"PhysicsConstraint";

using XPhysicsJointTable = XTypedTable<XPhysicsJoint, XJoint, XPhysicsJointDef, PhysicsJointTypeName, XNodeTypeList<sg::PhysicsJointNode>>;
using XPhysicsJointLimitTable = XTypedTable<XPhysicsJointLimit, XJointLimit, XPhysicsJointLimitDef, PhysicsJointLimitTypeName, XNodeTypeList<sg::PhysicsJointLimitNode>>;
using XPhysicsConstraintTable = XTypedTable<XPhysicsConstraint, XTransform, XPhysicsConstraintDef, PhysicsConstraintTypeName, XNodeTypeList<sg::PhysicsConstraintNode>>;

class XPhysicsJoint : public XTypedObject<XPhysicsJointTable> {
public:
    using XTypedObject::XTypedObject;

    static const XColour DefaultColour; ///< (0.2, 0.7843, 0.2, 1)

    /// The first child of type "PhysicsConstraint"; empty when none.
    XPhysicsConstraint PhysicsConstraint() const;
};
class XPhysicsJointDef : public XTypedDef<XPhysicsJointTable> {};

class XPhysicsJointLimit : public XTypedObject<XPhysicsJointLimitTable> {
public:
    using XTypedObject::XTypedObject;
};
class XPhysicsJointLimitDef : public XTypedDef<XPhysicsJointLimitTable> {};

class XPhysicsConstraint : public XTypedObject<XPhysicsConstraintTable> {
public:
    using XTypedObject::XTypedObject;

    XAttribute TargetInputMatrix() const { return Attribute(51); }
    /// The object feeding TargetInputMatrix, as a transform; empty when
    /// the input is not connected.
    XTransform PhysicsConstraintTarget() const;
};
class XPhysicsConstraintDef : public XTypedDef<XPhysicsConstraintTable> {};

extern template class XTypedObject<XPhysicsJointTable>;
extern template class XTypedDef<XPhysicsJointTable>;
extern template class XTypedObject<XPhysicsJointLimitTable>;
extern template class XTypedDef<XPhysicsJointLimitTable>;
extern template class XTypedObject<XPhysicsConstraintTable>;
extern template class XTypedDef<XPhysicsConstraintTable>;

} // namespace KQX
