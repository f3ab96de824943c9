#pragma once

// Block Householder least-squares solver: A X ≈ B by orthogonal
// triangularisation and back substitution.
//
// Band form: A keeps only the k columns (band width) that a row touches, and
// consecutive rows are grouped into blocks that share one window of unknowns
// (block b's window is unknowns blockColumns[b] ... blockColumns[b] + k - 1).
// Dense systems are the special case of one block at column 0 with k equal to
// the number of unknowns. The class also inverts square matrices and forms
// the left pseudo-inverse (AᵀA)⁻¹Aᵀ of tall ones.
//
// Caller invariants: block columns do not decrease and consecutive ones differ
// by at most k; block rows sum to at most the rows of A; the unknowns equal
// numBlockUnknowns(k, blockColumns). All storage is allocated by the
// constructors; a solve allocates nothing.

#include "numerics/dense/Matrix.h"
#include "numerics/dense/Norms.h"
#include "numerics/dense/Vector.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace KQP {

/// Unknowns covered by block windows of width k starting at blockColumns:
/// k plus the sum of the steps between consecutive block columns.
inline uint32_t numBlockUnknowns(uint32_t k, const Vector<int>& blockColumns)
{
    int64_t unknowns = k;
    for (uint32_t i = 1; i < blockColumns.size(); ++i)
        unknowns += blockColumns[i] - blockColumns[i - 1];
    return uint32_t(unknowns);
}

template <typename T>
class LeastSquaresSolver {
public:
    /// Status values.
    static constexpr int32_t kSolved = 0;
    static constexpr int32_t kRankDeficient = 1;
    static constexpr int32_t kNotSolved = 2;

    /// Inversion mode for an r x c matrix: inverts a square A, or forms the
    /// left pseudo-inverse (AᵀA)⁻¹Aᵀ of a tall one, into the solution (c x r).
    explicit LeastSquaresSolver(const Matrix<T>& a) : LeastSquaresSolver(a.numRows(), a.numColumns()) { invert(a); }

    /// Inversion mode sized for an r x c matrix, not solved (status 2).
    LeastSquaresSolver(uint32_t rows, uint32_t columns)
        : m_matrix(columns, columns), m_solution(columns, rows), m_rightHandSides(columns, columns),
          m_blockRows(1, int(columns)), m_blockColumns(1, 0), m_work(columns), m_householder(columns),
          m_scaled(columns), m_blockShifts(1)
    {
        if (rows != columns) {
            Matrix<T>(columns, rows).swap(m_transpose);
            Matrix<T>(columns, columns).swap(m_normalInverse);
        }
    }

    /// Dense mode: solves A X ≈ B at once (one block of all rows at column 0).
    LeastSquaresSolver(const Matrix<T>& a, const Matrix<T>& b)
        : LeastSquaresSolver(a.numRows(), a.numColumns(), b.numColumns())
    {
        m_matrix = a;
        m_rightHandSides = b;
        m_status = solveBlocks(m_solution);
    }

    /// Dense mode sized: rows x unknowns system, not solved (status 2).
    LeastSquaresSolver(uint32_t rows, uint32_t unknowns, uint32_t numRightHandSides)
        : m_matrix(rows, unknowns), m_solution(unknowns, numRightHandSides), m_rightHandSides(rows, numRightHandSides),
          m_blockRows(1, int(rows)), m_blockColumns(1, 0), m_work(rows), m_householder(rows), m_scaled(rows),
          m_blockShifts(1)
    {
    }

    /// Block mode: copies the band system and its blocks and solves at once.
    LeastSquaresSolver(const Matrix<T>& a, const Matrix<T>& b, const Vector<int>& blockRows,
                       const Vector<int>& blockColumns)
        : m_matrix(a), m_solution(numBlockUnknowns(a.numColumns(), blockColumns), b.numColumns()), m_rightHandSides(b),
          m_blockRows(blockRows), m_blockColumns(blockColumns), m_work(a.numRows()), m_householder(a.numRows()),
          m_scaled(a.numRows()), m_blockShifts(blockRows.size())
    {
        m_status = solveBlocks(m_solution);
    }

