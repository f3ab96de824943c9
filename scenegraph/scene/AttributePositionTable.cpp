/*
 * Maps attribute pointers to 32-bit values in one flat array, with linear probing from a hashed
 * start slot. A null key marks an empty slot. The capacity is a power of two, so a mask wraps the
 * probe, and growth keeps at least half the slots empty, so each probe ends.
 */
#include "scenegraph/scene/AttributePositionTable.h"

#include <algorithm>
#include <bit>

namespace sg {

namespace {

constexpr std::size_t MinimumCapacity = 16;

} // namespace

void AttributePositionTable::reserve(std::size_t count)
{
    // For example, reserve(20) on an empty table asks for 40 slots and gets 64.
    if (2 * count > m_slots.size())
        grow(std::bit_ceil(std::max(MinimumCapacity, 2 * count)));
}

std::size_t AttributePositionTable::slotOf(const db::Attribute* attribute) const
{
    // Fibonacci hashing: the multiply spreads the address's middle bits,
    // which tell heap blocks apart, over the top bits kept.
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(attribute));
    // With 16 slots the shift is 60, which leaves the top four bits, 0 to 15. The table must not
    // be empty here.
    const int shift = 64 - std::countr_zero(m_slots.size());
    return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> shift);
}

std::uint32_t AttributePositionTable::find(const db::Attribute* attribute) const
{
    // A null pointer would otherwise match the key of an empty slot.
    if (m_slots.empty() || !attribute)
        return Absent;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = slotOf(attribute);; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.key == attribute)
            return slot.value;
        if (!slot.key)
            return Absent;
    }
}

// The attribute must not be null. The returned pointer leads into the slot array, so it holds only
// until the table next grows; an existing key keeps its old value.
std::pair<std::uint32_t*, bool> AttributePositionTable::insert(const db::Attribute* attribute, std::uint32_t value)
{
    // The ninth entry in 16 slots makes 18 > 16 and doubles the table to 32. This runs before the
    // lookup, so inserting a key already present can also grow it.
    if (2 * (m_size + 1) > m_slots.size())
        grow(std::max(MinimumCapacity, 2 * m_slots.size()));
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = slotOf(attribute);; at = (at + 1) & mask) {
        Slot& slot = m_slots[at];
        if (slot.key == attribute)
            return {&slot.value, false};
        if (!slot.key) {
            slot = {attribute, value};
            ++m_size;
            return {&slot.value, true};
        }
    }
}

void AttributePositionTable::grow(std::size_t capacity)
{
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(capacity));
    const std::size_t mask = capacity - 1;
    for (const Slot& slot : old)
        if (slot.key) {
            // Start slots depend on the capacity, so each key is placed anew; keys are distinct,
            // so no comparison is needed.
            std::size_t at = slotOf(slot.key);
            while (m_slots[at].key)
                at = (at + 1) & mask;
            m_slots[at] = slot;
        }
}

} // namespace sg
