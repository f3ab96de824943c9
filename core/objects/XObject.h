#pragma once
/// \file
/// KQX::XObject: the copyable value handle of one node of one database
/// facade (the facade and a weak handle of the node). A handle is valid
/// while its node exists and is not removed from its database; it never
/// keeps the node alive.
///
/// The base handle accepts every scene node and supports deletion, renaming
/// and reparenting; typed handles narrow that with their own rules.

#include "platform/kqutils/Vector.h"
#include "scenegraph/handles/NodeHandle.h"

#include <string>

namespace db {
class Node;
}
namespace sg {
class Node;
}

namespace KQX {

class XAttribute;
class XDatabase;
class XObjectDef;

class XObject {
public:
    /// The shared empty handle.
    static const XObject Undefined;

    XObject() = default;
    /// The handle of `node` in the facade owning its scene graph; empty for
    /// null or for a node outside every facade.
    explicit XObject(sg::Node* node);
    explicit XObject(db::Node* node);
    XObject(const XObject& other);
    XObject& operator=(const XObject& other);
    virtual ~XObject();

    /// The node exists, is not removed, and the handle's class accepts it.
    virtual bool IsValid() const;
    /// The node's runtime id, -1 for an empty handle.
    int ObjectID() const;
    /// The node-type identifier of the node, -1 for an empty handle.
    int SgNodeTypeID() const;
    bool operator==(const XObject& other) const;
    /// The node, or null when the handle is empty or the node is gone.
    sg::Node* getNode() const;
    /// The owning facade; XDatabase::Undefined for an empty handle.
    XDatabase& Database() const;

    /// The node's name ("" without node).
    const std::wstring& Name() const;
    /// The node's first path, "" when invalid.
    std::wstring Path() const;
    /// Exactly the most derived object type (the definition's object type,
    /// else the node's class id).
    bool IsType(const std::wstring& typeName) const;
    /// The type occurs anywhere in the object's type chain.
    bool SupportsType(const std::wstring& typeName) const;
    /// The definition of the node's type, or null.
    XObjectDef* ObjectDefinition() const;

    // Hierarchy.
    /// The parent object; empty at root level.
    XObject Parent() const;
    int ChildCount() const;
    XObject Child(int index) const;
    void ChildObjects(KQutils::Vector<XObject>& out) const;
    /// Clears `out`, then lists every object below this one, depth first.
    void DescendantObjects(KQutils::Vector<XObject>& out) const;

    // Rules of the object's class.
    virtual bool SupportsDeletion() const { return true; }
    virtual bool SupportsRenaming() const { return true; }
    virtual bool SupportsReparenting() const { return true; }

    // Edits.
    /// Sets the name, made unique among the siblings; nothing without node,
    /// or when renaming is refused and `force` is false.
    void SetName(const std::wstring& name, bool force = false);
    /// The database's reparent with the two flags; answers this object.
    XObject& SetParent(const XObject& parent, bool flag = false, bool keepWorld = true);
    /// Asks the database to unparent the object.
    void Unparent();
    /// Deletes the children and the node when valid and deletable; otherwise
    /// logs "The object '<path>' does not support deletion".
    void Delete();
    /// Deletes every child object.
    void DeleteChildObjects();
    /// When deletable: moves the children on (the database's
    /// ReparentChildObjects), then deletes the node.
    void Remove();
    /// A top-level copy of the node; refused (logged "You are not permitted
    /// to copy "<path>"") when the database says the object is not copyable.
    XObject Copy() const;
    /// The typed object's initialisation (nothing in the base).
    void Initialize() { onInitialize(); }

protected:
    virtual void onInitialize() {}

private:
    XDatabase* m_database = nullptr;
    sg::NodeHandle m_node;
};

} // namespace KQX
