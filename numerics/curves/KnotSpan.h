#pragma once
/// \file
/// KQP::KnotSpan: where a parameter lies in a curve's knot vector, as found
/// by KQP::CurveBase::findSpan.

#include <cstdint>

namespace KQP {

class KnotSpan {
public:
    /// Status -1 (below the knots), index 0, multiplicity 0.
    KnotSpan() = default;
    KnotSpan(int32_t status, int32_t index, int32_t multiplicity)
        : m_status(status), m_index(index), m_multiplicity(multiplicity)
    {
    }

    /// -1 below the first knot, 0 within the knots (last knot included), +1
    /// beyond the last knot.
    int32_t status() const { return m_status; }
    /// Knot index of the span: the last index i of a run of equal knots with
    /// knots[i] <= x < knots[i + 1]; the curve's last distinct knot index at
    /// or beyond the last knot; 0 below the first knot.
    int32_t index() const { return m_index; }
    /// Number of knots equal to the parameter (for the last knot, the number
    /// of knots after the span index); 0 when it is not a knot or outside.
    int32_t multiplicity() const { return m_multiplicity; }

    void setStatus(int32_t status) { m_status = status; }
    void setIndex(int32_t index) { m_index = index; }
    void setMultiplicity(int32_t multiplicity) { m_multiplicity = multiplicity; }

private:
    int32_t m_status = -1;
    int32_t m_index = 0;
    int32_t m_multiplicity = 0;
};

} // namespace KQP
