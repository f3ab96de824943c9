/*
 * Tests the B-spline curve class in single and double precision: evaluation, derivatives,
 * integrals, knot insertion, extraction and the ways to place knots. Small cases are compared with
 * values worked out by hand. Larger ones compare two routes to the same result, such as a
 * derivative curve against direct derivative evaluation, or a curve before and after a knot is
 * inserted. Most tests start from the two cubic curves of the fixture, which are built anew for
 * each test, so a test may copy or change them without affecting the next.
 */
#include "numerics/curves/BSplineCurve.h"
#include "CurveTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// Every member must compile for both instances.
template class KQP::BSplineCurve<float>;
template class KQP::BSplineCurve<double>;

namespace {

using KQP::BSplineCurve;
using KQP::CurveBase;
using KQP::Matrix;
using KQP::Vector;
using KQPTest::bspline;
using KQPTest::valueAt;
using KQPTest::vec;

template <class T>
class BSplineCurveTest : public ::testing::Test {
protected:
    // Base tolerance for values of the size used here. Comparisons that go through a second curve
    // multiply it by 100, since the construction of that curve adds rounding of its own.
    static constexpr T tol = std::is_same_v<T, float> ? T(2e-5) : T(1e-12);

    /// The single cubic segment with P0 .. P3 = (0,0), (1,2), (3,2), (4,0).
    BSplineCurve<T> segment = bspline<T>(4, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0}, {1, 2}, {3, 2}, {4, 0}});
    /// A two-span cubic on [0, 2].
    BSplineCurve<T> twoSpans = bspline<T>(4, {0, 0, 0, 0, 1, 2, 2, 2, 2}, {{0, 0}, {1, 3}, {2, -1}, {4, 2}, {5, 0}});

    /// Expects both curves to have the same values on [a, b].
    void expectSameCurve(const CurveBase<T>& a, const CurveBase<T>& b, T from, T to, unsigned k = 0)
    {
        // 41 parameters with both ends included, 0.05 apart on [0, 2]. That puts samples on the
        // interior knot 1 and on the end knot, where the choice of span matters.
        for (int i = 0; i <= 40; ++i) {
            const T x = from + (to - from) * static_cast<T>(i) / T(40);
            const Vector<T> va = valueAt(a, x, k), vb = valueAt(b, x, k);
            EXPECT_TRUE(va.isNearEqual(vb, tol * T(100))) << "x=" << x << " k=" << k;
        }
    }
};
using RealTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(BSplineCurveTest, RealTypes);

TYPED_TEST(BSplineCurveTest, BezierSegmentValues)
{
    using T = TypeParam;
    const auto& c = this->segment;
    EXPECT_EQ(valueAt(c, T(0)), vec<T>({0, 0}));
    EXPECT_EQ(valueAt(c, T(1)), vec<T>({4, 0}));
    // (P0 + 3 P1 + 3 P2 + P3) / 8
    EXPECT_TRUE(valueAt(c, T(0.5)).isNearEqual(vec<T>({2, 1.5}), this->tol));
    EXPECT_EQ(c.numSpans(), 1u);
    // The index of the last knot that starts a span of non-zero length: in 0 0 0 0 1 1 1 1 it is
    // 3, and in 0 0 0 0 1 2 2 2 2 it is 4.
    EXPECT_EQ(c.lastDistinctKnotIndex(), 3u);
    EXPECT_EQ(this->twoSpans.lastDistinctKnotIndex(), 4u);
    EXPECT_EQ(this->twoSpans.numSpans(), 2u);
    // Built from order and dimension alone, the curve has no spans yet.
    EXPECT_EQ(BSplineCurve<T>(4, 2).numSpans(), 0u);
}

