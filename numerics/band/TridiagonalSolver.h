#pragma once

// Tridiagonal solver: A X = B for an n x n tridiagonal A and any number of
// right-hand sides, by Gaussian elimination without pivoting (the Thomas
// algorithm), with one extra rule for a zero first pivot: the first equation
// then fixes x1, which is eliminated, and the remaining n - 1 equations are
// solved for (x0, x2, x3, ...).
//
// Notation: a_i = A(i + 1, i), b_i = A(i, i), c_i = A(i, i + 1). A solve works
// in place: afterwards the matrix holds the scaled super-diagonal (and, after
// the zero-first-pivot rule, the rearranged diagonals) and the right-hand
// sides the eliminated values.

#include "numerics/band/BandMatrix.h"
#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <cstdint>

namespace KQP {

template <typename T>
class TridiagonalSolver {
public:
    /// Status values.
    static constexpr uint32_t kSolved = 0;
    static constexpr uint32_t kSingular = 1;
    static constexpr uint32_t kNotSolved = 2;

    /// Copies A (n x n, one sub- and one super-diagonal) and B, then solves.
    TridiagonalSolver(const BandMatrix<T>& a, const Matrix<T>& b)
        : m_matrix(a), m_solution(b.numRows(), b.numColumns()), m_rightHandSides(b)
    {
        m_status = run();
    }

    /// Builds A from its three diagonals (n - 1, n and n - 1 values, n = the
    /// size of diag), copies B, then solves.
    TridiagonalSolver(const Vector<T>& sub, const Vector<T>& diag, const Vector<T>& super, const Matrix<T>& b)
        : m_matrix(diag.size(), diag.size(), 1, 1), m_solution(b.numRows(), b.numColumns()), m_rightHandSides(b)
    {
        loadDiagonals(sub, diag, super);
        m_status = run();
    }

    /// Zero n x n tridiagonal matrix, n x m solution and right-hand sides
    /// (unset); status 2.
    TridiagonalSolver(uint32_t n, uint32_t m) : m_matrix(n, n, 1, 1), m_solution(n, m), m_rightHandSides(n, m) {}

    TridiagonalSolver(const TridiagonalSolver&) = default;
    TridiagonalSolver& operator=(const TridiagonalSolver&) = delete;
    ~TridiagonalSolver() = default;

    /// Copies A and B into the existing storage (shapes must agree), solves;
    /// returns and stores the status.
    uint32_t solve(const BandMatrix<T>& a, const Matrix<T>& b)
    {
        m_matrix = a;
        m_rightHandSides = b;
        m_status = run();
        return m_status;
    }

    /// Fills the existing matrix's diagonals from the vectors, copies B, solves.
    uint32_t solve(const Vector<T>& sub, const Vector<T>& diag, const Vector<T>& super, const Matrix<T>& b)
    {
        loadDiagonals(sub, diag, super);
        m_rightHandSides = b;
        m_status = run();
        return m_status;
    }

    /// The (worked-on) tridiagonal matrix.
    BandMatrix<T>& getMatrix() { return m_matrix; }
    /// The (worked-on) tridiagonal matrix.
    const BandMatrix<T>& getMatrix() const { return m_matrix; }
    /// The (eliminated) right-hand sides.
    Matrix<T>& getRightHandSides() { return m_rightHandSides; }
    /// The (eliminated) right-hand sides.
    const Matrix<T>& getRightHandSides() const { return m_rightHandSides; }
    /// The solution X; all zeros after status 1.
    Matrix<T>& getSolution() { return m_solution; }
    /// The solution X; all zeros after status 1.
    const Matrix<T>& getSolution() const { return m_solution; }
    /// 0 solved, 1 singular, 2 not yet solved.
    uint32_t getStatus() const { return m_status; }
    /// True when the status is not 0.
    bool hasFailed() const { return m_status != kSolved; }

protected:
    /// Solves the system already held in the matrix and right-hand sides;
    /// stores and returns the status.
    uint32_t solveInPlace()
    {
        m_status = run();
        return m_status;
    }

private:
    void loadDiagonals(const Vector<T>& sub, const Vector<T>& diag, const Vector<T>& super)
    {
        m_matrix.setDiagonal(-1, sub.data());
        m_matrix.setDiagonal(0, diag.data());
        m_matrix.setDiagonal(1, super.data());
    }

