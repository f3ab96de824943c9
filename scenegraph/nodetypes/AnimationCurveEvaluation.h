#pragma once
/// \file
/// The evaluation of a keyframed animation curve, apart from the node that
/// stores it: keys as parallel arrays (time, value, in and out tangent
/// offsets, interpolation of the segment that starts at the key), a map of
/// the distinct key times, and the rules that turn an input time into a
/// value, a slope or a value range.
///
/// Every per-key read is guarded: an index outside an array reads 0 (so a
/// missing interpolation is "constant"). Keys need not be sorted; the time
/// map orders them, and for equal times the lowest key index stands for the
/// time.

#include "platform/kqutils/Point2D.h"
#include "scenegraph/attributes/AnimationTypes.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace sg::curve {

/// Behaviour of the curve before its first and after its last key.
enum class Infinity : int { Constant = 0, Linear = 1, Cyclic = 2, ReverseCyclic = 3, OffsetCyclic = 4 };

struct KeyArrays;

/// Distinct key times in increasing order, each with the lowest key index
/// at that time (first: the time, second: the index). A sorted array rather
/// than a tree: a long recording holds one per curve with hundreds of keys,
/// and rebuilding it reuses its storage instead of a node per key.
class KeyTimeMap {
public:
    using Entry = std::pair<float, int>;
    using const_iterator = std::vector<Entry>::const_iterator;
    using const_reverse_iterator = std::vector<Entry>::const_reverse_iterator;

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    const_reverse_iterator rbegin() const { return m_entries.rbegin(); }
    const_reverse_iterator rend() const { return m_entries.rend(); }
    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }
    /// The first entry whose time is not below `x`.
    const_iterator lower_bound(float x) const
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), x,
                                [](const Entry& entry, float time) { return entry.first < time; });
    }

private:
    friend void buildKeyTimeMap(const KeyArrays& keys, KeyTimeMap& map);
    std::vector<Entry> m_entries;
};

/// Read-only views of a curve's key arrays, indexed by key.
struct KeyArrays {
    std::span<const float> times;
    std::span<const float> values;
    std::span<const float> inTangentX;
    std::span<const float> inTangentY;
    std::span<const float> outTangentX;
    std::span<const float> outTangentY;
    std::span<const int> interpolation;

    static float at(std::span<const float> list, int i)
    {
        return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : 0.0f;
    }
    float x(int i) const { return at(times, i); }
    float y(int i) const { return at(values, i); }
    float inX(int i) const { return at(inTangentX, i); }
    float inY(int i) const { return at(inTangentY, i); }
    float outX(int i) const { return at(outTangentX, i); }
    float outY(int i) const { return at(outTangentY, i); }
    KeyInterpolation interpolationOf(int i) const
    {
        const bool present = i >= 0 && static_cast<std::size_t>(i) < interpolation.size();
        return static_cast<KeyInterpolation>(present ? interpolation[static_cast<std::size_t>(i)] : 0);
    }
    int count() const { return static_cast<int>(times.size()); }
};

/// The cubic Bezier of a spline segment in power form, for time and value
/// alike: position(t) = origin + a3 t^3 + a2 t^2 + a1 t.
struct SplinePolynomial {
    KQutils::KQPoint2D origin, a3, a2, a1;

    /// Both coordinates at parameter t, summed in double precision.
    KQutils::KQPoint2D position(double t) const;
};

/// Refills `map` with (time, index) of every key, the lowest index keeping
/// a shared time.
void buildKeyTimeMap(const KeyArrays& keys, KeyTimeMap& map);
/// Every key index ordered by time, equal times in index order.
void buildKeyOrder(const KeyArrays& keys, std::vector<int>& order);

/// The segment (i0, i1) whose end key's time is the first not below `x`,
/// with i0 the key before it; before the first key (i0 = i1 = first key).
/// False (both -1) with no keys, after the last key and exactly at the first.
bool findSegment(const KeyTimeMap& map, float x, int& i0, int& i1);

/// The segment from key a to key b: the out-handle of a and the in-handle
/// of b give the inner control points, their times clamped into [x(a), x(b)].
SplinePolynomial splinePolynomial(const KeyArrays& keys, int a, int b);

/// How the segment from key i0 to key i1 turns a time into a value, by the
/// interpolation of i0, worked out once from the two keys. The general rule
/// and the segment table both evaluate through it, so they agree exactly.
struct SegmentRule {
    /// Constant (also the rule of "external" and unknown interpolations,
    /// and of a linear segment without length, with the value 0), Linear or
    /// Spline.
    KeyInterpolation kind = KeyInterpolation::Constant;
    /// The segment's start and end times and end minus start.
    float x0 = 0.0f, x1 = 0.0f, span = 0.0f;
    /// Constant: c0. Linear: c0 + c1 (x - x0) / span. Spline: the value
    /// coordinate of the polynomial, c0 + t (c1 + t (c2 + t c3)), at the
    /// time fraction t = (x - x0) / span (the time coordinate is not
    /// inverted).
    float c0 = 0.0f, c1 = 0.0f, c2 = 0.0f, c3 = 0.0f;

    static SegmentRule between(const KeyArrays& keys, int i0, int i1);
    /// The rule of a segment from (x0, y0) to (x1, y1) by the interpolation
    /// `kind` of its start key, with the start key's out-handle value and
    /// the end key's in-handle value (a spline's value coordinate needs no
    /// handle time). between() is made of it.
    static SegmentRule from(float x0, float x1, KeyInterpolation kind, float y0, float y1, float outY0, float inY1);
    float value(float x) const
    {
        switch (kind) {
        case KeyInterpolation::Spline: {
            const float t = (x - x0) / span;
            return c0 + t * (c1 + t * (c2 + t * c3));
        }
        case KeyInterpolation::Linear:
            return c0 + c1 * (x - x0) / span;
        default:
            return c0;
        }
    }
};

