/*
 * Fits smoothing splines to small sample sets and checks the returned status, the smoothing
 * parameter, the reported error and the curve itself. The fixture supplies ten fixed noisy samples
 * and evaluates fitted curves independently, so the smoother's own error figure can be compared
 * with a recomputed one. The tests walk the tolerance from infinity, which gives a straight line
 * and parameter 0, down to 0, which gives the interpolant and an infinite parameter. Refused fits
 * return a nonzero status, and where a curve had been fitted before, it must survive them
 * unchanged.
 */
#include "numerics/curves/BSplineSmoother.h"

#include "numerics/tests/DenseReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace KQP {
namespace {

using testing::vectorOf;

using testing::tolerance;

// Shared data and measuring helpers; the data functions build fresh values on each call, so a test
// can change its copy without affecting another.
template <typename T>
class BSplineSmootherTest : public ::testing::Test {
protected:
    /// Ten noisy samples of a smooth two-dimensional path on uneven parameters.
    static Vector<T> parameters()
    {
        return vectorOf<T>({T(0), T(0.4), T(1), T(1.3), T(2), T(2.6), T(3), T(3.7), T(4.1), T(5)});
    }
    // One row per parameter and one column per coordinate, the layout that fit() takes.
    static Matrix<T> samples()
    {
        const Vector<T> x = parameters();
        Matrix<T> y(x.size(), 2);
        for (uint32_t i = 0; i < x.size(); ++i) {
            // The noise is a fixed pattern, so runs are repeatable: i = 0 gives 0.2, i = 1 gives
            // -0.15 * -0.5 = 0.075, i = 2 gives -0.15 and i = 3 gives 0.2 * -0.5 = -0.1. It is
            // added to the first coordinate and subtracted from the second, so neither lies on a
            // smooth curve.
            const T noise = (i % 3 == 0 ? T(0.2) : T(-0.15)) * (i % 2 == 0 ? T(1) : T(-0.5));
            y.element(i, 0) = std::sin(x[i]) + noise;
            y.element(i, 1) = T(0.3) * x[i] * x[i] - x[i] - noise;
        }
        return y;
    }
    // Returns coordinate c of the curve, or of its derivative of the given order, at t. The whole
    // point is evaluated and one entry picked, so c must be below the curve's dimension count.
    static T curveValue(const BSplineCurve<T>& curve, T t, uint32_t c, uint32_t derivative = 0)
    {
        Vector<T> point(curve.getDims());
        uint32_t span = 0;
        curve.evaluateDerivative(derivative, t, span, point, false);
        return point[c];
    }
    /// Σ wᵢ |yᵢ − curve(xᵢ)|².
    static T curveError(const BSplineCurve<T>& curve, const Vector<T>& x, const Matrix<T>& y, const Vector<T>& w)
    {
        T error = T(0);
        for (uint32_t i = 0; i < x.size(); ++i)
            for (uint32_t c = 0; c < y.numColumns(); ++c) {
                // The weight belongs to the sample, not to the coordinate: each of a sample's
                // squared residuals is multiplied by the same w[i].
                const T r = y.element(i, c) - curveValue(curve, x[i], c);
                error += w[i] * r * r;
            }
        return error;
    }
    // Compares exactly, without a tolerance, because it serves to show that a refused fit left the
    // curve untouched, not that two fits came out close.
    static void expectCurvesEqual(const BSplineCurve<T>& a, const BSplineCurve<T>& b)
    {
        EXPECT_EQ(a.getOrder(), b.getOrder());
        EXPECT_TRUE(a.getKnots() == b.getKnots());
        EXPECT_TRUE(a.getCoefficients() == b.getCoefficients());
    }
};
TYPED_TEST_SUITE(BSplineSmootherTest, testing::RealTypes);

// Status 6 covers empty input, mismatched counts, weights that are not positive and a negative
// tolerance. No fit succeeds in this test, so the curve must still be the initial one at the end:
// order 4 with no knots.
TYPED_TEST(BSplineSmootherTest, NoSamplesIsBadInput)
{
    using T = TypeParam;
    BSplineSmoother<T> smoother(2, T(1));
    const Matrix<T> none(0, 2);
    EXPECT_EQ(6u, smoother.fit(Vector<T>(), none, Vector<T>()));
    EXPECT_TRUE(smoother.hasFailed());
    EXPECT_EQ(T(0), smoother.getSmoothingParameter());
    EXPECT_EQ(T(0), smoother.getError());
    EXPECT_EQ(4u, smoother.getCurve().getOrder());
    EXPECT_EQ(0u, smoother.getCurve().getKnots().size());
    // The shorter overloads, without weights and without parameters, must refuse empty input just
    // as the full one does.
    EXPECT_EQ(6u, smoother.fit(Vector<T>(), none));
    EXPECT_EQ(6u, smoother.fit(none));
    // Parameter or weight counts that differ from the samples.
    EXPECT_EQ(6u, smoother.fit(vectorOf<T>({T(0), T(1)}), this->samples(), Vector<T>(10, T(1))));
    EXPECT_EQ(6u, smoother.fit(this->parameters(), this->samples(), Vector<T>(3, T(1))));
    // Weights that are not positive, and a negative tolerance.
    Vector<T> weights(10, T(1));
    // Zero is refused as well as negative values, and one such weight among ten is enough.
    weights[4] = T(0);
    EXPECT_EQ(6u, smoother.fit(this->parameters(), this->samples(), weights));
    // Parameters and samples are valid here, which leaves the negative tolerance as the cause of
    // the status.
    smoother.setTolerance(T(-1));
    EXPECT_EQ(6u, smoother.fit(this->parameters(), this->samples()));
    EXPECT_EQ(4u, smoother.getCurve().getOrder());
    EXPECT_EQ(0u, smoother.getCurve().getKnots().size());
}

// With fewer than four samples the curve's order equals the sample count, 1, 2 or 3, instead of 4,
// and the curve passes through the samples, so the status is 0 whatever the tolerance used here.
TYPED_TEST(BSplineSmootherTest, OneTwoAndThreeSamples)
{
    using T = TypeParam;
    BSplineSmoother<T> smoother(1, T(0.5));
    Matrix<T> y(3, 1);
    y.element(0, 0) = T(2);
    y.element(1, 0) = T(-1);
    y.element(2, 0) = T(3);

    // One sample: a constant on [x0, x0 + 1].
    Matrix<T> one(1, 1, T(2));
    ASSERT_EQ(0u, smoother.fit(vectorOf<T>({T(4)}), one, vectorOf<T>({T(1)})));
    EXPECT_EQ(1u, smoother.getCurve().getOrder());
    EXPECT_EQ(T(4), smoother.getCurve().getKnots()[0]);
    // A single parameter spans no interval, so the domain is given length 1: x0 = 4 yields the
    // knots 4 and 5, and 4.5 below lies inside.
    EXPECT_EQ(T(5), smoother.getCurve().getKnots()[1]);
    EXPECT_EQ(T(2), this->curveValue(smoother.getCurve(), T(4.5), 0));
    EXPECT_EQ(T(0), smoother.getError());

    // Two samples: the segment, also with tolerance 0.
    smoother.setTolerance(T(0));
    Matrix<T> two(2, 1);
    two.element(0, 0) = T(1);
    two.element(1, 0) = T(3);
    ASSERT_EQ(0u, smoother.fit(vectorOf<T>({T(1), T(2)}), two));
    EXPECT_EQ(2u, smoother.getCurve().getOrder());
    // The midpoint of the segment from (1, 1) to (2, 3) has the value 2.
    EXPECT_NEAR(T(2), this->curveValue(smoother.getCurve(), T(1.5), 0), tolerance<T>());

    // Three samples: the quadratic through them.
    smoother.setTolerance(T(0.5));
    // Uneven spacing makes the quadratic depend on the parameters: through (0, 2), (1, -1) and (3,
    // 3) it is 2 - 14/3 t + 5/3 t².
    const Vector<T> x = vectorOf<T>({T(0), T(1), T(3)});
    ASSERT_EQ(0u, smoother.fit(x, y));
    EXPECT_EQ(3u, smoother.getCurve().getOrder());
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_NEAR(y.element(i, 0), this->curveValue(smoother.getCurve(), x[i], 0), tolerance<T>() * 10);
    // The reported error is exactly 0, although the evaluated curve matches the samples only up to
    // rounding.
    EXPECT_EQ(T(0), smoother.getError());
}

// Two samples at the same parameter give status 5, both for a positive tolerance and for 0, and
// the curve of the earlier fit stays in place.
TYPED_TEST(BSplineSmootherTest, RepeatedParametersAreRejected)
{
    using T = TypeParam;
    BSplineSmoother<T> smoother(this->parameters(), this->samples(), T(0.1));
    ASSERT_FALSE(smoother.hasFailed());
    // A copy is needed: a reference to the smoother's curve would follow later changes and the
    // comparison would prove nothing.
    const BSplineCurve<T> before(smoother.getCurve());
    const Vector<T> repeated = vectorOf<T>({T(0), T(1), T(1), T(2), T(3)});
    const Matrix<T> y = testing::patternMatrix<T>(5, 2);
    EXPECT_EQ(5u, smoother.fit(repeated, y, Vector<T>(5, T(1))));
    EXPECT_TRUE(smoother.hasFailed());
    this->expectCurvesEqual(before, smoother.getCurve());
    smoother.setTolerance(T(0));
    EXPECT_EQ(5u, smoother.fit(repeated, y));
    this->expectCurvesEqual(before, smoother.getCurve());
}

// An infinite tolerance accepts the straight line, the smoothest candidate, so the smoothing
// parameter is 0. The line is computed again here from the normal equations as an independent
// reference.
TYPED_TEST(BSplineSmootherTest, InfiniteToleranceGivesWeightedLeastSquaresLine)
{
    using T = TypeParam;
    const Vector<T> x = this->parameters();
    const Matrix<T> y = this->samples();
    Vector<T> w(x.size());
    // The weights repeat 0.5, 1.5, 2.5, 3.5, uneven enough that a fit ignoring them would give
    // another line.
    for (uint32_t i = 0; i < w.size(); ++i)
        w[i] = T(0.5) + T(i % 4);
    BSplineSmoother<T> smoother(x, y, w, std::numeric_limits<T>::infinity());
    ASSERT_EQ(0u, smoother.getStatus());
    EXPECT_EQ(T(0), smoother.getSmoothingParameter());

    // Weighted normal equations of y ≈ a + b x, per coordinate.
    T sw = 0, sx = 0, sxx = 0;
    for (uint32_t i = 0; i < x.size(); ++i) {
        sw += w[i];
        sx += w[i] * x[i];
        sxx += w[i] * x[i] * x[i];
    }
    for (uint32_t c = 0; c < 2; ++c) {
        T sy = 0, sxy = 0;
        for (uint32_t i = 0; i < x.size(); ++i) {
            sy += w[i] * y.element(i, c);
            sxy += w[i] * x[i] * y.element(i, c);
        }
        // Solves the two-by-two system by elimination. The denominator is positive because the
        // weights are positive and the parameters differ.
        const T b = (sw * sxy - sx * sy) / (sw * sxx - sx * sx);
        const T a = (sy - b * sx) / sw;
        for (T t : {T(0), T(2.5), T(5)})
            EXPECT_NEAR(a + b * t, this->curveValue(smoother.getCurve(), t, c), tolerance<T>() * 50) << t;
    }
    EXPECT_NEAR(this->curveError(smoother.getCurve(), x, y, w), smoother.getError(), tolerance<T>() * 50);
}

// The line already has zero error, so even the small tolerance 0.01 is met without bending the
// curve; at t = 3 the value is 2 - 1.5 = 0.5.
TYPED_TEST(BSplineSmootherTest, SamplesOnALineGiveThatLine)
{
    using T = TypeParam;
    const Vector<T> x = this->parameters();
    Matrix<T> y(x.size(), 1);
    for (uint32_t i = 0; i < x.size(); ++i)
        y.element(i, 0) = T(2) - T(0.5) * x[i];
    BSplineSmoother<T> smoother(x, y, T(0.01));
    ASSERT_EQ(0u, smoother.getStatus());
    EXPECT_NEAR(T(0), smoother.getError(), tolerance<T>());
    EXPECT_NEAR(T(0.5), this->curveValue(smoother.getCurve(), T(3), 0), tolerance<T>() * 10);
}

// Tolerances are set as fractions of the line's error, all below 1, so the line itself misses them
// and the smoothing parameter has to rise above 0.
TYPED_TEST(BSplineSmootherTest, ConvergedFitMeetsTheAccuracyBound)
{
    using T = TypeParam;
    const Vector<T> x = this->parameters();
    const Matrix<T> y = this->samples();
    const Vector<T> w(x.size(), T(1));
    BSplineSmoother<T> line(x, y, w, std::numeric_limits<T>::infinity());
    const T lineError = line.getError();
    for (T fraction : {T(0.05), T(0.2), T(0.5), T(0.8)}) {
        const T tau = fraction * lineError;
        BSplineSmoother<T> smoother(x, y, w, tau);
        const uint32_t status = smoother.getStatus();
        // Statuses 1 and 2 are let through as well, since the search may end without reaching the
        // accuracy; the curve is still checked in those cases.
        ASSERT_LE(status, 2u) << fraction;
        EXPECT_GT(smoother.getSmoothingParameter(), T(0));
        EXPECT_EQ(4u, smoother.getCurve().getOrder());
        if (status == 0) {
            // The accuracy is relative to the tolerance: with tau = 2 and an accuracy of 0.1, the
            // error would have to lie strictly between 1.8 and 2.2.
            EXPECT_LT(std::abs(smoother.getError() - tau), smoother.getAccuracy() * tau) << fraction;
        }
        // The delivered curve has the reported error at the samples.
        EXPECT_NEAR(smoother.getError(), this->curveError(smoother.getCurve(), x, y, w),
                    tolerance<T>() * 10 * (T(1) + smoother.getError()))
            << fraction;
        // A smoothing spline has zero second derivative at both ends.
        EXPECT_NEAR(T(0), this->curveValue(smoother.getCurve(), x[0], 0, 2), tolerance<T>() * 100);
    }
}

// Zero iterations used to report "converged" while the error was above the
// tolerance; the search reports its trial limit instead.
TYPED_TEST(BSplineSmootherTest, NoTrialsReportTheTrialLimit)
{
    using T = TypeParam;
    const Vector<T> x = this->parameters();
    const Matrix<T> y = this->samples();
    const Vector<T> w(x.size(), T(1));
    BSplineSmoother<T> line(x, y, w, std::numeric_limits<T>::infinity());
    // Limits of 0 and 1 must both end with the line as the delivered curve.
    for (uint32_t iterations : {0u, 1u}) {
        // The solver is sized first and fitted later, because the constructors that take samples
        // fit at once and would run before the limit is set. A tenth of the line's error is a
        // tolerance the line cannot meet.
        BSplineSmoother<T> smoother(2, T(0.1) * line.getError());
        smoother.setMaxIterations(iterations);
        EXPECT_EQ(2u, smoother.fit(x, y, w)) << iterations;
        // Reaching the limit is not a failure: status 2 still comes with a usable curve, here the
        // line with its true error.
        EXPECT_FALSE(smoother.hasFailed());
        EXPECT_EQ(T(0), smoother.getSmoothingParameter());
        EXPECT_GT(smoother.getError(), smoother.getTolerance());
        EXPECT_NEAR(line.getError(), smoother.getError(), tolerance<T>() * 10);
        EXPECT_NEAR(this->curveValue(line.getCurve(), T(1), 1), this->curveValue(smoother.getCurve(), T(1), 1),
                    tolerance<T>() * 10);
    }
}

// Tolerance 0 used to check that interpolation works and then report a
// failure; it delivers the interpolating spline now.
TYPED_TEST(BSplineSmootherTest, ZeroToleranceDeliversTheInterpolant)
{
    using T = TypeParam;
    const Vector<T> x = this->parameters();
    const Matrix<T> y = this->samples();
    BSplineSmoother<T> smoother(x, y, T(0));
    ASSERT_EQ(0u, smoother.getStatus());
    EXPECT_FALSE(smoother.hasFailed());
    // The scale runs opposite to the tolerance: tolerance 0 maps to an infinite smoothing
    // parameter, an infinite tolerance to 0.
    EXPECT_EQ(std::numeric_limits<T>::infinity(), smoother.getSmoothingParameter());
    EXPECT_EQ(T(0), smoother.getError());
    for (uint32_t i = 0; i < x.size(); ++i)
        for (uint32_t c = 0; c < 2; ++c)
            EXPECT_NEAR(y.element(i, c), this->curveValue(smoother.getCurve(), x[i], c), tolerance<T>() * 10);
    EXPECT_NEAR(T(0), this->curveValue(smoother.getCurve(), x[x.size() - 1], 1, 2), tolerance<T>() * 100);

    // It is the natural cubic spline through the samples.
    const CubicSplineInterpolator<T> natural(y, x);
    // These parameters lie between samples. At the samples any interpolant agrees, so only values
    // in between can tell the natural spline from another one.
    for (T t : {T(0.2), T(1.7), T(3.3), T(4.6)}) {
        Vector<T> expected(2);
        uint32_t span = 0;
        natural.getCurve().evaluate(t, span, expected, false);
        EXPECT_NEAR(expected[0], this->curveValue(smoother.getCurve(), t, 0), tolerance<T>() * 10) << t;
    }
}

// A line fit that fails used to leave the half-built spline in the smoother's
// curve; the curve is now replaced only when the whole fit succeeded.
TYPED_TEST(BSplineSmootherTest, FailedLineFitKeepsTheCurve)
{
    using T = TypeParam;
    BSplineSmoother<T> smoother(this->parameters(), this->samples(), T(0.1));
    ASSERT_FALSE(smoother.hasFailed());
    const BSplineCurve<T> before(smoother.getCurve());

    // Parameters whose range overflows T: the line's normal equations become
    // non-finite.
    const T big = std::numeric_limits<T>::max();
    // Each parameter is finite, but the range is 0.9 + 0.9 = 1.8 times the largest value of T,
    // which overflows to infinity. The parameters still ascend without repeats, so the result is
    // status 4 and not 5.
    const Vector<T> x = vectorOf<T>({T(-0.9) * big, T(-0.3) * big, T(0.3) * big, T(0.9) * big});
    smoother.setTolerance(T(0));
    EXPECT_EQ(4u, smoother.fit(x, testing::patternMatrix<T>(4, 2)));
    EXPECT_TRUE(smoother.hasFailed());
    this->expectCurvesEqual(before, smoother.getCurve());
}

} // namespace
} // namespace KQP
