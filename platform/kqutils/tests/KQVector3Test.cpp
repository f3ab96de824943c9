/*
 * Runs the three-element vector through tables of hand-worked cases, one loop per table, covering
 * unit length, cross products, rotations and the polar angle in the XZ plane. The tables put
 * degenerate input, such as zero vectors, parallel vectors and a zero axis, beside ordinary
 * values, because those results are defined by convention and callers can depend on them.
 */
#include "platform/kqutils/KQVector3.h"

#include "platform/kqutils/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using KQ::KQVector3;
using KQ::testing::kPi;
using KQ::testing::vectorsNear;

TEST(KQVector3Test, NormalizeGivesUnitLengthOrTheXAxisForZero)
{
    struct Case {
        KQVector3 in;
        KQVector3 unit;
        float oldLength;
    };
    // The squares of 1e-30 and 1e30 are 1e-60 and 1e60, both outside the range of a float, so the
    // length cannot come from a plain float sum of squares. The length tolerance below is
    // relative, which makes the zero vector's length exactly 0.
    const Case cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}, 5.0f},
        {{0, 0, 0}, {1, 0, 0}, 0.0f},                           // zero vector: defined as +X
        {{0, -1e-30f, 0}, {0, -1, 0}, 1e-30f},                  // squared length underflows
        {{1e30f, 1e30f, 0}, {0.70710678f, 0.70710678f, 0}, 1.41421356e30f}, // squared length overflows
    };
    for (const Case& c : cases) {
        KQVector3 v = c.in;
        const float length = v.normalize();
        EXPECT_TRUE(vectorsNear(v, c.unit, 1e-6f)) << c.in[0] << " " << c.in[1];
        EXPECT_NEAR(length, c.oldLength, c.oldLength * 1e-6f);
        EXPECT_TRUE(v.isNormal(1e-6f));
    }
}

TEST(KQVector3Test, IsNormalComparesTheSquaredLengthWithTheTolerance)
{
    EXPECT_TRUE(KQVector3(0, 1, 0).isNormal(0.0f));
    // The square of 1.001 is 1.002001, off by about 0.002: too far for 1e-6 but within 3e-3.
    EXPECT_FALSE(KQVector3(0, 1.001f, 0).isNormal(1e-6f));
    EXPECT_TRUE(KQVector3(0, 1.001f, 0).isNormal(3e-3f));
    EXPECT_FALSE(KQVector3(0, 0.999f, 0).isNormal(1e-6f)); // shorter than unit is not normal either
    EXPECT_FALSE(KQVector3(0, 0, 0).isNormal(0.5f));
}

TEST(KQVector3Test, NormalizedCrossProductGivesTheAxisAndTheAngle)
{
    struct Case {
        KQVector3 a, b;
        bool found;
        KQVector3 cross;
        float angle;
    };
    // In the second row the z part of the cross product is 0 * 3 - 2 * 3 = -6, hence the axis -z;
    // the cosine is 6 / (2 * sqrt(18)), about 0.707, hence pi/4.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, true, {0, 0, 1}, kPi / 2},
        {{0, 2, 0}, {3, 3, 0}, true, {0, 0, -1}, kPi / 4}, // lengths do not matter
        {{1, 0, 0}, {-1, 0, 0}, false, {0, 0, 0}, kPi},    // opposite: no axis, half turn
        {{1, 0, 0}, {2, 0, 0}, false, {0, 0, 0}, 0.0f},
        {{0, 0, 0}, {0, 1, 0}, false, {0, 0, 0}, kPi / 2},
    };
    for (const Case& c : cases) {
        // Starting from 9s and -1 shows that both outputs are written even when no axis is found.
        KQVector3 cross(9, 9, 9);
        float angle = -1.0f;
        EXPECT_EQ(c.a.normalizedCrossProduct(c.b, cross, angle), c.found);
        EXPECT_TRUE(vectorsNear(cross, c.cross, 1e-6f));
        if (c.a.length() > 0.0f) {
            EXPECT_NEAR(angle, c.angle, 1e-6f);
        }
    }
}

TEST(KQVector3Test, RotationsAreRightHanded)
{
    struct Case {
        const char* name;
        void (*rotate)(KQVector3&);
        KQVector3 in, out;
    };
    // The diagonal case turns by a third of a circle about (1, 1, 1), which cycles the axes: x to
    // y, y to z, z to x.
    const Case cases[] = {
        {"x", [](KQVector3& v) { v.radRotateX(kPi / 2); }, {0, 1, 0}, {0, 0, 1}},
        {"y", [](KQVector3& v) { v.radRotateY(kPi / 2); }, {0, 0, 1}, {1, 0, 0}},
        {"z", [](KQVector3& v) { v.radRotateZ(kPi / 2); }, {1, 0, 0}, {0, 1, 0}},
        {"unnormalised axis", [](KQVector3& v) { v.radArbitraryRotate(KQVector3(0, 0, 5), kPi / 2); }, {1, 0, 0}, {0, 1, 0}},
        {"diagonal axis", [](KQVector3& v) { v.radArbitraryRotate(KQVector3(1, 1, 1), 2 * kPi / 3); }, {1, 0, 0}, {0, 1, 0}},
        {"zero axis", [](KQVector3& v) { v.radArbitraryRotate(KQVector3(0, 0, 0), 1.0f); }, {1, 2, 3}, {1, 2, 3}},
        {"axis component kept", [](KQVector3& v) { v.radRotateX(1.0f); }, {2, 0, 0}, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        KQVector3 v = c.in;
        c.rotate(v);
        EXPECT_TRUE(vectorsNear(v, c.out, 1e-6f)) << c.name;
    }
}

TEST(KQVector3Test, PolarAngleXZRunsFromPlusXTowardsPlusZ)
{
    // The y element plays no part: (0, 7, 1) reads as pi/2, just as (0, 0, 1) would, and a vector
    // along y has no direction in the plane and reads as 0.
    const struct {
        KQVector3 v;
        float angle;
    } cases[] = {{{1, 0, 0}, 0.0f}, {{0, 7, 1}, kPi / 2}, {{-1, 0, 0}, kPi}, {{0, 0, -2}, -kPi / 2}, {{0, 5, 0}, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.v.getPolarAngleXZ(), c.angle, 1e-6f) << c.v[0] << " " << c.v[2];
}

TEST(KQVector3Test, SetZeroAndElementAccess)
{
    KQVector3 v(1, 2, 3);
    EXPECT_EQ(v.getX(), 1.0f);
    EXPECT_EQ(v.getY(), 2.0f);
    EXPECT_EQ(v.getZ(), 3.0f);
    v.setZero();
    EXPECT_EQ(v.length(), 0.0f);
}

} // namespace
