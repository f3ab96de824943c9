#pragma once

// Band matrix: an m x n matrix whose only non-zero elements lie on kl
// sub-diagonals, the main diagonal and ku super-diagonals.
//
// Storage: a dense column-major Matrix<T> with S = min(m, n) rows and
// kl + ku + 1 columns. Storage column kl + d holds diagonal d (d = j - i).
// A tall matrix (m >= n) files element (i, j) under storage row j, a wide one
// (m < n) under storage row i, so every diagonal is one contiguous run of its
// storage column and every row or column is an arithmetic progression through
// the storage array (row step S + 1 or S, column step -S or 1 - S). Storage
// cells outside every diagonal's run belong to no element and stay zero.
//
// Elements outside the band read as 0 and writes to them are ignored. Index
// ranges, band counts (kl < m, ku < n) and operand shapes are the caller's
// preconditions; nothing is reported and nothing is thrown apart from
// allocation failure.

#include "numerics/dense/Matrix.h"
#include "numerics/dense/Norms.h"
#include "numerics/dense/Vector.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <utility>

namespace KQP {

template <typename T>
class BandMatrix {
public:
    /// 0 x 0 with no storage.
    BandMatrix() = default;

    /// rows x columns with the given band counts, every element 0. When rows
    /// or columns is 0 the storage is empty.
    BandMatrix(uint32_t numRows, uint32_t numColumns, uint32_t numSubDiagonals, uint32_t numSuperDiagonals)
        : m_rows(numRows), m_columns(numColumns), m_sub(numSubDiagonals), m_super(numSuperDiagonals),
          m_storage(std::min(numRows, numColumns), numSubDiagonals + numSuperDiagonals + 1, T(0))
    {
    }

    /// The band of a dense matrix; elements of `full` outside the band are ignored.
    BandMatrix(const Matrix<T>& full, uint32_t numSubDiagonals, uint32_t numSuperDiagonals)
        : BandMatrix(full.numRows(), full.numColumns(), numSubDiagonals, numSuperDiagonals)
    {
        if (!isEmpty())
            setFromFull(full);
    }

    /// Deep copy of counts and storage.
    BandMatrix(const BandMatrix&) = default;

    ~BandMatrix() = default;

    /// Copies the operand's storage cells into this matrix's existing storage.
    /// The counts are not copied: this matrix must already have the operand's
    /// shape. Self-assignment does nothing.
    BandMatrix& operator=(const BandMatrix& other)
    {
        if (this != &other)
            m_storage = other.m_storage;
        return *this;
    }

    /// Exchanges counts and storage with another band matrix.
    void swap(BandMatrix& other)
    {
        std::swap(m_rows, other.m_rows);
        std::swap(m_columns, other.m_columns);
        std::swap(m_sub, other.m_sub);
        std::swap(m_super, other.m_super);
        m_storage.swap(other.m_storage);
    }

    // ---- Shape -------------------------------------------------------------

    /// m.
    uint32_t numRows() const { return m_rows; }
    /// n.
    uint32_t numColumns() const { return m_columns; }
    /// kl: the number of kept sub-diagonals.
    uint32_t numSubDiagonals() const { return m_sub; }
    /// ku: the number of kept super-diagonals.
    uint32_t numSuperDiagonals() const { return m_super; }
    /// kl + ku + 1.
    uint32_t numDiagonals() const { return m_storage.numColumns(); }
    /// True when m and n equal the arguments.
    bool isSize(uint32_t rows, uint32_t columns) const { return m_rows == rows && m_columns == columns; }
    /// True when no storage is allocated.
    bool isEmpty() const { return m_storage.isEmpty(); }
    /// The storage matrix (min(m, n) x (kl + ku + 1)).
    Matrix<T>& storage() { return m_storage; }
    /// The storage matrix (min(m, n) x (kl + ku + 1)).
    const Matrix<T>& storage() const { return m_storage; }

    // ---- Layout queries ----------------------------------------------------

    /// Locates the band elements of row i: the storage cell of the first one,
    /// its column and the element count. Returns the storage step to the next
    /// column (S + 1 tall, S wide); all outputs 0 when the row has no band element.
    int32_t getRowSpan(uint32_t i, uint32_t& storageRow, uint32_t& storageColumn, uint32_t& firstColumn,
                       uint32_t& count) const
    {
        firstColumn = i > m_sub ? i - m_sub : 0;
        if (firstColumn >= m_columns) {
            storageRow = storageColumn = firstColumn = count = 0;
            return 0;
        }
        const uint64_t last = std::min<uint64_t>(uint64_t(i) + m_super, m_columns - 1);
        count = uint32_t(last - firstColumn + 1);
        storageColumn = i <= m_sub ? m_sub - i : 0;
        storageRow = isWide() ? i : firstColumn;
        return isWide() ? int32_t(stride()) : int32_t(stride()) + 1;
    }

