#pragma once

// Smoothing spline (Reinsch's formulation) delivered as a cubic B-spline: the
// smoothest cubic curve whose weighted squared deviation from the samples,
// E = Σ wᵢ |yᵢ − f(xᵢ)|², equals the tolerance τ.
//
// For a smoothing parameter ρ the curve's second derivatives at the interior
// parameters are ρ u, where (M + ρ R) u = Qᵀ Y with R the tridiagonal spline
// matrix, Qᵀ the second-difference operator and M = Qᵀ diag(1/w) Q, all band
// matrices. ρ is searched (one Newton step, then secant steps on
// g(ρ) = 1/√E(ρ) − 1/√τ) until E is within accuracy · τ of τ. The curve is
// the double integral of the piecewise-linear second derivative plus the
// straight line that restores the smoothed values.
//
// Status: 0 fitted (converged, vanishing secant step, straight line already
// within the tolerance, 1 to 3 samples, or the interpolant for tolerance 0);
// 1 fitted, the search stopped early; 2 fitted, the trial limit was reached;
// 3 system not positive definite; 4 another solver failure; 5 parameters not
// strictly increasing; 6 bad input (no samples, count mismatch, a weight that
// is not positive, a negative or NaN tolerance with three or more samples, or
// a failed three-sample fit). The curve is replaced only by a fit that delivers one
// (codes 0 to 2); failures leave it as it was.

#include "numerics/band/BandCholeskySolver.h"
#include "numerics/band/BandMatrix.h"
#include "numerics/curves/BSplineCurve.h"
#include "numerics/curves/BSplineSolver.h"
#include "numerics/curves/CubicSplineInterpolator.h"
#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace KQP {

template <typename T>
class BSplineSmoother {
public:
    /// Status values.
    static constexpr uint32_t kFitted = 0;
    static constexpr uint32_t kStoppedEarly = 1;
    static constexpr uint32_t kTrialLimit = 2;
    static constexpr uint32_t kNotPositiveDefinite = 3;
    static constexpr uint32_t kSolverFailure = 4;
    static constexpr uint32_t kBadParameters = 5;
    static constexpr uint32_t kBadInput = 6;

    /// Empty order-4 curve of the given dimension.
    BSplineSmoother(uint32_t dimension, T tolerance) : m_tolerance(tolerance), m_curve(4, dimension) {}

    /// Smoother of the samples' dimension, then the weighted fit.
    BSplineSmoother(const Vector<T>& parameters, const Matrix<T>& samples, const Vector<T>& weights, T tolerance)
        : BSplineSmoother(samples.numColumns(), tolerance)
    {
        fit(parameters, samples, weights);
    }

    /// Smoother of the samples' dimension, then the fit with trapezoidal weights.
    BSplineSmoother(const Vector<T>& parameters, const Matrix<T>& samples, T tolerance)
        : BSplineSmoother(samples.numColumns(), tolerance)
    {
        fit(parameters, samples);
    }

    /// Smoother of the samples' dimension, then the fit at parameters 0, 1, ..., n - 1.
    BSplineSmoother(const Matrix<T>& samples, T tolerance) : BSplineSmoother(samples.numColumns(), tolerance)
    {
        fit(samples);
    }

    BSplineSmoother(const BSplineSmoother&) = delete;
    BSplineSmoother& operator=(const BSplineSmoother&) = delete;
    ~BSplineSmoother() = default;

    /// Fits samples (n x d, row i at parameters[i], strictly increasing) with
    /// positive weights. Stores and returns the status.
    uint32_t fit(const Vector<T>& parameters, const Matrix<T>& samples, const Vector<T>& weights)
    {
        m_status = run(parameters, samples, weights);
        return m_status;
    }

    /// The weighted fit with trapezoidal weights (x_{i+1} − x_{i−1}) / 2, halved
    /// spacings at the ends, so that the error approximates the integral of
    /// the squared deviation.
    uint32_t fit(const Vector<T>& parameters, const Matrix<T>& samples)
    {
        const uint32_t n = parameters.size();
        Vector<T> weights(n, T(1));
        if (n >= 2) {
            weights[0] = (parameters[1] - parameters[0]) / T(2);
            for (uint32_t i = 1; i + 1 < n; ++i)
                weights[i] = (parameters[i + 1] - parameters[i - 1]) / T(2);
            weights[n - 1] = (parameters[n - 1] - parameters[n - 2]) / T(2);
        }
        return fit(parameters, samples, weights);
    }

