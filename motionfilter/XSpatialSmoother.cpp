/*
 * Smooths a track over distance travelled instead of time, by fitting a spline to the samples
 * around each frame and keeping only its value at that frame. filter() first builds the cumulative
 * arc length, which both window searches and the fits then use as their parameter. The window ends
 * are carried from one frame to the next, so frames must be visited in ascending order. The track
 * needs as many rows as setSize() was given, since the arc lengths and smoothed rows are stored at
 * that size.
 */
#include "motionfilter/XSpatialSmoother.h"

#include "numerics/curves/BSplineSmoother.h"
#include "numerics/curves/CubicSplineInterpolator.h"
#include "numerics/dense/Norms.h"
#include "numerics/samples/SampleMerging.h"

#include <algorithm>
#include <iostream>

namespace KQXMotionFilter {

namespace {
const char* const kSpatialSmootherReader = "XSpatialSmoother.read()";
}

template <class T>
void XSpatialSmoother<T>::setSize(uint32_t dims, uint32_t numFrames)
{
    KQP::Vector<T>(numFrames, T(0)).swap(m_cumArc);
    this->sizeTrack(dims, numFrames);
}

template <class T>
void XSpatialSmoother<T>::cumulativeArcLength(const KQP::Matrix<T>& track, KQP::Vector<T>& arc) const
{
    const uint32_t rows = track.numRows();
    if (rows == 0)
        return;
    KQP::Vector<T> step(track.numColumns());
    arc[0] = T(0);
    for (uint32_t r = 1; r < rows; ++r) {
        for (uint32_t c = 0; c < track.numColumns(); ++c)
            step[c] = track.element(r, c) - track.element(r - 1, c);
        // Points (0,0), (3,0), (3,4) give arc lengths 0, 3, 7. The values never decrease, and a
        // pause in the motion repeats the same value.
        arc[r] = arc[r - 1] + KQP::euclideanNorm(step);
    }
}

template <class T>
bool XSpatialSmoother<T>::findLeft(uint32_t i, uint32_t& left) const
{
    const KQP::Vector<T>& arc = m_cumArc;
    const T d = arc[i] - arc[left];
    if (d < T(0))
        return false;
    // The search resumes from the previous frame's left end, so it usually moves only a few
    // samples.
    if (m_arcWnd > d) {
        // Outward while the samples are within the window.
        for (int64_t j = int64_t(left) - 1; j >= 0 && arc[i] - arc[j] <= m_arcWnd; --j)
            left = uint32_t(j);
    } else {
        // Inward until a sample is strictly within the window.
        for (uint32_t j = left + 1; j < i; ++j) {
            // Assigned before the test, so the search ends at i - 1 at the latest and a neighbour
            // stays in the window even when it is farther away than arcWnd. With arcs 0, 1, 2, 3,
            // 4, arcWnd 1.5, i = 4 and left = 1, it passes 2 and stops at 3.
            left = j;
            if (arc[i] - arc[j] < m_arcWnd)
                break;
        }
    }
    return true;
}

template <class T>
bool XSpatialSmoother<T>::findRight(uint32_t i, uint32_t& right) const
{
    const KQP::Vector<T>& arc = m_cumArc;
    const uint32_t frames = arc.size();
    const T d = arc[right] - arc[i];
    // Negative when the right end has fallen behind i, which happens when the step from the
    // previous frame is longer than arcWnd. With arcs 0 and 5 and arcWnd 1, frame 0 leaves right
    // at 0 and frame 1 fails here.
    if (d < T(0))
        return false;
    if (m_arcWnd > d) {
        for (uint32_t j = right + 1; j < frames && arc[j] - arc[i] <= m_arcWnd; ++j)
            right = j;
    } else {
        for (int64_t j = int64_t(right) - 1; j > int64_t(i); --j) {
            right = uint32_t(j);
            if (arc[j] - arc[i] < m_arcWnd)
                break;
        }
    }
    return true;
}

template <class T>
bool XSpatialSmoother<T>::smoothFrame(uint32_t i, uint32_t left, uint32_t right, const KQP::Matrix<T>& track,
                                      KQP::BSplineSmoother<T>& fit, T& frameError)
{
    KQP::Matrix<T>& smoothed = this->getSX();
    const uint32_t dims = track.numColumns();
    KQP::Vector<T> row(dims);
    uint32_t n = right - left + 1;
    if (n < 2) {
        track.getRow(i, row);
        smoothed.setRow(i, row);
        return true;
    }

    KQP::Vector<T> parameters(n);
    m_cumArc.getValues(left, parameters);
    KQP::Matrix<T> points(n, dims);
    track.getSubMatrix(left, 0, points);
    // Frames where the path stands still share one arc length, and a curve over arc length cannot
    // take several points at one parameter. The count is read again because merging can shorten
    // both containers, down to a single point that needs no fit.
    KQP::mergeCoincidentSamples(points, parameters);
    n = parameters.size();
    if (n < 2) {
        points.getRow(0, row);
        smoothed.setRow(i, row);
        return true;
    }

    // At least two samples, so that the resampled range keeps both ends of the window.
    const uint32_t maxSamples = std::max(m_maxSamples, 2u);
    if (n > maxSamples) {
        // A long window is fitted through fewer points on the interpolating
        // spline, so the cost of a frame does not grow with the window.
        const KQP::CubicSplineInterpolator<T> interpolator(points, parameters);
        KQP::Vector<T> resampledParameters(maxSamples);
        resampledParameters.setLinearRange(parameters[0], parameters[n - 1]);
        KQP::Matrix<T> resampled(maxSamples, dims);
        interpolator.getCurve().evaluate(resampledParameters, resampled);
        parameters.swap(resampledParameters);
        points.swap(resampled);
    }

    // Scales the tolerance by the share of the full window width that is covered. With arcWnd 10,
    // a window 20 long gets the whole tolerance, while the first frame, with samples on one side
    // only, gets at most about half.
    const T span = m_cumArc[right] - m_cumArc[left];
    fit.setTolerance(span / (T(2) * m_arcWnd) * this->getTols()[i]);
    // Set ahead of the fit so that filter() can return the stored status on failure; filter()
    // replaces it on the next frame or at the end.
    this->setStatus(XXSpatialSmootherStatus::eFitFailed);
    fit.fit(parameters, points);
    if (fit.hasFailed())
        return false;
    uint32_t spanHint = 0;
    // Evaluated at the frame's own arc length, which lies inside the fitted range because left <=
    // i <= right.
    fit.getCurve().evaluate(m_cumArc[i], spanHint, row, false);
    smoothed.setRow(i, row);
    frameError = fit.getError();
    return true;
}

template <class T>
typename XSpatialSmoother<T>::StatusType XSpatialSmoother<T>::filter(const KQP::Matrix<T>& track)
{
    const uint32_t frames = track.numRows();
    cumulativeArcLength(track, m_cumArc);
    KQP::BSplineSmoother<T> fit(this->getDims(), T(0));
    // Frames copied without a fit keep error 0 and still count in the median.
    KQP::Vector<T> errors(frames, T(0));
    KQP::Vector<T> row(track.numColumns());
    uint32_t left = 0;
    uint32_t right = 0;
    for (uint32_t i = 0; i < frames; ++i) {
        this->setStatus(XXSpatialSmootherStatus::eWindowSearchFailed);
        if (!findLeft(i, left)) {
            std::cerr << XXSpatialSmootherStatus::kLeftSearchFailed << i << ", left = " << left << std::endl;
            return this->getStatus();
        }
        if (!findRight(i, right)) {
            std::cerr << XXSpatialSmootherStatus::kRightSearchFailed << i << ", right = " << right << std::endl;
            return this->getStatus();
        }
        // Tested after the searches, so the window keeps up with i across frames that are copied
        // unchanged. Skipping the searches here could leave right behind i at the next fitted
        // frame.
        if (this->getTols()[i] == T(0)) {
            track.getRow(i, row);
            this->getSX().setRow(i, row);
            continue;
        }
        if (!smoothFrame(i, left, right, track, fit, errors[i])) {
            std::cerr << XXSpatialSmootherStatus::message(XXSpatialSmootherStatus::eFitFailed) << i << std::endl;
            return this->getStatus();
        }
    }
    this->setError(this->medianError(errors));
    return this->setStatus(XXSpatialSmootherStatus::eSuccess);
}

template <class T>
bool XSpatialSmoother<T>::write(std::ostream& out, const std::string& indent) const
{
    this->writeSetting(out, indent, "maxSamples", m_maxSamples);
    out << '\n';
    this->writeSetting(out, indent, "arcWnd", m_arcWnd);
    out << '\n';
    this->writeTolerances(out, indent);
    return !out.fail();
}

template <class T>
bool XSpatialSmoother<T>::read(std::istream& in)
{
    // The order must match write(); the empty lines written between the settings are skipped as
    // whitespace.
    return this->readSetting(in, kSpatialSmootherReader, "maxSamples", m_maxSamples) &&
           this->readSetting(in, kSpatialSmootherReader, "arcWnd", m_arcWnd) &&
           this->readTolerances(in, kSpatialSmootherReader);
}

template <class T>
bool XSpatialSmoother<T>::saveDefaults(std::ostream& out, const std::string& indent) const
{
    return this->writeDefaults(out, indent, "arcWnd", m_arcWnd);
}

template class XSpatialSmoother<float>;
template class XSpatialSmoother<double>;

} // namespace KQXMotionFilter