    /// Locates the band elements of column j; returns the storage step to the
    /// next row (-S tall, 1 - S wide); all outputs 0 when the column has none.
    int32_t getColumnSpan(uint32_t j, uint32_t& storageRow, uint32_t& storageColumn, uint32_t& firstRow,
                          uint32_t& count) const
    {
        firstRow = j > m_super ? j - m_super : 0;
        if (firstRow >= m_rows) {
            storageRow = storageColumn = firstRow = count = 0;
            return 0;
        }
        const uint64_t last = std::min<uint64_t>(uint64_t(j) + m_sub, m_rows - 1);
        count = uint32_t(last - firstRow + 1);
        storageColumn = j <= m_super ? m_sub + j : m_sub + m_super;
        storageRow = isWide() ? firstRow : j;
        return isWide() ? 1 - int32_t(stride()) : -int32_t(stride());
    }

    /// First storage row, storage column and length of diagonal d's run;
    /// all three 0 for a diagonal outside the band.
    void getDiagonalSpan(int32_t d, uint32_t& storageRow, uint32_t& storageColumn, uint32_t& length) const
    {
        if (!inBand(d)) {
            storageRow = storageColumn = length = 0;
            return;
        }
        storageRow = runStart(d);
        storageColumn = uint32_t(int32_t(m_sub) + d);
        length = runLength(d);
    }

    /// Number of elements of diagonal d (0 outside the band).
    uint32_t diagonalLength(int32_t d) const { return inBand(d) ? runLength(d) : 0; }

    /// The diagonal through (i, j): j - i.
    static int32_t diagonalIndex(uint32_t i, uint32_t j) { return int32_t(j) - int32_t(i); }

    /// Matrix position of diagonal d's first element: (-d, 0) or (0, d).
    static void diagonalStart(int32_t d, uint32_t& i, uint32_t& j)
    {
        i = d < 0 ? uint32_t(-d) : 0;
        j = d < 0 ? 0 : uint32_t(d);
    }

    // ---- Elements ----------------------------------------------------------

    /// Element (i, j); 0 outside the band.
    T getElement(uint32_t i, uint32_t j) const
    {
        const int32_t d = diagonalIndex(i, j);
        return inBand(d) ? *run(d, d >= 0 ? i : j) : T(0);
    }

    /// Writes element (i, j); ignored outside the band.
    void setElement(uint32_t i, uint32_t j, T value)
    {
        const int32_t d = diagonalIndex(i, j);
        if (inBand(d))
            *run(d, d >= 0 ? i : j) = value;
    }

    /// Element k of diagonal d; d and k are not checked.
    T& diagonalElement(int32_t d, uint32_t k) { return *run(d, k); }
    /// Element k of diagonal d; d and k are not checked.
    const T& diagonalElement(int32_t d, uint32_t k) const { return *run(d, k); }

    // ---- Rows --------------------------------------------------------------

    /// Writes `count` values of row i from `firstColumn` on: band elements
    /// where the column lies in the band, 0 elsewhere.
    void getRow(uint32_t i, uint32_t firstColumn, uint32_t count, T* out) const
    {
        std::fill(out, out + count, T(0));
        forRowWindow(i, firstColumn, count, [&](const T& cell, uint32_t k) { out[k] = cell; });
    }
    /// The whole row i (n values).
    void getRow(uint32_t i, T* out) const { getRow(i, 0, m_columns, out); }
    /// The whole row i as a new vector of n elements.
    Vector<T> getRow(uint32_t i) const
    {
        Vector<T> v(m_columns);
        getRow(i, v.data());
        return v;
    }

    /// Stores in[column - firstColumn] for each column of the window that lies
    /// in row i's band; values for other columns are skipped.
    void setRow(uint32_t i, uint32_t firstColumn, uint32_t count, const T* in)
    {
        forRowWindow(i, firstColumn, count, [&](T& cell, uint32_t k) { cell = in[k]; });
    }
    /// Writes the band elements of row i from an array of n values.
    void setRow(uint32_t i, const T* in) { setRow(i, 0, m_columns, in); }
    /// Writes the band elements of row i from a vector of n values.
    void setRow(uint32_t i, const Vector<T>& in) { setRow(i, 0, m_columns, in.data()); }
    /// Every band element of row i becomes value.
    void setRow(uint32_t i, T value) { setRow(i, 0, m_columns, value); }
    /// Every band element of the row window becomes value.
    void setRow(uint32_t i, uint32_t firstColumn, uint32_t count, T value)
    {
        forRowWindow(i, firstColumn, count, [&](T& cell, uint32_t) { cell = value; });
    }
    /// Multiplies every band element of row i by factor.
    void scaleRow(uint32_t i, T factor)
    {
        forRowWindow(i, 0, m_columns, [&](T& cell, uint32_t) { cell *= factor; });
    }

