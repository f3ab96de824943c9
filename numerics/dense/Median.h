#pragma once
/// \file
/// KQP::selectMedian: the median of a vector in time linear in its count.
///
/// Vector::median() sorts a copy with an exchange sort, whose cost grows
/// with the square of the count; the smoothers of the motion filter take the
/// median of one error per frame of a track, tens of thousands of values, on
/// every pass. This fast path selects the middle values instead and gives
/// the same value as Vector::median() for every vector without a NaN; a
/// vector holding a NaN, whose order only the exchange sort defines, takes
/// Vector::median() itself.

#include "numerics/dense/Vector.h"

#include <algorithm>
#include <cstdint>

namespace KQP {

/// The middle value of the sorted elements, the mean of the two middle
/// values for an even count: Vector::median()'s value. Needs an element.
template <class T>
T selectMedian(const Vector<T>& v)
{
    const uint32_t n = v.size();
    for (uint32_t i = 0; i < n; ++i)
        if (v[i] != v[i])
            return v.median();
    Vector<T> selected(v);
    T* d = selected.data();
    const uint32_t h = n / 2;
    std::nth_element(d, d + h, d + n);
    const T upper = d[h];
    if (n % 2 == 1)
        return upper;
    // Vector::median() adds the two middle values of a descending sort, the
    // upper one first; the same order of operands gives the same sum.
    const T lower = *std::max_element(d, d + h);
    return (upper + lower) / static_cast<T>(2);
}

} // namespace KQP
