#pragma once
/// \file
/// KQP::Matrix<T>: the dynamically sized dense matrix of the numerics (float,
/// double and int), column-major in one owned heap array.
///
/// Element (r, c) is stored at r + c * numRows(): columns are contiguous,
/// stepping by numRows() moves along a row and by numRows() + 1 along a
/// diagonal. The value-type rules of KQP::Vector hold here too: no member
/// checks positions, counts or sizes; the sizes are fixed at construction;
/// assignment copies into the existing storage; outputs come sized by the
/// caller; the int instance divides with truncation toward zero.
///
/// Diagonal k starts at (0, k) for k >= 0 and at (-k, 0) for k < 0.

#include "numerics/Math3D.h"
#include "numerics/dense/File.h"
#include "numerics/dense/Norms.h"
#include "numerics/dense/Scalar.h"
#include "numerics/dense/Vector.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <ostream>
#include <utility>

namespace KQP {

template <class T>
class Matrix {
public:
    template <class P>
    static constexpr bool isArray = std::same_as<P, const T*> || std::same_as<P, T*>;

    // ---- construction and access -------------------------------------

    /// 0 x 0, no storage.
    Matrix() = default;
    /// rows x columns elements, not initialised; no storage when the
    /// product is 0.
    Matrix(uint32_t rows, uint32_t columns)
        : m_rows(rows), m_columns(columns), m_data(rows != 0 && columns != 0 ? new T[rows * columns] : nullptr)
    {
    }
    /// rows x columns elements set to value.
    Matrix(uint32_t rows, uint32_t columns, T value) : Matrix(rows, columns) { set(value); }
    /// rows x columns elements copied from a column-major array.
    template <class P>
    requires isArray<P> Matrix(uint32_t rows, uint32_t columns, P values) : Matrix(rows, columns)
    {
        std::copy(values, values + numElements(), m_data);
    }
    /// The 4 x 4 homogeneous form of a rigid transform (see set()).
    explicit Matrix(const Matrix34& m) : Matrix(4, 4) { set(m); }
    /// Deep copy.
    Matrix(const Matrix& m) : Matrix(m.m_rows, m.m_columns)
    {
        if (m_data)
            std::copy(m.m_data, m.m_data + numElements(), m_data);
    }
    /// Takes over the other matrix's storage and leaves it 0 x 0.
    Matrix(Matrix&& m) noexcept
        : m_rows(std::exchange(m.m_rows, 0u)), m_columns(std::exchange(m.m_columns, 0u)),
          m_data(std::exchange(m.m_data, nullptr))
    {
    }
    /// Copies numElements() values from the other matrix's array into this
    /// matrix's storage; sizes never change; a matrix without storage is
    /// left alone. Rvalues are copied the same way.
    Matrix& operator=(const Matrix& m)
    {
        if (m_data && m.m_data != m_data)
            std::copy(m.m_data, m.m_data + numElements(), m_data);
        return *this;
    }
    /// Releases the storage.
    ~Matrix() { delete[] m_data; }

    /// Copies numElements() values from a column-major array; nothing when
    /// it is this matrix's own storage.
    template <class P>
    requires isArray<P>
    void set(P values)
    {
        if (values != m_data)
            std::copy(values, values + numElements(), m_data);
    }
    /// Sets every element to value.
    void set(T value) { std::fill(m_data, m_data + numElements(), value); }
    /// Writes the 4 x 4 homogeneous form of m (needs 16 elements): column j
    /// holds x, y, z of row j of m over a bottom row (0, 0, 0, 1).
    void set(const Matrix34& m)
    {
        for (uint32_t j = 0; j < 4; ++j) {
            for (uint32_t i = 0; i < 3; ++i)
                at(i, j) = detail::fromFloat<T>(m.rows[j][static_cast<int>(i)]);
            at(3, j) = T(j == 3 ? 1 : 0);
        }
    }

    /// Number of rows and of columns.
    uint32_t numRows() const { return m_rows; }
    uint32_t numColumns() const { return m_columns; }
    /// rows x columns.
    uint32_t numElements() const { return m_rows * m_columns; }
    /// True when both sizes match.
    bool isSize(uint32_t rows, uint32_t columns) const { return m_rows == rows && m_columns == columns; }
    /// True when rows equal columns.
    bool isSquare() const { return m_rows == m_columns; }
    /// True when the matrix has no storage.
    bool isEmpty() const { return m_data == nullptr; }

    /// Element (r, c) (unchecked).
    T& element(uint32_t r, uint32_t c) { return at(r, c); }
    const T& element(uint32_t r, uint32_t c) const { return at(r, c); }
    /// Element i of the column-major array (unchecked).
    T& element(uint32_t i) { return m_data[i]; }
    const T& element(uint32_t i) const { return m_data[i]; }
    /// The column-major array (null without storage).
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    /// Copies all elements column-major to an array.
    void getValues(T* out) const { std::copy(m_data, m_data + numElements(), out); }

    /// Exchanges both sizes and the storage with another matrix.
    void swap(Matrix& m)
    {
        std::swap(m_rows, m.m_rows);
        std::swap(m_columns, m.m_columns);
        std::swap(m_data, m.m_data);
    }

    /// Zeros with ones on the leading diagonal (needs rows >= columns).
    void setIdentity()
    {
        set(T(0));
        for (uint32_t i = 0; i < m_columns; ++i)
            at(i, i) = T(1);
    }

    // ---- sub-matrices -------------------------------------------------

