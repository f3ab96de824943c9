#include "database/changes/DirtiedAttributes.h"

#include "database/changes/ChangeSet.h"
#include "database/changes/Database.h"

#include <cassert>
#include <cstddef>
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
    closeWalkBlock();
    const ChangeSet& set = *std::exchange(m_walkSet, nullptr);
    if (size() != m_walkFrom)
        m_listed = {set.listsStamp(), size()};
}

void DirtiedAttributes::appendDuringWalk(Attribute* attribute)
{
    closeWalkBlock();
    append(attribute);
}

void DirtiedAttributes::closeWalkBlock()
{
    ChangeSet& set = *m_walkSet;
    const std::size_t to = set.m_changedAttributes.size();
    if (to == m_blockFrom)
        return;
    m_heldCount += to - m_blockFrom;
    // The walks of one step list one after the other into the same set:
    // their runs make one block.
    if (!m_blocks.empty() && m_blocks.back().holder == &set && m_blocks.back().to == m_blockFrom &&
        m_blocks.back().at == m_list.size())
        m_blocks.back().to = to;
    else
        m_blocks.push_back({&set, m_blockFrom, to, m_list.size()});
    set.m_heldBy = this;
    m_blockFrom = to;
}

std::vector<Attribute*> DirtiedAttributes::attributes() const
{
    std::vector<Attribute*> whole;
    whole.reserve(size());
    std::size_t next = 0;
    for (const HeldBlock& block : m_blocks) {
        whole.insert(whole.end(), m_list.begin() + static_cast<std::ptrdiff_t>(next),
                     m_list.begin() + static_cast<std::ptrdiff_t>(block.at));
        const std::vector<Attribute*>& held = block.holder->m_changedAttributes;
        whole.insert(whole.end(), held.begin() + static_cast<std::ptrdiff_t>(block.from),
                     held.begin() + static_cast<std::ptrdiff_t>(block.to));
        next = block.at;
    }
    whole.insert(whole.end(), m_list.begin() + static_cast<std::ptrdiff_t>(next), m_list.end());
    return whole;
}

void DirtiedAttributes::takeBackBlocks()
{
    if (m_blocks.empty())
        return;
    std::vector<Attribute*> whole = attributes();
    releaseHolders();
    // Into the list's own room, which a long block grew for its walks.
    m_list.assign(whole.begin(), whole.end());
}

void DirtiedAttributes::heldListsMoved(ChangeSet& from, ChangeSet& to)
{
    for (HeldBlock& block : m_blocks)
        if (block.holder == &from)
            block.holder = &to;
    from.m_heldBy = nullptr;
    to.m_heldBy = this;
}

void DirtiedAttributes::releaseHolders()
{
    for (const HeldBlock& block : m_blocks)
        block.holder->m_heldBy = nullptr;
    m_blocks.clear();
    m_heldCount = 0;
}

void DirtiedAttributes::listInto(ChangeSet& changes)
{
    // What was listed into the same lists, still held by the set (at once
    // while dirtied, or by an earlier listing), is not offered again: the
    // final report of a commit lists only what was dirtied after its
    // pre-commit report.
    const std::size_t from = changes.listsStamp() == m_listed.stamp ? m_listed.count : 0;
    // Offered again whole: the held attributes come back into the list.
    if (from == 0)
        takeBackBlocks();
    if (from != 0 && m_skippedWhileListed)
        forgetSkipped(changes, from);
    // A walk holds blocks only while every entry before it is listed, so
    // what is not listed follows every held block.
    assert(from >= m_heldCount);
    changes.addChangedAttributes(std::span(m_list).subspan(from - m_heldCount), m_skippedFlags);
    m_listed = {changes.listsStamp(), size()};
    m_skippedWhileListed = false;
}

bool DirtiedAttributes::listedAlready(const Attribute* attribute) const
{
    return m_listing && size() != 0 && m_listed.count == size() &&
           m_listed.stamp == m_listing->listsStamp() && m_listing->isListed(attribute);
}

void DirtiedAttributes::listAtOnce(Attribute* attribute)
{
    const std::size_t before = size() - 1;
    if (m_listed.count != before || (before != 0 && m_listed.stamp != m_listing->listsStamp()))
        return;
    m_listed = {m_listing->listsStamp(), before + 1};
    if (!attribute->hasFlag(m_skippedFlags))
        m_listing->addChangedAttribute(attribute);
}

void DirtiedAttributes::forgetSkipped(ChangeSet& changes, std::size_t listed)
{
    // Taking entries out of the set moves what it holds for this list.
    takeBackBlocks();
    std::vector<Attribute*> skipped;
    for (std::size_t i = 0; i < listed; ++i)
        if (Attribute* attribute = m_list[i]; attribute && attribute->hasFlag(m_skippedFlags))
            skipped.push_back(attribute);
    changes.forgetChangedAttributes(skipped);
}

void DirtiedAttributes::clear()
{
    releaseHolders();
    m_list.clear();
    m_listed = {};
    m_skippedWhileListed = false;
}

void DirtiedAttributes::keepRegistered()
{
    if (empty())
        return;
    takeBackBlocks();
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
