#include "CurveTestUtil.h"
#include "numerics/curves/BSplineCurve.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using KQP::BSplineCurve;
using KQPTest::vec;

template <class T>
class BSplineCurveEdgeTest : public ::testing::Test {
};
using CurveTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(BSplineCurveEdgeTest, CurveTypes);

// Averaged knots when the parameters do not divide evenly among the control
// points. With 10 parameters t_k = k^2 and 5 control points the ratio is
// 9 / 4 = 2.25, so the picks trunc(i * 2.25 + 0.5) are t_0, t_2, t_5, t_7,
// t_9 = 0, 4, 25, 49, 81; with 6 parameters and 4 control points the ratio
// is 5 / 3 and the picks are t_0, t_2, t_3, t_5 = 0, 4, 9, 25.
TYPED_TEST(BSplineCurveEdgeTest, AveragedKnotsWithAFractionalRatio)
{
    using T = TypeParam;
    struct Case {
        uint32_t order;
        uint32_t controlPoints;
        uint32_t parameters;
        std::vector<T> knots;
    };
    const Case cases[] = {
        {1, 5, 10, {0, 2, T(14.5), 37, 65, 81}},        // midpoints of neighbouring picks
        {2, 5, 10, {0, 0, 4, 25, 49, 81, 81}},          // the interior picks themselves
        {3, 5, 10, {0, 0, 0, T(14.5), 37, 81, 81, 81}}, // means of two picks
        {4, 5, 10, {0, 0, 0, 0, 26, 81, 81, 81, 81}},   // the mean of picks 1 .. 3
        {2, 4, 6, {0, 0, 4, 9, 25, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << ", " << c.parameters << " parameters");
        KQP::Vector<T> t(c.parameters);
        for (uint32_t k = 0; k < c.parameters; ++k)
            t[k] = static_cast<T>(k * k);
        const BSplineCurve<T> curve(c.order, 1, c.controlPoints - c.order + 1, t);
        ASSERT_EQ(curve.numControlPoints(), c.controlPoints);
        EXPECT_EQ(curve.getKnots(), KQP::Vector<T>(static_cast<uint32_t>(c.knots.size()), c.knots.data()));
    }
}

} // namespace
