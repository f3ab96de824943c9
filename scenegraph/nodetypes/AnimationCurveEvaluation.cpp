#include "scenegraph/nodetypes/AnimationCurveEvaluation.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace sg::curve {

KQutils::KQPoint2D SplinePolynomial::position(double t) const
{
    const double t2 = t * t, t3 = t2 * t;
    return {static_cast<float>(origin.x + a3.x * t3 + a2.x * t2 + a1.x * t),
            static_cast<float>(origin.y + a3.y * t3 + a2.y * t2 + a1.y * t)};
}

void buildKeyTimeMap(const KeyArrays& keys, KeyTimeMap& map)
{
    auto& entries = map.m_entries;
    entries.clear();
    entries.reserve(keys.times.size());
    // A NaN time cannot be ordered: such a key takes no part in the curve.
    for (int i = 0; i < keys.count(); ++i)
        if (!std::isnan(keys.x(i)))
            entries.emplace_back(keys.x(i), i);
    // Entries are in index order, so a stable sort keeps the lowest index
    // first among equal times, and unique keeps that one. Keys are mostly
    // written in time order; the check spares the sort's buffer then.
    const auto byTime = [](const KeyTimeMap::Entry& a, const KeyTimeMap::Entry& b) { return a.first < b.first; };
    if (!std::is_sorted(entries.begin(), entries.end(), byTime))
        std::stable_sort(entries.begin(), entries.end(), byTime);
    // Times 2, 1, 2 leave the entries (1, key 1) and (2, key 0); key 2 is dropped from the map.
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const KeyTimeMap::Entry& a, const KeyTimeMap::Entry& b) { return a.first == b.first; }),
                  entries.end());
}

// Keys sharing a time all stay in the list, unlike in the time map: times 2, 1, 2 give the order
// 1, 0, 2.
void buildKeyOrder(const KeyArrays& keys, std::vector<int>& order)
{
    order.resize(keys.times.size());
    for (int i = 0; i < keys.count(); ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys.x(a) < keys.x(b); });
}

bool findSegment(const KeyTimeMap& map, float x, int& i0, int& i1)
{
    i0 = i1 = -1;
    // With key times 0, 10 and 20, x = 10 gives the segment from 0 to 10, since a time on an inner
    // key belongs to the segment that ends there; x = 12 gives the one from 10 to 20.
    const auto q = map.lower_bound(x);
    if (q == map.end())
        return false;
    if (q == map.begin()) {
        // Exactly at the first key there is no segment; before it the key
        // stands alone.
        if (x == q->first)
            return false;
        i0 = i1 = q->second;
        return true;
    }
    i0 = std::prev(q)->second;
    i1 = q->second;
    return true;
}

SplinePolynomial splinePolynomial(const KeyArrays& keys, int a, int b)
{
    const float xa = keys.x(a), xb = keys.x(b);
    // Keeping both inner control times between the end times means the time coordinate cannot run
    // backwards along the segment, however long the handles are.
    auto clampTime = [&](float t) { return std::min(std::max(t, xa), xb); };
    const KQutils::KQPoint2D p0{xa, keys.y(a)};
    const KQutils::KQPoint2D c1{clampTime(xa + keys.outX(a)), keys.y(a) + keys.outY(a)};
    const KQutils::KQPoint2D c2{clampTime(xb + keys.inX(b)), keys.y(b) + keys.inY(b)};
    const KQutils::KQPoint2D p3{xb, keys.y(b)};
    SplinePolynomial s;
    s.origin = p0;
    // Each coefficient builds on the one before, so the order matters; a3 takes what is left so
    // that t = 1 lands on p3. Control values 0, 0, 1, 1 give a1 = 0, a2 = 3 and a3 = -2, which is
    // 0.5 at t = 0.5.
    s.a1 = {3.0f * (c1.x - p0.x), 3.0f * (c1.y - p0.y)};
    s.a2 = {3.0f * (c2.x - c1.x) - s.a1.x, 3.0f * (c2.y - c1.y) - s.a1.y};
    s.a3 = {(p3.x - p0.x) - s.a1.x - s.a2.x, (p3.y - p0.y) - s.a1.y - s.a2.y};
    return s;
}

