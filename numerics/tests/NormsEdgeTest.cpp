#include "numerics/dense/Norms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

/// How far got lies from the norm of values computed in long double, in
/// units in the last place of T at that norm.
template <class T>
long double ulpsFromReference(T got, const std::vector<T>& values)
{
    long double sum = 0;
    for (T v : values)
        sum += static_cast<long double>(v) * static_cast<long double>(v);
    const long double reference = std::sqrt(sum);
    const T rounded = static_cast<T>(reference);
    const T ulp = std::nextafter(rounded, std::numeric_limits<T>::infinity()) - rounded;
    return std::fabs((static_cast<long double>(got) - reference) / ulp);
}

// Components just above the large-component threshold (rgiant / n) beside
// ordinary large ones: both kinds must count in full, with the huge ones
// scaled and the rest summed directly.
TEST(NormsEdgeTest, HugeAndOrdinaryLargeComponentsTogether)
{
    const std::vector<std::vector<double>> cases = {
        {5e18, 4e18, 0},          // threshold 4.35e18: one huge, one ordinary
        {4e18, 0, -5e18},         // the huge one last
        {5e18, 6e18, 4e18, 1e18}, // threshold 3.26e18: three huge, rescaled twice
    };
    for (const std::vector<double>& values : cases) {
        const double norm = KQP::euclideanNorm(static_cast<uint32_t>(values.size()), values.data());
        EXPECT_LE(ulpsFromReference(norm, values), 2.0L) << values[0] << " " << values[1] << " " << values[2];
    }

    // Single precision: threshold 1.304e9 / 1000 = 1.304e6, crossed by part
    // of the values. The 1,000 squares are summed in float, which costs a
    // few ulps of rounding.
    std::vector<float> floats;
    for (int i = 0; i < 1000; ++i)
        floats.push_back(1.3e6f + static_cast<float>(i % 11 - 5) * 2000.0f);
    int huge = 0;
    for (float v : floats)
        huge += v >= 1.304e6f ? 1 : 0;
    ASSERT_GT(huge, 0);
    ASSERT_LT(huge, 1000);
    const float norm = KQP::euclideanNorm(static_cast<uint32_t>(floats.size()), floats.data());
    EXPECT_LE(ulpsFromReference(norm, floats), 6.0L) << norm;
}

} // namespace
