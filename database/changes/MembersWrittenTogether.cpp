/*
 * Saves the database's current holder and told member when a scope opens and restores both when it
 * ends, so scopes must close in reverse order of opening.
 */
#include "database/changes/MembersWrittenTogether.h"

#include "database/attributes/CompositeAttribute.h"
#include "database/changes/Database.h"

namespace db {

MembersWrittenTogether::MembersWrittenTogether(CompositeAttribute& holder) : m_database(holder.getDatabase())
{
    if (!m_database)
        return;
    m_outerHolder = m_database->m_membersWritten;
    m_outerTold = m_database->m_memberTold;
    m_database->m_membersWritten = &holder;
    // Cleared so that a member told under the outer scope is not taken for this holder's first.
    m_database->m_memberTold = nullptr;
}

MembersWrittenTogether::~MembersWrittenTogether()
{
    if (!m_database)
        return;
    m_database->m_membersWritten = m_outerHolder;
    m_database->m_memberTold = m_outerTold;
}

} // namespace db
