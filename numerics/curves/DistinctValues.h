#pragma once
/// \file
/// Splitting a sorted vector into runs of equal values and expanding runs
/// back into a vector; the curves use them for knot multiplicities.

#include "numerics/dense/Vector.h"

#include <cstdint>

namespace KQP {

/// values receives one element per run of equal consecutive elements of the
/// sorted vector v and multiplicities the run lengths; both are replaced by
/// vectors of exactly the number of runs (empty for an empty v).
template <class T>
void distinctValues(const Vector<T>& v, Vector<T>& values, Vector<int>& multiplicities)
{
    uint32_t runs = 0;
    for (uint32_t i = 0; i < v.size(); ++i)
        if (i == 0 || !(v[i] == v[i - 1]))
            ++runs;
    Vector<T> vals(runs);
    Vector<int> counts(runs);
    int32_t run = -1;
    for (uint32_t i = 0; i < v.size(); ++i) {
        if (i == 0 || !(v[i] == v[i - 1])) {
            ++run;
            vals[run] = v[i];
            counts[run] = 0;
        }
        ++counts[run];
    }
    values.swap(vals);
    multiplicities.swap(counts);
}

/// out is replaced by values[0] repeated multiplicities[0] times, then
/// values[1] multiplicities[1] times, and so on (negative counts count as 0).
template <class T>
void expandDistinctValues(Vector<T>& out, const Vector<T>& values, const Vector<int>& multiplicities)
{
    uint32_t total = 0;
    for (uint32_t i = 0; i < values.size(); ++i)
        total += multiplicities[i] > 0 ? static_cast<uint32_t>(multiplicities[i]) : 0u;
    Vector<T> expanded(total);
    uint32_t k = 0;
    for (uint32_t i = 0; i < values.size(); ++i)
        for (int j = 0; j < multiplicities[i]; ++j)
            expanded[k++] = values[i];
    out.swap(expanded);
}

} // namespace KQP
