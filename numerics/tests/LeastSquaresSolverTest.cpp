/*
 * Tests LeastSquaresSolver in its three uses: dense systems, systems in block band form, and
 * inverses or pseudo-inverses. In block form a row stores only k values, and its block's entry in
 * the columns vector says at which unknown that window starts. The block tests write each value
 * both to the band and to a full matrix, then expect the same solution from both solvers. Small
 * helpers build matrices and integer vectors from literals, and the typed suite runs every test in
 * float and double.
 */
#include "numerics/band/LeastSquaresSolver.h"

#include "numerics/tests/DenseReference.h"

#include <gtest/gtest.h>

namespace KQP {
namespace {

using testing::expectMatrixNear;
using testing::patternMatrix;
using testing::product;
using testing::tolerance;
using testing::transposeOf;

template <typename T>
class LeastSquaresSolverTest : public ::testing::Test {
};
TYPED_TEST_SUITE(LeastSquaresSolverTest, testing::RealTypes);

// Fills row by row from a flat list. The list must hold exactly rows * columns values, since the
// position alone decides the element.
template <typename T>
Matrix<T> matrixOf(uint32_t rows, uint32_t columns, std::initializer_list<T> rowMajor)
{
    Matrix<T> m(rows, columns);
    uint32_t k = 0;
    for (T x : rowMajor) {
        // With three columns, the value at k = 5 lands in row 1, column 2.
        m.element(k / columns, k % columns) = x;
        ++k;
    }
    return m;
}

Vector<int> intVector(std::initializer_list<int> values)
{
    Vector<int> v(uint32_t(values.size()));
    uint32_t i = 0;
    for (int x : values)
        v[i++] = x;
    return v;
}

template <typename T>
Matrix<T> identity(uint32_t n)
{
    Matrix<T> m(n, n, T(0));
    for (uint32_t i = 0; i < n; ++i)
        m.element(i, i) = T(1);
    return m;
}

TYPED_TEST(LeastSquaresSolverTest, BlockShiftsAndUnknowns)
{
    using T = TypeParam;
    const Vector<int> columns = intVector({0, 1, 2});
    // The last window starts at 2 and spans 4 unknowns, giving 6. A single block at 3 counts 4
    // unknowns, not 7, so the count is relative to the first start.
    EXPECT_EQ(6u, numBlockUnknowns(4, columns));
    EXPECT_EQ(4u, numBlockUnknowns(4, intVector({3})));

    // Eight rows of a band system with k = 4 over blocks at unknowns 0, 1, 2.
    LeastSquaresSolver<T> solver(8, 4, 1, columns);
    EXPECT_EQ(6u, solver.getSolution().numRows());
    // A solver that has not solved anything reports 2, distinct from 0 for success and 1 for a
    // rank failure.
    EXPECT_EQ(2, solver.getStatus());
    Matrix<T> a(8, 4);
    Matrix<T> b(8, 1);
    for (uint32_t r = 0; r < 8; ++r) {
        for (uint32_t c = 0; c < 4; ++c)
            a.element(r, c) = T(1) + T((r * 5 + c * 3) % 7) * T(0.5) + T(r == c);
        b.element(r, 0) = T(r);
    }
    // The block row counts 2 + 2 + 4 must cover the eight rows of a and b.
    EXPECT_EQ(0, solver.solve(a, b, intVector({2, 2, 4}), columns));
    const Vector<int>& shifts = solver.getBlockShifts();
    ASSERT_EQ(3u, shifts.size());
    // Each shift is the step to the next block's start, 1 - 0 and 2 - 1; the last block has no
    // successor and gets the full width k = 4. Together they make up the 6 unknowns.
    EXPECT_EQ(1, shifts[0]);
    EXPECT_EQ(1, shifts[1]);
    EXPECT_EQ(4, shifts[2]);
    EXPECT_EQ(6u, solver.getRank());
}

TYPED_TEST(LeastSquaresSolverTest, BlockSolveMatchesDenseLeastSquares)
{
    using T = TypeParam;
    // Blocks of 3, 3 and 4 rows with windows at unknowns 0, 1, 3 (k = 3, 6 unknowns).
    const Vector<int> rows = intVector({3, 3, 4});
    const Vector<int> columns = intVector({0, 1, 3});
    Matrix<T> band(10, 3);
    Matrix<T> dense(10, 6, T(0));
    Matrix<T> b(10, 2);
    // Runs on across the blocks, because the band stores their rows one after another.
    uint32_t row = 0;
    for (uint32_t blk = 0; blk < 3; ++blk)
        for (int q = 0; q < rows[blk]; ++q, ++row) {
            for (uint32_t c = 0; c < 3; ++c) {
                // The last term adds 1 in a column that moves with the row, which helps keep the
                // columns independent. Row 4, column 1 gives 1 + 3 * 0.25 + 1 = 2.75.
                const T value = T(1) + T((row * 3 + c * 5) % 7) * T(0.25) + T(c == row % 3);
                band.element(row, c) = value;
                // The same value at its true unknown: row 4 is in the block starting at 1, so
                // window column 1 becomes dense column 2. Everything outside the window stays
                // zero.
                dense.element(row, uint32_t(columns[blk]) + c) = value;
            }
            b.element(row, 0) = T(row) * T(0.5);
            b.element(row, 1) = T(1) - T(row % 3);
        }
    LeastSquaresSolver<T> blockSolver(band, b, rows, columns);
    ASSERT_EQ(0, blockSolver.getStatus());
    LeastSquaresSolver<T> denseSolver(dense, b);
    ASSERT_EQ(0, denseSolver.getStatus());
    expectMatrixNear(denseSolver.getSolution(), blockSolver.getSolution(), tolerance<T>() * 10);

    // The normal equations hold at the solution: Aᵀ(A x - b) = 0.
    Matrix<T> residual = product(dense, blockSolver.getSolution());
    for (uint32_t r = 0; r < 10; ++r)
        for (uint32_t c = 0; c < 2; ++c)
            residual.element(r, c) -= b.element(r, c);
    // With ten rows for six unknowns the residual itself need not vanish; only its product with
    // the columns of A must. The wider tolerance allows for rounding in the two extra products.
    expectMatrixNear(Matrix<T>(6, 2, T(0)), product(transposeOf(dense), residual), tolerance<T>() * 50);
}

TYPED_TEST(LeastSquaresSolverTest, ManyRowsPerBlockMatchDenseLeastSquares)
{
    using T = TypeParam;
    // Forty rows a block (a fit of many samples per control point), windows
    // of k = 4 that step by 1, 0 and 2 unknowns: the rows carried between
    // blocks are reduced, the answer is the dense one's.
    const Vector<int> columns = intVector({0, 1, 1, 3, 4, 6, 7, 8});
    const uint32_t blocks = columns.size();
    const uint32_t k = 4;
    // The last window starts at 8 and is 4 wide, so there are 12 unknowns, against 8 * 40 = 320
    // rows.
    const uint32_t unknowns = numBlockUnknowns(k, columns);
    const uint32_t perBlock = 40;
    const uint32_t rows = blocks * perBlock;
    Vector<int> blockRows(blocks);
    Matrix<T> band(rows, k);
    Matrix<T> dense(rows, unknowns, T(0));
    Matrix<T> b(rows, 2);
    for (uint32_t blk = 0; blk < blocks; ++blk) {
        blockRows[blk] = int(perBlock);
        for (uint32_t q = 0; q < perBlock; ++q) {
            const uint32_t row = blk * perBlock + q;
            for (uint32_t c = 0; c < k; ++c) {
                // Row 120, the first of block 3, has (840 % 11) = 4 at c = 0, giving 0.5 + 0.5 + 1
                // = 2, which goes to dense column 3.
                const T value = T(0.5) + T((row * 7 + c * 3) % 11) * T(0.125) + T(c == q % k);
                band.element(row, c) = value;
                dense.element(row, uint32_t(columns[blk]) + c) = value;
            }
            b.element(row, 0) = T(row % 13) * T(0.25);
            b.element(row, 1) = T(1) - T(row % 5);
        }
    }
    LeastSquaresSolver<T> blockSolver(band, b, blockRows, columns);
    ASSERT_EQ(0, blockSolver.getStatus());
    // Full rank is checked first, since only then is the solution unique and comparable with the
    // dense one.
    EXPECT_EQ(unknowns, blockSolver.getRank());
    LeastSquaresSolver<T> denseSolver(dense, b);
    ASSERT_EQ(0, denseSolver.getStatus());
    expectMatrixNear(denseSolver.getSolution(), blockSolver.getSolution(), tolerance<T>() * 50);
}

TYPED_TEST(LeastSquaresSolverTest, InverseOfSquareMatrix)
{
    using T = TypeParam;
    const Matrix<T> a = matrixOf<T>(3, 3, {T(4), T(1), T(2), T(1), T(3), T(0), T(-1), T(2), T(5)});
    // Given a matrix and no right-hand side, the constructor inverts it. The determinant here is
    // 65, so the inverse exists.
    LeastSquaresSolver<T> solver(a);
    ASSERT_EQ(0, solver.getStatus());
    expectMatrixNear(identity<T>(3), product(a, solver.getSolution()), tolerance<T>());
}

TYPED_TEST(LeastSquaresSolverTest, PseudoInverseOfTallMatrix)
{
    using T = TypeParam;
    const Matrix<T> a = matrixOf<T>(4, 2, {T(1), T(0), T(1), T(1), T(1), T(2), T(1), T(3)});
    LeastSquaresSolver<T> solver(a);
    ASSERT_EQ(0, solver.getStatus());
    // (AᵀA)⁻¹Aᵀ for AᵀA = [[4, 6], [6, 14]], whose inverse is [[14, -6], [-6, 4]] / 20.
    const Matrix<T> ata = product(transposeOf(a), a);
    const Matrix<T> normalInverse = matrixOf<T>(2, 2, {T(14) / T(20), T(-6) / T(20), T(-6) / T(20), T(4) / T(20)});
    // Checks the handwritten inverse before it serves as the reference, so a slip in the numbers
    // is not blamed on the solver.
    expectMatrixNear(identity<T>(2), product(normalInverse, ata), tolerance<T>());
    expectMatrixNear(product(normalInverse, transposeOf(a)), solver.getSolution(), tolerance<T>());
}

TYPED_TEST(LeastSquaresSolverTest, RankDeficiencyReportsStatusOne)
{
    using T = TypeParam;
    // Tall matrix with dependent columns: X is left as it was.
    const Matrix<T> dependent = matrixOf<T>(3, 2, {T(1), T(2), T(2), T(4), T(3), T(6)});
    LeastSquaresSolver<T> pseudo(3, 2);
    // A marker value shows whether the failed call writes to X. X has the transposed shape, 2 by
    // 3, so (1, 2) is its last element.
    pseudo.getSolution().set(T(7));
    EXPECT_EQ(1, pseudo.invert(dependent));
    EXPECT_EQ(T(7), pseudo.getSolution().element(1, 2));

    // A zero column in dense mode: the solution is all zeros.
    const Matrix<T> zeroColumn = matrixOf<T>(3, 2, {T(1), T(0), T(2), T(0), T(3), T(0)});
    // Unlike the failed inversion above, a failed dense solve does overwrite the solution.
    LeastSquaresSolver<T> dense(zeroColumn, Matrix<T>(3, 1, T(1)));
    EXPECT_EQ(1, dense.getStatus());
    EXPECT_TRUE(dense.hasFailed());
    EXPECT_TRUE(dense.getSolution() == Matrix<T>(2, 1, T(0)));

    // Fewer rows than unknowns in block form.
    LeastSquaresSolver<T> blocks(patternMatrix<T>(3, 3), Matrix<T>(3, 1, T(1)), intVector({1, 1, 1}),
                                 intVector({0, 1, 2}));
    // The windows reach 2 + 3 = 5 unknowns, but there are only three rows.
    EXPECT_EQ(1, blocks.getStatus());
}

TYPED_TEST(LeastSquaresSolverTest, RaisedToleranceRefusesSmallPivots)
{
    using T = TypeParam;
    const Matrix<T> a = matrixOf<T>(2, 2, {T(1), T(0), T(0), T(0.01)});
    LeastSquaresSolver<T> solver(2, 2, 1);
    EXPECT_EQ(0, solver.solve(a, Matrix<T>(2, 1, T(1))));
    // The pivots are 1 and 0.01. The default tolerance accepts both; at 0.1 the second is refused,
    // leaving rank 1. The same solver object is reused, so the new tolerance must take effect on
    // the next solve.
    solver.setTolerance(T(0.1));
    EXPECT_EQ(T(0.1), solver.getTolerance());
    EXPECT_EQ(1, solver.solve(a, Matrix<T>(2, 1, T(1))));
    EXPECT_EQ(1u, solver.getRank());
}

TYPED_TEST(LeastSquaresSolverTest, RightHandSidesAreIndependent)
{
    using T = TypeParam;
    // The modulo term in the pattern matters here: without it the entries would be a row part plus
    // a column part, which has rank 2 at most, too little for three columns.
    const Matrix<T> a = patternMatrix<T>(5, 3);
    Matrix<T> b(5, 2);
    for (uint32_t r = 0; r < 5; ++r) {
        b.element(r, 0) = T(r);
        b.element(r, 1) = T(1) - T(r) * T(r);
    }
    LeastSquaresSolver<T> both(a, b);
    ASSERT_EQ(0, both.getStatus());
    for (uint32_t c = 0; c < 2; ++c) {
        Matrix<T> single(5, 1);
        for (uint32_t r = 0; r < 5; ++r)
            single.element(r, 0) = b.element(r, c);
        // Solving each column alone must match the joint solve, so no right-hand side may
        // influence another.
        LeastSquaresSolver<T> one(a, single);
        ASSERT_EQ(0, one.getStatus());
        for (uint32_t r = 0; r < 3; ++r)
            EXPECT_NEAR(one.getSolution().element(r, 0), both.getSolution().element(r, c), tolerance<T>());
    }
}

} // namespace
} // namespace KQP
