#pragma once
/// \file
/// Comparisons of floats, vectors and matrices within a few units in the
/// last place: the trigonometry of the C library differs slightly between
/// runtimes, so computed rotations are compared with a tolerance scaled to
/// the magnitude compared (at least that of 1).

#include "numerics/Math3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace sg::test {

/// Units in the last place allowed between computed and expected values.
inline constexpr float kUlps = 4.0f;

inline ::testing::AssertionResult nearFloat(float actual, float expected, float ulps = kUlps)
{
    const float scale = std::max({1.0f, std::fabs(actual), std::fabs(expected)});
    if (std::fabs(actual - expected) <= ulps * FLT_EPSILON * scale)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << ulps << " ulps of " << expected;
}

inline ::testing::AssertionResult nearVector(const KQP::Vector3& actual, const KQP::Vector3& expected,
                                             float ulps = kUlps)
{
    for (int c = 0; c < 3; ++c)
        if (!nearFloat(actual[c], expected[c], ulps))
            return ::testing::AssertionFailure() << "component " << c << ": (" << actual.x << ", " << actual.y
                                                 << ", " << actual.z << ") expected (" << expected.x << ", "
                                                 << expected.y << ", " << expected.z << ")";
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult nearMatrix(const KQP::Matrix34& actual, const KQP::Matrix34& expected,
                                             float ulps = kUlps)
{
    for (int r = 0; r < 4; ++r)
        if (::testing::AssertionResult row = nearVector(actual.rows[r], expected.rows[r], ulps); !row)
            return ::testing::AssertionFailure() << "row " << r << ": " << row.message();
    return ::testing::AssertionSuccess();
}

/// A matrix from its four rows.
inline KQP::Matrix34 rowsMatrix(const KQP::Vector3& r0, const KQP::Vector3& r1, const KQP::Vector3& r2,
                                const KQP::Vector3& t = KQP::Vector3(0, 0, 0))
{
    return KQP::Matrix34(r0, r1, r2, t);
}

} // namespace sg::test
