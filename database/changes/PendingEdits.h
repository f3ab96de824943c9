#pragma once
/// \file
/// db::PendingEdits: something that holds edits of a database it has not
/// written into it yet, such as a text page that writes its text when typing
/// pauses. Such a holder joins the database (holdPendingEditsOf), and the
/// database asks every holder to write its edits (Database::applyPendingEdits)
/// before anything takes the database's content as it stands: undo and redo
/// here, saving and closing in the document, the start of a simulation.
///
/// The link runs both ways: a holder leaves its database when it goes, and
/// a database that goes first lets its holders go (they then belong to no
/// database). GUI thread only.

namespace db {

class Database;

class PendingEdits {
public:
    /// Writes what is held into the database; nothing when nothing is held.
    virtual void applyPendingEdits() = 0;

    /// Joins `database`, leaving the one joined before; null only leaves.
    void holdPendingEditsOf(Database* database);
    /// The database joined; null for none.
    Database* pendingEditsDatabase() const { return m_database; }

    PendingEdits(const PendingEdits&) = delete;
    PendingEdits& operator=(const PendingEdits&) = delete;

protected:
    PendingEdits() = default;
    /// Leaves the database joined (virtual: the database is a friend).
    virtual ~PendingEdits();

private:
    friend class Database;
    Database* m_database = nullptr;
};

} // namespace db
