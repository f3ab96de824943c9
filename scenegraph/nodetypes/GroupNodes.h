#pragma once
/// \file
/// The group node types: the plain group, collision sets, display layers,
/// selection sets, the selection, and set membership. Known by their
/// identity; their attributes are not declared yet.

#include "scenegraph/scene/Node.h"

namespace sg {

SG_IDENTITY_NODE_TYPE(GroupNode, Node);
SG_IDENTITY_NODE_TYPE(CollisionGroupNode, GroupNode);
SG_IDENTITY_NODE_TYPE(DisplayGroupNode, GroupNode);
SG_IDENTITY_NODE_TYPE(SelectionGroupNode, GroupNode);
SG_IDENTITY_NODE_TYPE(SelectionNode, GroupNode);
SG_IDENTITY_NODE_TYPE(SetMembershipNode, Node);

} // namespace sg
