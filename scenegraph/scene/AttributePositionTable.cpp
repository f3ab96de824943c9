#include "scenegraph/scene/AttributePositionTable.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <new>

namespace sg {

namespace {

constexpr std::size_t MinimumCapacity = 16;
/// Old slots moved at each insertion: a grown table holds half its
/// capacity's entries, and reaches its own limit after that many more
/// insertions, so two would do; four leave room for the duplicates.
constexpr std::size_t SlotsMovedPerInsertion = 4;

/// The first slot of `attribute`'s probe in `capacity` slots.
std::size_t firstSlotOf(const db::Attribute* attribute, std::size_t capacity)
{
    // Fibonacci hashing: the multiply spreads the address's middle bits,
    // which tell heap blocks apart, over the top bits kept.
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(attribute));
    const int shift = 64 - std::countr_zero(capacity);
    return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> shift);
}

} // namespace

void AttributePositionTable::Slots::Free::operator()(Slot* array) const { std::free(array); }

AttributePositionTable::Slots AttributePositionTable::makeSlots(std::size_t capacity)
{
    // Zeroed by calloc: a large array comes as fresh pages, filled in as
    // they are first written rather than all at once here.
    auto* slots = static_cast<Slot*>(std::calloc(capacity, sizeof(Slot)));
    if (!slots)
        throw std::bad_alloc();
    return {std::unique_ptr<Slot[], Slots::Free>(slots), capacity};
}

AttributePositionTable::Slot& AttributePositionTable::Slots::probe(const db::Attribute* attribute) const
{
    const std::size_t mask = capacity - 1;
    for (std::size_t at = firstSlotOf(attribute, capacity);; at = (at + 1) & mask) {
        Slot& slot = slots[at];
        if (slot.key == attribute || !slot.key)
            return slot;
    }
}

void AttributePositionTable::reserve(std::size_t count)
{
    if (2 * count > m_slots.capacity) {
        grow(std::bit_ceil(std::max(MinimumCapacity, 2 * count)));
        moveOldSlots(m_old.capacity);
    }
}

std::uint32_t AttributePositionTable::find(const db::Attribute* attribute) const
{
    if (m_slots.capacity == 0 || !attribute)
        return Absent;
    if (const Slot& slot = m_slots.probe(attribute); slot.key)
        return slot.value;
    if (m_old.capacity == 0)
        return Absent;
    const Slot& old = m_old.probe(attribute);
    return old.key ? old.value : Absent;
}

std::pair<std::uint32_t*, bool> AttributePositionTable::insert(const db::Attribute* attribute, std::uint32_t value)
{
    // Moved first: a place answered stays valid until the next insertion.
    moveOldSlots(SlotsMovedPerInsertion);
    if (2 * (m_size + 1) > m_slots.capacity)
        grow(std::max(MinimumCapacity, 2 * m_slots.capacity));
    Slot& slot = m_slots.probe(attribute);
    if (slot.key)
        return {&slot.value, false};
    if (m_old.capacity != 0) {
        // An entry not moved yet is held where it is until it is moved.
        if (Slot& old = m_old.probe(attribute); old.key)
            return {&old.value, false};
    }
    slot = {attribute, value};
    ++m_size;
    return {&slot.value, true};
}

void AttributePositionTable::grow(std::size_t capacity)
{
    // An earlier growth is finished first; the pace of the moves makes
    // that a rare case.
    moveOldSlots(m_old.capacity);
    m_old = std::exchange(m_slots, makeSlots(capacity));
    m_moved = 0;
}

void AttributePositionTable::moveOldSlots(std::size_t count)
{
    if (m_old.capacity == 0)
        return;
    const std::size_t end = std::min(m_old.capacity, m_moved + count);
    for (; m_moved < end; ++m_moved)
        if (const Slot& slot = m_old.slots[m_moved]; slot.key)
            m_slots.probe(slot.key) = slot;
    if (m_moved == m_old.capacity)
        m_old = {};
}

} // namespace sg
