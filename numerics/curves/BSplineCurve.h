#pragma once
/// \file
/// KQP::BSplineCurve<T> (T = float, double): the B-spline kind of
/// KQP::CurveBase. Its value is the sum of the control points weighted by
/// the B-spline basis functions of its knot vector.
///
/// Layout: the coefficient matrix has getDims() rows and one column per
/// control point. A well-formed curve has knots = control points + order
/// (spans = control points - order + 1). The knot-placement operations
/// build clamped knot vectors: the first and the last order knots are
/// equal, so the curve starts at the first and ends at the last control
/// point. They write into the existing knot vector and do not resize it.
///
/// Notation in the comments: p = order - 1, U the n knots, m the number of
/// control points, P_j control point j.

#include "numerics/curves/CurveBase.h"
#include "numerics/dense/Matrix.h"
#include "numerics/dense/Norms.h"
#include "numerics/dense/Vector.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace KQP {

namespace detail {

/// Room for the values of one evaluation: inside the object for up to
/// kInline values (the tables of every usual order), on the heap beyond, so
/// that evaluating allocates nothing.
template <class T, uint32_t kInline = 64>
class Scratch {
public:
    explicit Scratch(uint32_t size)
        : m_data(size <= kInline ? m_inline : (m_heap = std::make_unique<T[]>(size)).get())
    {
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    T* data() { return m_data; }
    T& operator[](uint32_t i) { return m_data[i]; }

private:
    T m_inline[kInline];
    std::unique_ptr<T[]> m_heap;
    T* m_data;
};

/// The triangular Cox-de Boor recurrence of BSplineCurve::basisFunctions()
/// for span i of the knots u. `order` is a std::integral_constant when the
/// order is known at compile time (the loops then unroll and the tables
/// stay in registers) and a plain count otherwise: one body of arithmetic
/// for both. Always inlined: a call would keep the tables of a fixed order
/// in memory, and the evaluation of a cubic would cost about twice as much.
template <class T, class Order>
[[gnu::always_inline]] inline void basisRecurrence(const T* u, uint32_t i, T x, Order order, T* N, T* left, T* right)
{
    const uint32_t p = uint32_t(order) - 1;
    N[0] = T(1);
    for (uint32_t j = 1; j <= p; ++j) {
        left[j] = x - u[i + 1 - j];
        right[j] = u[i + j] - x;
        T saved = T(0);
        for (uint32_t r = 0; r < j; ++r) {
            const T t = N[r] / (right[r + 1] + left[j - r]);
            N[r] = saved + right[r + 1] * t;
            saved = left[j - r] * t;
        }
        N[j] = saved;
    }
}

/// basisRecurrence() for an order known at compile time.
template <uint32_t Order, class T>
inline void basisOfOrder(const T* u, uint32_t i, T x, T* N)
{
    T left[Order], right[Order];
    basisRecurrence(u, i, x, std::integral_constant<uint32_t, Order>(), N, left, right);
}

} // namespace detail

template <class T>
class BSplineCurve : public CurveBase<T> {
    using Base = CurveBase<T>;
    using Base::m_coefficients;
    using Base::m_dims;
    using Base::m_knots;
    using Base::m_order;

public:
    using Base::evaluate;
    using Base::evaluateDerivative;
    using Base::integral;
    using Base::removeKnot;

    // ---- construction ---------------------------------------------------------

