/*
 * Checks angle wrapping and unwrapping on small worked cases and on a grid of angles, then the
 * round trip between a transform and its rotation matrix and translation, in each real type of the
 * list.
 */
#include "numerics/samples/AngleUnwrap.h"
#include "numerics/samples/FrameConversion.h"

#include "numerics/tests/DenseReference.h"

#include <gtest/gtest.h>

namespace KQP {
namespace {

template <typename T>
class AngleUnwrapTest : public ::testing::Test {
};
TYPED_TEST_SUITE(AngleUnwrapTest, testing::RealTypes);

template <typename T>
constexpr T kPi = T(3.141592653589793);

TYPED_TEST(AngleUnwrapTest, WrapIntoPrincipalRange)
{
    using T = TypeParam;
    // π belongs to the next turn because the range is half open: floor((π + π) / 2π) = 1, which
    // leaves exactly -π.
    T a = kPi<T>;
    EXPECT_EQ(1, wrapAngle(a));
    EXPECT_EQ(-kPi<T>, a);
    a = -kPi<T>;
    EXPECT_EQ(0, wrapAngle(a));
    EXPECT_EQ(-kPi<T>, a);
    a = T(7);
    EXPECT_EQ(1, wrapAngle(a));
    EXPECT_NEAR(T(7) - T(2) * kPi<T>, a, T(1e-5));
    // floor((-10 + π) / 2π) = floor(-1.09) = -2, so two turns are added and a becomes about 2.57.
    a = T(-10);
    EXPECT_EQ(-2, wrapAngle(a));
    EXPECT_GE(a, -kPi<T>);
    EXPECT_LT(a, kPi<T>);
}

TYPED_TEST(AngleUnwrapTest, UnwrapNextToReference)
{
    using T = TypeParam;
    // Both angles have turn index 0, but -3 - 3 = -6 is below -π, so one more turn is added: about
    // 3.28, index 1.
    T a = T(-3);
    EXPECT_EQ(1, unwrapAngle(T(3), a));
    EXPECT_NEAR(T(-3) + T(2) * kPi<T>, a, T(1e-5));

    a = T(0);
    EXPECT_EQ(5, unwrapAngle(T(10) * kPi<T>, a));
    EXPECT_NEAR(T(10) * kPi<T>, a, T(1e-4));

    a = T(0.5);
    EXPECT_EQ(0, unwrapAngle(T(0.2), a));
    EXPECT_EQ(T(0.5), a);

    // The result always lies within π of the reference.
    for (T reference : {T(-20), T(-3.5), T(0), T(2.9), T(40)})
        for (T angle : {T(-13), T(-1), T(0), T(3.1), T(17)}) {
            T x = angle;
            unwrapAngle(reference, x);
            EXPECT_LE(std::abs(x - reference), kPi<T> + T(1e-4)) << reference << " " << angle;
        }
}

TYPED_TEST(AngleUnwrapTest, FrameConversionRoundTrip)
{
    using T = TypeParam;
    Matrix34 transform(Quat(0.2f, -0.4f, 0.1f, 0.88f));
    transform.translation().set(5.0f, 6.0f, 7.0f);
    Matrix<T> rotation(3, 3);
    Vector<T> translation(3);
    toRotationTranslation(transform, rotation, translation);
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(T(transform.rows[i][c]), rotation.element(c, i));
    EXPECT_EQ(T(6), translation[1]);

    // Exact equality holds because a float widened to T and narrowed again is unchanged.
    Matrix34 back(0);
    fromRotationTranslation(rotation, translation, back);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(transform.rows[r][c], back.rows[r][c]);
}

} // namespace
} // namespace KQP
