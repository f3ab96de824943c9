#include "scenegraph/nodetypes/EulerRotation.h"

#include <cmath>
#include <iterator>

namespace sg {

namespace {

/// The rotation `m` followed by the turn about `Axis` with cosine c and sine
/// s: m x R(Axis). Only the two columns other than the axis change, column
/// u = (Axis + 1) % 3 and v = (Axis + 2) % 3: u' = u c - v s, v' = u s + v c.
template <int Axis>
void turnAbout(KQP::Matrix34& m, float c, float s)
{
    constexpr int u = (Axis + 1) % 3, v = (Axis + 2) % 3;
    for (int r = 0; r < 3; ++r) {
        const float a = m.rows[r][u], b = m.rows[r][v];
        m.rows[r][u] = a * c - b * s;
        m.rows[r][v] = a * s + b * c;
    }
}

/// The turns about First, Second and Third in that order, from the identity
/// `m` (the first turn written directly).
template <int First, int Second, int Third>
void compose(KQP::Matrix34& m, const float (&c)[3], const float (&s)[3])
{
    constexpr int u = (First + 1) % 3, v = (First + 2) % 3;
    m.rows[u][u] = c[First];
    m.rows[u][v] = s[First];
    m.rows[v][u] = -s[First];
    m.rows[v][v] = c[First];
    turnAbout<Second>(m, c[Second], s[Second]);
    turnAbout<Third>(m, c[Third], s[Third]);
}

using Composer = void (*)(KQP::Matrix34&, const float (&)[3], const float (&)[3]);

/// compose for each EulerOrder value, in value order.
constexpr Composer composers[] = {compose<0, 1, 2>, compose<0, 2, 1>, compose<1, 0, 2>,
                                  compose<1, 2, 0>, compose<2, 0, 1>, compose<2, 1, 0>};

} // namespace

KQP::Matrix34 eulerRotation(int order, const KQP::Vector3& angles)
{
    KQP::Matrix34 m(1);
    // No turn at all is the identity exactly; most pre- and post-rotations
    // are left at zero, so their three sines and cosines are spared.
    if (order < 0 || order >= static_cast<int>(std::size(composers)) || (angles.x == 0.0f && angles.y == 0.0f && angles.z == 0.0f))
        return m;
    float c[3], s[3];
    for (int i = 0; i < 3; ++i) {
        c[i] = std::cos(angles[i]);
        s[i] = std::sin(angles[i]);
    }
    composers[order](m, c, s);
    m.orthonormalise();
    return m;
}

} // namespace sg
