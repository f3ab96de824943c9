#pragma once
/// \file
/// The node types placed like transforms, each in its own unit: joints and
/// joint limits, retarget parameters, characters, cameras and lights, IK
/// handles and pole vectors, trajectories and the physics joints, joint
/// limits and constraints. Included here together for the library's
/// registration table.

#include "scenegraph/nodetypes/CameraNode.h"
#include "scenegraph/nodetypes/CharacterNodes.h"
#include "scenegraph/nodetypes/IKHandleNode.h"
#include "scenegraph/nodetypes/JointLimitNode.h"
#include "scenegraph/nodetypes/JointNode.h"
#include "scenegraph/nodetypes/JointRetargetParamsNode.h"
#include "scenegraph/nodetypes/LightNode.h"
#include "scenegraph/nodetypes/PhysicsConstraintNode.h"
#include "scenegraph/nodetypes/PhysicsJointLimitNode.h"
#include "scenegraph/nodetypes/PhysicsJointNode.h"
#include "scenegraph/nodetypes/PoleVectorNode.h"
#include "scenegraph/nodetypes/TrajectoryNode.h"
#include "scenegraph/nodetypes/TransformNode.h"
