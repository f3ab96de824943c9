#pragma once
/// \file
/// XOrientationExtractor<T>: a character's facing heading over time. The
/// projector derives one heading per frame from the orientation joint (the
/// hips); filter() smooths the headings over time, blends the blend targets
/// in (targets relative to the path first turned into world headings), and
/// fits a cubic B-spline over normalised time with knots at most wndSpan
/// frames apart, a break at every hard heading constraint and the curve
/// exact there.
///
/// Text: "wndSpan", the base's constraint blocks, the ORIENT_JOINT block
/// (the projector) and the ORIENT_SMOOTHER block (the temporal smoother).
/// saveDefaults() writes only "wndSpan" and the smoother's defaults, which
/// read() does not accept as a whole.

#include "motionfilter/XExtractorBase.h"
#include "motionfilter/XMotionFilterStatus.h"
#include "motionfilter/XOrientationProjector.h"
#include "motionfilter/XTemporalSmoother.h"

#include <cstdint>

namespace KQXMotionFilter {

template <class T>
class XOrientationExtractor : public XExtractorBase<T> {
public:
    using StatusType = XXOrientationExtractorStatus::eType;

    /// Dimension 1, wndSpan 0, status 0.
    XOrientationExtractor() : XExtractorBase<T>(1) {}
    XOrientationExtractor(const XOrientationExtractor&) = default;
    /// Copies every member's values into the existing storage.
    XOrientationExtractor& operator=(const XOrientationExtractor&) = default;

    /// The base's setSize, the projector for numFrames and the smoother for
    /// one dimension over numFrames.
    void setSize(uint32_t numFrames, uint32_t numConstraints, uint32_t numBlendConstraints) override;

    XOrientationProjector<T>& getOrientationJoint() { return m_orientJoint; }
    const XOrientationProjector<T>& getOrientationJoint() const { return m_orientJoint; }
    XTemporalSmoother<T>& getOrientationSmoother() { return m_orientSmoother; }
    const XTemporalSmoother<T>& getOrientationSmoother() const { return m_orientSmoother; }

    /// Largest knot spacing of the curve, in frames.
    T getWndSpan() const { return m_wndSpan; }
    /// Refuses (false, the reason on std::cerr, the span kept) a span that
    /// is not a number of at least MinimumWindowSpan.
    bool setWndSpan(T span)
    {
        if (!acceptSpan("XOrientationExtractor", "wndSpan", span, MinimumWindowSpan))
            return false;
        m_wndSpan = span;
        return true;
    }
    uint32_t getMaxSmootherIterations() const { return m_orientSmoother.getMaxIterations(); }
    void setMaxSmootherIterations(uint32_t n) { m_orientSmoother.setMaxIterations(n); }
    uint32_t getWnd() const { return m_orientSmoother.getWnd(); }
    void setWnd(uint32_t n) { m_orientSmoother.setWnd(n); }
    /// Every smoother tolerance to one value.
    void setTols(T tolerance) { m_orientSmoother.setTols(tolerance); }

    /// Runs the pipeline; returns and keeps the status.
    StatusType filter();
    StatusType getStatus() const { return m_status; }
    bool fail() const { return m_status != XXOrientationExtractorStatus::eSuccess; }

    bool read(std::istream& in) override;
    bool write(std::ostream& out, const std::string& indent) const override;
    bool saveDefaults(std::ostream& out, const std::string& indent) const;

protected:
    /// Headings from the projector, smoothed over time.
    void smoothOrientationData();
    /// The smoothed headings become the projector's reference; the blend
    /// targets are blended into them.
    void blendConstraints();
    void makeKnotVector();
    void fitOrientationCurve();

private:
    /// Writes the failure line of a code and stores it.
    void failWith(StatusType code);

    XOrientationProjector<T> m_orientJoint;
    XTemporalSmoother<T> m_orientSmoother;
    T m_wndSpan = T(0);
    StatusType m_status = XXOrientationExtractorStatus::eSuccess;
};

extern template class XOrientationExtractor<float>;
extern template class XOrientationExtractor<double>;

} // namespace KQXMotionFilter
