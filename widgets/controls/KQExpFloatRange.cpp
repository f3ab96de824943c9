/*
 * Derives a curve's coefficients from its two ends and k, then evaluates the curve or its inverse
 * for single values and for evenly spaced series.
 */
#include "widgets/controls/KQExpFloatRange.h"

#include <cmath>

namespace wxUtils {

namespace {

/// n evenly spaced inputs from first to last (both exact), each mapped.
template <typename Map>
void fillMapped(int n, float first, float last, float* out, Map map)
{
    // Also keeps n - 1 from being zero in the division below.
    if (n < 2)
        return;
    const float step = (last - first) / static_cast<float>(n - 1);
    for (int i = 0; i < n; ++i) {
        const float input = i == 0 ? first : i == n - 1 ? last : first + static_cast<float>(i) * step;
        out[i] = map(input);
    }
}

} // namespace

bool KQExpFloatRange::set(float minimum, float maximum, float k)
{
    if (std::fabs(k) < 0.0001f) {
        // In the linear case m_a and m_b hold the two ends instead of a factor and an offset; an
        // m_k of exactly 0 tells xToy and yTox which meaning applies.
        m_a = minimum;
        m_b = maximum;
        m_k = 0.0f;
        return true;
    }
    m_k = k;
    // For 0 to 100 and k = 2 this gives a = 100 / 6.389 = 15.65 and b = -15.65, so x = 0.5 maps to
    // about 26.9.
    m_a = (maximum - minimum) / static_cast<float>(std::exp(static_cast<double>(k)) - 1.0);
    m_b = minimum - m_a;
    return false;
}

float KQExpFloatRange::xToy(float x) const
{
    if (isLinear())
        return (1.0f - x) * m_a + x * m_b;
    return m_a * static_cast<float>(std::exp(static_cast<double>(m_k * x))) + m_b;
}

float KQExpFloatRange::yTox(float y) const
{
    if (isLinear()) {
        // An empty range has one position for every value.
        if (m_b == m_a)
            return 0.0f;
        return (y - m_a) / (m_b - m_a);
    }
    if (m_a == 0.0f)
        return 0.0f;
    return static_cast<float>(std::log(static_cast<double>((y - m_b) / m_a))) / m_k;
}

void KQExpFloatRange::xToy(int n, float x0, float x1, float* out) const
{
    fillMapped(n, x0, x1, out, [this](float x) { return xToy(x); });
}

void KQExpFloatRange::yTox(int n, float y0, float y1, float* out) const
{
    fillMapped(n, y0, y1, out, [this](float y) { return yTox(y); });
}

} // namespace wxUtils
