#pragma once
/// \file
/// The node types placed like transforms: joints and joint limits
/// (JointNode.h, JointLimitNode.h), retarget parameters
/// (JointRetargetParamsNode.h), characters (CharacterNodes.h), cameras and
/// lights, IK handles and pole vectors, trajectories and the physics
/// joints, joint limits and constraints. Those declared here are known by
/// their identity over the transform node (TransformNode.h) or the joint
/// types; their own attributes and computations are not written yet.

#include "scenegraph/nodetypes/LightNode.h"
#include "scenegraph/nodetypes/CharacterNodes.h"
#include "scenegraph/nodetypes/JointLimitNode.h"
#include "scenegraph/nodetypes/JointNode.h"
#include "scenegraph/nodetypes/JointRetargetParamsNode.h"
#include "scenegraph/nodetypes/TransformNode.h"

namespace sg {

SG_IDENTITY_NODE_TYPE(CameraNode, TransformNode);
SG_IDENTITY_NODE_TYPE(IKHandleNode, TransformNode);
SG_IDENTITY_NODE_TYPE(PoleVectorNode, TransformNode);
SG_IDENTITY_NODE_TYPE(TrajectoryNode, TransformNode);
SG_IDENTITY_NODE_TYPE(PhysicsConstraintNode, TransformNode);
SG_IDENTITY_NODE_TYPE(PhysicsJointNode, JointNode);
SG_IDENTITY_NODE_TYPE(PhysicsJointLimitNode, JointLimitNode);

} // namespace sg
