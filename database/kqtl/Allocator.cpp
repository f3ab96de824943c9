/*
 * Provides the malloc-based aligned allocator and the process-wide pointer to the current one,
 * through which the global functions forward each call. Since globalFree uses whichever allocator
 * is current, a block must be freed while its own allocator is set.
 */
#include "database/kqtl/Allocator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kqtl {

namespace {

KQTLCRTAllocator& defaultAllocator()
{
    static KQTLCRTAllocator instance;
    return instance;
}

allocator*& currentAllocator()
{
    // Being a function-local static, it is set on first use, even during static initialisation
    // elsewhere.
    static allocator* current = &defaultAllocator();
    return current;
}

} // namespace

void* KQTLCRTAllocator::alloc(unsigned size)
{
    auto* raw = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size) + 16));
    if (!raw)
        return nullptr;
    // An address with remainder 8 gives offset 8; remainder 0 gives 16, not 0, leaving room for
    // the offset byte.
    const unsigned offset = 16 - static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(raw) % 16);
    raw[offset - 1] = static_cast<unsigned char>(offset);
    return raw + offset;
}

void* KQTLCRTAllocator::calloc(unsigned size)
{
    void* block = alloc(size);
    if (block)
        std::memset(block, 0, size);
    return block;
}

void KQTLCRTAllocator::free(void* block)
{
    if (!block)
        return;
    auto* p = static_cast<unsigned char*>(block);
    std::free(p - p[-1]);
}

void setGlobalAllocator(allocator* a) { currentAllocator() = a; }
allocator* getGlobalAllocator() { return currentAllocator(); }
void* globalAlloc(unsigned size) { return currentAllocator()->alloc(size); }
void* globalCalloc(unsigned size) { return currentAllocator()->calloc(size); }
void globalFree(void* block) { currentAllocator()->free(block); }

} // namespace kqtl
