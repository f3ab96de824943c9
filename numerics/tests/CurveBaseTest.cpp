/*
 * Exercises what curves share: knot queries and transforms, removal and batch evaluation by
 * parameter, printing, and maps between parameter and arc length. A small step curve supplies the
 * virtual operations, so that results come from the base code with values easy to predict.
 * Straight and curved B-splines serve the arc-length tests, where building a map comes first and
 * lookups in both directions follow. Lookups outside a map return -1.
 */
#include "numerics/curves/CurveBase.h"
#include "numerics/curves/BSplineCurve.h"
#include "CurveTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using KQP::ArcLengthMap;
using KQP::BSplineCurve;
using KQP::CurveBase;
using KQP::Matrix;
using KQP::Vector;

using KQPTest::vec;

/// A minimal curve kind for exercising the base implementations: piecewise
/// constant (order 1), one coefficient column per knot interval, evaluated
/// through the base span search. Operations the base does not use do
/// nothing.
template <class T>
class StepCurve : public CurveBase<T> {
public:
    using CurveBase<T>::evaluate;
    using CurveBase<T>::evaluateDerivative;
    using CurveBase<T>::integral;
    using CurveBase<T>::removeKnot;

    // Order 1 means degree 0. Each row of values is one dimension and each column one knot
    // interval, so values needs one column fewer than there are knots.
    StepCurve(const Vector<T>& knots, const Matrix<T>& values) : CurveBase<T>(1, values.numRows(), knots, values) {}
    // Counts intervals between neighbouring knots, including those of zero width where a knot
    // repeats.
    uint32_t numSpans() const override { return this->getKnots().size() - 1; }
    void insertKnot(T, uint32_t) override {}
    int removeKnot(uint32_t span, uint32_t n) override
    {
        // Records the request and returns 7, a value unlike the -1 and 1 used for parameters
        // outside the range. A test can thus tell that removal by parameter came through here.
        lastRemoval = {span, n};
        return 7;
    }
    // Overriding this overload would hide the batch form of the base class, and the
    // using-declarations above keep it callable. The same goes for the other overridden names
    // listed there.
    int evaluate(T x, uint32_t& index, Vector<T>& out, bool useHint) const override
    {
        // locateSpan sets index, which serves directly as the coefficient column because there is
        // one column per interval.
        const int status = this->locateSpan(x, index, useHint);
        this->getCoefficients().getColumn(index, out);
        return status;
    }
    CurveBase<T>* derivative(uint32_t) const override { return nullptr; }
    int evaluateDerivative(uint32_t k, T x, uint32_t& index, Vector<T>& out, bool useHint) const override
    {
        // Evaluates even for derivatives, so that index and status are set as usual. The value is
        // then replaced by zero, the derivative of a constant, unless k is 0.
        const int status = evaluate(x, index, out, useHint);
        if (k > 0)
            out.set(T(0));
        return status;
    }
    CurveBase<T>* integral(const Vector<T>&) const override { return nullptr; }
    CurveBase<T>* integral() const override { return nullptr; }
    CurveBase<T>* extract(T, T) const override { return nullptr; }

    mutable std::pair<uint32_t, uint32_t> lastRemoval{0, 0};
};

// Interval i has the value 10 * (i + 1), so a result of 20 tells that the second interval was
// used.
template <class T>
StepCurve<T> stepCurve(std::initializer_list<T> knots)
{
    const Vector<T> k = vec<T>(knots);
    Matrix<T> values(1, k.size() - 1);
    for (uint32_t i = 0; i + 1 < k.size(); ++i)
        values.element(0, i) = static_cast<T>(10 * (i + 1));
    return StepCurve<T>(k, values);
}

template <class T>
class CurveBaseTest : public ::testing::Test {
};
using RealTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(CurveBaseTest, RealTypes);