    /// New nr x nc matrix: the block whose top left element is (r, c).
    Matrix getSubMatrix(uint32_t r, uint32_t c, uint32_t nr, uint32_t nc) const
    {
        Matrix out(nr, nc);
        getSubMatrix(r, c, out);
        return out;
    }
    /// The nr x nc block at (r, c) written column-major to an array.
    void getSubMatrix(uint32_t r, uint32_t c, uint32_t nr, uint32_t nc, T* out) const
    {
        for (uint32_t j = 0; j < nc; ++j)
            for (uint32_t i = 0; i < nr; ++i)
                out[i + j * nr] = at(r + i, c + j);
    }
    /// The block at (r, c) with the sizes of out, copied into out.
    void getSubMatrix(uint32_t r, uint32_t c, Matrix& out) const
    {
        getSubMatrix(r, c, out.m_rows, out.m_columns, out.m_data);
    }
    /// Writes all of m with its element (0, 0) at (r, c).
    void setSubMatrix(uint32_t r, uint32_t c, const Matrix& m) { setSubMatrix(0, 0, r, c, m.m_rows, m.m_columns, m); }
    /// Copies the nr x nc block of m at (sr, sc) to (tr, tc).
    void setSubMatrix(uint32_t sr, uint32_t sc, uint32_t tr, uint32_t tc, uint32_t nr, uint32_t nc, const Matrix& m)
    {
        for (uint32_t j = 0; j < nc; ++j)
            for (uint32_t i = 0; i < nr; ++i)
                at(tr + i, tc + j) = m.at(sr + i, sc + j);
    }
    /// Writes a column-major nr x nc array into the block at (r, c).
    template <class P>
    requires isArray<P>
    void setSubMatrix(uint32_t r, uint32_t c, uint32_t nr, uint32_t nc, P values)
    {
        for (uint32_t j = 0; j < nc; ++j)
            for (uint32_t i = 0; i < nr; ++i)
                at(r + i, c + j) = values[i + j * nr];
    }
    /// Sets every element of the nr x nc block at (r, c) to value.
    void setSubMatrix(uint32_t r, uint32_t c, uint32_t nr, uint32_t nc, T value)
    {
        for (uint32_t j = 0; j < nc; ++j)
            for (uint32_t i = 0; i < nr; ++i)
                at(r + i, c + j) = value;
    }
    /// New (rows - 1) x columns matrix without row r.
    Matrix withoutRow(uint32_t r) const
    {
        Matrix out(m_rows - 1, m_columns);
        for (uint32_t j = 0; j < m_columns; ++j)
            for (uint32_t i = 0, k = 0; i < m_rows; ++i)
                if (i != r)
                    out.at(k++, j) = at(i, j);
        return out;
    }
    /// New rows x (columns - 1) matrix without column c.
    Matrix withoutColumn(uint32_t c) const
    {
        Matrix out(m_rows, m_columns - 1);
        for (uint32_t j = 0, k = 0; j < m_columns; ++j)
            if (j != c) {
                for (uint32_t i = 0; i < m_rows; ++i)
                    out.at(i, k) = at(i, j);
                ++k;
            }
        return out;
    }

    // ---- rows and columns -----------------------------------------------

    /// out[i] = (r, c + i) for i below count.
    void getRowValues(uint32_t r, uint32_t c, uint32_t count, T* out) const
    {
        for (uint32_t i = 0; i < count; ++i)
            out[i] = at(r, c + i);
    }
    /// New vector holding row r.
    Vector<T> getRow(uint32_t r) const
    {
        Vector<T> out(m_columns);
        getRow(r, out.data());
        return out;
    }
    /// Row r into the first numColumns() elements of out.
    void getRow(uint32_t r, Vector<T>& out) const { getRow(r, out.data()); }
    /// Row r copied to an array of numColumns() values.
    void getRow(uint32_t r, T* out) const { getRowValues(r, 0, m_columns, out); }
    /// out[i] = (r + i, c) for i below count.
    void getColumnValues(uint32_t c, uint32_t r, uint32_t count, T* out) const
    {
        for (uint32_t i = 0; i < count; ++i)
            out[i] = at(r + i, c);
    }
    /// New vector holding column c.
    Vector<T> getColumn(uint32_t c) const
    {
        Vector<T> out(m_rows);
        getColumn(c, out.data());
        return out;
    }
    /// Column c into the first numRows() elements of out.
    void getColumn(uint32_t c, Vector<T>& out) const { getColumn(c, out.data()); }
    /// Column c copied to an array of numRows() values.
    void getColumn(uint32_t c, T* out) const { getColumnValues(c, 0, m_rows, out); }

    /// Elements (r, c + i) set to value.
    void setRowValues(uint32_t r, uint32_t c, uint32_t count, T value)
    {
        for (uint32_t i = 0; i < count; ++i)
            at(r, c + i) = value;
    }
    /// Elements (r, c + i) set to values[i].
    template <class P>
    requires isArray<P>
    void setRowValues(uint32_t r, uint32_t c, uint32_t count, P values)
    {
        for (uint32_t i = 0; i < count; ++i)
            at(r, c + i) = values[i];
    }
    /// Whole row r set to value, or from a vector or array.
    void setRow(uint32_t r, T value) { setRowValues(r, 0, m_columns, value); }
    void setRow(uint32_t r, const Vector<T>& v) { setRowValues(r, 0, m_columns, v.data()); }
    template <class P>
    requires isArray<P>
    void setRow(uint32_t r, P values) { setRowValues(r, 0, m_columns, values); }
    /// Elements (r + i, c) set to value.
    void setColumnValues(uint32_t c, uint32_t r, uint32_t count, T value)
    {
        for (uint32_t i = 0; i < count; ++i)
            at(r + i, c) = value;
    }
    /// Elements (r + i, c) set to values[i].
    template <class P>
    requires isArray<P>
    void setColumnValues(uint32_t c, uint32_t r, uint32_t count, P values)
    {
        for (uint32_t i = 0; i < count; ++i)
            at(r + i, c) = values[i];
    }
    /// Whole column c set to value, or from a vector or array.
    void setColumn(uint32_t c, T value) { setColumnValues(c, 0, m_rows, value); }
    void setColumn(uint32_t c, const Vector<T>& v) { setColumnValues(c, 0, m_rows, v.data()); }
    template <class P>
    requires isArray<P>
    void setColumn(uint32_t c, P values) { setColumnValues(c, 0, m_rows, values); }