SegmentRule SegmentRule::between(const KeyArrays& keys, int i0, int i1)
{
    return from(keys.x(i0), keys.x(i1), keys.interpolationOf(i0), keys.y(i0), keys.y(i1), keys.outY(i0), keys.inY(i1));
}

SegmentRule SegmentRule::from(float x0, float x1, KeyInterpolation kind, float y0, float y1, float outY0, float inY1)
{
    SegmentRule rule;
    rule.x0 = x0;
    rule.x1 = x1;
    rule.span = rule.x1 - rule.x0;
    switch (kind) {
    case KeyInterpolation::Constant:
        rule.c0 = y0;
        break;
    case KeyInterpolation::Linear:
        if (rule.span > 0.0f) {
            rule.kind = KeyInterpolation::Linear;
            rule.c0 = y0;
            rule.c1 = y1 - y0;
        }
        break;
    case KeyInterpolation::Spline: {
        // The value coordinate of splinePolynomial, term by term.
        const float c1 = y0 + outY0, c2 = y1 + inY1;
        const float a1 = 3.0f * (c1 - y0);
        const float a2 = 3.0f * (c2 - c1) - a1;
        rule.kind = KeyInterpolation::Spline;
        rule.c0 = y0;
        rule.c1 = a1;
        rule.c2 = a2;
        rule.c3 = (y1 - y0) - a1 - a2;
        break;
    }
    default:
        break;
    }
    return rule;
}

float segmentValue(const KeyArrays& keys, float x, int i0, int i1)
{
    return SegmentRule::between(keys, i0, i1).value(x);
}

float valueWithinKeys(const KeyArrays& keys, const KeyTimeMap& map, float x)
{
    if (map.empty())
        return 0.0f;
    if (x == map.begin()->first)
        return keys.y(map.begin()->second);
    // The last key needs its own test because a constant segment holds its start value up to and
    // including its end time. With constant keys of value 1, 5 and 9 at times 0, 10 and 20, x = 10
    // gives 1, but x = 20 gives 9.
    if (x == map.rbegin()->first)
        return keys.y(map.rbegin()->second);
    int i0 = -1, i1 = -1;
    if (!findSegment(map, x, i0, i1))
        return 0.0f;
    return i0 == i1 ? keys.y(i0) : segmentValue(keys, x, i0, i1);
}

void SegmentTable::build(const KeyTimeMap& map, const KeyArrays& keys)
{
    m_times.clear();
    m_segments.clear();
    // Sized to the keys: a table lives as long as its curve.
    m_times.reserve(map.size());
    m_segments.reserve(map.empty() ? 0 : map.size() - 1);
    m_last = 0;
    m_ruleGeneration = 0;
    int previous = -1;
    for (const auto& [time, key] : map) {
        if (!m_times.empty())
            m_segments.push_back({.from = previous,
                                  .to = key,
                                  .kind = keys.interpolationOf(previous),
                                  .outY = keys.outY(previous),
                                  .inY = keys.inY(key)});
        m_times.push_back(time);
        previous = key;
    }
    const bool ranged = m_times.size() > 1;
    m_first = ranged ? m_times.front() : 0.0f;
    m_final = ranged ? m_times.back() : 0.0f;
    m_lastFrom = ranged ? m_times[0] : 0.0f;
    m_lastTo = ranged ? m_times[1] : 0.0f;
}

void SegmentTable::findSegment(float x)
{
    // A run recording a key per frame, and a playback, read the segment
    // after the last one: its end is the first time not below `x` when `x`
    // lies past the last segment's end and not past the next one's (the
    // times rise strictly), which spares the search over all the times.
    const std::size_t next = m_last + 1;
    if (next + 1 < m_times.size() && m_lastTo < x && x <= m_times[next + 1])
        m_last = next;
    else
        m_last = static_cast<std::size_t>(std::lower_bound(m_times.begin(), m_times.end(), x) - m_times.begin()) - 1;
    m_lastFrom = m_times[m_last];
    m_lastTo = m_times[m_last + 1];
}

