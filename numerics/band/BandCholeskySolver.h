#pragma once

// Band Cholesky solver: A X = B for a symmetric positive-definite n x n band
// matrix A with p super-diagonals. A = L Lᵀ is factorised in place into the
// solver's own band-matrix base (L: p sub-diagonals, none above), and each
// right-hand side is solved by a forward and a back substitution with L.
// Only A's main diagonal and super-diagonals are read.
//
// All buffers are allocated by the constructor and reused by every later
// factorisation and solve. Shapes are the caller's preconditions.

#include "numerics/band/BandMatrix.h"
#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <cmath>
#include <cstdint>

namespace KQP {

template <typename T>
class BandCholeskySolver : public BandMatrix<T> {
public:
    /// Factorises a and, on success, solves for every column of b.
    BandCholeskySolver(const BandMatrix<T>& a, const Matrix<T>& b) : BandCholeskySolver(a, b.numRows(), b.numColumns())
    {
        if (factorise(a) == 0)
            solveColumns(b);
    }

    /// Factorises a and, on success, solves for b (solution column 0).
    BandCholeskySolver(const BandMatrix<T>& a, const Vector<T>& b) : BandCholeskySolver(a, b.size(), 1)
    {
        if (factorise(a) == 0)
            solveVector(b);
    }

    /// Factorises a and, on success, writes its inverse into the solution.
    explicit BandCholeskySolver(const BandMatrix<T>& a) : BandCholeskySolver(a, a.numRows(), a.numRows()) { invert(a); }

    /// Sized for a later solve: n x n with band width p and k right-hand sides;
    /// status 2, zero factor, unset solution.
    BandCholeskySolver(uint32_t size, uint32_t bandWidth, uint32_t numRightHandSides)
        : BandMatrix<T>(size, size, bandWidth, 0), m_solution(size, numRightHandSides), m_work(size),
          m_row(bandWidth + 1)
    {
    }

    /// Sized for a later `invert`: n x n solution.
    BandCholeskySolver(uint32_t size, uint32_t bandWidth) : BandCholeskySolver(size, bandWidth, size) {}

    BandCholeskySolver(const BandCholeskySolver&) = default;
    BandCholeskySolver& operator=(const BandCholeskySolver&) = delete;
    ~BandCholeskySolver() = default;

    /// Loads a's upper band and factorises it; returns the status (0 or 1).
    int32_t factorise(const BandMatrix<T>& a)
    {
        loadUpperBand(a);
        m_status = decompose();
        return m_status;
    }

    /// Factorises a and, on success, solves for the columns of b (b must have
    /// the solution's shape). Returns the status.
    int32_t solve(const BandMatrix<T>& a, const Matrix<T>& b)
    {
        if (factorise(a) == 0)
            solveColumns(b);
        return m_status;
    }

    /// Factorises a and, on success, solves for b into solution column 0.
    int32_t solve(const BandMatrix<T>& a, const Vector<T>& b)
    {
        if (factorise(a) == 0)
            solveVector(b);
        return m_status;
    }

    /// Factorises a and, on success, writes A⁻¹ into the (n x n) solution.
    int32_t invert(const BandMatrix<T>& a)
    {
        if (factorise(a) != 0)
            return m_status;
        const uint32_t n = size();
        for (uint32_t c = 0; c < n; ++c) {
            m_work.set(T(0));
            m_work[c] = T(1);
            substitute(m_work);
            writeSolutionColumn(c);
        }
        return m_status;
    }

    /// Solves L Lᵀ y = column c of b for every column, into the solution.
    void solveColumns(const Matrix<T>& b)
    {
        for (uint32_t c = 0; c < b.numColumns(); ++c) {
            for (uint32_t r = 0; r < b.numRows(); ++r)
                m_work[r] = b.element(r, c);
            substitute(m_work);
            writeSolutionColumn(c);
        }
    }

    /// Solves L Lᵀ y = x in place (x holds n values).
    void substitute(Vector<T>& x)
    {
        const uint32_t n = size();
        const uint32_t p = bandWidth();
        T* r = m_row.data();
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t q = std::min(p + 1, n - i);
            this->getColumn(i, i, q, r);
            x[i] = x[i] / r[0];
            for (uint32_t k = 1; k < q; ++k)
                x[i + k] = x[i + k] - x[i] * r[k];
        }
        for (uint32_t i = n; i-- > 0;) {
            const uint32_t q = std::min(p, i);
            this->getRow(i, i - q, q + 1, r);
            x[i] = x[i] / r[q];
            for (uint32_t k = 1; k <= q; ++k)
                x[i - k] = x[i - k] - x[i] * r[q - k];
        }
    }

