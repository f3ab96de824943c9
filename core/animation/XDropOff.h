#pragma once
/// \file
/// KQX::XDropOff: how a weighted edit fades with distance. A plain value of
/// four fields: the range at which the weight reaches 0, the two inner
/// control values of the cubic fall-off (the manipulation tools fill them
/// from their "pinch" and "bubble" settings) and the mode that says how a
/// distance is measured: along the trajectory (curve drop-off) or in a
/// straight line (radial drop-off). Copies copy the four fields.

namespace KQX {

class XDropOff {
public:
    /// How the users of a drop-off measure distance.
    enum Mode : unsigned {
        CurveDropoff = 0,  ///< along the curve (arc length)
        RadialDropoff = 1, ///< straight-line distance
    };

    XDropOff() = default;
    /// The given leading fields; the trailing ones keep their defaults.
    explicit XDropOff(float range, unsigned mode = CurveDropoff, float innerTangent = 1.0f, float outerTangent = 0.0f)
        : m_range(range), m_innerTangent(innerTangent), m_outerTangent(outerTangent), m_mode(mode)
    {
    }
    XDropOff(const XDropOff&) = default;
    XDropOff& operator=(const XDropOff&) = default;

    /// The weight at `distance`: 0 beyond the range and for negative
    /// distances (so every distance of a negative range), 1 at distance 0
    /// of a range 0; otherwise, with t = distance / range, the cubic
    /// Bernstein curve through the control values 1, inner, outer, 0. All in
    /// single precision.
    float ComputeWeight(float distance) const;

    float m_range = 1.0f;        ///< distance at which the weight reaches 0
    float m_innerTangent = 1.0f; ///< second control value of the fall-off
    float m_outerTangent = 0.0f; ///< third control value of the fall-off
    unsigned m_mode = CurveDropoff;
};

} // namespace KQX
