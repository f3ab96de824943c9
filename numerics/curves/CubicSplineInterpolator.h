#pragma once

// C² cubic spline interpolation through a run of samples (rows of an n x d
// matrix) at strictly increasing parameters. The slopes s_i at the samples
// are the unknowns of a tridiagonal system solved by the base solver; each
// end carries a condition: a given first derivative (condition 0) or a given
// second derivative (any other value; the default, with value 0, gives the
// natural spline). The result is a piecewise cubic PPolyCurve whose
// breakpoints are the parameters.
//
// Status: 0 computed, 1 singular system, 2 not computed (fewer than two
// samples, parameters not strictly increasing or a parameter count different
// from the sample count; the curve's breakpoints and coefficients then stay 0).

#include "numerics/band/TridiagonalSolver.h"
#include "numerics/curves/PPolyCurve.h"
#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <cstdint>

namespace KQP {

template <typename T>
class CubicSplineInterpolator : public TridiagonalSolver<T> {
public:
    /// Natural spline through samples (n x d) at the given parameters.
    CubicSplineInterpolator(const Matrix<T>& samples, const Vector<T>& parameters)
        : CubicSplineInterpolator(samples.numRows(), samples.numColumns())
    {
        compute(samples, parameters);
    }

    /// Natural spline through samples at parameters 0, 1, ..., n - 1.
    explicit CubicSplineInterpolator(const Matrix<T>& samples)
        : CubicSplineInterpolator(samples.numRows(), samples.numColumns())
    {
        if (m_parameters.size() > 0)
            m_parameters.setLinearRange(T(0), T(m_parameters.size() - 1));
        compute(samples, m_parameters);
    }

    /// Spline with the given end conditions (0: first derivative given, other:
    /// second derivative given) and end values (d each).
    CubicSplineInterpolator(const Matrix<T>& samples, const Vector<T>& parameters, uint32_t startCondition,
                            const Vector<T>& startValues, uint32_t endCondition, const Vector<T>& endValues)
        : CubicSplineInterpolator(samples.numRows(), samples.numColumns())
    {
        m_startCondition = startCondition;
        m_endCondition = endCondition;
        setStartValues(startValues);
        setEndValues(endValues);
        compute(samples, parameters);
    }

    /// Sized for n samples of d values; nothing computed (status 2).
    CubicSplineInterpolator(uint32_t n, uint32_t d)
        : TridiagonalSolver<T>(n, d), m_startValues(d, T(0)), m_endValues(d, T(0)), m_spacings(n > 0 ? n - 1 : 0),
          m_differences(n > 0 ? n - 1 : 0, d), m_parameters(n),
          m_curve(n > 0 ? PPolyCurve<T>(4, d, n) : PPolyCurve<T>(4, d))
    {
        m_curve.getKnots().set(T(0));
        m_curve.getCoefficients().set(T(0));
    }

    CubicSplineInterpolator(const CubicSplineInterpolator&) = default;
    CubicSplineInterpolator& operator=(const CubicSplineInterpolator&) = delete;
    ~CubicSplineInterpolator() = default;

    /// 0: first derivative given at the first sample; other: second derivative.
    uint32_t getStartCondition() const { return m_startCondition; }
    /// Sets the start condition (the curve is computed by the constructors only).
    CubicSplineInterpolator& setStartCondition(uint32_t condition)
    {
        m_startCondition = condition;
        return *this;
    }
    /// 0: first derivative given at the last sample; other: second derivative.
    uint32_t getEndCondition() const { return m_endCondition; }
    /// Sets the end condition (the curve is computed by the constructors only).
    CubicSplineInterpolator& setEndCondition(uint32_t condition)
    {
        m_endCondition = condition;
        return *this;
    }
    /// The derivative given at the first sample (d values).
    Vector<T>& getStartValues() { return m_startValues; }
    /// The derivative given at the first sample (d values).
    const Vector<T>& getStartValues() const { return m_startValues; }
    /// The derivative given at the last sample (d values).
    Vector<T>& getEndValues() { return m_endValues; }
    /// The derivative given at the last sample (d values).
    const Vector<T>& getEndValues() const { return m_endValues; }
    /// Copies d values into the start values and returns them.
    Vector<T>& setStartValues(const Vector<T>& values)
    {
        m_startValues = values;
        return m_startValues;
    }
    /// Copies d values into the end values and returns them.
    Vector<T>& setEndValues(const Vector<T>& values)
    {
        m_endValues = values;
        return m_endValues;
    }

