#pragma once
/// \file
/// XSpatialSmoother<T>: smooths a track along its own arc length. For every
/// frame it takes the samples whose cumulative arc length lies within arcWnd
/// of the frame's own, fits a cubic smoothing spline to them as a function of
/// arc length with the frame's tolerance (scaled by the share of the full
/// window width 2 arcWnd that the window spans), and evaluates the fit at the
/// frame's arc length. The amount of smoothing thus follows the distance
/// travelled, not the time taken. A frame whose tolerance is 0 keeps its row.
///
/// Samples of a window that coincide in arc length are merged; a window of
/// more than maxSamples samples is first resampled to maxSamples points
/// evenly spaced in arc length on the cubic spline through them.
///
/// Window bounds are carried from frame to frame. The search fails (status
/// 2, with a line on standard error) when one step of the track is longer
/// than arcWnd, so always on a moving track while arcWnd is 0; a failed fit
/// gives status 1. A failed filter keeps the rows of SX before the failing
/// frame new and the others old, and keeps the previous error.
///
/// Text: "maxSamples", "arcWnd", "maxIts", "tolScale" lines, each followed by
/// an empty line, and the TOLS block (see XTrackSmoother).

#include "motionfilter/XMotionFilterStatus.h"
#include "motionfilter/XTrackSmoother.h"

#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <cstdint>

namespace KQP {
template <typename T>
class BSplineSmoother;
}

namespace KQXMotionFilter {

template <class T>
class XSpatialSmoother : public XTrackSmoother<T, XXSpatialSmootherStatus> {
    using Base = XTrackSmoother<T, XXSpatialSmootherStatus>;

public:
    using StatusType = XXSpatialSmootherStatus::eType;

    /// No frames, arcWnd 0, maxSamples 30, status 3 (never filtered).
    XSpatialSmoother() : Base(XXSpatialSmootherStatus::eNotFiltered) {}
    XSpatialSmoother(const XSpatialSmoother&) = default;
    /// Copies every member's values into the existing storage.
    XSpatialSmoother& operator=(const XSpatialSmoother&) = default;

    /// New zeroed cumArc and TOLS of numFrames entries and SX of
    /// numFrames x dims.
    void setSize(uint32_t dims, uint32_t numFrames);

    KQP::Vector<T>& getCumArc() { return m_cumArc; }
    const KQP::Vector<T>& getCumArc() const { return m_cumArc; }
    /// Most samples handed to one local fit; a value below 2 acts as 2.
    uint32_t getMaxSamples() const { return m_maxSamples; }
    void setMaxSamples(uint32_t samples) { m_maxSamples = samples; }
    /// Half width of the arc-length window, in the track's length unit.
    T getArcWnd() const { return m_arcWnd; }
    void setArcWnd(T width) { m_arcWnd = width; }

    /// Smooths track (getNumFrames() rows of getDims() values) into SX and
    /// fills cumArc; returns and keeps the status.
    StatusType filter(const KQP::Matrix<T>& track);

    /// arc (sized to the track's rows) receives the cumulative Euclidean
    /// length of the track's steps, 0 at the first row.
    void cumulativeArcLength(const KQP::Matrix<T>& track, KQP::Vector<T>& arc) const;

    /// Moves frame i's left window bound, starting from its previous value:
    /// outward while samples lie within arcWnd, inward while they lie
    /// beyond. False, with left unchanged, when left lies ahead of frame i.
    bool findLeft(uint32_t i, uint32_t& left) const;
    /// The mirror image of findLeft() for the right bound; false, with right
    /// unchanged, when right lies behind frame i in arc length.
    bool findRight(uint32_t i, uint32_t& right) const;

    bool read(std::istream& in) override;
    bool write(std::ostream& out, const std::string& indent) const override;
    /// "arcWnd", an empty line and "TOLS" with the first tolerance
    /// unchanged; nothing reads it back. False when there is no frame.
    bool saveDefaults(std::ostream& out, const std::string& indent) const;

private:
    /// Row i of SX from the window left .. right of track, fitted with fit;
    /// frameError receives the fit's error. False when the fit failed.
    bool smoothFrame(uint32_t i, uint32_t left, uint32_t right, const KQP::Matrix<T>& track,
                     KQP::BSplineSmoother<T>& fit, T& frameError);

    KQP::Vector<T> m_cumArc;
    uint32_t m_maxSamples = 30;
    T m_arcWnd = T(0);
};

extern template class XSpatialSmoother<float>;
extern template class XSpatialSmoother<double>;

} // namespace KQXMotionFilter