    /// Row r (or count elements from column c) multiplied by factor.
    void scaleRow(uint32_t r, T factor) { scaleRow(r, 0, m_columns, factor); }
    void scaleRow(uint32_t r, uint32_t c, uint32_t count, T factor)
    {
        for (uint32_t i = 0; i < count; ++i)
            at(r, c + i) *= factor;
    }
    /// Row r multiplied by factor (the name the solvers use).
    void multiplyRow(uint32_t r, T factor) { scaleRow(r, factor); }
    /// Column c (or count elements from row r) multiplied by factor.
    void scaleColumn(uint32_t c, T factor) { scaleColumn(c, 0, m_rows, factor); }
    void scaleColumn(uint32_t c, uint32_t r, uint32_t count, T factor)
    {
        for (uint32_t i = 0; i < count; ++i)
            at(r + i, c) *= factor;
    }
    /// value added to row r (or count elements from column c).
    void addToRow(uint32_t r, T value) { addToRow(r, 0, m_columns, value); }
    void addToRow(uint32_t r, uint32_t c, uint32_t count, T value)
    {
        for (uint32_t i = 0; i < count; ++i)
            at(r, c + i) += value;
    }
    /// value added to column c (or count elements from row r).
    void addToColumn(uint32_t c, T value) { addToColumn(c, 0, m_rows, value); }
    void addToColumn(uint32_t c, uint32_t r, uint32_t count, T value)
    {
        for (uint32_t i = 0; i < count; ++i)
            at(r + i, c) += value;
    }
    /// value added to count elements of column c from row r.
    void addToColumnValues(uint32_t c, uint32_t r, uint32_t count, T value) { addToColumn(c, r, count, value); }

    /// Exchanges (r1, c + i) and (r2, c + i); nothing when r1 equals r2.
    void swapRows(uint32_t r1, uint32_t r2, uint32_t c, uint32_t count)
    {
        if (r1 == r2)
            return;
        for (uint32_t i = 0; i < count; ++i)
            std::swap(at(r1, c + i), at(r2, c + i));
    }
    /// Exchanges two whole rows.
    void swapRows(uint32_t r1, uint32_t r2) { swapRows(r1, r2, 0, m_columns); }
    /// Exchanges (r + i, c1) and (r + i, c2); nothing when c1 equals c2.
    void swapColumns(uint32_t c1, uint32_t c2, uint32_t r, uint32_t count)
    {
        if (c1 == c2)
            return;
        for (uint32_t i = 0; i < count; ++i)
            std::swap(at(r + i, c1), at(r + i, c2));
    }
    /// Exchanges two whole columns.
    void swapColumns(uint32_t c1, uint32_t c2) { swapColumns(c1, c2, 0, m_rows); }

    // ---- diagonals --------------------------------------------------------

    /// Start position and length of diagonal k; the start is written even
    /// when the diagonal is empty (length 0).
    void getDiagonalExtent(int32_t k, uint32_t& row, uint32_t& column, uint32_t& length) const
    {
        row = column = length = 0;
        if (k < 0)
            row = static_cast<uint32_t>(-static_cast<int64_t>(k));
        else
            column = static_cast<uint32_t>(k);
        if (row < m_rows && column < m_columns)
            length = std::min(m_rows - row, m_columns - column);
    }
    /// Number of elements of diagonal k.
    uint32_t diagonalLength(int32_t k) const
    {
        uint32_t r, c, n;
        getDiagonalExtent(k, r, c, n);
        return n;
    }
    /// out[i] = (r + i, c + i) for i below count.
    void getDiagonalValues(uint32_t r, uint32_t c, uint32_t count, T* out) const
    {
        for (uint32_t i = 0; i < count; ++i)
            out[i] = at(r + i, c + i);
    }
    /// New vector holding diagonal k (empty when it has no elements).
    Vector<T> getDiagonal(int32_t k) const
    {
        Vector<T> out(diagonalLength(k));
        getDiagonal(k, out.data());
        return out;
    }
    /// Diagonal k copied to an array.
    void getDiagonal(int32_t k, T* out) const
    {
        uint32_t r, c, n;
        getDiagonalExtent(k, r, c, n);
        getDiagonalValues(r, c, n, out);
    }
    /// (r + i, c + i) set to values[i] for i below count.
    template <class P>
    requires isArray<P>
    void setDiagonalValues(uint32_t r, uint32_t c, uint32_t count, P values)
    {
        for (uint32_t i = 0; i < count; ++i)
            at(r + i, c + i) = values[i];
    }
    /// Every element of diagonal k set to value.
    void setDiagonal(int32_t k, T value)
    {
        forDiagonal(k, [value](T& e) { e = value; });
    }
    /// Diagonal k set from an array.
    template <class P>
    requires isArray<P>
    void setDiagonal(int32_t k, P values)
    {
        uint32_t r, c, n;
        getDiagonalExtent(k, r, c, n);
        setDiagonalValues(r, c, n, values);
    }
    /// value added to every element of diagonal k.
    void addToDiagonal(int32_t k, T value)
    {
        forDiagonal(k, [value](T& e) { e += value; });
    }
    /// Every element of diagonal k multiplied by factor.
    void scaleDiagonal(int32_t k, T factor)
    {
        forDiagonal(k, [factor](T& e) { e *= factor; });
    }

    // ---- shifts -------------------------------------------------------------

    /// Inside columns c .. c + count - 1, moves every element shift rows down
    /// (up for a negative shift); vacated cells take fill.
    void shiftRows(int32_t shift, uint32_t c, uint32_t count, T fill)
    {
        for (uint32_t j = c; j < c + count; ++j)
            shiftLine(&at(0, j), m_rows, 1, shift, fill);
    }
    /// shiftRows() over all columns.
    void shiftRows(int32_t shift, T fill) { shiftRows(shift, 0, m_columns, fill); }
    /// Inside rows r .. r + count - 1, moves every element shift columns to
    /// the right (left for a negative shift); vacated cells take fill.
    void shiftColumns(int32_t shift, uint32_t r, uint32_t count, T fill)
    {
        for (uint32_t i = r; i < r + count; ++i)
            shiftLine(m_data + i, m_columns, m_rows, shift, fill);
    }
    /// shiftColumns() over all rows.
    void shiftColumns(int32_t shift, T fill) { shiftColumns(shift, 0, m_rows, fill); }
    /// shiftColumns() restricted to row r.
    void shiftRow(uint32_t r, int32_t shift, T fill) { shiftColumns(shift, r, 1, fill); }
    /// shiftRows() restricted to column c.
    void shiftColumn(uint32_t c, int32_t shift, T fill) { shiftRows(shift, c, 1, fill); }

    // ---- transposition, triangles and bands -------------------------------