TYPED_TEST(CurveBaseTest, DistinctKnotsAndMultiplicities)
{
    using T = TypeParam;
    StepCurve<T> c = stepCurve<T>({0, 0, 0, 1, 2, 2, 2});
    EXPECT_EQ(c.distinctKnots(), vec<T>({0, 1, 2}));
    EXPECT_EQ(c.numDistinctKnots(), 3u);
    Vector<T> values;
    Vector<int> multiplicities;
    c.getDistinctKnots(values, multiplicities);
    EXPECT_EQ(multiplicities, vec<int>({3, 1, 3}));
    const Vector<T> original(c.getKnots());
    // The knots are overwritten first, so the final comparison passes only if setDistinctKnots
    // writes them back. The multiplicities 3 + 1 + 3 add up to the seven knots.
    c.getKnots().set(T(5));
    c.setDistinctKnots(values, multiplicities);
    EXPECT_EQ(c.getKnots(), original);
}

TYPED_TEST(CurveBaseTest, BaseLastDistinctKnotIndex)
{
    using T = TypeParam;
    // The result is the index of the last knot below the final value. In {0, 1, 2, 2} that is the
    // 1 at index 1. For {0, 2, 2, 2} it would be 0, but 1 is expected, while two knots still give
    // 0.
    EXPECT_EQ(stepCurve<T>({0, 1, 2, 2}).lastDistinctKnotIndex(), 1u);
    EXPECT_EQ(stepCurve<T>({0, 1, 2, 3}).lastDistinctKnotIndex(), 2u);
    EXPECT_EQ(stepCurve<T>({0, 1}).lastDistinctKnotIndex(), 0u);
    EXPECT_EQ(stepCurve<T>({0, 2, 2, 2}).lastDistinctKnotIndex(), 1u) << "never below 1";
}

TYPED_TEST(CurveBaseTest, AccessorsAndKnotTransforms)
{
    using T = TypeParam;
    EXPECT_EQ(BSplineCurve<T>().getDegree(), 0u);
    StepCurve<T> c = stepCurve<T>({1, 2, 3, 5});
    EXPECT_EQ(c.getOrder(), 1u);
    EXPECT_EQ(c.getDegree(), 0u);
    EXPECT_EQ(c.getDims(), 1u);
    EXPECT_EQ(c.getKnot(3), T(5));
    EXPECT_TRUE(c.isStartParameter(T(1)));
    EXPECT_TRUE(c.isEndParameter(T(5)));
    EXPECT_FALSE(c.isEndParameter(T(3)));

    // Maps the range 1 to 5 linearly onto 0 to 8, so each knot k becomes (k - 1) * 2.
    c.setKnotRange(T(0), T(8));
    EXPECT_EQ(c.getKnots(), vec<T>({0, 2, 4, 8}));
    // The scale is applied before the shift: 8 * 0.5 + 1 = 5. These numbers bring back the
    // original knots.
    c.transformKnots(T(0.5), T(1));
    EXPECT_EQ(c.getKnots(), vec<T>({1, 2, 3, 5}));

    StepCurve<T> other = stepCurve<T>({0, 1});
    c.swap(other);
    EXPECT_EQ(c.getKnots(), vec<T>({0, 1}));
    EXPECT_EQ(other.getKnots(), vec<T>({1, 2, 3, 5}));
    // The coefficients must move with the knots, since four knots need three columns.
    EXPECT_EQ(other.getCoefficients().numColumns(), 3u);
}

TYPED_TEST(CurveBaseTest, RemovalByParameterReportsOutsideParameters)
{
    using T = TypeParam;
    StepCurve<T> c = stepCurve<T>({0, 1, 2});
    // The type of the first argument picks the overload: a T is a parameter, an unsigned integer a
    // span index. Below the range the result is -1, above it 1, and neither reaches the override.
    EXPECT_EQ(c.removeKnot(T(-1), 1u), -1);
    EXPECT_EQ(c.removeKnot(T(3), 1u), 1);
    EXPECT_EQ(c.removeKnot(T(1.5), 2u), 7) << "inside: removal by index decides";
    // Parameter 1.5 lies between knots 1 and 2, which is span 1, and the count 2 is passed on
    // unchanged.
    EXPECT_EQ(c.lastRemoval, std::make_pair(1u, 2u));
}

