#pragma once
/// \file
/// The polyline a curve view draws for one curve: the curve's own points,
/// carried on before the first and after the last across a time span by the
/// curve's extrapolation (`KQExtrapolationType`): constant holds the end
/// value, linear follows the end's gradient, cycle repeats the curve,
/// reverse cycle repeats it mirrored in time every other period, offset
/// cycle repeats it shifted by the change of value over one period.

#include "platform/kqutils/Point2D.h"

#include <cstddef>
#include <vector>

namespace wxUtils {

struct CurveEnds {
    int preExtrapolation = 0;
    int postExtrapolation = 0;
    float preGradient = 0.0f;
    float postGradient = 0.0f;
};

/// Points in ascending time covering [from, to] (and the curve itself).
/// Repeats that would give more than `maxPoints` points fall back to
/// constant ends, so a view zoomed far out stays cheap to draw.
std::vector<KQutils::KQPoint2D> extendCurve(const std::vector<KQutils::KQPoint2D>& points, const CurveEnds& ends,
                                            float from, float to, std::size_t maxPoints = 200000);

} // namespace wxUtils
