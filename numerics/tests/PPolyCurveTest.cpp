/*
 * Checks piecewise polynomial curves: coefficient layout, evaluation, derivatives, integration and
 * the knot operations. Most tests start from one sample curve and compare the library's results
 * with a plain power sum over the coefficients. Coefficient rows are powers of the distance from
 * the span's left breakpoint, and columns run through the spans of one coordinate before those of
 * the next. Derivative and integral return new curves as raw pointers, which the tests take into
 * unique_ptr.
 */
#include "numerics/curves/PPolyCurve.h"

#include "numerics/tests/DenseReference.h"

#include <gtest/gtest.h>

#include <memory>

namespace KQP {
namespace {

using testing::tolerance;

// Supplies the sample curve and an independent evaluator, so that expected values do not come from
// the evaluation code under test.
template <typename T>
class PPolyCurveTest : public ::testing::Test {
protected:
    /// Three spans on breakpoints 0, 1, 3, 4 with two coordinates of order 3;
    /// coefficient (j, column) = 1 + j + 0.5 column, negated in coordinate 1.
    static PPolyCurve<T> sample()
    {
        PPolyCurve<T> curve(3, 2, 4);
        const T breaks[4] = {T(0), T(1), T(3), T(4)};
        for (uint32_t i = 0; i < 4; ++i)
            curve.getKnots()[i] = breaks[i];
        // Columns 0 to 2 hold the spans of coordinate 0 and columns 3 to 5 those of coordinate 1.
        // Element (2, 4), for example, is -(1 + 2 + 2) = -5.
        for (uint32_t j = 0; j < 3; ++j)
            for (uint32_t col = 0; col < 6; ++col)
                curve.getCoefficients().element(j, col) = (col >= 3 ? T(-1) : T(1)) * (T(1) + T(j) + T(0.5) * T(col));
        return curve;
    }