/// The value at `x` inside the segment (i0, i1), by the interpolation of
/// i0; "external" and unknown interpolations give 0.
float segmentValue(const KeyArrays& keys, float x, int i0, int i1);

/// The value at `x` within the keyed range: a key's own value at the first
/// and the last key time, else the value of the segment holding `x`.
float valueWithinKeys(const KeyArrays& keys, const KeyTimeMap& map, float x);

/// The slope continued before the first key (by the second key's
/// interpolation) and after the last (by the last key's); 0 with fewer than
/// two distinct key times.
float preGradient(const KeyArrays& keys, const KeyTimeMap& map);
float postGradient(const KeyArrays& keys, const KeyTimeMap& map);

/// For a cyclic infinity: the time `mapped` in the keyed range that `x`
/// repeats (in (first, last] after the range, [first, last) before it,
/// mirrored on odd repetitions for "reverseCyclic"), and the value offset
/// `dy` of "offsetCyclic" (the net change of the range per period, times
/// the signed repetition count). The mapped time is returned itself, not as
/// a shift from `x`: far from the range the shift would lose it.
void cyclicMapping(const KeyArrays& keys, const KeyTimeMap& map, int preInfinity, int postInfinity, float x,
                   float& mapped, float& dy);

/// The curve value at `x` with its infinities; 0 with no keys. False when
/// an infinity mode outside 0 to 4 made the answer 0 (not to be cached).
bool evaluate(const KeyArrays& keys, const KeyTimeMap& map, int preInfinity, int postInfinity, float x,
              float& out);

/// The keyed range made ready for evaluating many times in a row: the
/// distinct key times in order with the two keys of every segment, the
/// start key's interpolation and the handle values its rule needs, and the
/// segment last evaluated with its rule, where a playback's next time most
/// often falls. A rule is then worked out from the table and the two keys'
/// values: a run that writes the values of keys just evaluated waits on no
/// other key array (a change of the interpolations or handle values asks
/// for a new table). Only that one rule is kept: a curve keyed on every frame
/// (a simulation's result) moves to the next segment on every frame, and a
/// rule per segment made its table four times larger than its keys. The
/// times are built from the key time map and rebuilt when it changes; a
/// change of the keys' values, handles or interpolations only marks the
/// rule out of date (one count), so that a curve whose keys are written one
/// per frame while it is evaluated (a simulation run recording into
/// prepared keys) works out one rule per segment it evaluates.
class SegmentTable {
public:
    /// Takes the times and segments of `map`, with the interpolations and
    /// handle values of `keys`; every rule out of date.
    void build(const KeyTimeMap& map, const KeyArrays& keys);
    /// The keys' values, handles or interpolations changed.
    void forgetRules() { ++m_generation; }
    /// True when `x` lies strictly between the first and the last key time
    /// (never with fewer than two key times, never for a NaN).
    bool inside(float x) const { return m_first < x && x < m_final; }
    /// valueWithinKeys(keys, map, x) of the map and the interpolations and
    /// handles it was built from, with the key values as they are now, for
    /// an `x` inside. `valuesNow()` gives the key values (a span of floats);
    /// it is called only when the segment's rule is out of date.
    template <typename ValuesNow>
    float valueInside(float x, ValuesNow&& valuesNow)
    {
        if (!(m_lastFrom < x && x <= m_lastTo)) {
            findSegment(x);
            m_ruleGeneration = 0;
        }
        if (m_ruleGeneration != m_generation) {
            const Segment& segment = m_segments[m_last];
            const std::span<const float> values = valuesNow();
            m_rule = SegmentRule::from(m_lastFrom, m_lastTo, segment.kind, KeyArrays::at(values, segment.from),
                                       KeyArrays::at(values, segment.to), segment.outY, segment.inY);
            m_ruleGeneration = m_generation;
        }
        return m_rule.value(x);
    }

private:
    /// The keys at the start and the end of a segment, the start key's
    /// interpolation and out-handle value, the end key's in-handle value.
    struct Segment {
        int from = 0, to = 0;
        KeyInterpolation kind = KeyInterpolation::Constant;
        float outY = 0.0f, inY = 0.0f;
    };

    /// The segment whose end is the first time not below `x` (as
    /// curve::findSegment finds it), remembered with its times for the next
    /// evaluation.
    void findSegment(float x);

    std::vector<float> m_times;
    /// Segment k runs from m_times[k] to m_times[k + 1].
    std::vector<Segment> m_segments;
    /// The first and last key times; both 0 (nothing inside) with fewer
    /// than two.
    float m_first = 0.0f, m_final = 0.0f;
    std::size_t m_last = 0;
    /// m_times[m_last] and m_times[m_last + 1], kept beside the rule: a
    /// playback evaluates thousands of curves a tick, nearly always inside
    /// the segment of the last evaluation, and the times lie elsewhere in
    /// memory.
    float m_lastFrom = 0.0f, m_lastTo = 0.0f;
    /// The rule of segment m_last, worked out at m_ruleGeneration (0: none).
    SegmentRule m_rule;
    std::uint64_t m_ruleGeneration = 0;
    /// Rises with every forgetRules; a rule of another generation is out of date.
    std::uint64_t m_generation = 1;
};

/// Smallest and largest curve value over the keys, each segment taken as a
/// cubic Bezier in the value alone (key value, value plus out-handle, next
/// value plus in-handle, next value), its interior extrema included. `order`
/// is the key order; both 0 with no keys. Keys past the end of any array
/// read as 0.
void valueRange(const KeyArrays& keys, std::span<const int> order, float& minimum, float& maximum);

} // namespace sg::curve
