#pragma once

// Weighted least-squares fitting of the control points of a B-spline curve
// of given order and knots. A sample is a point given at a curve parameter
// together with the derivative order it prescribes (0 for a position) and a
// weight; the fit minimises Σ wᵢ ‖(dᵢ-th derivative of the curve at tᵢ) −
// sampleᵢ‖². Each sample row touches only the `order` control points of its
// knot span, so the system is solved in the band form of the block
// Householder solver: consecutive samples of one span form one block.

#include "numerics/band/LeastSquaresSolver.h"
#include "numerics/curves/BSplineCurve.h"
#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <cmath>
#include <cstdint>

namespace KQP {

template <typename T>
class BSplineSolver {
public:
    /// Outcome of a fit.
    enum Status : int32_t {
        Success = 0,        ///< the curve holds the fitted control points
        InvalidSamples = 1, ///< the samples do not suit the knot vector; nothing was solved
        Singular = 2,       ///< the system is rank deficient; the control points are unchanged
        NotFitted = 3,      ///< built without samples
    };

    /// Curve (order, samples' columns, knots), then the weighted fit.
    BSplineSolver(uint32_t order, const Vector<T>& knots, const Matrix<T>& samples, const Vector<int>& derivatives,
                  const Vector<T>& parameters, const Vector<T>& weights)
        : m_curve(order, samples.numColumns(), knots)
    {
        fit(samples, derivatives, parameters, weights);
    }

    /// Curve (order, samples' columns, knots), then the unweighted position fit.
    BSplineSolver(uint32_t order, const Vector<T>& knots, const Matrix<T>& samples, const Vector<T>& parameters)
        : m_curve(order, samples.numColumns(), knots)
    {
        fit(samples, parameters);
    }

    /// Curve with knots placed from the parameters for `spanCount` spans, then the weighted fit.
    BSplineSolver(uint32_t order, uint32_t spanCount, const Matrix<T>& samples, const Vector<int>& derivatives,
                  const Vector<T>& parameters, const Vector<T>& weights)
        : m_curve(order, samples.numColumns(), spanCount, parameters)
    {
        fit(samples, derivatives, parameters, weights);
    }

    /// Curve with knots placed from the parameters for `spanCount` spans, then the unweighted fit.
    BSplineSolver(uint32_t order, uint32_t spanCount, const Matrix<T>& samples, const Vector<T>& parameters)
        : m_curve(order, samples.numColumns(), spanCount, parameters)
    {
        fit(samples, parameters);
    }

    /// Curve (order, dims, knots); status NotFitted.
    BSplineSolver(uint32_t order, uint32_t dims, const Vector<T>& knots) : m_curve(order, dims, knots) {}

    /// Curve (order, dims) with knots placed from the parameters; status NotFitted.
    BSplineSolver(uint32_t order, uint32_t dims, uint32_t spanCount, const Vector<T>& parameters)
        : m_curve(order, dims, spanCount, parameters)
    {
    }

    BSplineSolver(const BSplineSolver&) = delete;
    BSplineSolver& operator=(const BSplineSolver&) = delete;
    ~BSplineSolver() = default;

    /// Fits the control points to the samples (rows), each prescribing the
    /// given derivative order at its parameter with its weight. Parameters
    /// must ascend inside the knot range, the first sample must lie in the
    /// first non-empty span and the last in the last one, and consecutive
    /// samples may not skip more than `order` spans. Stores and returns the status.
    Status fit(const Matrix<T>& samples, const Vector<int>& derivatives, const Vector<T>& parameters,
               const Vector<T>& weights)
    {
        m_status = run(samples, derivatives, parameters, weights);
        return m_status;
    }

    /// The fit with derivative order 0 and weight 1 for every sample.
    Status fit(const Matrix<T>& samples, const Vector<T>& parameters)
    {
        return fit(samples, Vector<int>(samples.numRows(), 0), parameters, Vector<T>(samples.numRows(), T(1)));
    }

