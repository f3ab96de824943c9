#pragma once
/// \file
/// The other computing node types: animation and animation layers,
/// constraints, arithmetic and conversion nodes, the IK solver and its
/// parameters, retargeting, name mapping, file opening and the scene
/// settings. Known by their identity; their attributes and computations are
/// not written yet. The Euler transform and the matrix conversion node have
/// theirs, each in its own unit, and are included here with the others.

#include "scenegraph/nodetypes/AnimationLayersNode.h"
#include "scenegraph/nodetypes/AnimationNode.h"
#include "scenegraph/nodetypes/EulerTransformNode.h"
#include "scenegraph/nodetypes/FileOpenNode.h"
#include "scenegraph/nodetypes/HierarchyNameMapperNode.h"
#include "scenegraph/nodetypes/IKSolverNode.h"
#include "scenegraph/nodetypes/JointIKParamsNode.h"
#include "scenegraph/nodetypes/MatrixConversionNode.h"
#include "scenegraph/nodetypes/RetargetNode.h"
#include "scenegraph/nodetypes/RuntimeToHierarchyNode.h"
#include "scenegraph/nodetypes/SceneSettingsNode.h"
#include "scenegraph/nodetypes/UtilityNodes.h"

namespace sg {

// Constraints.
SG_IDENTITY_NODE_TYPE(AimConstraintNode, Node);
SG_IDENTITY_NODE_TYPE(PointConstraintNode, Node);
SG_IDENTITY_NODE_TYPE(KinematicsConstraintNode, Node);
SG_IDENTITY_NODE_TYPE(MirrorConstraintNode, Node);
SG_IDENTITY_NODE_TYPE(PinNode, Node);

} // namespace sg
