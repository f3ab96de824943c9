/*
 * Lays out the members that scene nodes share and makes the node objects that carry them. The
 * constructor registers each member under an index constant of Node, so the constants and the
 * registrations must change together. makeNode then binds each new node to the definition it was
 * called on, while the identity queries read Node's statics.
 */
#include "scenegraph/scene/NodeDef.h"

#include "database/containers/TypedPointerArray.h"
#include "database/nodes/TypedNodeContainer.h"
#include "scenegraph/scene/Connection.h"
#include "scenegraph/scene/Node.h"

#include <new>

namespace sg {

namespace {

/// Outside the dependency graph (512), plus 32.
constexpr int kHierarchyFlags = 544;
/// The flags of "BaseA" and "BaseB".
constexpr int kBaseFlags = 32;

} // namespace

NodeDef::NodeDef()
{
    addBool(L"AllowCompute", Node::AllowComputeIndex, kHierarchyFlags, 0, true);
    // The container is typed by Node::Def, whereas the instance lists below hold plain pointers to
    // nodes placed elsewhere.
    addAttributeDef(new db::TypedNodeContainerDef<Node>(L"Children", Node::Def, kHierarchyFlags, 0),
                    Node::ChildrenIndex);
    addAttributeDef(
        new db::TypedNodeContainerDef<Connection>(L"InputConnections", Connection::Def, kHierarchyFlags, 0),
        Node::InputConnectionsIndex);
    addAttributeDef(new db::PointerArrayDef<Node>(L"InstanceParents", kHierarchyFlags, 0),
                    Node::InstanceParentsIndex);
    addAttributeDef(new db::PointerArrayDef<Node>(L"InstanceChildren", kHierarchyFlags, 0),
                    Node::InstanceChildrenIndex);
    addBool(L"BaseA", Node::BaseAIndex, kBaseFlags, 0, false);
    addBool(L"BaseB", Node::BaseBIndex, kBaseFlags, 0, false);
}

db::Node* NodeDef::makeNode(const std::wstring& name, void* memory, bool loading)
{
    // The caller's block must hold at least getClassSize() bytes and be aligned for Node.
    if (memory)
        return new (memory) Node(name, this, loading);
    // With nothrow, a failed allocation yields null and the constructor is not run.
    return new (std::nothrow) Node(name, this, loading);
}

int NodeDef::getTypeID() const { return Node::TypeID; }
const std::wstring& NodeDef::getNamespaceID() const { return Node::NamespaceID; }
const std::wstring& NodeDef::getClassID() const { return Node::ClassID; }
db::NodeDef* NodeDef::getSuperClass() const { return Node::SuperDef; }
bool NodeDef::isAbstract() const { return Node::Abstract; }
unsigned NodeDef::getClassSize() const { return sizeof(Node); }

// Derived definitions override these, so callers can test for a kind by checking for null.
RenderableNodeDef* NodeDef::asRenderable() { return nullptr; }
ParentableNodeDef* NodeDef::asParentable() { return nullptr; }
TransformBaseNodeDef* NodeDef::asTransform() { return nullptr; }
ConnectionDef* NodeDef::asSgConnection() { return nullptr; }
bool NodeDef::isSgConnection() const { return false; }

} // namespace sg