TYPED_TEST(BSplineCurveTest, EvaluateLeavesTheFirstControlPointIndex)
{
    using T = TypeParam;
    Vector<T> out(2);
    uint32_t index = 0;
    EXPECT_EQ(this->twoSpans.evaluate(T(1.5), index, out, false), 0);
    EXPECT_EQ(index, 1u) << "span 4 - order + 1";
    // The index left behind works as the next hint.
    EXPECT_EQ(this->twoSpans.evaluate(T(1.75), index, out, true), 0);
    EXPECT_EQ(index, 1u);
    // The hint is only a starting point: index 1 points at the span after this parameter, and the
    // search must still come back to span 3, whose first control point is 0.
    EXPECT_EQ(this->twoSpans.evaluate(T(0.25), index, out, true), 0);
    EXPECT_EQ(index, 0u);

    // A value other than 0 shows that an evaluation outside the knots overwrites the output with
    // zeros. The status gives the side: 1 past the end, -1 before the start.
    out.set(T(7));
    EXPECT_EQ(this->twoSpans.evaluate(T(2.5), index, out, false), 1);
    EXPECT_EQ(out, vec<T>({0, 0}));
    EXPECT_EQ(this->twoSpans.evaluate(T(-0.5), index, out, false), -1);
    EXPECT_EQ(out, vec<T>({0, 0}));
}

// Regression: on a knot vector that is not clamped, the spans near the ends
// have no full set of control points; evaluating there read outside the
// knot and control-point arrays. Those parameters are reported as outside.
TYPED_TEST(BSplineCurveTest, SpansWithoutAFullSetOfControlPointsAreOutside)
{
    using T = TypeParam;
    // With order 3 a span s uses control points s - 2 .. s, so of the five spans only span 2, the
    // interval from 2 to 3, has its three points. 0.5 lies in span 0 and is reported as before the
    // start; 4.5 lies in span 4 and is reported as past the end.
    const BSplineCurve<T> open = bspline<T>(3, {0, 1, 2, 3, 4, 5}, {{1}, {2}, {4}});
    Vector<T> out(1, T(9));
    uint32_t index = 0;
    EXPECT_EQ(open.evaluate(T(0.5), index, out, false), -1);
    EXPECT_EQ(out[0], T(0));
    EXPECT_EQ(open.evaluateDerivative(1, T(4.5), index, out, false), 1);
    EXPECT_EQ(out[0], T(0));
    EXPECT_EQ(open.evaluate(T(2.5), index, out, false), 0);
    EXPECT_EQ(index, 0u);
    // The uniform quadratic at the middle of its span: (P0 + 6 P1 + P2) / 8.
    EXPECT_NEAR(out[0], T(17) / T(8), 1e-6);
    // Insertion uses the same valid range as evaluation, so a knot at 0.5 is ignored although 0.5
    // lies between the first and last knots.
    BSplineCurve<T> copy(open);
    copy.insertKnot(T(0.5), 1);
    EXPECT_EQ(copy.getKnots(), open.getKnots());
}

TYPED_TEST(BSplineCurveTest, BatchEvaluationGoesOnPastOutsideParameters)
{
    using T = TypeParam;
    // Parameter 2 lies outside [0, 1]: its row is set to zero and the row after it is still
    // computed.
    Matrix<T> out(3, 2, T(9));
    this->segment.evaluate(vec<T>({0, 2, 1}), out);
    EXPECT_EQ(out.getRow(0), vec<T>({0, 0}));
    EXPECT_EQ(out.getRow(1), vec<T>({0, 0}));
    EXPECT_EQ(out.getRow(2), vec<T>({4, 0}));
    // The end slopes of a cubic segment are 3 (P1 - P0) = (3, 6) and 3 (P3 - P2) = (3, -6).
    this->segment.evaluateDerivative(1, vec<T>({0, 2, 1}), out);
    EXPECT_EQ(out.getRow(0), vec<T>({3, 6}));
    EXPECT_EQ(out.getRow(1), vec<T>({0, 0}));
    EXPECT_EQ(out.getRow(2), vec<T>({3, -6}));
}

