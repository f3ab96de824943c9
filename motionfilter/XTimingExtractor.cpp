/*
 * Turns a root path and its smoothed samples into timing data and timing constraints, and reads
 * the finished timing curve back as one path parameter per frame. Once setSize() has sized the
 * storage, initSpatioTemporalConstraints() derives the timing constraints from the spatial ones
 * and lets recomputeTiming() refine each stretch between hard constraints. Both results are kept
 * in members that filter() then reads to build the curve, so computePathCurveU() belongs after
 * filter(). The text functions share one order: the span, the base's blocks, then the smoother.
 */
#include "motionfilter/XTimingExtractor.h"

#include "numerics/dense/Scalar.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <type_traits>
#include <vector>

namespace KQXMotionFilter {

namespace {
const char* const kTimingExtractorReader = "XTimingExtractor.read()";

/// The relative tolerance of the timing data's Newton steps and of the
/// single-point path test.
template <class T>
constexpr T timingEpsilon()
{
    // Float resolves only about 1.2e-7 relative to 1, so the tighter value would be out of its
    // reach.
    return std::is_same_v<T, float> ? T(1e-5) : T(1e-10);
}

template <class T>
T dot(const KQP::Vector<T>& a, const KQP::Vector<T>& b)
{
    T sum = T(0);
    for (uint32_t i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return sum;
}
} // namespace

template <class T>
void XTimingExtractor<T>::setSize(uint32_t numFrames, uint32_t numConstraints, uint32_t numBlendConstraints)
{
    // The base goes first, so that the 3 dimensions set next for the spatial constraints are the
    // ones that stand.
    XExtractorBase<T>::setSize(numFrames, numConstraints, numBlendConstraints);
    // Spatial constraints are positions on the path, not timing values.
    this->getConstraints().setSize(3, numConstraints);
    m_smoother.setSize(1, numFrames);
    // The swap gives the member a zeroed matrix of the new size. The timing constraints still
    // belong to the previous set-up until initSpatioTemporalConstraints() runs.
    KQP::Matrix<T>(numFrames, 1, T(0)).swap(m_timingData);
}

template <class T>
void XTimingExtractor<T>::endFlags(T frame, int& flag, T& arg) const
{
    const XFilterConstraints<T>& spatial = this->getConstraints();
    const int i = spatial.findConstraint(frame);
    flag = 0;
    arg = T(0);
    // A negative index means that no constraint was found at the frame. One on a derivative is
    // ignored too, and flag and argument stay 0.
    if (i >= 0 && spatial.getDers()[uint32_t(i)] == 0) {
        flag = spatial.getFlags()[uint32_t(i)];
        arg = spatial.getArgs()[uint32_t(i)];
    }
}

template <class T>
void XTimingExtractor<T>::initSpatioTemporalConstraints(const KQP::BSplineCurve<T>& path, const KQP::Vector<T>& pathMap,
                                                        const KQP::Matrix<T>& samples)
{
    struct Kept {
        int flag;
        T arg, parameter, frame, weight;
    };
    const XFilterConstraints<T>& spatial = this->getConstraints();
    const T start = this->getStartFrame();
    const T end = this->getEndFrame();
    std::vector<Kept> kept;
    KQP::Vector<T> position(spatial.getDims()), nearest(spatial.getDims());
    for (uint32_t i = 0; i < spatial.getNumConstraints(); ++i) {
        const T frame = spatial.getFrms()[i];
        // The comparison is strict because the first and last frames get constraints of their own
        // below; a position constraint on either of them hands over only its flag and argument.
        if (spatial.getDers()[i] != 0 || !(frame > start && frame < end))
            continue;
        spatial.getConstraints().getRow(i, position);
        const T u = path.closestPointParameter(position, nearest, path.getOrder());
        kept.push_back({spatial.getFlags()[i], spatial.getArgs()[i], u, frame, spatial.getWts()[i]});
    }

    const auto k = static_cast<uint32_t>(kept.size());
    m_timingConstraints.setSize(1, k + 2);
    KQP::Vector<T> value(1);
    int flag = 0;
    T arg = T(0);
    endFlags(start, flag, arg);
    value[0] = T(0);
    // The negative weight marks the constraint as hard. This pins the path's start to parameter 0,
    // as the last entry pins its end to 1, while the inner ones keep their spatial weight.
    m_timingConstraints.setConstraint(0, flag, arg, 0, T(-1), start, value);
    for (uint32_t j = 0; j < k; ++j) {
        value[0] = kept[j].parameter;
        m_timingConstraints.setConstraint(j + 1, kept[j].flag, kept[j].arg, 0, kept[j].weight, kept[j].frame, value);
    }
    endFlags(end, flag, arg);
    value[0] = T(1);
    m_timingConstraints.setConstraint(k + 1, flag, arg, 0, T(-1), end, value);
    // The loop below pairs neighbouring hard constraints into intervals, so they must be in frame
    // order; the spatial constraints may come in any order.
    m_timingConstraints.sortConstraints();

    // Only hard constraints bound the intervals of the timing data.
    KQP::Vector<T> timing(pathMap);
    const KQP::Vector<T>& weights = m_timingConstraints.getWts();
    const KQP::Vector<T>& frames = m_timingConstraints.getFrms();
    const KQP::Matrix<T>& values = m_timingConstraints.getConstraints();
    // With constraints at frames 0, 40 and 100, a hard one at 40 gives the intervals 0 .. 40 and
    // 40 .. 100. A soft one there is skipped and leaves the single interval 0 .. 100. A whole
    // frame shared by two intervals is computed in both, and the later result stands.
    int previous = -1;
    for (uint32_t j = 0; j < k + 2; ++j) {
        if (!(weights[j] < T(0)))
            continue;
        if (previous >= 0)
            recomputeTiming(frames[uint32_t(previous)], frames[j], values.element(uint32_t(previous), 0),
                            values.element(j, 0), path, pathMap, samples, timing);
        previous = int(j);
    }
    m_timingData.setColumn(0, timing);
}

template <class T>
void XTimingExtractor<T>::recomputeTiming(T f0, T f1, T u0, T u1, const KQP::BSplineCurve<T>& path,
                                          const KQP::Vector<T>& pathMap, const KQP::Matrix<T>& samples,
                                          KQP::Vector<T>& out) const
{
    // Constraint frames may be fractional: 2.3 and 6.8 cover frames 3 to 6. Signed integers let a
    // negative frame, or the -1 from an empty out, reach the limits below without wrapping round.
    int64_t i0 = static_cast<int64_t>(std::ceil(f0));
    int64_t i1 = static_cast<int64_t>(std::floor(f1));
    if (i0 == i1)
        return;
    // Frames are those of the samples; nothing outside them is touched.
    i0 = std::max<int64_t>(i0, 0);
    i1 = std::min<int64_t>(i1, int64_t(out.size()) - 1);
    const T epsilon = timingEpsilon<T>();
    // Scales with the interval's width. When u1 is not above u0 the stop test cannot succeed, and
    // the iteration limit ends the loop, after 20 rounds for a cubic path.
    const T tolerance = (u1 - u0) * epsilon;
    const uint32_t maxIterations = 5 * path.getOrder();

    KQP::Vector<T> first(path.getDims()), point(path.getDims());
    path.getControlPoint(0, first);
    bool singlePoint = true;
    for (uint32_t c = 1; c < path.numControlPoints() && singlePoint; ++c) {
        path.getControlPoint(c, point);
        singlePoint = point.isNearEqual(first, epsilon);
    }
    // Such a path has zero derivatives, so there is nothing for Newton steps to work on. Replacing
    // all of out loses no refined interval, because the calls for one path all take this branch
    // once they get past the frame check.
    if (singlePoint) {
        out = pathMap;
        return;
    }

    const T a = T(1) - m_shiftWeight;
    const T b = m_shiftWeight;
    // The derivative curves are owned here and released on return. They are built once per
    // interval, not once per frame.
    const std::unique_ptr<KQP::BSplineCurve<T>> d1(path.derivative(1));
    const std::unique_ptr<KQP::BSplineCurve<T>> d2(path.derivative(2));
    KQP::Vector<T> x(path.getDims()), c1(path.getDims()), c2(path.getDims());
    // Each curve has a span hint of its own, carried over from one frame to the next.
    uint32_t hint = 0, hint1 = 0, hint2 = 0;
    for (int64_t i = i0; i <= i1; ++i) {
        const T reference = pathMap[uint32_t(i)];
        samples.getRow(uint32_t(i), x);
        T t = reference;
        for (uint32_t iteration = 0; iteration < maxIterations; ++iteration) {
            path.evaluate(t, hint, point, true);
            d1->evaluate(t, hint1, c1, true);
            d2->evaluate(t, hint2, c2, true);
            // From here on point holds the offset from the sample to the path, which both
            // derivatives below use.
            point -= x;
            const T shift = t - reference;
            // First and second derivative of a |c(t) - x|^2 / 2 + b (t - t_ref)^3 / 3.
            const T g = a * dot(c1, point) + b * shift * shift;
            const T h = a * (dot(c1, c1) + dot(c2, point)) + T(2) * b * shift;
            // On a straight path c(t) = 10 t with sample 6, reference 0.5 and a = 0.5, the first
            // step has g = -5 and h = 50, so t moves to 0.6; with u1 = 0.55 it would stop at 0.55.
            const T next = KQP::clamp(t - g / h, u0, u1);
            // 0 / 0: a stationary point without curvature, no step to take.
            if (std::isnan(next))
                break;
            const T step = next - t;
            t = next;
            // Speed times step approximates the distance moved along the path, so the test is on
            // that distance and not on the change in t.
            if (std::sqrt(dot(c1, c1)) * std::abs(step) < tolerance)
                break;
        }
        out[uint32_t(i)] = t;
    }
}

template <class T>
void XTimingExtractor<T>::computePathCurveU(KQP::Vector<T>& u) const
{
    const KQP::Vector<T>& map = this->getCurveMap();
    KQP::Vector<T> value(1);
    uint32_t hint = 0;
    for (uint32_t i = 0; i < map.size(); ++i) {
        // The map holds normalised times once fitTimingCurve() has reset it, and u needs at least
        // as many elements as the map.
        this->getCurve().evaluate(map[i], hint, value, true);
        T v = value[0];
        if (v < T(0)) {
            std::cerr << "Timing curve is negative at frame " << i << std::endl;
            v = T(0);
        } else if (v > T(1)) {
            std::cerr << "Timing curve is greater than one at frame " << i << std::endl;
            v = T(1);
        }
        u[i] = v;
    }
}

template <class T>
bool XTimingExtractor<T>::write(std::ostream& out, const std::string& indent) const
{
    this->writeSetting(out, indent, "wndSpan", m_wndSpan);
    out << '\n';
    if (!XExtractorBase<T>::write(out, indent))
        return false;
    out << '\n';
    // The stream is tested after the block as well, so a write error that shows up late still
    // returns false.
    return this->writeBlock(out, indent, "TIMING_SMOOTHER", [&](const std::string& body) {
        return m_smoother.write(out, body);
    }) && !out.fail();
}

template <class T>
bool XTimingExtractor<T>::saveDefaults(std::ostream& out, const std::string& indent) const
{
    this->writeSetting(out, indent, "wndSpan", m_wndSpan);
    out << '\n';
    return this->writeBlock(out, indent, "TIMING_SMOOTHER", [&](const std::string& body) {
        return m_smoother.saveDefaults(out, body);
    }) && !out.fail();
}

template <class T>
bool XTimingExtractor<T>::read(std::istream& in)
{
    std::cout << "Reading XTimingExtractor options data" << std::endl;
    // The order must match write(). The chain stops at the first part that fails or is refused, so
    // the parts after it are not read.
    return this->readSetting(in, kTimingExtractorReader, "wndSpan", m_wndSpan) &&
           acceptSpan(kTimingExtractorReader, "wndSpan", m_wndSpan, MinimumWindowSpan) && XExtractorBase<T>::read(in) &&
           this->readBlock(in, kTimingExtractorReader, "TIMING_SMOOTHER", m_smoother);
}

// Instantiates the members defined in this file; those of the fitting pipeline are instantiated
// next to their own definitions.
template class XTimingExtractor<float>;
template class XTimingExtractor<double>;

} // namespace KQXMotionFilter
