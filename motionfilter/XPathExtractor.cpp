/*
 * Extracts a smooth ground-plane path curve from the motion of a set of joints. filter() runs the
 * stages in a fixed order: mix and smooth the joints, blend in targets, test for a static pose,
 * then fit the curve and redraw labelled segments. The stages share the smoother's samples, which
 * blending changes in place, and the resulting curve and curve map. A failing stage sets m_status,
 * and filter() stops there. setSize() prepares the storage, while read() and write() handle the
 * settings and nested blocks.
 */
#include "motionfilter/XPathExtractor.h"

#include "motionfilter/CurveFitSteps.h"

#include <algorithm>
#include <iostream>

namespace KQXMotionFilter {

namespace {
const char* const kPathExtractorReader = "XPathExtractor.read()";
}

template <class T>
void XPathExtractor<T>::setSize(uint32_t numFrames, uint32_t numPathJoints, uint32_t numConstraints,
                                uint32_t numBlendConstraints)
{
    XExtractorBase<T>::setSize(numFrames, numConstraints, numBlendConstraints);
    m_pathJoints.setSize(numFrames, numPathJoints);
    // The smoother takes the dimension first and the frame count second, unlike the joints above.
    // Both need the same frame count, as the mixed joint path is passed straight to the smoother.
    m_pathSmoother.setSize(3, numFrames);
}

template <class T>
void XPathExtractor<T>::setSize(uint32_t numFrames, uint32_t numConstraints, uint32_t numBlendConstraints)
{
    // Keeps the current number of path joints.
    setSize(numFrames, getNumPathJoints(), numConstraints, numBlendConstraints);
}

template <class T>
typename XPathExtractor<T>::StatusType XPathExtractor<T>::filter()
{
    // Clears the result of an earlier run, which would otherwise make the first fail() test stop
    // this one.
    m_status = XXPathExtractorStatus::eSuccess;
    smoothPathData();
    if (fail())
        return m_status;
    blendConstraints();
    if (fail())
        return m_status;
    // A static pose returns success with its curve already set. Fitting it as well could fail, as
    // a path that stands still has no arc length for knots.
    if (staticMotionPose() || fail())
        return m_status;
    fitPathCurve();
    if (fail())
        return m_status;
    replacePathCurveSegments();
    return m_status;
}

template <class T>
void XPathExtractor<T>::smoothPathData()
{
    // Two frames are the least that describe a movement. Later stages rely on this check when they
    // read sample row 0 without testing.
    if (m_pathJoints.getNumFrames() < 2) {
        std::cerr << XXPathExtractorStatus::message(XXPathExtractorStatus::eTooFewFrames) << std::endl;
        m_status = XXPathExtractorStatus::eTooFewFrames;
        return;
    }
    // The mix is recomputed on each call, so clearing its vertical column below does not build up
    // over runs. The clearing has to precede the smoother, which would otherwise take height into
    // account.
    m_pathJoints.compute();
    KQP::Matrix<T>& mix = m_pathJoints.getWX();
    // The path lies in the ground plane: the vertical coordinate is cleared.
    for (uint32_t i = 0; i < mix.numRows(); ++i)
        mix.element(i, 1) = T(0);
    if (m_pathSmoother.filter(mix) != XXSpatialSmootherStatus::eSuccess) {
        std::cerr << XXPathExtractorStatus::message(XXPathExtractorStatus::eSmoothingFailed)
                  << static_cast<int>(m_pathSmoother.getStatus()) << std::endl;
        m_status = XXPathExtractorStatus::eSmoothingFailed;
    }
}

template <class T>
void XPathExtractor<T>::blendConstraints()
{
    const XBlendingConstraints<T>& blends = this->getBlendConstraints();
    const uint32_t n = blends.getNumConstraints();
    if (n == 0)
        return;
    KQP::Vector<int> flags(n);
    KQP::Vector<T> inDurs(n), outDurs(n), frames(n);
    KQP::Matrix<T> values(n, blends.getDims());
    // The constraints are copied out in sorted order, and the blend then writes into the smoothed
    // samples. It must follow smoothing, whose output it alters, and precede the static test and
    // the fit, which should see the targets.
    blends.sortConstraints(flags, inDurs, outDurs, frames, values);
    m_pathJoints.blend(m_pathSmoother.getSX(), inDurs, outDurs, frames, values);
}

// Measures the largest extent of the samples along one axis, not the distance travelled. If x runs
// from -1 to 2 and z from 0 to 1, the extent is 3.
template <class T>
bool XPathExtractor<T>::staticMotionPose()
{
    const KQP::Matrix<T>& samples = m_pathSmoother.getSX();
    T maxLen = T(0);
    for (uint32_t c = 0; c < samples.numColumns(); ++c) {
        T low = samples.element(0, c), high = low;
        for (uint32_t i = 1; i < samples.numRows(); ++i) {
            low = std::min(low, samples.element(i, c));
            high = std::max(high, samples.element(i, c));
        }
        maxLen = std::max(maxLen, high - low);
    }
    std::cout << "staticDist: max bounding box length = " << maxLen << std::endl;
    // The limit is exclusive: an extent of 3 is static for m_staticDist = 3.5 but not for 3. A
    // setting of zero or less turns the detection off.
    if (m_staticDist <= maxLen)
        return false;
    std::cout << "Detected a static motion pose" << std::endl;
    KQP::Vector<T> start(3), end(3);
    staticEndPoints(start, end);
    setStaticCurve(start, end);
    return true;
}

template <class T>
int XPathExtractor<T>::hardPositionAt(T frame) const
{
    const XFilterConstraints<T>& constraints = this->getConstraints();
    const int i = constraints.findConstraint(frame);
    // A negative weight marks a hard constraint, and derivative order 0 a position; anything else
    // at this frame counts as no fixed point.
    if (i < 0 || !(constraints.getWts()[uint32_t(i)] < T(0)) || constraints.getDers()[uint32_t(i)] != 0)
        return -1;
    return i;
}

template <class T>
void XPathExtractor<T>::staticEndPoints(KQP::Vector<T>& start, KQP::Vector<T>& end) const
{
    const XFilterConstraints<T>& constraints = this->getConstraints();
    const KQP::Matrix<T>& values = constraints.getConstraints();
    // The ends are looked up at frame 0 and at the last sample's frame, so for 50 samples at 0 and
    // 49.
    const int first = hardPositionAt(T(0));
    const int last = hardPositionAt(static_cast<T>(m_pathSmoother.getSX().numRows()) - T(1));
    if (first >= 0)
        values.getRow(uint32_t(first), start);
    if (last >= 0)
        values.getRow(uint32_t(last), end);
    // With one end fixed, the other takes the same point and the curve stays put. With both fixed
    // they may differ, and the curve becomes the line between them.
    if (first >= 0 && last < 0)
        end = start;
    else if (last >= 0 && first < 0)
        start = end;
    if (first >= 0 || last >= 0)
        return;

    // Neither end is fixed: the weighted mean of the position constraints
    // (hard ones weighing as in a fit) and the samples.
    const KQP::Matrix<T>& samples = m_pathSmoother.getSX();
    KQP::Vector<T> sum(3, T(0));
    T total = T(0);
    for (uint32_t i = 0; i < constraints.getNumConstraints(); ++i) {
        if (constraints.getDers()[i] != 0)
            continue;
        // The negative weight is a marker and must not enter the sum, where it would pull the mean
        // away from the point.
        const T w = constraints.getWts()[i] < T(0) ? static_cast<T>(kHardPointWeight) : constraints.getWts()[i];
        for (uint32_t c = 0; c < 3; ++c)
            sum[c] += w * values.element(i, c);
        total += w;
    }
    for (uint32_t i = 0; i < samples.numRows(); ++i)
        for (uint32_t c = 0; c < 3; ++c)
            sum[c] += samples.element(i, c);
    // A sample weighs 1, so the total is above zero even without constraints. One constraint at x
    // = 4 with weight 2 and two samples at x = 1 give (8 + 2) / 4 = 2.5.
    total += static_cast<T>(samples.numRows());
    for (uint32_t c = 0; c < 3; ++c)
        start[c] = sum[c] / total;
    end = start;
}

template <class T>
void XPathExtractor<T>::setStaticCurve(const KQP::Vector<T>& start, const KQP::Vector<T>& end)
{
    KQP::BSplineCurve<T>& curve = this->getCurve();
    const uint32_t order = curve.getOrder();
    KQP::BSplineCurve<T> span(order, 3, order);
    // One span from 0 to 1 gives the same parameter range as a fitted curve, so users of the curve
    // need no special case.
    span.setUniformKnots(T(0), T(1));
    span.setLinearControlPoints(start, end);
    curve.swap(span);
    // The map is spread evenly over the frames because this route bypasses makeKnotVector(), and
    // the arc lengths of a nearly still path would be mostly noise.
    this->getCurveMap().setLinearRange(T(0), T(1));
}

// The order of settings, base data and blocks is the one read() expects, so the two must change
// together.
template <class T>
bool XPathExtractor<T>::write(std::ostream& out, const std::string& indent) const
{
    this->writeSetting(out, indent, "arcSpan", m_arcSpan);
    this->writeSetting(out, indent, "staticDist", m_staticDist);
    out << '\n';
    if (!XExtractorBase<T>::write(out, indent))
        return false;
    out << '\n';
    if (!this->writeBlock(out, indent, "PATH_JOINTS",
                          [&](const std::string& body) { return m_pathJoints.write(out, body); }))
        return false;
    out << '\n';
    return this->writeBlock(out, indent, "PATH_SMOOTHER", [&](const std::string& body) {
        return m_pathSmoother.write(out, body);
    }) && !out.fail();
}

// Writes the tunable settings alone: the base data and the joints belong to one particular motion
// and are left out.
template <class T>
bool XPathExtractor<T>::saveDefaults(std::ostream& out, const std::string& indent) const
{
    this->writeSetting(out, indent, "arcSpan", m_arcSpan);
    this->writeSetting(out, indent, "staticDist", m_staticDist);
    out << '\n';
    return this->writeBlock(out, indent, "PATH_SMOOTHER", [&](const std::string& body) {
        return m_pathSmoother.saveDefaults(out, body);
    }) && !out.fail();
}

template <class T>
bool XPathExtractor<T>::read(std::istream& in)
{
    std::cout << "Reading XPathExtractor options data" << std::endl;
    // The arc span is checked as soon as it is read, so an unacceptable one ends the read before
    // the remaining data. Values read up to a failure stay in the object.
    if (!this->readSetting(in, kPathExtractorReader, "arcSpan", m_arcSpan) ||
        !acceptSpan(kPathExtractorReader, "arcSpan", m_arcSpan, MinimumArcSpan) ||
        !this->readSetting(in, kPathExtractorReader, "staticDist", m_staticDist) || !XExtractorBase<T>::read(in))
        return false;
    return this->readBlock(in, kPathExtractorReader, "PATH_JOINTS", m_pathJoints) &&
           this->readBlock(in, kPathExtractorReader, "PATH_SMOOTHER", m_pathSmoother);
}

// Covers the members defined in this source file; the curve-fit members are instantiated beside
// their own definitions.
template class XPathExtractor<float>;
template class XPathExtractor<double>;

} // namespace KQXMotionFilter
