#pragma once
/// \file
/// KQX::XDatabaseChange: one committed change set of a database facade, as
/// the facade's change hooks and the observers receive it, with the
/// read-only questions of the change view. It owns nothing and is valid
/// during the notification only: the removed nodes the change set lists are
/// freed when the database ends the block. Copies share the database and the
/// change set.

#include "platform/kqutils/Vector.h"

namespace db {
class ChangeSet;
}

namespace KQX {

class XAttribute;
class XDatabase;
class XObject;
class XObjectDef;

class XDatabaseChange {
public:
    XDatabaseChange(XDatabase& database, const db::ChangeSet& changes) : m_database(&database), m_changes(&changes) {}
    XDatabaseChange(const XDatabaseChange&) = default;
    XDatabaseChange& operator=(const XDatabaseChange&) = default;

    XDatabase& Database() const { return *m_database; }
    const db::ChangeSet& Changes() const { return *m_changes; }

    // ---- The change view (XChangeView.cpp) ----------------------------------
    // Read-only questions about what the commit changed, in terms of objects,
    // definitions, attribute handles, node-type ids and member indices. Each
    // is a linear scan of the change set that stops at the first hit; nothing
    // is cached and nothing is modified. An attribute "has changed" when it
    // carries this commit's change mark itself (members are not searched); a
    // missing attribute or node has not changed. Object lists hold one handle
    // per node of the change set, in its order.
    virtual ~XDatabaseChange() = default;

    /// A non-connection node was added (removed, reparented).
    bool IsObjectCreated() const;
    bool IsObjectDeleted() const;
    bool IsObjectReparented() const;
    /// A connection node was added (removed).
    bool IsConnectionCreated() const;
    bool IsConnectionDeleted() const;
    /// Some attribute (not a node) was removed.
    bool IsAttributeDeleted() const;
    /// Some changed attribute is a pointer or pointer-array attribute.
    bool IsAttributeReferenceChanged() const;
    /// Some changed attribute has the db::AttributeType `type`.
    bool IsAttributeTypeChanged(unsigned type) const;

    /// The object's node changed; false for an empty handle.
    bool IsObjectChanged(const XObject& object) const;
    /// Any object of the list changed; false for an empty list.
    bool IsObjectChanged(const KQutils::Vector<XObject>& objects) const;
    /// The object's name attribute changed; false for an empty handle.
    bool IsNameChanged(const XObject& object) const;
    bool IsNameChanged(const KQutils::Vector<XObject>& objects) const;

    /// Some node of the definition's own node type (its last one, not the
    /// inherited ones) changed; false for null.
    bool IsTypeChanged(const XObjectDef* definition) const;
    /// The handle's attribute changed; false for an empty handle.
    bool IsAttributeChanged(const XAttribute& attribute) const;
    /// The member at `index` of some changed node of the node type changed.
    bool IsAttributeChanged(int nodeTypeID, int index) const;
    /// The two-integer form for each node type of the definition, in order;
    /// false for null.
    bool IsAttributeChanged(const XObjectDef* definition, int index) const;
    /// The member `subIndex` of the composite member `index` of some changed
    /// node of the node type changed.
    bool IsAttributeChanged(int nodeTypeID, int index, int subIndex) const;
    /// The member `subIndex` of some element of the array member
    /// `arrayIndex` of some changed node of the node type changed.
    bool IsSubAttributeInArrayChanged(int nodeTypeID, int arrayIndex, int subIndex) const;

    /// Empty `out`, then list the added (removed, renamed, reparented) nodes,
    /// connections included.
    void CreatedObjects(KQutils::Vector<XObject>& out) const;
    void DeletedObjects(KQutils::Vector<XObject>& out) const;
    void RenamedObjects(KQutils::Vector<XObject>& out) const;
    void ReparentedObjects(KQutils::Vector<XObject>& out) const;
    /// Appends the changed nodes of each node type of the definition, in
    /// order, skipping objects `out` holds already (their places stay), so
    /// several definitions can be gathered into one list. Nothing for null.
    void ModifiedObjects(const XObjectDef* definition, KQutils::Vector<XObject>& out) const;
    // ---- end of the change view ---------------------------------------------

private:
    XDatabase* m_database;
    const db::ChangeSet* m_changes;
};

} // namespace KQX
