#pragma once
/// \file
/// Byte-order reversal of values and arrays.

#include <cstddef>
#include <cstdint>
#include <utility>

namespace KQP {

/// Reverses the byte order of one value in place: size 1 nothing, size 2
/// the two bytes exchanged, size 4 the four bytes reversed; any other size
/// reverses each of the first size / 4 32-bit words in place and leaves the
/// remaining bytes alone (an 8-byte value keeps its halves in place).
inline void swapEndian(void* data, uint32_t size)
{
    auto* b = static_cast<unsigned char*>(data);
    if (size == 1)
        return;
    if (size == 2) {
        std::swap(b[0], b[1]);
        return;
    }
    for (uint32_t word = 0; word < size / 4; ++word) {
        unsigned char* w = b + 4 * word;
        std::swap(w[0], w[3]);
        std::swap(w[1], w[2]);
    }
}

/// swapEndian() on each of count consecutive elements of elementSize bytes.
inline void swapEndianArray(void* data, uint32_t count, uint32_t elementSize)
{
    auto* b = static_cast<unsigned char*>(data);
    for (uint32_t i = 0; i < count; ++i)
        swapEndian(b + static_cast<std::size_t>(i) * elementSize, elementSize);
}

} // namespace KQP