    /// Order 0, dims 0, no knots, no control points.
    BSplineCurve() = default;
    /// No knots, no control points.
    BSplineCurve(uint32_t order, uint32_t dims) : Base(order, dims) {}
    /// order + m knots and m control points, values unset.
    BSplineCurve(uint32_t order, uint32_t dims, uint32_t m) : Base(order, dims, order + m, dims, m) {}
    /// A copy of knots and knots - order zero control points.
    BSplineCurve(uint32_t order, uint32_t dims, const Vector<T>& knots)
        : Base(order, dims, knots, Matrix<T>(dims, numControlPointsForKnots(order, knots.size()), T(0)))
    {
    }
    /// Copies of knots and control points.
    BSplineCurve(uint32_t order, uint32_t dims, const Vector<T>& knots, const Matrix<T>& coefficients)
        : Base(order, dims, knots, coefficients)
    {
    }
    /// Deep copy.
    BSplineCurve(const BSplineCurve& other) : Base(other) {}
    BSplineCurve& operator=(const BSplineCurve&) = delete;
    /// spans + 2 order - 1 knots placed by setAveragedKnots(parameters) and
    /// spans + order - 1 zero control points.
    BSplineCurve(uint32_t order, uint32_t dims, uint32_t spans, const Vector<T>& parameters)
        : Base(order, dims, numKnotsForSpans(order, spans), dims, numControlPointsForSpans(order, spans))
    {
        m_coefficients.set(T(0));
        setAveragedKnots(parameters);
    }
    /// The values repeated by their multiplicities as knots; knots - order
    /// control points, values unset.
    BSplineCurve(uint32_t order, uint32_t dims, const Vector<T>& values, const Vector<int>& multiplicities)
        : Base(order, dims)
    {
        expandDistinctValues(m_knots, values, multiplicities);
        Matrix<T> points(dims, numControlPointsForKnots(order, m_knots.size()));
        m_coefficients.swap(points);
    }

    // ---- the curve interface ----------------------------------------------------

    /// 0 without control points, otherwise m - order + 1.
    uint32_t numSpans() const override
    {
        return m_coefficients.numElements() == 0 ? 0 : numControlPoints() - m_order + 1;
    }
    /// The start index of the last non-empty span, searching down from
    /// n - order - 1 (m - 1 for a clamped knot vector), never below 1.
    uint32_t lastDistinctKnotIndex() const override
    {
        const uint32_t n = m_knots.size();
        if (n <= m_order || m_order == 0)
            return Base::lastDistinctKnotIndex();
        const T x = m_knots[n - m_order];
        uint32_t i = n - m_order - 1;
        while (i > 1 && m_knots[i] == x)
            --i;
        return i;
    }
    /// Inserts u r times without changing the curve. Nothing changes for
    /// r = 0, for u outside the knots and for a span that has no full set
    /// of control points (a knot vector that is not well formed).
    void insertKnot(T u, uint32_t r) override;
    /// Removal by knot index is not supported: nothing changes; returns 0.
    int removeKnot(uint32_t, uint32_t) override { return 0; }
    /// The curve's value at x into out. On success index holds the first
    /// contributing control point (span index - p). Outside the knots (or in
    /// a span without a full set of control points) out is all zeros and the
    /// status is -1 or +1. A curve of order 0 gives zeros and status 0.
    int evaluate(T x, uint32_t& index, Vector<T>& out, bool useHint) const override;
    /// The batch evaluation of the curve interface, each span the hint for
    /// the next parameter, without a call through the interface per point.
    void evaluate(const Vector<T>& parameters, Matrix<T>& out) const override;
    /// New curve: the k-th derivative (k = 0 copies; k >= order gives an
    /// order-1 zero curve). Terms over knot intervals of zero length, whose
    /// basis functions vanish, are 0.
    BSplineCurve* derivative(uint32_t k) const override;
    /// The k-th derivative at x, with the conventions of evaluate(); k >=
    /// order gives the zero vector.
    int evaluateDerivative(uint32_t k, T x, uint32_t& index, Vector<T>& out, bool useHint) const override;
    /// integral(start) with a zero start.
    BSplineCurve* integral() const override { return integral(Vector<T>(m_dims, T(0))); }
    /// New curve of order + 1 whose derivative is this curve and whose value
    /// at the first knot is start; the end knots are padded to multiplicity
    /// order + 1.
    BSplineCurve* integral(const Vector<T>& start) const override;
    /// New curve between a and b (both within the knots, b > a), or null.
    BSplineCurve* extract(T a, T b) const override;

    // ---- counts -------------------------------------------------------------------

