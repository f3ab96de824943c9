/*
 * Checks the hypotenuse functions, the Euclidean, absolute-sum and maximum norms, and the byte
 * swapping helpers against results known by hand. Typed tests run for float and for double, while
 * plain tests hold the cases tied to one magnitude range or argument type. Results are compared
 * exactly where the inputs form whole-number triples such as 3, 4, 5. Where the true result is an
 * irrational root, it is divided by the input scale first, so that the tolerance acts as a
 * relative one.
 */
#include "numerics/dense/Norms.h"
#include "numerics/dense/ByteOrder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

template <class T>
class NormsTest : public ::testing::Test {
};
using NormTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(NormsTest, NormTypes);

TYPED_TEST(NormsTest, Hypotenuses)
{
    using T = TypeParam;
    EXPECT_EQ(KQP::hypot(T(3), T(4)), T(5));
    EXPECT_EQ(KQP::hypot(T(-3), T(4)), T(5));
    EXPECT_EQ(KQP::hypot(T(4), T(-3)), T(5));
    EXPECT_EQ(KQP::hypot(T(0), T(0)), T(0));
    EXPECT_EQ(KQP::hypot(T(1), T(2), T(2)), T(3));
    EXPECT_EQ(KQP::hypot(T(2), T(1), T(-2)), T(3));
    EXPECT_EQ(KQP::hypot(T(2), T(2), T(1)), T(3));
    EXPECT_EQ(KQP::hypot(T(0), T(0), T(0)), T(0));
}