    // ---- Columns -----------------------------------------------------------

    /// Writes `count` values of column j from `firstRow` on: band elements
    /// where the row lies in the band, 0 elsewhere.
    void getColumn(uint32_t j, uint32_t firstRow, uint32_t count, T* out) const
    {
        std::fill(out, out + count, T(0));
        forColumnWindow(j, firstRow, count, [&](const T& cell, uint32_t k) { out[k] = cell; });
    }
    /// The whole column j (m values).
    void getColumn(uint32_t j, T* out) const { getColumn(j, 0, m_rows, out); }
    /// The whole column j as a new vector of m elements.
    Vector<T> getColumn(uint32_t j) const
    {
        Vector<T> v(m_rows);
        getColumn(j, v.data());
        return v;
    }

    /// Stores in[row - firstRow] for each row of the window in column j's band.
    void setColumn(uint32_t j, uint32_t firstRow, uint32_t count, const T* in)
    {
        forColumnWindow(j, firstRow, count, [&](T& cell, uint32_t k) { cell = in[k]; });
    }
    /// Writes the band elements of column j from an array of m values.
    void setColumn(uint32_t j, const T* in) { setColumn(j, 0, m_rows, in); }
    /// Writes the band elements of column j from a vector of m values.
    void setColumn(uint32_t j, const Vector<T>& in) { setColumn(j, 0, m_rows, in.data()); }
    /// Every band element of column j becomes value.
    void setColumn(uint32_t j, T value) { setColumn(j, 0, m_rows, value); }
    /// Every band element of the column window becomes value.
    void setColumn(uint32_t j, uint32_t firstRow, uint32_t count, T value)
    {
        forColumnWindow(j, firstRow, count, [&](T& cell, uint32_t) { cell = value; });
    }
    /// Multiplies every band element of column j by factor.
    void scaleColumn(uint32_t j, T factor)
    {
        forColumnWindow(j, 0, m_rows, [&](T& cell, uint32_t) { cell *= factor; });
    }

    // ---- Diagonals ---------------------------------------------------------

    /// Copies diagonal d (diagonalLength(d) values); nothing outside the band.
    void getDiagonal(int32_t d, T* out) const
    {
        if (inBand(d))
            std::copy_n(run(d, 0), runLength(d), out);
    }
    /// Diagonal d as a new vector of diagonalLength(d) elements.
    Vector<T> getDiagonal(int32_t d) const
    {
        Vector<T> v(diagonalLength(d));
        getDiagonal(d, v.data());
        return v;
    }
    /// Copies `count` elements of the diagonal through (i, j), from (i, j) on.
    /// Nothing when count is 0 or (i, j) lies outside the band; count is not clipped.
    void getDiagonal(uint32_t i, uint32_t j, uint32_t count, T* out) const
    {
        const int32_t d = diagonalIndex(i, j);
        if (count != 0 && inBand(d))
            std::copy_n(run(d, d >= 0 ? i : j), count, out);
    }

    /// Every element of diagonal d becomes value; nothing outside the band.
    void setDiagonal(int32_t d, T value)
    {
        if (inBand(d))
            std::fill_n(run(d, 0), runLength(d), value);
    }
    /// Writes diagonal d from diagonalLength(d) values; nothing outside the band.
    void setDiagonal(int32_t d, const T* in)
    {
        if (inBand(d))
            std::copy_n(in, runLength(d), run(d, 0));
    }
    /// Writes `count` elements of the diagonal through (i, j), from (i, j) on.
    void setDiagonal(uint32_t i, uint32_t j, uint32_t count, const T* in)
    {
        const int32_t d = diagonalIndex(i, j);
        if (count != 0 && inBand(d))
            std::copy_n(in, count, run(d, d >= 0 ? i : j));
    }
    /// Adds value to every element of diagonal d; nothing outside the band.
    void addToDiagonal(int32_t d, T value)
    {
        forDiagonal(d, [&](T& x) { x += value; });
    }

    // ---- Whole matrix ------------------------------------------------------

    /// Every band element becomes value; cells outside the runs stay as they are.
    void set(T value)
    {
        forBand([&](T& x) { x = value; });
    }

    /// Zero storage, then 1 in every cell of the main diagonal's storage column.
    void setIdentity()
    {
        m_storage.set(T(0));
        for (uint32_t r = 0; r < stride(); ++r)
            m_storage.element(r, m_sub) = T(1);
    }

