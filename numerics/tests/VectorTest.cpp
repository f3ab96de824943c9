/*
 * Checks the dense vector class together with the median selection and the small scalar helpers.
 * Tests valid for every element type run for float, double and int, and those needing fractions
 * run for the two real types only. Separate int tests pin down where results truncate. Most
 * expectations compare whole vectors built from value lists, so they rely on equality checking
 * both size and elements. File output goes to temporary paths that are unique to each test.
 */
#include "numerics/dense/Vector.h"
#include "numerics/dense/Median.h"
#include "NumericsTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

// Every member must compile for each instance the numerics ship.
template class KQP::Vector<float>;
template class KQP::Vector<double>;
template class KQP::Vector<int>;

namespace {

using KQP::Vector;

// Builds a vector of exactly the listed size. The list passes through a std::vector because the
// constructor takes a count and a pointer.
template <class T>
Vector<T> make(std::initializer_list<T> values)
{
    std::vector<T> v(values);
    return Vector<T>(static_cast<uint32_t>(v.size()), v.data());
}

template <class T>
class VectorTest : public ::testing::Test {
};
using AllTypes = ::testing::Types<float, double, int>;
TYPED_TEST_SUITE(VectorTest, AllTypes);

// Kept apart from the fixture above because these tests expect fractions, which int cannot hold.
template <class T>
class RealVectorTest : public ::testing::Test {
};
using RealTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(RealVectorTest, RealTypes);

TYPED_TEST(VectorTest, ConstructionFillsOrCopies)
{
    using T = TypeParam;
    Vector<T> empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_TRUE(Vector<T>(0).isEmpty());

    Vector<T> filled(3, T(7));
    EXPECT_TRUE(filled.isSize(3));
    EXPECT_FALSE(filled.isEmpty());
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(filled[i], T(7));

    Vector<T> copy(filled);
    copy[0] = T(1);
    EXPECT_EQ(filled[0], T(7)) << "the copy must own its storage";
    // Positions from the end start at 0 for the last element, so 2 names the first of three.
    EXPECT_EQ(copy.elementFromEnd(2), T(1));
    EXPECT_EQ(copy.elementFromEnd(0), T(7));

    Vector<T> emptyCopy(empty);
    EXPECT_TRUE(emptyCopy.isEmpty());
}

TYPED_TEST(VectorTest, AssignmentCopiesIntoExistingStorageOnly)
{
    using T = TypeParam;
    Vector<T> five = make<T>({1, 2, 3, 4, 5});
    Vector<T> three(3, T(0));
    // Assignment never resizes the target: it copies as many elements as fit, here the first three
    // of five.
    three = five;
    EXPECT_EQ(three.size(), 3u);
    EXPECT_EQ(three, make<T>({1, 2, 3}));

    Vector<T> none;
    // An empty target has no room, so it stays empty and the assignment copies nothing.
    none = five;
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.size(), 0u);

    // An rvalue is copied the same way: the size stays.
    three = make<T>({9, 8, 7, 6});
    EXPECT_EQ(three, make<T>({9, 8, 7}));
}

TYPED_TEST(VectorTest, SetFromOwnStorageChangesNothing)
{
    using T = TypeParam;
    Vector<T> v = make<T>({4, 5, 6});
    // Source and target are the same memory here, and the values must survive the copy.
    v.set(v.data());
    EXPECT_EQ(v, make<T>({4, 5, 6}));
    v.set(T(2));
    EXPECT_EQ(v, make<T>({2, 2, 2}));
}

TYPED_TEST(VectorTest, SwapExchangesSizeAndStorage)
{
    using T = TypeParam;
    Vector<T> a = make<T>({1, 2});
    Vector<T> b(3, T(5));
    const T* aData = a.data();
    a.swap(b);
    EXPECT_EQ(a.size(), 3u);
    // The storage itself changes hands: b now holds the very address that a had, so no elements
    // were copied.
    EXPECT_EQ(b.data(), aData);
    EXPECT_EQ(b, make<T>({1, 2}));
}