namespace {

/// The slope between keys a and c by the interpolation of c: the chord for
/// "linear" (unless a and c share a time), else `handleY / handleX` for
/// "spline" (0 when the handle has no length), else 0.
float gradient(const KeyArrays& keys, int a, int c, float handleX, float handleY)
{
    switch (keys.interpolationOf(c)) {
    case KeyInterpolation::Linear: {
        const float d = keys.x(c) - keys.x(a);
        if (d != 0.0f)
            return (keys.y(c) - keys.y(a)) / d;
        [[fallthrough]];
    }
    case KeyInterpolation::Spline:
        return handleX != 0.0f ? handleY / handleX : 0.0f;
    default:
        return 0.0f;
    }
}

bool isCyclic(int mode)
{
    return mode == int(Infinity::Cyclic) || mode == int(Infinity::ReverseCyclic) ||
           mode == int(Infinity::OffsetCyclic);
}

} // namespace

float preGradient(const KeyArrays& keys, const KeyTimeMap& map)
{
    if (map.size() < 2)
        return 0.0f;
    const int a = map.begin()->second;
    const int c = std::next(map.begin())->second;
    // The second key chooses the interpolation, but the handle is the first key's. For keys (0, 0)
    // and (10, 5) with the second one linear, the slope is 0.5, and linear infinity at x = -4
    // gives -2.
    return gradient(keys, a, c, keys.outX(a), keys.outY(a));
}

float postGradient(const KeyArrays& keys, const KeyTimeMap& map)
{
    if (map.size() < 2)
        return 0.0f;
    const int c = map.rbegin()->second;
    const int a = std::next(map.rbegin())->second;
    return gradient(keys, a, c, keys.inX(c), keys.inY(c));
}

void cyclicMapping(const KeyArrays& keys, const KeyTimeMap& map, int preInfinity, int postInfinity, float x,
                   float& mapped, float& dy)
{
    mapped = x;
    dy = 0.0f;
    if (map.empty())
        return;
    const float x0 = map.begin()->first, x1 = map.rbegin()->first;
    const float y0 = keys.y(map.begin()->second), y1 = keys.y(map.rbegin()->second);
    const float period = x1 - x0;
    float t = x;
    long long n = 0;
    // Without a positive period there is nothing to repeat: the division is skipped, n stays 0 and
    // the time passes through unchanged.
    if (period > 0.0f) {
        // The repetition count comes from one division instead of stepping a
        // period at a time, which would stop moving far from the range; the
        // corrections keep t in (x0, x1] after the range, [x0, x1) before it.
        if (x > x1)
            n = static_cast<long long>(std::ceil((double(x) - x1) / period));
        else if (x < x0)
            n = -static_cast<long long>(std::ceil((double(x0) - x) / period));
        // For a range of 0 to 10, x = 13 has n = 1 and shifts to 3, x = 20 has n = 1 and stays on
        // the end at 10, and x = -3 has n = -1 and shifts to 7.
        double shifted = double(x) - double(n) * period;
        if (x > x1) {
            // Rounding in the division can leave the result one period off. The count moves
            // together with the time, because the mirroring and the value offset below both depend
            // on it.
            if (shifted <= x0) {
                shifted += period;
                --n;
            } else if (shifted > x1) {
                shifted -= period;
                ++n;
            }
            // Narrowing to float can round onto the excluded end of the range; nextafter supplies
            // the closest float inside it.
            t = std::min(std::max(static_cast<float>(shifted), std::nextafter(x0, x1)), x1);
        } else if (x < x0) {
            if (shifted >= x1) {
                shifted -= period;
                ++n;
            } else if (shifted < x0) {
                shifted += period;
                --n;
            }
            t = std::min(std::max(static_cast<float>(shifted), x0), std::nextafter(x1, x0));
        }
    }
    // The remainder of a negative odd count is -1, so the test is against 0 and not 1.
    const bool odd = (n % 2) != 0;
    const bool reverse = (x < x0 && preInfinity == int(Infinity::ReverseCyclic)) ||
                         (x > x0 && postInfinity == int(Infinity::ReverseCyclic));
    // In a range of 0 to 10, x = 13 was shifted to 3 and mirrors to 7, while x = 25 has the even
    // count 2 and stays at 5.
    if (odd && reverse)
        t = x1 - (t - x0);
    mapped = t;
    const bool offset = (x < x0 && preInfinity == int(Infinity::OffsetCyclic)) ||
                        (x > x1 && postInfinity == int(Infinity::OffsetCyclic));
    // The count is signed, so a range rising from 0 to 4 is lowered by 4 in the first repetition
    // before it and raised by 4 in the first one after it.
    if (offset)
        dy = static_cast<float>(n) * (y1 - y0);
}