    /// Loads the kept diagonals from a dense m x n matrix.
    void setFromFull(const Matrix<T>& full)
    {
        for (int32_t d = -int32_t(m_sub); d <= int32_t(m_super); ++d) {
            uint32_t i0, j0;
            diagonalStart(d, i0, j0);
            T* p = run(d, 0);
            const uint32_t len = runLength(d);
            for (uint32_t k = 0; k < len; ++k)
                p[k] = full.element(i0 + k, j0 + k);
        }
    }

    /// Writes the dense form into out, which must be m x n.
    void getFull(Matrix<T>& out) const
    {
        out.set(T(0));
        for (int32_t d = -int32_t(m_sub); d <= int32_t(m_super); ++d) {
            uint32_t i0, j0;
            diagonalStart(d, i0, j0);
            const T* p = run(d, 0);
            const uint32_t len = runLength(d);
            for (uint32_t k = 0; k < len; ++k)
                out.element(i0 + k, j0 + k) = p[k];
        }
    }

    /// The dense form as a new m x n matrix.
    Matrix<T> toFull() const
    {
        Matrix<T> out(m_rows, m_columns);
        getFull(out);
        return out;
    }

    // ---- Transposition -----------------------------------------------------

    /// Transposes in place: n x m with ku sub- and kl super-diagonals.
    void transpose()
    {
        transposeStorage(m_storage, m_rows, m_columns, m_sub, m_super);
        std::swap(m_sub, m_super);
        std::swap(m_rows, m_columns);
    }

    /// Writes the transpose into out, which must already be n x m with ku
    /// sub- and kl super-diagonals.
    void getTranspose(BandMatrix& out) const
    {
        out.m_storage = m_storage;
        transposeStorage(out.m_storage, m_rows, m_columns, m_sub, m_super);
    }

    /// A transposed copy.
    BandMatrix transposed() const
    {
        BandMatrix t(*this);
        t.transpose();
        return t;
    }

    /// this = transpose of a; this matrix must have a's transposed shape.
    void setTranspose(const BandMatrix& a) { *this = a.transposed(); }

    // ---- Upper and lower parts ---------------------------------------------

    /// Writes diagonals 0 to ku into out (diagonals out does not keep are skipped).
    void getUpper(BandMatrix& out) const
    {
        for (int32_t d = 0; d <= int32_t(m_super); ++d)
            out.setDiagonal(d, run(d, 0));
    }
    /// Writes diagonals 0 down to -kl into out.
    void getLower(BandMatrix& out) const
    {
        for (int32_t d = 0; d >= -int32_t(m_sub); --d)
            out.setDiagonal(d, run(d, 0));
    }
    /// New m x n band matrix with diagonals 0 to ku of this one.
    BandMatrix upper() const
    {
        BandMatrix out(m_rows, m_columns, 0, m_super);
        getUpper(out);
        return out;
    }
    /// New m x n band matrix with diagonals -kl to 0 of this one.
    BandMatrix lower() const
    {
        BandMatrix out(m_rows, m_columns, m_sub, 0);
        getLower(out);
        return out;
    }
    /// Diagonals 0 to ku read from src (which must be m x n).
    void setUpper(const BandMatrix& src)
    {
        for (int32_t d = 0; d <= int32_t(m_super); ++d)
            src.getDiagonal(d, run(d, 0));
    }
    /// Diagonals 0 down to -kl read from src (which must be m x n).
    void setLower(const BandMatrix& src)
    {
        for (int32_t d = 0; d >= -int32_t(m_sub); --d)
            src.getDiagonal(d, run(d, 0));
    }
    /// Diagonals 0 to ku set to value.
    void setUpper(T value)
    {
        for (int32_t d = 0; d <= int32_t(m_super); ++d)
            setDiagonal(d, value);
    }
    /// Diagonals 0 down to -kl set to value.
    void setLower(T value)
    {
        for (int32_t d = 0; d >= -int32_t(m_sub); --d)
            setDiagonal(d, value);
    }
    /// Copies diagonal +d into diagonal -d for d = 1 to ku (when -d is kept).
    void symmetriseFromUpper()
    {
        for (int32_t d = 1; d <= int32_t(m_super) && d <= int32_t(m_sub); ++d)
            std::copy_n(run(d, 0), runLength(-d), run(-d, 0));
    }

    // ---- Comparison --------------------------------------------------------

    /// True when all four counts and every storage cell are equal (exactly).
    bool operator==(const BandMatrix& other) const
    {
        if (m_rows != other.m_rows || m_columns != other.m_columns || m_sub != other.m_sub || m_super != other.m_super)
            return false;
        const std::size_t cells = std::size_t(m_storage.numRows()) * m_storage.numColumns();
        const T* a = m_storage.data();
        const T* b = other.m_storage.data();
        for (std::size_t k = 0; k < cells; ++k)
            if (!(a[k] == b[k]))
                return false;
        return true;
    }
    /// Negation of ==.
    bool operator!=(const BandMatrix& other) const { return !(*this == other); }