    /// spans + 2 order - 1 knots for a clamped curve with that many spans.
    static uint32_t numKnotsForSpans(uint32_t order, uint32_t spans) { return spans + 2 * order - 1; }
    /// spans + order - 1 control points.
    static uint32_t numControlPointsForSpans(uint32_t order, uint32_t spans) { return spans + order - 1; }
    /// knots - order (0 when there are fewer knots than the order).
    static uint32_t numControlPointsForKnots(uint32_t order, uint32_t knots)
    {
        return knots > order ? knots - order : 0;
    }
    /// The same counts with this curve's order.
    uint32_t numKnots(uint32_t spans) const { return numKnotsForSpans(m_order, spans); }
    uint32_t numControlPoints(uint32_t spans) const { return numControlPointsForSpans(m_order, spans); }
    /// m, the number of coefficient columns.
    uint32_t numControlPoints() const { return m_coefficients.numColumns(); }
    /// points - order + 1 spans for that many control points.
    uint32_t numSpans(uint32_t points) const { return points - m_order + 1; }
    /// span + order - 1: where a span starts in a clamped knot vector.
    uint32_t spanStartKnotIndex(uint32_t span) const { return span + m_order - 1; }
    /// Number of leading knots equal to the first (at least 1).
    uint32_t startKnotMultiplicity() const
    {
        uint32_t c = 1;
        while (c < m_knots.size() && m_knots[c] == m_knots[0])
            ++c;
        return c;
    }
    /// Number of trailing knots equal to the last (at least 1).
    uint32_t endKnotMultiplicity() const
    {
        uint32_t d = 1;
        while (d < m_knots.size() && m_knots.elementFromEnd(d) == m_knots.elementFromEnd(0))
            ++d;
        return d;
    }

    // ---- control points ---------------------------------------------------------

    /// Copies P_i (dims values) out.
    void getControlPoint(uint32_t i, Vector<T>& out) const { m_coefficients.getColumn(i, out); }
    void getControlPoint(uint32_t i, T* out) const { m_coefficients.getColumn(i, out); }
    /// Writes P_i from dims values.
    void setControlPoint(uint32_t i, const Vector<T>& p) { m_coefficients.setColumn(i, p); }
    void setControlPoint(uint32_t i, const T* p) { m_coefficients.setColumn(i, p); }
    /// Control points evenly spaced on the segment from start to end.
    void setLinearControlPoints(const Vector<T>& start, const Vector<T>& end);
    /// P_i[d] = offset[d] + scale[d] P_i[d].
    void transformControlPoints(const Vector<T>& scale, const Vector<T>& offset)
    {
        for (uint32_t i = 0; i < numControlPoints(); ++i)
            for (uint32_t d = 0; d < m_dims; ++d)
                m_coefficients.element(d, i) = offset[d] + scale[d] * m_coefficients.element(d, i);
    }

    // ---- knot placement ---------------------------------------------------------

    /// Clamped uniform knots from a to b.
    void setUniformKnots(T a, T b);
    /// Clamped knots from the cumulative chord lengths between consecutive
    /// sample columns (the knot vector holds columns + 2 order - 2 knots).
    void setChordLengthKnots(const Matrix<T>& samples);
    /// Clamped knots from sample parameters: m parameters are picked evenly
    /// from them and the interior knots are averages of p consecutive picks.
    void setAveragedKnots(const Vector<T>& parameters);
    /// Inserts knots until every segment is a Bezier segment: end knots to
    /// multiplicity order, interior knots to multiplicity p.
    void convertToBezier();

    // ---- basis functions ---------------------------------------------------------