    /// The interpolating curve (order 4, breakpoints = the parameters).
    PPolyCurve<T>& getCurve() { return m_curve; }
    /// The interpolating curve (order 4, breakpoints = the parameters).
    const PPolyCurve<T>& getCurve() const { return m_curve; }

private:
    void compute(const Matrix<T>& y, const Vector<T>& x)
    {
        const uint32_t n = y.numRows();
        const uint32_t d = y.numColumns();
        if (n < 2 || x.size() != n)
            return;
        for (uint32_t i = 0; i + 1 < n; ++i) {
            m_spacings[i] = x[i + 1] - x[i];
            if (!(m_spacings[i] > T(0)))
                return;
        }
        for (uint32_t i = 0; i + 1 < n; ++i)
            for (uint32_t c = 0; c < d; ++c)
                m_differences.element(i, c) = (y.element(i + 1, c) - y.element(i, c)) / m_spacings[i];

        BandMatrix<T>& a = this->getMatrix();
        Matrix<T>& r = this->getRightHandSides();
        a.set(T(0));
        const Vector<T>& h = m_spacings;
        const Matrix<T>& dd = m_differences;
        for (uint32_t i = 1; i + 1 < n; ++i) {
            a.setElement(i, i - 1, h[i]);
            a.setElement(i, i, T(2) * (h[i - 1] + h[i]));
            a.setElement(i, i + 1, h[i - 1]);
            for (uint32_t c = 0; c < d; ++c)
                r.element(i, c) = T(3) * (h[i - 1] * dd.element(i, c) + h[i] * dd.element(i - 1, c));
        }
        if (m_startCondition != 0) {
            a.setElement(0, 0, T(2));
            a.setElement(0, 1, T(1));
            for (uint32_t c = 0; c < d; ++c)
                r.element(0, c) = T(3) * dd.element(0, c) - (h[0] / T(2)) * m_startValues[c];
        } else {
            a.setElement(0, 0, T(1));
            for (uint32_t c = 0; c < d; ++c)
                r.element(0, c) = m_startValues[c];
        }
        if (m_endCondition != 0) {
            a.setElement(n - 1, n - 2, T(1));
            a.setElement(n - 1, n - 1, T(2));
            for (uint32_t c = 0; c < d; ++c)
                r.element(n - 1, c) = T(3) * dd.element(n - 2, c) + (h[n - 2] / T(2)) * m_endValues[c];
        } else {
            a.setElement(n - 1, n - 1, T(1));
            for (uint32_t c = 0; c < d; ++c)
                r.element(n - 1, c) = m_endValues[c];
        }
        if (this->solveInPlace() != 0)
            return;

        // Span i in the local variable u = t - x_i: y_i + s_i u + c2 u² + c3 u³.
        const Matrix<T>& s = this->getSolution();
        Matrix<T>& coefficients = m_curve.getCoefficients();
        const uint32_t spans = n - 1;
        for (uint32_t i = 0; i < spans; ++i) {
            const T hi = h[i];
            for (uint32_t c = 0; c < d; ++c) {
                const T s0 = s.element(i, c);
                const T s1 = s.element(i + 1, c);
                const T di = dd.element(i, c);
                const uint32_t column = c * spans + i;
                coefficients.element(0, column) = y.element(i, c);
                coefficients.element(1, column) = s0;
                coefficients.element(2, column) = (di - s0) / hi - (s0 + s1 - T(2) * di) / hi;
                coefficients.element(3, column) = (s0 + s1 - T(2) * di) / (hi * hi);
            }
        }
        for (uint32_t i = 0; i < n; ++i)
            m_curve.getKnots()[i] = x[i];
    }

    uint32_t m_startCondition = 1;
    uint32_t m_endCondition = 1;
    Vector<T> m_startValues;
    Vector<T> m_endValues;
    Vector<T> m_spacings;
    Matrix<T> m_differences;
    Vector<T> m_parameters;
    PPolyCurve<T> m_curve;
};

} // namespace KQP
