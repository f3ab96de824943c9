// The path extractor's curve fit (knots by arc length, weighted least
// squares, exact hard points) and its labelled segment replacement.
#include "motionfilter/CurveFitSteps.h"
#include "motionfilter/XFilterConstraintFlags.h"
#include "motionfilter/XPathExtractor.h"

#include "numerics/curves/BSplineSolver.h"
#include "numerics/curves/KnotSpan.h"

#include <cmath>
#include <iostream>

namespace KQXMotionFilter {

// Rescales the curve map in place from arc length to the range 0 to 1 and replaces the curve with
// one on new knots. The map must hold fresh cumulative lengths on entry; running this twice would
// record a length of 1. Failures are reported through m_status, which the caller has to test.
template <class T>
void XPathExtractor<T>::makeKnotVector()
{
    KQP::Vector<T>& map = this->getCurveMap();
    const uint32_t n = map.size();
    const T start = map[0];
    const T length = map[n - 1] - start;
    // The original length and start are stored before the loop overwrites the map, since they
    // cannot be recovered from the scaled values.
    this->setMapLength(length);
    this->setMapStart(start);
    // Tested before the division below. A path that never moves has no arc length to place knots
    // by.
    if (length == T(0)) {
        std::cerr << XXPathExtractorStatus::kZeroLengthPath << std::endl;
        m_status = XXPathExtractorStatus::eCurveFailed;
        return;
    }
    // Arc lengths 0, 2, 5, 10 become 0, 0.2, 0.5, 1, so a frame's parameter reflects distance
    // travelled, not time.
    for (uint32_t i = 0; i < n; ++i)
        map[i] = (map[i] - start) / length;
    // Written as a negation so that NaN is refused along with zero and negative spans.
    if (!(m_arcSpan > T(0))) {
        std::cerr << XXPathExtractorStatus::message(XXPathExtractorStatus::eInvalidArcSpan) << std::endl;
        m_status = XXPathExtractorStatus::eInvalidArcSpan;
        return;
    }
    // More spans than samples no fit determines; so many would exhaust memory.
    if (length / m_arcSpan > T(MaxSpansPerSample) * T(n)) {
        std::cerr << XXPathExtractorStatus::message(XXPathExtractorStatus::eInvalidArcSpan)
                  << ": it gives more spans than the path has samples" << std::endl;
        m_status = XXPathExtractorStatus::eInvalidArcSpan;
        return;
    }
    const uint32_t order = this->getCurve().getOrder();
    // The span is divided by the length because the knots live in the scaled range: a span of 2 on
    // a path of length 10 becomes 0.2. The breaks come from the hard constraints, and the order is
    // carried over from the old curve.
    const KQP::Vector<T> knots = knotsOverBreaks(hardConstraintBreaks(*this), m_arcSpan / length, order);
    KQP::BSplineCurve<T> curve(order, 3, knots);
    this->getCurve().swap(curve);
}

// Fits the curve to the smoothed samples and the constraints together. The steps depend on each
// other: arc lengths fill the map, makeKnotVector() scales it and makes the knots, and only then
// can frames be converted to parameters for the solver.
template <class T>
void XPathExtractor<T>::fitPathCurve()
{
    const KQP::Matrix<T>& samples = m_pathSmoother.getSX();
    m_pathSmoother.cumulativeArcLength(samples, this->getCurveMap());
    makeKnotVector();
    if (fail())
        return;
    KQP::BSplineCurve<T>& curve = this->getCurve();
    // One less than the distinct knots is the number of spans: knots 0 0 0 0 1 1 1 1 have two
    // distinct values and form one span. It decides below whether a failed fit may fall back to a
    // line.
    const uint32_t intervals = curve.numDistinctKnots() - 1;

    // One row for a sample and one for a constraint, in shared arrays indexed alike.
    const uint32_t count = samples.numRows() + this->getNumConstraints();
    KQP::Vector<int> flags(count), ders(count), hard(count);
    KQP::Vector<T> args(count), weights(count), parameters(count);
    KQP::Matrix<T> values(count, 3);
    this->getConstraints().makeConstraints(samples, this->getStartFrame(), this->getEndFrame(), 0, flags, args, ders,
                                           weights, parameters, values);
    // Converts the frames to curve parameters in place, to match the knots, which lie between 0
    // and 1.
    this->curveFrameToParam(parameters);

    const auto status = fitExactAtHardPoints(curve, values, ders, parameters, weights, hard,
                                             "Updating path curve control points for hard constraints");
    if (status == KQP::BSplineSolver<T>::Success)
        return;
    // Handled before the line fallback, so bad knot intervals are reported as such even for a
    // single span.
    if (status == KQP::BSplineSolver<T>::InvalidSamples) {
        std::cerr << XXPathExtractorStatus::message(XXPathExtractorStatus::eBadKnotInterval) << std::endl;
        m_status = XXPathExtractorStatus::eBadKnotInterval;
        return;
    }
    // With two or more spans a failed fit ends the extraction; a single span goes on to the
    // straight line.
    if (intervals != 1) {
        std::cerr << XXPathExtractorStatus::message(XXPathExtractorStatus::eCurveFailed) << std::endl;
        m_status = XXPathExtractorStatus::eCurveFailed;
        return;
    }
    // Too few distinct data for one cubic span (the curve keeps its knots):
    // a straight line between the last hard point at the start (else the
    // first point) and the first hard point at the end (else the last point).
    std::cout << "KQP::BSplineSolver::Singular >>> Fitting single curve span to line" << std::endl;
    // The scan overwrites first, so the last hard row at the start wins: with rows 0 to 2 at the
    // start and 1 and 2 hard, row 2 is taken. It stops at the first row away from the start, which
    // relies on rows being in parameter order.
    uint32_t first = 0;
    for (uint32_t i = 1; i < count && curve.isStartParameter(parameters[i]); ++i)
        if (hard[i])
            first = i;
    uint32_t last = count - 1;
    // The index is signed so that counting down from count - 2 cannot wrap. Running backwards, the
    // final overwrite leaves the earliest hard row of the end group.
    for (int64_t i = int64_t(count) - 2; i >= 1 && curve.isEndParameter(parameters[uint32_t(i)]); --i)
        if (hard[uint32_t(i)])
            last = uint32_t(i);
    curve.setLinearControlPoints(values.getRow(first), values.getRow(last));
}

// Needs the fitted curve, because replacements take their end points from it and are spliced back
// into it. Mode 1 draws a line and mode 2 refits one span; other modes leave the stretch as
// fitted.
template <class T>
void XPathExtractor<T>::replacePathCurveSegments()
{
    std::cout << "Replacing labeled path curve segments" << std::endl;
    forEachLabelledSegment(this->getConstraints(), [this](T f0, T f1, uint32_t mode, T) {
        // Two labels at one parameter enclose no stretch: nothing to redraw.
        const bool hasLength = this->curveFrameToParam(f0) < this->curveFrameToParam(f1);
        if (hasLength && mode == 1)
            replacePathCurveSegmentLinear(f0, f1);
        else if (hasLength && mode == 2)
            replacePathCurveSegmentSingleSpan(f0, f1);
        // The result tells the walk over the segments whether the extraction is still good after
        // this one.
        return !fail();
    });
}

template <class T>
void XPathExtractor<T>::reportSegment(T u0, T u1, const char* kind) const
{
    std::cout << "Replace path curve segment between u = [" << u0 << " : " << u1 << "]" << std::endl;
    std::cout << kind << std::endl;
}

template <class T>
void XPathExtractor<T>::replacePathCurveSegmentLinear(T f0, T f1)
{
    const T u0 = this->curveFrameToParam(f0);
    const T u1 = this->curveFrameToParam(f1);
    reportSegment(u0, u1, "with linear path segment");
    // The bounds are taken from the curve as it stands, including earlier replacements, so the new
    // piece meets its neighbours at p0 and p1.
    const CurveSegmentBounds<T> bounds = curveSegmentBounds(this->getCurve(), u0, u1);
    const uint32_t order = this->getCurve().getOrder();
    // As many control points as the order makes exactly one polynomial span.
    KQP::BSplineCurve<T> segment(order, 3, order);
    segment.setUniformKnots(u0, u1);
    segment.setLinearControlPoints(bounds.p0, bounds.p1);
    spliceCurveSegment(this->getCurve(), bounds, segment);
}

template <class T>
void XPathExtractor<T>::replacePathCurveSegmentSingleSpan(T f0, T f1)
{
    // Rounding inwards picks the whole frames within the labels: 2.5 to 7.2 gives 3 to 7, a count
    // of 5.
    const int64_t i0 = static_cast<int64_t>(std::ceil(f0));
    const int64_t i1 = static_cast<int64_t>(std::floor(f1));
    const int64_t count = i1 - i0 + 1;
    const T u0 = this->curveFrameToParam(f0);
    const T u1 = this->curveFrameToParam(f1);
    reportSegment(u0, u1, "with single span path segment fit to the data");
    // Labels 2.5 to 3.4 enclose just frame 3, which is too little to fit, and this fails the
    // extraction.
    if (count < 2) {
        m_status = XXPathExtractorStatus::eCurveFailed;
        return;
    }
    // The samples the span is fitted to must exist: a labelled frame beyond
    // them is refused rather than read past the end.
    const KQP::Matrix<T>& samples = m_pathSmoother.getSX();
    if (i0 < 0 || i1 >= static_cast<int64_t>(samples.numRows())) {
        std::cerr << "Replace path curve segment: frames " << f0 << " to " << f1 << " lie outside the samples 0 to "
                  << static_cast<int64_t>(samples.numRows()) - 1 << std::endl;
        m_status = XXPathExtractorStatus::eCurveFailed;
        return;
    }
    const CurveSegmentBounds<T> bounds = curveSegmentBounds(this->getCurve(), u0, u1);
    const uint32_t order = this->getCurve().getOrder();
    // This curve serves only as a source of knots for the solver; its control points are not used.
    KQP::BSplineCurve<T> frame(order, 3, order);
    frame.setUniformKnots(u0, u1);

    // The segment's end points, weighted as hard points, and the samples between.
    const uint32_t points = uint32_t(count) + 2;
    KQP::Matrix<T> values(points, 3);
    KQP::Vector<int> ders(points, 0);
    KQP::Vector<T> parameters(points), weights(points, T(1));
    values.setRow(0, bounds.p0);
    parameters[0] = f0;
    weights[0] = static_cast<T>(kHardPointWeight);
    for (uint32_t k = 0; k < uint32_t(count); ++k) {
        const uint32_t frameIndex = uint32_t(i0) + k;
        for (uint32_t c = 0; c < 3; ++c)
            values.element(k + 1, c) = samples.element(frameIndex, c);
        parameters[k + 1] = static_cast<T>(frameIndex);
    }
    values.setRow(points - 1, bounds.p1);
    parameters[points - 1] = f1;
    weights[points - 1] = static_cast<T>(kHardPointWeight);
    // Until here the parameters hold frames, fractional at the two ends; the solver needs them on
    // the same scale as u0 and u1.
    this->curveFrameToParam(parameters);

    KQP::BSplineSolver<T> solver(order, frame.getKnots(), values, ders, parameters, weights);
    if (solver.getStatus() == KQP::BSplineSolver<T>::InvalidSamples) {
        std::cerr << XXPathExtractorStatus::kSegmentBadKnotInterval << std::endl;
        m_status = XXPathExtractorStatus::eBadKnotInterval;
        return;
    }
    if (solver.hasFailed()) {
        std::cerr << XXPathExtractorStatus::kSegmentFailed << std::endl;
        m_status = XXPathExtractorStatus::eCurveFailed;
        return;
    }
    KQP::BSplineCurve<T> segment(solver.getCurve());
    // Heavy weights pull the fit close to the end points but not exactly onto them. Overwriting
    // the first and last control points closes the remaining gap to the neighbouring curve.
    segment.setControlPoint(0, bounds.p0);
    segment.setControlPoint(order - 1, bounds.p1);
    spliceCurveSegment(this->getCurve(), bounds, segment);
}

// Instantiates the members defined in this source file, since the class instantiation elsewhere
// cannot see their bodies. A new member defined here needs its own line in the macro.
#define KQX_PATH_CURVE_FIT(T)                                                                                          \
    template void XPathExtractor<T>::makeKnotVector();                                                                 \
    template void XPathExtractor<T>::fitPathCurve();                                                                   \
    template void XPathExtractor<T>::replacePathCurveSegments();                                                       \
    template void XPathExtractor<T>::replacePathCurveSegmentLinear(T, T);                                              \
    template void XPathExtractor<T>::replacePathCurveSegmentSingleSpan(T, T);                                          \
    template void XPathExtractor<T>::reportSegment(T, T, const char*) const;
KQX_PATH_CURVE_FIT(float)
KQX_PATH_CURVE_FIT(double)
#undef KQX_PATH_CURVE_FIT

} // namespace KQXMotionFilter
