/*
 * Checks how a band matrix stores, reads, writes, transposes, compares and prints its elements.
 * Matrices are mostly cut from a dense pattern, and the dense band part of that pattern serves as
 * the expected value. Two tests pin the storage layout itself through spans and strides, which the
 * row, column and diagonal tests then see only from outside. Throughout, positions outside the
 * band read as zero and writes to them are dropped.
 */
#include "numerics/band/BandMatrix.h"

#include "numerics/tests/DenseReference.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace KQP {
namespace {

using testing::bandPart;
using testing::expectMatrixNear;
using testing::patternMatrix;
using testing::transposeOf;

template <typename T>
class BandMatrixTest : public ::testing::Test {
};
TYPED_TEST_SUITE(BandMatrixTest, testing::RealTypes);

// sub and super count the diagonals kept below and above the main one. The field order matters,
// because tests also pass shapes as bare lists: {6, 3, 2, 0} is 6 x 3 with two subdiagonals.
struct Shape {
    uint32_t rows, columns, sub, super;
};

// Square, tall and wide shapes with unequal band counts.
const Shape kShapes[] = {{5, 5, 1, 2}, {5, 5, 2, 0}, {6, 4, 2, 1}, {4, 6, 1, 2},
                         {7, 3, 3, 1}, {3, 7, 0, 3}, {1, 4, 0, 2}};

// The same shape gives the same values on each call, so a test can change one copy and ask for a
// fresh one to learn the old value.
template <typename T>
BandMatrix<T> patternBand(const Shape& s)
{
    return BandMatrix<T>(patternMatrix<T>(s.rows, s.columns), s.sub, s.super);
}

TYPED_TEST(BandMatrixTest, DefaultIsEmptyAndNewReadsZero)
{
    using T = TypeParam;
    BandMatrix<T> empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(0u, empty.numRows());
    EXPECT_EQ(0u, empty.numColumns());

    BandMatrix<T> a(5, 5, 1, 2);
    EXPECT_FALSE(a.isEmpty());
    // One below, the main one and two above: 1 + 1 + 2 = 4.
    EXPECT_EQ(4u, a.numDiagonals());
    for (uint32_t i = 0; i < 5; ++i)
        for (uint32_t j = 0; j < 5; ++j)
            EXPECT_EQ(T(0), a.getElement(i, j));

    // A write outside the band is ignored and leaves the storage as it was.
    const BandMatrix<T> before(a);
    // (4, 0) lies four places below the main diagonal with one kept, and (0, 4) four above with
    // two kept, so both writes must vanish.
    a.setElement(4, 0, T(7));
    a.setElement(0, 4, T(7));
    EXPECT_EQ(T(0), a.getElement(4, 0));
    EXPECT_TRUE(a == before);
}

TYPED_TEST(BandMatrixTest, SquareExampleSpansAndStrides)
{
    using T = TypeParam;
    // Storage has one column per diagonal, lowest first. In this square case element (i, j) sits
    // in storage row j and column j - i + 1, where 1 is the number of subdiagonals. So (0, 2) is
    // at row 2, column 3, and (4, 3) at row 3, column 0.
    const BandMatrix<T> a(5, 5, 1, 2);
    EXPECT_EQ(5u, a.storage().numRows());
    EXPECT_EQ(4u, a.storage().numColumns());

    uint32_t row, column, first, count;
    // The return value is the step between neighbours in storage, and first and count give the
    // matrix columns covered. Going one column right moves one storage row down and one storage
    // column on. With 5 rows stored column by column, that is 1 + 5 = 6.
    EXPECT_EQ(6, a.getRowSpan(0, row, column, first, count));
    EXPECT_EQ((std::array<uint32_t, 4>{0, 1, 0, 3}), (std::array<uint32_t, 4>{row, column, first, count}));
    // Row 4 would reach column 6 with two superdiagonals, but the matrix ends at column 4. Only
    // columns 3 and 4 remain, hence first 3 and count 2.
    EXPECT_EQ(6, a.getRowSpan(4, row, column, first, count));
    EXPECT_EQ((std::array<uint32_t, 4>{3, 0, 3, 2}), (std::array<uint32_t, 4>{row, column, first, count}));
    // Going down a matrix column keeps the storage row and moves one storage column back, so the
    // step is -5. Column 0 starts at (0, 0) in storage column 1 and ends at (1, 0) in storage
    // column 0.
    EXPECT_EQ(-5, a.getColumnSpan(0, row, column, first, count));
    EXPECT_EQ((std::array<uint32_t, 4>{0, 1, 0, 2}), (std::array<uint32_t, 4>{row, column, first, count}));

    // Diagonal runs: -1 in rows 0-3 of column 0, main in rows 0-4 of column 1,
    // +1 in rows 1-4 of column 2, +2 in rows 2-4 of column 3.
    const struct {
        // d is the column index minus the row index, so subdiagonals are negative. The last two
        // entries name diagonals outside the band, which must report zeros for position and length
        // instead of failing.
        int32_t d;
        uint32_t row, column, length;
    } runs[] = {{-1, 0, 0, 4}, {0, 0, 1, 5}, {1, 1, 2, 4}, {2, 2, 3, 3}, {3, 0, 0, 0}, {-2, 0, 0, 0}};
    for (const auto& r : runs) {
        uint32_t length;
        a.getDiagonalSpan(r.d, row, column, length);
        EXPECT_EQ(r.row, row) << r.d;
        EXPECT_EQ(r.column, column) << r.d;
        EXPECT_EQ(r.length, length) << r.d;
        EXPECT_EQ(r.length, a.diagonalLength(r.d));
    }
}

TYPED_TEST(BandMatrixTest, WideMatrixLayout)
{
    using T = TypeParam;
    BandMatrix<T> a(2, 4, 1, 1);
    EXPECT_EQ(2u, a.storage().numRows());
    EXPECT_EQ(3u, a.storage().numColumns());
    // With fewer rows than columns the storage row is the matrix row, not the matrix column.
    // Element (1, 2) therefore sits at row 1, column 2 - 1 + 1 = 2.
    a.setElement(1, 2, T(5));
    EXPECT_EQ(T(5), a.storage().element(1, 2));
    uint32_t row, column, length;
    a.getDiagonalSpan(-1, row, column, length);
    // Diagonal -1 holds only element (1, 0). Its run starts at storage row 1, because matrix row 0
    // has no element left of the main diagonal.
    EXPECT_EQ(1u, row);
    EXPECT_EQ(1u, length);
}

TYPED_TEST(BandMatrixTest, DenseRoundTripAndElementAccess)
{
    using T = TypeParam;
    for (const Shape& s : kShapes) {
        const Matrix<T> full = patternMatrix<T>(s.rows, s.columns);
        const BandMatrix<T> a(full, s.sub, s.super);
        const Matrix<T> expected = bandPart(full, s.sub, s.super);
        EXPECT_TRUE(expected == a.toFull()) << s.rows << "x" << s.columns;
        for (uint32_t i = 0; i < s.rows; ++i)
            for (uint32_t j = 0; j < s.columns; ++j)
                EXPECT_EQ(expected.element(i, j), a.getElement(i, j));

        // Each row and column read equals the dense one.
        std::vector<T> buffer(std::max(s.rows, s.columns));
        // The buffer is not cleared between rows, so getRow must write the zeros too. With 5 x 5
        // and bands 1 and 2, row 2 starts at column 1, and buffer[0] would otherwise keep element
        // (1, 0) from the row before.
        for (uint32_t i = 0; i < s.rows; ++i) {
            a.getRow(i, buffer.data());
            for (uint32_t j = 0; j < s.columns; ++j)
                EXPECT_EQ(expected.element(i, j), buffer[j]);
        }
        for (uint32_t j = 0; j < s.columns; ++j) {
            const Vector<T> column = a.getColumn(j);
            for (uint32_t i = 0; i < s.rows; ++i)
                EXPECT_EQ(expected.element(i, j), column[i]);
        }
    }
}

TYPED_TEST(BandMatrixTest, RowWithoutBandElementsReadsZeroAndIgnoresWrites)
{
    using T = TypeParam;
    BandMatrix<T> a = patternBand<T>({6, 3, 2, 0});
    const BandMatrix<T> before(a);
    uint32_t row, column, first, count;
    // With two subdiagonals and no superdiagonals, row 5 covers columns 3 to 5, all past the last
    // column 2. The span is then empty, with step 0 and count 0.
    EXPECT_EQ(0, a.getRowSpan(5, row, column, first, count));
    EXPECT_EQ(0u, count);

    // Filled with 9 so that a getRow which returns early without writing zeros would be noticed.
    T out[3] = {T(9), T(9), T(9)};
    a.getRow(5, out);
    for (T x : out)
        EXPECT_EQ(T(0), x);
    const T values[3] = {T(1), T(2), T(3)};
    // Each setRow overload, whether given a pointer, one value, a window or a vector, must leave
    // the matrix as it was, and so must scaling the row.
    a.setRow(5, values);
    a.setRow(5, T(4));
    a.setRow(5, 0, 3, T(4));
    a.setRow(5, Vector<T>(3, T(4)));
    a.scaleRow(5, T(2));
    EXPECT_TRUE(a == before);
}

TYPED_TEST(BandMatrixTest, RowWindowPadsOutsideTheBand)
{
    using T = TypeParam;
    const BandMatrix<T> a = patternBand<T>({6, 6, 1, 1});
    // Row 3 has band columns 2 to 4; a window from column 1 to 5 pads both ends.
    T out[5];
    a.getRow(3, 1, 5, out);
    EXPECT_EQ(T(0), out[0]);
    EXPECT_EQ(a.getElement(3, 2), out[1]);
    EXPECT_EQ(a.getElement(3, 3), out[2]);
    EXPECT_EQ(a.getElement(3, 4), out[3]);
    EXPECT_EQ(T(0), out[4]);
    EXPECT_NE(T(0), out[1]);

    // Writes through a window store only the band part of it.
    BandMatrix<T> b(6, 6, 1, 1);
    const T in[5] = {T(1), T(2), T(3), T(4), T(5)};
    // in[k] belongs to column 1 + k. Columns 2 to 4 take in[1] to in[3], while the values for
    // columns 1 and 5 are dropped.
    b.setRow(3, 1, 5, in);
    EXPECT_EQ(T(2), b.getElement(3, 2));
    EXPECT_EQ(T(4), b.getElement(3, 4));
    EXPECT_EQ(T(0), b.getElement(3, 1));
    // The window covers rows 0 to 2 of column 0. Row 2 lies below the single subdiagonal, so in[2]
    // is dropped.
    b.setColumn(0, 0, 3, in);
    EXPECT_EQ(T(1), b.getElement(0, 0));
    EXPECT_EQ(T(2), b.getElement(1, 0));
    EXPECT_EQ(T(0), b.getElement(2, 0));
}

TYPED_TEST(BandMatrixTest, DiagonalAccess)
{
    using T = TypeParam;
    BandMatrix<T> a = patternBand<T>({5, 5, 1, 2});
    const Vector<T> d1 = a.getDiagonal(1);
    ASSERT_EQ(4u, d1.size());
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(a.getElement(k, k + 1), d1[k]);
    // A diagonal outside the band comes back as an empty vector, not as one of zeros.
    EXPECT_EQ(0u, a.getDiagonal(-2).size());

    T part[2];
    // This form takes the row and column of the first element and then a count, walking down to
    // the right: (2, 3), then (3, 4). The diagonal follows from the position, here 3 - 2 = 1.
    a.getDiagonal(2, 3, 2, part);
    EXPECT_EQ(a.getElement(2, 3), part[0]);
    EXPECT_EQ(a.getElement(3, 4), part[1]);

    const T in[2] = {T(10), T(11)};
    a.setDiagonal(3, 2, 2, in);
    EXPECT_EQ(T(10), a.getElement(3, 2));
    EXPECT_EQ(T(11), a.getElement(4, 3));
    a.addToDiagonal(2, T(1));
    // a has been changed by now, so the old value comes from a freshly built matrix.
    EXPECT_EQ(patternBand<T>({5, 5, 1, 2}).getElement(0, 2) + T(1), a.getElement(0, 2));
    a.setDiagonal(0, T(3));
    EXPECT_EQ(T(3), a.getElement(4, 4));
    EXPECT_EQ(T(3), a.diagonalElement(0, 2));
}

TYPED_TEST(BandMatrixTest, TransposingTwiceRestores)
{
    using T = TypeParam;
    for (const Shape& s : kShapes) {
        const BandMatrix<T> original = patternBand<T>(s);
        BandMatrix<T> a(original);
        a.transpose();
        EXPECT_EQ(s.columns, a.numRows());
        EXPECT_EQ(s.rows, a.numColumns());
        EXPECT_EQ(s.super, a.numSubDiagonals());
        EXPECT_EQ(s.sub, a.numSuperDiagonals());
        EXPECT_TRUE(transposeOf(original.toFull()) == a.toFull()) << s.rows << "x" << s.columns;

        // Dimensions and band counts both swap, so 6 x 4 with bands 2 and 1 becomes 4 x 6 with
        // bands 1 and 2. The target is given that shape before the copy.
        BandMatrix<T> viaGet(s.columns, s.rows, s.super, s.sub);
        original.getTranspose(viaGet);
        EXPECT_TRUE(viaGet == a);
        EXPECT_TRUE(original.transposed() == a);
        BandMatrix<T> viaSet(s.columns, s.rows, s.super, s.sub);
        viaSet.setTranspose(original);
        EXPECT_TRUE(viaSet == a);

        // The second in-place transpose must restore the shape as well as the values, also when
        // the matrix is not square.
        a.transpose();
        EXPECT_TRUE(a == original) << s.rows << "x" << s.columns;
    }
}

TYPED_TEST(BandMatrixTest, UpperLowerAndSymmetrise)
{
    using T = TypeParam;
    const BandMatrix<T> a = patternBand<T>({5, 5, 2, 1});
    // The main diagonal belongs to both halves, so lower() keeps diagonals -2 to 0 and upper()
    // keeps 0 to 1.
    const BandMatrix<T> lower = a.lower();
    EXPECT_EQ(2u, lower.numSubDiagonals());
    EXPECT_EQ(0u, lower.numSuperDiagonals());
    EXPECT_TRUE(bandPart(a.toFull(), 2, 0) == lower.toFull());
    const BandMatrix<T> upper = a.upper();
    EXPECT_TRUE(bandPart(a.toFull(), 0, 1) == upper.toFull());

    BandMatrix<T> b(5, 5, 2, 1);
    b.setUpper(a);
    EXPECT_TRUE(upper.toFull() == b.toFull());
    // Filling the lower half includes the main diagonal, which overwrites what setUpper put there.
    b.setLower(T(1));
    EXPECT_EQ(T(1), b.getElement(2, 0));
    EXPECT_EQ(T(1), b.getElement(0, 0));

    // Equal band counts give each element above the main diagonal a mirrored place below it.
    BandMatrix<T> s = patternBand<T>({5, 5, 2, 2});
    s.symmetriseFromUpper();
    const Matrix<T> full = s.toFull();
    EXPECT_TRUE(full == transposeOf(full));
}

TYPED_TEST(BandMatrixTest, AssignmentAndComparison)
{
    using T = TypeParam;
    const BandMatrix<T> a = patternBand<T>({5, 5, 1, 2});
    BandMatrix<T> b(5, 5, 1, 2);
    EXPECT_TRUE(a != b);
    b = a;
    EXPECT_TRUE(a == b);
    const BandMatrix<T>& same = b; // self-assignment, through a second name
    b = same;
    EXPECT_TRUE(a == b);

    BandMatrix<T> c(a);
    // The difference of 1e-3 lies between the two tolerances, so the wider one accepts it and the
    // narrower one rejects it.
    c.setElement(2, 3, c.getElement(2, 3) + T(1e-3));
    EXPECT_TRUE(c.isNearEqual(a, T(1e-2)));
    EXPECT_FALSE(c.isNearEqual(a, T(1e-4)));
    // A different shape is never near equal, even with a tolerance this large. One case differs in
    // columns, the other in rows.
    EXPECT_FALSE(a.isNearEqual(patternBand<T>({5, 4, 1, 2}), T(100)));
    EXPECT_FALSE(a.isNearEqual(patternBand<T>({4, 5, 1, 2}), T(100)));

    BandMatrix<T> n(3, 3, 0, 0);
    n.setElement(1, 1, std::numeric_limits<T>::quiet_NaN());
    // A NaN passes isNearZero even at tolerance zero, so that call cannot be used to detect NaN.
    // Equality follows the floating-point rule instead, and a matrix holding NaN differs from
    // itself.
    EXPECT_TRUE(n.isNearZero(T(0)));
    EXPECT_FALSE(n == n);

    BandMatrix<T> x(2, 2, 0, 0), y(3, 3, 1, 1);
    x.swap(y);
    EXPECT_EQ(3u, x.numRows());
    EXPECT_EQ(1u, x.numSubDiagonals());
    EXPECT_EQ(2u, y.numRows());
}

TYPED_TEST(BandMatrixTest, PrintsIdentityInFixedForm)
{
    using T = TypeParam;
    BandMatrix<T> a(2, 2, 0, 0);
    a.setIdentity();
    std::ostringstream out;
    out << a;
    // Matrix entries are right-aligned to ten characters and followed by a tab. The text is
    // compared exactly, so any change of spacing breaks the test.
    const std::string one = "         1\t";
    const std::string zero = "         0\t";
    // The same matrix appears three times: as its 2 x 1 storage, as its diagonal values without
    // padding, and as the full 2 x 2 form with zeros.
    const std::string expected = "dim : 2 2 \n"
                                 "sub : 0, super : 0\n"
                                 "\n"
                                 "Data:\n"
                                 "dim : 2 1 \n" +
                                 one + "\n" + one + "\n" +
                                 "\n"
                                 "\n"
                                 "Diags:\n"
                                 "1 1 \n"
                                 "\n"
                                 "Matrix.full:\n"
                                 "dim : 2 2 \n" +
                                 one + zero + "\n" + zero + one + "\n" + "\n";
    EXPECT_EQ(expected, out.str());
}

} // namespace
} // namespace KQP
