#pragma once
/// \file
/// The shape and mesh node types: the abstract shape base, primitives,
/// physics bodies, mesh instances, skinned shapes, meshes and the nodes that
/// make or deform them, the grid and the debug output. Known by their
/// identity; their attributes and computations are not written yet.

#include "scenegraph/nodetypes/DebugOutputNode.h"
#include "scenegraph/nodetypes/DeformerNodes.h"
#include "scenegraph/nodetypes/GridNode.h"
#include "scenegraph/nodetypes/ProceduralMeshNodes.h"
#include "scenegraph/nodetypes/RenderableNodes.h"

namespace sg {

SG_IDENTITY_NODE_TYPE(ShapeBaseNode, ParentableNode);
SG_IDENTITY_NODE_TYPE(PrimitiveNode, ShapeBaseNode);
SG_IDENTITY_NODE_TYPE(PhysicsBodyNode, PrimitiveNode);
SG_IDENTITY_NODE_TYPE(SkinnedShapeNode, PrimitiveNode);
SG_IDENTITY_NODE_TYPE(MeshInstanceNode, ShapeBaseNode);
SG_IDENTITY_NODE_TYPE(PhysicsMeshInstanceNode, MeshInstanceNode);
SG_IDENTITY_NODE_TYPE(MeshNode, Node);
SG_IDENTITY_NODE_TYPE(ComputeNormalsNode, Node);
SG_IDENTITY_NODE_TYPE(BlendShapeNode, Node);
SG_IDENTITY_NODE_TYPE(SkinClusterNode, Node);

} // namespace sg