// Evaluation keeps the arithmetic of its definition to the last bit for
// every order, with or without the hint a previous evaluation left, one
// point at a time and in batch, inside the knots, on them and outside.
TYPED_TEST(BSplineCurveTest, EvaluationFollowsItsDefinitionExactly)
{
    using T = TypeParam;
    for (uint32_t order = 1; order <= 7; ++order) {
        const uint32_t dims = 2;
        const uint32_t points = order + 5;
        BSplineCurve<T> c(order, dims, points);
        c.setUniformKnots(T(0), T(3));
        for (uint32_t i = 0; i < points; ++i)
            c.setControlPoint(i, vec<T>({T(std::sin(1.3 * i)), T(0.25) * T(i) - T(1)}));
        // From -0.5 to 3.5 in steps of 1/22. The six uniform spans of [0, 3] are 0.5 long, so
        // every eleventh parameter hits a knot exactly (i = 11 gives 0), and eleven parameters lie
        // outside at each end.
        Vector<T> parameters(89);
        for (uint32_t i = 0; i < parameters.size(); ++i)
            parameters[i] = T(-0.5) + T(i) / T(22);
        Matrix<T> batch(parameters.size(), dims);
        c.evaluate(parameters, batch);
        // Backwards, each hint lies after the next parameter.
        Vector<T> reversed(parameters.size());
        for (uint32_t i = 0; i < parameters.size(); ++i)
            reversed[i] = parameters[parameters.size() - 1 - i];
        Matrix<T> backwards(parameters.size(), dims);
        c.evaluate(reversed, backwards);
        // Kept across the whole loop, so each hinted call starts from what the previous one left,
        // including calls with a parameter outside the knots.
        uint32_t hint = 0;
        for (uint32_t i = 0; i < parameters.size(); ++i) {
            const T x = parameters[i];
            // The definition: the span, its basis functions by the
            // recurrence, the weighted sum of control points from zero.
            uint32_t span = 0;
            int status = c.findSpanIndex(x, span, false);
            // A span needs control points span - p .. span, so only p <= span < points can be
            // evaluated. With order 3 and 8 points these are spans 2 .. 7.
            const uint32_t p = order - 1;
            if (status == 0 && (span < p || span >= points))
                status = span < p ? -1 : 1;
            Vector<T> expected(dims, T(0));
            if (status == 0) {
                const Vector<T>& u = c.getKnots();
                std::vector<T> n(order), left(order), right(order);
                n[0] = T(1);
                // After pass j, n[0 .. j] holds the j + 1 basis functions of degree j that are not
                // zero on the span. Entry 0 of left and right is never used.
                for (uint32_t j = 1; j <= p; ++j) {
                    left[j] = x - u[span + 1 - j];
                    right[j] = u[span + j] - x;
                    T saved = T(0);
                    for (uint32_t r = 0; r < j; ++r) {
                        // The divisor is u[span + r + 1] - u[span + 1 - j + r], an interval that
                        // contains the span itself, so it is not 0 as long as the span has length.
                        const T t = n[r] / (right[r + 1] + left[j - r]);
                        n[r] = saved + right[r + 1] * t;
                        saved = left[j - r] * t;
                    }
                    n[j] = saved;
                }
                Vector<T> basis(order);
                c.basisFunctions(span, x, basis);
                EXPECT_EQ(basis, Vector<T>(order, n.data()));
                // The results are compared for equality, so the terms must be added in this order,
                // starting from zero: floating-point addition in another order may differ in the
                // last bit.
                for (uint32_t r = 0; r < order; ++r)
                    for (uint32_t d = 0; d < dims; ++d)
                        expected[d] += n[r] * c.getCoefficients().element(d, span - p + r);
            }
            Vector<T> plain(dims), hinted(dims);
            uint32_t index = 0;
            EXPECT_EQ(c.evaluate(x, index, plain, false), status) << "order " << order << " x " << x;
            EXPECT_EQ(c.evaluate(x, hint, hinted, true), status);
            EXPECT_EQ(plain, expected) << "order " << order << " x " << x;
            EXPECT_EQ(hinted, expected);
            EXPECT_EQ(batch.getRow(i), expected);
            EXPECT_EQ(backwards.getRow(parameters.size() - 1 - i), expected);
            // The index is checked only for a parameter inside, where it names the first of the
            // control points in use.
            if (status == 0) {
                EXPECT_EQ(index, span - p);
                EXPECT_EQ(hint, span - p);
            }
        }
    }
}