    /// The order non-zero basis functions at x for the span index i
    /// (U[i] <= x < U[i + 1]) into N (pre-sized to order); N[r] weighs
    /// P_(i - p + r).
    void basisFunctions(uint32_t i, T x, Vector<T>& N) const;
    /// Basis functions and their derivatives at x for span i into ders
    /// (order rows, one column per derivative order 0 .. K); entry (r, k) is
    /// the k-th derivative of the weight of P_(i - p + r); columns beyond p
    /// are 0.
    void basisFunctionDerivatives(uint32_t i, T x, Matrix<T>& ders) const;
    /// The same as basisFunctionDerivatives() (the name the fitters use).
    void basisDerivatives(uint32_t i, T x, Matrix<T>& ders) const { basisFunctionDerivatives(i, x, ders); }

private:
    /// basisFunctions() into N[0 .. order - 1].
    void basisValues(uint32_t i, T x, T* N) const;
    /// basisFunctionDerivatives() into ders: derivatives + 1 columns of
    /// `rows` values (at least order) each, stored column after column.
    void basisDerivativeValues(uint32_t i, T x, uint32_t derivatives, T* ders, uint32_t rows) const;
    /// True when span i has a full set of control points (p <= i < m).
    bool isEvaluableSpan(uint32_t i) const { return i >= m_order - 1 && i < numControlPoints(); }
    /// out[d x stride] = 0 + weights[r] P_(first + r)[d] added for
    /// r = 0 .. p in turn (the sums of a zeroed output), each kept in a
    /// register until it is complete.
    /// `order` as in detail::basisRecurrence().
    template <class Order>
    void combine(const T* weights, Order order, uint32_t first, T* out, std::size_t stride = 1) const
    {
        const T* points = m_coefficients.data() + std::size_t(first) * m_dims;
        for (uint32_t d = 0; d < m_dims; ++d) {
            T sum = T(0);
            for (uint32_t r = 0; r < uint32_t(order); ++r)
                sum += weights[r] * points[std::size_t(r) * m_dims + d];
            out[d * stride] = sum;
        }
    }
    /// evaluate() into the dims values at out, stride apart (a row of a
    /// matrix stored column after column has the row count as stride).
    int evaluateAt(T x, uint32_t& index, bool useHint, T* out, std::size_t stride = 1) const
    {
        const int status = m_order == 0 ? 0 : locateEvaluableSpan(x, index, useHint);
        if (m_order == 0 || status != 0) {
            for (uint32_t d = 0; d < m_dims; ++d)
                out[d * stride] = T(0);
            return status;
        }
        if (m_order == 4) {
            // The cubic, by far the most common order, with its loops
            // unrolled and its table in registers.
            T N[4];
            detail::basisOfOrder<4>(m_knots.data(), index, x, N);
            index -= 3;
            combine(N, std::integral_constant<uint32_t, 4>(), index, out, stride);
            return 0;
        }
        detail::Scratch<T> N(m_order);
        basisValues(index, x, N.data());
        index -= m_order - 1;
        combine(N.data(), m_order, index, out, stride);
        return 0;
    }
    /// Locates x for an evaluation; a span without a full set of control
    /// points counts as outside. With useHint, index is taken as an
    /// evaluation of this curve leaves it, the span less p, and the search
    /// starts from that span: feeding each result back, as the batch
    /// evaluations do, finds the next span at once. The hint changes no
    /// result.
    int locateEvaluableSpan(T x, uint32_t& index, bool useHint) const
    {
        if (useHint) {
            index += m_order - 1;
            // The hinted span still holding x inside the knot range is what
            // the search answers at its first test; checked here inline, the
            // usual case of a batch costs no call.
            const T* u = m_knots.data();
            const uint32_t n = m_knots.size();
            if (index + 1 < n && u[0] <= x && x < u[n - 1] && u[index] <= x && x < u[index + 1] &&
                isEvaluableSpan(index))
                return 0;
        }
        const int status = this->locateSpan(x, index, useHint);
        if (status != 0 || isEvaluableSpan(index))
            return status;
        return index < m_order - 1 ? -1 : 1;
    }
};

template <class T>
void BSplineCurve<T>::basisFunctions(uint32_t i, T x, Vector<T>& N) const
{
    basisValues(i, x, N.data());
}

template <class T>
void BSplineCurve<T>::basisValues(uint32_t i, T x, T* N) const
{
    const T* u = m_knots.data();
    switch (m_order) {
    case 2:
        return detail::basisOfOrder<2>(u, i, x, N);
    case 3:
        return detail::basisOfOrder<3>(u, i, x, N);
    case 4:
        return detail::basisOfOrder<4>(u, i, x, N);
    case 5:
        return detail::basisOfOrder<5>(u, i, x, N);
    case 6:
        return detail::basisOfOrder<6>(u, i, x, N);
    default: {
        detail::Scratch<T> left(m_order), right(m_order);
        detail::basisRecurrence(u, i, x, m_order, N, left.data(), right.data());
    }
    }
}

template <class T>
void BSplineCurve<T>::basisFunctionDerivatives(uint32_t i, T x, Matrix<T>& ders) const
{
    basisDerivativeValues(i, x, ders.numColumns() - 1, ders.data(), ders.numRows());
}

template <class T>
void BSplineCurve<T>::basisDerivativeValues(uint32_t i, T x, uint32_t derivatives, T* ders, uint32_t rows) const
{
    const int p = static_cast<int>(m_order) - 1;
    const int K = static_cast<int>(derivatives);
    const uint32_t order = m_order;
    // The tables are stored column after column, as a Matrix stores them.
    detail::Scratch<T> nduTable(m_order * m_order), aTable(2 * m_order), left(m_order), right(m_order);
    const auto ndu = [&nduTable, order](int r, int c) -> T& { return nduTable[uint32_t(r) + uint32_t(c) * order]; };
    const auto a = [&aTable](int r, int c) -> T& { return aTable[uint32_t(r) + uint32_t(c) * 2]; };
    const auto out = [ders, rows](int r, int c) -> T& { return ders[uint32_t(r) + uint32_t(c) * rows]; };
    ndu(0, 0) = T(1);
    for (int j = 1; j <= p; ++j) {
        left[j] = x - m_knots[i + 1 - j];
        right[j] = m_knots[i + j] - x;
        T saved = T(0);
        for (int r = 0; r < j; ++r) {
            ndu(j, r) = right[r + 1] + left[j - r];
            const T t = ndu(r, j - 1) / ndu(j, r);
            ndu(r, j) = saved + right[r + 1] * t;
            saved = left[j - r] * t;
        }
        ndu(j, j) = saved;
    }
    for (int r = 0; r <= p; ++r)
        out(r, 0) = ndu(r, p);
    for (int k = static_cast<int>(m_order); k <= K; ++k)
        for (uint32_t r = 0; r < rows; ++r)
            out(int(r), k) = T(0);

    const int n = std::min(K, p);
    for (int r = 0; r <= p; ++r) {
        int s1 = 0, s2 = 1;
        a(0, 0) = T(1);
        for (int k = 1; k <= n; ++k) {
            T d = T(0);
            const int rk = r - k;
            const int pk = p - k;
            if (r >= k) {
                a(s2, 0) = a(s1, 0) / ndu(pk + 1, rk);
                d = a(s2, 0) * ndu(rk, pk);
            }
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                a(s2, j) = (a(s1, j) - a(s1, j - 1)) / ndu(pk + 1, rk + j);
                d += a(s2, j) * ndu(rk + j, pk);
            }
            if (r <= pk) {
                a(s2, k) = -a(s1, k - 1) / ndu(pk + 1, r);
                d += a(s2, k) * ndu(r, pk);
            }
            out(r, k) = d;
            std::swap(s1, s2);
        }
    }
    T factor = static_cast<T>(p);
    for (int k = 1; k <= n; ++k) {
        for (uint32_t r = 0; r < rows; ++r)
            out(int(r), k) *= factor;
        factor *= static_cast<T>(p - k);
    }
}

