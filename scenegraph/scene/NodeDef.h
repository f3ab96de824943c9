#pragma once
/// \file
/// sg::NodeDef: the definition of the plain scene node type and the base of
/// every scene node type's definition. After the node name (member 0) it
/// declares the seven members every scene node has:
///
/// | index | name               | kind                                 | flags | default |
/// | 1     | "AllowCompute"     | bool                                 | 544   | true    |
/// | 2     | "Children"         | node container of sg::Node           | 544   | empty   |
/// | 3     | "InputConnections" | node container of sg::Connection     | 544   | empty   |
/// | 4     | "InstanceParents"  | pointer array of sg::Node            | 544   | empty   |
/// | 5     | "InstanceChildren" | pointer array of sg::Node            | 544   | empty   |
/// | 6     | "BaseA"            | bool                                 | 32    | false   |
/// | 7     | "BaseB"            | bool                                 | 32    | false   |
///
/// Flags 544 keep a member outside the dependency graph (512) plus 32.
/// Derived definitions continue from index 8.

#include "database/nodes/NodeDef.h"

#include <string>

namespace sg {

class ConnectionDef;
class ParentableNodeDef;
class RenderableNodeDef;
class TransformBaseNodeDef;

class NodeDef : public db::NodeDef {
public:
    NodeDef();

    /// An sg::Node of this definition, in `memory` when given, else newly
    /// allocated (null when that fails).
    db::Node* makeNode(const std::wstring& name, void* memory, bool loading) override;
    /// The sg::Node statics.
    int getTypeID() const override;
    const std::wstring& getNamespaceID() const override;
    const std::wstring& getClassID() const override;
    db::NodeDef* getSuperClass() const override;
    bool isAbstract() const override;
    unsigned getClassSize() const override;

    /// This definition as that of a renderable, parentable or transform
    /// base type, or of a connection; null here.
    virtual RenderableNodeDef* asRenderable();
    virtual ParentableNodeDef* asParentable();
    virtual TransformBaseNodeDef* asTransform();
    virtual ConnectionDef* asSgConnection();
    /// False here; true for the connection definition.
    virtual bool isSgConnection() const;
    bool isSgNode() const { return true; }
};

} // namespace sg
