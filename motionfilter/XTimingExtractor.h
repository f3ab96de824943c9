#pragma once
/// \file
/// XTimingExtractor<T>: how far along its extracted root path a character
/// is at each frame. The timing data holds, per frame, the path parameter
/// (0 at the start of the path, 1 at its end) at which the root stands; the
/// timing curve maps normalised time (0 at the first frame, 1 at the last)
/// to that parameter and is read out once per frame.
///
/// The timing data is made from the path curve, the path's per-frame
/// parameters (its curve map) and the smoothed root samples: between two
/// consecutive hard timing constraints each frame's parameter is refined by
/// Newton steps on the distance of the path point to the sample plus a
/// term that keeps it near the path's own parameter for the frame, and
/// clamped to the interval's parameters. The timing constraints come from
/// the spatial ones: the path's start and end always, and every position
/// constraint strictly inside the frame range at the parameter of its
/// nearest path point.
///
/// Text: "wndSpan", the base's constraint blocks and the TIMING_SMOOTHER
/// block (the temporal smoother). saveDefaults() writes only "wndSpan" and
/// the smoother's defaults, which read() does not accept as a whole.

#include "motionfilter/XExtractorBase.h"
#include "motionfilter/XFilterConstraints.h"
#include "motionfilter/XMotionFilterStatus.h"
#include "motionfilter/XTemporalSmoother.h"

#include "numerics/curves/BSplineCurve.h"
#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <cstdint>

namespace KQXMotionFilter {

template <class T>
class XTimingExtractor : public XExtractorBase<T> {
public:
    using StatusType = XXTimingExtractorStatus::eType;

    /// Dimension 1, shiftWeight 0.5, wndSpan 0, no timing data or timing
    /// constraints, status 0.
    XTimingExtractor() : XExtractorBase<T>(1) {}
    XTimingExtractor(const XTimingExtractor&) = default;
    /// Copies every member's values into the existing storage.
    XTimingExtractor& operator=(const XTimingExtractor&) = default;

    /// An empty cubic timing curve, numFrames map entries, spatial
    /// constraints of 3 dimensions, blend constraints of 1, frames
    /// 0 .. numFrames - 1, the smoother and the timing data for numFrames.
    /// The timing constraints, wndSpan and the status are kept.
    void setSize(uint32_t numFrames, uint32_t numConstraints, uint32_t numBlendConstraints) override;

    uint32_t getWnd() const { return m_smoother.getWnd(); }
    void setWnd(uint32_t n) { m_smoother.setWnd(n); }
    /// Width of one span of the timing curve's knots, in frames.
    T getWndSpan() const { return m_wndSpan; }
    /// Refuses (false, the reason on std::cerr, the span kept) a span that
    /// is not a number of at least MinimumWindowSpan.
    bool setWndSpan(T span)
    {
        if (!acceptSpan("XTimingExtractor", "wndSpan", span, MinimumWindowSpan))
            return false;
        m_wndSpan = span;
        return true;
    }
    /// Every smoother tolerance to one value.
    void setTols(T tolerance) { m_smoother.setTols(tolerance); }
    uint32_t getMaxSmootherIterations() const { return m_smoother.getMaxIterations(); }
    void setMaxSmootherIterations(uint32_t n) { m_smoother.setMaxIterations(n); }

    XTemporalSmoother<T>& getSmoother() { return m_smoother; }
    const XTemporalSmoother<T>& getSmoother() const { return m_smoother; }
    /// Per frame, the path parameter of the root (frames x 1).
    KQP::Matrix<T>& getTimingData() { return m_timingData; }
    const KQP::Matrix<T>& getTimingData() const { return m_timingData; }
    /// The constraints of the timing curve: frame to path parameter.
    XFilterConstraints<T>& getTimingConstraints() { return m_timingConstraints; }
    const XFilterConstraints<T>& getTimingConstraints() const { return m_timingConstraints; }

    /// Makes the timing constraints and the timing data from the path curve,
    /// its curve map (one parameter per frame) and the smoothed root samples
    /// (one row per frame). Frames that no interval between consecutive hard
    /// timing constraints covers keep the curve map's value.
    void initSpatioTemporalConstraints(const KQP::BSplineCurve<T>& path, const KQP::Vector<T>& pathMap,
                                       const KQP::Matrix<T>& samples);

    /// Smooths the timing data, fits the timing curve (exact at the hard
    /// timing constraints), redraws the labelled segments and conditions
    /// the curve to rise from 0 to 1; stops at the first failing step.
    /// Returns and keeps the status.
    StatusType filter();
    StatusType getStatus() const { return m_status; }
    bool fail() const { return m_status != XXTimingExtractorStatus::eSuccess; }

    /// The timing curve at every frame's normalised time into u (one element
    /// per frame, sized by the caller); values below 0 or above 1 are
    /// reported on standard error and clamped.
    void computePathCurveU(KQP::Vector<T>& u) const;

    bool read(std::istream& in) override;
    bool write(std::ostream& out, const std::string& indent) const override;
    bool saveDefaults(std::ostream& out, const std::string& indent) const;

protected:
    /// The temporal smoother over the timing data; its result clamped to
    /// [0, 1].
    void smoothTimingData();
    /// Knots over normalised time: a break at every hard timing constraint,
    /// each interval cut into spans shorter than wndSpan frames.
    void makeKnotVector();
    /// The weighted fit of the smoothed data and the timing constraints,
    /// exact at the hard ones.
    void fitTimingCurve();
    /// Control polygon pinned to 0 and 1 at the ends; peaks and dips of the
    /// inner points that the curve does not interpolate are evened out.
    void conditionTimingCurve();
    /// Redraws every labelled stretch by its closing constraint's mode.
    void replaceTimingCurveSegments();
    void replaceTimingCurveSegmentLinear(T f0, T f1);
    void replaceTimingCurveSegmentSingleSpan(T f0, T f1);
    /// a > 0: a hold for the fraction a, then a ramp; a < 0: a ramp, then a
    /// hold for the fraction -a.
    void replaceTimingCurveSegmentHoldAndRamp(T f0, T f1, T a);
    /// The ease (e^(25 a x) - 1) / (e^(25 a) - 1) over the stretch.
    void replaceTimingCurveSegmentExponential(T f0, T f1, T a);

    /// The timing data of the frames from ceil(f0) to floor(f1) into out,
    /// each in [u0, u1]; nothing when both are the same frame. A path whose
    /// control points are all one point copies the whole curve map instead.
    void recomputeTiming(T f0, T f1, T u0, T u1, const KQP::BSplineCurve<T>& path, const KQP::Vector<T>& pathMap,
                         const KQP::Matrix<T>& samples, KQP::Vector<T>& out) const;

private:
    /// Writes the two "Replace timing curve segment" lines.
    void reportSegment(T t0, T t1, const char* kind) const;
    /// Writes the solver failure line and sets the status; true on success.
    bool segmentFitSucceeded(int solverStatus);

    /// Flag and argument of the spatial position constraint exactly at
    /// frame, or 0 and 0.
    void endFlags(T frame, int& flag, T& arg) const;

    KQP::Matrix<T> m_timingData;
    T m_shiftWeight = T(0.5);
    XTemporalSmoother<T> m_smoother;
    T m_wndSpan = T(0);
    XFilterConstraints<T> m_timingConstraints;
    StatusType m_status = XXTimingExtractorStatus::eSuccess;
};

extern template class XTimingExtractor<float>;
extern template class XTimingExtractor<double>;

} // namespace KQXMotionFilter
