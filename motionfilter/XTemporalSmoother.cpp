/*
 * Smooths a track by making one local spline fit per frame over a window of neighbouring frames
 * and reading the fit back at that frame. filter() takes the window length and the per-frame
 * tolerances, which must be set beforehand, and leaves its results in SX, the error and the
 * status. The text form puts the window length before the tolerances, and read() relies on that
 * order.
 */
#include "motionfilter/XTemporalSmoother.h"

#include "numerics/curves/BSplineSmoother.h"
#include "numerics/dense/Vector.h"

#include <algorithm>

namespace KQXMotionFilter {

namespace {
const char* const kTemporalSmootherReader = "XTemporalSmoother.read()";
}

template <class T>
typename XTemporalSmoother<T>::StatusType XTemporalSmoother<T>::filter(const KQP::Matrix<T>& track)
{
    KQP::Matrix<T>& smoothed = this->getSX();
    if (m_wnd < 2) {
        smoothed = track;
        this->setError(T(0));
        return this->setStatus(XXTemporalSmootherStatus::eSuccess);
    }

    const uint32_t frames = track.numRows();
    const uint32_t dims = track.numColumns();
    const uint32_t w = std::min(m_wnd, frames);
    const uint32_t h = w - 1;
    const T fullWindow = static_cast<T>(2 * w - 1);
    KQP::BSplineSmoother<T> fit(this->getDims(), T(0));
    KQP::Vector<T> row(dims);
    KQP::Vector<T> errors(frames, T(0));
    for (uint32_t i = 0; i < frames; ++i) {
        // The frame's entry in errors stays 0 and still goes into medianError().
        if (this->getTols()[i] == T(0)) {
            track.getRow(i, row);
            smoothed.setRow(i, row);
            continue;
        }
        const uint32_t first = i >= h ? i - h : 0;
        // With 10 frames and wnd 3, h is 2: frame 5 takes rows 3 to 7, frame 0 only rows 0 to 2
        // and frame 9 only rows 7 to 9.
        const uint32_t end = i < frames - h ? i + w : frames;
        const uint32_t n = end - first;
        KQP::Vector<T> parameters(n);
        parameters.setLinearRange(static_cast<T>(first), static_cast<T>(end - 1));
        KQP::Matrix<T> points(n, dims);
        track.getSubMatrix(first, 0, points);

        // In that example the end frames have n = 3 of 5, so they use 0.6 of their tolerance.
        fit.setTolerance(static_cast<T>(n) / fullWindow * this->getTols()[i]);
        // Set ahead of the fit so that the early return already reports the failure.
        this->setStatus(XXTemporalSmootherStatus::eFitFailed);
        fit.fit(parameters, points);
        if (fit.hasFailed())
            return this->getStatus();
        uint32_t spanHint = 0;
        fit.getCurve().evaluate(static_cast<T>(i), spanHint, row, false);
        smoothed.setRow(i, row);
        errors[i] = fit.getError();
    }
    this->setError(this->medianError(errors));
    return this->setStatus(XXTemporalSmootherStatus::eSuccess);
}

template <class T>
bool XTemporalSmoother<T>::write(std::ostream& out, const std::string& indent) const
{
    this->writeSetting(out, indent, "wnd", m_wnd);
    out << '\n';
    this->writeTolerances(out, indent);
    return !out.fail();
}

template <class T>
bool XTemporalSmoother<T>::read(std::istream& in)
{
    return this->readSetting(in, kTemporalSmootherReader, "wnd", m_wnd) &&
           this->readTolerances(in, kTemporalSmootherReader);
}

template <class T>
bool XTemporalSmoother<T>::saveDefaults(std::ostream& out, const std::string& indent) const
{
    return this->writeDefaults(out, indent, "wnd", m_wnd);
}

template class XTemporalSmoother<float>;
template class XTemporalSmoother<double>;

} // namespace KQXMotionFilter
