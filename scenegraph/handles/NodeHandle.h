#pragma once
/// \file
/// sg::NodeAnchor and sg::NodeHandle: weak references to scene nodes. Every
/// scene node owns one anchor (sg::Node::getAnchor); a handle is bound with
/// setAnchor(node.getAnchor()) and becomes empty when the node is destroyed.

#include "scenegraph/handles/WeakReference.h"

namespace sg {

class Node;

using NodeAnchor = WeakAnchor<Node>;
using NodeHandle = WeakHandle<Node>;

} // namespace sg