    /// Block mode sized from the block columns; block rows unset; status 2.
    LeastSquaresSolver(uint32_t rows, uint32_t bandWidth, uint32_t numRightHandSides, const Vector<int>& blockColumns)
        : m_matrix(rows, bandWidth), m_solution(numBlockUnknowns(bandWidth, blockColumns), numRightHandSides),
          m_rightHandSides(rows, numRightHandSides), m_blockRows(blockColumns.size()), m_blockColumns(blockColumns),
          m_work(rows), m_householder(rows), m_scaled(rows), m_blockShifts(blockColumns.size())
    {
    }

    /// Block mode sized: block vectors of blockCount entries (unset) and the
    /// given number of unknowns; the caller fills A, B and the blocks; status 2.
    LeastSquaresSolver(uint32_t rows, uint32_t bandWidth, uint32_t numRightHandSides, uint32_t blockCount,
                       uint32_t unknowns)
        : m_matrix(rows, bandWidth), m_solution(unknowns, numRightHandSides), m_rightHandSides(rows, numRightHandSides),
          m_blockRows(blockCount), m_blockColumns(blockCount), m_work(rows), m_householder(rows), m_scaled(rows),
          m_blockShifts(blockCount)
    {
    }

    LeastSquaresSolver(const LeastSquaresSolver&) = default;
    LeastSquaresSolver& operator=(const LeastSquaresSolver&) = delete;
    ~LeastSquaresSolver() = default;

    /// Inverts a square A (solution = A⁻¹) or, for a tall A, sets the solution
    /// to (AᵀA)⁻¹Aᵀ; a failed normal-equation solve leaves the solution as it
    /// was. Returns the status.
    int32_t invert(const Matrix<T>& a)
    {
        setIdentity(m_rightHandSides);
        if (a.numRows() == a.numColumns()) {
            m_matrix = a;
            m_status = solveBlocks(m_solution);
            return m_status;
        }
        for (uint32_t r = 0; r < a.numRows(); ++r)
            for (uint32_t c = 0; c < a.numColumns(); ++c)
                m_transpose.element(c, r) = a.element(r, c);
        multiply(m_matrix, m_transpose, a);
        m_status = solveBlocks(m_normalInverse);
        if (m_status == kSolved)
            multiply(m_solution, m_normalInverse, m_transpose);
        return m_status;
    }

    /// Copies A and B into the existing storage and solves. Returns the status.
    int32_t solve(const Matrix<T>& a, const Matrix<T>& b)
    {
        if (&a != &m_matrix)
            m_matrix = a;
        if (&b != &m_rightHandSides)
            m_rightHandSides = b;
        m_status = solveBlocks(m_solution);
        return m_status;
    }

    /// Copies the band system and its blocks into the existing storage (each
    /// may be this solver's own member) and solves. Returns the status.
    int32_t solve(const Matrix<T>& a, const Matrix<T>& b, const Vector<int>& blockRows, const Vector<int>& blockColumns)
    {
        if (&blockRows != &m_blockRows)
            m_blockRows = blockRows;
        if (&blockColumns != &m_blockColumns)
            m_blockColumns = blockColumns;
        return solve(a, b);
    }

    /// Householder reduction block by block, then back substitution into x.
    /// Returns 0, or 1 when fewer pivots than unknowns were accepted (x all 0).
    ///
    /// Each block's rows are reduced over the whole window, not only over the
    /// unknowns it eliminates: the rows beyond the window's width are then
    /// zero in A and are dropped, so at most k - s rows are carried into the
    /// next block. Carrying every unreduced row instead made a fit of many
    /// samples per unknown cost rows × unknowns (10,000 samples of a path
    /// spent a third of the motion analysis here). Only the residual rows of
    /// Qᵀ B are lost, and nothing reads them.
    int32_t solveBlocks(Matrix<T>& x)
    {
        x.set(T(0));
        const uint32_t blocks = m_blockRows.size();
        const int64_t k = m_matrix.numColumns();
        const uint32_t unknowns = x.numRows();
        for (uint32_t b = 0; b + 1 < blocks; ++b)
            m_blockShifts[b] = m_blockColumns[b + 1] - m_blockColumns[b];
        if (blocks > 0)
            m_blockShifts[blocks - 1] = int(k);

        m_rank = 0;
        int64_t r = 0;     // the next pivot row, which is also the next unknown
        int64_t last = -1; // the last working row
        int64_t next = 0;  // the first row of A not yet taken in
        int64_t s = 0;
        for (uint32_t b = 0; b < blocks; ++b) {
            if (r <= last)
                shiftRowsLeft(r, last, s);
            const int64_t rows = m_blockRows[b];
            if (next != last + 1)
                moveRowsUp(next, last + 1, rows);
            next += rows;
            last += rows;
            s = m_blockShifts[b];
            for (int64_t j = 0; j < s; ++j, ++r) {
                if (last < r)
                    continue;
                if (reflect(uint32_t(r), uint32_t(last), uint32_t(j)))
                    ++m_rank;
            }
            if (b + 1 == blocks)
                break;
            // The window's later unknowns: no pivots yet, only a smaller
            // carry. A column already below the tolerance is left alone.
            for (int64_t j = s; j < k && r + (j - s) < last; ++j)
                reflect(uint32_t(r + (j - s)), uint32_t(last), uint32_t(j));
            last = std::min(last, r + (k - s) - 1);
        }
        if (m_rank < unknowns)
            return kRankDeficient;

        backSubstitute(x);
        return kSolved;
    }

