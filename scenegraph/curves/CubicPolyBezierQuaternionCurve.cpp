#include "scenegraph/curves/CubicPolyBezierQuaternionCurve.h"

#include <algorithm>

namespace sg {

namespace {

size_t tangentCount(unsigned int keyCount)
{
    if (keyCount < 2)
        return keyCount;
    return 2 * static_cast<size_t>(keyCount) - 2;
}

/// The rotation by |v| about v / |v|; the identity for a tiny v.
KQP::Quat exponential(const KQP::Vector3& v)
{
    KQP::Quat q;
    q.fromRotationVector(v, false);
    return q;
}

/// The rotation vector of q, taking the shorter way.
KQP::Vector3 logarithm(const KQP::Quat& q)
{
    KQP::Vector3 v;
    q.toRotationVector(v, false);
    return v;
}

KQP::Quat product(const KQP::Quat& a, const KQP::Quat& b)
{
    KQP::Quat q;
    q.multiply(a, b);
    return q;
}

KQP::Quat conjugate(const KQP::Quat& q) { return KQP::Quat(-q.x, -q.y, -q.z, q.w); }

} // namespace

CubicPolyBezier_quaternionCurve::CubicPolyBezier_quaternionCurve(unsigned int keyCount)
    : m_breakPoints(keyCount, 0.0f), m_controlPoints(keyCount, KQP::Quat(0.0f, 0.0f, 0.0f, 1.0f)),
      m_tangents(tangentCount(keyCount), KQP::Vector3(0.0f, 0.0f, 0.0f))
{
}

bool CubicPolyBezier_quaternionCurve::setBreakPoint(unsigned int index, float value)
{
    if (index >= m_breakPoints.size())
        return false;
    m_breakPoints[index] = value;
    return true;
}

bool CubicPolyBezier_quaternionCurve::setControlPoint(unsigned int index, const KQP::Quat& rotation)
{
    if (index >= m_breakPoints.size())
        return false;
    m_controlPoints[index] = rotation;
    return true;
}

bool CubicPolyBezier_quaternionCurve::setInControlTangent(unsigned int index, const KQP::Vector3& tangent)
{
    if (index == 0 || index >= m_breakPoints.size())
        return false;
    m_tangents[2 * static_cast<size_t>(index) - 1] = tangent;
    return true;
}

bool CubicPolyBezier_quaternionCurve::setOutControlTangent(unsigned int index, const KQP::Vector3& tangent)
{
    if (static_cast<size_t>(index) + 1 >= m_breakPoints.size())
        return false;
    m_tangents[2 * static_cast<size_t>(index)] = tangent;
    return true;
}

bool CubicPolyBezier_quaternionCurve::evaluate(float t, KQP::Quat& out) const
{
    const std::vector<float>& bp = m_breakPoints;
    // Written so that a parameter that is not a number fails too. Outside the
    // break points there is no span to evaluate.
    if (bp.size() < 2 || !(t >= 0.0f && t <= 1.0f) || !(t >= bp.front() && t <= bp.back()))
        return false;
    // The first break point not below t exists since t <= the last one; it
    // has a predecessor unless t equals the first one.
    const size_t c =
        static_cast<size_t>(std::find_if(bp.begin(), bp.end(), [t](float p) { return t <= p; }) - bp.begin());
    if (t == bp[c]) {
        out = m_controlPoints[c];
        return true;
    }
    const size_t b = c - 1;
    const float h = bp[c] - bp[b];
    const float u = (t - bp[b]) / h;
    const KQP::Quat& q0 = m_controlPoints[b];
    const KQP::Quat& q3 = m_controlPoints[c];
    const KQP::Vector3 w1 = m_tangents[2 * b] * h / 3.0f;
    const KQP::Vector3 w3 = m_tangents[2 * c - 1] * h / 3.0f;
    const KQP::Quat q1 = product(q0, exponential(w1));
    const KQP::Quat q2 = product(q3, exponential(-w3));
    const KQP::Vector3 w2 = logarithm(product(conjugate(q1), q2));

    const float v = 1.0f - u;
    const float b1 = 1.0f - v * v * v;
    const float b2 = 3.0f * u * u - 2.0f * u * u * u;
    const float b3 = u * u * u;
    out = product(q0, product(exponential(w1 * b1), product(exponential(w2 * b2), exponential(w3 * b3))));
    return true;
}

} // namespace sg