TYPED_TEST(BSplineCurveTest, BasisFunctionsSumToOne)
{
    using T = TypeParam;
    Vector<T> N(4);
    // One row per basis function and one column per derivative order, 0 to 5. The functions sum to
    // 1 everywhere on the span, so each derivative column sums to 0; a cubic has no fourth or
    // fifth derivative, so those columns must be exactly 0.
    Matrix<T> ders(4, 6);
    for (T x : {T(0), T(0.3), T(0.999)}) {
        this->twoSpans.basisFunctions(3, x, N);
        EXPECT_NEAR(N.sum(), T(1), this->tol);
        this->twoSpans.basisDerivatives(3, x, ders);
        EXPECT_TRUE(ders.getColumn(0).isNearEqual(N, this->tol));
        for (uint32_t k = 1; k < 6; ++k)
            EXPECT_NEAR(ders.columnSum(k), T(0), this->tol * T(10)) << k;
        EXPECT_TRUE(ders.getColumn(4).isNearZero(T(0)));
        EXPECT_TRUE(ders.getColumn(5).isNearZero(T(0)));
    }
}

TYPED_TEST(BSplineCurveTest, DerivativeCurveOfASegment)
{
    using T = TypeParam;
    const std::unique_ptr<BSplineCurve<T>> d(this->segment.derivative(1));
    EXPECT_EQ(d->getOrder(), 3u);
    EXPECT_EQ(d->getKnots(), vec<T>({0, 0, 0, 1, 1, 1}));
    // Each control point is 3 (P[i+1] - P[i]) over a knot interval of 1, which gives (3, 6), (6,
    // 0) and (3, -6), stored one point per column.
    EXPECT_EQ(d->getCoefficients(), Matrix<T>(2, 3, vec<T>({3, 6, 6, 0, 3, -6}).data()));

    // Differentiating more often than the degree allows gives a zero curve of order 1 on the same
    // knots: 8 knots - 1 = 7 control points.
    const std::unique_ptr<BSplineCurve<T>> zero(this->segment.derivative(4));
    EXPECT_EQ(zero->getOrder(), 1u);
    EXPECT_EQ(zero->getKnots(), this->segment.getKnots());
    EXPECT_EQ(zero->numControlPoints(), 7u);
    EXPECT_TRUE(zero->getCoefficients().isNearZero(T(0)));

    const std::unique_ptr<BSplineCurve<T>> copy(this->segment.derivative(0));
    EXPECT_EQ(copy->getCoefficients(), this->segment.getCoefficients());
}

TYPED_TEST(BSplineCurveTest, DerivativeCurvesMatchDerivativeEvaluation)
{
    using T = TypeParam;
    // At x = 1 the third derivative of a cubic may jump, so both routes must take the value from
    // the same side of the knot.
    for (unsigned k = 1; k <= 3; ++k) {
        const std::unique_ptr<BSplineCurve<T>> d(this->twoSpans.derivative(k));
        for (int i = 0; i <= 40; ++i) {
            const T x = T(2) * static_cast<T>(i) / T(40);
            EXPECT_TRUE(valueAt(*d, x).isNearEqual(valueAt(this->twoSpans, x, k), this->tol * T(100)))
                << "k=" << k << " x=" << x;
        }
    }
}

TYPED_TEST(BSplineCurveTest, DerivativeMatchesFiniteDifferences)
{
    using T = TypeParam;
    // The rounding error of the difference is divided by 2h, so float needs a larger step and a
    // looser tolerance. The parameters stay further than h from the knot at 1, so both samples lie
    // in one span.
    const T h = std::is_same_v<T, float> ? T(1e-2) : T(1e-5);
    for (T x : {T(0.3), T(0.8), T(1.4)}) {
        const Vector<T> slope = (valueAt(this->twoSpans, x + h) - valueAt(this->twoSpans, x - h)) / (T(2) * h);
        EXPECT_TRUE(valueAt(this->twoSpans, x, 1).isNearEqual(slope, std::is_same_v<T, float> ? T(2e-2) : T(1e-6)))
            << x;
    }
    Vector<T> out(2, T(5));
    uint32_t index = 0;
    // A derivative order above the degree is not an error: the status is 0, the value is zero and
    // the index is still set.
    EXPECT_EQ(this->twoSpans.evaluateDerivative(4, T(0.5), index, out, false), 0);
    EXPECT_EQ(out, vec<T>({0, 0}));
    EXPECT_EQ(index, 0u);
}