    /// False at the first band element whose magnitude exceeds tolerance
    /// (a NaN element does not); true otherwise.
    bool isNearZero(T tolerance) const
    {
        for (int32_t d = -int32_t(m_sub); d <= int32_t(m_super); ++d) {
            const T* p = run(d, 0);
            const uint32_t len = runLength(d);
            for (uint32_t k = 0; k < len; ++k)
                if (std::abs(p[k]) > tolerance)
                    return false;
        }
        return true;
    }

    /// False for a different m or n; otherwise (this - other).isNearZero.
    /// other's band must lie within this matrix's band.
    bool isNearEqual(const BandMatrix& other, T tolerance) const
    {
        if (!isSize(other.numRows(), other.numColumns()))
            return false;
        BandMatrix difference(*this);
        difference -= other;
        return difference.isNearZero(tolerance);
    }

    // ---- Element-wise arithmetic -------------------------------------------

    /// Adds b's kept diagonals; b must be m x n with its band within this one's.
    BandMatrix& operator+=(const BandMatrix& b)
    {
        combineDiagonals(b, [](T& x, T y) { x += y; });
        return *this;
    }
    /// Subtracts b's kept diagonals; b must be m x n with its band within this one's.
    BandMatrix& operator-=(const BandMatrix& b)
    {
        combineDiagonals(b, [](T& x, T y) { x -= y; });
        return *this;
    }
    /// Adds value to every band element.
    BandMatrix& operator+=(T value)
    {
        forBand([&](T& x) { x += value; });
        return *this;
    }
    /// Subtracts value from every band element.
    BandMatrix& operator-=(T value)
    {
        forBand([&](T& x) { x -= value; });
        return *this;
    }
    /// Multiplies every band element by value.
    BandMatrix& operator*=(T value)
    {
        forBand([&](T& x) { x *= value; });
        return *this;
    }
    /// Divides every band element by value (a true division).
    BandMatrix& operator/=(T value)
    {
        forBand([&](T& x) { x /= value; });
        return *this;
    }
    /// Every band element becomes its absolute value.
    void abs()
    {
        forBand([](T& x) { x = std::abs(x); });
    }
    /// Every band element x becomes 1 where x > b at the same position, else 0.
    void greaterThan(const BandMatrix& b)
    {
        forBandAt([&](T& x, uint32_t i, uint32_t j) { x = x > b.getElement(i, j) ? T(1) : T(0); });
    }
    /// Every band element x becomes 1 where x > value, else 0.
    void greaterThan(T value)
    {
        forBand([&](T& x) { x = x > value ? T(1) : T(0); });
    }
    /// Every band element x becomes 1 where x < b at the same position, else 0.
    void lessThan(const BandMatrix& b)
    {
        forBandAt([&](T& x, uint32_t i, uint32_t j) { x = x < b.getElement(i, j) ? T(1) : T(0); });
    }
    /// Every band element x becomes 1 where x < value, else 0.
    void lessThan(T value)
    {
        forBand([&](T& x) { x = x < value ? T(1) : T(0); });
    }
    /// Element-wise product with b (m x n). Diagonals that b does not keep
    /// become 0; the band counts do not change.
    void multiplyElements(const BandMatrix& b)
    {
        const int32_t lo = int32_t(std::min(m_sub, b.m_sub));
        const int32_t hi = int32_t(std::min(m_super, b.m_super));
        for (int32_t d = -lo; d <= hi; ++d) {
            T* p = run(d, 0);
            const T* q = b.run(d, 0);
            const uint32_t len = runLength(d);
            for (uint32_t k = 0; k < len; ++k)
                p[k] *= q[k];
        }
        for (int32_t d = -(lo + 1); d >= -int32_t(m_sub); --d)
            setDiagonal(d, T(0));
        for (int32_t d = hi + 1; d <= int32_t(m_super); ++d)
            setDiagonal(d, T(0));
    }

    /// Copy plus b.
    BandMatrix operator+(const BandMatrix& b) const
    {
        BandMatrix c(*this);
        c += b;
        return c;
    }
    /// Copy minus b.
    BandMatrix operator-(const BandMatrix& b) const
    {
        BandMatrix c(*this);
        c -= b;
        return c;
    }
    /// Copy times value.
    BandMatrix operator*(T value) const
    {
        BandMatrix c(*this);
        c *= value;
        return c;
    }
    /// Copy divided by value.
    BandMatrix operator/(T value) const
    {
        BandMatrix c(*this);
        c /= value;
        return c;
    }

    // ---- Products ----------------------------------------------------------

