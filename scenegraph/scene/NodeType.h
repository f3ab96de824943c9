#pragma once
/// \file
/// The shape every scene node type repeats.
///
/// A node type is a node class with exported static identity members and a
/// definition class named after it with "Def" appended. The definition
/// answers the identity queries from the node class's statics, reports the
/// node object's size and makes nodes of its class. The statics are defined,
/// and the types registered, in one place in the order of the library's
/// registration table (LibraryRegistration.cpp).

#include "database/nodes/NodeDef.h"

#include <new>
#include <string>

/// Declares the identity statics of a node type inside its class:
/// TypeID (taken from the registry when the library loads), NamespaceID
/// ("sg"), ClassID, Def (the one definition object), SuperDef (the Def of
/// the base type) and Abstract.
#define SG_NODE_TYPE_IDENTITY(DefClass)                                                                     \
public:                                                                                                     \
    static int TypeID;                                                                                      \
    static const std::wstring NamespaceID;                                                                  \
    static const std::wstring ClassID;                                                                      \
    static DefClass Def;                                                                                    \
    static db::NodeDef* const SuperDef;                                                                     \
    static const bool Abstract;

namespace sg {

class NodeDef;

/// The definition of node class `NodeClass`, derived from `BaseDef` (the
/// definition of the base type). Node classes take (name, sg::NodeDef*,
/// loading); a derived definition's constructor declares the type's own
/// attributes after its base's.
template <typename NodeClass, typename BaseDef>
class NodeTypeDef : public BaseDef {
public:
    NodeTypeDef() = default;

    /// A node of NodeClass with this definition, in `memory` when given (at
    /// least getClassSize() bytes), else newly allocated (null when that fails).
    db::Node* makeNode(const std::wstring& name, void* memory, bool loading) override
    {
        if (memory)
            return new (memory) NodeClass(name, this, loading);
        return new (std::nothrow) NodeClass(name, this, loading);
    }
    int getTypeID() const override { return NodeClass::TypeID; }
    const std::wstring& getNamespaceID() const override { return NodeClass::NamespaceID; }
    const std::wstring& getClassID() const override { return NodeClass::ClassID; }
    db::NodeDef* getSuperClass() const override { return NodeClass::SuperDef; }
    bool isAbstract() const override { return NodeClass::Abstract; }
    unsigned getClassSize() const override { return sizeof(NodeClass); }
};

} // namespace sg

/// A node type known so far by its identity alone: node class `Class` below
/// `Base`, definition `Class##Def` below `Base##Def`, no attributes of its
/// own. Its default construction is (empty name, its own definition, not
/// loading).
#define SG_IDENTITY_NODE_TYPE(Class, Base)                                                                  \
    class Class;                                                                                            \
    class Class##Def : public NodeTypeDef<Class, Base##Def> {};                                             \
    class Class : public Base {                                                                             \
        SG_NODE_TYPE_IDENTITY(Class##Def)                                                                   \
        explicit Class(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false) \
            : Base(name, def ? def : &Def, loading)                                                         \
        {                                                                                                   \
        }                                                                                                   \
                                                                                                            \
    private:                                                                                                \
        void destruct() override { this->~Class(); }                                                        \
    }
