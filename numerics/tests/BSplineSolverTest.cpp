/*
 * Fits B-spline curves of a given order to samples by least squares and checks the control points
 * and the status. The main tests sample a known curve, pass the samples to the solver with the
 * same knots and expect the original control points back. The others break the conditions on the
 * samples: parameters must ascend, stay within the knots, start in the first span, end in the last
 * and not skip too many spans in between. Samples that meet these conditions but are too few give
 * a singular system instead.
 */
#include "numerics/curves/BSplineSolver.h"

#include "numerics/tests/DenseReference.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace KQP {
namespace {

using testing::vectorOf;

using testing::expectMatrixNear;
using testing::tolerance;

// Holds the reference curve and the means to sample it, so that the expected control points are
// known exactly.
template <typename T>
class BSplineSolverTest : public ::testing::Test {
protected:
    /// Order 4, knots 0 0 0 0 1 2 3 3 3 3: six control points in two dimensions.
    static Vector<T> cubicKnots() { return vectorOf<T>({T(0), T(0), T(0), T(0), T(1), T(2), T(3), T(3), T(3), T(3)}); }
    // Ten knots less order 4 leave six control points.
    static BSplineCurve<T> referenceCurve()
    {
        BSplineCurve<T> curve(4, 2, cubicKnots());
        const T points[6][2] = {{T(0), T(1)}, {T(1), T(3)}, {T(2), T(-1)}, {T(4), T(0)}, {T(3), T(2)}, {T(5), T(5)}};
        // The coefficient matrix has a row per dimension and a column per control point, the
        // transpose of the points table, hence element(d, j) from points[j][d].
        for (uint32_t j = 0; j < 6; ++j)
            for (uint32_t d = 0; d < 2; ++d)
                curve.getCoefficients().element(d, j) = points[j][d];
        return curve;
    }
    /// Rows: the curve's derivative of the given order at each parameter.
    static Matrix<T> sampleCurve(const BSplineCurve<T>& curve, const Vector<T>& parameters, const Vector<int>& orders)
    {
        Matrix<T> samples(parameters.size(), curve.getDims());
        Vector<T> point(curve.getDims());
        for (uint32_t i = 0; i < parameters.size(); ++i) {
            uint32_t span = 0;
            // The orders are read by sample index, so there must be one for each parameter, 0
            // standing for a position.
            curve.evaluateDerivative(uint32_t(orders[i]), parameters[i], span, point, false);
            for (uint32_t d = 0; d < curve.getDims(); ++d)
                samples.element(i, d) = point[d];
        }
        return samples;
    }
    // Fills n values running from first to last, in ascending order when first is below last, as
    // the solver requires.
    static Vector<T> spread(uint32_t n, T first, T last)
    {
        Vector<T> v(n);
        v.setLinearRange(first, last);
        return v;
    }
};
TYPED_TEST_SUITE(BSplineSolverTest, testing::RealTypes);

// Twelve samples overdetermine six control points, but they come from a curve with the same order
// and knots. The least residual is therefore zero, and the reference points are the solution.
TYPED_TEST(BSplineSolverTest, ExactSamplesReproduceTheControlPoints)
{
    using T = TypeParam;
    const BSplineCurve<T> reference = this->referenceCurve();
    const Vector<T> parameters = this->spread(12, T(0), T(3)); // spans 3, 4 and 5: three blocks
    const Matrix<T> samples = this->sampleCurve(reference, parameters, Vector<int>(12, 0));

    BSplineSolver<T> unweighted(4, this->cubicKnots(), samples, parameters);
    ASSERT_EQ(BSplineSolver<T>::Success, unweighted.getStatus());
    EXPECT_FALSE(unweighted.hasFailed());
    expectMatrixNear(reference.getCoefficients(), unweighted.getCurve().getCoefficients(), tolerance<T>() * 10);

    // Order 0 and weight 1 for each sample must reduce the general form to the plain one.
    BSplineSolver<T> weighted(4, this->cubicKnots(), samples, Vector<int>(12, 0), parameters, Vector<T>(12, T(1)));
    ASSERT_EQ(BSplineSolver<T>::Success, weighted.getStatus());
    expectMatrixNear(unweighted.getCurve().getCoefficients(), weighted.getCurve().getCoefficients(), tolerance<T>());
}

// Derivatives count as samples of their own and share a parameter with a position, so equal
// neighbouring parameters are accepted. Ten of the eleven samples carry weight, enough for six
// control points.
TYPED_TEST(BSplineSolverTest, DerivativeSamplesAndZeroWeights)
{
    using T = TypeParam;
    const BSplineCurve<T> reference = this->referenceCurve();
    // Positions, a tangent at 1.5 and a second derivative at 2.5; one outlier with weight 0.
    const Vector<T> parameters =
        vectorOf<T>({T(0), T(0.4), T(0.9), T(1.5), T(1.5), T(1.8), T(2.2), T(2.5), T(2.5), T(2.7), T(3)});
    Vector<int> orders(11, 0);
    // Samples 3 and 4 both lie at 1.5, as position and first derivative; samples 7 and 8 both lie
    // at 2.5, as position and second derivative.
    orders[4] = 1;
    orders[8] = 2;
    Matrix<T> samples = this->sampleCurve(reference, parameters, orders);
    // A common weight of 2 scales the whole sum and leaves its minimum where it was.
    Vector<T> weights(11, T(2));
    weights[5] = T(0);
    // The value is far off the curve, so the control points would move visibly if the zero weight
    // of sample 5 were not honoured.
    samples.element(5, 0) = T(100);

    BSplineSolver<T> solver(4, this->cubicKnots(), samples, orders, parameters, weights);
    ASSERT_EQ(BSplineSolver<T>::Success, solver.getStatus());
    expectMatrixNear(reference.getCoefficients(), solver.getCurve().getCoefficients(), tolerance<T>() * 50);
}

// Each case has seven samples for six control points, so the refusal comes from where the
// parameters lie and not from their number. In the last case the samples end at 1.8, while the
// last span runs from 2 to 3.
TYPED_TEST(BSplineSolverTest, SampleChecksGiveInvalidSamples)
{
    using T = TypeParam;
    const Vector<T> knots = this->cubicKnots();
    const struct {
        const char* what;
        std::initializer_list<T> parameters;
    } cases[] = {
        {"descending", {T(3), T(2.5), T(2), T(1.5), T(1), T(0.5), T(0)}},
        {"beyond the last knot", {T(0), T(0.5), T(1), T(1.5), T(2), T(2.5), T(3.001)}},
        {"below the first knot", {T(-0.1), T(0.5), T(1), T(1.5), T(2), T(2.5), T(3)}},
        {"not ending in the last span", {T(0), T(0.3), T(0.6), T(0.9), T(1.2), T(1.5), T(1.8)}},
    };
    for (const auto& c : cases) {
        const Vector<T> parameters = vectorOf<T>(c.parameters);
        // The sample values are arbitrary, since the status is decided by the parameters.
        BSplineSolver<T> solver(4, knots, testing::patternMatrix<T>(parameters.size(), 2), parameters);
        EXPECT_EQ(BSplineSolver<T>::InvalidSamples, solver.getStatus()) << c.what;
        EXPECT_TRUE(solver.hasFailed());
    }
}

// A first sample that lies a span late used to put its block on the wrong
// control points and report success; it is rejected now.
TYPED_TEST(BSplineSolverTest, LateFirstSampleIsRejected)
{
    using T = TypeParam;
    // The first span runs from 0 to 1, so starting at 1 leaves it without a sample, although the
    // ten samples outnumber the control points.
    const Vector<T> parameters = this->spread(10, T(1), T(3)); // spans 4 and 5 only
    const Matrix<T> samples = this->sampleCurve(this->referenceCurve(), parameters, Vector<int>(10, 0));
    BSplineSolver<T> solver(4, this->cubicKnots(), samples, parameters);
    EXPECT_EQ(BSplineSolver<T>::InvalidSamples, solver.getStatus());
    // A refused fit still has a coefficient matrix of full size, two dimensions by six points,
    // filled with zeros.
    EXPECT_TRUE(solver.getCurve().getCoefficients() == Matrix<T>(2, 6, T(0)));
}

// The span index may grow by at most the order from one sample to the next. With order 2, a sample
// in span s touches the control points s - 1 and s, so a larger jump leaves a point that no sample
// touches.
TYPED_TEST(BSplineSolverTest, SpanJumpsUpToTheOrderPass)
{
    using T = TypeParam;
    // Order 2, knots 0 0 1 2 3 4 5 5: spans 1 to 5, six control points.
    const Vector<T> knots = vectorOf<T>({T(0), T(0), T(1), T(2), T(3), T(4), T(5), T(5)});
    // The samples lie in spans 1, 3 and 5 and touch the points 0 and 1, 2 and 3, 4 and 5, which
    // covers all six.
    const Vector<T> jumpTwo = vectorOf<T>({T(0.2), T(0.8), T(2.2), T(2.8), T(4.2), T(4.8)});
    BSplineSolver<T> passes(2, knots, testing::patternMatrix<T>(6, 1), jumpTwo);
    EXPECT_EQ(BSplineSolver<T>::Success, passes.getStatus());

    // The jump from span 1 to span 4 passes from the points 0 and 1 to 3 and 4, so point 2 is left
    // undetermined.
    const Vector<T> jumpThree = vectorOf<T>({T(0.2), T(0.8), T(3.2), T(3.8), T(4.2), T(4.8)});
    BSplineSolver<T> fails(2, knots, testing::patternMatrix<T>(6, 1), jumpThree);
    EXPECT_EQ(BSplineSolver<T>::InvalidSamples, fails.getStatus());
}

// Five samples cannot fix six control points. Their parameters satisfy the span rules, with
// samples in spans 3, 4 and 5, so the status is Singular and not InvalidSamples.
TYPED_TEST(BSplineSolverTest, TooFewSamplesAreSingular)
{
    using T = TypeParam;
    const Vector<T> parameters = vectorOf<T>({T(0), T(0.5), T(1.5), T(2.5), T(3)});
    BSplineSolver<T> solver(4, this->cubicKnots(), testing::patternMatrix<T>(5, 2), parameters);
    EXPECT_EQ(BSplineSolver<T>::Singular, solver.getStatus());
    EXPECT_TRUE(solver.getCurve().getCoefficients() == Matrix<T>(2, 6, T(0)));

    // This constructor takes the order, the dimension and the knots but no samples; the status
    // stays NotFitted until fit() is called, which also returns the new one.
    BSplineSolver<T> unfitted(4, 2, this->cubicKnots());
    EXPECT_EQ(BSplineSolver<T>::NotFitted, unfitted.getStatus());
    EXPECT_EQ(BSplineSolver<T>::Singular, unfitted.fit(testing::patternMatrix<T>(5, 2), parameters));
}

// No knots are passed in, only a count of 1, and the curve still covers the samples' range from 1
// to 4. A quadratic with one span has three control points, so three samples determine it: t² - 3t
// gives -2, -2 and 4 there, and -1.25 at 2.5.
TYPED_TEST(BSplineSolverTest, OneSpanQuadraticThroughThreeSamples)
{
    using T = TypeParam;
    const Vector<T> parameters = vectorOf<T>({T(1), T(2), T(4)});
    Matrix<T> samples(3, 1);
    for (uint32_t i = 0; i < 3; ++i)
        samples.element(i, 0) = parameters[i] * parameters[i] - T(3) * parameters[i];
    BSplineSolver<T> solver(3, 1u, samples, parameters);
    ASSERT_EQ(BSplineSolver<T>::Success, solver.getStatus());
    Vector<T> value(1);
    for (T t : {T(1), T(2.5), T(4)}) {
        uint32_t span = 0;
        solver.getCurve().evaluate(t, span, value, false);
        EXPECT_NEAR(t * t - T(3) * t, value[0], tolerance<T>() * 10) << t;
    }
}

} // namespace
} // namespace KQP
