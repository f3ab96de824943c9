/*
 * Works as a visitor on one subtree, with mode bits choosing what happens at each attribute.
 * Registration and parent commits happen on the way down, restoring and unregistering on the way
 * up. Both visits return true in every case.
 */
#include "database/changes/StateChanger.h"

#include "database/changes/Database.h"
#include "database/changes/DeletedAttributeContainer.h"

#include <algorithm>

namespace db {

StateChanger::StateChanger(int mode, Database* db)
    : Visitor(VisitNodesAsAttributes), m_mode(mode), m_database(db)
{
}

bool StateChanger::visitAttributeEnter(Attribute* a)
{
    if ((m_mode & Attach) && m_database)
        m_database->registerAttribute(a);
    if (m_mode & CommitParents)
        a->takeParentAsOld();
    return true;
}

bool StateChanger::visitAttributeExit(Attribute* a)
{
    if (!(m_mode & Detach))
        return true;
    // The memento is looked up through the database, so the restore runs before the attribute is
    // unregistered.
    if (a->hasInternalFlag(ATTR_INTERNAL_CAPTURED))
        restoreFromMemento(a);
    if (m_database)
        m_database->unregisterAttribute(a);
    return true;
}

void StateChanger::restoreFromMemento(Attribute* a)
{
    Database* database = m_database ? m_database : a->getDatabase();
    if (!database)
        return;
    const Memento* memento = database->getMemento(a);
    if (!memento)
        return;
    CompositeAttribute* composite = a->asComposite();
    if (!composite) {
        a->assignFromMemento(*memento);
        return;
    }
    // Members removed earlier in the block come back from the removed-items
    // container to their places at the start of the block.
    const std::vector<Attribute*> members = memento->memberList;
    // Rising order puts earlier members back first. With members A, B, C and only B removed, i = 1
    // inserts B at min(1, 2) = 1, between A and C. The min keeps the index valid when fewer
    // members are present.
    for (size_t i = 0; i < members.size(); ++i) {
        Attribute* member = members[i];
        CompositeAttribute* holder = member ? member->getParentAttribute() : nullptr;
        if (!holder || !holder->getDef().hasFlag(ATTRDEF_REMOVED_ITEMS))
            continue;
        holder->removeAttributeUnmanaged(member);
        composite->insertAttributeUnmanaged(member, std::min<unsigned>(static_cast<unsigned>(i), composite->size()));
    }
}

} // namespace db