    /// Transposes a square matrix in place.
    void transposeInPlace()
    {
        for (uint32_t j = 0; j < m_columns; ++j)
            for (uint32_t i = j + 1; i < m_rows; ++i)
                std::swap(at(i, j), at(j, i));
    }
    /// out(j, i) = (i, j); out must be columns x rows.
    void getTranspose(Matrix& out) const
    {
        for (uint32_t j = 0; j < m_columns; ++j)
            for (uint32_t i = 0; i < m_rows; ++i)
                out.at(j, i) = at(i, j);
    }
    /// New columns x rows matrix holding the transpose.
    Matrix transposed() const
    {
        Matrix out(m_columns, m_rows);
        getTranspose(out);
        return out;
    }
    /// (i, j) = m(j, i) over this matrix's positions.
    void setTranspose(const Matrix& m)
    {
        for (uint32_t j = 0; j < m_columns; ++j)
            for (uint32_t i = 0; i < m_rows; ++i)
                at(i, j) = m.at(j, i);
    }
    /// Makes a square matrix symmetric from its upper triangle.
    void copyUpperToLower()
    {
        for (uint32_t i = 0; i < m_columns; ++i)
            for (uint32_t r = i + 1; r < m_rows; ++r)
                at(r, i) = at(i, r);
    }
    /// The same as copyUpperToLower() (the name the solvers use).
    void symmetriseFromUpper() { copyUpperToLower(); }

    /// out receives the upper triangle (zeros below the diagonal) over out's
    /// rows; columns beyond out's row count are copied whole.
    void getUpperTriangle(Matrix& out) const
    {
        const uint32_t rr = out.m_rows;
        const uint32_t k = std::min(rr, m_columns);
        for (uint32_t j = 0; j < m_columns; ++j)
            for (uint32_t i = 0; i < rr; ++i)
                out.at(i, j) = (j < k && i > j) ? T(0) : at(i, j);
    }
    /// out receives the lower triangle (zeros above the diagonal); out's
    /// columns beyond this matrix's row count become 0.
    void getLowerTriangle(Matrix& out) const
    {
        const uint32_t k = std::min(m_rows, out.m_columns);
        for (uint32_t j = 0; j < out.m_columns; ++j)
            for (uint32_t i = 0; i < m_rows; ++i)
                out.at(i, j) = (j < k && i >= j) ? at(i, j) : T(0);
    }
    /// New min(rows, columns) x columns upper triangle.
    Matrix upperTriangle() const
    {
        Matrix out(std::min(m_rows, m_columns), m_columns);
        getUpperTriangle(out);
        return out;
    }
    /// New rows x min(rows, columns) lower triangle.
    Matrix lowerTriangle() const
    {
        Matrix out(m_rows, std::min(m_rows, m_columns));
        getLowerTriangle(out);
        return out;
    }
    /// Copies the upper triangle of m (over min(rows, m's rows) rows);
    /// elements below the diagonal are not touched.
    void setUpperTriangle(const Matrix& m)
    {
        forUpper(std::min(m_rows, m.m_rows), [&](uint32_t i, uint32_t j) { at(i, j) = m.at(i, j); });
    }
    /// Sets the upper-triangle positions (over all rows) to value.
    void setUpperTriangle(T value)
    {
        forUpper(m_rows, [&](uint32_t i, uint32_t j) { at(i, j) = value; });
    }
    /// Copies the lower triangle of m for the first min(rows, m's columns)
    /// columns; elements above the diagonal are not touched.
    void setLowerTriangle(const Matrix& m)
    {
        forLower(std::min(m_rows, m.m_columns), [&](uint32_t i, uint32_t j) { at(i, j) = m.at(i, j); });
    }
    /// Sets the lower-triangle positions of the first min(rows, columns)
    /// columns to value.
    void setLowerTriangle(T value)
    {
        forLower(std::min(m_rows, m_columns), [&](uint32_t i, uint32_t j) { at(i, j) = value; });
    }
    /// out set to 0, then diagonals -below .. above copied into it.
    void getBand(Matrix& out, uint32_t below, uint32_t above) const
    {
        out.set(T(0));
        copyBand(*this, out, below, above);
    }
    /// Diagonals -below .. above of m copied into this matrix.
    void setBand(const Matrix& m, uint32_t below, uint32_t above) { copyBand(m, *this, below, above); }

    // ---- products -------------------------------------------------------------