template <class T>
int BSplineCurve<T>::evaluate(T x, uint32_t& index, Vector<T>& out, bool useHint) const
{
    if (out.size() > m_dims)
        std::fill(out.data() + m_dims, out.data() + out.size(), T(0));
    return evaluateAt(x, index, useHint, out.data());
}

template <class T>
void BSplineCurve<T>::evaluate(const Vector<T>& parameters, Matrix<T>& out) const
{
    uint32_t index = 0;
    if (out.numColumns() == m_dims) {
        // Each point straight into its row.
        for (uint32_t i = 0; i < parameters.size(); ++i)
            evaluateAt(parameters[i], index, true, out.data() + i, out.numRows());
        return;
    }
    detail::Scratch<T> point(m_dims);
    for (uint32_t i = 0; i < parameters.size(); ++i) {
        evaluateAt(parameters[i], index, true, point.data());
        out.setRowValues(i, 0, out.numColumns(), point.data());
    }
}

template <class T>
int BSplineCurve<T>::evaluateDerivative(uint32_t k, T x, uint32_t& index, Vector<T>& out, bool useHint) const
{
    if (k == 0)
        return evaluate(x, index, out, useHint);
    out.set(T(0));
    if (m_order == 0)
        return 0;
    const int status = locateEvaluableSpan(x, index, useHint);
    if (status != 0)
        return status;
    const uint32_t span = index;
    index -= m_order - 1;
    if (k >= m_order)
        return 0;
    detail::Scratch<T> ders(m_order * (k + 1));
    basisDerivativeValues(span, x, k, ders.data(), m_order);
    combine(ders.data() + k * m_order, m_order, index, out.data());
    return 0;
}

