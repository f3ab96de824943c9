#include "numerics/samples/AngleUnwrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace KQP {
namespace {

template <typename T>
class AngleUnwrapEdgeTest : public ::testing::Test {
};
using AngleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(AngleUnwrapEdgeTest, AngleTypes);

// An angle exactly π away from the reference (after it was moved into the
// reference's turn) is close enough: it stays where it is, and the result is
// the reference's turn index.
TYPED_TEST(AngleUnwrapEdgeTest, ExactTieOfPiKeepsTheAngle)
{
    using T = TypeParam;
    const T pi = T(3.141592653589793);
    const T twoPi = pi * T(2);
    struct Case {
        T reference;
        T angle;
        T result;
        int32_t turn;
    };
    const Case cases[] = {
        {0, pi, -pi, 0},                     // moved into turn 0 first, which lands π below
        {0, -pi, -pi, 0}, {pi, 0, twoPi, 1}, // moved into turn 1, π above the reference
        {-pi, 0, 0, 0},   {twoPi, pi, pi, 1},
    };
    for (const Case& c : cases) {
        T angle = c.angle;
        EXPECT_EQ(c.turn, unwrapAngle(c.reference, angle)) << c.reference << " " << c.angle;
        EXPECT_EQ(c.result, angle) << c.reference << " " << c.angle;
    }
}

// Angles that are not numbers or lie beyond the turn index range (a bad
// sample) give no undefined conversion: a NaN stays NaN with index 0, and
// the index of a huge angle is held to the range.
TYPED_TEST(AngleUnwrapEdgeTest, NonFiniteAndHugeAnglesAreHandledWithoutOverflow)
{
    using T = TypeParam;
    const T nan = std::numeric_limits<T>::quiet_NaN();
    const T inf = std::numeric_limits<T>::infinity();
    T angle = nan;
    EXPECT_EQ(0, wrapAngle(angle));
    EXPECT_TRUE(std::isnan(angle));
    angle = nan;
    unwrapAngle(T(1), angle);
    EXPECT_TRUE(std::isnan(angle));
    angle = T(1);
    unwrapAngle(nan, angle);
    EXPECT_TRUE(std::isfinite(angle)); // a NaN reference leaves a number a number
    angle = inf;
    EXPECT_EQ(INT32_MAX, wrapAngle(angle));
    angle = -inf;
    EXPECT_EQ(INT32_MIN, wrapAngle(angle));
    angle = T(1e30);
    EXPECT_EQ(INT32_MAX, wrapAngle(angle));
    angle = T(-1e30);
    EXPECT_EQ(INT32_MAX, unwrapAngle(T(1e30), angle));
}

} // namespace
} // namespace KQP