TYPED_TEST(VectorTest, ElementWiseArithmetic)
{
    using T = TypeParam;
    const Vector<T> a = make<T>({1, 2, 3});
    const Vector<T> b = make<T>({4, 6, 8});
    EXPECT_EQ(a + b, make<T>({5, 8, 11}));
    EXPECT_EQ(b - a, make<T>({3, 4, 5}));
    EXPECT_EQ(a * T(2), make<T>({2, 4, 6}));
    EXPECT_EQ(b / T(2), make<T>({2, 3, 4}));
    EXPECT_EQ(-a, make<T>({-1, -2, -3}));
    EXPECT_EQ(a.dot(b), T(40));
    EXPECT_EQ(a.magnitudeSquared(), T(14));
    EXPECT_NE(a, b);
    // Vectors of different sizes are unequal even when one begins with the other's elements.
    EXPECT_NE(a, make<T>({1, 2}));

    Vector<T> c(a);
    c += b;
    c -= a;
    EXPECT_EQ(c, b);
    // The four scalar steps cancel out, for example 4, 5, 10, 8, 4. The division has no remainder,
    // so the result is exact for int too.
    c += T(1);
    c *= T(2);
    c -= T(2);
    c /= T(2);
    EXPECT_EQ(c, b);
    c.multiplyElements(a);
    EXPECT_EQ(c, make<T>({4, 12, 24}));

    Vector<T> s(3);
    s.setSum(a, b);
    EXPECT_EQ(s, make<T>({5, 8, 11}));
    s.setDifference(b, a);
    EXPECT_EQ(s, make<T>({3, 4, 5}));
    s.setScaled(T(3), a);
    EXPECT_EQ(s, make<T>({3, 6, 9}));
    // scale returns the vector itself, which allows the chained square: 3 becomes -3 and then 9.
    s.scale(T(-1)).square();
    EXPECT_EQ(s, make<T>({9, 36, 81}));
    s.squareRoot();
    EXPECT_EQ(s, make<T>({3, 6, 9}));
}

TYPED_TEST(VectorTest, RangesCopyTheNamedPositions)
{
    using T = TypeParam;
    Vector<T> v = make<T>({1, 2, 3, 4, 5});
    T out[3];
    // The arguments are first position and count, so (1, 3) reads positions 1 to 3. The overload
    // taking a vector uses that vector's size as the count.
    v.getValues(1, 3, out);
    EXPECT_EQ(make<T>({out[0], out[1], out[2]}), make<T>({2, 3, 4}));
    Vector<T> two(2);
    v.getValues(3, two);
    EXPECT_EQ(two, make<T>({4, 5}));

    v.setValues(0, 2, T(0));
    EXPECT_EQ(v, make<T>({0, 0, 3, 4, 5}));
    const T src[2] = {7, 8};
    v.setValues(1, 2, src);
    EXPECT_EQ(v, make<T>({0, 7, 8, 4, 5}));
    // Writes both elements of two, 4 and 5, at positions 2 and 3, leaving position 4 alone.
    v.setValues(2, two);
    EXPECT_EQ(v, make<T>({0, 7, 4, 5, 5}));
    // Without a count, the value fills everything from position 3 to the end.
    v.setValues(3, T(9));
    EXPECT_EQ(v, make<T>({0, 7, 4, 9, 9}));
}

TYPED_TEST(VectorTest, ReorderingAndRunningSums)
{
    using T = TypeParam;
    Vector<T> v = make<T>({3, 1, 4, 1, 5});
    v.sortDescending();
    EXPECT_EQ(v, make<T>({5, 4, 3, 1, 1}));
    v.reverse();
    EXPECT_EQ(v, make<T>({1, 1, 3, 4, 5}));
    // Each entry is an element minus the one before it, so the result is one shorter than v, and v
    // itself is unchanged.
    EXPECT_EQ(v.differences(), make<T>({0, 2, 1, 1}));
    v.cumulativeSum();
    EXPECT_EQ(v, make<T>({1, 2, 5, 9, 14}));
    Vector<T> one = make<T>({3});
    one.reverse();
    EXPECT_EQ(one, make<T>({3}));
}

TYPED_TEST(RealVectorTest, LinearRangeHitsBothEnds)
{
    using T = TypeParam;
    Vector<T> v(5);
    v.setLinearRange(T(0), T(1));
    // The step is 1 / 4, and all these fractions are exact in binary, so equality needs no
    // tolerance.
    EXPECT_EQ(v, make<T>({0, 0.25, 0.5, 0.75, 1}));
    Vector<T> one(1);
    one.setLinearRange(T(0), T(1));
    // With a single element there is no step to divide out, and the end value wins over the start
    // value.
    EXPECT_EQ(one[0], T(1));
}

