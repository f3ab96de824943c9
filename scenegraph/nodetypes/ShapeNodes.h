#pragma once
/// \file
/// The shape and mesh node types, each in its own unit: the abstract shape
/// base, primitives, physics bodies, mesh instances, skinned shapes, meshes
/// and the nodes that make or deform them, the grid and the debug output.
/// Included here together for the library's registration table.

#include "scenegraph/nodetypes/BlendShapeNode.h"
#include "scenegraph/nodetypes/ComputeNormalsNode.h"
#include "scenegraph/nodetypes/DebugOutputNode.h"
#include "scenegraph/nodetypes/DeformerNodes.h"
#include "scenegraph/nodetypes/GridNode.h"
#include "scenegraph/nodetypes/MeshInstanceNode.h"
#include "scenegraph/nodetypes/MeshNode.h"
#include "scenegraph/nodetypes/PhysicsBodyNode.h"
#include "scenegraph/nodetypes/PrimitiveNode.h"
#include "scenegraph/nodetypes/ProceduralMeshNodes.h"
#include "scenegraph/nodetypes/RenderableNodes.h"
#include "scenegraph/nodetypes/ShapeBaseNode.h"
#include "scenegraph/nodetypes/SkinClusterNode.h"
#include "scenegraph/nodetypes/SkinnedShapeNode.h"
