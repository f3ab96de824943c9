#pragma once
/// \file
/// KQP::CurveBase<T> (T = float, double): the abstract parametric curve of
/// the numerics, a piecewise polynomial of one parameter with values of
/// getDims() dimensions, described by an order, a non-decreasing knot vector
/// and a coefficient matrix whose layout belongs to the curve kind.
///
/// The base owns the data, declares the virtual interface every kind
/// implements (B-spline, piecewise polynomial) and supplies what works on
/// any kind through it: batch evaluation, removal by parameter, arc-length
/// maps, knot utilities, the knot-span search and the closest-point search.
///
/// Conventions:
/// - Every operation assumes non-decreasing knots; none sorts or checks them.
/// - Span searches report -1 below the first knot, 0 within the knots (the
///   last knot included) and +1 beyond the last knot. A parameter that is
///   not a number is reported as -1 with index 0.
/// - Curves returned by derivative(), integral() and extract() are new heap
///   objects of the same kind; the caller owns them and deletes them through
///   the virtual destructor.

#include "numerics/curves/ArcLength.h"
#include "numerics/curves/DistinctValues.h"
#include "numerics/curves/KnotSpan.h"
#include "numerics/dense/Matrix.h"
#include "numerics/dense/Norms.h"
#include "numerics/dense/Vector.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <type_traits>
#include <utility>

namespace KQP {

template <class T>
class CurveBase {
    static_assert(std::is_floating_point_v<T>, "curves exist for float and double");

public:
    /// Order 0, dims 0, no knots, no coefficients.
    CurveBase() = default;
    /// No knots, no coefficients.
    CurveBase(uint32_t order, uint32_t dims) : m_order(order), m_dims(dims) {}
    /// knotCount knots and a rows x columns coefficient matrix, values unset.
    CurveBase(uint32_t order, uint32_t dims, uint32_t knotCount, uint32_t rows, uint32_t columns)
        : m_order(order), m_dims(dims), m_knots(knotCount), m_coefficients(rows, columns)
    {
    }
    /// Copies of the given knots and coefficients.
    CurveBase(uint32_t order, uint32_t dims, const Vector<T>& knots, const Matrix<T>& coefficients)
        : m_order(order), m_dims(dims), m_knots(knots), m_coefficients(coefficients)
    {
    }
    CurveBase& operator=(const CurveBase&) = delete;
    /// Frees the knots and the coefficients.
    virtual ~CurveBase() = default;

    // ---- the virtual interface ----------------------------------------------

    /// Number of polynomial pieces.
    virtual uint32_t numSpans() const = 0;
    /// Knot index the span search reports at or beyond the last knot: the
    /// start of the last non-empty knot interval. Base: from n - 2 down
    /// while the knot equals the last one, never below 1 (0 for two knots).
    virtual uint32_t lastDistinctKnotIndex() const
    {
        const uint32_t n = m_knots.size();
        if (n < 2)
            return 0;
        uint32_t i = n - 2;
        while (i > 1 && m_knots[i] == m_knots[n - 1])
            --i;
        return i;
    }
    /// Inserts x r times into the knot vector without changing the shape.
    virtual void insertKnot(T x, uint32_t r) = 0;
    /// Removal by knot index.
    virtual int removeKnot(uint32_t span, uint32_t n) = 0;
    /// Removal by parameter: the span search's non-zero status, or the
    /// result of removal by knot index at x's span.
    virtual int removeKnot(T x, uint32_t n)
    {
        uint32_t index = 0;
        const int status = locateSpan(x, index, false);
        if (status != 0)
            return status;
        return removeKnot(index, n);
    }
    /// Fills map by adaptive chord subdivision of every knot interval in
    /// steps of a tenth of the interval, halved until the two half-chords
    /// exceed the chord by at most tolerance (an absolute length; negative
    /// values count as 0). An empty knot vector gives an empty map.
    virtual void buildArcLengthMap(ArcLengthMap<T>& map, T tolerance) const;
    /// Batch evaluation: out (parameters x dims, sized by the caller)
    /// receives one point per row; the span hint is carried from one
    /// parameter to the next; outside parameters give whatever the single
    /// evaluation leaves.
    virtual void evaluate(const Vector<T>& parameters, Matrix<T>& out) const { evaluateRows(0, parameters, out); }
    /// The curve's value at x into out (dims elements). index is the span
    /// hint on entry (read only with useHint) and holds a kind-defined index
    /// on exit. Returns the span-search status.
    virtual int evaluate(T x, uint32_t& index, Vector<T>& out, bool useHint) const = 0;
    /// New curve of the same kind: the k-th derivative (k = 0 copies).
    virtual CurveBase* derivative(uint32_t k) const = 0;
    /// Batch evaluation of the k-th derivative, as evaluate(parameters, out).
    virtual void evaluateDerivative(uint32_t k, const Vector<T>& parameters, Matrix<T>& out) const
    {
        evaluateRows(k, parameters, out);
    }
    /// The k-th derivative at x, with the conventions of evaluate().
    virtual int evaluateDerivative(uint32_t k, T x, uint32_t& index, Vector<T>& out, bool useHint) const = 0;
    /// New curve: the integral whose value at the first knot is zero.
    virtual CurveBase* integral() const = 0;
    /// New curve of order + 1 whose derivative is this curve and whose value
    /// at the first knot is start.
    virtual CurveBase* integral(const Vector<T>& start) const = 0;
    /// New curve: the part between parameters a and b, or null when the kind
    /// cannot produce it.
    virtual CurveBase* extract(T a, T b) const = 0;

