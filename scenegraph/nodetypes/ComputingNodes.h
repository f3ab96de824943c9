#pragma once
/// \file
/// The other computing node types: animation and animation layers,
/// constraints, arithmetic and conversion nodes, the IK solver and its
/// parameters, retargeting, name mapping, file opening and the scene
/// settings. Known by their identity; their attributes and computations are
/// not written yet. The Euler transform, the matrix conversion node and the
/// constraints have theirs, each in its own unit, and are included here
/// with the others.

#include "scenegraph/nodetypes/AimConstraintNode.h"
#include "scenegraph/nodetypes/EulerTransformNode.h"
#include "scenegraph/nodetypes/KinematicsConstraintNode.h"
#include "scenegraph/nodetypes/MatrixConversionNode.h"
#include "scenegraph/nodetypes/MirrorConstraintNode.h"
#include "scenegraph/nodetypes/PinNode.h"
#include "scenegraph/nodetypes/PointConstraintNode.h"

namespace sg {

// Animation.
SG_IDENTITY_NODE_TYPE(AnimationNode, Node);
SG_IDENTITY_NODE_TYPE(AnimationLayersNode, Node);

// Arithmetic and conversions.
SG_IDENTITY_NODE_TYPE(CopyFloatNode, Node);
SG_IDENTITY_NODE_TYPE(CopyMatrixNode, Node);
SG_IDENTITY_NODE_TYPE(FloatProductNode, Node);
SG_IDENTITY_NODE_TYPE(FloatSumNode, Node);
SG_IDENTITY_NODE_TYPE(FloatToFloatNode, Node);
SG_IDENTITY_NODE_TYPE(FloatToVectorNode, Node);
SG_IDENTITY_NODE_TYPE(NotNode, Node);
SG_IDENTITY_NODE_TYPE(NullNode, Node);
SG_IDENTITY_NODE_TYPE(SineWaveNode, Node);

// IK and retargeting.
SG_IDENTITY_NODE_TYPE(IKSolverNode, Node);
SG_IDENTITY_NODE_TYPE(JointIKParamsNode, Node);
SG_IDENTITY_NODE_TYPE(RetargetNode, Node);
SG_IDENTITY_NODE_TYPE(HierarchyNameMapperNode, Node);
SG_IDENTITY_NODE_TYPE(RuntimeToHierarchyNode, Node);

// Files and settings.
SG_IDENTITY_NODE_TYPE(FileOpenNode, Node);
SG_IDENTITY_NODE_TYPE(SceneSettingsNode, Node);

} // namespace sg
