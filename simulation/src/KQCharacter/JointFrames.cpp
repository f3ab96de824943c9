/*
 * Builds joint frames, compares the frames of two parts, and converts quaternions to and from
 * three parameters. JointFrames::set makes both frames with one convention; relativeRotation
 * yields the quaternion that a KQOrientation turns into parameters, and partFromJointRotation
 * leads back from a quaternion to a part's transform. The twist-lean form reuses the twist-swing
 * form and only converts between angles and tangents of quarter angles.
 */
#include "simulation/src/KQCharacter/JointFrames.h"

#include <cmath>

namespace kqc {

namespace {

KQP::Matrix34 rotationOf(const KQP::Matrix34& m)
{
    KQP::Matrix34 r(1);
    r.setRotation(m);
    return r;
}

// Any axis other than 0 or 1 reads z, so callers must keep the axis within 0 to 2.
float component(const KQP::Quat& q, int axis) { return axis == 0 ? q.x : axis == 1 ? q.y : q.z; }

} // namespace

JointFrame::JointFrame(const KQP::Vector3& principal, const KQP::Vector3& orthogonal, const KQP::Vector3& position,
                       const AxisConvention& convention)
    : m_convention(convention), m_matrix(1)
{
    KQP::Vector3* rows = m_matrix.rows;
    // Signs go in before the cross product, so the third row follows the signed axes. The two
    // inputs should be perpendicular: the rows are normalised later but not made orthogonal.
    rows[convention.principal] = principal * float(convention.principalSign);
    rows[convention.orthogonal] = orthogonal * float(convention.orthogonalSign);
    // The third row completes a right-handed frame in cyclic order.
    const int t = convention.third;
    // For t = 2 this is row 0 × row 1; for t = 1 it is row 2 × row 0, as z × x = y.
    rows[t].cross(rows[(t + 1) % 3], rows[(t + 2) % 3]);
    for (int r = 0; r < 3; ++r)
        rows[r].normalise();
    rows[3].assign3(position);
}

void JointFrames::set(const KQP::Vector3& p1, const KQP::Vector3& o1, const KQP::Vector3& x1, const KQP::Vector3& p2,
                      const KQP::Vector3& o2, const KQP::Vector3& x2, const AxisConvention& convention)
{
    m_first = JointFrame(p1, o1, x1, convention);
    m_second = JointFrame(p2, o2, x2, convention);
}

KQP::Matrix34 JointFrames::relativeTransform(const KQP::Matrix34& part1, const KQP::Matrix34& part2) const
{
    KQP::Matrix34 w1 = frameInWorld1(part1);
    w1.invertFast();
    return frameInWorld2(part2) * w1;
}

KQP::Quat JointFrames::relativeRotation(const KQP::Matrix34& part1, const KQP::Matrix34& part2) const
{
    KQP::Matrix34 r1 = rotationOf(m_first.matrix()) * rotationOf(part1);
    // The transpose of a rotation is its inverse, so r2 × r1 below is the second frame's rotation
    // seen from the first.
    r1.transpose3x3();
    const KQP::Matrix34 r2 = rotationOf(m_second.matrix()) * rotationOf(part2);
    KQP::Quat q;
    (r2 * r1).toQuat(q);
    return q;
}

void JointFrames::partFromJointRotation(KQP::Matrix34& out, const KQP::Matrix34& other, const KQP::Quat& q,
                                        int direction) const
{
    // Solves frame2 × T2 = R(q) × frame1 × T1 for one part's transform, with `other` being the
    // transform of the opposite part. Direction 0 counts as solving for the first.
    const bool firstFromSecond = direction <= 0;
    KQP::Matrix34 inverse = firstFromSecond ? m_first.matrix() : m_second.matrix();
    inverse.invertFast();
    KQP::Matrix34 rotation(firstFromSecond ? q.conjugate() : q);
    // A pure rotation between the frames makes both joint positions coincide in world.
    rotation.translation().setToZero();
    out = inverse * rotation * (firstFromSecond ? m_second.matrix() : m_first.matrix()) * other;
}

void KQHinge::parametersToQuat(KQP::Quat& out, const KQP::Vector3& parameters) const
{
    KQP::Vector3 v(0.0f, 0.0f, 0.0f);
    v[m_convention.principal] = float(m_convention.principalSign) * parameters.x;
    out.fromRotationVector(v, false);
}

void KQHinge::quatToParameters(KQP::Vector3& out, const KQP::Quat& q) const
{
    const int axis = m_convention.principal;
    // Checked before `component`, which would otherwise read z for a bad axis.
    if (axis < 0 || axis > 2) {
        out.set(0.0f, 0.0f, 0.0f);
        return;
    }
    // Using the ratio makes q and −q give the same angle. A quarter turn has component and w both
    // 0.7071: atan(1) = π/4, doubled to π/2.
    out.set(float(m_convention.principalSign) * 2.0f * std::atan(component(q, axis) / q.w), 0.0f, 0.0f);
}

void KQTwistSwing::parametersToQuat(KQP::Quat& out, const KQP::Vector3& p) const
{
    // With t the tangent of a quarter twist, e − 1 is the cosine and e × t the sine of the half
    // twist; c does the same for the swing. For t = 0.4142 and no swing, e = 1.7071 and the
    // principal element is −0.7071 with w = 0.7071. The denominators are at least 1.
    const float t = p.x, s1 = p.y, s2 = p.z;
    const float e = 2.0f / (1.0f + t * t);
    const float c = 2.0f / (1.0f + s1 * s1 + s2 * s2);
    float u[3];
    u[m_convention.principal] = (c - 1.0f) * t * e;
    u[m_convention.orthogonal] = c * (e * t * s1 + (e - 1.0f) * s2);
    u[m_convention.third] = c * (e * t * s2 - (e - 1.0f) * s1);
    out = KQP::Quat(-u[0], -u[1], -u[2], (c - 1.0f) * (e - 1.0f));
}

void KQTwistSwing::quatToParameters(KQP::Vector3& out, const KQP::Quat& q) const
{
    const float w = q.w;
    const float q0 = component(q, m_convention.principal);
    const float q1 = component(q, m_convention.orthogonal);
    const float q2 = component(q, m_convention.third);
    // The squared cosine of half the swing, for a unit quaternion.
    const float a = w * w + q0 * q0;
    if (a > 1.2e-7f) {
        const float r = std::sqrt(a);
        const float k = 1.0f / (r * (r + 1.0f));
        // The branch keeps the denominator at least r in size, and for nonzero w gives q and −q
        // the same twist.
        const float t = w > 0.0f ? -q0 / (r + w) : -q0 / (w - r);
        out.set(t, (q0 * q1 + w * q2) * k, (q0 * q2 - w * q1) * k);
    } else {
        // A swing of about half a turn: the twist is undefined, taken as 0.
        const float k = 1.0f / std::sqrt(1.0f - a);
        // The swing gets length 1, the tangent of a quarter of a half turn.
        out.set(0.0f, k * q2, -k * q1);
    }
}

namespace {

/// Scales the two lean elements of `v` by f(length)/length, or leaves them
/// when the lean is shorter than 1e-7.
template <class Scale>
void scaleLean(KQP::Vector3& v, const AxisConvention& c, Scale scale)
{
    const double l1 = v[c.orthogonal], l2 = v[c.third];
    const double length = std::sqrt(l1 * l1 + l2 * l2);
    // Avoids dividing by zero; the value left unscaled is below 1e-7 anyway.
    if (length < 1e-7)
        return;
    // One factor for both elements keeps the lean's direction. With tan(g/4), a lean of (1.2, 1.6)
    // has length 2 and becomes about (0.328, 0.437).
    const double f = scale(length) / length;
    v[c.orthogonal] = float(l1 * f);
    v[c.third] = float(l2 * f);
}

} // namespace

void KQTwistLean::parametersToQuat(KQP::Quat& out, const KQP::Vector3& parameters) const
{
    KQP::Vector3 swing = parameters;
    swing[m_convention.principal] = std::tan(parameters[m_convention.principal] / 4.0f);
    scaleLean(swing, m_convention, [](double g) { return std::tan(g / 4.0); });
    KQTwistSwing::parametersToQuat(out, swing);
}

void KQTwistLean::quatToParameters(KQP::Vector3& out, const KQP::Quat& q) const
{
    // Must run first: it fills `out` with tangents, which the next steps turn into angles in
    // place.
    KQTwistSwing::quatToParameters(out, q);
    out[m_convention.principal] = 4.0f * std::atan(out[m_convention.principal]);
    scaleLean(out, m_convention, [](double h) { return 4.0 * std::atan(h); });
}

} // namespace kqc
