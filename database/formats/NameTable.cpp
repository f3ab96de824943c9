#include "database/formats/NameTable.h"

#include <functional>

namespace db {

namespace {
/// Slots of a table's first name; a power of two, as every size after it.
constexpr std::size_t kNameTableFirstSlots = 64;
/// Characters the buffer takes room for with the first name: the names of
/// a save of a few dozen kinds of member, without growing step by step.
constexpr std::size_t kNameTableFirstChars = 512;
} // namespace

std::wstring_view NameTable::nameOf(const Slot& slot) const
{
    return std::wstring_view(m_chars).substr(slot.offset, slot.length);
}

NameTable::Slot& NameTable::find(std::wstring_view name)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = std::hash<std::wstring_view>()(name) & mask;
    while (m_slots[i].index >= 0 && nameOf(m_slots[i]) != name)
        i = (i + 1) & mask;
    return m_slots[i];
}

std::pair<std::int32_t, bool> NameTable::add(std::wstring_view name)
{
    if (m_slots.empty()) {
        m_slots.resize(kNameTableFirstSlots);
        m_chars.reserve(kNameTableFirstChars);
    }
    Slot& slot = find(name);
    if (slot.index >= 0)
        return {slot.index, false};
    slot = Slot{m_chars.size(), name.size(), m_count};
    m_chars.append(name);
    const std::int32_t index = m_count++;
    // At most half full, so that a search meets an empty slot soon.
    if (static_cast<std::size_t>(m_count) * 2 > m_slots.size())
        grow();
    return {index, true};
}

void NameTable::grow()
{
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    for (const Slot& slot : old)
        if (slot.index >= 0)
            find(nameOf(slot)) = slot;
}

void NameTable::clear()
{
    m_chars.clear();
    m_slots.clear();
    m_count = 0;
}

} // namespace db