template <class T>
BSplineCurve<T>* BSplineCurve<T>::derivative(uint32_t k) const
{
    if (k == 0)
        return new BSplineCurve(*this);
    const uint32_t n = m_knots.size();
    if (k >= m_order)
        return new BSplineCurve(1, m_dims, m_knots, Matrix<T>(m_dims, n > 0 ? n - 1 : 0, T(0)));

    const uint32_t m = numControlPoints();
    Matrix<T> w(m_coefficients);
    for (uint32_t i = 1; i <= k; ++i) {
        for (uint32_t j = 0; j + i < m; ++j) {
            const T span = m_knots[j + m_order] - m_knots[j + i];
            // Over a knot interval of zero length the basis function of this
            // point vanishes; its coefficient is 0 (not 0/0 or x/0).
            const T factor = span == T(0) ? T(0) : static_cast<T>(m_order - i) / span;
            for (uint32_t d = 0; d < m_dims; ++d)
                w.element(d, j) = factor * (w.element(d, j + 1) - w.element(d, j));
        }
    }
    Vector<T> knots(n - 2 * k);
    m_knots.getValues(k, knots);
    return new BSplineCurve(m_order - k, m_dims, knots, w.getSubMatrix(0, 0, m_dims, m - k));
}

template <class T>
BSplineCurve<T>* BSplineCurve<T>::integral(const Vector<T>& start) const
{
    const uint32_t n = m_knots.size();
    const uint32_t m = numControlPoints();
    const uint32_t c = startKnotMultiplicity();
    const uint32_t d = endKnotMultiplicity();
    const uint32_t padStart = c < m_order ? m_order - c : 0;
    const uint32_t padEnd = d < m_order ? m_order - d : 0;
    const uint32_t m2 = m + padStart + padEnd + 1;
    const uint32_t n2 = n + padStart + padEnd + 2;

    Vector<T> knots(n2, m_knots.elementFromEnd(0));
    knots.setValues(0, padStart + 1, m_knots[0]);
    knots.setValues(padStart + 1, m_knots);

    Matrix<T> points(m_dims, m2, T(0));
    points.setSubMatrix(0, padStart + 1, m_coefficients);
    for (uint32_t i = 0; i < m2; ++i)
        points.scaleColumn(i, (knots[i + m_order] - knots[i]) / static_cast<T>(m_order));
    points.setColumn(0, start);
    for (uint32_t i = 1; i < m2; ++i)
        for (uint32_t r = 0; r < m_dims; ++r)
            points.element(r, i) += points.element(r, i - 1);
    return new BSplineCurve(m_order + 1, m_dims, knots, points);
}

