#pragma once
/// \file
/// db::Database: the root node of one object database and the keeper of its
/// change machinery (change blocks, change sets, observers, undo).
///
/// This library holds the database type's identity and definition, so that
/// the type registers when the library loads with the first TypeID. The
/// database object itself, with its change machinery, is built on top of
/// the attribute and node classes in a later step; until then no database
/// can be constructed, and every attribute answers getDatabase() with null.

#include "database/nodes/Node.h"
#include "database/nodes/NodeDef.h"

namespace db {

/// The definition of the database type: a node definition with no members
/// of its own, abstract, below the plain node type.
class DatabaseDef : public NodeDef {
public:
    DatabaseDef() = default;

    const DatabaseDef* asDatabase() const override { return this; }
    DatabaseDef* asDatabase() override { return this; }
    bool isDatabase() const override { return true; }
    unsigned getClassSize() const override;
    /// Null: the type is abstract; databases are made by their constructors.
    Node* makeNode(const std::wstring& name, void* memory, bool loading) override;
    int getTypeID() const override;
    const std::wstring& getNamespaceID() const override;
    const std::wstring& getClassID() const override;
    NodeDef* getSuperClass() const override;
    bool isAbstract() const override;
};

class Database : public Node {
public:
    static DatabaseDef Def;
    static int TypeID;
    static const std::wstring ClassID;
    static const std::wstring NamespaceID;
    static NodeDef* const SuperDef;
    static const bool Abstract;

    Database() = delete;

    const Database* asDatabase() const override { return this; }
    Database* asDatabase() override { return this; }
    bool isDatabase() const override { return true; }
};

} // namespace db
