#pragma once
/// \file
/// Point lists and tangent handles of a keyframed curve, for the editors
/// that draw a curve as a polyline and show the handles of its keys.
///
/// Point lists are appended to, never cleared: a segment contributes by the
/// interpolation of its start key a horizontal step ("constant"), its two
/// ends ("linear"), or points along its cubic ("spline"), either spread
/// adaptively until the chord lies within a tolerance of the curve or at a
/// fixed number of parameter steps. "External" segments, and spline
/// segments without positive tolerances or steps, contribute nothing. The
/// whole-curve forms go over the segments between neighbouring distinct key
/// times and then sort the whole list by time, keeping the appended order
/// of points with equal time (a step's end before the next segment's start).

#include "platform/kqutils/Point2D.h"
#include "scenegraph/nodetypes/AnimationCurveEvaluation.h"

#include <span>
#include <vector>

namespace sg::curve {

using PointList = std::vector<KQutils::KQPoint2D>;

/// Segment (a, b) by chord tolerances in time and in value.
void appendSegmentPoints(const KeyArrays& keys, int a, int b, float toleranceX, float toleranceY, PointList& points);
/// Segment (a, b) at `steps` equal parameter steps (steps + 1 points).
void appendSegmentPoints(const KeyArrays& keys, int a, int b, int steps, PointList& points);
/// Every segment of the curve by tolerances, then the whole list sorted.
void appendCurvePoints(const KeyArrays& keys, const KeyTimeMap& map, float toleranceX, float toleranceY,
                       PointList& points);
/// Every segment of the curve by steps, then the whole list sorted.
void appendCurvePoints(const KeyArrays& keys, const KeyTimeMap& map, int steps, PointList& points);
/// Sorts by time, keeping the order of points with equal time.
void sortPoints(PointList& points);

/// The value of the in-handle (out-handle) of the key at position `k` of
/// the key order `order`, relative to the key's value. False, with `out`
/// unchanged, for the first (last) position, a position outside the order,
/// and a sampled curve.
bool inputTangentHandle(const KeyArrays& keys, std::span<const int> order, bool sampled, int k, float& out);
bool outputTangentHandle(const KeyArrays& keys, std::span<const int> order, bool sampled, int k, float& out);

} // namespace sg::curve