TYPED_TEST(CurveBaseTest, BatchEvaluationWritesOneRowPerParameter)
{
    using T = TypeParam;
    const StepCurve<T> c = stepCurve<T>({0, 1, 2, 3});
    Matrix<T> out(4, 1, T(-1));
    // The parameters are not sorted, and the rows must keep their order. Parameter 1 sits on a
    // knot and belongs to the interval on its right, giving 20. The end parameter 3 has no
    // interval to its right and uses the last one, giving 30.
    c.evaluate(vec<T>({0.5, 2.5, 1, 3}), out);
    EXPECT_EQ(out.getColumn(0), vec<T>({10, 30, 20, 30}));
    c.evaluateDerivative(1, vec<T>({0.5, 2.5, 1, 3}), out);
    EXPECT_EQ(out.getColumn(0), vec<T>({0, 0, 0, 0}));
}

TYPED_TEST(CurveBaseTest, PrintsOrderDimsKnotsAndCoefficients)
{
    using T = TypeParam;
    std::ostringstream os;
    // The cast selects printing through the base class. The temporary curve lives until the end of
    // the statement, so the reference stays valid while it prints.
    os << static_cast<const CurveBase<T>&>(stepCurve<T>({0, 1}));
    EXPECT_EQ(os.str(), "order : 1\ndims : 1\n\nknots : dim : 2 \n         0\t         1\t\n"
                        "coefs : dim : 1 1 \n        10\t\n");
}

TEST(DistinctValuesTest, RunsAndExpansion)
{
    // Starts with three entries so that empty input is seen to clear old results.
    Vector<double> values(3, 9.0);
    Vector<int> multiplicities;
    KQP::distinctValues(Vector<double>(), values, multiplicities);
    EXPECT_EQ(values.size(), 0u);
    EXPECT_EQ(multiplicities.size(), 0u);
    KQP::distinctValues(vec<double>({4}), values, multiplicities);
    EXPECT_EQ(values, vec<double>({4}));
    EXPECT_EQ(multiplicities, vec<int>({1}));
    Vector<double> out;
    // Each value is repeated by its own count, 2 + 3 = 5 entries, which reverses distinctValues.
    KQP::expandDistinctValues(out, vec<double>({1, 2}), vec<int>({2, 3}));
    EXPECT_EQ(out, vec<double>({1, 1, 2, 2, 2}));
}

// ---- arc-length maps ---------------------------------------------------------

TYPED_TEST(CurveBaseTest, ArcLengthOfAStraightSegment)
{
    using T = TypeParam;
    // The arguments are order, dimensions and knots. The segment from (0, 0) to (3, 4) has length
    // 5 and constant speed, so the length at any parameter t is 5 * t.
    BSplineCurve<T> line(2, 2, vec<T>({0, 0, 1, 1}));
    line.setControlPoint(0, vec<T>({0, 0}));
    line.setControlPoint(1, vec<T>({3, 4}));
    ArcLengthMap<T> map;
    line.buildArcLengthMap(map, T(1e-3));
    // Every trial step is accepted: an entry about every tenth of the
    // interval (rounding of the running fraction may add one just below 1).
    EXPECT_GE(map.size(), 11u);
    EXPECT_LE(map.size(), 12u);
    T previous = 0;
    for (const auto& [parameter, length] : map) {
        // Entries come in rising parameter order. The small extra allows for rounding in the steps
        // of a tenth.
        EXPECT_LE(parameter - previous, T(0.1) + T(1e-5));
        EXPECT_NEAR(length, T(5) * parameter, 1e-4);
        previous = parameter;
    }
    EXPECT_EQ(map.rbegin()->first, T(1));
    EXPECT_NEAR(map.rbegin()->second, T(5), 1e-5);

    EXPECT_EQ(KQP::parameterToArcLength(T(0), map), T(0));
    // 0.55 falls between stored entries, so the lookup has to interpolate: 5 * 0.55 = 2.75.
    EXPECT_NEAR(KQP::parameterToArcLength(T(0.55), map), T(2.75), 1e-4);
    EXPECT_EQ(KQP::parameterToArcLength(T(1), map), map.rbegin()->second);
    // Parameters just past either end give -1 and are not clamped. No length is negative, so the
    // marker cannot be taken for a result.
    EXPECT_EQ(KQP::parameterToArcLength(T(1.001), map), T(-1));
    EXPECT_EQ(KQP::parameterToArcLength(T(-0.001), map), T(-1));
    EXPECT_EQ(KQP::arcLengthToParameter(T(0), map), T(0));
    EXPECT_NEAR(KQP::arcLengthToParameter(T(2.75), map), T(0.55), 1e-4);
    // Here -1 is also outside the parameter range 0 to 1, so it can only mean that the lookup
    // failed.
    EXPECT_EQ(KQP::arcLengthToParameter(T(-1), map), T(-1));
    EXPECT_EQ(KQP::arcLengthToParameter(map.rbegin()->second + T(1), map), T(-1));
    // Comparisons with NaN are false, so a range check that only rejects values too low or too
    // high would let it through. Both lookups must still return -1.
    EXPECT_EQ(KQP::parameterToArcLength(T(std::nan("")), map), T(-1));
    EXPECT_EQ(KQP::arcLengthToParameter(T(std::nan("")), map), T(-1));
}

