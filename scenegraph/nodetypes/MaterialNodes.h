#pragma once
/// \file
/// The material node types (material, Lambert, specular, layered shader)
/// and the 2D texture placement. Known by their identity; their attributes
/// are not declared yet.

#include "scenegraph/nodetypes/RenderableNodes.h"

namespace sg {

SG_IDENTITY_NODE_TYPE(MaterialNode, RenderableNode);
SG_IDENTITY_NODE_TYPE(LambertNode, MaterialNode);
SG_IDENTITY_NODE_TYPE(SpecularNode, LambertNode);
SG_IDENTITY_NODE_TYPE(LayeredShaderNode, MaterialNode);
SG_IDENTITY_NODE_TYPE(TexturePlacement2DNode, Node);

} // namespace sg