template <class T>
void BSplineCurve<T>::insertKnot(T u, uint32_t r)
{
    uint32_t k = 0;
    if (r == 0 || m_order == 0 || this->locateSpan(u, k, false) != 0 || !isEvaluableSpan(k))
        return;
    const uint32_t n = m_knots.size();
    const uint32_t m = numControlPoints();
    const uint32_t p = m_order - 1;

    uint32_t s = 0;
    if (u == m_knots[n - 1]) {
        s = n - k - 1;
    } else {
        for (int64_t i = k; i >= 0 && m_knots[static_cast<uint32_t>(i)] == u; --i)
            ++s;
    }

    Vector<T> knots(n + r);
    knots.setValues(0, k + 1, m_knots.data());
    knots.setValues(k + 1, r, u);
    knots.setValues(k + 1 + r, n - k - 1, m_knots.data() + k + 1);

    Matrix<T> q(m_dims, m + r);
    const auto copyPoint = [&](uint32_t to, const Matrix<T>& from, uint32_t column) {
        for (uint32_t d = 0; d < m_dims; ++d)
            q.element(d, to) = from.element(d, column);
    };
    if (s < p) {
        for (uint32_t i = 0; i <= k - p; ++i)
            copyPoint(i, m_coefficients, i);
        for (uint32_t i = k - s; i < m; ++i)
            copyPoint(i + r, m_coefficients, i);
        Matrix<T> rw = m_coefficients.getSubMatrix(0, k - p, m_dims, p - s + 1);
        const uint32_t e = std::min(r, p - s);
        for (uint32_t j = 1; j <= e; ++j) {
            const uint32_t L = k - p + j;
            for (uint32_t i = 0; i + j + s <= p; ++i) {
                const T alpha = (u - m_knots[L + i]) / (m_knots[i + k + 1] - m_knots[L + i]);
                for (uint32_t d = 0; d < m_dims; ++d)
                    rw.element(d, i) = alpha * rw.element(d, i + 1) + (T(1) - alpha) * rw.element(d, i);
            }
            copyPoint(L, rw, 0);
            copyPoint(k + r - j - s, rw, p - j - s);
        }
        const int64_t g = static_cast<int64_t>(p) - s - 1 - e;
        for (int64_t i = 1; i <= g; ++i)
            copyPoint(static_cast<uint32_t>(k - p + e + i), rw, static_cast<uint32_t>(i));
        if (r > p - s)
            for (uint32_t i = k - s + 1; i + p < k + r; ++i)
                copyPoint(i, rw, 0);
    } else if (u == m_knots[n - 1]) {
        q.setSubMatrix(0, 0, m_coefficients);
        for (uint32_t i = 0; i < r; ++i)
            copyPoint(m + i, m_coefficients, m - 1);
    } else {
        for (uint32_t i = 0; i + p < k; ++i)
            copyPoint(i, m_coefficients, i);
        for (uint32_t i = 0; i < r; ++i)
            copyPoint(k - p + i, m_coefficients, k - p);
        for (uint32_t i = k - p; i < m; ++i)
            copyPoint(i + r, m_coefficients, i);
    }
    m_knots.swap(knots);
    m_coefficients.swap(q);
}

template <class T>
BSplineCurve<T>* BSplineCurve<T>::extract(T a, T b) const
{
    if (!(b > a))
        return nullptr;
    KnotSpan spanA, spanB;
    this->findSpan(a, spanA);
    this->findSpan(b, spanB);
    if (spanA.status() != 0 || spanB.status() != 0)
        return nullptr;

    auto* c = new BSplineCurve(*this);
    const auto order = static_cast<int32_t>(m_order);
    if (spanA.multiplicity() < order)
        c->insertKnot(a, static_cast<uint32_t>(order - spanA.multiplicity()));
    if (spanB.multiplicity() < order)
        c->insertKnot(b, static_cast<uint32_t>(order - spanB.multiplicity()));

    c->findSpan(a, spanA);
    c->findSpan(b, spanB);
    const uint32_t e = static_cast<uint32_t>(spanA.index());
    uint32_t f = static_cast<uint32_t>(spanB.index());
    if (c->isEndParameter(b))
        f += m_order;
    const uint32_t count = f + m_order - e;
    const uint32_t first = e - m_order + 1;

    Vector<T> knots(count);
    c->m_knots.getValues(first, knots);
    Matrix<T> points = c->m_coefficients.getSubMatrix(0, first, m_dims, count - m_order);
    c->m_knots.swap(knots);
    c->m_coefficients.swap(points);
    return c;
}

