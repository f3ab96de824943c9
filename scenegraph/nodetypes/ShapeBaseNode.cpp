/*
 * Sets up the shape base with its own definition unless given another, and passes visitors to this
 * type's entries, returning their answer unchanged.
 */
#include "scenegraph/nodetypes/ShapeBaseNode.h"

#include "scenegraph/visitors/SceneVisitor.h"

namespace sg {

ShapeBaseNode::ShapeBaseNode(const std::wstring& name, NodeDef* def, bool loading)
    : ParentableNode(name, def ? def : &Def, loading)
{
}

bool ShapeBaseNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitShapeBaseNode(this); }
bool ShapeBaseNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitShapeBaseNode(this); }

} // namespace sg
