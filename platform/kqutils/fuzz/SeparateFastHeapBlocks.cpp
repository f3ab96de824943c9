// Linked into every fuzz target: before the target runs, the fast heaps give
// every block an allocation of its own, so that AddressSanitizer reports an
// overflow of one block instead of letting it run into the next.

#include "platform/kqutils/FastHeap.h"

namespace {

[[maybe_unused]] const bool g_fuzzTargetsSeparateFastHeapBlocks = [] {
    KQutils::separateFastHeapBlocks(true);
    return true;
}();

} // namespace