    /// The system matrix; holds the triangular factor after a solve.
    Matrix<T>& getMatrix() { return m_matrix; }
    /// The system matrix; holds the triangular factor after a solve.
    const Matrix<T>& getMatrix() const { return m_matrix; }
    /// The right-hand sides; hold Qᵀ B after a solve.
    Matrix<T>& getRightHandSides() { return m_rightHandSides; }
    /// The right-hand sides; hold Qᵀ B after a solve.
    const Matrix<T>& getRightHandSides() const { return m_rightHandSides; }
    /// The solution: one row per unknown, one column per right-hand side.
    Matrix<T>& getSolution() { return m_solution; }
    /// The solution: one row per unknown, one column per right-hand side.
    const Matrix<T>& getSolution() const { return m_solution; }
    /// Rows of each block.
    Vector<int>& getBlockRows() { return m_blockRows; }
    /// Rows of each block.
    const Vector<int>& getBlockRows() const { return m_blockRows; }
    /// First unknown of each block's window.
    Vector<int>& getBlockColumns() { return m_blockColumns; }
    /// First unknown of each block's window.
    const Vector<int>& getBlockColumns() const { return m_blockColumns; }
    /// Unknowns eliminated in each block by the last solve.
    const Vector<int>& getBlockShifts() const { return m_blockShifts; }
    /// Absolute pivot threshold.
    T getTolerance() const { return m_tolerance; }
    /// Sets the absolute pivot threshold.
    void setTolerance(T tolerance) { m_tolerance = tolerance; }
    /// 0 solved, 1 rank deficient, 2 not yet solved.
    int32_t getStatus() const { return m_status; }
    /// True when the status is not 0.
    bool hasFailed() const { return m_status != kSolved; }
    /// Pivots accepted by the last solve.
    uint32_t getRank() const { return m_rank; }

    /// Default pivot threshold of the element type.
    static constexpr T defaultTolerance() { return sizeof(T) == sizeof(float) ? T(1e-5) : T(1e-14); }

private:
    /// Moves rows first ... last of A left by s columns, zero-filling on the right.
    void shiftRowsLeft(int64_t first, int64_t last, int64_t s)
    {
        const int64_t k = m_matrix.numColumns();
        for (int64_t row = first; row <= last; ++row) {
            for (int64_t c = 0; c < k; ++c)
                m_matrix.element(uint32_t(row), uint32_t(c)) =
                    c + s < k ? m_matrix.element(uint32_t(row), uint32_t(c + s)) : T(0);
        }
    }

    /// Moves `count` rows of A and B from row `from` up to row `to` (to < from).
    void moveRowsUp(int64_t from, int64_t to, int64_t count)
    {
        for (int64_t q = 0; q < count; ++q) {
            for (uint32_t c = 0; c < m_matrix.numColumns(); ++c)
                m_matrix.element(uint32_t(to + q), c) = m_matrix.element(uint32_t(from + q), c);
            for (uint32_t c = 0; c < m_rightHandSides.numColumns(); ++c)
                m_rightHandSides.element(uint32_t(to + q), c) = m_rightHandSides.element(uint32_t(from + q), c);
        }
    }

