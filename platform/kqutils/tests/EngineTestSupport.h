#pragma once
/// \file
/// Helpers of the math engine tests: seeded random rotations and matrix
/// comparisons with a readable failure message.

#include "platform/kqutils/KQMatrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace KQ::testing {

inline constexpr float kPi = 3.14159265f;

/// Seeded, so a failing case can be replayed.
class RandomSource {
public:
    explicit RandomSource(unsigned seed) : m_engine(seed) {}
    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(m_engine); }
    KQVector3 vector(float low, float high) { return KQVector3(uniform(low, high), uniform(low, high), uniform(low, high)); }
    /// A unit quaternion (w, x, y, z) with w >= 0.
    KQVector4 unitQuaternion()
    {
        KQVector4 q(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
        q.normalize2();
        if (q[0] < 0.0f)
            q.setElements(-q[0], -q[1], -q[2], -q[3]);
        return q;
    }
    /// An affine matrix: random rotation, row scales in [0.5, 2], translation.
    KQMatrix4 affine()
    {
        KQMatrix4 m;
        m.setOrientationFromQuaternion(unitQuaternion());
        for (int i = 0; i < 3; ++i) {
            const float s = uniform(0.5f, 2.0f);
            for (int j = 0; j < 3; ++j)
                m[i][j] *= s;
        }
        m.translate(vector(-10, 10));
        return m;
    }

private:
    std::mt19937 m_engine;
};

inline ::testing::AssertionResult matricesNear(const KQMatrix4& a, const KQMatrix4& b, float tolerance)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!(std::fabs(a[i][j] - b[i][j]) <= tolerance))
                return ::testing::AssertionFailure()
                       << "element [" << i << "][" << j << "]: " << a[i][j] << " vs " << b[i][j];
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult vectorsNear(const KQVector3& a, const KQVector3& b, float tolerance)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a[i] - b[i]) <= tolerance))
            return ::testing::AssertionFailure() << "(" << a[0] << ", " << a[1] << ", " << a[2] << ") vs (" << b[0]
                                                 << ", " << b[1] << ", " << b[2] << ")";
    return ::testing::AssertionSuccess();
}

/// Equal as rotations: q and -q are the same turn.
inline ::testing::AssertionResult sameRotation(const KQVector4& a, const KQVector4& b, float tolerance)
{
    const KQVector4 negated(-b[0], -b[1], -b[2], -b[3]);
    if (a.equals(b, tolerance) || a.equals(negated, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a[0] << ", " << a[1] << ", " << a[2] << ", " << a[3] << ") vs ("
                                         << b[0] << ", " << b[1] << ", " << b[2] << ", " << b[3] << ")";
}

} // namespace KQ::testing
