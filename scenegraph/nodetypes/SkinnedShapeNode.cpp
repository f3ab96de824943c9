/*
 * Widens a primitive's bounding box by the skin width and passes the node to its visitor calls.
 */
#include "scenegraph/nodetypes/SkinnedShapeNode.h"

#include "scenegraph/visitors/SceneVisitor.h"

namespace sg {

SkinnedShapeNode::SkinnedShapeNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading)
{
}

bool SkinnedShapeNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitSkinnedShapeNode(this); }
bool SkinnedShapeNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitSkinnedShapeNode(this); }

// The width is read on each call, so a recomputed box follows its edits.
void SkinnedShapeNode::computeBoundingBox() { computeShapeBoundingBox((*option<SkinWidth>())()); }

} // namespace sg
