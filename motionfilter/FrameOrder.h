#pragma once
/// \file
/// The frame order of the constraint sets: an index permutation by the
/// exchange sort that every set uses, and the copies through it. The sort is
/// not stable, and the order it leaves equal frames in is part of the
/// behaviour (frames 2, 2, 1 come out as 1, the second 2, the first 2), so
/// it is kept exactly rather than replaced by a library sort.

#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <cstdint>
#include <utility>

namespace KQXMotionFilter {

/// The permutation p that lists frames in ascending order: starting from
/// the identity, for each position i and each later j, p[i] and p[j] are
/// exchanged when frame p[i] is strictly greater than frame p[j].
template <class T>
KQP::Vector<uint32_t> frameOrder(const KQP::Vector<T>& frames)
{
    const uint32_t n = frames.size();
    KQP::Vector<uint32_t> order(n);
    for (uint32_t i = 0; i < n; ++i)
        order[i] = i;
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = i + 1; j < n; ++j)
            if (frames[order[i]] > frames[order[j]])
                std::swap(order[i], order[j]);
    return order;
}

/// to[k] = from[order[k]] for every position of order.
template <class V>
void gatherInOrder(const KQP::Vector<uint32_t>& order, const KQP::Vector<V>& from, KQP::Vector<V>& to)
{
    for (uint32_t k = 0; k < order.size(); ++k)
        to[k] = from[order[k]];
}

/// Row k of to = row order[k] of from, for every position of order.
template <class T>
void gatherInOrder(const KQP::Vector<uint32_t>& order, const KQP::Matrix<T>& from, KQP::Matrix<T>& to)
{
    for (uint32_t k = 0; k < order.size(); ++k)
        for (uint32_t c = 0; c < from.numColumns(); ++c)
            to.element(k, c) = from.element(order[k], c);
}

} // namespace KQXMotionFilter
