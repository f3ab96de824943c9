#pragma once
/// \file
/// The replaceable allocator of the library's hash tables. A table takes the
/// allocator current when it is built and keeps it for its whole life, so
/// replacing the current allocator later changes nothing for existing tables.

namespace kqtl {

/// Abstract block allocator.
class allocator {
public:
    virtual ~allocator() = default;
    /// A block of at least `size` bytes.
    virtual void* alloc(unsigned size) = 0;
    /// As alloc, with the first `size` bytes zeroed.
    virtual void* calloc(unsigned size) = 0;
    /// Returns a block given by alloc or calloc of this allocator; null is ignored.
    virtual void free(void* block) = 0;
};

/// The process-heap allocator. Every block is 16-byte aligned inside one
/// malloc of size + 16 bytes; the byte before the block holds its offset
/// (1 to 16) from the start of the malloc'ed memory.
class KQTLCRTAllocator : public allocator {
public:
    /// A 16-byte aligned block; null when the process heap has no memory.
    void* alloc(unsigned size) override;
    /// The virtual alloc(), then the first `size` bytes zeroed.
    void* calloc(unsigned size) override;
    void free(void* block) override;
};

/// Makes `a` the current allocator (the object stays the caller's).
void setGlobalAllocator(allocator* a);
/// The current allocator; at load a static KQTLCRTAllocator.
allocator* getGlobalAllocator();
void* globalAlloc(unsigned size);
void* globalCalloc(unsigned size);
void globalFree(void* block);

} // namespace kqtl
