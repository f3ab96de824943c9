#pragma once
/// \file
/// wxUtils::KQProfilerEntryPool: a fixed number of slots in one block taken
/// once from the numerics' installed aligned allocator (16-byte aligned),
/// with one bit per slot (32 to a word, the first slot of a word in its most
/// significant bit). Taking claims the lowest-numbered free slot; nothing is
/// allocated afterwards. The slot type must be trivially copyable.

#include "numerics/dense/MemoryHooks.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace wxUtils {

template <typename Slot>
class KQProfilerEntryPool {
    static_assert(std::is_trivially_copyable_v<Slot>);

public:
    KQProfilerEntryPool() = default;
    ~KQProfilerEntryPool() { release(); }
    KQProfilerEntryPool(const KQProfilerEntryPool&) = delete;
    KQProfilerEntryPool& operator=(const KQProfilerEntryPool&) = delete;

    /// Makes room for `capacity` slots, all free; false (no room) when the
    /// block cannot be had.
    bool allocate(unsigned capacity)
    {
        release();
        if (capacity == 0)
            return true;
        const uint64_t words = (static_cast<uint64_t>(capacity) + 31) / 32;
        const uint64_t slotsOffset = (words * sizeof(uint32_t) + alignof(Slot) - 1) / alignof(Slot) * alignof(Slot);
        const uint64_t bytes = slotsOffset + static_cast<uint64_t>(capacity) * sizeof(Slot);
        if (bytes > UINT32_MAX)
            return false;
        m_block = KQP::allocateAligned(static_cast<uint32_t>(bytes), 16);
        if (!m_block)
            return false;
        m_bits = static_cast<uint32_t*>(m_block);
        std::memset(m_bits, 0, words * sizeof(uint32_t));
        m_slots = reinterpret_cast<Slot*>(static_cast<char*>(m_block) + slotsOffset);
        m_words = static_cast<unsigned>(words);
        m_capacity = capacity;
        m_free = capacity;
        return true;
    }

    /// The lowest-numbered free slot, zeroed; null when none is free.
    Slot* take()
    {
        for (unsigned w = 0; w < m_words; ++w) {
            if (m_bits[w] == 0xFFFFFFFFu)
                continue;
            for (unsigned b = 0; b < 32; ++b) {
                const uint32_t mask = 0x80000000u >> b;
                const unsigned index = w * 32 + b;
                if (index >= m_capacity)
                    return nullptr;
                if ((m_bits[w] & mask) == 0) {
                    m_bits[w] |= mask;
                    --m_free;
                    std::memset(static_cast<void*>(&m_slots[index]), 0, sizeof(Slot));
                    return &m_slots[index];
                }
            }
        }
        return nullptr;
    }

    /// Frees a slot taken from this pool; anything else is ignored.
    void give(Slot* slot)
    {
        if (!slot || slot < m_slots || slot >= m_slots + m_capacity)
            return;
        const auto index = static_cast<unsigned>(slot - m_slots);
        const uint32_t mask = 0x80000000u >> (index % 32);
        if (m_bits[index / 32] & mask) {
            m_bits[index / 32] &= ~mask;
            ++m_free;
        }
    }

    unsigned getCapacity() const { return m_capacity; }
    unsigned getFreeCount() const { return m_free; }
    /// The slot's number, -1 for a pointer outside the pool.
    int indexOf(const Slot* slot) const
    {
        return slot && slot >= m_slots && slot < m_slots + m_capacity ? static_cast<int>(slot - m_slots) : -1;
    }

private:
    void release()
    {
        if (m_block)
            KQP::deallocate(m_block);
        m_block = nullptr;
        m_bits = nullptr;
        m_slots = nullptr;
        m_words = m_capacity = m_free = 0;
    }

    void* m_block = nullptr;
    uint32_t* m_bits = nullptr;
    Slot* m_slots = nullptr;
    unsigned m_words = 0;
    unsigned m_capacity = 0;
    unsigned m_free = 0;
};

} // namespace wxUtils