    /// Householder reflection of rows r ... last that zeroes column j below
    /// row r, applied to A and B. False (nothing changed) when the column's
    /// remaining norm is below the tolerance.
    bool reflect(uint32_t r, uint32_t last, uint32_t j)
    {
        const uint32_t len = last - r + 1;
        T* w = m_householder.data();
        T* u = m_scaled.data();
        for (uint32_t q = 0; q < len; ++q)
            w[q] = m_matrix.element(r + q, j);
        const T nu = euclideanNorm(len, w);
        if (!(m_tolerance <= nu))
            return false;
        T beta;
        if (w[0] >= T(0)) {
            w[0] = w[0] + nu;
            beta = w[0] * nu;
        } else {
            w[0] = w[0] - nu;
            beta = -w[0] * nu;
        }
        for (uint32_t q = 0; q < len; ++q)
            u[q] = w[q] / beta;
        for (uint32_t c = 0; c < m_matrix.numColumns(); ++c)
            applyReflection(m_matrix, r, len, c);
        for (uint32_t c = 0; c < m_rightHandSides.numColumns(); ++c)
            applyReflection(m_rightHandSides, r, len, c);
        return true;
    }

    /// z = M[r ... r + len - 1, c]; z -= (w · z) u.
    void applyReflection(Matrix<T>& mat, uint32_t r, uint32_t len, uint32_t c)
    {
        T* z = m_work.data();
        const T* w = m_householder.data();
        const T* u = m_scaled.data();
        for (uint32_t q = 0; q < len; ++q)
            z[q] = mat.element(r + q, c);
        T d = T(0);
        for (uint32_t q = 0; q < len; ++q)
            d += w[q] * z[q];
        for (uint32_t q = 0; q < len; ++q)
            mat.element(r + q, c) = z[q] - d * u[q];
    }

    /// Back substitution over the blocks from last to first.
    void backSubstitute(Matrix<T>& x)
    {
        const int64_t k = m_matrix.numColumns();
        int64_t r = x.numRows();
        for (uint32_t b = m_blockRows.size(); b-- > 0;) {
            const int64_t s = m_blockShifts[b];
            r -= s;
            for (uint32_t c = 0; c < m_rightHandSides.numColumns(); ++c) {
                T* z = m_work.data();
                for (int64_t i = 0; i < s; ++i)
                    z[i] = m_rightHandSides.element(uint32_t(r + i), c);
                // Unknowns of later blocks that this block's rows also touch.
                for (int64_t i = 0; i < s; ++i)
                    for (int64_t q = 0; q < k - s; ++q)
                        z[i] -= m_matrix.element(uint32_t(r + i), uint32_t(s + q)) * x.element(uint32_t(r + s + q), c);
                for (int64_t i = 0; i < s; ++i)
                    m_rightHandSides.element(uint32_t(r + i), c) = z[i];
                for (int64_t i = s; i-- > 0;) {
                    const T xi = z[i] / m_matrix.element(uint32_t(r + i), uint32_t(i));
                    for (int64_t q = 0; q < i; ++q)
                        z[q] -= m_matrix.element(uint32_t(r + q), uint32_t(i)) * xi;
                    x.element(uint32_t(r + i), c) = xi;
                }
            }
        }
    }

    static void setIdentity(Matrix<T>& m)
    {
        m.set(T(0));
        for (uint32_t i = 0; i < m.numRows() && i < m.numColumns(); ++i)
            m.element(i, i) = T(1);
    }

    /// out = a b (out already a's rows x b's columns).
    static void multiply(Matrix<T>& out, const Matrix<T>& a, const Matrix<T>& b)
    {
        for (uint32_t r = 0; r < out.numRows(); ++r)
            for (uint32_t c = 0; c < out.numColumns(); ++c) {
                T sum = T(0);
                for (uint32_t q = 0; q < a.numColumns(); ++q)
                    sum += a.element(r, q) * b.element(q, c);
                out.element(r, c) = sum;
            }
    }

    Matrix<T> m_matrix;
    Matrix<T> m_solution;
    Matrix<T> m_rightHandSides;
    Vector<int> m_blockRows;
    Vector<int> m_blockColumns;
    uint32_t m_rank = 0;
    T m_tolerance = defaultTolerance();
    int32_t m_status = kNotSolved;
    Vector<T> m_work;
    Vector<T> m_householder;
    Vector<T> m_scaled;
    Vector<int> m_blockShifts;
    Matrix<T> m_transpose;
    Matrix<T> m_normalInverse;
};

} // namespace KQP
