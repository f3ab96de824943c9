/*
 * Answers frame queries on a spline curve in two stages: a frame becomes a fractional index into
 * the curve map, and the interpolated map value is the parameter at which the curve is evaluated.
 * Changing the start or end frame therefore changes the result without touching map or curve. The
 * text functions carry just the two constraint sets, so the curve, its map and the frame range do
 * not come back from read().
 */
#include "motionfilter/XExtractorBase.h"

#include <iostream>

namespace KQXMotionFilter {

namespace {
const char* const kExtractorBaseReader = "XExtractorBase.read()";
}

template <class T>
XExtractorBase<T>& XExtractorBase<T>::operator=(const XExtractorBase& other)
{
    XSerializer::operator=(other);
    m_constraints = other.m_constraints;
    m_blendConstraints = other.m_blendConstraints;
    // The curve has no assignment of its own: its storage moves into a curve
    // of the other's order and dimension, takes the other's values and
    // moves back.
    KQP::BSplineCurve<T> curve(other.m_curve.getOrder(), other.m_curve.getDims());
    curve.getKnots().swap(m_curve.getKnots());
    curve.getCoefficients().swap(m_curve.getCoefficients());
    curve.getKnots() = other.m_curve.getKnots();
    curve.getCoefficients() = other.m_curve.getCoefficients();
    m_curve.swap(curve);
    m_curveMap = other.m_curveMap;
    m_mapLength = other.m_mapLength;
    m_mapStart = other.m_mapStart;
    m_startFrame = other.m_startFrame;
    m_endFrame = other.m_endFrame;
    m_dims = other.m_dims;
    return *this;
}

template <class T>
void XExtractorBase<T>::setSize(uint32_t numFrames, uint32_t numConstraints, uint32_t numBlendConstraints)
{
    // Order 4 means degree 3, a cubic.
    KQP::BSplineCurve<T> cubic(4, m_dims);
    m_curve.swap(cubic);
    KQP::Vector<T>(numFrames, T(0)).swap(m_curveMap);
    m_constraints.setSize(m_dims, numConstraints);
    m_blendConstraints.setSize(m_dims, numBlendConstraints);
    m_startFrame = T(0);
    // The cast comes before the subtraction so that zero frames give -1 instead of a wrapped
    // unsigned value.
    m_endFrame = static_cast<T>(numFrames) - T(1);
}

template <class T>
T XExtractorBase<T>::frameToParam(T frame, T scale) const
{
    const uint32_t n = m_curveMap.size();
    // With 5 map values, start 10 and end 18, the scale is 4 / 8 = 0.5, so frame 13 gives x = 1.5,
    // halfway between values 1 and 2. A single-value map has scale 0, or NaN when start equals
    // end, and so takes the early return below, before i + 1 could leave the map.
    const T x = (frame - m_startFrame) * scale;
    // At or beyond the last frame (or an undefined position): the last value.
    if (!(x < static_cast<T>(n - 1)))
        return m_curveMap[n - 1];
    // Below the first frame the first interval is extended.
    const uint32_t i = x > T(0) ? static_cast<uint32_t>(x) : 0u;
    // Below the start frame i is 0 and t is negative: x = -0.5 yields 1.5 * map[0] - 0.5 * map[1].
    const T t = x - static_cast<T>(i);
    return (T(1) - t) * m_curveMap[i] + t * m_curveMap[i + 1];
}

template <class T>
T XExtractorBase<T>::curveFrameToParam(T frame) const
{
    // Tested first because size() - 1 would wrap for an empty map and frameToParam() needs at
    // least one value.
    if (m_curveMap.size() == 0)
        return T(0);
    const T scale = static_cast<T>(m_curveMap.size() - 1) / (m_endFrame - m_startFrame);
    return frameToParam(frame, scale);
}

template <class T>
void XExtractorBase<T>::curveFrameToParam(KQP::Vector<T>& frames) const
{
    if (m_curveMap.size() == 0) {
        frames.set(T(0));
        return;
    }
    // The scale is the same for the whole vector, so it is computed once outside the loop.
    const T scale = static_cast<T>(m_curveMap.size() - 1) / (m_endFrame - m_startFrame);
    for (uint32_t k = 0; k < frames.size(); ++k)
        frames[k] = frameToParam(frames[k], scale);
}

template <class T>
void XExtractorBase<T>::curvePositionAtFrames(const KQP::Vector<T>& frames, KQP::Matrix<T>& out) const
{
    // The conversion works in place, so it runs on a copy and the caller's frames stay unchanged.
    KQP::Vector<T> parameters(frames);
    curveFrameToParam(parameters);
    m_curve.evaluate(parameters, out);
}

template <class T>
void XExtractorBase<T>::curveDirectionAtFrames(const KQP::Vector<T>& frames, KQP::Matrix<T>& out) const
{
    KQP::Vector<T> parameters(frames);
    curveFrameToParam(parameters);
    m_curve.evaluateDerivative(1, parameters, out);
}

template <class T>
void XExtractorBase<T>::curvePositionAtFrames(KQP::Matrix<T>& out) const
{
    m_curve.evaluate(m_curveMap, out);
}

template <class T>
void XExtractorBase<T>::curveDirectionAtFrames(KQP::Matrix<T>& out) const
{
    m_curve.evaluateDerivative(1, m_curveMap, out);
}

template <class T>
void XExtractorBase<T>::curvePositionAtKnots(KQP::Matrix<T>& out) const
{
    m_curve.evaluate(m_curve.distinctKnots(), out);
}

template <class T>
void XExtractorBase<T>::curveDirectionAtKnots(KQP::Matrix<T>& out) const
{
    m_curve.evaluateDerivative(1, m_curve.distinctKnots(), out);
}

template <class T>
bool XExtractorBase<T>::write(std::ostream& out, const std::string& indent) const
{
    // Both blocks open at the same indent, so the body indent returned here also serves the second
    // one.
    const std::string body = beginBlock(out, indent, "CONSTRAINTS");
    if (!m_constraints.write(out, body))
        return false;
    endBlock(out, indent);
    out << '\n';
    beginBlock(out, indent, "BLEND_CONSTRAINTS");
    if (!m_blendConstraints.write(out, body))
        return false;
    endBlock(out, indent);
    return !out.fail();
}

template <class T>
bool XExtractorBase<T>::read(std::istream& in)
{
    if (!openBlock(in, kExtractorBaseReader, "CONSTRAINTS"))
        return false;
    if (!m_constraints.read(in)) {
        std::cerr << kExtractorBaseReader << ": Failed to read constraints" << std::endl;
        return false;
    }
    if (!closeBlock(in, kExtractorBaseReader) || !openBlock(in, kExtractorBaseReader, "BLEND_CONSTRAINTS"))
        return false;
    // The set's read() reports only through its result, so the message is printed here. By this
    // point the first set already holds the new values, and a failure does not restore them.
    if (!m_blendConstraints.read(in)) {
        std::cerr << kExtractorBaseReader << ": Failed to read blending constraints" << std::endl;
        return false;
    }
    return closeBlock(in, kExtractorBaseReader);
}

// The header declares these two instantiations extern, so the member definitions for float and
// double are generated here.
template class XExtractorBase<float>;
template class XExtractorBase<double>;

} // namespace KQXMotionFilter
