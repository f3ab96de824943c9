#pragma once
/// \file
/// The replaceable table of memory functions of the numerics: allocation,
/// aligned allocation, zeroed allocation, release and copy.
///
/// The table is process-wide (one per library that compiles these headers)
/// and unsynchronised: install hooks before other threads allocate through
/// them. It starts with the default set installed, so helpers that allocate
/// through it work before a program installs hooks of its own.

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace KQP {

using AllocateHook = void* (*)(uint32_t size);
using AllocateAlignedHook = void* (*)(uint32_t size, uint32_t alignment);
using AllocateZeroedHook = void* (*)(uint32_t size);
using DeallocateHook = void (*)(void* pointer);
using CopyMemoryHook = void* (*)(void* destination, const void* source, uint32_t size);

namespace detail {

/// Aligned allocation from the runtime library; null on failure or when the
/// alignment is not a power of two. Alignments below the pointer size are
/// raised to it (the runtime's aligned allocator requires that).
inline void* defaultAllocateAligned(uint32_t size, uint32_t alignment)
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0)
        return nullptr;
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    void* p = nullptr;
    if (posix_memalign(&p, alignment, size) != 0)
        return nullptr;
    return p;
}

inline void* defaultAllocate(uint32_t size) { return defaultAllocateAligned(size, 16); }

/// Aligned allocation (alignment 4) with every byte set to 0; null when the
/// allocation fails (nothing is written then).
inline void* defaultAllocateZeroed(uint32_t size)
{
    void* p = defaultAllocateAligned(size, 4);
    if (p != nullptr)
        std::memset(p, 0, size);
    return p;
}

inline void defaultDeallocate(void* pointer) { std::free(pointer); }

inline void* defaultCopyMemory(void* destination, const void* source, uint32_t size)
{
    return std::memcpy(destination, source, size);
}

/// The five installed hooks.
struct MemoryHookTable {
    AllocateHook allocate = &defaultAllocate;
    AllocateAlignedHook allocateAligned = &defaultAllocateAligned;
    AllocateZeroedHook allocateZeroed = &defaultAllocateZeroed;
    DeallocateHook deallocate = &defaultDeallocate;
    CopyMemoryHook copyMemory = &defaultCopyMemory;
};

inline MemoryHookTable memoryHooks;

} // namespace detail

/// Installs five memory functions; every later call of the invokers below
/// goes through them. Null arguments are not allowed.
inline void setMemoryHooks(AllocateHook allocate, AllocateAlignedHook allocateAligned,
                           AllocateZeroedHook allocateZeroed, DeallocateHook deallocate, CopyMemoryHook copyMemory)
{
    detail::memoryHooks = {allocate, allocateAligned, allocateZeroed, deallocate, copyMemory};
}

/// Installs the defaults: aligned allocation from the runtime library
/// (alignment 16, the given alignment, alignment 4 zeroed), its release, and
/// memcpy.
inline void setDefaultMemoryHooks() { detail::memoryHooks = detail::MemoryHookTable{}; }

/// Allocates size bytes through the installed hook; null on failure. Release
/// the block with deallocate().
inline void* allocate(uint32_t size) { return detail::memoryHooks.allocate(size); }

/// Allocates size bytes aligned to alignment (a power of two); null on failure.
inline void* allocateAligned(uint32_t size, uint32_t alignment)
{
    return detail::memoryHooks.allocateAligned(size, alignment);
}

/// Allocates size zeroed bytes; null on failure.
inline void* allocateZeroed(uint32_t size) { return detail::memoryHooks.allocateZeroed(size); }

/// Releases a block from one of the allocators above.
inline void deallocate(void* pointer) { detail::memoryHooks.deallocate(pointer); }

/// Copies size bytes and returns the destination.
inline void* copyMemory(void* destination, const void* source, uint32_t size)
{
    return detail::memoryHooks.copyMemory(destination, source, size);
}

} // namespace KQP
