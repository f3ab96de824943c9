#include "platform/kqutils/KQVector3.h"

#include "platform/kqutils/KQRotation.h"

#include <cmath>

namespace KQ {

void KQVector3::set(float x, float y, float z)
{
    m_elements[0] = x;
    m_elements[1] = y;
    m_elements[2] = z;
}

float KQVector3::dot(const KQVector3& v) const
{
    return m_elements[0] * v[0] + m_elements[1] * v[1] + m_elements[2] * v[2];
}

KQVector3 KQVector3::cross(const KQVector3& v) const
{
    const float* a = m_elements;
    return KQVector3(a[1] * v[2] - a[2] * v[1], a[2] * v[0] - a[0] * v[2], a[0] * v[1] - a[1] * v[0]);
}

float KQVector3::length() const { return std::sqrt(dot(*this)); }

bool KQVector3::isNormal(float tolerance) const { return std::fabs(dot(*this) - 1.0f) <= tolerance; }

float KQVector3::normalize()
{
    // Dividing by the largest magnitude first keeps the squared length of
    // tiny and huge vectors inside the float range.
    const float largest = std::fmax(std::fabs(m_elements[0]), std::fmax(std::fabs(m_elements[1]), std::fabs(m_elements[2])));
    if (largest == 0.0f) {
        set(1.0f, 0.0f, 0.0f);
        return 0.0f;
    }
    for (float& e : m_elements)
        e /= largest;
    const float scaledLength = length();
    for (float& e : m_elements)
        e /= scaledLength;
    return scaledLength * largest;
}

bool KQVector3::normalizedCrossProduct(const KQVector3& v, KQVector3& crossOut, float& angle) const
{
    crossOut = cross(v);
    // atan2 of |a x b| and a . b keeps the angle accurate near 0 and pi,
    // where the arc cosine of the dot product loses its precision.
    angle = std::atan2(crossOut.length(), dot(v));
    if (crossOut[0] == 0.0f && crossOut[1] == 0.0f && crossOut[2] == 0.0f)
        return false;
    crossOut.normalize();
    return true;
}

float KQVector3::getPolarAngleXZ() const { return std::atan2(m_elements[2], m_elements[0]); }

void KQVector3::radArbitraryRotate(const KQVector3& axis, float angle)
{
    *this = detail::rotated(*this, detail::arbitraryAxisRows(axis, angle));
}

void KQVector3::radRotateX(float angle) { *this = detail::rotated(*this, detail::axisRows(0, angle)); }
void KQVector3::radRotateY(float angle) { *this = detail::rotated(*this, detail::axisRows(1, angle)); }
void KQVector3::radRotateZ(float angle) { *this = detail::rotated(*this, detail::axisRows(2, angle)); }

} // namespace KQ
