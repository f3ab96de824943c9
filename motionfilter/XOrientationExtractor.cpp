/*
 * Turns one heading per frame into a B-spline over the parameter range 0 to 1. filter() smooths,
 * blends and fits in that order, and a failed step sets the status that stops the later ones. The
 * steps share the smoother's output matrix: smoothing fills it, blending changes it in place and
 * the fit takes it as its samples. Before filter(), setSize() must have set the frame count and
 * wndSpan must be positive. The text methods depend on a fixed order of settings and blocks.
 */
#include "motionfilter/XOrientationExtractor.h"

#include "motionfilter/CurveFitSteps.h"

#include <iostream>

namespace KQXMotionFilter {

namespace {
const char* const kOrientationExtractorReader = "XOrientationExtractor.read()";
}

template <class T>
void XOrientationExtractor<T>::setSize(uint32_t numFrames, uint32_t numConstraints, uint32_t numBlendConstraints)
{
    XExtractorBase<T>::setSize(numFrames, numConstraints, numBlendConstraints);
    m_orientJoint.setSize(numFrames);
    m_orientSmoother.setSize(1, numFrames);
}

template <class T>
void XOrientationExtractor<T>::failWith(StatusType code)
{
    std::cerr << XXOrientationExtractorStatus::message(code) << std::endl;
    m_status = code;
}

template <class T>
typename XOrientationExtractor<T>::StatusType XOrientationExtractor<T>::filter()
{
    // Clears a failure left by an earlier run; otherwise the fail() tests below would skip
    // blending and fitting.
    m_status = XXOrientationExtractorStatus::eSuccess;
    smoothOrientationData();
    if (!fail())
        blendConstraints();
    if (!fail())
        fitOrientationCurve();
    return m_status;
}

template <class T>
void XOrientationExtractor<T>::smoothOrientationData()
{
    const uint32_t n = m_orientJoint.getNumFrames();
    if (n < 2) {
        failWith(XXOrientationExtractorStatus::eTooFewFrames);
        return;
    }
    // Must precede getRefTheta(): after an earlier run the projector's reference holds smoothed
    // headings, which would otherwise be smoothed again.
    m_orientJoint.compute();
    const KQP::Matrix<T> headings(n, 1, m_orientJoint.getRefTheta().data());
    if (m_orientSmoother.filter(headings) != XXTemporalSmootherStatus::eSuccess) {
        // Not sent through failWith(), which ends the line before the smoother's code could be
        // appended.
        std::cerr << XXOrientationExtractorStatus::message(XXOrientationExtractorStatus::eSmoothingFailed)
                  << static_cast<int>(m_orientSmoother.getStatus()) << std::endl;
        m_status = XXOrientationExtractorStatus::eSmoothingFailed;
    }
}

template <class T>
void XOrientationExtractor<T>::blendConstraints()
{
    KQP::Matrix<T>& smoothed = m_orientSmoother.getSX();
    // Comes before the early return, so the projector has the smoothed headings for the fit even
    // without blend targets.
    m_orientJoint.setRefTheta(smoothed.data());
    const XBlendingConstraints<T>& blends = this->getBlendConstraints();
    const uint32_t n = blends.getNumConstraints();
    if (n == 0)
        return;
    KQP::Vector<int> flags(n), ders(n, 0);
    KQP::Vector<T> inDurs(n), outDurs(n), frames(n);
    KQP::Matrix<T> targets(n, 1);
    blends.sortConstraints(flags, inDurs, outDurs, frames, targets);
    // The smoothed headings are in world space, so the targets are converted before they are
    // blended in.
    m_orientJoint.constsLocalToWS(flags, ders, frames, targets);
    m_orientJoint.blend(smoothed, inDurs, outDurs, frames, targets);
}

// Converts wndSpan from frames to curve parameter. With a map from 0 to 1 and frames 0 to 120, a
// wndSpan of 30 gives 30 * 1 / 120 = 0.25.
template <class T>
void XOrientationExtractor<T>::makeKnotVector()
{
    const KQP::Vector<T>& map = this->getCurveMap();
    const T length = map[map.size() - 1] - map[0];
    this->setMapLength(length);
    this->setMapStart(map[0]);
    // Written as a negated comparison so that NaN is refused along with zero, the default, and
    // negative spans.
    if (!(m_wndSpan > T(0))) {
        failWith(XXOrientationExtractorStatus::eInvalidWindowSpan);
        return;
    }
    // The map's parameter distance of wndSpan frames (not clipped to the map).
    const T spanLength = m_wndSpan * length / (this->getEndFrame() - this->getStartFrame());
    // The order is read from the current curve before the swap, so rebuilding the knots keeps the
    // curve's degree.
    const uint32_t order = this->getCurve().getOrder();
    KQP::BSplineCurve<T> curve(order, 1, knotsOverBreaks(hardConstraintBreaks(*this), spanLength, order));
    this->getCurve().swap(curve);
}

template <class T>
void XOrientationExtractor<T>::fitOrientationCurve()
{
    const KQP::Matrix<T>& smoothed = m_orientSmoother.getSX();
    // Has to come before makeKnotVector(), which reads the map's first and last entries.
    this->getCurveMap().setLinearRange(T(0), T(1));
    makeKnotVector();
    if (fail())
        return;

    // Samples and constraints share one set of arrays: 120 smoothed rows and 3 constraints give
    // 123 entries.
    const uint32_t count = smoothed.numRows() + this->getNumConstraints();
    KQP::Vector<int> flags(count), ders(count), hard(count);
    KQP::Vector<T> args(count), weights(count), parameters(count);
    KQP::Matrix<T> values(count, 1);
    this->getConstraints().makeConstraints(smoothed, this->getStartFrame(), this->getEndFrame(), 0, flags, args, ders,
                                           weights, parameters, values);
    // Here parameters still holds frame numbers, which this conversion takes, so
    // curveFrameToParam() must come after it.
    m_orientJoint.constsLocalToWS(flags, ders, parameters, values);
    this->curveFrameToParam(parameters);

    const auto status = fitExactAtHardPoints(this->getCurve(), values, ders, parameters, weights, hard,
                                             "Updating orientation curve control points for hard constraints");
    // Only InvalidSamples is reported as a bad knot interval; any other solver failure becomes
    // eCurveFailed.
    if (status == KQP::BSplineSolver<T>::InvalidSamples)
        failWith(XXOrientationExtractorStatus::eBadKnotInterval);
    else if (status != KQP::BSplineSolver<T>::Success)
        failWith(XXOrientationExtractorStatus::eCurveFailed);
}

template <class T>
bool XOrientationExtractor<T>::write(std::ostream& out, const std::string& indent) const
{
    this->writeSetting(out, indent, "wndSpan", m_wndSpan);
    out << '\n';
    if (!XExtractorBase<T>::write(out, indent))
        return false;
    out << '\n';
    if (!this->writeBlock(out, indent, "ORIENT_JOINT",
                          [&](const std::string& body) { return m_orientJoint.write(out, body); }))
        return false;
    out << '\n';
    return this->writeBlock(out, indent, "ORIENT_SMOOTHER", [&](const std::string& body) {
        return m_orientSmoother.write(out, body);
    }) && !out.fail();
}

template <class T>
bool XOrientationExtractor<T>::saveDefaults(std::ostream& out, const std::string& indent) const
{
    this->writeSetting(out, indent, "wndSpan", m_wndSpan);
    out << '\n';
    return this->writeBlock(out, indent, "ORIENT_SMOOTHER", [&](const std::string& body) {
        return m_orientSmoother.saveDefaults(out, body);
    }) && !out.fail();
}

// Reads in the order write() uses, since each step consumes the stream. The first failure ends the
// chain, leaving later blocks unread.
template <class T>
bool XOrientationExtractor<T>::read(std::istream& in)
{
    std::cout << "Reading XOrientationExtractor options data" << std::endl;
    if (!this->readSetting(in, kOrientationExtractorReader, "wndSpan", m_wndSpan) ||
        !acceptSpan(kOrientationExtractorReader, "wndSpan", m_wndSpan, MinimumWindowSpan) ||
        !XExtractorBase<T>::read(in))
        return false;
    return this->readBlock(in, kOrientationExtractorReader, "ORIENT_JOINT", m_orientJoint) &&
           this->readBlock(in, kOrientationExtractorReader, "ORIENT_SMOOTHER", m_orientSmoother);
}

// The member templates are defined in this file and the header declares these two instantiations
// extern, so another element type needs its own line here.
template class XOrientationExtractor<float>;
template class XOrientationExtractor<double>;

} // namespace KQXMotionFilter
