#pragma once
/// \file
/// The tool settings node types: the tool base and the move, rotate, scale,
/// select and timing tools. Known by their identity; their settings are not
/// declared yet.

#include "scenegraph/scene/Node.h"

namespace sg {

SG_IDENTITY_NODE_TYPE(ToolNode, Node);
SG_IDENTITY_NODE_TYPE(MoveToolNode, ToolNode);
SG_IDENTITY_NODE_TYPE(RotateToolNode, ToolNode);
SG_IDENTITY_NODE_TYPE(ScaleToolNode, ToolNode);
SG_IDENTITY_NODE_TYPE(SelectToolNode, ToolNode);
SG_IDENTITY_NODE_TYPE(TimingToolNode, ToolNode);

} // namespace sg