    // ---- accessors and knot utilities ---------------------------------------

    /// Polynomial order (degree + 1).
    uint32_t getOrder() const { return m_order; }
    /// order - 1; 0 for an empty curve.
    uint32_t getDegree() const { return m_order == 0 ? 0 : m_order - 1; }
    /// Dimension of the curve's values.
    uint32_t getDims() const { return m_dims; }
    /// The knot vector and the coefficient matrix, writable through the
    /// non-const forms.
    Vector<T>& getKnots() { return m_knots; }
    const Vector<T>& getKnots() const { return m_knots; }
    Matrix<T>& getCoefficients() { return m_coefficients; }
    const Matrix<T>& getCoefficients() const { return m_coefficients; }
    /// Knot i (unchecked).
    T getKnot(uint32_t i) const { return m_knots[i]; }

    /// Exchanges order, dims, knot storage and coefficient storage.
    void swap(CurveBase& other)
    {
        std::swap(m_order, other.m_order);
        std::swap(m_dims, other.m_dims);
        m_knots.swap(other.m_knots);
        m_coefficients.swap(other.m_coefficients);
    }

    /// True when x equals the first knot.
    bool isStartParameter(T x) const { return x == m_knots[0]; }
    /// True when x equals the last knot.
    bool isEndParameter(T x) const { return x == m_knots.elementFromEnd(0); }

    /// Maps the knots linearly so that the first becomes a and the last b.
    void setKnotRange(T a, T b)
    {
        const T scale = (b - a) / (m_knots.elementFromEnd(0) - m_knots[0]);
        const T offset = a - m_knots[0] * scale;
        transformKnots(scale, offset);
    }
    /// Replaces every knot k by a k + b.
    void transformKnots(T a, T b)
    {
        for (uint32_t i = 0; i < m_knots.size(); ++i)
            m_knots[i] = a * m_knots[i] + b;
    }
    /// New vector of the distinct knot values, in order.
    Vector<T> distinctKnots() const
    {
        Vector<T> values;
        Vector<int> multiplicities;
        distinctValues(m_knots, values, multiplicities);
        return values;
    }
    /// Number of distinct knot values.
    uint32_t numDistinctKnots() const
    {
        uint32_t count = 0;
        for (uint32_t i = 0; i < m_knots.size(); ++i)
            if (i == 0 || !(m_knots[i] == m_knots[i - 1]))
                ++count;
        return count;
    }
    /// distinctValues() of the knot vector.
    void getDistinctKnots(Vector<T>& values, Vector<int>& multiplicities) const
    {
        distinctValues(m_knots, values, multiplicities);
    }
    /// The knot vector becomes each value repeated by its multiplicity.
    void setDistinctKnots(const Vector<T>& values, const Vector<int>& multiplicities)
    {
        expandDistinctValues(m_knots, values, multiplicities);
    }

    // ---- knot spans -------------------------------------------------------

