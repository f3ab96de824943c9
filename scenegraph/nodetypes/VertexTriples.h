#pragma once
/// \file
/// Reading and writing vectors stored as float triples (x, y, z one after
/// the other), as the vertex sets of a mesh hold positions and normals;
/// shared by the node types that deform meshes.

#include "numerics/Math3D.h"

#include <cstddef>
#include <vector>

namespace sg {

/// Triple `index` of `values`; the caller has checked that it lies inside.
inline KQP::Vector3 tripleAt(const float* values, std::size_t index)
{
    const float* v = values + 3 * index;
    return KQP::Vector3(v[0], v[1], v[2]);
}

/// Adds `v` to triple `index` of `values`.
inline void addToTriple(float* values, std::size_t index, const KQP::Vector3& v)
{
    float* out = values + 3 * index;
    out[0] += v.x;
    out[1] += v.y;
    out[2] += v.z;
}

/// Every complete triple of `values` scaled to unit length; a zero triple
/// becomes (1, 0, 0) as KQP::Vector3::normalise makes it. Trailing floats
/// that make no complete triple stay as they are.
inline void normaliseTriples(std::vector<float>& values)
{
    const std::size_t count = values.size() / 3;
    for (std::size_t i = 0; i < count; ++i) {
        KQP::Vector3 v = tripleAt(values.data(), i);
        v.normalise();
        float* out = values.data() + 3 * i;
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    }
}

/// True when each of the three indices from `corners` on lies in [0, count)
/// (a negative index turns into a huge unsigned one and fails too).
inline bool cornersBelow(const int* corners, std::size_t count)
{
    return static_cast<std::size_t>(static_cast<unsigned>(corners[0])) < count &&
           static_cast<std::size_t>(static_cast<unsigned>(corners[1])) < count &&
           static_cast<std::size_t>(static_cast<unsigned>(corners[2])) < count;
}

} // namespace sg
