#include "database/changes/DirtiedAttributes.h"

#include "database/changes/ChangeSet.h"
#include "database/changes/Database.h"

#include <span>
#include <utility>

namespace db {

bool DirtiedAttributes::s_listsWalksWhole = true;
std::size_t DirtiedAttributes::s_walkPartSize = WalkPartSize;

void DirtiedAttributes::listWalkNodes()
{
    // Nothing else listed into the set while the walk ran: the nodes listed
    // now take the places listAttribute() would have given them. A node
    // noted at the end of one part and the start of the next is listed
    // once: the second finds it listed.
    m_walkSet->listNodesAfterWalk(m_walkNodes);
    m_walkNodes.clear();
}

void DirtiedAttributes::endWalk()
{
    if (!m_walkSet)
        return;
    listWalkNodes();
    const ChangeSet& set = *std::exchange(m_walkSet, nullptr);
    if (m_list.size() != m_walkFrom)
        m_listed = {set.listsStamp(), m_list.size()};
}

void DirtiedAttributes::listInto(ChangeSet& changes)
{
    // What was listed into the same lists, still held by the set (at once
    // while dirtied, or by an earlier listing), is not offered again: the
    // final report of a commit lists only what was dirtied after its
    // pre-commit report.
    const std::size_t from = changes.listsStamp() == m_listed.stamp ? m_listed.count : 0;
    if (from != 0 && m_skippedWhileListed)
        forgetSkipped(changes, from);
    changes.addChangedAttributes(std::span(m_list).subspan(from), m_skippedFlags);
    m_listed = {changes.listsStamp(), m_list.size()};
    m_skippedWhileListed = false;
}

bool DirtiedAttributes::listedAlready(const Attribute* attribute) const
{
    return m_listing && !m_list.empty() && m_listed.count == m_list.size() &&
           m_listed.stamp == m_listing->listsStamp() && m_listing->isListed(attribute);
}

void DirtiedAttributes::listAtOnce(Attribute* attribute)
{
    const std::size_t before = m_list.size() - 1;
    if (m_listed.count != before || (before != 0 && m_listed.stamp != m_listing->listsStamp()))
        return;
    m_listed = {m_listing->listsStamp(), before + 1};
    if (!attribute->hasFlag(m_skippedFlags))
        m_listing->addChangedAttribute(attribute);
}

void DirtiedAttributes::forgetSkipped(ChangeSet& changes, std::size_t listed)
{
    std::vector<Attribute*> skipped;
    for (std::size_t i = 0; i < listed; ++i)
        if (Attribute* attribute = m_list[i]; attribute && attribute->hasFlag(m_skippedFlags))
            skipped.push_back(attribute);
    changes.forgetChangedAttributes(skipped);
}

void DirtiedAttributes::clear()
{
    m_list.clear();
    m_listed = {};
    m_skippedWhileListed = false;
}

void DirtiedAttributes::keepRegistered()
{
    if (m_list.empty())
        return;
    std::erase_if(m_list, [this](const Attribute* attribute) { return attribute->getDatabase() != &m_database; });
    // What stays was dirtied after the last report: none of it is listed.
    m_listed = {};
    m_skippedWhileListed = false;
}

void DirtiedAttributes::grow()
{
    // Geometric: a long block that moves the time (a bake) dirties the same
    // attributes again at every step, and growing by a fixed amount would
    // copy the whole list at each step of that amount.
    m_list.reserve(2 * m_list.size() + static_cast<std::size_t>(m_database.getTotalAttributeCount() / 2));
}

} // namespace db
