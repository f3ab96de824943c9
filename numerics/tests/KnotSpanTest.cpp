#include "numerics/curves/KnotSpan.h"
#include "CurveTestUtil.h"
#include "numerics/curves/BSplineCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using KQP::BSplineCurve;
using KQP::KnotSpan;
using KQP::Vector;
using KQPTest::bspline;
using KQPTest::vec;

template <class T>
class KnotSpanTest : public ::testing::Test {
protected:
    /// Cubic with knots [0, 0, 0, 0, 1, 2, 2, 2, 2] (5 control points).
    BSplineCurve<T> cubic{4, 1, vec<T>({0, 0, 0, 0, 1, 2, 2, 2, 2})};
};
using RealTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(KnotSpanTest, RealTypes);

TEST(KnotSpanRecordTest, DefaultsAndSetters)
{
    KnotSpan s;
    EXPECT_EQ(s.status(), -1);
    EXPECT_EQ(s.index(), 0);
    EXPECT_EQ(s.multiplicity(), 0);
    s.setStatus(1);
    s.setIndex(4);
    s.setMultiplicity(2);
    EXPECT_EQ(s.status(), 1);
    EXPECT_EQ(s.index(), 4);
    EXPECT_EQ(s.multiplicity(), 2);
    const KnotSpan t(0, 3, 1);
    EXPECT_EQ(t.index(), 3);
}

struct LocateCase {
    double x;
    int status;
    uint32_t index;
};

TYPED_TEST(KnotSpanTest, LocateSpanWithoutHint)
{
    using T = TypeParam;
    const LocateCase cases[] = {{1.5, 0, 4}, {2, 0, 4}, {-1, -1, 0}, {3, 1, 4}, {0, 0, 3}, {0.5, 0, 3}, {1, 0, 4}};
    for (const LocateCase& c : cases) {
        uint32_t index = 99;
        EXPECT_EQ(this->cubic.locateSpan(T(c.x), index, false), c.status) << c.x;
        EXPECT_EQ(index, c.index) << c.x;
        EXPECT_EQ(this->cubic.findSpanIndex(T(c.x), index, false), c.status) << c.x;
    }
}

struct HintCase {
    uint32_t hint;
    double x;
    uint32_t index;
};

TYPED_TEST(KnotSpanTest, LocateSpanWithHintsFromAnywhere)
{
    using T = TypeParam;
    const HintCase cases[] = {
        {0, 1.5, 4}, // forward: end of the run at 3 misses, 4 hits
        {7, 0.5, 3}, // backward past the equal knots 6 and 5
        {3, 0.5, 3}, {4, 0.25, 3}, {2, 1.99, 4}, {0, 0.1, 3}, {8, 0.5, 3}, {5, 1.0, 4},
    };
    for (const HintCase& c : cases) {
        uint32_t index = c.hint;
        EXPECT_EQ(this->cubic.locateSpan(T(c.x), index, true), 0) << "hint " << c.hint << " x " << c.x;
        EXPECT_EQ(index, c.index) << "hint " << c.hint << " x " << c.x;
    }
}

TYPED_TEST(KnotSpanTest, HintsAgreeWithBisectionOnLongKnotVectors)
{
    using T = TypeParam;
    BSplineCurve<T> c(3, 1, vec<T>({0, 0, 0, 1, 1, 2, 3, 3, 3, 4, 5, 6, 7, 7, 7}));
    for (uint32_t hint = 0; hint < 15; ++hint) {
        for (T x = T(0); x <= T(7); x += T(0.25)) {
            uint32_t expected = 0, index = hint;
            const int status = c.locateSpan(x, expected, false);
            EXPECT_EQ(c.locateSpan(x, index, true), status);
            EXPECT_EQ(index, expected) << "hint " << hint << " x " << x;
        }
    }
}

TYPED_TEST(KnotSpanTest, LocateSpansCarriesTheHint)
{
    using T = TypeParam;
    Vector<int> spans(3, -5);
    EXPECT_FALSE(this->cubic.locateSpans(vec<T>({0.5, 1.5, 3}), spans));
    EXPECT_EQ(spans, vec<int>({3, 4, 4}));
    EXPECT_TRUE(this->cubic.findSpanIndices(vec<T>({0, 1, 2}), spans));
    EXPECT_EQ(spans, vec<int>({3, 4, 4}));
}

struct FindCase {
    double x;
    int status, index, multiplicity;
};

TYPED_TEST(KnotSpanTest, FindSpanReportsMultiplicity)
{
    using T = TypeParam;
    const FindCase cases[] = {{1, 0, 4, 1}, {0, 0, 3, 4}, {2, 0, 4, 4}, {0.5, 0, 3, 0}, {-1, -1, 0, 0}, {5, 1, 4, 0}};
    for (const FindCase& c : cases) {
        KnotSpan span;
        this->cubic.findSpan(T(c.x), span);
        EXPECT_EQ(span.status(), c.status) << c.x;
        EXPECT_EQ(span.index(), c.index) << c.x;
        EXPECT_EQ(span.multiplicity(), c.multiplicity) << c.x;
    }
}

