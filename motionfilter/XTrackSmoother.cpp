/*
 * Sizes the shared state of a track smoother and carries its settings to and from text. Tolerances
 * pass through an arctangent mapping on the way out and its inverse on the way in, both governed
 * by the tolerance scale. The text holds no frame count, so the track must be sized before it is
 * read.
 */
#include "motionfilter/XTrackSmoother.h"

#include "numerics/dense/Median.h"

#include <cmath>

namespace KQXMotionFilter {

namespace {

template <class T>
constexpr T kHalfPi = T(1.5707963267948966);

/// The written form of a tolerance (see the header).
template <class T>
T encodeTolerance(T tolerance, T scale)
{
    // The negated comparison also sends an undefined scale down the unchanged path, and
    // decodeTolerance() tests the same way so that both directions agree.
    if (!(scale > T(0)))
        return tolerance;
    return std::atan(tolerance / scale) / kHalfPi<T>;
}

/// The tolerance of a written value.
template <class T>
T decodeTolerance(T value, T scale)
{
    if (!(scale > T(0)))
        return value;
    return std::tan(value * kHalfPi<T>) * scale;
}

const char* const kTolerancesKey = "TOLS";

} // namespace

template <class T, class Status>
void XTrackSmoother<T, Status>::sizeTrack(uint32_t dims, uint32_t numFrames)
{
    KQP::Matrix<T>(numFrames, dims, T(0)).swap(m_SX);
    KQP::Vector<T>(numFrames, T(0)).swap(m_TOLS);
}

template <class T, class Status>
T XTrackSmoother<T, Status>::medianError(const KQP::Vector<T>& errors)
{
    return errors.size() == 0 ? T(0) : KQP::selectMedian(errors);
}

template <class T, class Status>
void XTrackSmoother<T, Status>::writeTolerances(std::ostream& out, const std::string& indent) const
{
    writeSetting(out, indent, "maxIts", m_maxIts);
    out << '\n';
    writeSetting(out, indent, "tolScale", m_tolScale);
    out << '\n';
    const std::string body = beginBlock(out, indent, kTolerancesKey);
    for (uint32_t k = 0; k < m_TOLS.size(); ++k) {
        out << body;
        writeNumber(out, encodeTolerance(m_TOLS[k], m_tolScale));
        out << '\n';
    }
    endBlock(out, indent);
}

template <class T, class Status>
bool XTrackSmoother<T, Status>::readTolerances(std::istream& in, const std::string& name)
{
    // The scale has to be read before the block, because each tolerance below is decoded with it.
    if (!readSetting(in, name, "maxIts", m_maxIts) || !readSetting(in, name, "tolScale", m_tolScale))
        return false;
    if (!openBlock(in, name, kTolerancesKey))
        return false;
    // The present size of m_TOLS decides how many values are expected. A failure midway leaves the
    // tolerances already read in place.
    for (uint32_t k = 0; k < m_TOLS.size(); ++k) {
        T value;
        if (!readValue(in, name, kTolerancesKey, value))
            return false;
        m_TOLS[k] = decodeTolerance(value, m_tolScale);
    }
    return closeBlock(in, name);
}

// These match the extern declarations in the header; another scalar or status type needs a line in
// both places.
template class XTrackSmoother<float, XXSpatialSmootherStatus>;
template class XTrackSmoother<double, XXSpatialSmootherStatus>;
template class XTrackSmoother<float, XXTemporalSmootherStatus>;
template class XTrackSmoother<double, XXTemporalSmootherStatus>;

} // namespace KQXMotionFilter
