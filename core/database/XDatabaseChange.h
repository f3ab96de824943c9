#pragma once
/// \file
/// KQX::XDatabaseChange: one committed change set of a database facade, as
/// the facade's change hooks receive it. Valid during the call only; the
/// read-only change view over it comes with the change-view work.

namespace db {
class ChangeSet;
}

namespace KQX {

class XDatabase;

class XDatabaseChange {
public:
    XDatabaseChange(XDatabase& database, const db::ChangeSet& changes) : m_database(&database), m_changes(&changes) {}
    XDatabaseChange(const XDatabaseChange&) = default;
    XDatabaseChange& operator=(const XDatabaseChange&) = default;

    XDatabase& Database() const { return *m_database; }
    const db::ChangeSet& Changes() const { return *m_changes; }

private:
    XDatabase* m_database;
    const db::ChangeSet* m_changes;
};

} // namespace KQX
