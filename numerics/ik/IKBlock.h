#pragma once
/// \file
/// The memory pattern of the IK solver records: every record type answers a
/// requirement query (size, alignment 16) and places itself and its arrays
/// one after another into one block that the caller allocates with 16-byte
/// alignment, owns and frees whole. Records hold pointers into their block, so
/// they are never copied or moved after placement.
///
/// IKBlockCursor is the one mechanism behind both: a cursor over no block
/// only measures, a cursor over a block also places. Every array starts on a
/// 16-byte boundary; record types are 16-byte aligned, so each of their
/// elements does too.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace KQP {

/// Size in bytes and alignment of one record block.
struct IKMemoryRequirements {
    std::size_t size;
    std::size_t alignment;
};

class IKBlockCursor {
public:
    static constexpr std::size_t kAlignment = 16;

    /// A measuring cursor: take() returns null and only advances.
    IKBlockCursor() = default;
    /// A placing cursor over a block of at least the measured size.
    explicit IKBlockCursor(void* block) : base_(static_cast<char*>(block)) {}
    IKBlockCursor(const IKBlockCursor&) = delete;
    IKBlockCursor& operator=(const IKBlockCursor&) = delete;

    /// Reserves count default-initialised T on a 16-byte boundary; returns
    /// them, or null when measuring or count is 0.
    template <class T> T* take(std::size_t count)
    {
        offset_ = alignUp(offset_);
        T* items = nullptr;
        if (base_ != nullptr && count > 0) {
            items = reinterpret_cast<T*>(base_ + offset_);
            for (std::size_t i = 0; i < count; ++i)
                ::new (static_cast<void*>(items + i)) T;
        }
        offset_ += sizeof(T) * count;
        return items;
    }

    bool placing() const { return base_ != nullptr; }
    /// The bytes used so far, rounded up to the alignment.
    std::size_t used() const { return alignUp(offset_); }
    IKMemoryRequirements requirements() const { return {used(), kAlignment}; }

private:
    static std::size_t alignUp(std::size_t n) { return (n + kAlignment - 1) & ~(kAlignment - 1); }

    char* base_ = nullptr;
    std::size_t offset_ = 0;
};

/// Owner of one record block: allocated with the requirements' alignment,
/// freed whole. Records placed in it hold pointers into it, so the block is
/// never copied; moving the owner keeps the block where it is.
class IKBlockStorage {
public:
    IKBlockStorage() = default;

    /// Frees the current block and allocates one of `req` (uninitialised);
    /// false, holding nothing, when the allocation fails.
    bool allocate(const IKMemoryRequirements& req)
    {
        block_.reset();
        const std::size_t alignment = req.alignment < kMinimumAlignment ? kMinimumAlignment : req.alignment;
        const std::size_t size = (req.size + alignment - 1) / alignment * alignment;
        block_.reset(std::aligned_alloc(alignment, size == 0 ? alignment : size));
        return block_ != nullptr;
    }
    void reset() { block_.reset(); }
    void* get() const { return block_.get(); }
    explicit operator bool() const { return block_ != nullptr; }

private:
    static constexpr std::size_t kMinimumAlignment = IKBlockCursor::kAlignment;
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    std::unique_ptr<void, Free> block_;
};

} // namespace KQP
