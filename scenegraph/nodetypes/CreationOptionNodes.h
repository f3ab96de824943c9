#pragma once
/// \file
/// The option node types of the creation commands: transforms, joints,
/// joint limits and physics constraints, primitives and physics bodies,
/// kinematics and mirror constraints, and automatic physics creation.
/// Known by their identity; their options are not declared yet.

#include "scenegraph/nodetypes/CommandOptionNodes.h"

namespace sg {

SG_IDENTITY_NODE_TYPE(CreateTransformNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(CreateJointNode, CreateTransformNode);
SG_IDENTITY_NODE_TYPE(CreateJointLimitNode, CreateTransformNode);
SG_IDENTITY_NODE_TYPE(CreatePhysicsConstraintNode, CreateTransformNode);
SG_IDENTITY_NODE_TYPE(CreatePhysicsJointNode, CreateJointNode);
SG_IDENTITY_NODE_TYPE(CreatePhysicsJointLimitNode, CreateJointLimitNode);
SG_IDENTITY_NODE_TYPE(CreatePrimitiveNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(CreatePhysicsBodyNode, CreatePrimitiveNode);
SG_IDENTITY_NODE_TYPE(AutoCreatePhysicsNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(CreateKinematicsConstraintNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(CreateMirrorConstraintsNode, CommandBaseNode);

} // namespace sg
