#pragma once
/// \file
/// sg::CubicPolyBezier_quaternionCurve: a piecewise cubic curve of rotations
/// through n key orientations, each span a cubic Bezier curve on unit
/// quaternions in cumulative-basis form, shaped by angular tangents.
///
/// Layout: break point k is the parameter of key k (rising, normally from 0
/// to 1); control point k its unit quaternion. Tangent 2k is the outgoing
/// and tangent 2k - 1 the incoming angular tangent of key k, a rotation
/// vector per unit parameter; a curve of n >= 2 keys has 2n - 2 tangents,
/// one of a single key 1 and one of no keys none.
///
/// Failures answer false; nothing is logged and nothing is thrown.

#include "numerics/Math3D.h"
#include "scenegraph/curves/CubicPolyBezierBaseCurve.h"

#include <vector>

namespace sg {

class CubicPolyBezier_quaternionCurve : public CubicPolyBezier_baseCurve {
public:
    /// A curve of keyCount keys: break points 0, control points the identity
    /// and tangents zero until set.
    explicit CubicPolyBezier_quaternionCurve(unsigned int keyCount);

    /// Stores the parameter of key index; false for an index past the keys.
    bool setBreakPoint(unsigned int index, float value);
    /// Stores the orientation of key index; false for an index past the keys.
    bool setControlPoint(unsigned int index, const KQP::Quat& rotation);
    /// Stores the incoming tangent of key index at tangent 2 index - 1; false
    /// for key 0 and for an index past the keys.
    bool setInControlTangent(unsigned int index, const KQP::Vector3& tangent);
    /// Stores the outgoing tangent of key index at tangent 2 index; false for
    /// the last key and for an index past it.
    bool setOutControlTangent(unsigned int index, const KQP::Vector3& tangent);

    /// The curve's rotation at t into out: at a break point, that key's
    /// control point unchanged; between break points, the span's cubic
    /// Bezier rotation. False, out untouched, for fewer than 2 keys and for
    /// t outside [0, 1], outside the break points, or not a number.
    bool evaluate(float t, KQP::Quat& out) const;

    const std::vector<float>& getBreakPoints() const { return m_breakPoints; }
    const std::vector<KQP::Quat>& getControlPoints() const { return m_controlPoints; }
    const std::vector<KQP::Vector3>& getTangents() const { return m_tangents; }

private:
    std::vector<float> m_breakPoints;
    std::vector<KQP::Quat> m_controlPoints;
    std::vector<KQP::Vector3> m_tangents;
};

} // namespace sg