    /// Sets index to the knot index of x's span and returns the status. With
    /// useHint, index on entry is a hint (normally the index a previous call
    /// left): the hinted interval and the next one are tried before a
    /// bisection over the correct side of the hint.
    int locateSpan(T x, uint32_t& index, bool useHint) const;
    /// The same as locateSpan() (the name the solvers use).
    int findSpanIndex(T x, uint32_t& index, bool useHint) const { return locateSpan(x, index, useHint); }
    /// spans[i] (pre-sized) receives the span index of parameters[i], the
    /// hint carried from one parameter to the next; false when any status
    /// was not 0 (every entry is still filled).
    bool locateSpans(const Vector<T>& parameters, Vector<int>& spans) const
    {
        uint32_t index = 0;
        bool allInside = true;
        for (uint32_t i = 0; i < parameters.size(); ++i) {
            if (locateSpan(parameters[i], index, true) != 0)
                allInside = false;
            spans[i] = static_cast<int>(index);
        }
        return allInside;
    }
    /// The same as locateSpans() (the name the solvers use).
    bool findSpanIndices(const Vector<T>& parameters, Vector<int>& spans) const
    {
        return locateSpans(parameters, spans);
    }
    /// Fills span with x's status, span index and knot multiplicity.
    void findSpan(T x, KnotSpan& span) const
    {
        uint32_t index = 0;
        const int status = locateSpan(x, index, false);
        int32_t multiplicity = 0;
        if (status == 0) {
            const uint32_t n = m_knots.size();
            if (x == m_knots[n - 1]) {
                multiplicity = static_cast<int32_t>(n - index - 1);
            } else {
                for (int64_t i = index; i >= 0 && m_knots[static_cast<uint32_t>(i)] == x; --i)
                    ++multiplicity;
            }
        }
        span = KnotSpan(status, static_cast<int32_t>(index), multiplicity);
    }

    // ---- closest points ---------------------------------------------------

    /// Parameter of the curve point nearest to target; point (dims
    /// elements) receives that curve point. Order 1 tries the distinct
    /// knots, order 2 also the projections on the segments, higher orders
    /// samplesPerSpan samples per knot interval (0 counts as 1) refined by
    /// refineClosestPoint(). Always a parameter within the knots.
    T closestPointParameter(const Vector<T>& target, Vector<T>& point, uint32_t samplesPerSpan) const;
    /// Newton refinement of parameter towards the point nearest to target,
    /// at most 5 x order steps, clamped to the knots; point receives the
    /// curve point at the final parameter. True when a convergence test (or
    /// a stationary point, where no Newton step exists) ended the iteration.
    /// A curve without knots gives false and a zero point.
    bool refineClosestPoint(const Vector<T>& target, Vector<T>& point, T& parameter) const;

protected:
    /// Copies order, dims, knots and coefficients (for copies of a kind).
    CurveBase(const CurveBase&) = default;

    /// Convergence tolerance of the closest-point refinement.
    static constexpr T closestPointEpsilon() { return std::is_same_v<T, float> ? T(1e-5) : T(1e-10); }

    uint32_t m_order = 0;
    uint32_t m_dims = 0;
    Vector<T> m_knots;
    Matrix<T> m_coefficients;

private:
    void evaluateRows(uint32_t k, const Vector<T>& parameters, Matrix<T>& out) const
    {
        uint32_t index = 0;
        Vector<T> point(m_dims);
        for (uint32_t i = 0; i < parameters.size(); ++i) {
            if (k == 0)
                evaluate(parameters[i], index, point, true);
            else
                evaluateDerivative(k, parameters[i], index, point, true);
            out.setRow(i, point);
        }
    }

    /// Bisection for U[low] <= x < U[high]; returns the index found.
    uint32_t bisect(T x, uint32_t low, uint32_t high) const
    {
        const Vector<T>& u = m_knots;
        uint32_t mid = (low + high) / 2;
        while (!(u[mid] <= x && x < u[mid + 1])) {
            if (x < u[mid])
                high = mid;
            else
                low = mid;
            mid = (low + high) / 2;
        }
        return mid;
    }

