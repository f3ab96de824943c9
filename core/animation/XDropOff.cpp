/*
 * Turns a distance into a cubic fall-off weight, returning early for out-of-range distances.
 */
#include "core/animation/XDropOff.h"

namespace KQX {

float XDropOff::ComputeWeight(float distance) const
{
    if (m_range < distance || distance < 0.0f)
        return 0.0f;
    // Keeps 0 / 0 out of the division below.
    if (distance == m_range && m_range == 0.0f)
        return 1.0f;
    const float t = distance / m_range;
    const float u = 1.0f - t;
    return u * u * u + 3.0f * t * u * u * m_innerTangent + 3.0f * t * t * u * m_outerTangent;
}

} // namespace KQX
