#pragma once
/// \file
/// XPathExtractor<T>: turns the sampled world positions of a character's
/// path joints (the feet) into one smooth root path: a cubic B-spline in the
/// ground plane over normalised arc length, with the curve map from frames
/// to its parameters.
///
/// filter() runs a fixed pipeline: mix the joints and clear the vertical
/// coordinate, smooth along the arc length, blend the blend targets in,
/// test for a static pose (which gives a one-span straight curve and ends
/// the pipeline), fit the curve with knots placed by arc length and make it
/// exact at hard position constraints, and redraw labelled segments as
/// straight lines or single fitted spans.
///
/// Text: "arcSpan", "staticDist", the base's constraint blocks, the
/// PATH_JOINTS block (the mixer) and the PATH_SMOOTHER block (the spatial
/// smoother). saveDefaults() writes only the user-tunable part, which read()
/// does not accept as a whole.

#include "motionfilter/XExtractorBase.h"
#include "motionfilter/XMotionFilterStatus.h"
#include "motionfilter/XSourceMixer.h"
#include "motionfilter/XSpatialSmoother.h"

#include "numerics/curves/BSplineCurve.h"
#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <cstdint>

namespace KQXMotionFilter {

template <class T>
class XPathExtractor : public XExtractorBase<T> {
public:
    using StatusType = XXPathExtractorStatus::eType;

    /// Dimension 3, no path joint, arcSpan and staticDist 0, status 0.
    XPathExtractor() : XExtractorBase<T>(3) {}
    XPathExtractor(const XPathExtractor&) = default;
    /// Copies every member's values into the existing storage.
    XPathExtractor& operator=(const XPathExtractor&) = default;

    /// The base's setSize, the path joints for numFrames frames and
    /// numPathJoints joints, the smoother for 3 dimensions and numFrames.
    void setSize(uint32_t numFrames, uint32_t numPathJoints, uint32_t numConstraints, uint32_t numBlendConstraints);
    /// The same, keeping the number of path joints.
    void setSize(uint32_t numFrames, uint32_t numConstraints, uint32_t numBlendConstraints) override;

    uint32_t getNumPathJoints() const { return m_pathJoints.getNumSources(); }
    /// Resizes the path joints for the current frames and n joints.
    void setNumPathJoints(uint32_t n) { m_pathJoints.setSize(this->getNumFrames(), n); }
    XSourceMixer<T>& getPathJoints() { return m_pathJoints; }
    const XSourceMixer<T>& getPathJoints() const { return m_pathJoints; }
    XSpatialSmoother<T>& getPathSmoother() { return m_pathSmoother; }
    const XSpatialSmoother<T>& getPathSmoother() const { return m_pathSmoother; }

    uint32_t getMaxSmootherSamples() const { return m_pathSmoother.getMaxSamples(); }
    void setMaxSmootherSamples(uint32_t samples) { m_pathSmoother.setMaxSamples(samples); }
    uint32_t getMaxSmootherIterations() const { return m_pathSmoother.getMaxIterations(); }
    void setMaxSmootherIterations(uint32_t iterations) { m_pathSmoother.setMaxIterations(iterations); }
    T getArcWnd() const { return m_pathSmoother.getArcWnd(); }
    void setArcWnd(T width) { m_pathSmoother.setArcWnd(width); }
    /// Every smoother tolerance to one value.
    void setTols(T tolerance) { m_pathSmoother.setTols(tolerance); }

    /// Target length of one curve span, in the samples' length unit.
    T getArcSpan() const { return m_arcSpan; }
    /// Refuses (false, the reason on std::cerr, the span kept) a span that
    /// is not a number of at least MinimumArcSpan.
    bool setArcSpan(T span)
    {
        if (!acceptSpan("XPathExtractor", "arcSpan", span, MinimumArcSpan))
            return false;
        m_arcSpan = span;
        return true;
    }
    /// A motion whose smoothed path fits in a box with every side shorter
    /// than this is static.
    T getStaticDist() const { return m_staticDist; }
    void setStaticDist(T distance) { m_staticDist = distance; }

    /// Runs the pipeline; returns and keeps the status.
    StatusType filter();
    StatusType getStatus() const { return m_status; }
    bool fail() const { return m_status != XXPathExtractorStatus::eSuccess; }

    bool read(std::istream& in) override;
    bool write(std::ostream& out, const std::string& indent) const override;
    /// "arcSpan", "staticDist" and the PATH_SMOOTHER block with the
    /// smoother's defaults.
    bool saveDefaults(std::ostream& out, const std::string& indent) const;

protected:
    /// Mixes the joints into the ground plane and smooths the mix.
    void smoothPathData();
    /// Blends the blend targets, in frame order, into the smoothed samples.
    void blendConstraints();
    /// True (curve set) when the smoothed path is shorter than staticDist in
    /// every coordinate.
    bool staticMotionPose();
    /// Arc-length map and knot vector; then the weighted fit, exact at hard
    /// position constraints.
    void fitPathCurve();
    void makeKnotVector();
    /// Redraws every labelled segment by its closing constraint's mode.
    void replacePathCurveSegments();
    void replacePathCurveSegmentLinear(T f0, T f1);
    void replacePathCurveSegmentSingleSpan(T f0, T f1);

private:
    /// Writes the "Replace path curve segment" lines.
    void reportSegment(T u0, T u1, const char* kind) const;
    /// Replaces the curve by one straight span from start to end, with the
    /// map evenly from 0 to 1.
    void setStaticCurve(const KQP::Vector<T>& start, const KQP::Vector<T>& end);
    /// The end points of a static pose (hard end constraints, or the mean).
    void staticEndPoints(KQP::Vector<T>& start, KQP::Vector<T>& end) const;
    /// Index of the constraint at exactly frame when it is a hard position
    /// constraint; -1 otherwise.
    int hardPositionAt(T frame) const;

    XSourceMixer<T> m_pathJoints;
    XSpatialSmoother<T> m_pathSmoother;
    T m_arcSpan = T(0);
    T m_staticDist = T(0);
    StatusType m_status = XXPathExtractorStatus::eSuccess;
};

extern template class XPathExtractor<float>;
extern template class XPathExtractor<double>;

} // namespace KQXMotionFilter