    /// result (m values) = this x (n values); a row without band elements gives 0.
    void multiplyVector(T* result, const T* x) const
    {
        for (uint32_t i = 0; i < m_rows; ++i) {
            uint32_t sr, sc, first, count;
            const int32_t step = getRowSpan(i, sr, sc, first, count);
            result[i] = count == 0 ? T(0) : dotRun(cell(sr, sc), step, x + first, count);
        }
    }

    /// result (n values) = thisᵀ x (m values).
    void transposeMultiplyVector(T* result, const T* x) const
    {
        for (uint32_t j = 0; j < m_columns; ++j) {
            uint32_t sr, sc, first, count;
            const int32_t step = getColumnSpan(j, sr, sc, first, count);
            result[j] = count == 0 ? T(0) : dotRun(cell(sr, sc), step, x + first, count);
        }
    }

    /// result = this b, column by column; b is n x k, result m x k.
    void multiplyMatrix(Matrix<T>& result, const Matrix<T>& b) const
    {
        for (uint32_t c = 0; c < b.numColumns(); ++c)
            multiplyVector(result.data() + std::size_t(c) * result.numRows(), b.data() + std::size_t(c) * b.numRows());
    }

    /// result = b this, row by row; b is k x m, result k x n.
    void multiplyMatrixLeft(Matrix<T>& result, const Matrix<T>& b) const
    {
        Vector<T> row(b.numColumns());
        Vector<T> product(m_columns);
        for (uint32_t r = 0; r < b.numRows(); ++r) {
            for (uint32_t c = 0; c < b.numColumns(); ++c)
                row[c] = b.element(r, c);
            transposeMultiplyVector(product.data(), row.data());
            for (uint32_t c = 0; c < m_columns; ++c)
                result.element(r, c) = product[c];
        }
    }

    /// New vector of m elements: this x.
    Vector<T> operator*(const Vector<T>& x) const
    {
        Vector<T> result(m_rows);
        multiplyVector(result.data(), x.data());
        return result;
    }

    /// New m x k matrix: this b.
    Matrix<T> operator*(const Matrix<T>& b) const
    {
        Matrix<T> result(m_rows, b.numColumns());
        multiplyMatrix(result, b);
        return result;
    }

    /// New band matrix this b with kl + b.kl sub- and ku + b.ku super-diagonals.
    BandMatrix operator*(const BandMatrix& b) const
    {
        BandMatrix result(m_rows, b.m_columns, m_sub + b.m_sub, m_super + b.m_super);
        result.setProduct(*this, b);
        return result;
    }

    /// Computes diagonal d of a b into this matrix's diagonal d, aligning a's
    /// row run with b's column run on their common index.
    void setProductDiagonal(int32_t d, const BandMatrix& a, const BandMatrix& b)
    {
        if (!inBand(d))
            return;
        uint32_t i0, j0;
        diagonalStart(d, i0, j0);
        T* out = run(d, 0);
        const uint32_t len = runLength(d);
        for (uint32_t k = 0; k < len; ++k)
            out[k] = productElement(a, b, i0 + k, j0 + k);
    }

    /// this = a b over this matrix's kept diagonals (a is m x p, b is p x n).
    void setProduct(const BandMatrix& a, const BandMatrix& b)
    {
        for (int32_t d = -int32_t(m_sub); d <= int32_t(m_super); ++d)
            setProductDiagonal(d, a, b);
    }

    /// this = a b for a product known to be symmetric: the upper diagonals are
    /// computed and mirrored into the lower ones.
    void setSymmetricProduct(const BandMatrix& a, const BandMatrix& b)
    {
        for (int32_t d = 0; d <= int32_t(m_super); ++d)
            setProductDiagonal(d, a, b);
        symmetriseFromUpper();
    }

    /// Row i multiplied by factors[i] for every row (this = D this).
    void scaleRows(const T* factors)
    {
        for (uint32_t i = 0; i < m_rows; ++i)
            scaleRow(i, factors[i]);
    }

    // ---- Reductions --------------------------------------------------------

    /// Sum of the main diagonal's elements; 0 for a matrix without rows.
    T trace() const
    {
        T sum = T(0);
        if (isEmpty())
            return sum;
        const T* p = run(0, 0);
        const uint32_t len = runLength(0);
        for (uint32_t k = 0; k < len; ++k)
            sum += p[k];
        return sum;
    }

    /// Frobenius norm: the overflow-safe Euclidean norm of every storage cell.
    T norm() const
    {
        return euclideanNorm(uint32_t(std::size_t(m_storage.numRows()) * m_storage.numColumns()), m_storage.data());
    }

private:
    bool isWide() const { return m_rows < m_columns; }
    uint32_t stride() const { return m_storage.numRows(); }
    bool inBand(int32_t d) const { return d >= -int32_t(m_sub) && d <= int32_t(m_super); }

    T* cell(uint32_t r, uint32_t c) { return m_storage.data() + r + std::size_t(c) * stride(); }
    const T* cell(uint32_t r, uint32_t c) const { return m_storage.data() + r + std::size_t(c) * stride(); }