    /// Direct sum of the span polynomial's n-th derivative.
    static T direct(const PPolyCurve<T>& curve, uint32_t span, uint32_t coordinate, T t, uint32_t n)
    {
        // The polynomial runs in the distance from the span's own start, not in t itself. A t
        // outside the span simply extrapolates it.
        const T x = t - curve.getKnots()[span];
        T sum = T(0);
        // Powers below n vanish under n differentiations, so the sum starts at j = n. This also
        // keeps the unsigned j - n from wrapping.
        for (uint32_t j = n; j < curve.getOrder(); ++j) {
            T factor = T(1);
            // Differentiating x^j n times gives the factor j (j - 1) ... (j - n + 1). For j = 2
            // and n = 2 that is 1 * 2 = 2; for n = 0 the loop is empty and the factor stays 1.
            for (uint32_t f = j - n + 1; f <= j; ++f)
                factor *= T(f);
            T power = T(1);
            for (uint32_t q = 0; q < j - n; ++q)
                power *= x;
            sum += curve.getCoefficients().element(j, coordinate * curve.numSpans() + span) * factor * power;
        }
        return sum;
    }
};
TYPED_TEST_SUITE(PPolyCurveTest, testing::RealTypes);

TYPED_TEST(PPolyCurveTest, CoefficientLayoutAndSpans)
{
    using T = TypeParam;
    PPolyCurve<T> curve(4, 2, 4);
    EXPECT_EQ(3u, curve.numSpans());
    // Without breakpoints the span count must be 0 and not wrap around below zero.
    EXPECT_EQ(0u, PPolyCurve<T>(4, 2).numSpans());
    Vector<T> value(2);
    value[0] = T(5);
    value[1] = T(7);
    curve.getCoefficients().set(T(0));
    curve.setCoefficient(2, 1, value);
    // Power 2 of span 1 lies in column coordinate * 3 + 1, hence column 1 for the first coordinate
    // and column 4 for the second.
    EXPECT_EQ(T(7), curve.getCoefficients().element(2, 4));
    EXPECT_EQ(T(5), curve.getCoefficients().element(2, 1));
    Vector<T> back(2);
    curve.getCoefficient(2, 1, back);
    EXPECT_EQ(T(7), back[1]);
}

TYPED_TEST(PPolyCurveTest, EvaluatesInsideAtEndsAndOutside)
{
    using T = TypeParam;
    const PPolyCurve<T> curve = this->sample();
    Vector<T> out(2);
    // An interior breakpoint such as 3 belongs to the span on its right, while the last breakpoint
    // 4 still counts as inside the last span. Parameters beyond the ends report -1 or 1 and
    // extrapolate the nearest span: t = 5 uses span 2 at distance 2.
    const struct {
        T t;
        uint32_t span;
        int status;
    } cases[] = {{T(0.5), 0, 0}, {T(2), 1, 0}, {T(3), 2, 0}, {T(4), 2, 0}, {T(-1), 0, -1}, {T(5), 2, 1}};
    for (const auto& c : cases) {
        uint32_t span = 0;
        EXPECT_EQ(c.status, curve.evaluate(c.t, span, out, false)) << c.t;
        EXPECT_EQ(c.span, span) << c.t;
        for (uint32_t d = 0; d < 2; ++d)
            EXPECT_NEAR(this->direct(curve, c.span, d, c.t, 0), out[d], tolerance<T>()) << c.t;
    }
    // A curve without spans writes zeros over the 9s, reports 0 and leaves the caller's span at 3.
    PPolyCurve<T> empty;
    uint32_t span = 3;
    Vector<T> zero(2, T(9));
    EXPECT_EQ(0, empty.evaluate(T(1), span, zero, false));
    EXPECT_EQ(T(0), zero[0]);
    EXPECT_EQ(3u, span);
}

TYPED_TEST(PPolyCurveTest, DerivativesAgreeWithDerivativeCurves)
{
    using T = TypeParam;
    const PPolyCurve<T> curve = this->sample();
    Vector<T> a(2), b(2);
    // Order 3 means degree 2, so n = 3 checks that the third derivative is zero and that a curve
    // is still returned for it.
    for (uint32_t n = 0; n <= 3; ++n) {
        std::unique_ptr<CurveBase<T>> derived(curve.derivative(n));
        ASSERT_NE(nullptr, derived);
        for (T t : {T(0), T(0.25), T(1.5), T(3.5), T(4)}) {
            uint32_t s1 = 0, s2 = 0;
            curve.evaluateDerivative(n, t, s1, a, false);
            derived->evaluate(t, s2, b, false);
            for (uint32_t d = 0; d < 2; ++d) {
                const T expected = n >= 3 ? T(0) : this->direct(curve, s1, d, t, n);
                EXPECT_NEAR(expected, a[d], tolerance<T>() * 10) << n << " " << t;
                EXPECT_NEAR(a[d], b[d], tolerance<T>() * 10) << n << " " << t;
            }
        }
    }
    uint32_t span = 0;
    curve.evaluateDerivative(0, T(2), span, a, false);
    curve.evaluate(T(2), span, b, false);
    EXPECT_EQ(a[0], b[0]);
}

TYPED_TEST(PPolyCurveTest, IntegralIsContinuousAndDifferentiatesBack)
{
    using T = TypeParam;
    const PPolyCurve<T> curve = this->sample();
    Vector<T> start(2);
    start[0] = T(2);
    start[1] = T(-3);
    std::unique_ptr<CurveBase<T>> integral(curve.integral(start));
    ASSERT_EQ(4u, integral->getOrder());
    Vector<T> out(2);
    uint32_t span = 0;
    // The given start vector is the integral's value at the first breakpoint.
    integral->evaluate(T(0), span, out, false);
    EXPECT_NEAR(T(2), out[0], tolerance<T>());
    EXPECT_NEAR(T(-3), out[1], tolerance<T>());

    // Continuity: the left span's value at each interior breakpoint equals the right span's constant.
    auto* poly = static_cast<PPolyCurve<T>*>(integral.get());
    for (uint32_t s = 0; s + 1 < 3; ++s)
        for (uint32_t d = 0; d < 2; ++d) {
            // Each span's polynomial is evaluated over its full length h. For span 0 of coordinate
            // 0 the coefficients 1, 2, 3 integrate to 1, 1, 1 after the start 2, giving 5, which
            // must be the constant of span 1.
            const T h = curve.getKnots()[s + 1] - curve.getKnots()[s];
            T v = T(0), power = T(1);
            for (uint32_t j = 0; j < 4; ++j, power *= h)
                v += poly->getCoefficients().element(j, d * 3 + s) * power;
            EXPECT_NEAR(v, poly->getCoefficients().element(0, d * 3 + s + 1), tolerance<T>() * 10);
        }

    // Differentiating drops the constants, so the original coefficients must return whatever start
    // vector was used.
    std::unique_ptr<CurveBase<T>> back(integral->derivative(1));
    ASSERT_EQ(3u, back->getOrder());
    for (uint32_t j = 0; j < 3; ++j)
        for (uint32_t col = 0; col < 6; ++col)
            EXPECT_NEAR(curve.getCoefficients().element(j, col), back->getCoefficients().element(j, col),
                        tolerance<T>());

    std::unique_ptr<CurveBase<T>> zeroStart(curve.integral());
    zeroStart->evaluate(T(0), span, out, false);
    EXPECT_EQ(T(0), out[0]);
    EXPECT_EQ(T(0), out[1]);
}

TYPED_TEST(PPolyCurveTest, KnotEditsAndExtractChangeNothing)
{
    using T = TypeParam;
    PPolyCurve<T> curve = this->sample();
    const Matrix<T> before = curve.getCoefficients();
    curve.insertKnot(T(2), 1);
    EXPECT_EQ(0, curve.removeKnot(1u, 1u));
    EXPECT_EQ(0, curve.removeKnot(T(2), 1u));
    EXPECT_TRUE(before == curve.getCoefficients());
    EXPECT_EQ(4u, curve.getKnots().size());
    // Extraction yields null here, so there is no curve to release.
    EXPECT_EQ(nullptr, curve.extract(T(0), T(1)));

    // Batch evaluation: one row per parameter.
    Vector<T> parameters(3);
    parameters[0] = T(0.5);
    parameters[1] = T(2);
    parameters[2] = T(3.5);
    Matrix<T> rows(3, 2);
    curve.evaluate(parameters, rows);
    // The parameter 2 lies in span 1 at distance 1, where coordinate 1 sums to -3 - 4 - 5 = -12.
    EXPECT_NEAR(this->direct(curve, 1, 1, T(2), 0), rows.element(1, 1), tolerance<T>());
}

} // namespace
} // namespace KQP
