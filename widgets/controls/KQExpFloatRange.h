#pragma once
/// \file
/// wxUtils::KQExpFloatRange: maps a position x in [0, 1] to a value y of a
/// range along y = a e^(k x) + b, so that position 0 gives the minimum and
/// 1 the maximum; k > 0 resolves finely near the minimum, k < 0 near the
/// maximum. A |k| below 1e-4 is taken as 0, the linear mapping
/// y = (1 - x) a + x b with a the minimum and b the maximum. Single
/// precision throughout (exp and log computed in double, rounded to float).
/// An empty range (minimum equal to maximum) maps every value to position 0.

namespace wxUtils {

class KQExpFloatRange {
public:
    /// The identity on [0, 1].
    KQExpFloatRange() = default;
    KQExpFloatRange(float minimum, float maximum, float k) { set(minimum, maximum, k); }

    /// True when the mapping is linear.
    bool set(float minimum, float maximum, float k);
    bool isLinear() const { return m_k == 0.0f; }
    float getK() const { return m_k; }

    float xToy(float x) const;
    float yTox(float y) const;
    /// out[0..n-1]: n evenly spaced inputs from the first to the last,
    /// mapped; nothing when n < 2.
    void xToy(int n, float x0, float x1, float* out) const;
    void yTox(int n, float y0, float y1, float* out) const;

private:
    float m_a = 0.0f;
    float m_b = 1.0f;
    float m_k = 0.0f;
};

} // namespace wxUtils