    /// this = a b over this matrix's positions; returns this matrix.
    Matrix& setProduct(const Matrix& a, const Matrix& b)
    {
        for (uint32_t c = 0; c < m_columns; ++c)
            for (uint32_t r = 0; r < m_rows; ++r)
                at(r, c) = productTerm(a, b, r, c);
        return *this;
    }
    /// this = a^T b over this matrix's positions, without a temporary
    /// (neither may be this matrix); returns this matrix.
    Matrix& setTransposeProduct(const Matrix& a, const Matrix& b) { return setProductOf<true, false>(a, b); }
    /// this = a b^T over this matrix's positions, without a temporary
    /// (neither may be this matrix); returns this matrix.
    Matrix& setProductTranspose(const Matrix& a, const Matrix& b) { return setProductOf<false, true>(a, b); }
    /// this = m^T m over the first n rows of m (square, n >= 1).
    Matrix& setTransposeSelfProduct(uint32_t n, const Matrix& m)
    {
        for (uint32_t c = 0; c < m_columns; ++c)
            for (uint32_t r = 0; r <= c; ++r) {
                T s = T(0);
                for (uint32_t k = 0; k < n; ++k)
                    s += m.at(k, r) * m.at(k, c);
                at(r, c) = s;
            }
        copyUpperToLower();
        return *this;
    }
    /// a b computed on and above the diagonal and mirrored (for products
    /// known to be symmetric).
    Matrix& setSymmetricProduct(const Matrix& a, const Matrix& b)
    {
        for (uint32_t c = 0; c < m_columns; ++c)
            for (uint32_t r = 0; r <= c && r < m_rows; ++r)
                at(r, c) = productTerm(a, b, r, c);
        copyUpperToLower();
        return *this;
    }
    /// New rows x b.numColumns() product.
    Matrix operator*(const Matrix& b) const
    {
        Matrix out(m_rows, b.m_columns);
        for (uint32_t c = 0; c < b.m_columns; ++c)
            for (uint32_t r = 0; r < m_rows; ++r) {
                T s = T(0);
                for (uint32_t k = 0; k < m_columns; ++k)
                    s += at(r, k) * b.at(k, c);
                out.at(r, c) = s;
            }
        return out;
    }
    /// New vector of numRows() elements: this v.
    Vector<T> operator*(const Vector<T>& v) const
    {
        Vector<T> out(m_rows);
        multiplyVector(m_rows, out.data(), v.data());
        return out;
    }
    /// this = this b (b square with numColumns() rows).
    Matrix& operator*=(const Matrix& b)
    {
        const Matrix a(*this);
        return setProduct(a, b);
    }
    /// out[r] = sum over c of (r, c) v[c], for the first n rows.
    void multiplyVector(uint32_t n, T* out, const T* v) const
    {
        for (uint32_t r = 0; r < n; ++r) {
            T s = T(0);
            for (uint32_t c = 0; c < m_columns; ++c)
                s += at(r, c) * v[c];
            out[r] = s;
        }
    }
    /// out[c] = sum over r < n of (r, c) v[r], for every column.
    void multiplyTransposeVector(uint32_t n, T* out, const T* v) const
    {
        for (uint32_t c = 0; c < m_columns; ++c) {
            T s = T(0);
            for (uint32_t r = 0; r < n; ++r)
                s += at(r, c) * v[r];
            out[c] = s;
        }
    }
    /// (r, c) = a[r] b[c].
    void setOuterProduct(const T* a, const T* b)
    {
        forEach([&](T& e, uint32_t r, uint32_t c) { e = a[r] * b[c]; });
    }
    /// (r, c) += a[r] b[c].
    void addOuterProduct(const T* a, const T* b)
    {
        forEach([&](T& e, uint32_t r, uint32_t c) { e += a[r] * b[c]; });
    }
    /// Row r multiplied by d[r] (column by column).
    void preMultiplyDiagonal(const T* d)
    {
        forEach([&](T& e, uint32_t r, uint32_t) { e *= d[r]; });
    }
    /// Row r multiplied by d[r] (row by row).
    void scaleRows(const T* d)
    {
        for (uint32_t r = 0; r < m_rows; ++r)
            scaleRow(r, d[r]);
    }
    /// Row r multiplied by d[r] (the name the solvers use).
    void multiplyRows(const T* d) { preMultiplyDiagonal(d); }
    /// Column c multiplied by d[c].
    void postMultiplyDiagonal(const T* d)
    {
        forEach([&](T& e, uint32_t, uint32_t c) { e *= d[c]; });
    }
    /// Column c multiplied by d[c] (the same as postMultiplyDiagonal()).
    void scaleColumns(const T* d) { postMultiplyDiagonal(d); }

    // ---- element-wise arithmetic ------------------------------------------------

    /// (r, c) = a(r, c) + b(r, c); returns this matrix.
    Matrix& setSum(const Matrix& a, const Matrix& b)
    {
        return forEachIndex([&](uint32_t i) { m_data[i] = a.m_data[i] + b.m_data[i]; });
    }
    /// (r, c) = a(r, c) - b(r, c); returns this matrix.
    Matrix& setDifference(const Matrix& a, const Matrix& b)
    {
        return forEachIndex([&](uint32_t i) { m_data[i] = a.m_data[i] - b.m_data[i]; });
    }
    /// (r, c) = factor m(r, c).
    Matrix& setScaled(T factor, const Matrix& m)
    {
        return forEachIndex([&](uint32_t i) { m_data[i] = factor * m.m_data[i]; });
    }
    /// New matrices: element-wise sum or difference with b, every element
    /// multiplied or divided by x.
    Matrix operator+(const Matrix& b) const
    {
        Matrix r(*this);
        r += b;
        return r;
    }
    Matrix operator-(const Matrix& b) const
    {
        Matrix r(*this);
        r -= b;
        return r;
    }
    Matrix operator*(T x) const
    {
        Matrix r(*this);
        r *= x;
        return r;
    }
    Matrix operator/(T x) const
    {
        Matrix r(*this);
        r /= x;
        return r;
    }
    /// In place: element-wise sum or difference with b, or every element
    /// combined with x.
    Matrix& operator+=(const Matrix& b)
    {
        return forEachIndex([&](uint32_t i) { m_data[i] += b.m_data[i]; });
    }
    Matrix& operator-=(const Matrix& b)
    {
        return forEachIndex([&](uint32_t i) { m_data[i] -= b.m_data[i]; });
    }
    Matrix& operator+=(T x)
    {
        return forEachIndex([&](uint32_t i) { m_data[i] += x; });
    }
    Matrix& operator-=(T x)
    {
        return forEachIndex([&](uint32_t i) { m_data[i] -= x; });
    }
    Matrix& operator*=(T x)
    {
        return forEachIndex([&](uint32_t i) { m_data[i] *= x; });
    }
    Matrix& operator/=(T x)
    {
        return forEachIndex([&](uint32_t i) { m_data[i] /= x; });
    }
    /// Element-wise product in place.
    void multiplyElements(const Matrix& b)
    {
        forEachIndex([&](uint32_t i) { m_data[i] *= b.m_data[i]; });
    }
    /// Every negative element negated.
    void absolute()
    {
        forEachIndex([&](uint32_t i) {
            if (m_data[i] < T(0))
                m_data[i] = -m_data[i];
        });
    }
    /// Elements whose absolute value is below tolerance become 0.
    void zeroSmallValues(T tolerance)
    {
        forEachIndex([&](uint32_t i) {
            if (detail::absValue(m_data[i]) < tolerance)
                m_data[i] = T(0);
        });
    }
    /// Every element clamped between low and high (see KQP::clamp).
    void clampElements(T low, T high)
    {
        forEachIndex([&](uint32_t i) { m_data[i] = clamp(m_data[i], low, high); });
    }

    // ---- comparisons -------------------------------------------------------

