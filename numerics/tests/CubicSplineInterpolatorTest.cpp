/*
 * Fits cubic splines through sample rows and checks the resulting curve at knots, between them and
 * at its ends. The tests build an interpolator, require status 0, and then read values,
 * derivatives or coefficients from the curve it holds. End conditions are chosen by number: 0
 * fixes the first derivative and 1 the second. Input that cannot be interpolated must give status
 * 2.
 */
#include "numerics/curves/CubicSplineInterpolator.h"

#include "numerics/tests/DenseReference.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace KQP {
namespace {

using testing::vectorOf;

using testing::tolerance;

template <typename T>
class CubicSplineInterpolatorTest : public ::testing::Test {
};
TYPED_TEST_SUITE(CubicSplineInterpolatorTest, testing::RealTypes);

// Reference polynomial for the clamped test; cubicSlope is its derivative and supplies the end
// slopes.
template <typename T>
T cubic(T t)
{
    return T(1) - T(2) * t + T(0.5) * t * t + T(0.25) * t * t * t;
}
template <typename T>
T cubicSlope(T t)
{
    return T(-2) + t + T(0.75) * t * t;
}

// Returns only the first component, which is the whole value for one-column samples. The last
// argument turns the span hint off, so the starting span 0 does not affect the search.
template <typename T>
T valueAt(const CubicSplineInterpolator<T>& spline, T t, uint32_t derivative = 0)
{
    Vector<T> out(spline.getCurve().getDims());
    uint32_t span = 0;
    spline.getCurve().evaluateDerivative(derivative, t, span, out, false);
    return out[0];
}

TYPED_TEST(CubicSplineInterpolatorTest, TwoSamplesGiveTheSegment)
{
    using T = TypeParam;
    Matrix<T> samples(2, 2);
    samples.element(0, 0) = T(1);
    samples.element(0, 1) = T(-1);
    samples.element(1, 0) = T(3);
    samples.element(1, 1) = T(5);
    CubicSplineInterpolator<T> spline(samples, vectorOf<T>({T(1), T(2)}));
    ASSERT_EQ(0u, spline.getStatus());
    Vector<T> c(2);
    // The arguments are the power and the span. The linear term is the rise over the parameter
    // step: (3 - 1) / (2 - 1) = 2 and (5 + 1) / (2 - 1) = 6. The square and cube terms vanish on a
    // straight segment.
    spline.getCurve().getCoefficient(1, 0, c);
    EXPECT_NEAR(T(2), c[0], tolerance<T>());
    EXPECT_NEAR(T(6), c[1], tolerance<T>());
    spline.getCurve().getCoefficient(2, 0, c);
    EXPECT_NEAR(T(0), c[0], tolerance<T>());
    spline.getCurve().getCoefficient(3, 0, c);
    EXPECT_NEAR(T(0), c[1], tolerance<T>());
    // Halfway through the segment the first component is 1 + 0.5 * 2 = 2.
    EXPECT_NEAR(T(2), valueAt(spline, T(1.5)), tolerance<T>());
}

TYPED_TEST(CubicSplineInterpolatorTest, ClampedSplineReproducesACubic)
{
    using T = TypeParam;
    const Vector<T> x = vectorOf<T>({T(0), T(0.5), T(1.5), T(2), T(3)});
    Matrix<T> samples(5, 1);
    for (uint32_t i = 0; i < 5; ++i)
        samples.element(i, 0) = cubic(x[i]);
    // A cubic is its own spline once samples and end slopes agree, so the result must match
    // between the knots too. The slopes are -2 at t = 0 and -2 + 3 + 6.75 = 7.75 at t = 3.
    CubicSplineInterpolator<T> spline(samples, x, 0, Vector<T>(1, cubicSlope(T(0))), 0, Vector<T>(1, cubicSlope(T(3))));
    ASSERT_EQ(0u, spline.getStatus());
    for (T t : {T(0), T(0.2), T(0.9), T(1.7), T(2.5), T(3)})
        EXPECT_NEAR(cubic(t), valueAt(spline, t), tolerance<T>() * 10) << t;
}

TYPED_TEST(CubicSplineInterpolatorTest, NaturalAndGivenSecondDerivatives)
{
    using T = TypeParam;
    const Vector<T> x = vectorOf<T>({T(0), T(1), T(2.5), T(3), T(4)});
    Matrix<T> samples(5, 1);
    for (uint32_t i = 0; i < 5; ++i)
        samples.element(i, 0) = T(i % 2) * T(2) - T(i) * T(0.3);
    CubicSplineInterpolator<T> natural(samples, x);
    ASSERT_EQ(0u, natural.getStatus());
    EXPECT_NEAR(T(0), valueAt(natural, T(0), 2), tolerance<T>() * 10);
    EXPECT_NEAR(T(0), valueAt(natural, T(4), 2), tolerance<T>() * 10);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_NEAR(samples.element(i, 0), valueAt(natural, x[i]), tolerance<T>());

    // Same samples with the second derivative set at both ends, which shows that each end takes
    // its own value.
    CubicSplineInterpolator<T> given(samples, x, 1, Vector<T>(1, T(3)), 1, Vector<T>(1, T(-2)));
    ASSERT_EQ(0u, given.getStatus());
    EXPECT_NEAR(T(3), valueAt(given, T(0), 2), tolerance<T>() * 10);
    EXPECT_NEAR(T(-2), valueAt(given, T(4), 2), tolerance<T>() * 10);
}

TYPED_TEST(CubicSplineInterpolatorTest, DefaultParametersAndEndConditions)
{
    using T = TypeParam;
    Matrix<T> samples(3, 1);
    samples.element(0, 0) = T(0);
    samples.element(1, 0) = T(1);
    samples.element(2, 0) = T(0);
    CubicSplineInterpolator<T> spline(samples);
    ASSERT_EQ(0u, spline.getStatus());
    // Without given parameters the samples sit at 0, 1 and 2.
    EXPECT_EQ(T(2), spline.getCurve().getKnots()[2]);
    EXPECT_NEAR(T(1), valueAt(spline, T(1)), tolerance<T>());
    EXPECT_EQ(1u, spline.getStartCondition());
    // The setters return the interpolator, so calls can be chained.
    spline.setStartCondition(0).setEndCondition(0);
    EXPECT_EQ(0u, spline.getEndCondition());
}

TYPED_TEST(CubicSplineInterpolatorTest, BadParametersAreNotInterpolated)
{
    using T = TypeParam;
    const Matrix<T> samples = testing::patternMatrix<T>(4, 2);
    // In turn: a repeated parameter, a decreasing pair, and three parameters for four samples.
    // Parameters must strictly increase and match the number of samples.
    const struct {
        std::initializer_list<T> parameters;
    } cases[] = {{{T(0), T(1), T(1), T(2)}}, {{T(0), T(2), T(1), T(3)}}, {{T(0), T(1), T(2)}}};
    for (const auto& c : cases) {
        CubicSplineInterpolator<T> spline(samples, vectorOf<T>(c.parameters));
        EXPECT_EQ(2u, spline.getStatus());
        EXPECT_TRUE(spline.hasFailed());
    }
    // One sample leaves no interval to fit, and zero samples fail in the same way.
    CubicSplineInterpolator<T> one(testing::patternMatrix<T>(1, 2), vectorOf<T>({T(0)}));
    EXPECT_EQ(2u, one.getStatus());
    CubicSplineInterpolator<T> none{Matrix<T>(0, 2)};
    EXPECT_EQ(2u, none.getStatus());
    // Sizes alone reserve a zero curve but interpolate nothing, so the status stays 2. Five
    // samples make 4 spans, and 4 spans with 4 coefficients in 3 dimensions need the 4 * 12 = 48
    // zeros checked below.
    CubicSplineInterpolator<T> sized(5, 3);
    EXPECT_EQ(2u, sized.getStatus());
    EXPECT_EQ(4u, sized.getCurve().numSpans());
    EXPECT_TRUE(sized.getCurve().getCoefficients() == Matrix<T>(4, 12, T(0)));
}

} // namespace
} // namespace KQP
