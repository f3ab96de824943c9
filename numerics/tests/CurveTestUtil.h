#pragma once
// Curve builders shared by the curve tests.

#include "numerics/curves/BSplineCurve.h"

#include <initializer_list>
#include <vector>

namespace KQPTest {

template <class T>
KQP::Vector<T> vec(std::initializer_list<T> values)
{
    std::vector<T> v(values);
    return KQP::Vector<T>(static_cast<uint32_t>(v.size()), v.data());
}

/// A B-spline with the given knots and control points (one initializer list
/// per point).
template <class T>
KQP::BSplineCurve<T> bspline(uint32_t order, std::initializer_list<T> knots,
                             std::initializer_list<std::initializer_list<T>> points)
{
    const uint32_t dims = static_cast<uint32_t>(points.begin()->size());
    KQP::BSplineCurve<T> c(order, dims, vec<T>(knots));
    uint32_t i = 0;
    for (const auto& p : points)
        c.setControlPoint(i++, vec<T>(p));
    return c;
}

/// The curve's value at x (no hint).
template <class T>
KQP::Vector<T> valueAt(const KQP::CurveBase<T>& c, T x, unsigned k = 0)
{
    KQP::Vector<T> out(c.getDims());
    uint32_t index = 0;
    c.evaluateDerivative(k, x, index, out, false);
    return out;
}

} // namespace KQPTest