    /// The fit at parameters 0, 1, ..., n − 1.
    uint32_t fit(const Matrix<T>& samples)
    {
        Vector<T> parameters(samples.numRows());
        if (parameters.size() > 0)
            parameters.setLinearRange(T(0), T(parameters.size() - 1));
        return fit(parameters, samples);
    }

    /// The smoothed curve (cubic, or of lower order for 1 to 3 samples or a line).
    BSplineCurve<T>& getCurve() { return m_curve; }
    /// The smoothed curve.
    const BSplineCurve<T>& getCurve() const { return m_curve; }
    /// The weighted squared error aimed at.
    T getTolerance() const { return m_tolerance; }
    /// Sets the weighted squared error aimed at.
    void setTolerance(T tolerance) { m_tolerance = tolerance; }
    /// Relative width of the band around the tolerance where the search stops.
    T getAccuracy() const { return m_accuracy; }
    /// Sets the relative stop band; returns the smoother.
    BSplineSmoother& setAccuracy(T accuracy)
    {
        m_accuracy = accuracy;
        return *this;
    }
    /// Bound on the search: trials 1 ... maxIterations − 1 run.
    uint32_t getMaxIterations() const { return m_maxIterations; }
    /// Sets the bound on the search; returns the smoother.
    BSplineSmoother& setMaxIterations(uint32_t maxIterations)
    {
        m_maxIterations = maxIterations;
        return *this;
    }
    /// ρ of the last fit (+infinity for the interpolant).
    T getSmoothingParameter() const { return m_smoothingParameter; }
    /// Weighted squared error of the last fit's curve.
    T getError() const { return m_error; }
    /// Status of the last fit.
    uint32_t getStatus() const { return m_status; }
    /// True for the failure codes 3 to 6.
    bool hasFailed() const { return m_status > kTrialLimit; }

private:
    /// The band matrices of one fit that do not depend on ρ.
    struct System {
        BandMatrix<T> r; // (n−2)², tridiagonal spline matrix
        BandMatrix<T> q; // n × (n−2), two sub-diagonals
        BandMatrix<T> m; // Qᵀ diag(1/w) Q, (n−2)², pentadiagonal
        Matrix<T> qty;   // Qᵀ Y
        Vector<T> inverseWeights;
    };

    uint32_t run(const Vector<T>& x, const Matrix<T>& y, const Vector<T>& w)
    {
        m_smoothingParameter = T(0);
        m_error = T(0);
        const T band = m_accuracy * m_tolerance;
        const uint32_t n = y.numRows();
        if (n == 0 || x.size() != n || w.size() != n)
            return kBadInput;
        if (n == 1)
            return deliverConstant(x, y);
        if (n == 2)
            return deliverSegment(x, y);
        if (!(m_tolerance >= T(0)))
            return kBadInput;
        if (m_tolerance == T(0))
            return deliverInterpolant(x, y);
        if (n == 3)
            return deliverQuadratic(x, y);

        for (uint32_t i = 0; i + 1 < n; ++i)
            if (!(x[i + 1] - x[i] > T(0)))
                return kBadParameters;
        for (uint32_t i = 0; i < n; ++i)
            if (!(w[i] > T(0)))
                return kBadInput;

        const System sys = buildSystem(x, y, w);

        // ρ = 0: the weighted least-squares straight line.
        BandCholeskySolver<T> solver(sys.m, sys.qty);
        if (solver.getStatus() != 0)
            return choleskyFailure(solver.getStatus());
        Matrix<T> accepted(solver.solution());
        T acceptedRho = T(0);
        T acceptedError = weightedError(sys, accepted);
        m_error = acceptedError;
        if (acceptedError < m_tolerance)
            return deliverSpline(x, y, sys, accepted, T(0), kFitted, true);

        // Search for ρ with E(ρ) within the band around τ.
        const T rootTolerance = T(1) / std::sqrt(m_tolerance);
        T g = T(1) / std::sqrt(acceptedError) - rootTolerance;
        T step = -g * acceptedError * std::sqrt(acceptedError) / quadraticForm(sys.r, accepted);
        T bestDiff = std::abs(acceptedError - m_tolerance);
        uint32_t halvings = 0;
        uint32_t status = kTrialLimit;
        BandMatrix<T> shifted(sys.m);
        for (uint32_t trial = 1; trial < m_maxIterations; ++trial) {
            const T rho = acceptedRho + step;
            if (rho <= T(0)) {
                status = kStoppedEarly;
                break;
            }
            shifted = sys.m;
            shifted += sys.r * rho;
            const int32_t solved = solver.solve(shifted, sys.qty);
            if (solved != 0) {
                m_smoothingParameter = acceptedRho;
                m_error = acceptedError;
                return choleskyFailure(solved);
            }
            const T error = weightedError(sys, solver.solution());
            const T diff = std::abs(error - m_tolerance);
            if (diff < band) {
                acceptedRho = rho;
                acceptedError = error;
                accepted = solver.solution();
                status = kFitted;
                break;
            }
            if (diff > bestDiff) {
                if (halvings >= 3) {
                    status = kStoppedEarly;
                    break;
                }
                step = step / T(2);
                ++halvings;
                continue;
            }
            acceptedRho = rho;
            acceptedError = error;
            accepted = solver.solution();
            bestDiff = diff;
            halvings = 0;
            const T gNext = T(1) / std::sqrt(error) - rootTolerance;
            if (g - gNext == T(0)) {
                status = kFitted;
                break;
            }
            step = step * gNext / (g - gNext);
            g = gNext;
        }
        m_smoothingParameter = acceptedRho;
        m_error = acceptedError;
        return deliverSpline(x, y, sys, accepted, acceptedRho, status, false);
    }