// Regression: where an interior knot has full multiplicity the derivative
// formula divides by a knot interval of zero length; those terms belong to
// basis functions that vanish and must be 0, not NaN or infinity.
TYPED_TEST(BSplineCurveTest, DerivativeAtFullMultiplicityKnotsHasNoNaN)
{
    using T = TypeParam;
    // Knot 1 occurs four times, so the curve jumps there from 3 to 5. The first derivative between
    // those two control points would be 3 (5 - 3) divided by u[7] - u[4] = 1 - 1 = 0.
    const BSplineCurve<T> c =
        bspline<T>(4, {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}, {{0}, {1}, {2}, {3}, {5}, {4}, {6}, {7}});
    for (unsigned k = 1; k <= 3; ++k) {
        const std::unique_ptr<BSplineCurve<T>> d(c.derivative(k));
        const Matrix<T>& w = d->getCoefficients();
        for (uint32_t i = 0; i < w.numElements(); ++i)
            EXPECT_TRUE(std::isfinite(w.element(i))) << "k=" << k << " i=" << i;
        for (T x : {T(0.25), T(0.75), T(1), T(1.5), T(2)})
            EXPECT_TRUE(valueAt(*d, x).isNearEqual(valueAt(c, x, k), this->tol * T(100))) << "k=" << k << " x=" << x;
    }
}

