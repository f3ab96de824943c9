/*
 * Builds a node whose one own member is the mesh compound at index 8, caches that child as a typed
 * pointer for getMesh, and routes visitor traversal to the mesh-specific callbacks.
 */
#include "scenegraph/nodetypes/MeshNode.h"

#include "scenegraph/attributes/MeshTypes.h"
#include "scenegraph/visitors/SceneVisitor.h"

namespace sg {

MeshNodeDef::MeshNodeDef() { addCompound(new MeshAttributeDef(L"Mesh", 0), MeshNode::MeshIndex); }

MeshNode::MeshNode(const std::wstring& name, NodeDef* def, bool loading)
    : Node(name, def ? def : &Def, loading), m_mesh(typedChild<MeshAttribute>(*this, MeshIndex))
{
}

bool MeshNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitMeshNode(this); }
bool MeshNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitMeshNode(this); }

} // namespace sg