bool evaluate(const KeyArrays& keys, const KeyTimeMap& map, int preInfinity, int postInfinity, float x,
              float& out)
{
    out = 0.0f;
    if (keys.times.empty() || map.empty())
        return true;
    const float x0 = map.begin()->first, y0 = keys.y(map.begin()->second);
    const float x1 = map.rbegin()->first, y1 = keys.y(map.rbegin()->second);
    int mode = -1;
    // The first key's own time takes this branch and the last key's time the final one. The slope
    // term is then zero, so linear infinity meets the key's value without a jump.
    if (x0 >= x) {
        mode = preInfinity;
        if (mode == int(Infinity::Constant))
            out = y0;
        else if (mode == int(Infinity::Linear))
            out = y0 - preGradient(keys, map) * (x0 - x);
    } else if (x < x1) {
        out = valueWithinKeys(keys, map, x);
        return true;
    } else {
        mode = postInfinity;
        if (mode == int(Infinity::Constant))
            out = y1;
        else if (mode == int(Infinity::Linear))
            out = postGradient(keys, map) * (x - x1) + y1;
    }
    // Constant and linear modes have already filled the result; an unknown mode leaves it at 0 and
    // reports false.
    if (!isCyclic(mode))
        return mode == int(Infinity::Constant) || mode == int(Infinity::Linear);
    if (map.size() == 1) {
        // A single key time repeats as itself: the key's value on both sides
        // (the segment search finds nothing after the key).
        out = y0;
        return true;
    }
    float mapped = x, dy = 0.0f;
    cyclicMapping(keys, map, preInfinity, postInfinity, x, mapped, dy);
    out = valueWithinKeys(keys, map, mapped) + dy;
    return true;
}

namespace {

/// p0 (1 - t)^3 + 3 p1 t (1 - t)^2 + 3 p2 t^2 (1 - t) + p3 t^3.
float bezier(float p0, float p1, float p2, float p3, float t)
{
    const float s = 1.0f - t;
    return p0 * s * s * s + 3.0f * p1 * t * s * s + 3.0f * p2 * t * t * s + p3 * t * t * t;
}

} // namespace

// The infinities are not considered, so linear or offset continuation can leave this range.
void valueRange(const KeyArrays& keys, std::span<const int> order, float& minimum, float& maximum)
{
    minimum = maximum = 0.0f;
    if (order.empty())
        return;
    minimum = maximum = keys.y(order[0]);
    auto include = [&](float v) {
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
    };
    for (std::size_t k = 0; k + 1 < order.size(); ++k) {
        const int a = order[k], b = order[k + 1];
        const float p0 = keys.y(a), p1 = keys.y(a) + keys.outY(a);
        const float p2 = keys.y(b) + keys.inY(b), p3 = keys.y(b);
        include(p0);
        include(p3);
        // The derivative u t^2 + v t + w; its roots inside (0, 1) are the
        // interior extrema.
        const float u = 9.0f * p1 - 3.0f * p0 - 9.0f * p2 + 3.0f * p3;
        const float v = 6.0f * p0 - 12.0f * p1 + 6.0f * p2;
        const float w = 3.0f * p1 - 3.0f * p0;
        float roots[2];
        int rootCount = 0;
        // Values 0, 1, 1, 0 give u = 0, v = -6 and w = 3, so the derivative is linear with its
        // root at 0.5, where the curve reaches 0.75, above both keys. If v is 0 too, the slope is
        // constant and the ends already bound the segment.
        if (u == 0.0f) {
            if (v != 0.0f)
                roots[rootCount++] = -w / v;
        } else {
            // A negative discriminant means the value only rises or only falls over the segment,
            // so no root is added.
            const float d = v * v - 4.0f * u * w;
            if (d == 0.0f) {
                roots[rootCount++] = -v / (2.0f * u);
            } else if (d > 0.0f) {
                const float r = std::sqrt(d);
                roots[rootCount++] = (r - v) / (2.0f * u);
                roots[rootCount++] = (-v - r) / (2.0f * u);
            }
        }
        for (int i = 0; i < rootCount; ++i)
            if (roots[i] > 0.0f && roots[i] < 1.0f)
                include(bezier(p0, p1, p2, p3, roots[i]));
    }
}

} // namespace sg::curve
