/*
 * Files the nodes of one container in a hash table, so that questions about names look at a short
 * run of slots. Changes go through add, remove and rename, which fill or free slots and drop the
 * numbering starts that a freed name has made wrong. Questions pick candidates by hash and then
 * compare current names, since different names can share a hash. The table holds plain pointers,
 * so a member must be taken out before it is destroyed.
 */
#include "database/nodes/NodeNameIndex.h"

#include "database/base/NameUtils.h"
#include "database/nodes/Node.h"

#include <functional>
#include <string_view>

namespace db {

namespace {

// Must be a power of two: `size - 1` serves as a bit mask for finding slots, and doubling keeps
// that true.
constexpr std::size_t kFirstSlots = 64;
constexpr std::size_t kMostNumberedBases = 32;

/// The number n when `name` is `base` followed by n written as to_wstring
/// writes it (no sign, no leading zero); 0 otherwise.
unsigned long numberAfter(const std::wstring& base, const std::wstring& name)
{
    // For the base "transform", "transform12" gives 12, while "transform012" and "transform1a"
    // give 0.
    if (name.size() <= base.size() || name.compare(0, base.size(), base) != 0 || name[base.size()] == L'0')
        return 0;
    unsigned long number = 0;
    for (std::size_t i = base.size(); i < name.size(); ++i) {
        // The limit is tested before multiplying, so the largest result is 1000000009, which fits
        // a 32-bit unsigned long.
        if (name[i] < L'0' || name[i] > L'9' || number > 100000000UL)
            return 0;
        number = number * 10 + static_cast<unsigned long>(name[i] - L'0');
    }
    return number;
}

} // namespace

std::size_t NodeNameIndex::hashOf(const std::wstring& name) { return std::hash<std::wstring_view>{}(name); }

void NodeNameIndex::insert(std::size_t hash, Attribute* member)
{
    // 64 slots take 32 members and the 33rd doubles the table. Home places depend on the mask, so
    // all pairs are filed anew; the nested calls find room and do not grow it again.
    if ((m_filed + 1) * 2 > m_slots.size()) {
        std::vector<Slot> old(m_slots.empty() ? kFirstSlots : m_slots.size() * 2);
        old.swap(m_slots);
        m_filed = 0;
        for (const Slot& slot : old)
            if (slot.member)
                insert(slot.hash, slot.member);
    }
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    while (m_slots[i].member)
        i = (i + 1) & mask;
    m_slots[i] = {hash, member};
    ++m_filed;
}

bool NodeNameIndex::erase(std::size_t hash, Attribute* member)
{
    if (m_slots.empty())
        return false;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    while (m_slots[i].member && !(m_slots[i].member == member && m_slots[i].hash == hash))
        i = (i + 1) & mask;
    if (!m_slots[i].member)
        return false;
    // Move back every later pair of the run whose home place does not lie
    // between the freed place and its own.
    for (std::size_t j = (i + 1) & mask; m_slots[j].member; j = (j + 1) & mask) {
        const std::size_t home = m_slots[j].hash & mask;
        // With place 5 freed, a pair at 6 with home 5 must move, or a search from 5 would stop at
        // the gap; a pair at 7 with home 7 stays. The second form is for runs that wrap round the
        // end: with 62 of 64 freed, a pair at 1 stays if its home is 63, 0 or 1.
        const bool stays = i < j ? (home > i && home <= j) : (home > i || home <= j);
        if (!stays) {
            m_slots[i] = m_slots[j];
            i = j;
        }
    }
    m_slots[i] = Slot();
    --m_filed;
    return true;
}

template <typename Visit>
void NodeNameIndex::forEachUnder(std::size_t hash, Visit&& visit) const
{
    if (m_slots.empty())
        return;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask; m_slots[i].member; i = (i + 1) & mask)
        if (m_slots[i].hash == hash)
            visit(m_slots[i].member);
}

void NodeNameIndex::add(Attribute* member)
{
    if (member->isNode())
        insert(hashOf(member->getName()), member);
    else
        ++m_unfiled;
}

bool NodeNameIndex::remove(Attribute* member)
{
    nameFreed(member->getName());
    if (!member->isNode()) {
        if (m_unfiled > 0)
            --m_unfiled;
        return true;
    }
    return erase(hashOf(member->getName()), member);
}

bool NodeNameIndex::rename(Node* node, const std::wstring& oldName)
{
    nameFreed(oldName);
    if (!erase(hashOf(oldName), node))
        return false;
    insert(hashOf(node->getName()), node);
    return true;
}

bool NodeNameIndex::hasOther(const std::wstring& name, const Attribute* self) const
{
    bool found = false;
    forEachUnder(hashOf(name), [&](Attribute* member) {
        if (!found && member != self && member->getName() == name)
            found = true;
    });
    return found;
}

Attribute* NodeNameIndex::last(const std::wstring& name) const
{
    Attribute* found = nullptr;
    forEachUnder(hashOf(name), [&](Attribute* member) {
        // Slots follow the hash and not the member order, so positions are compared. They are read
        // afresh each time, so a changed position needs no refiling.
        if (member->getName() == name && (!found || member->getIndex() > found->getIndex()))
            found = member;
    });
    return found;
}

void NodeNameIndex::nameFreed(const std::wstring& name)
{
    // Many bases kept: forgetting them all is cheaper than testing each.
    if (m_numberedFrom.size() > kMostNumberedBases) {
        m_numberedFrom.clear();
        return;
    }
    std::erase_if(m_numberedFrom, [&name](const auto& entry) {
        const unsigned long number = numberAfter(entry.first, name);
        // An entry of 8001 is dropped when number 5 is freed but kept when 9000 is, as the run
        // below 8001 is still whole.
        return number > 0 && number < entry.second;
    });
}

std::wstring NodeNameIndex::firstFreeNumbered(const std::wstring& base, const Attribute* self)
{
    // A reference into the map, so the loop below leaves its end there for the next search.
    unsigned long& from = m_numberedFrom.try_emplace(base, 1UL).first->second;
    // Every number below `from` is held by a member; `self` may hold one of
    // them, and that one is free for it unless another member holds it too.
    if (self && from > 1)
        if (const unsigned long own = numberAfter(base, self->getName()); own > 0 && own < from)
            if (std::wstring name = numberedName(base, own); !hasOther(name, self))
                return name;
    for (;; ++from)
        if (std::wstring name = numberedName(base, from); !hasOther(name, self))
            return name;
}

} // namespace db
