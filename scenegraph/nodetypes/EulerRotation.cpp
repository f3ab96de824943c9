#include "scenegraph/nodetypes/EulerRotation.h"

#include <array>
#include <cmath>

namespace sg {

namespace {

using Rows3 = std::array<std::array<double, 3>, 3>;

/// The row-vector rotation about `axis` (0 x, 1 y, 2 z) by `angle`.
Rows3 axisRotation(int axis, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    switch (axis) {
    case 0:
        return {{{1, 0, 0}, {0, c, s}, {0, -s, c}}};
    case 1:
        return {{{c, 0, -s}, {0, 1, 0}, {s, 0, c}}};
    default:
        return {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
    }
}

Rows3 product(const Rows3& a, const Rows3& b)
{
    Rows3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return r;
}

/// The axes of each order, first applied first.
constexpr int kAxes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

} // namespace

KQP::Matrix34 eulerRotation(int order, const KQP::Vector3& angles)
{
    KQP::Matrix34 m(1);
    // No turn at all is the identity exactly; most pre- and post-rotations
    // are left at zero, so their three sines and cosines are spared.
    if (order < 0 || order > 5 || (angles.x == 0.0f && angles.y == 0.0f && angles.z == 0.0f))
        return m;
    const int* axes = kAxes[order];
    const Rows3 r = product(product(axisRotation(axes[0], angles[axes[0]]), axisRotation(axes[1], angles[axes[1]])),
                            axisRotation(axes[2], angles[axes[2]]));
    for (int i = 0; i < 3; ++i)
        m.rows[i].set(float(r[i][0]), float(r[i][1]), float(r[i][2]));
    m.orthonormalise();
    return m;
}

} // namespace sg