TEST(IntVectorTest, LinearRangeTruncatesTheStepButKeepsTheLastElement)
{
    Vector<int> v(4);
    v.setLinearRange(10, 0);
    // The step is -10 / 3, truncated to -3. Stepping on would give 1 at the end, but the last
    // element is set to the bound 0.
    EXPECT_EQ(v, make<int>({10, 7, 4, 0}));
}

TEST(VectorStatisticsTest, MedianOfOddAndEvenCounts)
{
    EXPECT_EQ(make<float>({3, 1, 2}).median(), 2.0f);
    // An even count averages the two middle values, (2 + 3) / 2 = 2.5; for int the same sum gives
    // 5 / 2 = 2.
    EXPECT_EQ(make<float>({4, 1, 3, 2}).median(), 2.5f);
    EXPECT_EQ(make<double>({4, 1, 3, 2}).median(), 2.5);
    EXPECT_EQ(make<int>({3, 1, 2}).median(), 2);
    EXPECT_EQ(make<int>({4, 1, 3, 2}).median(), 2);
}

TEST(VectorStatisticsTest, IntMeanAndVarianceUseIntegerDivision)
{
    EXPECT_EQ(make<int>({-2, -4}).mean(), -3);
    EXPECT_EQ(make<int>({-1, -2}).mean(), -1) << "truncation toward zero";
    // Mean 2 (10 / 4); squared deviations 1 + 0 + 1 + 4 = 6; 6 / 3 = 2.
    EXPECT_EQ(make<int>({1, 2, 3, 4}).variance(), 2);
}

TYPED_TEST(RealVectorTest, VarianceAndDeviation)
{
    using T = TypeParam;
    // The divisor is the count minus one, which would be 0 for a single value; the variance is
    // defined as 0 there.
    EXPECT_EQ(make<T>({5}).variance(), T(0));
    // The mean is 2.5 and the squared deviations are 2.25 + 0.25 + 0.25 + 2.25 = 5, divided by 3.
    EXPECT_NEAR(make<T>({1, 2, 3, 4}).variance(), T(5) / T(3), 1e-6);
    EXPECT_NEAR(make<T>({1, 2, 3, 4}).standardDeviation(), std::sqrt(T(5) / T(3)), 1e-6);
    EXPECT_EQ(make<T>({1, 2, 3, 6}).mean(), T(3));
    EXPECT_EQ(Vector<T>().sum(), T(0));
}

TYPED_TEST(VectorTest, ExtremesReportTheFirstPosition)
{
    using T = TypeParam;
    // The starting value is no valid position, so the check below proves that the index was
    // written.
    uint32_t index = 99;
    EXPECT_EQ(make<T>({1, 5, 5}).maxValue(index), T(5));
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(make<T>({4, 2, 2, 3}).minValue(index), T(2));
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(make<T>({-3, -7}).maxValue(), T(-3));
    EXPECT_EQ(make<T>({-3, -7}).minValue(), T(-7));
}

TYPED_TEST(VectorTest, ToleranceTests)
{
    using T = TypeParam;
    // No element of an empty vector can exceed the tolerance, so it passes even with 0.
    EXPECT_TRUE(Vector<T>().isNearZero(T(0)));
    // The tolerance is inclusive: a magnitude equal to it still counts as near.
    EXPECT_TRUE(make<T>({-2, 2}).isNearZero(T(2)));
    EXPECT_FALSE(make<T>({-3, 2}).isNearZero(T(2)));
    EXPECT_TRUE(make<T>({1, 2}).isNearEqual(make<T>({2, 3}), T(1)));
    EXPECT_FALSE(make<T>({1, 2}).isNearEqual(make<T>({1, 5}), T(2)));

    Vector<T> v = make<T>({-3, 1, -1, 4});
    // Elements are judged by magnitude, so -3 is kept while -1 becomes 0.
    v.zeroSmallValues(T(2));
    EXPECT_EQ(v, make<T>({-3, 0, 0, 4}));
    v.absolute();
    EXPECT_EQ(v, make<T>({3, 0, 0, 4}));
}