TYPED_TEST(BSplineCurveTest, InsertKnotOnceIntoASegment)
{
    using T = TypeParam;
    BSplineCurve<T> c(this->segment);
    c.insertKnot(T(0.5), 1);
    EXPECT_EQ(c.getKnots(), vec<T>({0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
    // 0.5 is halfway along the segment, so the three new inner points are the midpoints of
    // neighbouring old ones: (0.5, 1), (2, 2) and (3.5, 1). The end points stay.
    EXPECT_EQ(c.getCoefficients(), Matrix<T>(2, 5, vec<T>({0, 0, 0.5, 1, 2, 2, 3.5, 1, 4, 0}).data()));
    this->expectSameCurve(c, this->segment, T(0), T(1));
}

TYPED_TEST(BSplineCurveTest, InsertKnotRepeatedlyKeepsTheCurve)
{
    using T = TypeParam;
    struct Case {
        double u;
        uint32_t r;
    };
    // Covers a new knot, the existing knot 1 and both ends, with counts that take the multiplicity
    // past the order: 0.5 six times, or 1 five times on top of the one there. The requested count
    // is inserted in full even then.
    const Case cases[] = {{0.5, 1}, {0.5, 2}, {0.5, 3},  {0.5, 4},  {0.5, 6}, {1, 1}, {1, 2},
                          {1, 3},   {1, 5},   {0.25, 3}, {1.75, 2}, {0, 1},   {2, 2}};
    for (const Case& k : cases) {
        BSplineCurve<T> c(this->twoSpans);
        c.insertKnot(T(k.u), k.r);
        EXPECT_EQ(c.getKnots().size(), 9u + k.r) << k.u << " x" << k.r;
        EXPECT_EQ(c.numControlPoints(), 5u + k.r) << k.u << " x" << k.r;
        this->expectSameCurve(c, this->twoSpans, T(0), T(2));
    }
}

TYPED_TEST(BSplineCurveTest, InsertKnotIgnoresEmptyAndOutsideRequests)
{
    using T = TypeParam;
    BSplineCurve<T> c(this->segment);
    c.insertKnot(T(0.5), 0);
    c.insertKnot(T(-1), 2);
    c.insertKnot(T(1.5), 1);
    EXPECT_EQ(c.getKnots(), this->segment.getKnots());
    EXPECT_EQ(c.getCoefficients(), this->segment.getCoefficients());
    // 0.5 is inside the range but not a knot, so nothing is removed and the result is 0. For 3,
    // past the end, it is 1, as in evaluation.
    EXPECT_EQ(c.removeKnot(T(0.5), 1u), 0);
    EXPECT_EQ(c.removeKnot(T(3), 1u), 1);
    EXPECT_EQ(c.getKnots(), this->segment.getKnots());
}

TYPED_TEST(BSplineCurveTest, ConvertToBezier)
{
    using T = TypeParam;
    BSplineCurve<T> c(this->twoSpans);
    c.convertToBezier();
    // The interior knot rises to multiplicity 3, the degree. The two cubic segments then share one
    // control point: 2 * 3 + 1 = 7.
    EXPECT_EQ(c.getKnots(), vec<T>({0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}));
    EXPECT_EQ(c.numControlPoints(), 7u);
    this->expectSameCurve(c, this->twoSpans, T(0), T(2));
}

TYPED_TEST(BSplineCurveTest, IntegralOfAStepCurve)
{
    using T = TypeParam;
    const BSplineCurve<T> step = bspline<T>(1, {0, 1}, {{2}});
    const std::unique_ptr<BSplineCurve<T>> i(step.integral(vec<T>({5})));
    EXPECT_EQ(i->getOrder(), 2u);
    EXPECT_EQ(i->getKnots(), vec<T>({0, 0, 1, 1}));
    // The control points are running sums from the start value: 5, then 5 + 2 * 1 = 7. The order
    // goes up by one and the end knots are doubled to match.
    EXPECT_EQ(i->getCoefficients(), Matrix<T>(1, 2, vec<T>({5, 7}).data()));
}

TYPED_TEST(BSplineCurveTest, IntegralDifferentiatesBackToTheCurve)
{
    using T = TypeParam;
    const std::unique_ptr<BSplineCurve<T>> i(this->twoSpans.integral(vec<T>({1, -2})));
    EXPECT_EQ(i->getOrder(), 5u);
    EXPECT_EQ(valueAt(*i, T(0)), vec<T>({1, -2}));
    const std::unique_ptr<BSplineCurve<T>> d(i->derivative(1));
    this->expectSameCurve(*d, this->twoSpans, T(0), T(2));

    const std::unique_ptr<BSplineCurve<T>> zeroStart(this->twoSpans.integral());
    EXPECT_EQ(valueAt(*zeroStart, T(0)), vec<T>({0, 0}));
}

TYPED_TEST(BSplineCurveTest, DoubleIntegralOfALinearCurvePadsTheEnds)
{
    using T = TypeParam;
    // Order 2 with simple end knots 0 and 3.
    const BSplineCurve<T> c = bspline<T>(2, {0, 1, 2, 3}, {{1}, {2}});
    const std::unique_ptr<BSplineCurve<T>> once(c.integral());
    const std::unique_ptr<BSplineCurve<T>> twice(once->integral());
    EXPECT_EQ(twice->getOrder(), 4u);
    EXPECT_EQ(twice->getKnots(), vec<T>({0, 0, 0, 0, 1, 2, 3, 3, 3, 3}));
    // With each end knot repeated four times the curve starts at its first control point, so both
    // integration constants, left at 0, can be read off here as value and slope.
    EXPECT_EQ(valueAt(*twice, T(0)), vec<T>({0}));
    EXPECT_EQ(valueAt(*twice, T(0), 1), vec<T>({0}));
    const std::unique_ptr<BSplineCurve<T>> back(twice->derivative(2));
    // c has a full set of control points only on [1, 2).
    this->expectSameCurve(*back, c, T(1), T(1.9));
    EXPECT_EQ(valueAt(c, T(2)), vec<T>({0})) << "span 2 lacks control points: reported as outside";
}

TYPED_TEST(BSplineCurveTest, Extract)
{
    using T = TypeParam;
    // An empty, a reversed and a partly outside interval give no curve at all; the interval is not
    // clipped to the knots.
    EXPECT_EQ(this->twoSpans.extract(T(0.5), T(0.5)), nullptr);
    EXPECT_EQ(this->twoSpans.extract(T(1), T(0.5)), nullptr);
    EXPECT_EQ(this->twoSpans.extract(T(-1), T(0.5)), nullptr);
    EXPECT_EQ(this->twoSpans.extract(T(0.5), T(3)), nullptr);

    const std::unique_ptr<BSplineCurve<T>> whole(this->twoSpans.extract(T(0), T(2)));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getKnots(), this->twoSpans.getKnots());
    EXPECT_EQ(whole->getCoefficients(), this->twoSpans.getCoefficients());

    const std::unique_ptr<BSplineCurve<T>> part(this->twoSpans.extract(T(0.5), T(1.5)));
    ASSERT_NE(part, nullptr);
    // The cut ends get multiplicity 4 and the knot 1 between them stays: 9 knots - 4 = 5 control
    // points.
    EXPECT_EQ(part->getKnots(), vec<T>({0.5, 0.5, 0.5, 0.5, 1, 1.5, 1.5, 1.5, 1.5}));
    EXPECT_EQ(part->numControlPoints(), 5u);
    this->expectSameCurve(*part, this->twoSpans, T(0.5), T(1.5));

    const std::unique_ptr<BSplineCurve<T>> tail(this->twoSpans.extract(T(1), T(2)));
    ASSERT_NE(tail, nullptr);
    // A cut at an existing knot brings it up to multiplicity 4 and does not repeat it as an
    // interior knot, so one segment remains.
    EXPECT_EQ(tail->getKnots(), vec<T>({1, 1, 1, 1, 2, 2, 2, 2}));
    this->expectSameCurve(*tail, this->twoSpans, T(1), T(2));
}

TYPED_TEST(BSplineCurveTest, Counts)
{
    using T = TypeParam;
    // For order k, control points = spans + k - 1 and knots = control points + k. Order 4 with 2
    // spans gives 5 and 9.
    EXPECT_EQ(BSplineCurve<T>::numKnotsForSpans(4, 2), 9u);
    EXPECT_EQ(BSplineCurve<T>::numControlPointsForSpans(4, 2), 5u);
    EXPECT_EQ(BSplineCurve<T>::numControlPointsForKnots(4, 9), 5u);
    const auto& c = this->twoSpans;
    EXPECT_EQ(c.numKnots(3), 10u);
    EXPECT_EQ(c.numControlPoints(3), 6u);
    EXPECT_EQ(c.numControlPoints(), 5u);
    EXPECT_EQ(c.numSpans(6u), 3u);
    // Spans are counted from 0 and the first one starts at knot index order - 1 = 3, so span 1
    // starts at 4.
    EXPECT_EQ(c.spanStartKnotIndex(1), 4u);
    EXPECT_EQ(c.startKnotMultiplicity(), 4u);
    EXPECT_EQ(c.endKnotMultiplicity(), 4u);
    const BSplineCurve<T> open(2, 1, vec<T>({0, 1, 2, 3}));
    EXPECT_EQ(open.startKnotMultiplicity(), 1u);
    EXPECT_EQ(open.endKnotMultiplicity(), 1u);
}

TYPED_TEST(BSplineCurveTest, Constructors)
{
    using T = TypeParam;
    const BSplineCurve<T> sized(3, 2, 5u);
    EXPECT_EQ(sized.getKnots().size(), 8u);
    EXPECT_TRUE(sized.getCoefficients().isSize(2, 5));
    const BSplineCurve<T> fromKnots(3, 2, vec<T>({0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(fromKnots.getCoefficients(), Matrix<T>(2, 3, T(0)));
    // Distinct knot values with their multiplicities: 0 and 1, three times each.
    const BSplineCurve<T> fromRuns(3, 1, vec<T>({0, 1}), vec<int>({3, 3}));
    EXPECT_EQ(fromRuns.getKnots(), vec<T>({0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(fromRuns.numControlPoints(), 3u);
    // With parameters given, the third argument counts spans, not control points as in the first
    // case: 2 spans of order 4 make 5 control points.
    const BSplineCurve<T> fitted(4, 2, 2u, vec<T>({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(fitted.getKnots().size(), 9u);
    EXPECT_EQ(fitted.getCoefficients(), Matrix<T>(2, 5, T(0)));
}

TYPED_TEST(BSplineCurveTest, UniformKnots)
{
    using T = TypeParam;
    BSplineCurve<T> c(4, 1, 6u);
    c.setUniformKnots(T(0), T(1));
    // 6 control points of order 4 make 3 spans, so the interior knots fall at thirds.
    EXPECT_EQ(c.getKnots(), vec<T>({0, 0, 0, 0, T(1) / T(3), T(2) / T(3), 1, 1, 1, 1}));
}

TYPED_TEST(BSplineCurveTest, AveragedKnots)
{
    using T = TypeParam;
    BSplineCurve<T> single(1, 1, 1u);
    single.setAveragedKnots(vec<T>({3}));
    // A single parameter would give a span of no length, so the end knot is placed 1 above it.
    EXPECT_EQ(single.getKnots(), vec<T>({3, 4}));
    single.setAveragedKnots(vec<T>({3, 5, 9}));
    EXPECT_EQ(single.getKnots(), vec<T>({3, 9}));

    // Cubic with 2 spans: 5 picks from 9 parameters at indices 0, 2, 4, 6, 8;
    // the interior knot is the mean of picks 1 .. 3.
    const BSplineCurve<T> cubic(4, 1, 2u, vec<T>({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(cubic.getKnots(), vec<T>({0, 0, 0, 0, 4, 8, 8, 8, 8}));

    const BSplineCurve<T> linear(2, 1, 3u, vec<T>({0, 1, 3, 6}));
    EXPECT_EQ(linear.getKnots(), vec<T>({0, 0, 1, 3, 6, 6}));

    BSplineCurve<T> steps(1, 1, 3u);
    steps.setAveragedKnots(vec<T>({0, 2, 4}));
    // For order 1 the interior knots are the midpoints of neighbouring parameters, (0 + 2) / 2 = 1
    // and (2 + 4) / 2 = 3, so each parameter has a step of its own.
    EXPECT_EQ(steps.getKnots(), vec<T>({0, 1, 3, 4}));
}

TYPED_TEST(BSplineCurveTest, ChordLengthKnots)
{
    using T = TypeParam;
    const Matrix<T> samples(2, 3, vec<T>({0, 0, 3, 4, 3, 5}).data());
    BSplineCurve<T> c(3, 2, 4u); // 3 samples + 2 * 3 - 2 = 7 knots
    c.setChordLengthKnots(samples);
    // The samples are the columns (0, 0), (3, 4) and (3, 5). Their distances 5 and 1 add up to the
    // knots 0, 5, 6, with the ends tripled for order 3.
    EXPECT_EQ(c.getKnots(), vec<T>({0, 0, 0, 5, 6, 6, 6}));
}

TYPED_TEST(BSplineCurveTest, ControlPointEditing)
{
    using T = TypeParam;
    BSplineCurve<T> c(2, 2, 5u);
    // Five points from (0, 10) to (4, 2) advance by (1, -2), so point 1 is (1, 8).
    c.setLinearControlPoints(vec<T>({0, 10}), vec<T>({4, 2}));
    Vector<T> p(2);
    c.getControlPoint(1, p);
    EXPECT_EQ(p, vec<T>({1, 8}));
    c.getControlPoint(4, p);
    EXPECT_EQ(p, vec<T>({4, 2}));
    // Scale first, then offset, per component: point 2 goes from (2, 6) to (2 * 2 + 1, 6 * 1 - 2)
    // = (5, 4).
    c.transformControlPoints(vec<T>({2, 1}), vec<T>({1, -2}));
    T raw[2];
    c.getControlPoint(2, raw);
    EXPECT_EQ(vec<T>({raw[0], raw[1]}), vec<T>({5, 4}));
    const T q[2] = {7, 7};
    c.setControlPoint(0, q);
    c.getControlPoint(0, p);
    EXPECT_EQ(p, vec<T>({7, 7}));
}

} // namespace