    /// True when the sizes match and every pair of elements compares equal.
    bool operator==(const Matrix& b) const
    {
        if (!isSize(b.m_rows, b.m_columns))
            return false;
        for (uint32_t i = 0; i < numElements(); ++i)
            if (!(m_data[i] == b.m_data[i]))
                return false;
        return true;
    }
    /// Negation of ==.
    bool operator!=(const Matrix& b) const { return !(*this == b); }
    /// Each element becomes 1 where (r, c) < b(r, c), else 0.
    void setLessThan(const Matrix& b)
    {
        forEachIndex([&](uint32_t i) { m_data[i] = m_data[i] < b.m_data[i] ? T(1) : T(0); });
    }
    /// Each element becomes 1 where it is < x, else 0.
    void setLessThan(T x)
    {
        forEachIndex([&](uint32_t i) { m_data[i] = m_data[i] < x ? T(1) : T(0); });
    }
    /// Each element becomes 1 where (r, c) > b(r, c), else 0.
    void setGreaterThan(const Matrix& b)
    {
        forEachIndex([&](uint32_t i) { m_data[i] = m_data[i] > b.m_data[i] ? T(1) : T(0); });
    }
    /// Each element becomes 1 where it is > x, else 0.
    void setGreaterThan(T x)
    {
        forEachIndex([&](uint32_t i) { m_data[i] = m_data[i] > x ? T(1) : T(0); });
    }
    /// True when no element's absolute value exceeds tolerance.
    bool isNearZero(T tolerance) const
    {
        for (uint32_t i = 0; i < numElements(); ++i)
            if (detail::absValue(m_data[i]) > tolerance)
                return false;
        return true;
    }
    /// False when the sizes differ, else isNearZero() of this - b.
    bool isNearEqual(const Matrix& b, T tolerance) const
    {
        return isSize(b.m_rows, b.m_columns) && (*this - b).isNearZero(tolerance);
    }

    // ---- statistics, sums and differences ------------------------------------

    /// Sum of (i, i) for i below numRows(); 0 without storage.
    T trace() const
    {
        T s = T(0);
        if (m_data)
            for (uint32_t i = 0; i < m_rows; ++i)
                s += at(i, i);
        return s;
    }
    /// Largest element (first in column-major order on ties); not empty.
    T maxValue() const
    {
        T m = m_data[0];
        for (uint32_t i = 1; i < numElements(); ++i)
            if (m_data[i] > m)
                m = m_data[i];
        return m;
    }
    /// Smallest element (first in column-major order on ties); not empty.
    T minValue() const
    {
        T m = m_data[0];
        for (uint32_t i = 1; i < numElements(); ++i)
            if (m_data[i] < m)
                m = m_data[i];
        return m;
    }
    /// Sum of row r.
    T rowSum(uint32_t r) const
    {
        T s = T(0);
        for (uint32_t c = 0; c < m_columns; ++c)
            s += at(r, c);
        return s;
    }
    /// out[r] = rowSum(r) for every row.
    void getRowSums(T* out) const
    {
        for (uint32_t r = 0; r < m_rows; ++r)
            out[r] = rowSum(r);
    }
    void getRowSums(Vector<T>& out) const { getRowSums(out.data()); }
    /// New vector of the row sums.
    Vector<T> rowSums() const
    {
        Vector<T> out(m_rows);
        getRowSums(out);
        return out;
    }
    /// Sum of column c.
    T columnSum(uint32_t c) const
    {
        T s = T(0);
        for (uint32_t r = 0; r < m_rows; ++r)
            s += at(r, c);
        return s;
    }
    /// out[c] = columnSum(c) for every column.
    void getColumnSums(T* out) const
    {
        for (uint32_t c = 0; c < m_columns; ++c)
            out[c] = columnSum(c);
    }
    void getColumnSums(Vector<T>& out) const { getColumnSums(out.data()); }
    /// New vector of the column sums.
    Vector<T> columnSums() const
    {
        Vector<T> out(m_columns);
        getColumnSums(out);
        return out;
    }
    /// Running sum down every column.
    void cumulativeSumDown()
    {
        for (uint32_t c = 0; c < m_columns; ++c)
            for (uint32_t r = 1; r < m_rows; ++r)
                at(r, c) += at(r - 1, c);
    }
    /// Running sum along every row.
    void cumulativeSumAcross()
    {
        for (uint32_t c = 1; c < m_columns; ++c)
            for (uint32_t r = 0; r < m_rows; ++r)
                at(r, c) += at(r, c - 1);
    }
    /// out(r, c) = (r + 1, c) - (r, c) for r below numRows() - 1.
    void getDifferencesDown(Matrix& out) const
    {
        for (uint32_t c = 0; c < m_columns; ++c)
            for (uint32_t r = 0; r + 1 < m_rows; ++r)
                out.at(r, c) = at(r + 1, c) - at(r, c);
    }
    /// The same as getDifferencesDown() (the name the solvers use).
    void rowDifferences(Matrix& out) const { getDifferencesDown(out); }
    /// New (rows - 1) x columns matrix of getDifferencesDown().
    Matrix differencesDown() const
    {
        Matrix out(m_rows - 1, m_columns);
        getDifferencesDown(out);
        return out;
    }
    /// out(r, c) = (r, c + 1) - (r, c) for c below numColumns() - 1.
    void getDifferencesAcross(Matrix& out) const
    {
        for (uint32_t c = 0; c + 1 < m_columns; ++c)
            for (uint32_t r = 0; r < m_rows; ++r)
                out.at(r, c) = at(r, c + 1) - at(r, c);
    }
    /// New rows x (columns - 1) matrix of getDifferencesAcross().
    Matrix differencesAcross() const
    {
        Matrix out(m_rows, m_columns - 1);
        getDifferencesAcross(out);
        return out;
    }
    /// Overflow-safe Euclidean norm of all elements (euclideanNorm()); the
    /// int instance truncates toward zero.
    T frobeniusNorm() const { return detail::fromNorm<T>(euclideanNorm(numElements(), m_data)); }
    /// The same as frobeniusNorm() (the name the solvers use).
    T norm() const { return frobeniusNorm(); }

    // ---- inversion and transforms -----------------------------------------