TEST(NormsHypotTest, HugeAndIntArguments)
{
    // The square of 1e200 would be 1e400, beyond the range of double, so a plain root of summed
    // squares would return infinity here.
    EXPECT_NEAR(KQP::hypot(1e200, 1e200) / 1e200, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(KQP::hypot(1e30f, 1e30f) / 1e30f, std::sqrt(2.0f), 1e-6f);
    // The opposite end: 1e-200 squared underflows to 0 in double, and a plain sum of squares would
    // lose the result entirely.
    EXPECT_NEAR(KQP::hypot(1e-200, 1e-200, 1e-200) / 1e-200, std::sqrt(3.0), 1e-12);
    const double fromInts = KQP::hypot(3, 4);
    EXPECT_EQ(fromInts, 5.0);
    // 4 + 9 + 36 = 49, so the root is exactly 7 and needs no tolerance.
    EXPECT_EQ(KQP::hypot(2, 3, 6), 7.0);
}

TYPED_TEST(NormsTest, EuclideanNormOfSmallCounts)
{
    using T = TypeParam;
    const T minusSeven[1] = {-7};
    const T threeFour[2] = {3, 4};
    const T oneTwoTwo[3] = {1, 2, 2};
    // The count decides, not the pointer: with a count of 0 the values 3 and 4 must not enter the
    // result.
    EXPECT_EQ(KQP::euclideanNorm(0, threeFour), T(0));
    EXPECT_EQ(KQP::euclideanNorm(1, minusSeven), T(7));
    EXPECT_EQ(KQP::euclideanNorm(2, threeFour), T(5));
    EXPECT_EQ(KQP::euclideanNorm(3, oneTwoTwo), T(3));
    const KQP::Vector<T> v(3, oneTwoTwo);
    EXPECT_EQ(KQP::euclideanNorm(v), T(3));
}

TEST(NormsEuclideanTest, LargeComponentsDoNotOverflow)
{
    const double huge[3] = {1e30, 1e30, 1e30};
    EXPECT_NEAR(KQP::euclideanNorm(3, huge) / 1e30, std::sqrt(3.0), 1e-12);
    // The square of 1e30 still fits in a double, that of 1e300 does not. Four components of equal
    // size give sqrt(4) = 2 times that size, whatever their signs.
    const double giant[4] = {1e300, -1e300, 1e300, 1e300};
    EXPECT_NEAR(KQP::euclideanNorm(4, giant) / 1e300, 2.0, 1e-12);
    // In single precision 1e30 squared overflows; the norm must not.
    const float hugeF[3] = {1e30f, 1e30f, 1e30f};
    EXPECT_NEAR(KQP::euclideanNorm(3, hugeF) / 1e30f, std::sqrt(3.0f), 1e-5f);
}

TEST(NormsEuclideanTest, SmallComponentsDoNotUnderflow)
{
    const double tiny[3] = {1e-30, 1e-30, 1e-30};
    EXPECT_NEAR(KQP::euclideanNorm(3, tiny) / 1e-30, std::sqrt(3.0), 1e-12);
    const double tinier[3] = {1e-300, -1e-300, 1e-300};
    EXPECT_NEAR(KQP::euclideanNorm(3, tinier) / 1e-300, std::sqrt(3.0), 1e-12);
    // In single precision 1e-30 squared underflows to 0; the norm must not.
    const float tinyF[3] = {1e-30f, 1e-30f, 1e-30f};
    EXPECT_NEAR(KQP::euclideanNorm(3, tinyF) / 1e-30f, std::sqrt(3.0f), 1e-5f);
}

TEST(NormsEuclideanTest, MixedMagnitudes)
{
    // Small elements do not contribute beside large ones.
    const double mixed[3] = {1e30, 1e-30, 1e-30};
    // The squares differ by a factor of 1e120, far below the resolution of double, so the result
    // must equal the large component exactly.
    EXPECT_EQ(KQP::euclideanNorm(3, mixed), 1e30);
    // Intermediate and small components combine.
    const double midSmall[3] = {3e-20, 4e-20, 1.0};
    EXPECT_NEAR(KQP::euclideanNorm(3, midSmall), 1.0, 1e-15);
    const double midLarge[3] = {1e19, 1e19, 1.0};
    EXPECT_NEAR(KQP::euclideanNorm(3, midLarge) / 1e19, std::sqrt(2.0), 1e-12);
    const int ints[3] = {2, 3, 6};
    EXPECT_EQ(KQP::euclideanNorm(3, ints), 7.0);
}

TYPED_TEST(NormsTest, AbsoluteSumAndMaximum)
{
    using T = TypeParam;
    const T a[3] = {-1, 2, -3};
    // The largest magnitude occurs with both signs, so the maximum must be taken over absolute
    // values.
    const T b[3] = {-5, 3, 5};
    EXPECT_EQ(KQP::absoluteSum(3, a), T(6));
    EXPECT_EQ(KQP::maxAbsolute(3, b), T(5));
    EXPECT_EQ(KQP::absoluteSum(0, a), T(0));
    EXPECT_EQ(KQP::maxAbsolute(0, b), T(0));
    EXPECT_EQ(KQP::maxAbsolute(KQP::Vector<T>(3, b)), T(5));
    const int ints[2] = {-4, 2};
    EXPECT_EQ(KQP::absoluteSum(2, ints), 6.0);
    EXPECT_EQ(KQP::maxAbsolute(2, ints), 4.0);
}

struct SwapCase {
    std::vector<unsigned char> in;
    std::vector<unsigned char> out;
};

TEST(ByteOrderTest, SwapEndianReversesWholeWords)
{
    // Groups of four bytes are reversed one by one. A buffer of two bytes is swapped as one word,
    // yet the two bytes left over after a full group of four stay as they are, as the size 6 case
    // shows.
    const SwapCase cases[] = {
        {{0x01}, {0x01}},
        {{0xAB, 0xCD}, {0xCD, 0xAB}},
        {{1, 2, 3, 4}, {4, 3, 2, 1}},
        {{1, 2, 3, 4, 5, 6}, {4, 3, 2, 1, 5, 6}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, {4, 3, 2, 1, 8, 7, 6, 5}},
    };
    for (const SwapCase& c : cases) {
        std::vector<unsigned char> bytes = c.in;
        KQP::swapEndian(bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_EQ(bytes, c.out) << "size " << c.in.size();
    }
}

TEST(ByteOrderTest, SwapEndianArrayRoundTripsFloats)
{
    float values[3] = {1.5f, -2.0f, 3.25f};
    uint32_t bits;
    // The bits are compared as integers, because a byte-swapped float may be any bit pattern,
    // including a NaN that equals nothing.
    std::memcpy(&bits, &values[1], 4);
    KQP::swapEndianArray(values, 3, sizeof(float));
    uint32_t swapped;
    std::memcpy(&swapped, &values[1], 4);
    EXPECT_EQ(swapped, __builtin_bswap32(bits));
    // Swapping is its own inverse, so a second pass must restore the values exactly.
    KQP::swapEndianArray(values, 3, sizeof(float));
    EXPECT_EQ(values[0], 1.5f);
    EXPECT_EQ(values[1], -2.0f);
    EXPECT_EQ(values[2], 3.25f);

    uint16_t shorts[2] = {0x0102, 0x0304};
    KQP::swapEndianArray(shorts, 2, 2);
    EXPECT_EQ(shorts[0], 0x0201);
    EXPECT_EQ(shorts[1], 0x0403);
}

} // namespace
