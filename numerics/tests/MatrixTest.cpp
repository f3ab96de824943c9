/*
 * Checks the dense matrix class on float, double and int by comparing results with small matrices
 * worked out by hand. The explicit instantiations compile each member, and the typed suites then
 * run one test body per element type: MatrixTest on all three, RealMatrixTest on the two floating
 * ones. Expected matrices go through the rows helper in reading order, while raw arrays passed to
 * the class run down the columns, so the two literal styles must not be mixed. The tests share no
 * state, since each builds its own matrices and seeds its own generator.
 */
#include "numerics/dense/Matrix.h"
#include "NumericsTestUtil.h"
#include "CurveTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <vector>

// Every member must compile for each instance the numerics ship.
template class KQP::Matrix<float>;
template class KQP::Matrix<double>;
template class KQP::Matrix<int>;

namespace {

using KQP::Matrix;
using KQP::Vector;

/// A matrix from rows written out in reading order.
template <class T>
Matrix<T> rows(uint32_t r, uint32_t c, std::initializer_list<T> values)
{
    // The list must hold at least r * c values, because the iterator is advanced without a bound
    // check. Writing through element(i, j) keeps the literal in reading order whatever the storage
    // order is.
    Matrix<T> m(r, c);
    auto it = values.begin();
    for (uint32_t i = 0; i < r; ++i)
        for (uint32_t j = 0; j < c; ++j)
            m.element(i, j) = *it++;
    return m;
}

using KQPTest::vec;

// The fixture is empty and only carries the element type. Expected values in these tests are whole
// numbers, so exact comparison works for int as well as for the floating types.
template <class T>
class MatrixTest : public ::testing::Test {
};
using AllTypes = ::testing::Types<float, double, int>;
TYPED_TEST_SUITE(MatrixTest, AllTypes);

// Leaves int out, because these tests rely on fractions, tolerances and finiteness checks that
// integers cannot express.
template <class T>
class RealMatrixTest : public ::testing::Test {
};
using RealTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(RealMatrixTest, RealTypes);

TYPED_TEST(MatrixTest, StorageIsColumnMajor)
{
    using T = TypeParam;
    const T values[6] = {1, 2, 3, 4, 5, 6};
    const Matrix<T> m(2, 3, values);
    // With two rows, element (i, j) sits at index i + 2 * j: (1, 0) is index 1 and holds 2, (0, 1)
    // is index 2 and holds 3.
    EXPECT_EQ(m.element(1, 0), T(2));
    EXPECT_EQ(m.element(0, 1), T(3));
    EXPECT_EQ(m.element(5), T(6));
    EXPECT_EQ(m.numElements(), 6u);
    EXPECT_TRUE(m.isSize(2, 3));
    EXPECT_FALSE(m.isSquare());
    EXPECT_TRUE(Matrix<T>().isEmpty());
    // One zero dimension is enough to be empty, even with four columns.
    EXPECT_TRUE(Matrix<T>(0, 4).isEmpty());
}

TYPED_TEST(MatrixTest, AssignmentKeepsTheSizes)
{
    using T = TypeParam;
    Matrix<T> big = rows<T>(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    Matrix<T> small(2, 2, T(0));
    // Assignment fills the target in linear storage order and does not take the top left block,
    // which would have been 1, 2, 4, 5.
    small = big;
    EXPECT_TRUE(small.isSize(2, 2));
    // The first four elements of the column-major array: 1, 4, 7, 2.
    EXPECT_EQ(small, rows<T>(2, 2, {1, 7, 4, 2}));
    Matrix<T> none;
    // An empty target has no elements to fill, so it stays empty instead of growing to 3 by 3.
    none = big;
    EXPECT_TRUE(none.isEmpty());
    // The source here is the matrix's own storage, so set must cope with full overlap and leave
    // the values unchanged.
    small.set(small.data());
    EXPECT_EQ(small, rows<T>(2, 2, {1, 7, 4, 2}));
}

TYPED_TEST(MatrixTest, HomogeneousFormOfARigidTransform)
{
    using T = TypeParam;
    // The constructor takes the three rotation columns and then the translation. This one is a
    // quarter turn about z that sends x to y, and its entries are whole numbers so that the int
    // instance is exact too.
    const KQP::Matrix34 m(KQP::Vector3(0, 1, 0), KQP::Vector3(-1, 0, 0), KQP::Vector3(0, 0, 1), KQP::Vector3(5, 6, 7));
    const Matrix<T> h(m);
    EXPECT_EQ(h.getColumn(3), vec<T>({5, 6, 7, 1}));
    // The 3 by 4 transform has no fourth row, so the conversion has to supply 0, 0, 0, 1.
    EXPECT_EQ(h.getRow(3), vec<T>({0, 0, 0, 1}));
    EXPECT_EQ(h.getColumn(0), vec<T>({0, 1, 0, 0}));
    EXPECT_EQ(h.getColumn(1), vec<T>({-1, 0, 0, 0}));
}

TYPED_TEST(MatrixTest, IdentityAndSwap)
{
    using T = TypeParam;
    Matrix<T> a(3, 2);
    // Identity also works on a matrix that is not square: ones where row equals column, zeros
    // elsewhere, so the third row is all zero.
    a.setIdentity();
    EXPECT_EQ(a, rows<T>(3, 2, {1, 0, 0, 1, 0, 0}));
    Matrix<T> b(1, 1, T(9));
    // Unlike assignment, swap exchanges the sizes along with the values.
    a.swap(b);
    EXPECT_TRUE(a.isSize(1, 1));
    EXPECT_EQ(b, rows<T>(3, 2, {1, 0, 0, 1, 0, 0}));
}

TYPED_TEST(MatrixTest, BlockViews)
{
    using T = TypeParam;
    const Matrix<T> m = rows<T>(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The arguments are first row, first column, row count and column count.
    EXPECT_EQ(m.getSubMatrix(1, 1, 2, 2), rows<T>(2, 2, {5, 6, 8, 9}));
    T block[2];
    m.getSubMatrix(0, 2, 2, 1, block);
    EXPECT_EQ(block[0], T(3));
    EXPECT_EQ(block[1], T(6));
    Matrix<T> out(1, 3);
    // Without explicit counts, the size of the output matrix decides how large the block is, here
    // one row of three.
    m.getSubMatrix(2, 0, out);
    EXPECT_EQ(out, rows<T>(1, 3, {7, 8, 9}));

    Matrix<T> t(3, 3, T(0));
    t.setSubMatrix(1, 1, rows<T>(2, 2, {1, 2, 3, 4}));
    EXPECT_EQ(t, rows<T>(3, 3, {0, 0, 0, 0, 1, 2, 0, 3, 4}));
    // Copies only a 1 by 2 block from the corner of m, so the third element of row 0 keeps its
    // zero.
    t.setSubMatrix(0, 0, 0, 0, 1, 2, m);
    EXPECT_EQ(t.getRow(0), vec<T>({1, 2, 0}));
    const T colMajor[2] = {7, 8};
    // A raw array is read down the column: 7 goes to row 0 and 8 to row 1, while the 4 in row 2
    // survives.
    t.setSubMatrix(0, 2, 2, 1, colMajor);
    EXPECT_EQ(t.getColumn(2), vec<T>({7, 8, 4}));
    t.setSubMatrix(1, 0, 2, 2, T(5));
    EXPECT_EQ(t, rows<T>(3, 3, {1, 2, 7, 5, 5, 8, 5, 5, 4}));

    const Matrix<T> c = rows<T>(3, 2, {1, 4, 2, 5, 3, 6});
    EXPECT_EQ(c.withoutRow(1), rows<T>(2, 2, {1, 4, 3, 6}));
    EXPECT_EQ(c.withoutColumn(0), rows<T>(3, 1, {4, 5, 6}));
}

TYPED_TEST(MatrixTest, RowsAndColumns)
{
    using T = TypeParam;
    Matrix<T> m = rows<T>(2, 3, {1, 2, 3, 4, 5, 6});
    T values[2];
    // Ranged access takes the row, the first column and a count, so this reads columns 1 and 2 of
    // row 1: 5 and 6. The column form below mirrors it with a first row.
    m.getRowValues(1, 1, 2, values);
    EXPECT_EQ(values[0], T(5));
    m.getColumnValues(2, 0, 2, values);
    EXPECT_EQ(values[1], T(6));

    m.setRow(0, vec<T>({7, 8, 9}));
    m.setColumn(0, T(0));
    EXPECT_EQ(m, rows<T>(2, 3, {0, 8, 9, 0, 5, 6}));
    // Row 1 goes from 0, 5, 6 to 0, 10, 12, and its last element then becomes -12. Row 0 gains 1
    // in columns 1 and 2, giving 0, 9, 10, and finally column 0 gains 3 in both rows.
    m.scaleRow(1, T(2));
    m.scaleColumn(2, 1, 1, T(-1));
    m.addToRow(0, 1, 2, T(1));
    m.addToColumn(0, T(3));
    EXPECT_EQ(m, rows<T>(2, 3, {3, 9, 10, 3, 10, -12}));
    m.setRowValues(0, 0, 2, T(4));
    m.setColumnValues(2, 0, 2, T(1));
    EXPECT_EQ(m, rows<T>(2, 3, {4, 4, 1, 3, 10, 1}));

    const Matrix<T> before(m);
    // Swapping a row or column with itself must change nothing.
    m.swapRows(1, 1);
    m.swapColumns(2, 2);
    EXPECT_EQ(m, before);
    m.swapRows(0, 1);
    EXPECT_EQ(m, rows<T>(2, 3, {3, 10, 1, 4, 4, 1}));
    // Row 0 has to stay 3, 10, 1 here, which shows that the ranged swap leaves it alone. Row 1
    // holds 4 in both columns, so an exchange there cannot be seen.
    m.swapColumns(0, 1, 1, 1);
    EXPECT_EQ(m, rows<T>(2, 3, {3, 10, 1, 4, 4, 1}));
    m.swapColumns(0, 1);
    EXPECT_EQ(m, rows<T>(2, 3, {10, 3, 1, 4, 4, 1}));
}

// One diagonal k with the cell where it starts and its length. Positive k lies above the main
// diagonal and starts in row 0; negative k lies below it and starts in column 0.
struct DiagonalCase {
    int32_t k;
    uint32_t row, column, length;
};

TYPED_TEST(MatrixTest, DiagonalExtents)
{
    using T = TypeParam;
    const Matrix<T> m(3, 5, T(0));
    // On 3 by 5, k = 3 starts at column 3 and has min(3, 5 - 3) = 2 elements. The values 5 and -3
    // are the first ones off the matrix on either side: the start lands one past the edge and the
    // length is 0.
    const DiagonalCase cases[] = {{0, 0, 0, 3}, {3, 0, 3, 2}, {-2, 2, 0, 1}, {5, 0, 5, 0}, {-3, 3, 0, 0}};
    for (const DiagonalCase& c : cases) {
        // The 9s match no expected value, so an output left unwritten would fail the comparison.
        uint32_t r = 9, col = 9, n = 9;
        m.getDiagonalExtent(c.k, r, col, n);
        EXPECT_EQ(r, c.row) << c.k;
        EXPECT_EQ(col, c.column) << c.k;
        EXPECT_EQ(n, c.length) << c.k;
    }
    const Matrix<T> sq(3, 3, T(1));
    EXPECT_TRUE(sq.getDiagonal(4).isEmpty());
    EXPECT_EQ(sq.diagonalLength(-1), 2u);
}

TYPED_TEST(MatrixTest, DiagonalValues)
{
    using T = TypeParam;
    Matrix<T> m(3, 3, T(0));
    const T d[3] = {1, 2, 3};
    // The main diagonal becomes 1, 2, 3 and is later doubled to 2, 4, 6. The one above is filled
    // with 7, and the one below goes from 0 to 2.
    m.setDiagonal(0, d);
    m.setDiagonal(1, T(7));
    m.addToDiagonal(-1, T(2));
    m.scaleDiagonal(0, T(2));
    EXPECT_EQ(m, rows<T>(3, 3, {2, 7, 0, 2, 4, 7, 0, 2, 6}));
    EXPECT_EQ(m.getDiagonal(-1), vec<T>({2, 2}));
    T out[2];
    // The first two arguments are a starting cell, not a diagonal index. From (1, 0) two steps
    // read (1, 0) and (2, 1), both 2; diagonal 1 would have given 7.
    m.getDiagonalValues(1, 0, 2, out);
    EXPECT_EQ(out[1], T(2));
    // Starts at cell (0, 1), so the first two values of d land on diagonal 1.
    m.setDiagonalValues(0, 1, 2, d);
    EXPECT_EQ(m.getDiagonal(1), vec<T>({1, 2}));
}

// Expected values are plain int so that one table serves each element type after a cast.
struct ShiftCase {
    int32_t shift;
    int expected[3];
};

TYPED_TEST(MatrixTest, ShiftsDropAndFill)
{
    using T = TypeParam;
    // A positive shift moves values to higher indices, a negative one to lower, and vacated places
    // take the fill value. Shifts of 5 exceed the length 3 and must leave only fill, without
    // indexing outside the matrix.
    const ShiftCase cases[] = {{1, {0, 1, 2}}, {-1, {2, 3, 0}}, {5, {0, 0, 0}}, {-5, {0, 0, 0}}, {0, {1, 2, 3}}};
    for (const ShiftCase& c : cases) {
        Matrix<T> col = rows<T>(3, 1, {1, 2, 3});
        col.shiftRows(c.shift, T(0));
        EXPECT_EQ(col, rows<T>(3, 1, {T(c.expected[0]), T(c.expected[1]), T(c.expected[2])})) << c.shift;

        Matrix<T> row = rows<T>(1, 3, {1, 2, 3});
        row.shiftColumns(c.shift, T(0));
        EXPECT_EQ(row, rows<T>(1, 3, {T(c.expected[0]), T(c.expected[1]), T(c.expected[2])})) << c.shift;
    }
    Matrix<T> m = rows<T>(2, 2, {1, 2, 3, 4});
    // Column 1 goes from 2, 4 to 9, 2. Row 1 is then 3, 2 and moves left to 2, 8, so the second
    // call works on the result of the first.
    m.shiftColumn(1, 1, T(9));
    m.shiftRow(1, -1, T(8));
    EXPECT_EQ(m, rows<T>(2, 2, {1, 9, 2, 8}));
}

TYPED_TEST(MatrixTest, Transposes)
{
    using T = TypeParam;
    const Matrix<T> m = rows<T>(2, 3, {1, 2, 3, 4, 5, 6});
    const Matrix<T> t = rows<T>(3, 2, {1, 4, 2, 5, 3, 6});
    EXPECT_EQ(m.transposed(), t);
    Matrix<T> out(3, 2);
    // The output is sized by the caller with rows and columns exchanged.
    m.getTranspose(out);
    EXPECT_EQ(out, t);
    Matrix<T> back(2, 3);
    back.setTranspose(t);
    EXPECT_EQ(back, m);

    Matrix<T> sq = rows<T>(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    sq.transposeInPlace();
    EXPECT_EQ(sq, rows<T>(3, 3, {1, 4, 7, 2, 5, 8, 3, 6, 9}));
    // Mirrors the part above the diagonal onto the part below: 4, 7 and 8 replace 2, 3 and 6.
    sq.copyUpperToLower();
    EXPECT_EQ(sq, rows<T>(3, 3, {1, 4, 7, 4, 5, 8, 7, 8, 9}));
}

TYPED_TEST(MatrixTest, Triangles)
{
    using T = TypeParam;
    const Matrix<T> m = rows<T>(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The -1 fill shows that the call writes zeros below the diagonal rather than skipping those
    // elements.
    Matrix<T> upper(3, 3, T(-1));
    m.getUpperTriangle(upper);
    EXPECT_EQ(upper, rows<T>(3, 3, {1, 2, 3, 0, 5, 6, 0, 0, 9}));
    EXPECT_EQ(m.lowerTriangle(), rows<T>(3, 3, {1, 0, 0, 4, 5, 0, 7, 8, 9}));

    const Matrix<T> wide = rows<T>(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(wide.upperTriangle(), rows<T>(2, 3, {1, 2, 3, 0, 5, 6}));
    // For a wide matrix the lower triangle drops the columns past the square part, giving 2 by 2,
    // while the upper triangle keeps all three columns.
    EXPECT_EQ(wide.lowerTriangle(), rows<T>(2, 2, {1, 0, 4, 5}));

    Matrix<T> target(3, 3, T(0));
    target.setUpperTriangle(m);
    EXPECT_EQ(target, rows<T>(3, 3, {1, 2, 3, 0, 5, 6, 0, 0, 9}));
    // Both triangles include the diagonal, so this overwrites it with 7 and leaves only 2, 3 and 6
    // from the call before.
    target.setLowerTriangle(T(7));
    EXPECT_EQ(target, rows<T>(3, 3, {7, 2, 3, 7, 7, 6, 7, 7, 7}));
    target.setUpperTriangle(T(1));
    target.setLowerTriangle(m);
    EXPECT_EQ(target, rows<T>(3, 3, {1, 1, 1, 4, 5, 1, 7, 8, 9}));
}

TYPED_TEST(MatrixTest, Bands)
{
    using T = TypeParam;
    const Matrix<T> m = rows<T>(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    Matrix<T> band(3, 3, T(-1));
    // The counts are diagonals below and then above the main one. One below and none above keeps 4
    // and 8 besides the diagonal and zeroes the rest, including the -1 fill.
    m.getBand(band, 1, 0);
    EXPECT_EQ(band, rows<T>(3, 3, {1, 0, 0, 4, 5, 0, 0, 8, 9}));
    Matrix<T> target(3, 3, T(0));
    target.setBand(m, 0, 2);
    EXPECT_EQ(target, rows<T>(3, 3, {1, 2, 3, 0, 5, 6, 0, 0, 9}));
}

TYPED_TEST(MatrixTest, Products)
{
    using T = TypeParam;
    const Matrix<T> a = rows<T>(2, 3, {1, 2, 3, 4, 5, 6});
    const Matrix<T> b = rows<T>(3, 2, {7, 8, 9, 10, 11, 12});
    // The first entry is 1 * 7 + 2 * 9 + 3 * 11 = 58.
    const Matrix<T> ab = rows<T>(2, 2, {58, 64, 139, 154});
    EXPECT_EQ(a * b, ab);
    Matrix<T> p(2, 2);
    EXPECT_EQ(p.setProduct(a, b), ab);

    Matrix<T> sq = rows<T>(2, 2, {1, 2, 3, 4});
    // Multiplying on the right by the exchange matrix swaps the columns.
    sq *= rows<T>(2, 2, {0, 1, 1, 0});
    EXPECT_EQ(sq, rows<T>(2, 2, {2, 1, 4, 3}));

    const Vector<T> v = vec<T>({1, 0, -1});
    EXPECT_EQ(a * v, vec<T>({-2, -2}));
    Vector<T> r(2);
    EXPECT_EQ(r.setProduct(a, v), vec<T>({-2, -2}));
    EXPECT_EQ(vec<T>({1, 1}) * a, vec<T>({5, 7, 9}));
    EXPECT_EQ(T(2) * a, a * T(2));

    T out[3];
    // The count limits the product to the first row of a, so only out[0] is written for certain: 1
    // - 3 = -2.
    a.multiplyVector(1, out, v.data());
    EXPECT_EQ(out[0], T(-2));
    const T w[2] = {1, 2};
    // Here the count covers the rows of a being combined, and the output has one value per column:
    // 1 * 1 + 2 * 4 = 9 for the first.
    a.multiplyTransposeVector(2, out, w);
    EXPECT_EQ(vec<T>({out[0], out[1], out[2]}), vec<T>({9, 12, 15}));

    Matrix<T> ata(3, 3);
    ata.setTransposeSelfProduct(2, a);
    EXPECT_EQ(ata, a.transposed() * a);
    Matrix<T> sym(3, 3);
    // The product of a transposed and a is symmetric, so it must match the self product computed
    // above.
    sym.setSymmetricProduct(a.transposed(), a);
    EXPECT_EQ(sym, ata);

    Matrix<T> outer(2, 3);
    const T x[2] = {1, 2}, y[3] = {3, 4, 5};
    outer.setOuterProduct(x, y);
    EXPECT_EQ(outer, rows<T>(2, 3, {3, 4, 5, 6, 8, 10}));
    outer.addOuterProduct(x, y);
    EXPECT_EQ(outer, rows<T>(2, 3, {6, 8, 10, 12, 16, 20}));

    Matrix<T> scaled(a);
    // Multiplying by a diagonal on the left scales row i by x[i]; on the right, further down, it
    // scales column j by y[j].
    scaled.preMultiplyDiagonal(x);
    Matrix<T> scaled2(a);
    scaled2.scaleRows(x);
    EXPECT_EQ(scaled, scaled2);
    EXPECT_EQ(scaled, rows<T>(2, 3, {1, 2, 3, 8, 10, 12}));
    scaled.postMultiplyDiagonal(y);
    EXPECT_EQ(scaled, rows<T>(2, 3, {3, 8, 15, 24, 40, 60}));
}

TYPED_TEST(MatrixTest, ElementWiseArithmeticAndComparisons)
{
    using T = TypeParam;
    const Matrix<T> a = rows<T>(1, 3, {1, 2, 3});
    const Matrix<T> b = rows<T>(1, 3, {3, 2, 1});
    EXPECT_EQ(a + b, rows<T>(1, 3, {4, 4, 4}));
    EXPECT_EQ(a - b, rows<T>(1, 3, {-2, 0, 2}));
    EXPECT_EQ((a * T(4)) / T(2), rows<T>(1, 3, {2, 4, 6}));
    Matrix<T> c(1, 3);
    c.setSum(a, b);
    // The target is also the left operand, so the difference has to work in place: 4, 4, 4 minus
    // 3, 2, 1 gives a back.
    c.setDifference(c, b);
    EXPECT_EQ(c, a);
    // The chain runs -2, -4, -6, then 2, 4, 6, then 3, 4, 5 after clamping to the range 3 to 5,
    // and finally 3, 8, 15.
    c.setScaled(T(-2), a);
    c.absolute();
    EXPECT_EQ(c, rows<T>(1, 3, {2, 4, 6}));
    c.clampElements(T(3), T(5));
    EXPECT_EQ(c, rows<T>(1, 3, {3, 4, 5}));
    c.multiplyElements(a);
    EXPECT_EQ(c, rows<T>(1, 3, {3, 8, 15}));

    Matrix<T> lt(a);
    // Comparisons overwrite the elements with 1 or 0 and are strict: 2 is not less than 2.
    lt.setLessThan(T(2));
    EXPECT_EQ(lt, rows<T>(1, 3, {1, 0, 0}));
    Matrix<T> gt(a);
    gt.setGreaterThan(b);
    EXPECT_EQ(gt, rows<T>(1, 3, {0, 0, 1}));

    // Different sizes are never near equal, however large the tolerance.
    EXPECT_FALSE(Matrix<T>(2, 2, T(0)).isNearEqual(Matrix<T>(2, 3, T(0)), T(100)));
    // The largest difference is |1 - 3| = 2, so a difference equal to the tolerance still passes.
    EXPECT_TRUE(a.isNearEqual(b, T(2)));
    EXPECT_FALSE(a.isNearEqual(b, T(1)));
    EXPECT_NE(Matrix<T>(2, 2, T(0)), Matrix<T>(2, 3, T(0)));
}

TYPED_TEST(MatrixTest, SumsAndDifferences)
{
    using T = TypeParam;
    const Matrix<T> m = rows<T>(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(m.rowSum(0), T(6));
    EXPECT_EQ(m.columnSums(), vec<T>({5, 7, 9}));
    EXPECT_EQ(m.rowSums(), vec<T>({6, 15}));
    EXPECT_EQ(Matrix<T>().trace(), T(0));
    EXPECT_EQ(rows<T>(2, 2, {1, 9, 9, 4}).trace(), T(5));
    EXPECT_EQ(m.maxValue(), T(6));
    EXPECT_EQ(m.minValue(), T(1));
    // Each result is a row minus the one before it, so one row is lost; the form across loses one
    // column in the same way.
    EXPECT_EQ(m.differencesDown(), rows<T>(1, 3, {3, 3, 3}));
    EXPECT_EQ(m.differencesAcross(), rows<T>(2, 2, {1, 1, 1, 1}));

    Matrix<T> down(m);
    down.cumulativeSumDown();
    EXPECT_EQ(down, rows<T>(2, 3, {1, 2, 3, 5, 7, 9}));
    Matrix<T> across(m);
    across.cumulativeSumAcross();
    EXPECT_EQ(across, rows<T>(2, 3, {1, 3, 6, 4, 9, 15}));
    // The squares sum to 1 + 4 + 4 + 16 = 25, so the root is a whole number even for int.
    EXPECT_EQ(rows<T>(2, 2, {1, 2, 2, 4}).frobeniusNorm(), T(5));
}

TYPED_TEST(MatrixTest, Determinants)
{
    using T = TypeParam;
    // Expanding along the first row gives 1 * (0 - 24) - 2 * (0 - 20) + 3 * (0 - 5) = 1.
    EXPECT_EQ(rows<T>(3, 3, {1, 2, 3, 0, 1, 4, 5, 6, 0}).determinant(), T(1));
    EXPECT_EQ(rows<T>(2, 2, {1, 2, 3, 4}).determinant(), T(-2));
    EXPECT_EQ(rows<T>(1, 1, {7}).determinant(), T(7));
    EXPECT_EQ(rows<T>(4, 4, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5}).determinant(), T(120));
    // The second row is twice the first, and the result has to be exactly 0, not merely small.
    EXPECT_EQ(rows<T>(3, 3, {1, 2, 3, 2, 4, 6, 7, 8, 9}).determinant(), T(0));
}

TYPED_TEST(RealMatrixTest, SetInverseWithoutPivotingRefusesAZeroPivot)
{
    using T = TypeParam;
    // This matrix is its own inverse, yet its first pivot is 0. The inversion does not exchange
    // rows, so it must return false.
    const Matrix<T> swap = rows<T>(2, 2, {0, 1, 1, 0});
    Matrix<T> inv(2, 2), work(2, 2);
    EXPECT_FALSE(inv.setInverse(swap, work, T(1e-6)));

    EXPECT_TRUE(inv.setInverse(rows<T>(2, 2, {2, 0, 0, 4}), work, T(1e-6)));
    EXPECT_EQ(inv, rows<T>(2, 2, {0.5, 0, 0, 0.25}));

    // A pivot whose magnitude equals the tolerance is accepted.
    EXPECT_TRUE(inv.setInverse(rows<T>(2, 2, {-0.5, 0, 0, 1}), work, T(0.5)));
    // The accepted pivot is negative, so the tolerance applies to its absolute value. Dividing row
    // 0 by -0.5 gives -2.
    EXPECT_EQ(inv, rows<T>(2, 2, {-2, 0, 0, 1}));
}

// A zero pivot is refused even with tolerance 0: dividing by it would fill
// the result with inf and NaN and still report success.
TYPED_TEST(RealMatrixTest, SetInverseWithZeroToleranceRefusesASingularMatrix)
{
    using T = TypeParam;
    // The zero pivot turns up at different steps: at once for the zero matrix, but only after
    // elimination for the dependent rows, where the second pivot becomes 4 - 2 * 2 = 0.
    const struct {
        Matrix<T> m;
        const char* what;
    } cases[] = {
        {rows<T>(2, 2, {1, 2, 2, 4}), "dependent rows"},
        {rows<T>(2, 2, {0, 0, 0, 0}), "zero matrix"},
        {rows<T>(3, 3, {1, 0, 0, 0, 0, 0, 0, 0, 1}), "zero middle row"},
        {rows<T>(3, 3, {1, 2, 3, 2, 4, 6, 7, 8, 9}), "second row twice the first"},
    };
    for (const auto& c : cases) {
        const uint32_t n = c.m.numRows();
        Matrix<T> inv(n, n), work(n, n);
        EXPECT_FALSE(inv.setInverse(c.m, work, T(0))) << c.what;
        // A refused inversion may leave partial results behind, but they must still be finite.
        for (uint32_t i = 0; i < n * n; ++i)
            EXPECT_TRUE(std::isfinite(double(inv.element(i)))) << c.what << " element " << i;
    }
    Matrix<T> inv(2, 2), work(2, 2);
    EXPECT_TRUE(inv.setInverse(rows<T>(2, 2, {2, 0, 0, 4}), work, T(0)));
    EXPECT_EQ(inv, rows<T>(2, 2, {0.5, 0, 0, 0.25}));
}

TYPED_TEST(RealMatrixTest, InverseTimesMatrixIsIdentityOnRandomMatrices)
{
    using T = TypeParam;
    // The fixed seed makes the generator repeat its sequence on each run.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    const T tolerance = std::is_same_v<T, float> ? T(1e-4) : T(1e-10);
    for (uint32_t n = 2; n <= 6; ++n) {
        for (int trial = 0; trial < 5; ++trial) {
            Matrix<T> m(n, n);
            for (uint32_t i = 0; i < n * n; ++i)
                m.element(i) = T(dist(rng));
            // Elimination without row exchanges needs pivots well away from 0. For n = 3 the
            // diagonal entry is at least 2, while the other two in its row add up to at most 2 in
            // magnitude.
            m.addToDiagonal(0, T(n)); // diagonally dominant: well conditioned
            Matrix<T> inv(n, n), work(n, n), identity(n, n);
            ASSERT_TRUE(inv.setInverse(m, work, T(1e-6)));
            identity.setIdentity();
            EXPECT_TRUE((inv * m).isNearEqual(identity, tolerance)) << "n=" << n << " trial=" << trial;
            // On success the work matrix has been reduced from m to the identity, so it serves as
            // a second check on the elimination.
            EXPECT_TRUE(work.isNearEqual(identity, tolerance));
        }
    }
}

// The inversion updates each element with the operations of the row by row
// elimination of its definition, in the same order: results agree to the
// last bit, and so do the partial results left by a refused pivot.
TYPED_TEST(RealMatrixTest, SetInverseMatchesRowByRowEliminationBitForBit)
{
    using T = TypeParam;
    // Reference Gauss-Jordan elimination: it reduces work to the identity and applies the same row
    // operations to inv. The order and form of the arithmetic matter, since multiplying by 1 / p
    // instead of dividing by p could round differently and break the exact comparison.
    const auto rowByRow = [](const Matrix<T>& m, Matrix<T>& inv, Matrix<T>& work, T tolerance) {
        // Assignment keeps the target's size, so the caller must pass work already sized n by n.
        work = m;
        inv.setIdentity();
        const uint32_t n = m.numRows();
        for (uint32_t i = 0; i < n; ++i) {
            const T p = work.element(i, i);
            // A magnitude equal to the tolerance passes. With tolerance 0 this test would let a
            // zero pivot through, unlike setInverse, so the tolerances used below must stay
            // positive.
            if (tolerance > (p < T(0) ? -p : p))
                return false;
            for (uint32_t j = 0; j < n; ++j) {
                work.element(i, j) /= p;
                inv.element(i, j) /= p;
            }
            for (uint32_t k = 0; k < n; ++k) {
                if (k == i)
                    continue;
                // The factor is copied first because the inner loop overwrites work(k, i) when j
                // reaches i. The pivot p above is held for the same reason.
                const T f = work.element(k, i);
                for (uint32_t j = 0; j < n; ++j) {
                    work.element(k, j) -= f * work.element(i, j);
                    inv.element(k, j) -= f * inv.element(i, j);
                }
            }
        }
        return true;
    };
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (uint32_t n : {1u, 2u, 5u, 9u}) {
        Matrix<T> m(n, n);
        for (uint32_t i = 0; i < n * n; ++i)
            m.element(i) = T(dist(rng));
        m.addToDiagonal(0, T(n));
        // The small tolerance lets the elimination run through. The large one is close to the
        // diagonal entries, which lie within 1 of n, so a pivot can be refused part way and the
        // partial results are then compared.
        for (T tolerance : {T(1e-6), T(n) * T(0.9)}) {
            Matrix<T> inv(n, n), work(n, n), expectedInv(n, n), expectedWork(n, n);
            const bool expected = rowByRow(m, expectedInv, expectedWork, tolerance);
            EXPECT_EQ(inv.setInverse(m, work, tolerance), expected) << "n=" << n;
            EXPECT_EQ(inv, expectedInv) << "n=" << n;
            EXPECT_EQ(work, expectedWork) << "n=" << n;
        }
    }
}

TYPED_TEST(RealMatrixTest, ClosedFormInverses)
{
    using T = TypeParam;
    const Matrix<T> singular = rows<T>(2, 2, {1, 2, 2, 4});
    Matrix<T> out(2, 2, T(3));
    EXPECT_FALSE(KQP::invert2x2(singular, out));
    // A refused inversion leaves the output as it was, whereas the form that returns a matrix
    // gives zeros instead.
    EXPECT_EQ(out, Matrix<T>(2, 2, T(3)));
    EXPECT_EQ(KQP::inverse2x2(singular), Matrix<T>(2, 2, T(0)));

    Matrix<T> m = rows<T>(2, 2, {4, 7, 2, 6});
    // Source and target are the same object, so the elements must be read before they are
    // overwritten. The determinant is 4 * 6 - 7 * 2 = 10, and the inverse is 6, -7, -2, 4 over 10.
    ASSERT_TRUE(KQP::invert2x2(m, m)) << "in place";
    EXPECT_TRUE(m.isNearEqual(rows<T>(2, 2, {0.6, -0.7, -0.2, 0.4}), T(1e-6)));

    const Matrix<T> tall = rows<T>(3, 2, {1, 0, 0, 1, 1, 1});
    Matrix<T> identity(2, 2);
    identity.setIdentity();
    // The pseudoinverse of a tall matrix with independent columns is a left inverse. The opposite
    // order would give a 3 by 3 projection, not the identity.
    EXPECT_TRUE((KQP::pseudoInverse(tall) * tall).isNearEqual(identity, T(1e-6)));
}

TEST(IntMatrixTest, Invert2x2UsesIntegerQuotients)
{
    Matrix<int> out(2, 2);
    // The determinant is 2 * 1 - 1 * 1 = 1, so the integer inverse is exact.
    ASSERT_TRUE(KQP::invert2x2(rows<int>(2, 2, {2, 1, 1, 1}), out));
    EXPECT_EQ(out, rows<int>(2, 2, {1, -1, -1, 2}));
    // Success means the determinant is not zero, here 4; it does not promise an exact inverse.
    ASSERT_TRUE(KQP::invert2x2(rows<int>(2, 2, {2, 0, 0, 2}), out));
    EXPECT_EQ(out, Matrix<int>(2, 2, 0)) << "1 / 4 is 0 in integers";
}

TYPED_TEST(RealMatrixTest, RigidInverseUndoesTheTransform)
{
    using T = TypeParam;
    const KQP::Matrix34 m(KQP::Vector3(0, 1, 0), KQP::Vector3(-1, 0, 0), KQP::Vector3(0, 0, 1), KQP::Vector3(5, 6, 7));
    const Matrix<T> h(m);
    Matrix<T> identity(4, 4);
    identity.setIdentity();
    // A rigid inverse needs only the transposed rotation and the translation turned by it and
    // negated, which here is -6, 5, -7.
    EXPECT_TRUE((h.rigidInverse() * h).isNearEqual(identity, T(1e-6)));
    Matrix<T> inv(4, 4), R(3, 3), t(3, 1), work(3, 1);
    // The caller supplies the temporaries: 3 by 3 for the rotation and 3 by 1 for the translation
    // and the work column.
    inv.setRigidInverse(h, R, t, work);
    EXPECT_EQ(inv, h.rigidInverse());
    EXPECT_EQ(h.inverseRotation(), h.getSubMatrix(0, 0, 3, 3).transposed());
}

TYPED_TEST(MatrixTest, SymmetricAndAntisymmetricParts)
{
    using T = TypeParam;
    // The off-diagonal pair has an even sum and difference, so halving is exact for int: (4 + 8) /
    // 2 = 6 and (4 - 8) / 2 = -2.
    const Matrix<T> m = rows<T>(2, 2, {2, 4, 8, 6});
    EXPECT_EQ(m.symmetricPart(), rows<T>(2, 2, {2, 6, 6, 6}));
    EXPECT_EQ(m.antisymmetricPart(), rows<T>(2, 2, {0, -2, 2, 0}));
    Matrix<T> s(2, 2);
    s.setSymmetricPart(m);
    Matrix<T> a(2, 2);
    a.setAntisymmetricPart(m);
    EXPECT_EQ(s + a, m);
    // The in-place forms agree, also written over their own argument.
    const Matrix<T> n = rows<T>(3, 3, {1, 4, -6, 8, 5, 2, 10, -4, 9});
    Matrix<T> inPlace(3, 3);
    inPlace.assignSymmetricPart(n);
    EXPECT_EQ(inPlace, n.symmetricPart());
    inPlace.assignAntisymmetricPart(n);
    EXPECT_EQ(inPlace, n.antisymmetricPart());
    Matrix<T> self(n);
    // With the argument as target, both elements of a mirrored pair must be read before either is
    // written.
    self.assignAntisymmetricPart(self);
    EXPECT_EQ(self, n.antisymmetricPart());
}

TYPED_TEST(MatrixTest, TransposedProductsAgreeWithTheGeneralProduct)
{
    using T = TypeParam;
    const Matrix<T> a = rows<T>(3, 2, {1, 2, -3, 4, 5, -6});
    const Matrix<T> b = rows<T>(3, 2, {7, -1, 2, 0, 3, 8});
    Matrix<T> atb(2, 2), abt(3, 3);
    // The 3 by 2 factors give a 2 by 2 result one way and 3 by 3 the other, so mixing up the two
    // forms would show in the size.
    EXPECT_EQ(atb.setTransposeProduct(a, b), a.transposed() * b);
    EXPECT_EQ(abt.setProductTranspose(a, b), a * b.transposed());
}

TYPED_TEST(MatrixTest, EliminateBelow)
{
    using T = TypeParam;
    Matrix<T> m = rows<T>(3, 2, {1, 2, 2, 3, 3, 4});
    // The first multiplier belongs to the row just below the pivot row, not to the pivot row
    // itself.
    const T multipliers[2] = {2, 3};
    // Subtracts the multiple of row 0 from each lower row: 3 - 2 * 2 = -1 in row 1 and 4 - 3 * 2 =
    // -2 in row 2.
    m.eliminateBelow(0, multipliers, 0, 2);
    EXPECT_EQ(m, rows<T>(3, 2, {1, 2, 0, -1, 0, -2}));
}

TYPED_TEST(MatrixTest, StreamOutputWritesOneLinePerRow)
{
    using T = TypeParam;
    Matrix<T> id(2, 2);
    id.setIdentity();
    std::ostringstream os;
    os << id;
    // The text holds a size line with a trailing space, then values right aligned to ten
    // characters, each followed by a tab, the last one included. It must be the same for all three
    // element types.
    EXPECT_EQ(os.str(), "dim : 2 2 \n         1\t         0\t\n         0\t         1\t\n");
}

TYPED_TEST(RealMatrixTest, WriteToFileWritesTabSeparatedRows)
{
    using T = TypeParam;
    Matrix<T> id(2, 2);
    id.setIdentity();
    KQPTest::TempPath path("matrix.txt");
    ASSERT_TRUE(id.writeToFile(path.c_str()));
    // Unlike the stream form, the file has no size line and no padding, and values carry six
    // decimals.
    EXPECT_EQ(KQPTest::readText(path.str()), "1.000000\t0.000000\t\n0.000000\t1.000000\t\n");
}

// Regression: a path that cannot be created must be reported, not written
// through a null file.
TYPED_TEST(RealMatrixTest, WriteToFileReportsAFileThatCannotBeCreated)
{
    using T = TypeParam;
    EXPECT_FALSE(Matrix<T>(1, 1, T(1)).writeToFile(KQPTest::unwritablePath().c_str()));
}

} // namespace
