/*
 * Factors symmetric positive definite band matrices as L Lᵀ and checks the factor, the solutions
 * and the inverses. Expected results are either small enough to work out by hand or confirmed by
 * multiplying back with the full matrix. The solver can be built with a matrix and solve at once,
 * or be sized first and used repeatedly; until then its status is 2, and a matrix that is not
 * positive definite gives 1. The last test compares the pivot tolerance with that of a dense
 * inversion.
 */
#include "numerics/band/BandCholeskySolver.h"

#include "numerics/tests/DenseReference.h"

#include <gtest/gtest.h>

namespace KQP {
namespace {

using testing::vectorOf;

using testing::expectMatrixNear;
using testing::product;
using testing::tolerance;

// Carries the element type alone; the tests share no state.
template <typename T>
class BandCholeskySolverTest : public ::testing::Test {
};
TYPED_TEST_SUITE(BandCholeskySolverTest, testing::RealTypes);

/// Symmetric tridiagonal matrix: `diagonal` on the diagonal, `side` beside it.
template <typename T>
BandMatrix<T> tridiagonal(uint32_t n, T diagonal, T side)
{
    // One diagonal on each side of the main one; setDiagonal counts those above it as positive and
    // those below as negative.
    BandMatrix<T> a(n, n, 1, 1);
    a.setDiagonal(0, diagonal);
    a.setDiagonal(1, side);
    a.setDiagonal(-1, side);
    return a;
}

// The solution is (1, 1, 1), because the rows give 2 - 1 = 1, -1 + 2 - 1 = 0 and -1 + 2 = 1. The
// determinant 4 is the product of the pivots 2, 3/2 and 4/3, whose square roots form the diagonal
// of L.
TYPED_TEST(BandCholeskySolverTest, SolvesTridiagonalExample)
{
    using T = TypeParam;
    const BandMatrix<T> a = tridiagonal<T>(3, T(2), T(-1));
    BandCholeskySolver<T> solver(a, vectorOf<T>({T(1), T(0), T(1)}));
    ASSERT_EQ(0, solver.getStatus());
    EXPECT_FALSE(solver.hasFailed());
    Vector<T> x(3);
    solver.getSolution(x);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_NEAR(T(1), x[i], tolerance<T>());

    // L Lᵀ reproduces A.
    const Matrix<T> l = solver.factor().toFull();
    expectMatrixNear(a.toFull(), product(l, testing::transposeOf(l)), tolerance<T>());
    // det(L)² = det(A) = 4.
    EXPECT_NEAR(T(4), solver.factorDeterminant() * solver.factorDeterminant(), tolerance<T>() * 10);
}

TYPED_TEST(BandCholeskySolverTest, DiagonalAndIdentityFactors)
{
    using T = TypeParam;
    // With no side diagonals the factor is the square root of each entry: 4 and 9 give 2 and 3,
    // with determinant 6. The solution is 8 / 4 = 2 and 27 / 9 = 3.
    BandMatrix<T> d(2, 2, 0, 0);
    d.setElement(0, 0, T(4));
    d.setElement(1, 1, T(9));
    BandCholeskySolver<T> solver(d, vectorOf<T>({T(8), T(27)}));
    ASSERT_EQ(0, solver.getStatus());
    EXPECT_EQ(T(2), solver.factor().getElement(0, 0));
    EXPECT_EQ(T(3), solver.factor().getElement(1, 1));
    EXPECT_NEAR(T(6), solver.factorDeterminant(), tolerance<T>());
    EXPECT_NEAR(T(2), solver.solution().element(0, 0), tolerance<T>());
    EXPECT_NEAR(T(3), solver.solution().element(1, 0), tolerance<T>());

    // The band has room for side diagonals that are zero here, and the two columns of b are solved
    // together.
    BandMatrix<T> identity(3, 3, 1, 1);
    identity.setIdentity();
    Matrix<T> b = testing::patternMatrix<T>(3, 2);
    BandCholeskySolver<T> unit(identity, b);
    ASSERT_EQ(0, unit.getStatus());
    expectMatrixNear(b, unit.solution(), tolerance<T>());
    EXPECT_NEAR(T(1), unit.factorDeterminant(), tolerance<T>());
}

TYPED_TEST(BandCholeskySolverTest, NonPositiveDefiniteMatricesReportStatusOne)
{
    using T = TypeParam;
    // Zero or negative first pivot, and [[1, 2], [2, 1]] whose second pivot is -3.
    const struct {
        T a00, a01, a11;
    } cases[] = {{T(0), T(0), T(1)}, {T(-1), T(0), T(1)}, {T(1), T(2), T(1)}};
    // The last case has a positive diagonal and fails only during elimination, at 1 - 2 * 2 = -3,
    // so looking at the diagonal entries of the input would not be enough.
    for (const auto& c : cases) {
        BandMatrix<T> a(2, 2, 1, 1);
        a.setElement(0, 0, c.a00);
        a.setElement(0, 1, c.a01);
        a.setElement(1, 0, c.a01);
        a.setElement(1, 1, c.a11);
        // Sizing the solver first gives access to the solution before solve(), so that a marker
        // value can be placed in it.
        BandCholeskySolver<T> solver(2, 1, 1);
        solver.solution().set(T(42));
        EXPECT_EQ(1, solver.solve(a, vectorOf<T>({T(1), T(1)})));
        EXPECT_TRUE(solver.hasFailed());
        // The solution is not written by a failed factorisation.
        EXPECT_EQ(T(42), solver.solution().element(0, 0));
        EXPECT_EQ(T(42), solver.solution().element(1, 0));
    }
}

// The matrix is taken as symmetric and its upper half stands for both. Overwriting the lower
// diagonal with 100 must therefore leave the factor and the solution identical to the last bit.
TYPED_TEST(BandCholeskySolverTest, SubDiagonalsOfTheInputAreNotRead)
{
    using T = TypeParam;
    BandMatrix<T> a = tridiagonal<T>(4, T(4), T(1));
    const Matrix<T> b = testing::patternMatrix<T>(4, 2);
    BandCholeskySolver<T> reference(a, b);
    a.setDiagonal(-1, T(100));
    BandCholeskySolver<T> changed(a, b);
    EXPECT_TRUE(reference.factor() == changed.factor());
    EXPECT_TRUE(reference.solution() == changed.solution());
}

TYPED_TEST(BandCholeskySolverTest, SizedSolverWaitsThenSolvesRepeatedly)
{
    using T = TypeParam;
    BandCholeskySolver<T> solver(5, 2, 1);
    // A solver that has been sized but not used counts as failed, so its solution cannot be
    // mistaken for a result.
    EXPECT_EQ(2, solver.getStatus());
    EXPECT_TRUE(solver.hasFailed());

    // Pentadiagonal SPD matrix; solve twice with different diagonals.
    for (T diagonal : {T(6), T(10)}) {
        // Both matrices are positive definite by diagonal dominance: the side entries of a row sum
        // to at most 2 * (1 + 0.5) = 3 in size, below 6 and 10.
        BandMatrix<T> a(5, 5, 2, 2);
        a.setDiagonal(0, diagonal);
        a.setDiagonal(1, T(-1));
        a.setDiagonal(-1, T(-1));
        a.setDiagonal(2, T(0.5));
        a.setDiagonal(-2, T(0.5));
        const Matrix<T> b = testing::patternMatrix<T>(5, 1);
        ASSERT_EQ(0, solver.solve(a, b));
        // The product is compared with the right-hand side of this pass, so values left in the
        // solver by the first matrix would show up in the second.
        expectMatrixNear(b, product(a.toFull(), solver.solution()), tolerance<T>() * 10);
    }
}

// Without a right-hand side the constructor computes the inverse and stores it as the solution,
// here a quarter of [[3, 2, 1], [2, 4, 2], [1, 2, 3]]. Calling invert() on a sized solver must
// lead to the same matrix.
TYPED_TEST(BandCholeskySolverTest, InverseSatisfiesAXEqualsIdentity)
{
    using T = TypeParam;
    const BandMatrix<T> a = tridiagonal<T>(3, T(2), T(-1));
    BandCholeskySolver<T> solver(a);
    ASSERT_EQ(0, solver.getStatus());
    Matrix<T> identity(3, 3, T(0));
    for (uint32_t i = 0; i < 3; ++i)
        identity.element(i, i) = T(1);
    expectMatrixNear(identity, product(a.toFull(), solver.solution()), tolerance<T>() * 10);

    BandCholeskySolver<T> sized(3, 1);
    EXPECT_EQ(0, sized.invert(a));
    expectMatrixNear(solver.solution(), sized.solution(), tolerance<T>());
}


// The pivot tolerance refuses what an inversion without row exchanges with
// the same singularity tolerance refuses: the pivots are L's squared diagonal.
TEST(BandCholeskyPivotTolerance, RefusesTheSystemsTheDenseInversionRefuses)
{
    // Tridiagonal 2, -1 has the pivots 2, 3/2, 4/3, 5/4: the last is 1.25.
    const struct {
        // 1.2 lies below the smallest pivot 1.25 and passes, 1.3 is refused at the fourth pivot,
        // and 2.5 already exceeds the first pivot 2.
        double tolerance;
        bool solved;
    } cases[] = {{0.0, true}, {1.2, true}, {1.3, false}, {2.5, false}};
    const BandMatrix<double> a = tridiagonal<double>(4, 2.0, -1.0);
    for (const auto& c : cases) {
        BandCholeskySolver<double> band(4, 1);
        // The tolerance must be set before invert(), since it is applied while the pivots are
        // formed.
        band.setPivotTolerance(c.tolerance);
        // invert() returns a status with 0 for success, while setInverse() below returns true for
        // success, hence the comparison with 0.
        EXPECT_EQ(band.invert(a) == 0, c.solved) << c.tolerance;
        Matrix<double> inverse(4, 4), work(4, 4);
        EXPECT_EQ(inverse.setInverse(a.toFull(), work, c.tolerance), c.solved) << c.tolerance;
        // After a refusal there is no inverse to compare.
        if (c.solved)
            expectMatrixNear(inverse, band.solution(), 1e-12);
    }
}

} // namespace
} // namespace KQP
