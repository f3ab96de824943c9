#pragma once
/// \file
/// db::StateChanger: the registration walk of a database over a subtree.
/// Its mode is a bit set:
/// - Attach (on enter): the attribute joins the walker's database, enters
///   its runtime-ID table and its node or attribute count.
/// - CommitParents (on enter): the attribute's old parent becomes its
///   current parent (the block that moved it is over).
/// - Detach (on exit, so children go before their parents): the attribute
///   goes back to its memento when it has one in the open block (a
///   composite takes back its members that wait in the removed-items
///   container), then leaves the database, its table and its counts.
/// Pointers into a removed subtree are released before the detach walk, by
/// the composite that removes it (the pointer family's pre-remove step).
/// The database walks with Attach | CommitParents at construction and Detach
/// when a subtree is removed; a subtree that is added registers in the walk
/// that lists its additions (walkAdditions, ChangeListBuilders.h). At the end of a
/// block it commits parents with Attribute::commitPlacement, which enters
/// only what was placed in the block.

#include "database/attributes/Visitor.h"

namespace db {

class StateChanger : public Visitor {
public:
    enum Mode { Attach = 1, Detach = 2, CommitParents = 4 };

    /// `db` may be null (then only CommitParents has an effect).
    StateChanger(int mode, Database* db);

    bool visitAttributeEnter(Attribute* a) override;
    bool visitAttributeExit(Attribute* a) override;

private:
    /// Puts a detached attribute back to its value at the start of the block.
    void restoreFromMemento(Attribute* a);

    int m_mode;
    Database* m_database;
};

} // namespace db