    /// this = m^-1 by Gauss-Jordan elimination without row exchanges; work
    /// must have m's size. False as soon as a pivot's magnitude is below
    /// tolerance, and at a zero pivot whatever the tolerance (this matrix and
    /// work then hold partial results).
    ///
    /// Row k takes away f times row i, f being work(k, i) as row i's turn
    /// begins. Every element goes through the same operations as in a row by
    /// row elimination, but the updates run down the columns, where the
    /// storage is contiguous; column i of work holds the factors and is
    /// updated last.
    bool setInverse(const Matrix& m, Matrix& work, T tolerance)
    {
        work = m;
        setIdentity();
        for (uint32_t i = 0; i < m_rows; ++i) {
            const T p = work.at(i, i);
            const T magnitude = p < T(0) ? -p : p;
            if (tolerance > magnitude || p == T(0))
                return false;
            for (uint32_t j = 0; j < m_columns; ++j) {
                work.at(i, j) /= p;
                at(i, j) /= p;
            }
            const T* factors = work.m_data + std::size_t(i) * work.m_rows;
            const auto eliminate = [this, i, factors](T* column, T pivotRowValue) {
                for (uint32_t k = 0; k < i; ++k)
                    column[k] -= factors[k] * pivotRowValue;
                for (uint32_t k = i + 1; k < m_rows; ++k)
                    column[k] -= factors[k] * pivotRowValue;
            };
            for (uint32_t j = 0; j < m_columns; ++j) {
                if (j != i)
                    eliminate(work.m_data + std::size_t(j) * work.m_rows, work.at(i, j));
                eliminate(m_data + std::size_t(j) * m_rows, at(i, j));
            }
            T* pivotColumn = work.m_data + std::size_t(i) * work.m_rows;
            const T pivotValue = work.at(i, i);
            for (uint32_t k = 0; k < m_rows; ++k)
                if (k != i)
                    pivotColumn[k] -= pivotColumn[k] * pivotValue;
        }
        return true;
    }
    /// Determinant of a square matrix by expansion along row 0 (factorial
    /// cost: small matrices only). A 1 x 1 matrix gives its element, an
    /// empty matrix 0.
    T determinant() const
    {
        if (m_columns == 0 || m_rows == 0)
            return T(0);
        if (m_columns == 2)
            return m_data[0] * m_data[3] - m_data[1] * m_data[2];
        if (m_columns == 1)
            return m_data[0];
        const Matrix minor = withoutRow(0);
        T sum = T(0);
        T sign = T(1);
        for (uint32_t i = 0; i < m_columns; ++i) {
            sum = minor.withoutColumn(i).determinant() * (sign * at(0, i)) + sum;
            sign = -sign;
        }
        return sum;
    }
    /// this (4 x 4) = inverse of the rigid transform m, using the caller's
    /// temporaries R (3 x 3), t (3 x 1) and work (3 x 1).
    void setRigidInverse(const Matrix& m, Matrix& R, Matrix& t, Matrix& work)
    {
        m.getSubMatrix(0, 0, R);
        R.transposeInPlace();
        m.getSubMatrix(0, 3, t);
        work.setProduct(R, t);
        setSubMatrix(0, 0, R);
        for (uint32_t i = 0; i < 3; ++i) {
            at(i, 3) = -work.at(i, 0);
            at(3, i) = T(0);
        }
        at(3, 3) = T(1);
    }
    /// New 4 x 4 inverse of this rigid transform.
    Matrix rigidInverse() const
    {
        Matrix out(4, 4), R(3, 3), t(3, 1), work(3, 1);
        out.setRigidInverse(*this, R, t, work);
        return out;
    }
    /// New 3 x 3 transpose of the top-left 3 x 3 block.
    Matrix inverseRotation() const { return getSubMatrix(0, 0, 3, 3).transposed(); }
    /// New (this + this^T) / 2 of a square matrix (integer halving for int).
    Matrix symmetricPart() const { return halfOf(*this + transposedCopy()); }
    /// New (this - this^T) / 2 of a square matrix (integer halving for int).
    Matrix antisymmetricPart() const { return halfOf(*this - transposedCopy()); }
    /// this = symmetric or antisymmetric part of m (copied into the storage).
    void setSymmetricPart(const Matrix& m) { *this = m.symmetricPart(); }
    void setAntisymmetricPart(const Matrix& m) { *this = m.antisymmetricPart(); }
    /// The same parts written straight into this matrix's storage, without
    /// a temporary (for loops that must not allocate); m may be this matrix.
    void assignSymmetricPart(const Matrix& m) { assignHalfSums(m, T(1)); }
    void assignAntisymmetricPart(const Matrix& m) { assignHalfSums(m, T(-1)); }
    /// For each column c + i (i below count), every row r + 1 + j below row r
    /// loses multipliers[j] times element (r, c + i).
    void eliminateBelow(uint32_t r, const T* multipliers, uint32_t c, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            for (uint32_t j = 0; r + 1 + j < m_rows; ++j)
                at(r + 1 + j, c + i) -= multipliers[j] * at(r, c + i);
    }

    // ---- output -----------------------------------------------------------

    /// Writes each row as "%.6f\t" per element and "\n" to a file created
    /// or truncated at path. False when the file cannot be created or not
    /// everything could be written and closed.
    bool writeToFile(const char* path) const requires std::floating_point<T>
    {
        File file;
        if (!file.create(path, File::Write))
            return false;
        bool ok = true;
        char text[400];
        for (uint32_t r = 0; r < m_rows; ++r) {
            for (uint32_t c = 0; c < m_columns; ++c) {
                const int len = std::snprintf(text, sizeof text, "%.6f\t", static_cast<double>(at(r, c)));
                ok = file.write(text, static_cast<uint64_t>(len)) == static_cast<uint64_t>(len) && ok;
            }
            ok = file.write("\n", 1) == 1 && ok;
        }
        return file.close() && ok;
    }

private:
    T& at(uint32_t r, uint32_t c) { return m_data[r + c * m_rows]; }
    const T& at(uint32_t r, uint32_t c) const { return m_data[r + c * m_rows]; }

    /// Sum over k of a(r, k) b(k, c), started by the k = 0 term.
    static T productTerm(const Matrix& a, const Matrix& b, uint32_t r, uint32_t c)
    {
        if (a.m_columns == 0)
            return T(0);
        T s = a.at(r, 0) * b.at(0, c);
        for (uint32_t k = 1; k < a.m_columns; ++k)
            s += a.at(r, k) * b.at(k, c);
        return s;
    }