    /// First storage row of diagonal d's run (d in the band).
    uint32_t runStart(int32_t d) const
    {
        if (isWide())
            return d < 0 ? uint32_t(-d) : 0;
        return d > 0 ? uint32_t(d) : 0;
    }

    /// Length of diagonal d's run (d in the band); 0 for a diagonal that
    /// does not reach into the matrix.
    uint32_t runLength(int32_t d) const
    {
        const int64_t m = m_rows, n = m_columns;
        int64_t len;
        if (isWide())
            len = d >= 0 ? std::min(m, n - d) : m + d;
        else
            len = d <= 0 ? std::min(n, m + d) : n - d;
        return len > 0 ? uint32_t(len) : 0;
    }

    /// Cell of element k of diagonal d (the null array of an empty storage as it is).
    T* run(int32_t d, uint32_t k)
    {
        return isEmpty() ? m_storage.data() : cell(runStart(d) + k, uint32_t(int32_t(m_sub) + d));
    }
    const T* run(int32_t d, uint32_t k) const
    {
        return isEmpty() ? m_storage.data() : cell(runStart(d) + k, uint32_t(int32_t(m_sub) + d));
    }

    template <typename F>
    void forDiagonal(int32_t d, F f)
    {
        if (!inBand(d))
            return;
        T* p = run(d, 0);
        const uint32_t len = runLength(d);
        for (uint32_t k = 0; k < len; ++k)
            f(p[k]);
    }

    template <typename F>
    void forBand(F f)
    {
        for (int32_t d = -int32_t(m_sub); d <= int32_t(m_super); ++d)
            forDiagonal(d, f);
    }

    /// Visits every band element with its matrix position.
    template <typename F>
    void forBandAt(F f)
    {
        for (int32_t d = -int32_t(m_sub); d <= int32_t(m_super); ++d) {
            uint32_t i0, j0;
            diagonalStart(d, i0, j0);
            T* p = run(d, 0);
            const uint32_t len = runLength(d);
            for (uint32_t k = 0; k < len; ++k)
                f(p[k], i0 + k, j0 + k);
        }
    }

    /// Applies f(thisElement, bElement) over b's kept diagonals.
    template <typename F>
    void combineDiagonals(const BandMatrix& b, F f)
    {
        for (int32_t d = -int32_t(b.m_sub); d <= int32_t(b.m_super); ++d) {
            T* p = run(d, 0);
            const T* q = b.run(d, 0);
            const uint32_t len = b.runLength(d);
            for (uint32_t k = 0; k < len; ++k)
                f(p[k], q[k]);
        }
    }

    /// Calls f(cell, k) for each column firstColumn + k of the window that
    /// lies in row i's band.
    template <typename Cell, typename F>
    static void forWindow(Cell* base, int32_t step, uint32_t bandFirst, uint32_t bandCount, uint32_t first,
                          uint32_t count, F f)
    {
        if (bandCount == 0 || count == 0)
            return;
        const uint64_t lo = std::max<uint64_t>(bandFirst, first);
        const uint64_t hi = std::min<uint64_t>(uint64_t(bandFirst) + bandCount, uint64_t(first) + count);
        for (uint64_t c = lo; c < hi; ++c)
            f(base[std::ptrdiff_t(c - bandFirst) * step], uint32_t(c - first));
    }

    template <typename F>
    void forRowWindow(uint32_t i, uint32_t first, uint32_t count, F f)
    {
        uint32_t sr, sc, bandFirst, bandCount;
        const int32_t step = getRowSpan(i, sr, sc, bandFirst, bandCount);
        if (bandCount != 0)
            forWindow(cell(sr, sc), step, bandFirst, bandCount, first, count, f);
    }
    template <typename F>
    void forRowWindow(uint32_t i, uint32_t first, uint32_t count, F f) const
    {
        uint32_t sr, sc, bandFirst, bandCount;
        const int32_t step = getRowSpan(i, sr, sc, bandFirst, bandCount);
        if (bandCount != 0)
            forWindow(cell(sr, sc), step, bandFirst, bandCount, first, count, f);
    }
    template <typename F>
    void forColumnWindow(uint32_t j, uint32_t first, uint32_t count, F f)
    {
        uint32_t sr, sc, bandFirst, bandCount;
        const int32_t step = getColumnSpan(j, sr, sc, bandFirst, bandCount);
        if (bandCount != 0)
            forWindow(cell(sr, sc), step, bandFirst, bandCount, first, count, f);
    }
    template <typename F>
    void forColumnWindow(uint32_t j, uint32_t first, uint32_t count, F f) const
    {
        uint32_t sr, sc, bandFirst, bandCount;
        const int32_t step = getColumnSpan(j, sr, sc, bandFirst, bandCount);
        if (bandCount != 0)
            forWindow(cell(sr, sc), step, bandFirst, bandCount, first, count, f);
    }

