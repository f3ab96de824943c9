#pragma once
/// \file
/// sg::CubicPolyBezier_baseCurve: the common base of the poly-Bezier curves,
/// with the two lookups of an arc-length table.
///
/// An arc-length table maps rising position-curve parameters (keys) to the
/// fraction of the curve's length travelled up to them (values, 0 to 1 once
/// CubicPolyBezier_positionCurve::computeArcLengthMap has built it). The
/// caller owns the table. Both lookups interpolate linearly between
/// neighbouring entries and answer -1 when they cannot answer; they log
/// nothing and throw nothing.

#include <map>
#include <utility>
#include <vector>

namespace sg {

/// Key: position-curve parameter; value: fraction of arc length up to it.
using ArcLengthTable = std::map<float, float>;
/// The same entries in key order, in an array. The values rise with the
/// keys, so the inverse lookup can search them by halving here, where the
/// table can only be walked entry by entry: a path of n keys answers a
/// fraction in log n steps instead of n, which matters to callers that map
/// a value per key (the timing repair after every path edit).
using ArcLengthIndex = std::vector<std::pair<float, float>>;

class CubicPolyBezier_baseCurve {
public:
    CubicPolyBezier_baseCurve() = default;
    CubicPolyBezier_baseCurve(const CubicPolyBezier_baseCurve&) = default;
    CubicPolyBezier_baseCurve& operator=(const CubicPolyBezier_baseCurve&) = default;
    virtual ~CubicPolyBezier_baseCurve() = default;

    /// Length fraction at parameter t: the first value when t is the first
    /// key, else interpolated between the neighbouring keys around t (the
    /// fraction in double precision). -1 for a table of fewer than 2 entries
    /// and for t outside the keys or not a number.
    static float arcLengthMap(float t, const ArcLengthTable& table);

    /// Parameter at length fraction f: the first key for f = 0, else
    /// interpolated between the first entry whose value is not below f and
    /// its predecessor. -1 for a table of fewer than 2 entries, for f below 0,
    /// above the last value or not a number, and for f found only at the
    /// first entry without equalling its value (no predecessor to
    /// interpolate from; a built table starts at (0, 0), so only a table
    /// made otherwise can give this).
    static float inverseArcLengthMap(float f, const ArcLengthTable& table);
    /// The same answer as the table's lookup above, from the table's index.
    static float inverseArcLengthMap(float f, const ArcLengthIndex& index);
    /// The index of a table: its entries in key order.
    static ArcLengthIndex indexArcLengthMap(const ArcLengthTable& table);
};

} // namespace sg