TYPED_TEST(CurveBaseTest, ArcLengthRefinesCurvedIntervals)
{
    using T = TypeParam;
    // Quarter circle approximated by a quadratic: the refined length must be
    // close to the length of the curve itself (between chord and polygon).
    BSplineCurve<T> arc(3, 2, vec<T>({0, 0, 0, 1, 1, 1}));
    arc.setControlPoint(0, vec<T>({1, 0}));
    arc.setControlPoint(1, vec<T>({1, 1}));
    arc.setControlPoint(2, vec<T>({0, 1}));
    ArcLengthMap<T> coarse, fine;
    // A tolerance of 1 is wide enough that no interval is split, which leaves about as many
    // entries as for a straight line.
    arc.buildArcLengthMap(coarse, T(1));
    arc.buildArcLengthMap(fine, T(1e-5));
    EXPECT_LE(coarse.size(), 12u);
    // The speed falls from 2 at the ends to about 1.41 in the middle, so the curve bends enough
    // for the small tolerance to add entries.
    EXPECT_GT(fine.size(), coarse.size());
    // Length of this parabola arc, computed in closed form: 1.6232...
    EXPECT_NEAR(fine.rbegin()->second, T(1.62322524), 1e-4);
    EXPECT_LT(coarse.rbegin()->second, fine.rbegin()->second + T(1e-6));
}

TYPED_TEST(CurveBaseTest, ArcLengthOfASingleKnotValue)
{
    using T = TypeParam;
    // Both knots are 2, so the range has no width. The map then holds a single entry of length 0,
    // and only that exact parameter or length can be looked up.
    const StepCurve<T> c = stepCurve<T>({2, 2});
    ArcLengthMap<T> map;
    c.buildArcLengthMap(map, T(0.1));
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, T(2));
    EXPECT_EQ(KQP::parameterToArcLength(T(2), map), T(0));
    EXPECT_EQ(KQP::parameterToArcLength(T(1), map), T(-1));
    EXPECT_EQ(KQP::arcLengthToParameter(T(0), map), T(2));

    // A map without entries has no range, so each lookup fails.
    ArcLengthMap<T> empty;
    EXPECT_EQ(KQP::parameterToArcLength(T(0), empty), T(-1));
    EXPECT_EQ(KQP::arcLengthToParameter(T(0), empty), T(-1));
}

TYPED_TEST(CurveBaseTest, ArcLengthWithNegativeToleranceStillEnds)
{
    using T = TypeParam;
    BSplineCurve<T> line(2, 1, vec<T>({0, 0, 1, 1}));
    line.setControlPoint(0, vec<T>({0}));
    line.setControlPoint(1, vec<T>({2}));
    ArcLengthMap<T> map;
    // An error estimate that is never negative cannot meet a tolerance of -1, so splitting must
    // stop for another reason. The length from 0 to 2 must still come out right, and the last
    // entry must reach the end parameter.
    line.buildArcLengthMap(map, T(-1));
    EXPECT_NEAR(map.rbegin()->second, T(2), 1e-5);
    EXPECT_EQ(map.rbegin()->first, T(1));
}

} // namespace