    static uint32_t choleskyFailure(int32_t status) { return status == 1 ? kNotPositiveDefinite : kSolverFailure; }

    /// One sample: the constant curve on [x0, x0 + 1].
    uint32_t deliverConstant(const Vector<T>& x, const Matrix<T>& y)
    {
        BSplineCurve<T> curve(1, y.numColumns(), 1);
        curve.getKnots()[0] = x[0];
        curve.getKnots()[1] = x[0] + T(1);
        for (uint32_t c = 0; c < y.numColumns(); ++c)
            curve.getCoefficients().element(c, 0) = y.element(0, c);
        m_curve.swap(curve);
        return kFitted;
    }

    /// Two samples: the segment through both.
    uint32_t deliverSegment(const Vector<T>& x, const Matrix<T>& y)
    {
        BSplineCurve<T> curve(2, y.numColumns(), 2);
        curve.setUniformKnots(x[0], x[1]);
        for (uint32_t j = 0; j < 2; ++j)
            for (uint32_t c = 0; c < y.numColumns(); ++c)
                curve.getCoefficients().element(c, j) = y.element(j, c);
        m_curve.swap(curve);
        return kFitted;
    }

    /// Three samples: the quadratic through them (one-span least-squares fit).
    uint32_t deliverQuadratic(const Vector<T>& x, const Matrix<T>& y)
    {
        BSplineSolver<T> quadratic(3, 1u, y, x);
        switch (quadratic.getStatus()) {
        case BSplineSolver<T>::Success:
            m_curve.swap(quadratic.getCurve());
            return kFitted;
        case BSplineSolver<T>::Singular:
            return kSolverFailure;
        default:
            return kBadInput;
        }
    }

    /// Tolerance 0 with three or more samples: the natural cubic spline through
    /// the samples (the limit of the smoothing spline as ρ grows), delivered in
    /// the same cubic B-spline form. ρ is reported as +infinity, the error as 0.
    uint32_t deliverInterpolant(const Vector<T>& x, const Matrix<T>& y)
    {
        const CubicSplineInterpolator<T> interpolator(y, x);
        if (interpolator.getStatus() == 2)
            return kBadParameters;
        if (interpolator.getStatus() != 0)
            return kSolverFailure;
        const uint32_t n = y.numRows();
        const uint32_t d = y.numColumns();
        // Second derivatives at the interior parameters: 2 c2 of the span starting there.
        Matrix<T> secondDerivatives(n - 2, d);
        Vector<T> c2(d);
        for (uint32_t i = 0; i + 2 < n; ++i) {
            interpolator.getCurve().getCoefficient(2, i + 1, c2);
            for (uint32_t c = 0; c < d; ++c)
                secondDerivatives.element(i, c) = T(2) * c2[c];
        }
        const uint32_t status = deliverCurve(x, y, secondDerivatives, kFitted);
        if (status == kFitted) {
            m_smoothingParameter = std::numeric_limits<T>::infinity();
            m_error = T(0);
        }
        return status;
    }

