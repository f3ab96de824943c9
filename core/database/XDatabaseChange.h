#pragma once
/// \file
/// KQX::XDatabaseChange: one committed change set of a database facade, as
/// the facade's change hooks and the observers receive it. It owns nothing
/// and is valid during the notification only: the removed nodes the change
/// set lists are freed when the database ends the block. Copies share the
/// database and the change set.

#include "platform/kqutils/Vector.h"

namespace db {
class ChangeSet;
}

namespace KQX {

class XDatabase;
class XObject;

class XDatabaseChange {
public:
    XDatabaseChange(XDatabase& database, const db::ChangeSet& changes) : m_database(&database), m_changes(&changes) {}
    XDatabaseChange(const XDatabaseChange&) = default;
    XDatabaseChange& operator=(const XDatabaseChange&) = default;
    virtual ~XDatabaseChange() = default;

    XDatabase& Database() const { return *m_database; }
    const db::ChangeSet& Changes() const { return *m_changes; }

    /// True when the change set marks the object's node as changed (its own
    /// mark, attributes not entered); false for an object without a node.
    bool IsObjectChanged(const XObject& object) const;
    /// True when any of the objects changed.
    bool IsObjectChanged(const KQutils::Vector<XObject>& objects) const;
    /// True when the change removed a node that is not a connection.
    bool IsObjectDeleted() const;
    /// True when the change removed at least one attribute.
    bool IsAttributeDeleted() const;

private:
    XDatabase* m_database;
    const db::ChangeSet* m_changes;
};

} // namespace KQX