    /// Sum over t of p[t * step] * x[t], accumulated as product + sum from the first term.
    static T dotRun(const T* p, int32_t step, const T* x, uint32_t count)
    {
        T sum = p[0] * x[0];
        for (uint32_t t = 1; t < count; ++t)
            sum = p[std::ptrdiff_t(t) * step] * x[t] + sum;
        return sum;
    }

    /// Element (i, j) of a b from a's row run and b's column run.
    static T productElement(const BandMatrix& a, const BandMatrix& b, uint32_t i, uint32_t j)
    {
        uint32_t ar, ac, ca, na, br, bc, rb, nb;
        const int32_t sa = a.getRowSpan(i, ar, ac, ca, na);
        const int32_t sb = b.getColumnSpan(j, br, bc, rb, nb);
        if (na == 0 || nb == 0)
            return T(0);
        const T* pa = a.cell(ar, ac);
        const T* pb = b.cell(br, bc);
        if (ca > rb) {
            const uint32_t skip = ca - rb;
            if (skip >= nb)
                return T(0);
            pb += std::ptrdiff_t(skip) * sb;
            nb -= skip;
        } else if (ca < rb) {
            const uint32_t skip = rb - ca;
            if (skip >= na)
                return T(0);
            pa += std::ptrdiff_t(skip) * sa;
            na -= skip;
        }
        T sum = T(0);
        const uint32_t count = std::min(na, nb);
        for (uint32_t t = 0; t < count; ++t)
            sum = pa[std::ptrdiff_t(t) * sa] * pb[std::ptrdiff_t(t) * sb] + sum;
        return sum;
    }

    /// The storage steps of a transposition: reverse the storage columns and,
    /// for a square matrix, move each run to where the transpose keeps it.
    static void transposeStorage(Matrix<T>& st, uint32_t m, uint32_t n, uint32_t kl, uint32_t ku)
    {
        const uint32_t last = kl + ku;
        const uint32_t rows = st.numRows();
        if (rows == 0)
            return;
        for (uint32_t c = 0; c < (last + 1) / 2; ++c)
            for (uint32_t r = 0; r < rows; ++r)
                std::swap(st.element(r, c), st.element(r, last - c));
        if (m != n)
            return;
        for (uint32_t c = 0; c < ku; ++c)
            shiftStorageColumn(st, c, -int32_t(ku - c));
        for (uint32_t t = 0; t < kl; ++t)
            shiftStorageColumn(st, last - t, int32_t(kl - t));
    }

    /// Moves a storage column's cells up (shift < 0) or down (shift > 0),
    /// filling the vacated cells with 0.
    static void shiftStorageColumn(Matrix<T>& st, uint32_t c, int32_t shift)
    {
        const int64_t rows = st.numRows();
        T* p = st.data() + std::size_t(c) * std::size_t(rows);
        const int64_t s = std::min<int64_t>(shift < 0 ? -int64_t(shift) : shift, rows);
        if (shift < 0) {
            for (int64_t r = 0; r + s < rows; ++r)
                p[r] = p[r + s];
            for (int64_t r = rows - s; r < rows; ++r)
                p[r] = T(0);
        } else if (shift > 0) {
            for (int64_t r = rows - 1; r >= s; --r)
                p[r] = p[r - s];
            for (int64_t r = 0; r < s; ++r)
                p[r] = T(0);
        }
    }

    uint32_t m_rows = 0;
    uint32_t m_columns = 0;
    uint32_t m_sub = 0;
    uint32_t m_super = 0;
    Matrix<T> m_storage;
};

/// Prints dimensions, band counts, the storage, each diagonal on one line and
/// the dense form.
template <typename T>
std::ostream& operator<<(std::ostream& os, const BandMatrix<T>& a)
{
    os << "dim : " << a.numRows() << " " << a.numColumns() << " " << std::endl;
    os << "sub : " << int32_t(a.numSubDiagonals()) << ", super : " << int32_t(a.numSuperDiagonals()) << std::endl;
    os << std::endl << "Data:" << std::endl << a.storage() << std::endl;
    os << std::endl << "Diags:" << std::endl;
    for (int32_t d = -int32_t(a.numSubDiagonals()); d <= int32_t(a.numSuperDiagonals()); ++d) {
        const uint32_t len = a.diagonalLength(d);
        for (uint32_t k = 0; k < len; ++k)
            os << a.diagonalElement(d, k) << " ";
        os << std::endl;
    }
    os << std::endl << "Matrix.full:" << std::endl << a.toFull() << std::endl;
    return os;
}

} // namespace KQP
