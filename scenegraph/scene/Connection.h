#pragma once
/// \file
/// sg::Connection: the node that makes one attribute (the destination) take
/// its value from another (the source). It lives in the "InputConnections"
/// container of the destination's node, and names both ends with pointer
/// attributes; the dependency queries find connections through the
/// database's lists of pointers that point at an attribute.
///
/// Members after those of every scene node:
///
/// | index | name               | kind                  | default |
/// | 8     | "Source"           | pointer to attribute  | null    |
/// | 9     | "Dest"             | pointer to attribute  | null    |
/// | 10    | "Enable"           | bool                  | true    |
/// | 11    | "ImmediateCompute" | bool                  | false   |
/// | 12    | "UndoableFlags"    | int, full range       | 0       |
///
/// A connection counts for the dependency queries as long as its pointers
/// point at the attributes, whatever its "Enable" says. Switching a
/// connection on and off as it enters and leaves the scene, and the scene's
/// connect and disconnect operations, are not written yet.

#include "database/attributes/TypedPointer.h"
#include "scenegraph/scene/Node.h"

namespace db {
class BoolAttribute;
class IntAttribute;
} // namespace db

namespace sg {

class Connection;

class ConnectionDef : public NodeTypeDef<Connection, NodeDef> {
public:
    /// Declares "Source", "Dest", "Enable", "ImmediateCompute" and
    /// "UndoableFlags" after the scene node's members.
    ConnectionDef();

    ConnectionDef* asSgConnection() override { return this; }
    bool isSgConnection() const override { return true; }
};

class Connection : public Node {
    SG_NODE_TYPE_IDENTITY(ConnectionDef)

public:
    enum Member : unsigned {
        SourceIndex = 8,
        DestIndex = 9,
        EnableIndex = 10,
        ImmediateComputeIndex = 11,
        UndoableFlagsIndex = 12,
    };

    /// A null `def` means Connection::Def.
    explicit Connection(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    /// The attribute "Source" points at, or null.
    db::Attribute* getSource() const;
    /// The attribute "Dest" points at, or null.
    db::Attribute* getDest() const;
    /// The connection node that holds `pointer` as one of its members, or
    /// null when its node is no connection.
    static Connection* holding(const db::PointerAttribute* pointer);
    /// The "Source" and "Dest" pointers themselves.
    db::Pointer<db::Attribute>& getSourcePointer() const { return *m_source; }
    db::Pointer<db::Attribute>& getDestPointer() const { return *m_dest; }

    Connection* asSgConnection() override { return this; }
    bool isSgConnection() const override { return true; }

private:
    void destruct() override { this->~Connection(); }

    db::Pointer<db::Attribute>* m_source = nullptr;
    db::Pointer<db::Attribute>* m_dest = nullptr;
    db::BoolAttribute* m_enable = nullptr;
    db::BoolAttribute* m_immediateCompute = nullptr;
    db::IntAttribute* m_undoableFlags = nullptr;
};

} // namespace sg
