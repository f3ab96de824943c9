#pragma once
/// \file
/// How the task-control runtime takes memory: every object it owns is
/// allocated once, when the owner is built or created, through the owner's
/// optional allocator record (kqc::Allocator), or through the numerics' heap
/// (KQP::allocate) when it has none. Each allocation names the source file
/// and the function that asks, so that an allocator can attribute it.

#include "numerics/dense/MemoryHooks.h"
#include "simulation/src/KQCharacter/Character.h"

#include <cstddef>
#include <new>
#include <utility>

namespace kqc {

/// The file (without extension) and function an allocation is made for.
struct AllocationSite {
    const char* file;
    const char* function;
    int line;
};

/// size bytes from the allocator, or the numerics' heap without one.
/// Throws std::bad_alloc when no memory is left, as the matrices do.
inline void* allocateBlock(Allocator* allocator, std::size_t size, const AllocationSite& site)
{
    void* memory = allocator != nullptr
                       ? allocator->allocate(size, allocator->userData, site.file, site.line, site.function)
                       : KQP::allocate(static_cast<uint32_t>(size));
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

/// Returns a block of allocateBlock() the same way.
inline void releaseBlock(Allocator* allocator, void* memory, const AllocationSite& site)
{
    if (allocator != nullptr)
        allocator->release(memory, 0, site.file, site.line, site.function);
    else
        KQP::deallocate(memory);
}

/// A T built in a block of allocateBlock().
template <class T, class... Args>
T* createObject(Allocator* allocator, const AllocationSite& site, Args&&... args)
{
    void* memory = allocateBlock(allocator, sizeof(T), site);
    try {
        return new (memory) T(std::forward<Args>(args)...);
    } catch (...) {
        releaseBlock(allocator, memory, site);
        throw;
    }
}

/// Destroys and releases an object of createObject() and sets the pointer
/// to null; nothing for a null pointer.
template <class T>
void destroyObject(Allocator* allocator, T*& object, const AllocationSite& site)
{
    if (object == nullptr)
        return;
    object->~T();
    releaseBlock(allocator, object, site);
    object = nullptr;
}

/// count plain values (ints, doubles) in one block; null for count 0.
template <class T>
T* createArray(Allocator* allocator, int count, const AllocationSite& site)
{
    if (count <= 0)
        return nullptr;
    return static_cast<T*>(allocateBlock(allocator, sizeof(T) * static_cast<std::size_t>(count), site));
}

/// Releases an array of createArray() and sets the pointer to null.
template <class T>
void destroyArray(Allocator* allocator, T*& array, const AllocationSite& site)
{
    if (array == nullptr)
        return;
    releaseBlock(allocator, array, site);
    array = nullptr;
}

} // namespace kqc