    /// Moves index to the end of its run of equal knots (not beyond n - 2).
    void skipRun(uint32_t& index) const
    {
        const uint32_t n = m_knots.size();
        while (index < n - 2 && m_knots[index] == m_knots[index + 1])
            ++index;
    }

    static T squaredDistance(const Vector<T>& a, const Vector<T>& b)
    {
        T s = T(0);
        for (uint32_t d = 0; d < a.size(); ++d) {
            const T diff = a[d] - b[d];
            s += diff * diff;
        }
        return s;
    }
};

template <class T>
int CurveBase<T>::locateSpan(T x, uint32_t& index, bool useHint) const
{
    const Vector<T>& u = m_knots;
    const uint32_t n = u.size();
    if (n == 0 || std::isnan(x)) {
        index = 0;
        return -1;
    }
    if (x > u[n - 1]) {
        index = lastDistinctKnotIndex();
        return 1;
    }
    if (x < u[0]) {
        index = 0;
        return -1;
    }
    if (x == u[n - 1]) {
        index = lastDistinctKnotIndex();
        return 0;
    }
    // From here u[0] <= x < u[n - 1], so n >= 2 and a bisection ends.
    if (useHint && index < n - 1) {
        skipRun(index);
        if (u[index] <= x && x < u[index + 1])
            return 0;
        if (x >= u[index]) {
            ++index;
            skipRun(index);
            if (u[index] <= x && x < u[index + 1])
                return 0;
            index = bisect(x, index, n - 1);
            return 0;
        }
        for (uint32_t j = index - 1; j >= 1 && j < index; --j) {
            if (u[j] == u[index])
                continue;
            if (u[j] <= x && x < u[j + 1]) {
                index = j;
                return 0;
            }
        }
        index = bisect(x, 0, index);
        return 0;
    }
    index = bisect(x, 0, n - 1);
    return 0;
}

template <class T>
void CurveBase<T>::buildArcLengthMap(ArcLengthMap<T>& map, T tolerance) const
{
    map.clear();
    const Vector<T> d = distinctKnots();
    if (d.size() == 0)
        return;
    if (!(tolerance >= T(0)) && !std::isnan(tolerance))
        tolerance = T(0);
    map.insert({d[0], T(0)});
    Vector<T> pe(m_dims), pm(m_dims), pf(m_dims), diff(m_dims);
    const auto norm = [&diff](const Vector<T>& p, const Vector<T>& q) {
        diff.setDifference(p, q);
        return euclideanNorm(diff);
    };
    for (uint32_t i = 0; i + 1 < d.size(); ++i) {
        const T a = d[i];
        const T b = d[i + 1];
        T f = T(0);
        T e = T(0.1);
        for (;;) {
            uint32_t index = 0;
            evaluate(a + (b - a) * e, index, pe, false);
            evaluate(a + (f + (e - f) / T(2)) * (b - a), index, pm, false);
            evaluate(a + (b - a) * f, index, pf, false);
            const T lenA = norm(pm, pf);
            const T lenB = norm(pe, pm);
            const T lenC = norm(pe, pf);
            if (lenA + lenB - lenC > tolerance) {
                e = f + (e - f) / T(2);
                continue;
            }
            const T length = map.rbegin()->second + lenA + lenB;
            map.insert({a + (b - a) * e, length});
            if (e == T(1))
                break;
            f = e;
            e = f + T(0.1);
            if (e >= T(1))
                e = T(1);
        }
    }
}

template <class T>
T CurveBase<T>::closestPointParameter(const Vector<T>& target, Vector<T>& point, uint32_t samplesPerSpan) const
{
    const Vector<T> knots = distinctKnots();
    if (knots.size() == 0) {
        point.set(T(0));
        return T(0);
    }
    T best = std::numeric_limits<T>::infinity();
    T bestParameter = knots[0];
    bool found = false;
    Vector<T> candidate(m_dims);
    const auto consider = [&](T parameter, const Vector<T>& p) {
        const T d2 = squaredDistance(target, p);
        if (d2 < best) {
            best = d2;
            bestParameter = parameter;
            point = p;
            found = true;
        }
    };

    uint32_t knotIndex = 0; // index of the current distinct knot in the knot vector
    if (m_order < 3) {
        Vector<T> r(m_dims), s(m_dims), sr(m_dims), tr(m_dims);
        for (uint32_t i = 0; i < knots.size(); ++i) {
            uint32_t hint = knotIndex;
            evaluate(knots[i], hint, r, true);
            consider(knots[i], r);
            while (knotIndex < m_knots.size() && m_knots[knotIndex] == knots[i])
                ++knotIndex;
            if (m_order != 2 || i + 1 == knots.size())
                continue;
            hint = knotIndex;
            evaluate(knots[i + 1], hint, s, true);
            sr.setDifference(s, r);
            tr.setDifference(target, r);
            const T l = sr.dot(tr) / sr.dot(sr);
            if (T(0) < l && l < T(1)) {
                candidate.setScaled(l, sr);
                candidate += r;
                consider((T(1) - l) * knots[i] + l * knots[i + 1], candidate);
            }
        }
        if (!found) {
            uint32_t hint = 0;
            evaluate(bestParameter, hint, point, true);
        }
        return bestParameter;
    }

    const uint32_t samples = samplesPerSpan == 0 ? 1 : samplesPerSpan;
    uint32_t hint = 0;
    for (uint32_t i = 0; i < knots.size(); ++i) {
        evaluate(knots[i], hint, candidate, true);
        consider(knots[i], candidate);
        if (i + 1 == knots.size())
            break;
        for (uint32_t k = 1; k < samples; ++k) {
            const T f = static_cast<T>(k) / static_cast<T>(samples);
            const T t = (T(1) - f) * knots[i] + f * knots[i + 1];
            evaluate(t, hint, candidate, true);
            consider(t, candidate);
        }
    }
    refineClosestPoint(target, point, bestParameter);
    return bestParameter;
}

template <class T>
bool CurveBase<T>::refineClosestPoint(const Vector<T>& target, Vector<T>& point, T& t) const
{
    if (m_knots.size() == 0) {
        point.set(T(0));
        return false;
    }
    const T eps = closestPointEpsilon();
    const T tMin = m_knots[0];
    const T tMax = m_knots.elementFromEnd(0);
    const T epsT = (tMax - tMin) * eps;
    const uint32_t maxIterations = 5 * m_order;
    const std::unique_ptr<CurveBase> d1(derivative(1));
    const std::unique_ptr<CurveBase> d2(derivative(2));
    uint32_t hint = 0, hint1 = 0, hint2 = 0;
    Vector<T> c1(m_dims), c2(m_dims), q(m_dims), step(m_dims);

    T previousDistance = std::numeric_limits<T>::infinity();
    T previous = t;
    bool converged = false;
    for (uint32_t iteration = 0; iteration < maxIterations; ++iteration) {
        if (evaluate(t, hint, point, true) != 0) {
            t = tMin;
            break;
        }
        d1->evaluate(t, hint1, c1, true);
        q.setDifference(point, target);
        const T f = c1.dot(q);
        const T dist = euclideanNorm(q);
        const T len = euclideanNorm(c1);
        const T gain = previousDistance - dist;
        const T cosine = std::fabs(f) / (len * dist);
        if (gain < eps && cosine < eps) {
            converged = true;
            break;
        }
        d2->evaluate(t, hint2, c2, true);
        const T g = c2.dot(q) + c1.dot(c1);
        t = clamp(previous - f / g, tMin, tMax);
        if (std::isnan(t)) {
            // f = g = 0 (a stationary point: no Newton step exists) or
            // non-numeric input: keep the last valid parameter.
            t = previous;
            converged = (f == T(0) && g == T(0));
            break;
        }
        step.setScaled(t - previous, c1);
        if (euclideanNorm(step) < epsT) {
            converged = true;
            break;
        }
        previous = t;
        previousDistance = dist;
    }
    evaluate(t, hint, point, true);
    return converged;
}

/// Prints "order : ", "dims : ", an empty line, "knots : " with the knot
/// vector and "coefs : " with the coefficient matrix.
template <class T>
std::ostream& operator<<(std::ostream& os, const CurveBase<T>& curve)
{
    os << "order : " << curve.getOrder() << std::endl;
    os << "dims : " << curve.getDims() << std::endl;
    os << std::endl;
    os << "knots : " << curve.getKnots();
    os << "coefs : " << curve.getCoefficients();
    return os;
}

} // namespace KQP
