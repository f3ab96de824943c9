#pragma once
/// \file
/// The other computing node types, each in its own unit: animation curves
/// and layers, constraints, arithmetic and conversion nodes, the IK solver
/// and its parameters, retargeting, name mapping and run-time hierarchies,
/// file opening and the scene settings. Included here together for the
/// library's registration table.

#include "scenegraph/nodetypes/AimConstraintNode.h"
#include "scenegraph/nodetypes/AnimationLayersNode.h"
#include "scenegraph/nodetypes/AnimationNode.h"
#include "scenegraph/nodetypes/EulerTransformNode.h"
#include "scenegraph/nodetypes/FileOpenNode.h"
#include "scenegraph/nodetypes/HierarchyNameMapperNode.h"
#include "scenegraph/nodetypes/IKSolverNode.h"
#include "scenegraph/nodetypes/JointIKParamsNode.h"
#include "scenegraph/nodetypes/KinematicsConstraintNode.h"
#include "scenegraph/nodetypes/MatrixConversionNode.h"
#include "scenegraph/nodetypes/MirrorConstraintNode.h"
#include "scenegraph/nodetypes/PinNode.h"
#include "scenegraph/nodetypes/PointConstraintNode.h"
#include "scenegraph/nodetypes/RetargetNode.h"
#include "scenegraph/nodetypes/RuntimeToHierarchyNode.h"
#include "scenegraph/nodetypes/SceneSettingsNode.h"
#include "scenegraph/nodetypes/UtilityNodes.h"
