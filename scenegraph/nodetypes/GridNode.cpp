/*
 * Starts each grid with its display style set and routes visitors to the grid's own visit calls.
 */
#include "scenegraph/nodetypes/GridNode.h"

#include "scenegraph/visitors/SceneVisitor.h"

namespace sg {

GridNode::GridNode(const std::wstring& name, NodeDef* def, bool loading) : OptionNode(name, def ? def : &Def, loading)
{
    // Set per instance, so it overrides the default of a def passed in.
    option<DisplayStyle>()->setValue(Finite);
}

bool GridNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitGridNode(this); }
bool GridNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitGridNode(this); }

} // namespace sg
