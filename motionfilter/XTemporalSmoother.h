#pragma once
/// \file
/// XTemporalSmoother<T>: smooths a track over time. For every frame it fits
/// a cubic smoothing spline, as a function of the frame index, to the frames
/// within wnd - 1 of it (wnd counts the centre frame; a wnd beyond the
/// number of frames acts as that number), with the frame's tolerance scaled
/// by the share of the full window of 2 wnd - 1 frames that lies inside the
/// track, and evaluates the fit at the frame. A wnd below 2 copies the track;
/// a frame whose tolerance is 0 keeps its row.
///
/// A failed fit stops the filter with status 1 and no message (the owner
/// reports it): the rows of SX before the failing frame are new, the others
/// old, and the error keeps its previous value.
///
/// Text: "wnd", "maxIts", "tolScale" lines, each followed by an empty line,
/// and the TOLS block (see XTrackSmoother).

#include "motionfilter/XMotionFilterStatus.h"
#include "motionfilter/XTrackSmoother.h"

#include "numerics/dense/Matrix.h"

#include <cstdint>

namespace KQXMotionFilter {

template <class T>
class XTemporalSmoother : public XTrackSmoother<T, XXTemporalSmootherStatus> {
    using Base = XTrackSmoother<T, XXTemporalSmootherStatus>;

public:
    using StatusType = XXTemporalSmootherStatus::eType;

    /// No frames, wnd 0, status 2 (never filtered).
    XTemporalSmoother() : Base(XXTemporalSmootherStatus::eNotFiltered) {}
    XTemporalSmoother(const XTemporalSmoother&) = default;
    /// Copies every member's values into the existing storage.
    XTemporalSmoother& operator=(const XTemporalSmoother&) = default;

    /// New zeroed SX (numFrames x dims) and TOLS.
    void setSize(uint32_t dims, uint32_t numFrames) { this->sizeTrack(dims, numFrames); }

    /// Window length in frames, counting the centre frame.
    uint32_t getWnd() const { return m_wnd; }
    void setWnd(uint32_t wnd) { m_wnd = wnd; }

    /// Smooths track (getNumFrames() rows of getDims() values) into SX;
    /// returns and keeps the status.
    StatusType filter(const KQP::Matrix<T>& track);

    bool read(std::istream& in) override;
    bool write(std::ostream& out, const std::string& indent) const override;
    /// "wnd", an empty line and "TOLS" with the first tolerance unchanged;
    /// nothing reads it back. False when there is no frame.
    bool saveDefaults(std::ostream& out, const std::string& indent) const;

private:
    uint32_t m_wnd = 0;
};

extern template class XTemporalSmoother<float>;
extern template class XTemporalSmoother<double>;

} // namespace KQXMotionFilter
