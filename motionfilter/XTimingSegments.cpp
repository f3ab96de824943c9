// The timing extractor's labelled segment replacement: a stretch between a
// begin and an end label is redrawn as a line, one fitted span, a hold and
// a ramp, or an exponential ease, spliced into the timing curve.
#include "motionfilter/CurveFitSteps.h"
#include "motionfilter/XTimingExtractor.h"

#include <cmath>
#include <iostream>

namespace KQXMotionFilter {

namespace {

/// Arguments smaller than this make the hold-and-ramp and exponential
/// shapes linear.
constexpr double kLinearArgument = 1e-4;

/// The number of whole frames in [f0, f1].
template <class T>
int64_t wholeFramesIn(T f0, T f1)
{
    // A fractional end rounds inwards: [2.3, 6.8] gives 6 - 3 + 1 = 4 frames, 3 to 6. The result
    // is signed because a stretch between two frames, such as [2.3, 2.8], gives 0, and a reversed
    // one can go below zero.
    return static_cast<int64_t>(std::floor(f1)) - static_cast<int64_t>(std::ceil(f0)) + 1;
}

/// A one-dimensional value as a vector.
template <class T>
KQP::Vector<T> scalar(T value)
{
    return KQP::Vector<T>(1, value);
}

/// A clamped piece of the given order with the knots a (order times),
/// inner (order - 1 times) and b (order times), whose control points are
/// first's followed by second's without its first.
template <class T>
KQP::BSplineCurve<T> twoSpanPiece(uint32_t order, T a, T inner, T b, const KQP::BSplineCurve<T>& first,
                                  const KQP::BSplineCurve<T>& second)
{
    KQP::Vector<T> values(3);
    values[0] = a;
    values[1] = inner;
    values[2] = b;
    KQP::Vector<int> multiplicities(3);
    multiplicities[0] = int(order);
    // Multiplicity order - 1 keeps the value continuous at the inner knot but lets the slope jump,
    // which the corner between a hold and a ramp needs. Order 4 gives 4 + 3 + 4 = 11 knots and so
    // 7 control points.
    multiplicities[1] = int(order) - 1;
    multiplicities[2] = int(order);
    KQP::BSplineCurve<T> piece(order, 1, values, multiplicities);
    KQP::Vector<T> point(1);
    for (uint32_t i = 0; i < order; ++i) {
        first.getControlPoint(i, point);
        piece.setControlPoint(i, point);
    }
    // The joint is stored once, from first, so both spans must be built with the same value at the
    // inner knot.
    for (uint32_t i = 1; i < order; ++i) {
        second.getControlPoint(i, point);
        piece.setControlPoint(order - 1 + i, point);
    }
    return piece;
}

/// One span on [a, b] whose control points run evenly from p to q.
template <class T>
KQP::BSplineCurve<T> linearSpan(uint32_t order, T a, T b, T p, T q)
{
    KQP::BSplineCurve<T> span(order, 1, order);
    span.setUniformKnots(a, b);
    // Evenly spaced control points make an exact straight line at any order, and p equal to q
    // makes a constant, which is how a hold is built.
    span.setLinearControlPoints(scalar(p), scalar(q));
    return span;
}

} // namespace

template <class T>
void XTimingExtractor<T>::replaceTimingCurveSegments()
{
    std::cout << "Replacing labeled timing curve segments" << std::endl;
    forEachLabelledSegment(m_timingConstraints, [this](T f0, T f1, uint32_t mode, T a) {
        switch (mode) {
        case 1:
            replaceTimingCurveSegmentLinear(f0, f1);
            break;
        case 2:
            replaceTimingCurveSegmentSingleSpan(f0, f1);
            break;
        case 3:
            replaceTimingCurveSegmentHoldAndRamp(f0, f1, a);
            break;
        case 4:
            replaceTimingCurveSegmentExponential(f0, f1, a);
            break;
        default:
            break;
        }
        // The replacements return nothing and record failure in m_status, so the walk learns of it
        // through this result.
        return !fail();
    });
}

// The range is printed in curve parameters, not frames, and before any fit runs, so the message
// does not prove that the curve was changed.
template <class T>
void XTimingExtractor<T>::reportSegment(T t0, T t1, const char* kind) const
{
    std::cout << "Replace timing curve segment between t = [" << t0 << " : " << t1 << "]" << std::endl;
    std::cout << kind << std::endl;
}

// Rejected samples become eBadKnotInterval and other failures eCurveFailed. Success leaves
// m_status as it was. Callers return on false before splicing, so a failed fit leaves the timing
// curve alone.
template <class T>
bool XTimingExtractor<T>::segmentFitSucceeded(int solverStatus)
{
    if (solverStatus == KQP::BSplineSolver<T>::Success)
        return true;
    if (solverStatus == KQP::BSplineSolver<T>::InvalidSamples) {
        std::cerr << XXTimingExtractorStatus::kSegmentBadKnotInterval << std::endl;
        m_status = XXTimingExtractorStatus::eBadKnotInterval;
    } else {
        std::cerr << XXTimingExtractorStatus::kSegmentFailed << std::endl;
        m_status = XXTimingExtractorStatus::eCurveFailed;
    }
    return false;
}

// This shape needs no samples and so sets no minimum number of frames. The hold-and-ramp and
// exponential shapes fall back to it when their argument is close to zero.
template <class T>
void XTimingExtractor<T>::replaceTimingCurveSegmentLinear(T f0, T f1)
{
    const T t0 = this->curveFrameToParam(f0);
    const T t1 = this->curveFrameToParam(f1);
    reportSegment(t0, t1, "with linear timing segment");
    KQP::BSplineCurve<T>& curve = this->getCurve();
    const CurveSegmentBounds<T> bounds = curveSegmentBounds(curve, t0, t1);
    spliceCurveSegment(curve, bounds, linearSpan(curve.getOrder(), t0, t1, bounds.p0[0], bounds.p1[0]));
}

template <class T>
void XTimingExtractor<T>::replaceTimingCurveSegmentSingleSpan(T f0, T f1)
{
    const int64_t count = wholeFramesIn(f0, f1);
    if (count < 2) {
        m_status = XXTimingExtractorStatus::eCurveFailed;
        return;
    }
    const T t0 = this->curveFrameToParam(f0);
    const T t1 = this->curveFrameToParam(f1);
    reportSegment(t0, t1, "with single span timing segment fit to the data");
    KQP::BSplineCurve<T>& curve = this->getCurve();
    const CurveSegmentBounds<T> bounds = curveSegmentBounds(curve, t0, t1);
    const uint32_t order = curve.getOrder();
    KQP::BSplineCurve<T> span(order, 1, order);
    span.setUniformKnots(t0, t1);

    // The stretch's ends, weighted as hard points, and the smoothed data between.
    const KQP::Matrix<T>& smoothed = m_smoother.getSX();
    // The rows read run from ceil(f0) to floor(f1), so f0 must not be negative and f1 must stay
    // within the smoothed track.
    const uint32_t first = static_cast<uint32_t>(std::ceil(f0));
    // Two extra rows hold the stretch's ends. For [2.3, 6.8] the parameters are 2.3, 3, 4, 5, 6,
    // 6.8; a whole-numbered end appears twice, once as hard point and once as smoothed sample.
    const uint32_t points = uint32_t(count) + 2;
    KQP::Matrix<T> values(points, 1);
    KQP::Vector<int> ders(points, 0);
    KQP::Vector<T> parameters(points), weights(points, T(1));
    values.element(0, 0) = bounds.p0[0];
    parameters[0] = f0;
    weights[0] = static_cast<T>(kHardPointWeight);
    for (uint32_t k = 0; k < uint32_t(count); ++k) {
        values.element(k + 1, 0) = smoothed.element(first + k, 0);
        parameters[k + 1] = static_cast<T>(first + k);
    }
    values.element(points - 1, 0) = bounds.p1[0];
    parameters[points - 1] = f1;
    weights[points - 1] = static_cast<T>(kHardPointWeight);
    // Converts all parameters from frames in place, so it has to follow the last frame number
    // written and precede the solver, whose knots are in curve parameters.
    this->curveFrameToParam(parameters);

    KQP::BSplineSolver<T> solver(order, span.getKnots(), values, ders, parameters, weights);
    if (!segmentFitSucceeded(solver.getStatus()))
        return;
    KQP::BSplineCurve<T> piece(solver.getCurve());
    // The weights only pull the fit towards the ends. A clamped span starts and ends at its outer
    // control points, so overwriting them makes the piece meet the bounds exactly.
    piece.setControlPoint(0, bounds.p0);
    piece.setControlPoint(order - 1, bounds.p1);
    spliceCurveSegment(curve, bounds, piece);
}

// A positive a holds the start value and then ramps; a negative a ramps first and then holds the
// end value. The joint tm stays inside the stretch for a from -1 to 1.
template <class T>
void XTimingExtractor<T>::replaceTimingCurveSegmentHoldAndRamp(T f0, T f1, T a)
{
    if (std::abs(a) < T(kLinearArgument)) {
        replaceTimingCurveSegmentLinear(f0, f1);
        return;
    }
    const T t0 = this->curveFrameToParam(f0);
    const T t1 = this->curveFrameToParam(f1);
    const T frame = this->curveFrameToParam(T(1));
    // Two whole frames make the stretch at least one frame long, so t1 - frame cannot fall before
    // t0.
    if (wholeFramesIn(f0, f1) < 2) {
        m_status = XXTimingExtractorStatus::eCurveFailed;
        return;
    }
    reportSegment(t0, t1, "with hold and ramp timing segment");
    KQP::BSplineCurve<T>& curve = this->getCurve();
    const CurveSegmentBounds<T> bounds = curveSegmentBounds(curve, t0, t1);
    const uint32_t order = curve.getOrder();
    const T p0 = bounds.p0[0];
    const T p1 = bounds.p1[0];
    // The ramp lasts at least one frame: the hold ends a frame before t1, or
    // the ramp starts its fraction a frame after t0.
    T tm;
    // These only lend their control points to twoSpanPiece(), which sets its own knots from t0, tm
    // and t1.
    KQP::BSplineCurve<T> a0(order, 1), a1(order, 1);
    if (a > T(0)) {
        // With t0 = 0, t1 = 1, a frame of 0.1 and a = 0.5, the hold ends at 0.5 * 0.9 = 0.45; a =
        // 1 moves that to 0.9.
        tm = t0 + a * ((t1 - frame) - t0);
        linearSpan(order, t0, tm, p0, p0).swap(a0);
        linearSpan(order, tm, t1, p0, p1).swap(a1);
    } else {
        const T ta = t0 + frame;
        // With the same numbers and a = -0.5, the ramp ends at 0.1 + 0.5 * 0.9 = 0.55; a = -1
        // leaves it a single frame, ending at 0.1.
        tm = ta + (T(1) + a) * (t1 - ta);
        linearSpan(order, t0, tm, p0, p1).swap(a0);
        linearSpan(order, tm, t1, p1, p1).swap(a1);
    }
    spliceCurveSegment(curve, bounds, twoSpanPiece(order, t0, tm, t1, a0, a1));
}

template <class T>
void XTimingExtractor<T>::replaceTimingCurveSegmentExponential(T f0, T f1, T a)
{
    // At a = 0 the factor 1 / (e^k - 1) below would divide by zero, and close to it the
    // subtraction loses its digits.
    if (std::abs(a) < T(kLinearArgument)) {
        replaceTimingCurveSegmentLinear(f0, f1);
        return;
    }
    // A positive k starts slowly and speeds up; a negative one starts fast and slows down.
    const T k = T(25) * a;
    if (wholeFramesIn(f0, f1) < 2) {
        m_status = XXTimingExtractorStatus::eCurveFailed;
        return;
    }
    const T t0 = this->curveFrameToParam(f0);
    const T t1 = this->curveFrameToParam(f1);
    reportSegment(t0, t1, "with exponential timing segment");

    // f(x) = C (e^(kx) - 1) with f(0) = 0, f(1) = 1; xs is where its slope
    // equals the chord's.
    const T c = T(1) / (std::exp(k) - T(1));
    const auto f = [&](T x) { return c * (std::exp(k * x) - T(1)); };
    const auto slope = [&](T x) { return c * k * std::exp(k * x); };
    // c and k share their sign, so the logarithm's argument is positive. For k = 1, c is about
    // 0.582 and xs = ln(1.718) = 0.541, where f is about 0.418.
    const T xs = std::log(T(1) / (c * k)) / k;

    const uint32_t order = this->getCurve().getOrder();
    // One span on [x0, x1] through f at both ends and with f's value and
    // slope at the middle.
    const auto easeSpan = [&](T x0, T x1, KQP::BSplineCurve<T>& out) {
        KQP::BSplineCurve<T> span(order, 1, order);
        span.setUniformKnots(x0, x1);
        const T m = (x0 + x1) / T(2);
        KQP::Matrix<T> values(4, 1);
        values.element(0, 0) = f(x0);
        values.element(1, 0) = f(m);
        values.element(2, 0) = slope(m);
        values.element(3, 0) = f(x1);
        KQP::Vector<int> ders(4, 0);
        // Row 2 is a first derivative, not a value, which is why the middle parameter is listed
        // twice. At order 4 the four rows match the span's four control points.
        ders[2] = 1;
        KQP::Vector<T> parameters(4);
        parameters[0] = x0;
        parameters[1] = m;
        parameters[2] = m;
        parameters[3] = x1;
        const KQP::Vector<T> weights(4, T(1));
        KQP::BSplineSolver<T> solver(order, span.getKnots(), values, ders, parameters, weights);
        if (!segmentFitSucceeded(solver.getStatus()))
            return false;
        KQP::BSplineCurve<T>(solver.getCurve()).swap(out);
        // Pinning both ends to f gives the two spans the identical value f(xs) at their joint, as
        // twoSpanPiece() requires.
        out.setControlPoint(0, scalar(f(x0)));
        out.setControlPoint(order - 1, scalar(f(x1)));
        return true;
    };
    KQP::BSplineCurve<T> first(order, 1), second(order, 1);
    if (!easeSpan(T(0), xs, first) || !easeSpan(xs, T(1), second))
        return;
    // f(0) and f(1) are 0 and 1 up to rounding; the ends are exact.
    first.setControlPoint(0, scalar(T(0)));
    second.setControlPoint(order - 1, scalar(T(1)));

    KQP::BSplineCurve<T>& curve = this->getCurve();
    const CurveSegmentBounds<T> bounds = curveSegmentBounds(curve, t0, t1);
    KQP::BSplineCurve<T> piece = twoSpanPiece(order, T(0), xs, T(1), first, second);
    // The ease is built on the unit square and only now scaled to the stretch. With p0 = 0.2 and
    // p1 = 0.6, the joint value 0.418 becomes 0.2 + 0.4 * 0.418 = 0.367.
    piece.transformKnots(t1 - t0, t0);
    piece.transformControlPoints(scalar(bounds.p1[0] - bounds.p0[0]), bounds.p0);
    spliceCurveSegment(curve, bounds, piece);
}

// The member templates are defined in this source file, so one added here and called from
// elsewhere must join this list or the caller will not link.
#define KQX_TIMING_SEGMENTS(T)                                                                                         \
    template void XTimingExtractor<T>::replaceTimingCurveSegments();                                                   \
    template void XTimingExtractor<T>::reportSegment(T, T, const char*) const;                                         \
    template bool XTimingExtractor<T>::segmentFitSucceeded(int);                                                       \
    template void XTimingExtractor<T>::replaceTimingCurveSegmentLinear(T, T);                                          \
    template void XTimingExtractor<T>::replaceTimingCurveSegmentSingleSpan(T, T);                                      \
    template void XTimingExtractor<T>::replaceTimingCurveSegmentHoldAndRamp(T, T, T);                                  \
    template void XTimingExtractor<T>::replaceTimingCurveSegmentExponential(T, T, T);
KQX_TIMING_SEGMENTS(float)
KQX_TIMING_SEGMENTS(double)
#undef KQX_TIMING_SEGMENTS

} // namespace KQXMotionFilter