TEST(IntVectorTest, RootsAndNormsTruncateTowardZero)
{
    Vector<int> v = make<int>({2, 3});
    EXPECT_EQ(v.magnitude(), 3) << "sqrt(13) = 3.6 truncates to 3";
    Vector<int> roots = make<int>({8, 15, 16, -4});
    roots.squareRoot();
    // The real roots of 8 and 15 are about 2.83 and 3.87 and lose their fractions.
    EXPECT_EQ(roots, make<int>({2, 3, 4, 0})) << "the root of a negative int is 0";
}

TYPED_TEST(RealVectorTest, NormaliseGivesUnitLength)
{
    using T = TypeParam;
    Vector<T> v = make<T>({3, 4});
    v.normalise();
    EXPECT_NEAR(v[0], T(0.6), 1e-6);
    EXPECT_NEAR(v[1], T(0.8), 1e-6);
}

// One query and its expected outcome: result is -1 below the range, 0 inside and 1 beyond it, and
// index is the position the search reports.
struct IntervalCase {
    double x;
    bool closedEnd;
    int result;
    uint32_t index;
};

TYPED_TEST(RealVectorTest, FindIntervalWithAndWithoutClosedEnd)
{
    using T = TypeParam;
    // Repeated ends leave only one interval of nonzero length, from position 1 to 2. A value equal
    // to a repeated element takes its last position, so 0 gives 1. The upper end 1 counts as
    // beyond the range, at position 3, unless closedEnd is set, which puts it into interval 1.
    const Vector<T> d = make<T>({0, 0, 1, 1});
    const IntervalCase cases[] = {
        {-1, false, -1, 0}, {-1, true, -1, 0}, {0.5, false, 0, 1}, {0.5, true, 0, 1}, {1, false, 1, 3},
        {1, true, 0, 1},    {2, false, 1, 3},  {2, true, 1, 3},    {0, false, 0, 1},
    };
    for (const IntervalCase& c : cases) {
        // The preset 77 is no valid position, so each case shows that the index is written for
        // values outside the range as well.
        uint32_t index = 77;
        EXPECT_EQ(d.findInterval(T(c.x), index, c.closedEnd), c.result) << "x=" << c.x << " closed=" << c.closedEnd;
        EXPECT_EQ(index, c.index) << "x=" << c.x << " closed=" << c.closedEnd;
    }
}

TYPED_TEST(RealVectorTest, FindIntervalBisectsLongVectors)
{
    using T = TypeParam;
    Vector<T> d(11);
    // Eleven elements from 0 to 10 make unit intervals, so interval k starts at the value k.
    d.setLinearRange(T(0), T(10));
    for (uint32_t k = 0; k < 10; ++k) {
        uint32_t index = 0;
        EXPECT_EQ(d.findInterval(T(k) + T(0.5), index), 0);
        EXPECT_EQ(index, k);
        // A value on an inner boundary belongs to the interval it starts; the closed end does not
        // change that.
        EXPECT_EQ(d.findInterval(T(k), index, true), 0);
        EXPECT_EQ(index, k);
    }
    uint32_t index = 0;
    // Only the last value has no interval to its right, and the closed end assigns it to the last
    // one, 9.
    EXPECT_EQ(d.findInterval(T(10), index, true), 0);
    EXPECT_EQ(index, 9u);
}

TEST(ScalarTest, ClampTestsTheLowBoundFirst)
{
    EXPECT_EQ(KQP::clamp(5.0, 0.0, 3.0), 3.0);
    EXPECT_EQ(KQP::clamp(-1.0, 0.0, 3.0), 0.0);
    EXPECT_EQ(KQP::clamp(2, 0, 3), 2);
    // Comparisons with NaN are false, so neither bound applies and the NaN passes through.
    EXPECT_TRUE(std::isnan(KQP::clamp(std::nan(""), 0.0, 3.0)));
    // With low > high, values below low give low and all others give high.
    EXPECT_EQ(KQP::clamp(1.0f, 5.0f, 2.0f), 5.0f);
    // 6 is not below 5, so the low bound does not apply, and the high bound 2 is returned.
    EXPECT_EQ(KQP::clamp(6.0f, 5.0f, 2.0f), 2.0f);
    EXPECT_EQ(KQP::minimum(3u, 7u), 3u);
    EXPECT_EQ(KQP::minimum(7u, 3u), 3u);
}