    T& a(uint32_t i) { return m_matrix.diagonalElement(-1, i); }
    T& b(uint32_t i) { return m_matrix.diagonalElement(0, i); }
    T& c(uint32_t i) { return m_matrix.diagonalElement(1, i); }
    T& r(uint32_t i, uint32_t col) { return m_rightHandSides.element(i, col); }

    uint32_t run()
    {
        const uint32_t n = m_matrix.numRows();
        const uint32_t k = m_rightHandSides.numColumns();
        m_solution.set(T(0));
        if (n == 0)
            return kSolved;

        uint32_t equations = n;
        bool reduced = false;
        if (b(0) == T(0)) {
            // One equation has no neighbour to take over the zero pivot.
            if (n < 2 || c(0) == T(0) || a(0) == T(0))
                return kSingular;
            reduceZeroFirstPivot(n, k);
            equations = n - 1;
            reduced = true;
        }

        // Forward sweep.
        for (uint32_t col = 0; col < k; ++col)
            r(0, col) = r(0, col) / b(0);
        T beta = b(0);
        for (uint32_t i = 1; i < equations; ++i) {
            c(i - 1) = c(i - 1) / beta;
            beta = b(i) - a(i - 1) * c(i - 1);
            if (beta == T(0)) {
                m_solution.set(T(0));
                return kSingular;
            }
            for (uint32_t col = 0; col < k; ++col)
                r(i, col) = (r(i, col) - a(i - 1) * r(i - 1, col)) / beta;
        }

        // Back substitution, written to each unknown's solution row.
        const auto solutionRow = [reduced](uint32_t i) { return reduced && i > 0 ? i + 1 : i; };
        for (uint32_t col = 0; col < k; ++col) {
            T next = r(equations - 1, col);
            m_solution.element(solutionRow(equations - 1), col) = next;
            for (uint32_t i = equations - 1; i-- > 0;) {
                next = r(i, col) - c(i) * next;
                m_solution.element(solutionRow(i), col) = next;
            }
        }
        return kSolved;
    }

    /// b_0 = 0: the first equation gives x1 = r0 / c0 (solution row 1). x1 is
    /// eliminated from equations 1 and 2, and the system becomes the n - 1
    /// equations in (x0, x2, x3, ...): diagonal (a0, b2, b3, ...), super-
    /// diagonal (c1, c2, ...), sub-diagonal (0, a2, a3, ...), right-hand sides
    /// (r1, r2, ...). Coefficients that a system of two equations lacks are
    /// never read.
    void reduceZeroFirstPivot(uint32_t n, uint32_t k)
    {
        for (uint32_t col = 0; col < k; ++col) {
            const T x1 = r(0, col) / c(0);
            m_solution.element(1, col) = x1;
            r(1, col) = r(1, col) - b(1) * x1;
            if (n > 2)
                r(2, col) = r(2, col) - a(1) * x1;
        }
        for (uint32_t row = 0; row + 1 < n; ++row)
            for (uint32_t col = 0; col < k; ++col)
                r(row, col) = r(row + 1, col);
        for (uint32_t col = 0; col < k; ++col)
            r(n - 1, col) = T(0);

        b(0) = a(0);
        for (uint32_t i = 1; i + 1 < n; ++i)
            b(i) = b(i + 1);
        b(n - 1) = T(0);
        for (uint32_t i = 0; i + 2 < n; ++i)
            c(i) = c(i + 1);
        c(n - 2) = T(0);
        a(0) = T(0);
        for (uint32_t i = 1; i + 2 < n; ++i)
            a(i) = a(i + 1);
        a(n - 2) = T(0);
    }

    BandMatrix<T> m_matrix;
    Matrix<T> m_solution;
    Matrix<T> m_rightHandSides;
    uint32_t m_status = kNotSolved;
};

} // namespace KQP