    /// Copies a's diagonals 0 to p into the factor's diagonals 0 to -p.
    void loadUpperBand(const BandMatrix<T>& a)
    {
        for (int32_t d = 0; d <= int32_t(bandWidth()); ++d) {
            a.getDiagonal(d, m_work.data());
            this->setDiagonal(-d, m_work.data());
        }
    }

    /// Factorises the loaded band in place, row by row. Returns 0, or 1 at the
    /// first pivot (the square of L's diagonal element, which is the pivot an
    /// elimination without row exchanges would meet) that is not greater than
    /// 0 or is below the pivot tolerance (rows from there on keep A).
    int32_t decompose()
    {
        const uint32_t n = size();
        const uint32_t p = bandWidth();
        T* r = m_row.data();
        T* t = m_work.data();
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t c0 = i > p ? i - p : 0;
            const uint32_t w = i - c0;
            this->getRow(i, c0, w + 1, r);
            for (uint32_t j = 0; j < w; ++j) {
                this->getRow(c0 + j, c0, j + 1, t);
                T s = r[j];
                for (uint32_t k = j; k-- > 0;)
                    s = s - r[k] * t[k];
                r[j] = s / t[j];
            }
            T s = r[w];
            for (uint32_t k = w; k-- > 0;)
                s = s - r[k] * r[k];
            if (s <= T(0) || s < m_pivotTolerance)
                return 1;
            r[w] = std::sqrt(s);
            this->setRow(i, c0, w + 1, r);
        }
        return 0;
    }

    /// Determinant of L: exp of the sum of the logs of its diagonal.
    T factorDeterminant()
    {
        this->getDiagonal(0, m_work.data());
        T sum = T(0);
        for (uint32_t k = 0; k < size(); ++k)
            sum += std::log(m_work[k]);
        return std::exp(sum);
    }

    /// The factor L (this solver's band-matrix base).
    BandMatrix<T>& factor() { return *this; }
    /// The factor L (this solver's band-matrix base).
    const BandMatrix<T>& factor() const { return *this; }
    /// The solution X.
    Matrix<T>& solution() { return m_solution; }
    /// The solution X.
    const Matrix<T>& solution() const { return m_solution; }
    /// Copies solution column 0 into out.
    void getSolution(Vector<T>& out) const
    {
        for (uint32_t r = 0; r < m_solution.numRows(); ++r)
            out[r] = m_solution.element(r, 0);
    }
    /// The smallest pivot a factorisation accepts (0 by default: any positive
    /// pivot). Callers that replace an inversion with a singularity tolerance
    /// set that tolerance here, so both refuse the same systems.
    void setPivotTolerance(T tolerance) { m_pivotTolerance = tolerance; }
    T getPivotTolerance() const { return m_pivotTolerance; }
    /// 0 solved, 1 not positive definite, 2 not yet solved.
    int32_t getStatus() const { return m_status; }
    /// True when the status is not 0.
    bool hasFailed() const { return m_status != 0; }

private:
    BandCholeskySolver(const BandMatrix<T>& a, uint32_t solutionRows, uint32_t solutionColumns)
        : BandMatrix<T>(a.numRows(), a.numColumns(), a.numSuperDiagonals(), 0),
          m_solution(solutionRows, solutionColumns), m_work(a.numRows()), m_row(a.numSuperDiagonals() + 1)
    {
    }

    uint32_t size() const { return this->numRows(); }
    uint32_t bandWidth() const { return this->numSubDiagonals(); }

    void solveVector(const Vector<T>& b)
    {
        m_work = b;
        substitute(m_work);
        writeSolutionColumn(0);
    }

    void writeSolutionColumn(uint32_t c)
    {
        for (uint32_t r = 0; r < m_solution.numRows(); ++r)
            m_solution.element(r, c) = m_work[r];
    }

    Matrix<T> m_solution;
    int32_t m_status = 2;
    T m_pivotTolerance = T(0);
    Vector<T> m_work;
    Vector<T> m_row;
};

} // namespace KQP
