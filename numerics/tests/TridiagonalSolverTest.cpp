/*
 * Checks the tridiagonal solver on regular, singular and very small systems. Solutions are mostly
 * verified by multiplying them with a dense form of the matrix and comparing the product with the
 * right-hand side, so no solution has to be known beforehand. The status is 0 after a solution, 1
 * for a singular system and 2 before any solve. hasFailed is true for both of the latter.
 */
#include "numerics/band/TridiagonalSolver.h"

#include "numerics/tests/DenseReference.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace KQP {
namespace {

using testing::vectorOf;

using testing::expectMatrixNear;
using testing::product;
using testing::tolerance;

template <typename T>
class TridiagonalSolverTest : public ::testing::Test {
};
TYPED_TEST_SUITE(TridiagonalSolverTest, testing::RealTypes);

/// Dense tridiagonal matrix from its diagonals.
template <typename T>
Matrix<T> denseOf(const Vector<T>& sub, const Vector<T>& diag, const Vector<T>& super)
{
    BandMatrix<T> a(diag.size(), diag.size(), 1, 1);
    // A system of one equation has no off-diagonals, and its sub and super vectors are empty, so
    // only the main diagonal is set.
    if (diag.size() > 1) {
        a.setDiagonal(-1, sub.data());
        a.setDiagonal(1, super.data());
    }
    a.setDiagonal(0, diag.data());
    return a.toFull();
}

TYPED_TEST(TridiagonalSolverTest, SolvesRegularSystems)
{
    using T = TypeParam;
    // Each off-diagonal is one shorter than the main one, and sub[i] belongs to row i + 1. Row 1
    // is therefore (1, 5, 2, 0, 0).
    const Vector<T> sub = vectorOf<T>({T(1), T(-1), T(2), T(0.5)});
    const Vector<T> diag = vectorOf<T>({T(4), T(5), T(6), T(4), T(3)});
    const Vector<T> super = vectorOf<T>({T(1), T(2), T(-1), T(1)});
    const Matrix<T> b = testing::patternMatrix<T>(5, 3);
    TridiagonalSolver<T> solver(sub, diag, super, b);
    ASSERT_EQ(0u, solver.getStatus());
    EXPECT_FALSE(solver.hasFailed());
    // All three right-hand sides are checked at once, since each column of b is a system of its
    // own.
    expectMatrixNear(b, product(denseOf(sub, diag, super), solver.getSolution()), tolerance<T>());

    // The band-matrix form solves the same system.
    BandMatrix<T> a(denseOf(sub, diag, super), 1, 1);
    TridiagonalSolver<T> banded(a, b);
    expectMatrixNear(solver.getSolution(), banded.getSolution(), tolerance<T>());
}

TYPED_TEST(TridiagonalSolverTest, OneEquation)
{
    using T = TypeParam;
    Matrix<T> b(1, 1, T(6));
    TridiagonalSolver<T> solver(Vector<T>(), vectorOf<T>({T(3)}), Vector<T>(), b);
    ASSERT_EQ(0u, solver.getStatus());
    EXPECT_EQ(T(2), solver.getSolution().element(0, 0));
}

TYPED_TEST(TridiagonalSolverTest, ZeroFirstPivotIsPassedByReduction)
{
    using T = TypeParam;
    // Rows (0, 1, 0), (2, 1, 1), (0, 1, 3).
    const Vector<T> sub = vectorOf<T>({T(2), T(1)});
    // The matrix is regular in spite of the leading zero: its determinant is -6. Row 0 alone fixes
    // x1, which is why elimination can go on without dividing by that pivot.
    const Vector<T> diag = vectorOf<T>({T(0), T(1), T(3)});
    const Vector<T> super = vectorOf<T>({T(1), T(1)});
    const Matrix<T> b = testing::patternMatrix<T>(3, 2);
    TridiagonalSolver<T> solver(sub, diag, super, b);
    ASSERT_EQ(0u, solver.getStatus());
    expectMatrixNear(b, product(denseOf(sub, diag, super), solver.getSolution()), tolerance<T>());
}

// A zero first pivot in a system of two equations must not read a third one.
TYPED_TEST(TridiagonalSolverTest, ZeroFirstPivotInSmallSystems)
{
    using T = TypeParam;
    // (0, 2; 3, 1) x = (4, 5): x1 = 2, x0 = 1.
    Matrix<T> b(2, 1);
    b.element(0, 0) = T(4);
    b.element(1, 0) = T(5);
    TridiagonalSolver<T> two(vectorOf<T>({T(3)}), vectorOf<T>({T(0), T(1)}), vectorOf<T>({T(2)}), b);
    // A solver that reduced by the usual route would look for a row after the second; here the two
    // rows alone must be enough.
    ASSERT_EQ(0u, two.getStatus());
    EXPECT_NEAR(T(1), two.getSolution().element(0, 0), tolerance<T>());
    EXPECT_NEAR(T(2), two.getSolution().element(1, 0), tolerance<T>());

    // One equation with a zero pivot has nothing to take over: singular.
    TridiagonalSolver<T> one(Vector<T>(), vectorOf<T>({T(0)}), Vector<T>(), Matrix<T>(1, 1, T(1)));
    EXPECT_EQ(1u, one.getStatus());
    EXPECT_TRUE(one.hasFailed());
}

TYPED_TEST(TridiagonalSolverTest, SingularSystemsReportStatusOne)
{
    using T = TypeParam;
    const Matrix<T> b(3, 1, T(1));
    // b0 = 0 with c0 = 0, and b0 = 0 with a0 = 0.
    TridiagonalSolver<T> zeroSuper(vectorOf<T>({T(1), T(1)}), vectorOf<T>({T(0), T(1), T(1)}),
                                   vectorOf<T>({T(0), T(1)}), b);
    // The first row is entirely zero, so no pivot can be found for it.
    EXPECT_EQ(1u, zeroSuper.getStatus());
    TridiagonalSolver<T> zeroSub(vectorOf<T>({T(0), T(1)}), vectorOf<T>({T(0), T(1), T(1)}), vectorOf<T>({T(1), T(1)}),
                                 b);
    // Here the first column is entirely zero, so the first unknown appears in no equation.
    EXPECT_EQ(1u, zeroSub.getStatus());
    // Second pivot vanishes: b1 = a0 c0 / b0.
    TridiagonalSolver<T> second(vectorOf<T>({T(2), T(1)}), vectorOf<T>({T(1), T(6), T(1)}), vectorOf<T>({T(3), T(1)}),
                                b);
    // The first pivot is fine, but eliminating with it leaves 6 - 2 * 3 / 1 = 0 as the second.
    EXPECT_EQ(1u, second.getStatus());
}

TYPED_TEST(TridiagonalSolverTest, SizedSolverSolvesLater)
{
    using T = TypeParam;
    TridiagonalSolver<T> solver(3, 1);
    // Built from sizes alone, the solver has no solution yet, and that already counts as failed.
    EXPECT_EQ(2u, solver.getStatus());
    EXPECT_TRUE(solver.hasFailed());
    const Vector<T> sub = vectorOf<T>({T(-1), T(-1)});
    const Vector<T> diag = vectorOf<T>({T(2), T(2), T(2)});
    const Matrix<T> b(3, 1, T(1));
    // The matrix is symmetric, so one vector serves as both off-diagonals. The call returns the
    // new status, replacing the earlier 2.
    EXPECT_EQ(0u, solver.solve(sub, diag, sub, b));
    expectMatrixNear(b, product(denseOf(sub, diag, sub), solver.getSolution()), tolerance<T>());
}

} // namespace
} // namespace KQP
