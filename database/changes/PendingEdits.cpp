#include "database/changes/PendingEdits.h"

#include "database/changes/Database.h"

#include <algorithm>
#include <vector>

namespace db {

void PendingEdits::holdPendingEditsOf(Database* database)
{
    if (database == m_database)
        return;
    if (m_database) {
        std::vector<PendingEdits*>& holders = m_database->m_pendingEdits;
        holders.erase(std::remove(holders.begin(), holders.end(), this), holders.end());
    }
    m_database = database;
    if (m_database)
        m_database->m_pendingEdits.push_back(this);
}

PendingEdits::~PendingEdits() { holdPendingEditsOf(nullptr); }

void Database::applyPendingEdits()
{
    if (m_depth > 0 || hasState(STATE_CANCELLING | STATE_UNDOING | STATE_REDOING | STATE_NOTIFYING))
        return;
    // A holder may join or leave while it writes: the ones asked are those
    // that had joined when the call began and are still there.
    const std::vector<PendingEdits*> holders = m_pendingEdits;
    for (PendingEdits* holder : holders)
        if (std::find(m_pendingEdits.begin(), m_pendingEdits.end(), holder) != m_pendingEdits.end())
            holder->applyPendingEdits();
}

} // namespace db
