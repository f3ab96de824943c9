/*
 * Redoes band matrix arithmetic on dense matrices and compares the two results. Operands are cut
 * from a dense pattern matrix, and their toFull() form, with zeros outside the band, feeds the
 * dense reference product. One table of shapes drives the general product tests, while the other
 * tests fix their own shapes. Dense and band products are compared within tolerance<T>(), since
 * the two may round differently.
 */
#include "numerics/band/BandMatrix.h"

#include "numerics/tests/DenseReference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace KQP {
namespace {

using testing::bandPart;
using testing::expectMatrixNear;
using testing::patternMatrix;
using testing::product;
using testing::tolerance;
using testing::transposeOf;

// Holds no state and only carries the element type. Each test builds its own matrices, so the
// tests do not depend on their order.
template <typename T>
class BandMatrixArithmeticTest : public ::testing::Test {
};
TYPED_TEST_SUITE(BandMatrixArithmeticTest, testing::RealTypes);

// akl and bkl count the diagonals kept below the main one, aku and bku those kept above it. Both
// operands share p, so a * b is defined.
struct ProductCase {
    uint32_t m, p, n; // a is m x p, b is p x n
    uint32_t akl, aku, bkl, bku;
};

// Square, tall, wide and one-row operands.
const ProductCase kProducts[] = {
    {5, 5, 5, 1, 1, 1, 1}, {6, 4, 5, 2, 0, 1, 2}, {4, 6, 3, 0, 2, 2, 1},
    {5, 1, 4, 0, 0, 0, 1}, {3, 3, 3, 2, 0, 0, 2}, {7, 5, 7, 1, 2, 3, 0},
};

TYPED_TEST(BandMatrixArithmeticTest, BandProductEqualsDenseProduct)
{
    using T = TypeParam;
    for (const ProductCase& c : kProducts) {
        const BandMatrix<T> a(patternMatrix<T>(c.m, c.p), c.akl, c.aku);
        const BandMatrix<T> b(patternMatrix<T>(c.p, c.n, T(0.5)), c.bkl, c.bku);
        // The reference multiplies the band-limited forms. The raw patterns may hold values
        // outside the band, which would add terms the band product does not have.
        const Matrix<T> expected = product(a.toFull(), b.toFull());

        // Band counts add up in a product: a term a(i, k) * b(k, j) needs i - k <= akl and k - j
        // <= bkl, so i - j <= akl + bkl, and likewise above. The sums are capped at the last
        // diagonal of an m x n matrix. The third case has 2 + 1 = 3 superdiagonals but only 3
        // columns, so it gets 2.
        BandMatrix<T> result(c.m, c.n, std::min(c.akl + c.bkl, c.m - 1), std::min(c.aku + c.bku, c.n - 1));
        result.setProduct(a, b);
        expectMatrixNear(expected, result.toFull(), tolerance<T>());
        // The operator is tried only where the uncapped sums fit the result, because the expected
        // counts below are those plain sums. The third case skips this branch.
        if (c.akl + c.bkl < c.m && c.aku + c.bku < c.n) {
            const BandMatrix<T> viaOperator = a * b;
            EXPECT_EQ(c.akl + c.bkl, viaOperator.numSubDiagonals());
            EXPECT_EQ(c.aku + c.bku, viaOperator.numSuperDiagonals());
            expectMatrixNear(expected, viaOperator.toFull(), tolerance<T>());
        }
    }
}

TYPED_TEST(BandMatrixArithmeticTest, TridiagonalSquareHasFiveDiagonals)
{
    using T = TypeParam;
    const BandMatrix<T> a(patternMatrix<T>(5, 5), 1, 1);
    // Element (0, 2) gets its only term from a(0, 1) * a(1, 2), so the band widens from one
    // diagonal to two on each side.
    const BandMatrix<T> aa = a * a;
    EXPECT_EQ(2u, aa.numSubDiagonals());
    EXPECT_EQ(2u, aa.numSuperDiagonals());
    expectMatrixNear(product(a.toFull(), a.toFull()), aa.toFull(), tolerance<T>());
}

TYPED_TEST(BandMatrixArithmeticTest, SymmetricProductEqualsGeneralProduct)
{
    using T = TypeParam;
    const BandMatrix<T> q(patternMatrix<T>(6, 4), 2, 0);
    const BandMatrix<T> qt = q.transposed();
    BandMatrix<T> general(4, 4, 2, 2), symmetric(4, 4, 2, 2);
    general.setProduct(qt, q);
    // qt * q equals its own transpose, so both routines must agree. The result needs 0 + 2
    // diagonals below and 2 + 0 above, which is the shape given to both targets.
    symmetric.setSymmetricProduct(qt, q);
    EXPECT_TRUE(general.isNearEqual(symmetric, tolerance<T>()));
    expectMatrixNear(product(qt.toFull(), q.toFull()), symmetric.toFull(), tolerance<T>());
}

TYPED_TEST(BandMatrixArithmeticTest, VectorAndDenseMatrixProducts)
{
    using T = TypeParam;
    for (const ProductCase& c : kProducts) {
        const BandMatrix<T> a(patternMatrix<T>(c.m, c.p), c.akl, c.aku);
        const Matrix<T> dense = a.toFull();

        const Matrix<T> x = patternMatrix<T>(c.p, 1, T(-2));
        Vector<T> xv(c.p);
        for (uint32_t i = 0; i < c.p; ++i)
            xv[i] = x.element(i, 0);
        const Vector<T> ax = a * xv;
        const Matrix<T> expectedAx = product(dense, x);
        for (uint32_t i = 0; i < c.m; ++i)
            EXPECT_NEAR(expectedAx.element(i, 0), ax[i], tolerance<T>());

        const Matrix<T> y = patternMatrix<T>(c.m, 1, T(1));
        Vector<T> aty(c.p);
        // The output comes first and has one entry per column of a, the input one per row. That is
        // the reverse of the sizes in a * xv.
        a.transposeMultiplyVector(aty.data(), y.data());
        const Matrix<T> expectedAty = product(transposeOf(dense), y);
        for (uint32_t j = 0; j < c.p; ++j)
            EXPECT_NEAR(expectedAty.element(j, 0), aty[j], tolerance<T>());

        const Matrix<T> b = patternMatrix<T>(c.p, 3);
        expectMatrixNear(product(dense, b), a * b, tolerance<T>());

        const Matrix<T> left = patternMatrix<T>(2, c.m);
        Matrix<T> result(2, c.p);
        // Computes left * a, so a 2 x m operand gives 2 x p, and the result already has that shape
        // before the call.
        a.multiplyMatrixLeft(result, left);
        expectMatrixNear(product(left, dense), result, tolerance<T>());
    }
}

TYPED_TEST(BandMatrixArithmeticTest, RowsBeyondTheBandMultiplyToZero)
{
    using T = TypeParam;
    const BandMatrix<T> a(patternMatrix<T>(7, 3), 1, 0); // rows 4 to 6 hold no band element
    const Vector<T> ax = a * Vector<T>(3, T(1));
    for (uint32_t i = 4; i < 7; ++i)
        EXPECT_EQ(T(0), ax[i]);
    // Row 3 still reaches column 2 through the subdiagonal. A nonzero value here shows that the
    // zeros above do not come from an all-zero product.
    EXPECT_NE(T(0), ax[3]);
}

TYPED_TEST(BandMatrixArithmeticTest, ElementWiseOperationsTouchOnlyTheBand)
{
    using T = TypeParam;
    BandMatrix<T> a(patternMatrix<T>(5, 5), 1, 1);
    const BandMatrix<T> original(a);

    a += T(1);
    // Column 3 lies three places right of the main diagonal, past the single superdiagonal, so
    // adding 1 must not reach it.
    EXPECT_EQ(T(0), a.getElement(0, 3));
    EXPECT_EQ(original.getElement(2, 1) + T(1), a.getElement(2, 1));
    a -= T(1);
    a /= T(2);
    EXPECT_EQ(original.getElement(3, 3) / T(2), a.getElement(3, 3));
    a *= T(2);
    EXPECT_TRUE(a.isNearEqual(original, tolerance<T>()));

    const BandMatrix<T> sum = original + original;
    EXPECT_EQ(T(2) * original.getElement(1, 2), sum.getElement(1, 2));
    EXPECT_TRUE((sum - original).isNearEqual(original, tolerance<T>()));
    EXPECT_EQ(original.getElement(4, 4) * T(3), (original * T(3)).getElement(4, 4));
    EXPECT_EQ(original.getElement(4, 4) / T(4), (original / T(4)).getElement(4, 4));

    BandMatrix<T> signs(original);
    signs.setElement(1, 0, T(-3));
    signs.abs();
    EXPECT_EQ(T(3), signs.getElement(1, 0));
    // abs() turned this element into 3, which would compare as greater than zero. The negative
    // value is put back to cover that outcome.
    signs.setElement(1, 0, T(-3));
    signs.setElement(2, 2, T(0));
    // Replaces each band element by 1 or 0. The comparison is strict, so the zero at (2, 2) gives
    // 0 just as -3 does.
    signs.greaterThan(T(0));
    EXPECT_EQ(T(0), signs.getElement(1, 0));
    EXPECT_EQ(T(0), signs.getElement(2, 2));
    EXPECT_EQ(T(1), signs.getElement(3, 3));

    BandMatrix<T> less(original);
    // x < 2x holds only for positive x, so the expected 1 relies on a positive pattern value at
    // (2, 3).
    less.lessThan(original * T(2));
    EXPECT_EQ(T(1), less.getElement(2, 3));
    BandMatrix<T> greater(original);
    greater.greaterThan(original);
    EXPECT_EQ(T(0), greater.getElement(2, 3));
}

TYPED_TEST(BandMatrixArithmeticTest, MultiplyElementsZeroesDiagonalsOutsideTheOperand)
{
    using T = TypeParam;
    BandMatrix<T> a(patternMatrix<T>(5, 5), 2, 2);
    const BandMatrix<T> original(a);
    const BandMatrix<T> b(patternMatrix<T>(5, 5, T(1)), 1, 0);
    a.multiplyElements(b);
    // The band keeps its shape although b has no superdiagonals. Those diagonals stay stored and
    // hold zeros, since b reads as zero there.
    EXPECT_EQ(2u, a.numSuperDiagonals());
    for (uint32_t i = 0; i < 5; ++i)
        for (uint32_t j = 0; j < 5; ++j)
            EXPECT_EQ(original.getElement(i, j) * b.getElement(i, j), a.getElement(i, j)) << i << "," << j;
}

TYPED_TEST(BandMatrixArithmeticTest, TraceNormAndRowScaling)
{
    using T = TypeParam;
    const BandMatrix<T> tall(patternMatrix<T>(4, 2), 1, 1);
    // In a 4 x 2 matrix the main diagonal ends after two elements, so rows 2 and 3 add nothing.
    EXPECT_EQ(tall.getElement(0, 0) + tall.getElement(1, 1), tall.trace());
    BandMatrix<T> identity(6, 6, 1, 2);
    identity.setIdentity();
    EXPECT_EQ(T(6), identity.trace());
    BandMatrix<T> two(2, 2, 0, 0);
    two.setIdentity();
    EXPECT_NEAR(std::sqrt(T(2)), two.norm(), tolerance<T>());
    EXPECT_EQ(T(0), BandMatrix<T>().trace());

    BandMatrix<T> scaled(patternMatrix<T>(4, 4), 1, 1);
    const Matrix<T> before = scaled.toFull();
    // One factor per row. Each is a power of two apart from its sign, so scaling is exact and the
    // results can be compared with EXPECT_EQ. A zero scaled by -1 may become negative zero, which
    // still compares equal.
    const T factors[4] = {T(1), T(2), T(-1), T(0.5)};
    scaled.scaleRows(factors);
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t j = 0; j < 4; ++j)
            EXPECT_EQ(before.element(i, j) * factors[i], scaled.getElement(i, j));
}

} // namespace
} // namespace KQP