    template <class F>
    Matrix& forEachIndex(F f)
    {
        for (uint32_t i = 0; i < numElements(); ++i)
            f(i);
        return *this;
    }
    template <class F>
    void forEach(F f)
    {
        for (uint32_t c = 0; c < m_columns; ++c)
            for (uint32_t r = 0; r < m_rows; ++r)
                f(at(r, c), r, c);
    }
    template <class F>
    void forDiagonal(int32_t k, F f)
    {
        uint32_t r, c, n;
        getDiagonalExtent(k, r, c, n);
        for (uint32_t i = 0; i < n; ++i)
            f(at(r + i, c + i));
    }
    /// Upper-triangle positions over the first rr rows: i <= j in the first
    /// min(rr, columns) columns, every row below rr in the others.
    template <class F>
    void forUpper(uint32_t rr, F f)
    {
        const uint32_t k = std::min(rr, m_columns);
        for (uint32_t j = 0; j < m_columns; ++j)
            for (uint32_t i = 0; i < (j < k ? j + 1 : rr); ++i)
                f(i, j);
    }
    /// Lower-triangle positions j <= i < rows in the first k columns.
    template <class F>
    void forLower(uint32_t k, F f)
    {
        for (uint32_t j = 0; j < k; ++j)
            for (uint32_t i = j; i < m_rows; ++i)
                f(i, j);
    }

    /// Moves the n elements of a line (stride apart) by shift places and
    /// fills the vacated places; shifts beyond the length fill the line.
    static void shiftLine(T* line, uint32_t n, uint32_t stride, int32_t shift, T fill)
    {
        if (shift == 0)
            return;
        const int64_t wide = shift;
        const uint32_t s = static_cast<uint32_t>(std::min<int64_t>(wide < 0 ? -wide : wide, n));
        auto e = [&](uint32_t p) -> T& { return line[static_cast<size_t>(p) * stride]; };
        if (shift > 0) {
            for (uint32_t p = n; p-- > s;)
                e(p) = e(p - s);
            for (uint32_t p = 0; p < s; ++p)
                e(p) = fill;
        } else {
            for (uint32_t p = 0; p + s < n; ++p)
                e(p) = e(p + s);
            for (uint32_t p = n - s; p < n; ++p)
                e(p) = fill;
        }
    }

    /// Copies diagonals -below .. above from src to dst; empty diagonals are
    /// skipped.
    void copyBand(const Matrix& src, Matrix& dst, uint32_t below, uint32_t above) const
    {
        for (int64_t k = -static_cast<int64_t>(below); k <= static_cast<int64_t>(above); ++k) {
            uint32_t r, c, n;
            getDiagonalExtent(static_cast<int32_t>(k), r, c, n);
            for (uint32_t i = 0; i < n; ++i)
                dst.at(r + i, c + i) = src.at(r + i, c + i);
        }
    }

    Matrix transposedCopy() const
    {
        Matrix t(*this);
        t.transposeInPlace();
        return t;
    }
    /// this = op(a) op(b), op transposing where asked, read straight from
    /// the operands' storage.
    template <bool TransposeA, bool TransposeB>
    Matrix& setProductOf(const Matrix& a, const Matrix& b)
    {
        const uint32_t inner = TransposeA ? a.m_rows : a.m_columns;
        for (uint32_t c = 0; c < m_columns; ++c)
            for (uint32_t r = 0; r < m_rows; ++r) {
                T s = T(0);
                for (uint32_t k = 0; k < inner; ++k)
                    s += (TransposeA ? a.at(k, r) : a.at(r, k)) * (TransposeB ? b.at(c, k) : b.at(k, c));
                at(r, c) = s;
            }
        return *this;
    }
    /// (i, j) = half of m(i, j) + sign m(j, i), each pair read before either
    /// is written, so m may be this matrix.
    void assignHalfSums(const Matrix& m, T sign)
    {
        for (uint32_t j = 0; j < m_columns; ++j)
            for (uint32_t i = j; i < m_rows; ++i) {
                const T a = m.at(i, j), b = m.at(j, i);
                at(i, j) = detail::half(a + sign * b);
                at(j, i) = detail::half(b + sign * a);
            }
    }
    static Matrix halfOf(Matrix m)
    {
        m.forEachIndex([&](uint32_t i) { m.m_data[i] = detail::half(m.m_data[i]); });
        return m;
    }

    uint32_t m_rows = 0;
    uint32_t m_columns = 0;
    T* m_data = nullptr;
};

/// Row vector times matrix: element c is the sum over r of m(r, c) v[r].
template <class T>
Vector<T> operator*(const Vector<T>& v, const Matrix<T>& m)
{
    Vector<T> out(m.numColumns());
    m.multiplyTransposeVector(m.numRows(), out.data(), v.data());
    return out;
}

/// x m, the same as m x.
template <class T>
Matrix<T> operator*(T x, const Matrix<T>& m)
{
    return m * x;
}

/// Inverse of the top-left 2 x 2 block of m into out (2 x 2 or larger; may
/// be m itself). False, and out untouched, when the determinant is exactly 0.
template <class T>
bool invert2x2(const Matrix<T>& m, Matrix<T>& out)
{
    const T a = m.element(0, 0), b = m.element(0, 1), c = m.element(1, 0), d = m.element(1, 1);
    const T det = a * d - b * c;
    if (det == T(0))
        return false;
    const T e = T(1) / det;
    out.element(0, 0) = d * e;
    out.element(0, 1) = -b * e;
    out.element(1, 0) = -c * e;
    out.element(1, 1) = a * e;
    return true;
}

/// New 2 x 2 inverse of m's top-left block; zeros when it is singular.
template <class T>
Matrix<T> inverse2x2(const Matrix<T>& m)
{
    Matrix<T> out(2, 2, T(0));
    invert2x2(m, out);
    return out;
}

/// (m^T m)^-1 m^T of a matrix with two columns; zeros when m^T m is singular.
template <class T>
Matrix<T> pseudoInverse(const Matrix<T>& m)
{
    const Matrix<T> mt = m.transposed();
    return inverse2x2(mt * m) * mt;
}

/// Writes "dim : ", rows, " ", columns, " " and an end of line, then each
/// row with every element in a field of width 10 followed by a tab.
template <class T>
std::ostream& operator<<(std::ostream& os, const Matrix<T>& m)
{
    os << "dim : " << m.numRows() << " " << m.numColumns() << " " << std::endl;
    for (uint32_t r = 0; r < m.numRows(); ++r) {
        for (uint32_t c = 0; c < m.numColumns(); ++c)
            os << std::setw(10) << m.element(r, c) << "\t";
        os << std::endl;
    }
    return os;
}

} // namespace KQP