    System buildSystem(const Vector<T>& x, const Matrix<T>& y, const Vector<T>& w) const
    {
        const uint32_t n = x.size();
        const uint32_t inner = n - 2;
        // M is pentadiagonal; for four samples (2 x 2) only one off-diagonal exists.
        const uint32_t p = std::min(2u, inner - 1);
        Vector<T> h(n - 1);
        for (uint32_t i = 0; i + 1 < n; ++i)
            h[i] = x[i + 1] - x[i];

        System sys{BandMatrix<T>(inner, inner, 1, 1), BandMatrix<T>(n, inner, 2, 0), BandMatrix<T>(inner, inner, p, p),
                   Matrix<T>(inner, y.numColumns()), Vector<T>(n)};
        for (uint32_t i = 0; i < inner; ++i)
            sys.r.setElement(i, i, (h[i] + h[i + 1]) * T(2));
        for (uint32_t i = 0; i + 1 < inner; ++i) {
            sys.r.setElement(i, i + 1, h[i + 1]);
            sys.r.setElement(i + 1, i, h[i + 1]);
        }
        sys.r *= T(1) / T(6);

        BandMatrix<T> qt(inner, n, 0, 2);
        for (uint32_t i = 0; i < inner; ++i) {
            qt.setElement(i, i, T(1) / h[i]);
            qt.setElement(i, i + 1, -(T(1) / h[i] + T(1) / h[i + 1]));
            qt.setElement(i, i + 2, T(1) / h[i + 1]);
        }
        qt.multiplyMatrix(sys.qty, y);
        qt.getTranspose(sys.q);
        for (uint32_t i = 0; i < n; ++i)
            sys.inverseWeights[i] = T(1) / w[i];
        BandMatrix<T> dq(sys.q);
        dq.scaleRows(sys.inverseWeights.data());
        sys.m.setSymmetricProduct(qt, dq);
        return sys;
    }

    /// E(u) = Σ (1/wᵢ) |Vᵢ|² with V = Q u.
    T weightedError(const System& sys, const Matrix<T>& u) const
    {
        Matrix<T> v(sys.q.numRows(), u.numColumns());
        sys.q.multiplyMatrix(v, u);
        T error = T(0);
        for (uint32_t c = 0; c < v.numColumns(); ++c)
            for (uint32_t i = 0; i < v.numRows(); ++i)
                error += sys.inverseWeights[i] * v.element(i, c) * v.element(i, c);
        return error;
    }

    /// trace(uᵀ R u).
    static T quadraticForm(const BandMatrix<T>& r, const Matrix<T>& u)
    {
        Matrix<T> ru(r.numRows(), u.numColumns());
        r.multiplyMatrix(ru, u);
        T sum = T(0);
        for (uint32_t c = 0; c < u.numColumns(); ++c)
            for (uint32_t i = 0; i < u.numRows(); ++i)
                sum += u.element(i, c) * ru.element(i, c);
        return sum;
    }

    /// The smoothed values f = y − diag(1/w) Q u and the curve through them:
    /// the straight line (asLine) or the spline with second derivatives ρ u.
    uint32_t deliverSpline(const Vector<T>& x, const Matrix<T>& y, const System& sys, const Matrix<T>& u, T rho,
                           uint32_t status, bool asLine)
    {
        Matrix<T> smoothed(y);
        Matrix<T> v(sys.q.numRows(), u.numColumns());
        sys.q.multiplyMatrix(v, u);
        for (uint32_t i = 0; i < v.numRows(); ++i)
            for (uint32_t c = 0; c < v.numColumns(); ++c)
                smoothed.element(i, c) -= v.element(i, c) * sys.inverseWeights[i];
        if (asLine) {
            BSplineCurve<T> line(2, y.numColumns(), 2);
            line.setUniformKnots(x[0], x[x.size() - 1]);
            line.getCoefficients().set(T(0));
            return addResidualLine(x, smoothed, line, status);
        }
        Matrix<T> secondDerivatives(u);
        for (uint32_t i = 0; i < u.numRows(); ++i)
            for (uint32_t c = 0; c < u.numColumns(); ++c)
                secondDerivatives.element(i, c) *= rho;
        return deliverCurve(x, smoothed, secondDerivatives, status);
    }

