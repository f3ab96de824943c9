// The timing extractor's pipeline: smoothing of the timing data, the knot
// vector over normalised time, the weighted fit exact at the hard timing
// constraints, and the conditioning of the control polygon.
#include "motionfilter/CurveFitSteps.h"
#include "motionfilter/XTimingExtractor.h"

#include "numerics/curves/KnotSpan.h"

#include <iostream>

namespace KQXMotionFilter {

// Needs the timing constraints and timing data from initSpatioTemporalConstraints(). Each step
// reports its failure through m_status, so the status is reset first and tested between steps.
// Conditioning comes last because it works on the control points that the fit and the redrawn
// segments leave behind.
template <class T>
typename XTimingExtractor<T>::StatusType XTimingExtractor<T>::filter()
{
    m_status = XXTimingExtractorStatus::eSuccess;
    smoothTimingData();
    if (!fail())
        fitTimingCurve();
    if (!fail())
        replaceTimingCurveSegments();
    if (!fail())
        conditionTimingCurve();
    return m_status;
}

template <class T>
void XTimingExtractor<T>::smoothTimingData()
{
    if (m_timingData.numRows() < 2) {
        std::cerr << XXTimingExtractorStatus::message(XXTimingExtractorStatus::eTooFewFrames) << std::endl;
        m_status = XXTimingExtractorStatus::eTooFewFrames;
        return;
    }
    // The smoother prints nothing itself, so its status number is appended to the message here.
    // The timing curve is not touched on this path.
    if (m_smoother.filter(m_timingData) != XXTemporalSmootherStatus::eSuccess) {
        std::cerr << XXTimingExtractorStatus::message(XXTimingExtractorStatus::eSmoothingFailed)
                  << static_cast<int>(m_smoother.getStatus()) << std::endl;
        m_status = XXTimingExtractorStatus::eSmoothingFailed;
        return;
    }
    // Path parameters outside [0, 1] lie off the path.
    KQP::Matrix<T>& smoothed = m_smoother.getSX();
    for (uint32_t i = 0; i < smoothed.numRows(); ++i)
        smoothed.element(i, 0) = KQP::clamp(smoothed.element(i, 0), T(0), T(1));
}

template <class T>
void XTimingExtractor<T>::makeKnotVector()
{
    const KQP::Vector<T>& map = this->getCurveMap();
    this->setMapLength(map[map.size() - 1] - map[0]);
    this->setMapStart(map[0]);
    // Written as a negation so that NaN is refused along with 0 and negative spans. The return
    // comes before the swap, so the previous curve survives a refusal.
    if (!(m_wndSpan > T(0))) {
        std::cerr << XXTimingExtractorStatus::message(XXTimingExtractorStatus::eInvalidWindowSpan) << std::endl;
        m_status = XXTimingExtractorStatus::eInvalidWindowSpan;
        return;
    }
    const uint32_t order = this->getCurve().getOrder();
    const T spanLength = this->curveFrameToParam(m_wndSpan);
    // The new curve has knots but no fitted values yet; fitTimingCurve() solves for its control
    // points. The breaks lie at the hard constraints, so these must be in place before the knots
    // are made.
    KQP::BSplineCurve<T> curve(order, 1,
                               knotsOverBreaks(hardConstraintBreaks(m_timingConstraints, *this), spanLength, order));
    this->getCurve().swap(curve);
}

template <class T>
void XTimingExtractor<T>::fitTimingCurve()
{
    const KQP::Matrix<T>& smoothed = m_smoother.getSX();
    // makeKnotVector() reads the map's first and last entries, so the map has to be reset to 0 ..
    // 1 before the call.
    this->getCurveMap().setLinearRange(T(0), T(1));
    makeKnotVector();
    if (fail())
        return;

    // One row per smoothed frame plus one per timing constraint: 100 frames and 3 constraints give
    // 103 rows.
    const uint32_t count = smoothed.numRows() + m_timingConstraints.getNumConstraints();
    KQP::Vector<int> flags(count), ders(count), hard(count);
    KQP::Vector<T> args(count), weights(count), parameters(count);
    KQP::Matrix<T> values(count, 1);
    m_timingConstraints.makeConstraints(smoothed, this->getStartFrame(), this->getEndFrame(), 0, flags, args, ders,
                                        weights, parameters, values);
    // The constraint rows are made in frames while the knots lie in normalised time, so the
    // conversion must come before the fit.
    this->curveFrameToParam(parameters);

    const auto status = fitExactAtHardPoints(this->getCurve(), values, ders, parameters, weights, hard,
                                             "Updating timing curve control points for hard constraints");
    if (status == KQP::BSplineSolver<T>::Success)
        return;
    const StatusType code = status == KQP::BSplineSolver<T>::InvalidSamples ? XXTimingExtractorStatus::eBadKnotInterval
                                                                            : XXTimingExtractorStatus::eCurveFailed;
    std::cerr << XXTimingExtractorStatus::message(code) << std::endl;
    m_status = code;
}

template <class T>
void XTimingExtractor<T>::conditionTimingCurve()
{
    KQP::BSplineCurve<T>& curve = this->getCurve();
    const uint32_t points = curve.numControlPoints();
    if (points == 0)
        return;
    KQP::Matrix<T>& cp = curve.getCoefficients();
    // The coefficients are stored with one column per control point, and row 0 is the only
    // dimension. The ends are set before the passes, which leave them alone but use them as
    // neighbours.
    cp.element(0, 0) = T(0);
    cp.element(0, points - 1) = T(1);

    // The inner control points the curve passes through (a knot of full
    // multiplicity starts their span) are fixed by the fit and the segments.
    const uint32_t degree = curve.getDegree();
    // Worked out once, since the passes change control values and never knots.
    std::vector<bool> interpolated(points, false);
    for (uint32_t i = 1; i + 1 < points; ++i) {
        const uint32_t k = curve.spanStartKnotIndex(i);
        KQP::KnotSpan span;
        curve.findSpan(curve.getKnot(k), span);
        // A repeated knot covers several indices. The index test picks the one that findSpan()
        // reports, so that the other control points around the knot can still be evened out.
        interpolated[i] = uint32_t(span.multiplicity()) >= degree && uint32_t(span.index()) == k;
    }
    constexpr int kMaxPasses = 5;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool changed = false;
        // Values are changed in place, so p may already be the result of this same pass, while q
        // is still the one from before it.
        for (uint32_t i = 1; i + 1 < points; ++i) {
            if (interpolated[i])
                continue;
            const T p = cp.element(0, i - 1);
            const T c = cp.element(0, i);
            const T q = cp.element(0, i + 1);
            // Equality is allowed only towards the next point, so a plateau after a rise counts as
            // a peak at its first point. Triples that rise or fall steadily are left as they are.
            const bool peak = p < c && q <= c;
            const bool dip = p > c && q >= c;
            if (!peak && !dip)
                continue;
            // For p = 0.2, c = 0.7, q = 0.4 this gives (0.4 + 0.7 + 0.8) / 5 = 0.38, which lies
            // between the neighbours, so the peak is gone.
            const T evened = (T(2) * p + c + T(2) * q) / T(5);
            changed = changed || evened != c;
            cp.element(0, i) = evened;
        }
        if (!changed)
            break;
    }
}

// The header declares the class's instantiations extern, so the members defined in this file are
// instantiated here one by one. A member added to this file needs its own line in the macro.
#define KQX_TIMING_CURVE_FIT(T)                                                                                        \
    template XTimingExtractor<T>::StatusType XTimingExtractor<T>::filter();                                           \
    template void XTimingExtractor<T>::smoothTimingData();                                                             \
    template void XTimingExtractor<T>::makeKnotVector();                                                               \
    template void XTimingExtractor<T>::fitTimingCurve();                                                               \
    template void XTimingExtractor<T>::conditionTimingCurve();
KQX_TIMING_CURVE_FIT(float)
KQX_TIMING_CURVE_FIT(double)
#undef KQX_TIMING_CURVE_FIT

} // namespace KQXMotionFilter
