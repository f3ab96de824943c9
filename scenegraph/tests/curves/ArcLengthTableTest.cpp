// The two lookups of an arc-length table, on a hand-made table: the
// interpolation, the ends, and every case that cannot be answered.

#include "scenegraph/curves/CubicPolyBezierBaseCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sg {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/// Uneven steps, so that interpolation between the wrong neighbours shows.
const ArcLengthTable kTable{{0.0f, 0.0f}, {0.5f, 0.1f}, {1.0f, 0.4f}, {2.0f, 1.0f}};

struct LookupCase {
    float input;
    float expected;
};

TEST(ArcLengthTableTest, ArcLengthMapInterpolatesBetweenNeighbouringKeys)
{
    const LookupCase cases[] = {
        {0.0f, 0.0f},    // the first key gives its value
        {0.25f, 0.05f},  // inside the first step
        {0.5f, 0.1f},    // on an inner key
        {0.75f, 0.25f},  // inside the second step
        {1.5f, 0.7f},    // inside the last step
        {2.0f, 1.0f},    // the last key
        {-0.01f, -1.0f}, // below the first key
        {2.01f, -1.0f},  // above the last key
        {kNaN, -1.0f},
    };
    for (const LookupCase& c : cases)
        EXPECT_NEAR(CubicPolyBezier_baseCurve::arcLengthMap(c.input, kTable), c.expected, 1e-6f) << c.input;
}

TEST(ArcLengthTableTest, InverseArcLengthMapInterpolatesBetweenNeighbouringValues)
{
    const LookupCase cases[] = {
        {0.0f, 0.0f}, {0.05f, 0.25f},  {0.1f, 0.5f},   {0.25f, 0.75f}, {0.7f, 1.5f},
        {1.0f, 2.0f}, {-0.01f, -1.0f}, {1.01f, -1.0f}, {kNaN, -1.0f},
    };
    for (const LookupCase& c : cases)
        EXPECT_NEAR(CubicPolyBezier_baseCurve::inverseArcLengthMap(c.input, kTable), c.expected, 1e-6f) << c.input;
}

TEST(ArcLengthTableTest, LookupsAreInverseOfEachOther)
{
    for (float t = 0.0f; t <= 2.0f; t += 0.05f) {
        const float f = CubicPolyBezier_baseCurve::arcLengthMap(t, kTable);
        EXPECT_NEAR(CubicPolyBezier_baseCurve::inverseArcLengthMap(f, kTable), t, 1e-5f) << t;
    }
}

TEST(ArcLengthTableTest, TablesTooShortGiveMinusOne)
{
    for (const ArcLengthTable& table : {ArcLengthTable{}, ArcLengthTable{{0.0f, 0.0f}}}) {
        EXPECT_EQ(CubicPolyBezier_baseCurve::arcLengthMap(0.0f, table), -1.0f);
        EXPECT_EQ(CubicPolyBezier_baseCurve::inverseArcLengthMap(0.0f, table), -1.0f);
    }
}

// A table that does not start at (0, 0) has no entry before its first one:
// a fraction found there must not be interpolated from before the table.
TEST(ArcLengthTableTest, InverseBelowAFirstValueAboveZeroIsNotReadBeforeTheTable)
{
    const ArcLengthTable table{{1.0f, 0.5f}, {2.0f, 1.0f}};
    EXPECT_EQ(CubicPolyBezier_baseCurve::inverseArcLengthMap(0.25f, table), -1.0f);
    EXPECT_EQ(CubicPolyBezier_baseCurve::inverseArcLengthMap(0.5f, table), 1.0f);
    EXPECT_NEAR(CubicPolyBezier_baseCurve::inverseArcLengthMap(0.75f, table), 1.5f, 1e-6f);
}

// The index answers the inverse lookup by halving where the table walks its
// entries: both must give the same parameter, bit for bit, for every
// fraction of a rising table (repeated values included), outside it and
// for tables too short or not starting at 0.
TEST(ArcLengthTableTest, IndexedInverseAgreesWithTheTable)
{
    const ArcLengthTable tables[] = {
        kTable,
        {{0.0f, 0.0f}, {0.5f, 0.2f}, {1.0f, 0.2f}, {1.5f, 0.2f}, {2.0f, 0.9f}, {3.0f, 1.0f}},
        {{1.0f, 0.5f}, {2.0f, 1.0f}},
        {{0.0f, 0.0f}},
        {},
    };
    for (const ArcLengthTable& table : tables) {
        const ArcLengthIndex index = CubicPolyBezier_baseCurve::indexArcLengthMap(table);
        ASSERT_EQ(index.size(), table.size());
        for (float f = -0.1f; f <= 1.1f; f += 0.0125f)
            EXPECT_EQ(CubicPolyBezier_baseCurve::inverseArcLengthMap(f, index),
                      CubicPolyBezier_baseCurve::inverseArcLengthMap(f, table))
                << f;
        for (float f : {0.0f, 0.2f, 0.5f, 1.0f, kNaN})
            EXPECT_EQ(CubicPolyBezier_baseCurve::inverseArcLengthMap(f, index),
                      CubicPolyBezier_baseCurve::inverseArcLengthMap(f, table))
                << f;
    }
}

} // namespace
} // namespace sg
