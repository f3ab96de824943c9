#pragma once
/// \file
/// The editor settings node types (attribute, connections, curve,
/// hierarchy, timeline and viewport editors). Known by their identity; their
/// settings are not declared yet.

#include "scenegraph/scene/Node.h"

namespace sg {

SG_IDENTITY_NODE_TYPE(AttributeEditorSettingsNode, Node);
SG_IDENTITY_NODE_TYPE(ConnectionsEditorSettingsNode, Node);
SG_IDENTITY_NODE_TYPE(CurveEditorSettingsNode, Node);
SG_IDENTITY_NODE_TYPE(HierarchyEditorSettingsNode, Node);
SG_IDENTITY_NODE_TYPE(TimelineEditorSettingsNode, Node);
SG_IDENTITY_NODE_TYPE(ViewportEditorSettingsNode, Node);

} // namespace sg
