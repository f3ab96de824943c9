#pragma once
/// \file
/// sg::ExactInputCache: recent results of a curve evaluation keyed by the
/// exact float input, in a small direct-mapped table: an input has one slot
/// (by a hash of its bits) and a new result takes the slot over. Asking
/// again for the inputs just evaluated (a redraw, an array of the same
/// times, the outputs read again at the current frame) is one probe, and a
/// playback of many frames keeps the table the same few kilobytes instead
/// of growing a structure that every later lookup has to wade through.
/// Inputs compare as floats do: 0 and -0 are one input; a NaN is never kept.
///
/// A curve whose keys are written between its evaluations (a simulation
/// recording one key per frame) is cleared after every write with one or
/// two results kept: the table notes the slots of the first few results
/// since it was last cleared and empties only those, so that a clear costs
/// what was kept, not the whole table.

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sg {

template <typename Value, std::size_t SlotCount = 256>
class ExactInputCache {
    static_assert(std::has_single_bit(SlotCount), "the slot count is a power of two");

public:
    /// The result kept for `input`, or null.
    const Value* find(float input) const
    {
        if (m_slots.empty() || std::isnan(input))
            return nullptr;
        const std::uint32_t key = keyOf(input);
        const Slot& slot = m_slots[slotOf(key)];
        return slot.key == key ? &slot.value : nullptr;
    }

    /// Keeps `value` for `input`, in place of whatever its slot held.
    void insert(float input, const Value& value)
    {
        if (std::isnan(input))
            return;
        if (m_slots.empty())
            m_slots.assign(SlotCount, Slot{kEmpty, Value{}});
        const std::uint32_t key = keyOf(input);
        const std::size_t slot = slotOf(key);
        m_slots[slot] = {key, value};
        if (m_keptSinceClear < kNotedSlots)
            m_notedSlots[m_keptSinceClear] = static_cast<SlotIndex>(slot);
        if (m_keptSinceClear <= kNotedSlots)
            ++m_keptSinceClear;
    }

    /// Forgets every result (the table's memory stays for the next ones).
    void clear()
    {
        if (m_keptSinceClear > kNotedSlots) {
            for (Slot& slot : m_slots)
                slot.key = kEmpty;
        } else {
            for (std::size_t i = 0; i < m_keptSinceClear; ++i)
                m_slots[m_notedSlots[i]].key = kEmpty;
        }
        m_keptSinceClear = 0;
    }
    /// The number of results kept.
    std::size_t size() const
    {
        std::size_t n = 0;
        for (const Slot& slot : m_slots)
            n += slot.key != kEmpty ? 1 : 0;
        return n;
    }
    static constexpr std::size_t capacity() { return SlotCount; }

private:
    struct Slot {
        std::uint32_t key;
        Value value;
    };
    /// A NaN pattern: no kept input has it.
    static constexpr std::uint32_t kEmpty = 0x7fc00001u;

    static std::uint32_t keyOf(float input) { return std::bit_cast<std::uint32_t>(input == 0.0f ? 0.0f : input); }
    static std::size_t slotOf(std::uint32_t k)
    {
        k ^= k >> 16;
        k *= 0x7feb352dU;
        k ^= k >> 15;
        return k & (SlotCount - 1);
    }

    /// How many slots taken since the last clear are noted; past that a
    /// clear empties every slot.
    static constexpr std::size_t kNotedSlots = 4;
    using SlotIndex = std::uint16_t;
    static_assert(SlotCount <= std::size_t(1) << 16, "a slot index fits its note");

    std::vector<Slot> m_slots;
    std::array<SlotIndex, kNotedSlots> m_notedSlots{};
    /// Results kept since the last clear, counted up to kNotedSlots + 1.
    std::size_t m_keptSinceClear = 0;
};

} // namespace sg
