#pragma once
/// \file
/// The object controller node types behind the manipulation tools: the
/// controller base and the joint, joint limit, mesh instance, physics body
/// and trajectory controllers. Known by their identity; their attributes are
/// not declared yet.

#include "scenegraph/scene/Node.h"

namespace sg {

SG_IDENTITY_NODE_TYPE(ObjectControllerNode, Node);
SG_IDENTITY_NODE_TYPE(JointControllerNode, ObjectControllerNode);
SG_IDENTITY_NODE_TYPE(JointLimitControllerNode, ObjectControllerNode);
SG_IDENTITY_NODE_TYPE(MeshInstanceControllerNode, ObjectControllerNode);
SG_IDENTITY_NODE_TYPE(PhysicsBodyControllerNode, ObjectControllerNode);
SG_IDENTITY_NODE_TYPE(TrajectoryControllerNode, ObjectControllerNode);

} // namespace sg
