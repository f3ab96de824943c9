#pragma once
/// \file
/// The typed handles of the object controllers, the nodes that drive an
/// object from the interactive and physics controllers, with their
/// definitions: KQX::XObjectController (sg::ObjectControllerNode) and its
/// kinds KQX::XJointController, KQX::XJointLimitController,
/// KQX::XMeshInstanceController, KQX::XPhysicsBodyController and
/// KQX::XTrajectoryController, each on the node type of the same name.
/// Accessors and operations come with the controllers' own work.

#include "core/objects/XObject.h"
#include "core/objects/XTypedObject.h"
#include "scenegraph/nodetypes/ControllerNodes.h"

namespace KQX {

class XObjectController;
class XObjectControllerDef;
class XJointController;
class XJointControllerDef;
class XJointLimitController;
class XJointLimitControllerDef;
class XMeshInstanceController;
class XMeshInstanceControllerDef;
class XPhysicsBodyController;
class XPhysicsBodyControllerDef;
class XTrajectoryController;
class XTrajectoryControllerDef;

inline constexpr wchar_t ObjectControllerTypeName[] = L"ObjectController";
inline constexpr wchar_t JointControllerTypeName[] = L"JointController";
inline constexpr wchar_t JointLimitControllerTypeName[] = L"JointLimitController";
inline constexpr wchar_t MeshInstanceControllerTypeName[] = L"MeshInstanceController";
inline constexpr wchar_t PhysicsBodyControllerTypeName[] = L"PhysicsBodyController";
inline constexpr wchar_t TrajectoryControllerTypeName[] = L"TrajectoryController";

using XObjectControllerTable = XTypedTable<XObjectController, XObject, XObjectControllerDef, ObjectControllerTypeName, XNodeTypeList<sg::ObjectControllerNode>>;
using XJointControllerTable = XTypedTable<XJointController, XObjectController, XJointControllerDef, JointControllerTypeName, XNodeTypeList<sg::JointControllerNode>>;
using XJointLimitControllerTable = XTypedTable<XJointLimitController, XObjectController, XJointLimitControllerDef, JointLimitControllerTypeName, XNodeTypeList<sg::JointLimitControllerNode>>;
using XMeshInstanceControllerTable = XTypedTable<XMeshInstanceController, XObjectController, XMeshInstanceControllerDef, MeshInstanceControllerTypeName, XNodeTypeList<sg::MeshInstanceControllerNode>>;
using XPhysicsBodyControllerTable = XTypedTable<XPhysicsBodyController, XObjectController, XPhysicsBodyControllerDef, PhysicsBodyControllerTypeName, XNodeTypeList<sg::PhysicsBodyControllerNode>>;
using XTrajectoryControllerTable = XTypedTable<XTrajectoryController, XObjectController, XTrajectoryControllerDef, TrajectoryControllerTypeName, XNodeTypeList<sg::TrajectoryControllerNode>>;

class XObjectController : public XTypedObject<XObjectControllerTable> {
public:
    using XTypedObject::XTypedObject;
};
class XObjectControllerDef : public XTypedDef<XObjectControllerTable> {};

class XJointController : public XTypedObject<XJointControllerTable> {
public:
    using XTypedObject::XTypedObject;
};
class XJointControllerDef : public XTypedDef<XJointControllerTable> {};

class XJointLimitController : public XTypedObject<XJointLimitControllerTable> {
public:
    using XTypedObject::XTypedObject;
};
class XJointLimitControllerDef : public XTypedDef<XJointLimitControllerTable> {};

class XMeshInstanceController : public XTypedObject<XMeshInstanceControllerTable> {
public:
    using XTypedObject::XTypedObject;
};
class XMeshInstanceControllerDef : public XTypedDef<XMeshInstanceControllerTable> {};

class XPhysicsBodyController : public XTypedObject<XPhysicsBodyControllerTable> {
public:
    using XTypedObject::XTypedObject;
};
class XPhysicsBodyControllerDef : public XTypedDef<XPhysicsBodyControllerTable> {};

class XTrajectoryController : public XTypedObject<XTrajectoryControllerTable> {
public:
    using XTypedObject::XTypedObject;
};
class XTrajectoryControllerDef : public XTypedDef<XTrajectoryControllerTable> {};

extern template class XTypedObject<XObjectControllerTable>;
extern template class XTypedDef<XObjectControllerTable>;
extern template class XTypedObject<XJointControllerTable>;
extern template class XTypedDef<XJointControllerTable>;
extern template class XTypedObject<XJointLimitControllerTable>;
extern template class XTypedDef<XJointLimitControllerTable>;
extern template class XTypedObject<XMeshInstanceControllerTable>;
extern template class XTypedDef<XMeshInstanceControllerTable>;
extern template class XTypedObject<XPhysicsBodyControllerTable>;
extern template class XTypedDef<XPhysicsBodyControllerTable>;
extern template class XTypedObject<XTrajectoryControllerTable>;
extern template class XTypedDef<XTrajectoryControllerTable>;

} // namespace KQX
