#pragma once
/// \file
/// XTrackSmoother<T, Status>: what the spatial and the temporal smoother
/// share. Both smooth a track (one row per frame, one column per dimension)
/// frame by frame with local smoothing splines, each frame with its own
/// tolerance; they keep the smoothed track SX, the median per-frame fit
/// error and the status of the last filter, and write their tolerances as
/// a TOLS block.
///
/// Tolerances in the text: with a positive tolScale each tolerance k is
/// written as atan(k / tolScale) / (pi / 2), a value from 0 to 1 (0 for 0,
/// 0.5 for tolScale, 1 for an infinite one), and read back as
/// tan(v pi / 2) tolScale. With tolScale 0 (the default) or below, the
/// mapping would divide by zero and lose every tolerance, so tolerances are
/// then written and read unchanged; an infinite or undefined one is spelled
/// "inf" or "nan" and reads back.

#include "motionfilter/XMotionFilterStatus.h"
#include "motionfilter/XSerializer.h"

#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <cstdint>

namespace KQXMotionFilter {

template <class T, class Status>
class XTrackSmoother : public XSerializer {
public:
    using StatusType = typename Status::eType;

    uint32_t getDims() const { return m_SX.numColumns(); }
    /// The number of frames: the size of TOLS.
    uint32_t getNumFrames() const { return m_TOLS.size(); }

    KQP::Matrix<T>& getSX() { return m_SX; }
    const KQP::Matrix<T>& getSX() const { return m_SX; }
    KQP::Vector<T>& getTols() { return m_TOLS; }
    const KQP::Vector<T>& getTols() const { return m_TOLS; }
    /// Every tolerance to one value.
    void setTols(T tolerance) { m_TOLS.set(tolerance); }
    /// Copies a vector of getNumFrames() tolerances.
    void setTols(const KQP::Vector<T>& tolerances) { m_TOLS = tolerances; }

    /// Median per-frame fit error of the last successful filter.
    T getError() const { return m_error; }
    StatusType getStatus() const { return m_status; }
    /// True when the status is not 0, also before the first filter.
    bool fail() const { return m_status != StatusType(0); }

    /// Stored, copied, read and written; not used by the filter.
    uint32_t getMaxIterations() const { return m_maxIts; }
    void setMaxIterations(uint32_t iterations) { m_maxIts = iterations; }
    /// Scale of the tolerances in the text (see the file comment).
    T getTolScale() const { return m_tolScale; }
    void setTolScale(T scale) { m_tolScale = scale; }

protected:
    explicit XTrackSmoother(StatusType initial) : m_status(initial) {}
    XTrackSmoother(const XTrackSmoother&) = default;
    XTrackSmoother& operator=(const XTrackSmoother&) = default;

    /// New zeroed SX (frames x dims) and TOLS.
    void sizeTrack(uint32_t dims, uint32_t numFrames);
    StatusType setStatus(StatusType status) { return m_status = status; }
    void setError(T error) { m_error = error; }

    /// The median of the per-frame errors (0 for no frames), by selection:
    /// its cost per frame does not grow with the track.
    static T medianError(const KQP::Vector<T>& errors);

    /// The lines "maxIts", "tolScale" (each with an empty line after it) and
    /// the TOLS block.
    void writeTolerances(std::ostream& out, const std::string& indent) const;
    /// Reads what writeTolerances() writes, reporting failures under name.
    bool readTolerances(std::istream& in, const std::string& name);
    /// The short defaults layout: "key value", an empty line, then "TOLS "
    /// and the first tolerance unchanged; false, writing nothing, when there
    /// is no frame.
    template <class V>
    bool writeDefaults(std::ostream& out, const std::string& indent, const char* key, V value) const
    {
        if (m_TOLS.size() == 0)
            return false;
        this->writeSetting(out, indent, key, value);
        out << '\n';
        this->writeSetting(out, indent, "TOLS", m_TOLS[0]);
        return !out.fail();
    }

private:
    KQP::Matrix<T> m_SX;
    T m_error = T(0);
    uint32_t m_maxIts = 20;
    T m_tolScale = T(0);
    KQP::Vector<T> m_TOLS;
    StatusType m_status;
};

extern template class XTrackSmoother<float, XXSpatialSmootherStatus>;
extern template class XTrackSmoother<double, XXSpatialSmootherStatus>;
extern template class XTrackSmoother<float, XXTemporalSmootherStatus>;
extern template class XTrackSmoother<double, XXTemporalSmootherStatus>;

} // namespace KQXMotionFilter
