/*
 * Prepares, solves and patches B-spline fits that must pass exactly through certain points. Hard
 * constraints become breaks in the parameter range 0 to 1, and the breaks become a clamped knot
 * vector for the fit. Hard points first enter the least-squares solve with a large weight, then
 * knots are inserted until a control point lies on the curve at each one and can be set to the
 * wanted value. The segment functions work as a pair: one copies everything outside a stretch of
 * the curve, the other joins those copies to a new piece.
 */
#include "motionfilter/CurveFitSteps.h"

#include "motionfilter/FrameOrder.h"

#include "numerics/curves/DistinctValues.h"
#include "numerics/curves/KnotSpan.h"
#include "numerics/dense/Scalar.h"

#include <cmath>
#include <iostream>

namespace KQXMotionFilter {

// Uses the extractor's own constraints; the other overload takes a different set but maps frames
// to parameters with the same extractor.
template <class T>
KQP::Vector<T> hardConstraintBreaks(const XExtractorBase<T>& extractor)
{
    return hardConstraintBreaks(extractor.getConstraints(), extractor);
}

// Returns ascending, distinct breaks that include 0 and 1, so without hard constraints the result
// is the single interval 0 to 1. Hard frames that map to 0.6, 0.25 and 1.2 give 0, 0.25, 0.6, 1.
template <class T>
KQP::Vector<T> hardConstraintBreaks(const XFilterConstraints<T>& constraints, const XExtractorBase<T>& extractor)
{
    KQP::Vector<int> hardIndices;
    constraints.findHardConstraints(0, hardIndices);
    const uint32_t h = hardIndices.size();
    KQP::Vector<T> breaks(h + 2);
    breaks[0] = T(0);
    for (uint32_t k = 0; k < h; ++k) {
        const T frame = constraints.getFrms()[uint32_t(hardIndices[k])];
        // A constraint outside the curve's range falls onto an end and merges with it below,
        // instead of stretching the range.
        breaks[k + 1] = KQP::clamp(extractor.curveFrameToParam(frame), T(0), T(1));
    }
    breaks[h + 1] = T(1);
    KQP::Vector<T> sorted(breaks.size());
    // Constraints may come in any order. Sorting brings equal breaks together and gives
    // `knotsOverBreaks` the ascending order it needs.
    gatherInOrder(frameOrder(breaks), breaks, sorted);
    KQP::Vector<T> distinct;
    KQP::Vector<int> multiplicities;
    KQP::distinctValues(sorted, distinct, multiplicities);
    return distinct;
}

// Expects at least two ascending breaks and a positive `spanLength`. Breaks 0, 0.25, 1 with length
// 0.5 and order 4 give 1 and 2 spans, so 3 + 8 - 1 = 10 knots: 0, 0, 0, 0, 0.25, 0.625, 1, 1, 1,
// 1.
template <class T>
KQP::Vector<T> knotsOverBreaks(const KQP::Vector<T>& breaks, T spanLength, uint32_t order)
{
    const uint32_t intervals = breaks.size() - 1;
    KQP::Vector<uint32_t> spans(intervals);
    uint32_t total = 0;
    for (uint32_t i = 0; i < intervals; ++i) {
        // Adding one after rounding down gives even a tiny interval a span and keeps spans shorter
        // than `spanLength`; a length that divides evenly gets one span more.
        spans[i] = static_cast<uint32_t>(std::floor((breaks[i + 1] - breaks[i]) / spanLength)) + 1;
        total += spans[i];
    }
    KQP::Vector<T> knots(total + 2 * order - 1);
    uint32_t k = 0;
    // One copy short of `order`, because the first interval's own first knot supplies the last
    // one.
    for (uint32_t j = 0; j + 1 < order; ++j)
        knots[k++] = breaks[0];
    for (uint32_t i = 0; i < intervals; ++i)
        for (uint32_t j = 0; j < spans[i]; ++j) {
            // Stays below 1, so the interval's right break is not written here; the next interval
            // or the closing loop writes it, and inner breaks occur once.
            const T t = static_cast<T>(j) / static_cast<T>(spans[i]);
            knots[k++] = (T(1) - t) * breaks[i] + t * breaks[i + 1];
        }
    for (uint32_t j = 0; j < order; ++j)
        knots[k++] = breaks[intervals];
    return knots;
}

// A negative weight marks a hard point; zero is an ordinary weight. The mark is overwritten with
// the solver's weight, so from here on `hard` is the record of it. `hard` must already be as long
// as `weights`.
template <class T>
void markHardPoints(KQP::Vector<T>& weights, KQP::Vector<int>& hard)
{
    for (uint32_t i = 0; i < weights.size(); ++i) {
        hard[i] = weights[i] < T(0) ? 1 : 0;
        if (hard[i])
            weights[i] = static_cast<T>(kHardPointWeight);
    }
}

// Makes the curve pass exactly through each hard value. Where a knot is repeated `degree` times
// the curve touches a control point, so raising the knot at `t` to that multiplicity keeps the
// shape, and setting that control point then moves the curve onto the value.
template <class T>
void interpolateHardPoints(KQP::BSplineCurve<T>& curve, const KQP::Matrix<T>& values, const KQP::Vector<int>& ders,
                           const KQP::Vector<T>& parameters, const KQP::Vector<int>& hard)
{
    const uint32_t degree = curve.getDegree();
    KQP::Vector<T> value(values.numColumns());
    for (uint32_t i = 0; i < parameters.size(); ++i) {
        // Only positions can be met by placing a control point; rows for derivatives stay as the
        // solver fitted them.
        if (hard[i] != 1 || ders[i] != 0)
            continue;
        values.getRow(i, value);
        const T t = parameters[i];
        // At the two ends a clamped curve already starts and stops on a control point, so no knot
        // is needed.
        if (curve.isStartParameter(t)) {
            curve.setControlPoint(0, value);
            continue;
        }
        if (curve.isEndParameter(t)) {
            curve.setControlPoint(curve.numControlPoints() - 1, value);
            continue;
        }
        KQP::KnotSpan span;
        curve.findSpan(t, span);
        const uint32_t multiplicity = static_cast<uint32_t>(span.multiplicity());
        // Also catches a second hard point at the same inner parameter: the first one has filled
        // the knot, and its value stands.
        if (span.status() != 0 || multiplicity >= degree)
            continue;
        curve.insertKnot(t, degree - multiplicity);
        // Insertion moves the index, so it is looked up again. For degree 3 and knots 0, 0, 0, 0,
        // 0.5, 0.5, 0.5, 1, 1, 1, 1 the index at 0.5 is 6, and control point 3 lies on the curve.
        curve.findSpan(t, span);
        curve.setControlPoint(static_cast<uint32_t>(span.index()) - degree, value);
    }
}

// Takes order and knots from `curve` and replaces it only when the solve succeeds. `weights` and
// `hard` are changed in either case.
template <class T>
typename KQP::BSplineSolver<T>::Status fitExactAtHardPoints(KQP::BSplineCurve<T>& curve, const KQP::Matrix<T>& values,
                                                            const KQP::Vector<int>& ders,
                                                            const KQP::Vector<T>& parameters, KQP::Vector<T>& weights,
                                                            KQP::Vector<int>& hard, const char* updateLine)
{
    // Must come before the solver is built, which would otherwise be given the negative marks as
    // weights.
    markHardPoints(weights, hard);
    KQP::BSplineSolver<T> solver(curve.getOrder(), curve.getKnots(), values, ders, parameters, weights);
    if (solver.getStatus() == KQP::BSplineSolver<T>::Success) {
        replaceCurve(curve, solver.getCurve());
        std::cout << updateLine << std::endl;
        // The large weight only draws the fit close to the hard points; this step makes it exact,
        // and works on the new curve in place.
        interpolateHardPoints(curve, values, ders, parameters, hard);
    }
    return solver.getStatus();
}

// Needs knots of multiplicity `degree` at inner `u0` and `u1`, so that control points c0 and c1
// are the curve's points there. With the knots 0 four times, 0.5 three times, 1 four times and
// degree 3, the stretch 0.5 to 1 gives k0 = 6, c0 = 3, k1 = 6 + 3 = 9 and c1 = 6, the last of
// seven points.
template <class T>
CurveSegmentBounds<T> curveSegmentBounds(const KQP::BSplineCurve<T>& curve, T u0, T u1)
{
    const uint32_t degree = curve.getDegree();
    const uint32_t dims = curve.getDims();
    KQP::KnotSpan span;
    curve.findSpan(u0, span);
    const uint32_t k0 = uint32_t(span.index());
    curve.findSpan(u1, span);
    uint32_t k1 = uint32_t(span.index());
    const uint32_t c0 = k0 - degree;
    // At the end parameter the span index is the last span's start: the
    // segment then reaches the last control point.
    if (curve.isEndParameter(u1))
        k1 += degree;
    const uint32_t c1 = k1 - degree;

    const KQP::Vector<T>& knots = curve.getKnots();
    const KQP::Matrix<T>& points = curve.getCoefficients();
    // The sizes leave out c0 to c1 and the knots at both joins. In that example four knots and
    // three points remain on the left, one knot and no points on the right.
    CurveSegmentBounds<T> bounds{u0,
                                 u1,
                                 KQP::Vector<T>(dims),
                                 KQP::Vector<T>(dims),
                                 KQP::Vector<T>(k0 - degree + 1),
                                 KQP::Vector<T>(knots.size() - k1 - 1),
                                 KQP::Matrix<T>(dims, c0),
                                 KQP::Matrix<T>(dims, points.numColumns() - c1 - 1)};
    curve.getControlPoint(c0, bounds.p0);
    curve.getControlPoint(c1, bounds.p1);
    knots.getValues(0, bounds.leftKnots);
    knots.getValues(k1 + 1, bounds.rightKnots);
    points.getSubMatrix(0, 0, bounds.leftPoints);
    points.getSubMatrix(0, c1 + 1, bounds.rightPoints);
    return bounds;
}

// Expects a clamped piece of the same order and dimension that runs from `u0` to `u1`. It may have
// more or fewer control points than the stretch it replaces.
template <class T>
void spliceCurveSegment(KQP::BSplineCurve<T>& curve, const CurveSegmentBounds<T>& bounds,
                        const KQP::BSplineCurve<T>& piece)
{
    const uint32_t order = curve.getOrder();
    const uint32_t dims = curve.getDims();
    const uint32_t leftKnots = bounds.leftKnots.size();
    const uint32_t leftPoints = bounds.leftPoints.numColumns();
    const KQP::Vector<T>& pieceKnots = piece.getKnots();
    // Drops the piece's first and last knot, so a join keeps multiplicity `degree` and its control
    // point is not doubled. A cubic piece with eight knots adds six: 4 + 6 + 1 = 11 knots for 3 +
    // 4 + 0 = 7 points, which is points plus order.
    const uint32_t innerKnots = pieceKnots.size() - 2;
    KQP::Vector<T> knots(leftKnots + innerKnots + bounds.rightKnots.size());
    knots.setValues(0, bounds.leftKnots);
    for (uint32_t k = 0; k < innerKnots; ++k)
        knots[leftKnots + k] = pieceKnots[k + 1];
    knots.setValues(leftKnots + innerKnots, bounds.rightKnots);
    const uint32_t piecePoints = piece.numControlPoints();
    KQP::Matrix<T> points(dims, leftPoints + piecePoints + bounds.rightPoints.numColumns());
    points.setSubMatrix(0, 0, bounds.leftPoints);
    points.setSubMatrix(0, leftPoints, piece.getCoefficients());
    points.setSubMatrix(0, leftPoints + piecePoints, bounds.rightPoints);
    // Built separately and swapped in at the end, so `curve` stays whole while its order and
    // dimension are read.
    KQP::BSplineCurve<T> spliced(order, dims, knots, points);
    curve.swap(spliced);
}

// The template bodies are in this source file, so other sources can link only to the types
// instantiated here, float and double.
#define KQX_CURVE_FIT_STEPS(T)                                                                                         \
    template KQP::Vector<T> hardConstraintBreaks(const XExtractorBase<T>&);                                            \
    template KQP::Vector<T> hardConstraintBreaks(const XFilterConstraints<T>&, const XExtractorBase<T>&);              \
    template CurveSegmentBounds<T> curveSegmentBounds(const KQP::BSplineCurve<T>&, T, T);                             \
    template void spliceCurveSegment(KQP::BSplineCurve<T>&, const CurveSegmentBounds<T>&,                            \
                                     const KQP::BSplineCurve<T>&);                                                     \
    template KQP::Vector<T> knotsOverBreaks(const KQP::Vector<T>&, T, uint32_t);                                       \
    template void markHardPoints(KQP::Vector<T>&, KQP::Vector<int>&);                                                  \
    template void interpolateHardPoints(KQP::BSplineCurve<T>&, const KQP::Matrix<T>&, const KQP::Vector<int>&,         \
                                        const KQP::Vector<T>&, const KQP::Vector<int>&);                               \
    template KQP::BSplineSolver<T>::Status fitExactAtHardPoints(KQP::BSplineCurve<T>&, const KQP::Matrix<T>&,          \
                                                                const KQP::Vector<int>&, const KQP::Vector<T>&,        \
                                                                KQP::Vector<T>&, KQP::Vector<int>&, const char*);
KQX_CURVE_FIT_STEPS(float)
KQX_CURVE_FIT_STEPS(double)
#undef KQX_CURVE_FIT_STEPS

} // namespace KQXMotionFilter
