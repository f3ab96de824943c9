/*
 * Keeps a box as two corners and a valid flag, and grows, transforms and measures it. While the
 * flag is false, adding a point or a box replaces the stored corners; after that, additions go
 * through widen, which moves a corner component only outwards. The measuring methods do not test
 * the flag, so a caller who must tell an empty box from a point asks isValid first.
 */
#include "scenegraph/attributes/BoundingBox.h"

#include <cmath>

namespace sg {

BoundingBox::BoundingBox() { clear(); }

void BoundingBox::clear()
{
    m_valid = false;
    m_minimum.setToZero();
    m_maximum.setToZero();
}

void BoundingBox::setCorners(const KQP::Vector3& minimum, const KQP::Vector3& maximum, bool valid)
{
    m_valid = valid;
    m_minimum.set(minimum.x, minimum.y, minimum.z);
    m_maximum.set(maximum.x, maximum.y, maximum.z);
}

void BoundingBox::set(const KQP::Vector3& point)
{
    m_valid = true;
    m_minimum = point;
    m_maximum = point;
}

void BoundingBox::set(const BoundingBox& other)
{
    m_valid = other.m_valid;
    m_minimum = other.m_minimum;
    m_maximum = other.m_maximum;
}

void BoundingBox::widen(const KQP::Vector3& lower, const KQP::Vector3& upper)
{
    // Written as "less than" so that a tie and a NaN both keep the stored value.
    for (int i = 0; i < 3; ++i) {
        if (lower[i] < m_minimum[i])
            m_minimum[i] = lower[i];
        if (upper[i] > m_maximum[i])
            m_maximum[i] = upper[i];
    }
}

void BoundingBox::expand(const KQP::Vector3& point)
{
    // An empty box is replaced, not widened: its zero corners would pull the origin in, and adding
    // (5, 5, 5) would give a box from 0 to 5 instead of a single point.
    if (!m_valid)
        set(point);
    else
        widen(point, point);
}

void BoundingBox::expand(const BoundingBox& other)
{
    if (!m_valid)
        set(other);
    else if (other.m_valid)
        widen(other.m_minimum, other.m_maximum);
}

void BoundingBox::expand(float margin)
{
    m_valid = true;
    for (int i = 0; i < 3; ++i) {
        m_minimum[i] -= margin;
        m_maximum[i] += margin;
    }
}

void BoundingBox::multiply(const KQP::Matrix34& matrix)
{
    if (!m_valid)
        return;
    KQP::Vector3 corners[8];
    getVertices(corners);
    // Starting again from one moved corner lets the result leave the old position. A quarter turn
    // taking x to y makes (0, 0, 0)-(2, 1, 0) into (-1, 0, 0)-(0, 2, 0).
    const KQP::Vector3 first = KQP::transformPoint(matrix, corners[0]);
    for (int i = 0; i < 3; ++i)
        m_minimum[i] = m_maximum[i] = first[i];
    for (const KQP::Vector3& corner : corners) {
        const KQP::Vector3 moved = KQP::transformPoint(matrix, corner);
        widen(moved, moved);
    }
}

KQP::Vector3 BoundingBox::getCenter() const { return m_minimum + (m_maximum - m_minimum) * 0.5f; }

float BoundingBox::getRadius() const
{
    const float dx = m_maximum.x - m_minimum.x;
    const float dy = m_maximum.y - m_minimum.y;
    const float dz = m_maximum.z - m_minimum.z;
    // Corners (0, 0, 0) and (2, 4, 4) give 0.5 * sqrt(4 + 16 + 16) = 3.
    return 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz);
}

void BoundingBox::getVertices(KQP::Vector3 (&vertices)[8]) const
{
    getVertices(vertices[0], vertices[1], vertices[2], vertices[3], vertices[4], vertices[5], vertices[6],
                vertices[7]);
}

void BoundingBox::getVertices(KQP::Vector3& v1, KQP::Vector3& v2, KQP::Vector3& v3, KQP::Vector3& v4,
                              KQP::Vector3& v5, KQP::Vector3& v6, KQP::Vector3& v7, KQP::Vector3& v8) const
{
    const KQP::Vector3& a = m_minimum;
    const KQP::Vector3& b = m_maximum;
    // The first four go round at minimum z, the last four the other way round at maximum z, so v6
    // lies opposite v4 and v8 opposite v2.
    v1.set(a.x, a.y, a.z);
    v2.set(a.x, b.y, a.z);
    v3.set(b.x, b.y, a.z);
    v4.set(b.x, a.y, a.z);
    v5.set(a.x, a.y, b.z);
    v6.set(b.x, a.y, b.z);
    v7.set(b.x, b.y, b.z);
    v8.set(a.x, b.y, b.z);
}

} // namespace sg