    /// Integrates the piecewise-linear second derivative (values at x1 ...
    /// x_{n−2}, zero at the ends) twice and adds the line through the residuals.
    uint32_t deliverCurve(const Vector<T>& x, const Matrix<T>& values, const Matrix<T>& secondDerivatives,
                          uint32_t status)
    {
        const uint32_t d = values.numColumns();
        BSplineCurve<T> linear(2, d, x);
        for (uint32_t j = 0; j < secondDerivatives.numRows(); ++j)
            for (uint32_t c = 0; c < d; ++c)
                linear.getCoefficients().element(c, j) = secondDerivatives.element(j, c);
        const std::unique_ptr<BSplineCurve<T>> slope(linear.integral());
        const std::unique_ptr<BSplineCurve<T>> cubic(slope->integral());
        return addResidualLine(x, values, *cubic, status);
    }

    /// Fits the straight line through the residuals values − curve(x) in the
    /// normalised parameter and adds it to the curve through its Greville
    /// abscissae; the result replaces the smoother's curve. A singular line
    /// system gives status 4 and leaves the smoother's curve as it was.
    uint32_t addResidualLine(const Vector<T>& x, const Matrix<T>& values, BSplineCurve<T>& curve, uint32_t status)
    {
        const uint32_t n = x.size();
        const uint32_t d = values.numColumns();
        const Vector<T>& knots = curve.getKnots();
        const T k0 = knots[0];
        const T kLast = knots.elementFromEnd(0);
        const T range = kLast - k0;

        T n00 = T(0), n01 = T(0), n11 = T(0);
        Vector<T> rhs0(d, T(0)), rhs1(d, T(0)), point(d);
        uint32_t span = 0;
        for (uint32_t i = 0; i < n; ++i) {
            curve.evaluate(x[i], span, point, true);
            const T t = (x[i] - k0) / range;
            const T s = T(1) - t;
            n00 += s * s;
            n01 += s * t;
            n11 += t * t;
            for (uint32_t c = 0; c < d; ++c) {
                const T residual = values.element(i, c) - point[c];
                rhs0[c] += s * residual;
                rhs1[c] += t * residual;
            }
        }
        // A zero (or, after an overflow, non-finite) determinant leaves no line.
        const T determinant = n00 * n11 - n01 * n01;
        if (determinant == T(0) || !std::isfinite(determinant))
            return kSolverFailure;
        Vector<T> l0(d), l1(d);
        for (uint32_t c = 0; c < d; ++c) {
            l0[c] = (n11 * rhs0[c] - n01 * rhs1[c]) / determinant;
            l1[c] = (n00 * rhs1[c] - n01 * rhs0[c]) / determinant;
        }

        Matrix<T>& points = curve.getCoefficients();
        const uint32_t order = curve.getOrder();
        const uint32_t m = points.numColumns();
        if (order == 2) {
            for (uint32_t c = 0; c < d; ++c) {
                points.element(c, 0) = l0[c];
                points.element(c, m - 1) = l1[c];
            }
        } else {
            for (uint32_t j = 0; j < m; ++j) {
                T greville = T(0);
                for (uint32_t q = 1; q < order; ++q)
                    greville += knots[j + q];
                greville /= T(order - 1);
                if (j == 0)
                    greville = k0;
                if (j + 1 == m)
                    greville = kLast;
                const T t = (greville - k0) / range;
                for (uint32_t c = 0; c < d; ++c)
                    points.element(c, j) += (T(1) - t) * l0[c] + t * l1[c];
            }
        }
        m_curve.swap(curve);
        return status;
    }

    T m_tolerance;
    T m_accuracy = T(0.01);
    uint32_t m_maxIterations = 15;
    T m_smoothingParameter = T(0);
    T m_error = T(0);
    uint32_t m_status = kBadInput;
    BSplineCurve<T> m_curve;
};

} // namespace KQP
