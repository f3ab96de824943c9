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
/// point at the attributes, whatever its "Enable" says. It is in force
/// (state bit ConnectionActive on its node) while "Enable" was last seen
/// true and both ends are set: switching it on drops the cached links of
/// the pair and marks the destination dirty; switching it off leaves the
/// destination holding the last value it received (except while the
/// database undoes, redoes or cancels, which restores values itself). The
/// node switches itself on as it enters the scene and off as it leaves, so
/// saving, loading, undo and redo of connections come from the database.

#include "database/attributes/TypedPointer.h"
#include "scenegraph/scene/Node.h"

namespace db {
class BoolAttribute;
class IntAttribute;
} // namespace db

namespace sg {

class Connection;

/// The result of connecting two attributes; 0 is success.
enum ConnectionResult : int {
    ConnectionSuccess = 0,
    ConnectionSameNode = 2,           ///< source and destination belong to one node
    ConnectionAlreadyConnected = 3,   ///< the destination already has an explicit input
    ConnectionNotPermitted = 4,       ///< the destination forbids connections into it
};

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
    db::BoolAttribute& getEnable() const { return *m_enable; }
    db::BoolAttribute& getImmediateCompute() const { return *m_immediateCompute; }

    Connection* asSgConnection() override { return this; }
    bool isSgConnection() const override { return true; }

    /// Switches the connection on or off as "Enable", "Source" and "Dest"
    /// change.
    void onAttributeValueChanged(db::Attribute* changed) override;
    /// Re-assigns "Enable", "Source" and "Dest" their values, which switches
    /// a complete, enabled connection on.
    void onNodeAddedImmediate() override;
    /// "Enable" := false, which switches the connection off.
    void preNodeRemovedImmediate() override;

    /// The destination and every leaf below it take the source's value as
    /// their own, without undo records of the old values.
    void assignSrcToDest();
    /// Drops the cached links between `source` and `destination` and between
    /// their members of equal index, so that both are found again.
    void clearCaches(db::Attribute* source, db::Attribute* destination);

    /// Recorded changes of "UndoableFlags", kept for other libraries.
    void turnOnUndoable(unsigned bits);
    void turnOffUndoable(unsigned bits);
    bool hasUndoableFlag(unsigned bits);

protected:
    void connectionEnabled();
    void connectionDisabled();

private:
    void destruct() override { this->~Connection(); }
    /// True while the database restores values itself.
    bool databaseRestoring() const;
    bool databaseClearing() const;
    /// A change of one end: `remembered` is that end as last seen, `other`
    /// the other end.
    void endChanged(db::Attribute*& remembered, db::Attribute* value, db::Attribute* other, bool isDest);

    db::Pointer<db::Attribute>* m_source = nullptr;
    db::Pointer<db::Attribute>* m_dest = nullptr;
    db::BoolAttribute* m_enable = nullptr;
    db::BoolAttribute* m_immediateCompute = nullptr;
    db::IntAttribute* m_undoableFlags = nullptr;
    db::Attribute* m_connectedSource = nullptr;
    db::Attribute* m_connectedDest = nullptr;
    bool m_connected = false;
};

} // namespace sg
