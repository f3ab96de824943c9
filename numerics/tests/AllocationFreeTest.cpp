// What inner loops call must not allocate: a hinted curve evaluation (value
// and derivative) and the solve of a band system with a solver sized
// beforehand.

#include "numerics/band/BandCholeskySolver.h"
#include "numerics/curves/BSplineCurve.h"
#include "numerics/tests/AllocationCounter.h"

#include <gtest/gtest.h>

namespace {

using KQP::test::AllocationCounter;

TEST(AllocationFree, HintedEvaluationAllocatesNothing)
{
    KQP::BSplineCurve<double> curve(4, 3, 40);
    curve.setUniformKnots(0.0, 1.0);
    curve.getCoefficients().set(0.5);
    KQP::Vector<double> out(3);
    uint32_t index = 0;
    curve.evaluate(0.0, index, out, true);
    AllocationCounter counter;
    for (int i = 1; i <= 100; ++i) {
        curve.evaluate(0.01 * i, index, out, true);
        curve.evaluateDerivative(2, 0.01 * i, index, out, true);
    }
    EXPECT_EQ(counter.count(), 0);
}

TEST(AllocationFree, BandCholeskySolveAllocatesNothing)
{
    constexpr uint32_t n = 50;
    KQP::BandMatrix<double> a(n, n, 2, 2);
    for (uint32_t i = 0; i < n; ++i) {
        a.setElement(i, i, 4.0);
        for (uint32_t d = 1; d <= 2 && i + d < n; ++d) {
            a.setElement(i, i + d, -1.0);
            a.setElement(i + d, i, -1.0);
        }
    }
    KQP::Vector<double> b(n, 1.0);
    KQP::BandCholeskySolver<double> solver(n, 2, 1);
    AllocationCounter counter;
    EXPECT_EQ(solver.solve(a, b), 0);
    EXPECT_EQ(counter.count(), 0);
}

// The in-place forms the task controllers step with.
TEST(AllocationFree, InPlaceMatrixFormsAllocateNothing)
{
    KQP::Matrix<double> a(3, 3, 1.5), b(3, 3, -2.0), out(3, 3);
    a.element(0, 1) = 4.0;
    AllocationCounter counter;
    out.assignAntisymmetricPart(a);
    out.assignSymmetricPart(a);
    out.setTransposeProduct(a, b);
    out.setProductTranspose(a, b);
    EXPECT_EQ(counter.count(), 0);
}

// The counter sees what it should: a vector's storage is one allocation.
TEST(AllocationFree, CounterCountsAllocations)
{
    AllocationCounter counter;
    KQP::Vector<double> v(8);
    // The storage escapes, so that an optimised build cannot leave out an
    // allocation nothing reads.
    asm volatile("" : : "g"(v.data()) : "memory");
    EXPECT_EQ(counter.count(), 1);
}

} // namespace
