/*
 * Checks the merging of samples whose parameters coincide, with and without weights. The merge
 * works in place: it shrinks the sample matrix, the parameters and the weights together and
 * returns how many samples were removed. A merged row holds the average of its samples.
 */
#include "numerics/samples/SampleMerging.h"

#include "numerics/tests/DenseReference.h"

#include <gtest/gtest.h>

namespace KQP {
namespace {

using testing::vectorOf;

template <typename T>
class SampleMergingTest : public ::testing::Test {
};
TYPED_TEST_SUITE(SampleMergingTest, testing::RealTypes);

TYPED_TEST(SampleMergingTest, DistinctParametersAreLeftAlone)
{
    using T = TypeParam;
    Matrix<T> samples = testing::patternMatrix<T>(3, 2);
    Vector<T> parameters = vectorOf<T>({T(0), T(1), T(2)});
    // An unchanged address shows that the matrix is not reallocated when there is nothing to
    // merge.
    const T* storage = samples.data();
    EXPECT_EQ(0u, mergeCoincidentSamples(samples, parameters));
    EXPECT_EQ(storage, samples.data());
    EXPECT_EQ(3u, samples.numRows());
}

TYPED_TEST(SampleMergingTest, CoincidentSamplesAreAveraged)
{
    using T = TypeParam;
    Matrix<T> samples(3, 2);
    const T rows[3][2] = {{T(1), T(2)}, {T(3), T(6)}, {T(5), T(5)}};
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 2; ++c)
            samples.element(r, c) = rows[r][c];
    // The copy must be taken before the first merge, which overwrites the samples.
    Matrix<T> weightedSamples(samples);

    Vector<T> parameters = vectorOf<T>({T(0), T(0), T(1)});
    EXPECT_EQ(1u, mergeCoincidentSamples(samples, parameters));
    ASSERT_EQ(2u, samples.numRows());
    ASSERT_EQ(2u, parameters.size());
    EXPECT_EQ(T(0), parameters[0]);
    EXPECT_EQ(T(1), parameters[1]);
    EXPECT_EQ(T(2), samples.element(0, 0));
    EXPECT_EQ(T(4), samples.element(0, 1));
    EXPECT_EQ(T(5), samples.element(1, 0));

    Vector<T> weightedParameters = vectorOf<T>({T(0), T(0), T(1)});
    Vector<T> weights = vectorOf<T>({T(1), T(3), T(2)});
    EXPECT_EQ(1u, mergeCoincidentSamples(weightedSamples, weightedParameters, weights));
    ASSERT_EQ(2u, weights.size());
    // The merged weight is the sum 1 + 3 = 4, and the row is the weighted mean: (1 * 1 + 3 * 3) /
    // 4 = 2.5 and (1 * 2 + 3 * 6) / 4 = 5.
    EXPECT_EQ(T(4), weights[0]);
    EXPECT_EQ(T(2), weights[1]);
    EXPECT_EQ(T(2.5), weightedSamples.element(0, 0));
    EXPECT_EQ(T(5), weightedSamples.element(0, 1));
}

TYPED_TEST(SampleMergingTest, ToleranceAndDecreasingPairsCoincide)
{
    using T = TypeParam;
    // A gap exactly at the tolerance, a decreasing pair, and a clear gap.
    const T tol = T(mergeTolerance<T>());
    Vector<T> parameters = vectorOf<T>({T(0), tol, T(3), T(2.5), T(4)});
    Matrix<T> samples = testing::patternMatrix<T>(5, 1);
    // Two pairs merge, 0 with tol and 3 with 2.5, leaving three samples. Each pair keeps its first
    // parameter.
    EXPECT_EQ(2u, mergeCoincidentSamples(samples, parameters));
    ASSERT_EQ(3u, parameters.size());
    EXPECT_EQ(T(0), parameters[0]);
    EXPECT_EQ(T(3), parameters[1]);
    EXPECT_EQ(T(4), parameters[2]);
    Vector<T> pair = vectorOf<T>({T(0), T(-1)});
    Matrix<T> two = testing::patternMatrix<T>(2, 1);
    // Any step backwards counts as coincident, even one as large as 1.
    EXPECT_EQ(1u, mergeCoincidentSamples(two, pair));
}

} // namespace
} // namespace KQP