TYPED_TEST(VectorTest, StreamOutputRightAlignsEachElement)
{
    using T = TypeParam;
    std::ostringstream os;
    os << make<T>({1, 2});
    // Each element takes ten columns followed by a tab, the last one included, before the newline.
    EXPECT_EQ(os.str(), "dim : 2 \n         1\t         2\t\n");
}

TYPED_TEST(RealVectorTest, WriteToFileWritesFixedPointLinesAndAnEmptyLine)
{
    using T = TypeParam;
    KQPTest::TempPath path("vector.txt");
    ASSERT_TRUE(make<T>({1.5, 2}).writeToFile(path.c_str()));
    EXPECT_EQ(KQPTest::readText(path.str()), "1.500000\n2.000000\n\n");

    // Values of any magnitude are written in full.
    ASSERT_TRUE(make<T>({T(-1e30)}).writeToFile(path.c_str()));
    const std::string text = KQPTest::readText(path.str());
    EXPECT_EQ(text.substr(0, 2), "-1");
    EXPECT_EQ(text.substr(text.size() - 9), ".000000\n\n");
    // The number alone has a sign, 31 digits and seven characters of fraction, so a buffer sized
    // for ordinary values would not hold it.
    EXPECT_GT(text.size(), 38u);
}

// Regression: writing to a path that cannot be created used to write through
// a null file; it must report the failure instead.
TYPED_TEST(RealVectorTest, WriteToFileReportsAFileThatCannotBeCreated)
{
    using T = TypeParam;
    EXPECT_FALSE(make<T>({1}).writeToFile(KQPTest::unwritablePath().c_str()));
}

TEST(FloatVectorTest, ConvertsToAndFromVector3)
{
    KQP::Vector3 p(1.0f, 2.0f, 3.0f);
    // Only x, y and z become elements, so the vector has size 3.
    Vector<float> v(p);
    EXPECT_EQ(v, make<float>({1, 2, 3}));
    v[1] = 5.0f;
    // The fourth element, 7, is ignored, and w is 0 instead of taking it.
    const KQP::Vector3 q = make<float>({4, 5, 6, 7}).toVector3();
    EXPECT_EQ(q.x, 4.0f);
    EXPECT_EQ(q.y, 5.0f);
    EXPECT_EQ(q.z, 6.0f);
    EXPECT_EQ(q.w, 0.0f);
}

template <class T>
class MedianTest : public ::testing::Test {
};
using MedianTypes = ::testing::Types<float, double, int>;
TYPED_TEST_SUITE(MedianTest, MedianTypes);

TYPED_TEST(MedianTest, SelectionAgreesWithTheSortedMedian)
{
    using T = TypeParam;
    // Odd and even counts, runs of equal values, negative values.
    uint32_t seed = 12345;
    for (uint32_t n = 1; n <= 60; ++n) {
        KQP::Vector<T> v(n);
        for (uint32_t i = 0; i < n; ++i) {
            // A fixed seed and wrapping unsigned arithmetic produce the same sequence on each run,
            // so a failure can be repeated.
            seed = seed * 1103515245u + 12345u;
            // The numerators run from -10 to 10 and two of three are halved. With so few distinct
            // values, longer vectors contain repeats. For int the halves truncate.
            v[i] = static_cast<T>(static_cast<int>((seed >> 16) % 21) - 10) / static_cast<T>(i % 3 == 0 ? 1 : 2);
        }
        EXPECT_EQ(v.median(), KQP::selectMedian(v)) << "count " << n;
    }
}

TEST(MedianNaNTest, AVectorWithANaNTakesTheSortedMedian)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One odd and one even count, since the median takes one middle element or averages two.
    for (const KQP::Vector<double>& v : {KQP::Vector<double>(5, 1.0), KQP::Vector<double>(4, 1.0)}) {
        // The copy is needed because the loop variable is a const reference to a list element.
        KQP::Vector<double> withNaN(v);
        withNaN[0] = 3;
        withNaN[1] = nan;
        withNaN[2] = -2;
        const double sorted = withNaN.median();
        const double selected = KQP::selectMedian(withNaN);
        // NaN has no place in the order, so no particular median is expected, only agreement
        // between both methods. NaN never equals itself, so two NaN results need their own test.
        EXPECT_TRUE(sorted == selected || (std::isnan(sorted) && std::isnan(selected))) << v.size();
    }
}

} // namespace