    /// The status of the last fit (NotFitted before any).
    Status getStatus() const { return m_status; }
    /// True when the status is not Success.
    bool hasFailed() const { return m_status != Success; }
    /// The fitted curve; the fitter keeps owning it.
    BSplineCurve<T>& getCurve() { return m_curve; }
    /// The fitted curve; the fitter keeps owning it.
    const BSplineCurve<T>& getCurve() const { return m_curve; }

private:
    Status run(const Matrix<T>& samples, const Vector<int>& derivatives, const Vector<T>& parameters,
               const Vector<T>& weights)
    {
        const uint32_t n = samples.numRows();
        const uint32_t k = m_curve.getOrder();
        const Vector<T>& knots = m_curve.getKnots();
        const uint32_t m = m_curve.getCoefficients().numColumns();
        if (n == 0 || k == 0 || knots.size() < 2 * k || samples.numColumns() != m_curve.getDims() ||
            parameters.size() != n || derivatives.size() != n || weights.size() != n)
            return InvalidSamples;

        // Span of every sample; all must lie within the knots.
        Vector<int> spans(n);
        if (!m_curve.locateSpans(parameters, spans))
            return InvalidSamples;

        // The first sample must lie in the first non-empty span (its block
        // starts at control point 0), the last in a span ending at the last knot.
        const uint32_t firstSpan = uint32_t(spans[0]);
        const uint32_t lastSpan = uint32_t(spans[n - 1]);
        if (firstSpan != k - 1 || knots[firstSpan - (k - 1)] != knots[0])
            return InvalidSamples;
        if (knots[lastSpan + 1] != knots.elementFromEnd(0))
            return InvalidSamples;
        if (lastSpan < firstSpan - (k - 1))
            return InvalidSamples;
        // Every block window must lie within the control points.
        if (lastSpan + 1 > m)
            return InvalidSamples;

        // Ascending spans that skip no control point; one block per span change.
        uint32_t blocks = 1;
        uint32_t blockSpan = firstSpan;
        for (uint32_t i = 0; i < n; ++i)
            if (derivatives[i] < 0)
                return InvalidSamples;
        for (uint32_t i = 1; i < n; ++i) {
            const uint32_t s = uint32_t(spans[i]);
            if (s == blockSpan)
                continue;
            if (s < blockSpan || s - blockSpan > k)
                return InvalidSamples;
            blockSpan = s;
            ++blocks;
        }

        const uint32_t dims = samples.numColumns();
        LeastSquaresSolver<T> solver(n, k, dims, blocks, m);
        Matrix<T>& a = solver.getMatrix();
        Matrix<T>& b = solver.getRightHandSides();
        Vector<int>& blockRows = solver.getBlockRows();
        Vector<int>& blockColumns = solver.getBlockColumns();
        uint32_t block = 0;
        blockRows[0] = 0;
        blockColumns[0] = 0;
        blockSpan = firstSpan;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t s = uint32_t(spans[i]);
            if (s > blockSpan) {
                ++block;
                blockRows[block] = 0;
                blockColumns[block] = int(s - (k - 1));
                blockSpan = s;
            }
            const uint32_t d = uint32_t(derivatives[i]);
            Matrix<T> basis(k, d + 1);
            m_curve.basisFunctionDerivatives(s, parameters[i], basis);
            for (uint32_t c = 0; c < k; ++c)
                a.element(i, c) = basis.element(c, d);
            for (uint32_t c = 0; c < dims; ++c)
                b.element(i, c) = samples.element(i, c);
            ++blockRows[block];
        }

        // Row i of the system and of the right-hand sides scaled by √wᵢ.
        Vector<T> roots(weights);
        roots.sqrtElements();
        for (uint32_t i = 0; i < n; ++i) {
            for (uint32_t c = 0; c < k; ++c)
                a.element(i, c) *= roots[i];
            for (uint32_t c = 0; c < dims; ++c)
                b.element(i, c) *= roots[i];
        }

        if (solver.solve(a, b, blockRows, blockColumns) != 0)
            return Singular;
        Matrix<T>& controlPoints = m_curve.getCoefficients();
        const Matrix<T>& x = solver.getSolution();
        for (uint32_t j = 0; j < m; ++j)
            for (uint32_t c = 0; c < dims; ++c)
                controlPoints.element(c, j) = x.element(j, c);
        return Success;
    }

    Status m_status = NotFitted;
    BSplineCurve<T> m_curve;
};

} // namespace KQP
