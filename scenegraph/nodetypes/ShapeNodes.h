#pragma once
/// \file
/// The shape and mesh node types: the abstract shape base, primitives,
/// physics bodies, mesh instances, skinned shapes, meshes and the nodes that
/// make or deform them, the grid and the debug output. Known by their
/// identity; their attributes and computations are not written yet.

#include "scenegraph/nodetypes/DebugOutputNode.h"
#include "scenegraph/nodetypes/GridNode.h"
#include "scenegraph/nodetypes/MeshInstanceNode.h"
#include "scenegraph/nodetypes/MeshNode.h"
#include "scenegraph/nodetypes/PhysicsBodyNode.h"
#include "scenegraph/nodetypes/PrimitiveNode.h"
#include "scenegraph/nodetypes/RenderableNodes.h"
#include "scenegraph/nodetypes/ShapeBaseNode.h"
#include "scenegraph/nodetypes/SkinnedShapeNode.h"

namespace sg {

SG_IDENTITY_NODE_TYPE(BoxMeshNode, Node);
SG_IDENTITY_NODE_TYPE(CylinderMeshNode, Node);
SG_IDENTITY_NODE_TYPE(ComputeNormalsNode, Node);
SG_IDENTITY_NODE_TYPE(BlendShapeNode, Node);
SG_IDENTITY_NODE_TYPE(SkinClusterNode, Node);
SG_IDENTITY_NODE_TYPE(TaperNode, Node);
SG_IDENTITY_NODE_TYPE(TwistNode, Node);
SG_IDENTITY_NODE_TYPE(SquashStretchNode, Node);

} // namespace sg