template <class T>
void BSplineCurve<T>::convertToBezier()
{
    Vector<T> values;
    Vector<int> multiplicities;
    this->getDistinctKnots(values, multiplicities);
    const uint32_t q = values.size();
    if (q == 0)
        return;
    const int order = static_cast<int>(m_order);
    const int p = order - 1;
    if (multiplicities[0] < order)
        this->insertKnot(values[0], static_cast<uint32_t>(order - multiplicities[0]));
    for (uint32_t i = 1; i + 1 < q; ++i)
        if (multiplicities[i] < p)
            this->insertKnot(values[i], static_cast<uint32_t>(p - multiplicities[i]));
    if (q > 1 && multiplicities[q - 1] < order)
        this->insertKnot(values[q - 1], static_cast<uint32_t>(order - multiplicities[q - 1]));
}

template <class T>
void BSplineCurve<T>::setUniformKnots(T a, T b)
{
    const uint32_t n = m_knots.size();
    const uint32_t p = m_order - 1;
    for (uint32_t i = 0; i < m_order; ++i) {
        m_knots[i] = a;
        m_knots[n - 1 - i] = b;
    }
    const uint32_t q = n - 2 * p - 1;
    const T step = (b - a) / static_cast<T>(q);
    for (uint32_t i = 1; i < q; ++i)
        m_knots[p + i] = a + static_cast<T>(i) * step;
}

template <class T>
void BSplineCurve<T>::setChordLengthKnots(const Matrix<T>& samples)
{
    const uint32_t n = m_knots.size();
    const uint32_t p = m_order - 1;
    for (uint32_t i = 0; i <= p; ++i)
        m_knots[i] = T(0);
    Vector<T> previous(samples.numRows()), current(samples.numRows());
    for (uint32_t i = 1; i < samples.numColumns(); ++i) {
        samples.getColumn(i - 1, previous);
        samples.getColumn(i, current);
        current -= previous;
        m_knots[p + i] = m_knots[p + i - 1] + euclideanNorm(current);
    }
    for (uint32_t i = n - p; i < n; ++i)
        m_knots[i] = m_knots[i - 1];
}

template <class T>
void BSplineCurve<T>::setAveragedKnots(const Vector<T>& t)
{
    const uint32_t n = m_knots.size();
    const uint32_t last = t.size() - 1;
    if (m_order == 1 && numSpans() == 1) {
        m_knots[0] = t[0];
        m_knots[1] = t.size() == 1 ? t[0] + T(1) : t[last];
        return;
    }
    const uint32_t c = numControlPoints();
    const T ratio = c > 1 ? static_cast<T>(static_cast<double>(last) / static_cast<double>(c - 1)) : T(0);
    Vector<T> w(c);
    for (uint32_t i = 0; i < c; ++i) {
        const auto pick = static_cast<uint32_t>(static_cast<T>(i) * ratio + T(0.5));
        w[i] = t[std::min(pick, last)];
    }
    for (uint32_t i = 0; i < m_order; ++i) {
        m_knots[i] = w[0];
        m_knots[n - 1 - i] = w[c - 1];
    }
    const uint32_t q = c - m_order;
    const uint32_t p = m_order - 1;
    if (m_order == 1) {
        for (uint32_t i = 1; i <= q; ++i)
            m_knots[i] = (w[i] + w[i - 1]) / T(2);
    } else if (m_order == 2) {
        for (uint32_t i = 1; i <= q; ++i)
            m_knots[i + 1] = w[i];
    } else {
        for (uint32_t i = 1; i <= q; ++i) {
            T sum = T(0);
            for (uint32_t j = 0; j < p; ++j)
                sum += w[i + j];
            m_knots[i + p] = sum / static_cast<T>(p);
        }
    }
}

template <class T>
void BSplineCurve<T>::setLinearControlPoints(const Vector<T>& start, const Vector<T>& end)
{
    const uint32_t c = numControlPoints() - 1;
    const T step = T(1) / static_cast<T>(c);
    setControlPoint(0, start);
    for (uint32_t i = 1; i < c; ++i) {
        const T t = static_cast<T>(i) * step;
        for (uint32_t d = 0; d < m_dims; ++d)
            m_coefficients.element(d, i) = start[d] * (T(1) - t) + end[d] * t;
    }
    setControlPoint(c, end);
}

} // namespace KQP