// Regression: a parameter that is not a number satisfies no comparison, so
// the bisection never ended. It is now reported as outside the knots.
TYPED_TEST(KnotSpanTest, NotANumberIsOutsideTheKnots)
{
    using T = TypeParam;
    const T nan = std::numeric_limits<T>::quiet_NaN();
    for (bool useHint : {false, true}) {
        uint32_t index = 2;
        EXPECT_EQ(this->cubic.locateSpan(nan, index, useHint), -1);
        EXPECT_EQ(index, 0u);
    }
    KnotSpan span(0, 3, 3);
    this->cubic.findSpan(nan, span);
    EXPECT_EQ(span.status(), -1);
    EXPECT_EQ(span.multiplicity(), 0);
    Vector<T> out(1, T(5));
    uint32_t index = 0;
    EXPECT_EQ(this->cubic.evaluate(nan, index, out, false), -1);
    EXPECT_EQ(out[0], T(0));
}

// ---- closest points ------------------------------------------------------

TYPED_TEST(KnotSpanTest, ClosestPointOnAPolyline)
{
    using T = TypeParam;
    const BSplineCurve<T> c = bspline<T>(2, {0, 0, 1, 2, 2}, {{0, 0}, {1, 0}, {1, 1}});
    Vector<T> point(2);
    EXPECT_EQ(c.closestPointParameter(vec<T>({2, 0.5}), point, 0), T(1.5));
    EXPECT_EQ(point, vec<T>({1, 0.5}));
    // Nearest to a vertex: no projection lies inside a segment.
    EXPECT_EQ(c.closestPointParameter(vec<T>({2, -1}), point, 0), T(1));
    EXPECT_EQ(point, vec<T>({1, 0}));
}

TYPED_TEST(KnotSpanTest, ClosestPointOfAStepCurveIsADistinctKnot)
{
    using T = TypeParam;
    const BSplineCurve<T> c = bspline<T>(1, {0, 1, 2, 3}, {{0}, {10}, {20}});
    Vector<T> point(1);
    EXPECT_EQ(c.closestPointParameter(vec<T>({12}), point, 4), T(1));
    EXPECT_EQ(point[0], T(10));
    // Equal distances to 10 and 20: the first candidate (smaller parameter)
    // wins.
    EXPECT_EQ(c.closestPointParameter(vec<T>({15}), point, 4), T(1));
}

TYPED_TEST(KnotSpanTest, ClosestPointOnACubicIsRefined)
{
    using T = TypeParam;
    // The parabola y = x^2 for x in [0, 2], as a quadratic Bezier piece
    // raised to a cubic: points (0,0), (2/3,0), (4/3,4/3), (2,4) with knots
    // on [0, 1] where x = 2t.
    const BSplineCurve<T> c =
        bspline<T>(4, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0}, {T(2) / 3, 0}, {T(4) / 3, T(4) / 3}, {2, 4}});
    Vector<T> point(2);
    // (0, 1.5) lies on the normal of y = x^2 at (1, 1); the squared distance
    // x^2 + (x^2 - 1.5)^2 has its only minimum on [0, 2] at x = 1.
    const T t = c.closestPointParameter(vec<T>({0, 1.5}), point, 4);
    EXPECT_NEAR(t, T(0.5), 1e-4);
    EXPECT_NEAR(point[0], T(1), 1e-4);
    EXPECT_NEAR(point[1], T(1), 1e-4);
    // A target beyond the end stays at the end.
    EXPECT_EQ(c.closestPointParameter(vec<T>({5, 10}), point, 3), T(1));
}

// Regression: where the curve's first and second derivatives vanish and
// the target lies on the curve, the Newton step is 0/0; the refinement must
// keep a valid parameter instead of passing NaN on.
TYPED_TEST(KnotSpanTest, RefinementAtAStationaryPointKeepsTheParameter)
{
    using T = TypeParam;
    const BSplineCurve<T> c = bspline<T>(4, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0}, {1, 0}, {1, 0}, {1, 0}});
    Vector<T> point(2);
    T t = T(1);
    EXPECT_TRUE(c.refineClosestPoint(vec<T>({1, 0}), point, t));
    EXPECT_EQ(t, T(1));
    EXPECT_EQ(point, vec<T>({1, 0}));

    const BSplineCurve<T> constant = bspline<T>(3, {0, 0, 0, 2, 2, 2}, {{3, 3}, {3, 3}, {3, 3}});
    t = T(0.7);
    constant.refineClosestPoint(vec<T>({3, 3}), point, t);
    EXPECT_EQ(t, T(0.7));
    const T best = constant.closestPointParameter(vec<T>({3, 3}), point, 2);
    EXPECT_FALSE(std::isnan(best));
    EXPECT_GE(best, T(0));
    EXPECT_LE(best, T(2));
}

TYPED_TEST(KnotSpanTest, ClosestPointOfANotANumberTargetStaysInTheKnots)
{
    using T = TypeParam;
    const T nan = std::numeric_limits<T>::quiet_NaN();
    const BSplineCurve<T> bezier = bspline<T>(4, {1, 1, 1, 1, 2, 2, 2, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 0}});
    const BSplineCurve<T> line = bspline<T>(2, {1, 1, 2, 2}, {{0, 0}, {1, 1}});
    for (const BSplineCurve<T>* c : {&bezier, &line}) {
        Vector<T> point(2);
        const T t = c->closestPointParameter(vec<T>({nan, 0}), point, 3);
        EXPECT_GE(t, T(1));
        EXPECT_LE(t, T(2));
    }
}

} // namespace
