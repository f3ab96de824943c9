#pragma once
/// \file
/// db::NodeDef: the definition of a node type, and of the plain type "Node"
/// itself. Its members form a compound definition whose member 0 is always
/// the node-name string "Name"; its identity (TypeID, NamespaceID, ClassID,
/// super class, abstractness) comes from virtual operations that each node
/// type's definition answers from its node class's statics.
///
/// Also here: db::NodeDefRegistrar (registers a definition when the library
/// that holds it loads), db::DynamicNodeDef (a definition whose identity is
/// given at run time) and db::getCreatableTypes.

#include "database/attributes/CompoundAttributeDef.h"

#include <string>
#include <vector>

namespace db {

class NodeDef : public CompoundAttributeDef {
public:
    /// The compound "Node" (AttributeType 22) with the member "Name": a
    /// string with ATTRDEF_NODE_NAME and an empty default, at index 0.
    NodeDef();

    /// A node named by the ClassID, built in `memory` when given (used when
    /// a compound lists a node definition as a member).
    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const NodeDef* asNode() const override { return this; }
    NodeDef* asNode() override { return this; }
    bool isNode() const override { return true; }
    unsigned getClassSize() const override;
    char getTypeCode() const override { return 'N'; }
    /// The ClassID: each node type is written under its own name.
    const wchar_t* getXMLTypeName() const override { return getClassID().c_str(); }

    /// A node of this type with `name`, built in `memory` when it is not
    /// null (at least getClassSize() bytes, 16-byte aligned), else newly
    /// allocated (the caller owns it). Null when the type makes no nodes.
    virtual Node* makeNode(const std::wstring& name, void* memory, bool loading);
    virtual int getTypeID() const;
    virtual const std::wstring& getNamespaceID() const;
    virtual const std::wstring& getClassID() const;
    /// The super class's definition; null for the plain node type.
    virtual NodeDef* getSuperClass() const;
    virtual bool isAbstract() const;

    /// False for this definition itself; true for Node::Def; otherwise
    /// whether `other` lies on the chain of super classes.
    bool isDerivedFrom(const NodeDef& other) const;
    /// Appends every other registered definition that derives from this
    /// one (all of them for Node::Def), in registry order, leaving out
    /// abstract ones when `skipAbstract`.
    void getSubclassesRecursively(std::vector<NodeDef*>& out, bool skipAbstract) const;
};

/// Appends `def` when it is not abstract, then its concrete subclasses.
void getCreatableTypes(NodeDef& def, std::vector<NodeDef*>& out);

/// Registers a definition with the registry when constructed; keeps nothing.
/// Constructed as a static object beside a definition.
class NodeDefRegistrar {
public:
    NodeDefRegistrar(NodeDef& def, const std::wstring& namespaceID, const std::wstring& classID);
};

/// A node definition whose identity is given at construction: it takes a
/// new TypeID, registers itself and unregisters when destroyed. Its super
/// class is Node::Def.
class DynamicNodeDef : public NodeDef {
public:
    DynamicNodeDef(const std::wstring& namespaceID, const std::wstring& classID);
    DynamicNodeDef(const DynamicNodeDef&) = delete;
    DynamicNodeDef& operator=(const DynamicNodeDef&) = delete;
    ~DynamicNodeDef() override;

    /// A plain node of this definition (not routed back through the
    /// registry, which would answer this same definition again).
    Node* makeNode(const std::wstring& name, void* memory, bool loading) override;
    int getTypeID() const override { return m_typeID; }
    const std::wstring& getNamespaceID() const override { return m_namespaceID; }
    const std::wstring& getClassID() const override { return m_classID; }
    NodeDef* getSuperClass() const override;
    bool isAbstract() const override { return false; }

private:
    std::wstring m_namespaceID;
    std::wstring m_classID;
    int m_typeID;
};

} // namespace db
