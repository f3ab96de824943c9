#pragma once
/// \file
/// XExtractorBase<T>: what the path, orientation and timing extractors
/// share. Each turns a signal sampled once per frame into a cubic B-spline
/// curve; the base holds the curve, the curve map (one curve parameter per
/// sampled frame), the frame range, the signal's dimension and the two
/// constraint sets, and converts frames to curve parameters and evaluates the
/// curve at frames and at knots.
///
/// Frames map to parameters by linear interpolation in the curve map. The
/// conversion never reads outside the map: a frame below the first one
/// extends the map's first interval linearly, a frame at or beyond the last
/// one gives the map's last value.
///
/// Text: a CONSTRAINTS block with the constraints' rows, an empty line and a
/// BLEND_CONSTRAINTS block with the blend constraints' rows. No count is
/// written: both sets are sized before read().

#include "motionfilter/XBlendingConstraints.h"
#include "motionfilter/XFilterConstraints.h"
#include "motionfilter/XSerializer.h"

#include "numerics/curves/BSplineCurve.h"
#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <cstdint>

namespace KQXMotionFilter {

template <class T>
class XExtractorBase : public XSerializer {
public:
    /// Empty constraint sets, an empty curve and map, frames 0 .. 0.
    explicit XExtractorBase(uint32_t dims) : m_dims(dims) {}
    /// Deep copy.
    XExtractorBase(const XExtractorBase&) = default;
    /// Copies every member's values into the existing storage (the sizes of
    /// both objects must match throughout); the curve's order and dimension
    /// are copied.
    XExtractorBase& operator=(const XExtractorBase& other);

    /// Replaces the curve by an empty cubic curve of getDims() dimensions,
    /// the curve map by zeroed storage of numFrames values, sizes both
    /// constraint sets (contents discarded) and sets the frame range to
    /// 0 .. numFrames - 1. The map length and start are kept.
    virtual void setSize(uint32_t numFrames, uint32_t numConstraints, uint32_t numBlendConstraints);

    uint32_t getDims() const { return m_dims; }
    uint32_t getNumFrames() const { return m_curveMap.size(); }
    uint32_t getNumConstraints() const { return m_constraints.getNumConstraints(); }
    uint32_t getNumBlendConstraints() const { return m_blendConstraints.getNumConstraints(); }
    /// Number of distinct knot values of the curve.
    uint32_t getNumCurveBreaks() const { return m_curve.numDistinctKnots(); }

    T getStartFrame() const { return m_startFrame; }
    void setStartFrame(T frame) { m_startFrame = frame; }
    T getEndFrame() const { return m_endFrame; }
    void setEndFrame(T frame) { m_endFrame = frame; }
    /// Span of the curve map before its normalisation (last minus first).
    T getMapLength() const { return m_mapLength; }
    /// First element of the curve map before its normalisation.
    T getMapStart() const { return m_mapStart; }

    XFilterConstraints<T>& getConstraints() { return m_constraints; }
    const XFilterConstraints<T>& getConstraints() const { return m_constraints; }
    XBlendingConstraints<T>& getBlendConstraints() { return m_blendConstraints; }
    const XBlendingConstraints<T>& getBlendConstraints() const { return m_blendConstraints; }
    KQP::BSplineCurve<T>& getCurve() { return m_curve; }
    const KQP::BSplineCurve<T>& getCurve() const { return m_curve; }
    KQP::Vector<T>& getCurveMap() { return m_curveMap; }
    const KQP::Vector<T>& getCurveMap() const { return m_curveMap; }
    /// Copies a map of getNumFrames() values into the curve map.
    void setCurveMap(const KQP::Vector<T>& map) { m_curveMap = map; }

    /// The curve parameter of a frame (see the file comment); 0 for an
    /// empty map.
    T curveFrameToParam(T frame) const;
    /// Converts every frame of the vector to its curve parameter in place.
    void curveFrameToParam(KQP::Vector<T>& frames) const;

    /// The curve, or its first derivative with respect to the parameter, at
    /// the given frames: one row of out (frames x dims, sized by the caller)
    /// per frame.
    void curvePositionAtFrames(const KQP::Vector<T>& frames, KQP::Matrix<T>& out) const;
    void curveDirectionAtFrames(const KQP::Vector<T>& frames, KQP::Matrix<T>& out) const;
    /// The same at every sampled frame (the curve map's parameters).
    void curvePositionAtFrames(KQP::Matrix<T>& out) const;
    void curveDirectionAtFrames(KQP::Matrix<T>& out) const;
    /// The same at every distinct knot value, ascending.
    void curvePositionAtKnots(KQP::Matrix<T>& out) const;
    void curveDirectionAtKnots(KQP::Matrix<T>& out) const;

    bool read(std::istream& in) override;
    bool write(std::ostream& out, const std::string& indent) const override;

protected:
    /// Stored by an extractor's knot-vector step.
    void setMapLength(T length) { m_mapLength = length; }
    void setMapStart(T start) { m_mapStart = start; }

private:
    /// One step of curveFrameToParam() with the scale (n - 1) / (e - s).
    T frameToParam(T frame, T scale) const;

    XFilterConstraints<T> m_constraints;
    XBlendingConstraints<T> m_blendConstraints;
    KQP::BSplineCurve<T> m_curve;
    KQP::Vector<T> m_curveMap;
    T m_mapLength = T(0);
    T m_mapStart = T(0);
    T m_startFrame = T(0);
    T m_endFrame = T(0);
    uint32_t m_dims;
};

extern template class XExtractorBase<float>;
extern template class XExtractorBase<double>;

} // namespace KQXMotionFilter
