// The weights of the trajectory's weighted edits: translation keys around a
// selection or a ball of influence, the safe-guard factors, the timing
// handles and the rotation keys. They read the node directly and allocate
// only their few temporaries, as the tools ask for them on every change of
// selection.

#include "core/animation/TrajectoryKeys.h"
#include "core/animation/XTrajectory.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Vector3Attribute.h"

#include <algorithm>
#include <cmath>

namespace KQX {

namespace {

using Attributes = sg::TrajectoryAttributes;

/// The "Translation" of every element, in element order.
std::vector<KQP::Vector3> keyPositions(const sg::TranslationKeyframeArray& keys)
{
    std::vector<KQP::Vector3> positions(keys.size());
    for (unsigned i = 0; i < keys.size(); ++i)
        positions[i] = (*keys[i]->m_translation)();
    return positions;
}

/// weights[i] = max(weights[i], dropOff weight of distance(i, s)) for the
/// first `count` weights and every source s.
template <class Distance>
void raiseByNearest(KQutils::Vector<float>& weights, std::size_t count, std::size_t sources, const XDropOff& dropOff,
                    Distance&& distance)
{
    // Takes the maximum rather than the sum, so nearby sources do not add up: weights 0.2 and 0.7
    // from two sources give 0.7. The value already in weights takes part, which is why the callers
    // clear the vector first; with no sources it is left as it is.
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t s = 0; s < sources; ++s)
            weights[i] = std::max(weights[i], dropOff.ComputeWeight(distance(i, s)));
}

} // namespace

// The caller sizes weights: entries are computed up to the shorter of the vector and the key
// array, and the rest stay 0. Without a node, or in a mode other than radial or curve, every
// weight is 0.
void XTrajectory::computeDropoffWeights_translations(const KQutils::Vector<int>& orderIndices, const XDropOff& dropOff,
                                                     KQutils::Vector<float>& weights) const
{
    std::fill(weights.begin(), weights.end(), 0.0f);
    sg::TrajectoryNode* node = trajectoryNode();
    if (!node)
        return;
    sg::TranslationKeyframeArray& keys = node->getTranslationKeyframes();
    const std::size_t n = std::min<std::size_t>(weights.size(), keys.size());
    const trajectory::OrderLookup lookup(keys);
    std::vector<int> listed; // the elements of the listed keys that exist
    for (int order : orderIndices)
        if (const int element = lookup.element(order); element >= 0)
            listed.push_back(element);

    if (dropOff.m_mode == XDropOff::RadialDropoff) {
        // Covers all keys, not just the first n, because a listed key beyond the end of weights
        // still acts as a source.
        const std::vector<KQP::Vector3> positions = keyPositions(keys);
        raiseByNearest(weights, n, listed.size(), dropOff, [&](std::size_t i, std::size_t s) {
            return positions[i].distanceTo(positions[static_cast<std::size_t>(listed[s])]);
        });
    } else if (dropOff.m_mode == XDropOff::CurveDropoff) {
        // ArcLengthMap takes the order index as a curve parameter, and MaxArcLength scales the
        // difference of two mapped values to a length: 0.2 and 0.5 on a curve of length 10 are 3
        // apart. Mapping each key up front keeps ArcLengthMap out of the pairwise loop.
        const float length = (*node->option<Attributes::MaxArcLength>())();
        std::vector<float> listedArc(listed.size());
        for (std::size_t s = 0; s < listed.size(); ++s)
            listedArc[s] = ArcLengthMap(float((*keys[unsigned(listed[s])]->m_orderIndex)()));
        std::vector<float> arc(n);
        for (std::size_t i = 0; i < n; ++i)
            arc[i] = ArcLengthMap(float((*keys[unsigned(i)]->m_orderIndex)()));
        raiseByNearest(weights, n, listed.size(), dropOff,
                       [&](std::size_t i, std::size_t s) { return std::fabs(listedArc[s] - arc[i]) * length; });
    } else {
        return;
    }
    // Guards come last as they multiply the finished weights; taking a maximum afterwards could
    // lift a guarded key again.
    if ((*node->option<Attributes::UseSafeGuards>())())
        computeSafeGuardWeights_translations(weights);
}

// Unlike the list overload this does not clear the vector: without a node weights is untouched,
// and entries past the key count keep their value. The distance is straight-line whatever the mode
// of the drop-off.
void XTrajectory::computeDropoffWeights_translations(const XVector3& centre, float hardRadius, const XDropOff& dropOff,
                                                     KQutils::Vector<float>& weights) const
{
    sg::TrajectoryNode* node = trajectoryNode();
    if (!node)
        return;
    sg::TranslationKeyframeArray& keys = node->getTranslationKeyframes();
    const std::size_t n = std::min<std::size_t>(weights.size(), keys.size());
    for (std::size_t i = 0; i < n; ++i) {
        const float d = (*keys[unsigned(i)]->m_translation)().distanceTo(centre.AsVector());
        // The drop-off starts at the surface of the ball: with hardRadius 2 a key at distance 5 is
        // weighed for 3, and one at exactly 2 still gets 1.
        weights[i] = hardRadius < d ? dropOff.ComputeWeight(d - hardRadius) : 1.0f;
    }
    if ((*node->option<Attributes::UseSafeGuards>())())
        computeSafeGuardWeights_translations(weights);
}

void XTrajectory::computeSafeGuardWeights_translations(KQutils::Vector<float>& weights) const
{
    sg::TrajectoryNode* node = trajectoryNode();
    if (!node)
        return;
    // Holds the values of one guard, read once so that the loop over the keys does not fetch the
    // attributes again for every key.
    struct Guard {
        KQP::Vector3 centre;
        float hardRadius;
        XDropOff dropOff;
    };
    sg::SafeGuardArray& array = node->getSafeGuards();
    std::vector<Guard> guards;
    guards.reserve(array.size());
    for (unsigned g = 0; g < array.size(); ++g) {
        sg::SafeGuardAttribute& guard = *array[g];
        guards.push_back({(*guard.m_ballCenter)(), (*guard.m_hardRadius)(),
                          XDropOff((*guard.m_dropOffRange)(), XDropOff::CurveDropoff, (*guard.m_dropOffInnerTangent)(),
                                   (*guard.m_dropOffOuterTangent)())});
    }
    if (guards.empty())
        return;
    sg::TranslationKeyframeArray& keys = node->getTranslationKeyframes();
    const std::size_t n = std::min<std::size_t>(weights.size(), keys.size());
    for (std::size_t i = 0; i < n; ++i) {
        const KQP::Vector3 position = (*keys[unsigned(i)]->m_translation)();
        float factor = 1.0f;
        for (const Guard& guard : guards) {
            const float d = position.distanceTo(guard.centre);
            // Guard weights of 0.5 and 0.2 give a factor of 0.5 * 0.8 = 0.4. Inside or on a hard
            // radius the factor becomes 0 and no other guard can raise it again, so the order of
            // the guards does not matter.
            factor *= guard.hardRadius < d ? 1.0f - guard.dropOff.ComputeWeight(d - guard.hardRadius) : 0.0f;
        }
        weights[i] *= factor;
    }
}

void XTrajectory::computeDropoffWeights_time(const KQutils::Vector<int>& handles, const XDropOff& dropOff,
                                             KQutils::Vector<float>& weights) const
{
    std::fill(weights.begin(), weights.end(), 0.0f);
    sg::TrajectoryNode* node = trajectoryNode();
    if (!node)
        return;
    const float length = (*node->option<Attributes::MaxArcLength>())();
    KQutils::Vector<float> arc;
    TimingHandlesArcLengthsArray().Floats(arc);
    // A handle without an arc length (the count changed and the scene has
    // not yet sampled the timing curve again) takes no part.
    const std::size_t n = std::min(weights.size(), arc.size());
    // Handles out of range are dropped here, so the distance callbacks can index arc and positions
    // through selected without a check of their own.
    std::vector<std::size_t> selected;
    for (int h : handles)
        if (h >= 0 && std::size_t(h) < n)
            selected.push_back(std::size_t(h));

    if (dropOff.m_mode == XDropOff::CurveDropoff) {
        raiseByNearest(weights, n, selected.size(), dropOff,
                       [&](std::size_t h, std::size_t s) { return std::fabs(arc[selected[s]] - arc[h]) * length; });
    } else if (dropOff.m_mode == XDropOff::RadialDropoff) {
        const KQutils::Vector<XVector3> positions = TimingHandlesPositionsArray().Vectors();
        // With fewer positions than handles to weigh, nothing is raised and the weights stay 0.
        if (positions.size() >= n)
            raiseByNearest(weights, n, selected.size(), dropOff, [&](std::size_t h, std::size_t s) {
                return positions[h].DistanceTo(positions[selected[s]]);
            });
    }

    dampTimingTips(*node, arc, n, weights);
}

void XTrajectory::computeDropoffWeights_time(const XVector3& centre, float, const XDropOff& dropOff,
                                             KQutils::Vector<float>& weights) const
{
    std::fill(weights.begin(), weights.end(), 0.0f);
    sg::TrajectoryNode* node = trajectoryNode();
    if (!node)
        return;
    KQutils::Vector<float> arc;
    TimingHandlesArcLengthsArray().Floats(arc);
    const KQutils::Vector<XVector3> positions = TimingHandlesPositionsArray().Vectors();
    const std::size_t n = std::min({weights.size(), arc.size(), positions.size()});
    // Every handle is weighed by its straight-line distance from the centre itself, without a
    // selection. The maximum with 0 keeps a negative drop-off result out of the weights.
    for (std::size_t h = 0; h < n; ++h)
        weights[h] = std::max(0.0f, dropOff.ComputeWeight(positions[h].DistanceTo(centre)));
    dampTimingTips(*node, arc, n, weights);
}

// Fades the weights near both ends of the curve when TimingPreserveTips is set. The caller must
// pass an n no larger than the size of arc or of weights, as both are indexed up to it.
void XTrajectory::dampTimingTips(sg::TrajectoryNode& node, const KQutils::Vector<float>& arc, std::size_t n,
                                 KQutils::Vector<float>& weights) const
{
    if (!(*node.option<Attributes::TimingPreserveTips>())())
        return;
    const float length = (*node.option<Attributes::MaxArcLength>())();
    const float tipsRange = (*node.option<Attributes::TimingTipsDropoffRange>())();
    const XDropOff tips(tipsRange, XDropOff::CurveDropoff, (*node.option<Attributes::TimingTipsDropoffPinch>())(),
                        (*node.option<Attributes::TimingTipsDropoffBubble>())());
    for (std::size_t h = 0; h < n; ++h) {
        // The distance to the nearer end: arc 0.9 on a length of 20 gives 0.1 * 20 = 2. With a
        // tips range of 5 the weight is then multiplied by 1 - ComputeWeight(2); at a distance of
        // 5 or more it is unchanged.
        const float d = std::min(arc[h], 1.0f - arc[h]) * length;
        if (d < tipsRange)
            weights[h] *= 1.0f - tips.ComputeWeight(d);
    }
}

void XTrajectory::computeDropoffWeights_rotations(const std::vector<float>& attachPoints, const XDropOff& dropOff,
                                                  KQutils::Vector<float>& weights) const
{
    std::fill(weights.begin(), weights.end(), 0.0f);
    sg::TrajectoryNode* node = trajectoryNode();
    if (!node)
        return;
    sg::RotationKeyframeArray& keys = node->getRotationKeyframes();
    const std::size_t n = std::min<std::size_t>(weights.size(), keys.size());
    std::vector<float> points(n);
    for (std::size_t r = 0; r < n; ++r)
        points[r] = (*keys[unsigned(r)]->m_attachPoint)();
    // The stored attach point of the matching key replaces the given value, which may differ from
    // it slightly, so a selected key is at distance 0 from itself. Values that match no rotation
    // key are dropped.
    std::vector<float> listed;
    for (float x : attachPoints)
        if (const int key = node->isRotationKeyframe(x, 1e-6); key >= 0)
            listed.push_back((*keys[unsigned(key)]->m_attachPoint)());

    if (dropOff.m_mode == XDropOff::CurveDropoff) {
        const float length = (*node->option<Attributes::MaxArcLength>())();
        std::vector<float> arc(n), listedArc(listed.size());
        for (std::size_t r = 0; r < n; ++r)
            arc[r] = ArcLengthMap(points[r]);
        for (std::size_t s = 0; s < listed.size(); ++s)
            listedArc[s] = ArcLengthMap(listed[s]);
        raiseByNearest(weights, n, listed.size(), dropOff,
                       [&](std::size_t r, std::size_t s) { return std::fabs(arc[r] - listedArc[s]) * length; });
    } else if (dropOff.m_mode == XDropOff::RadialDropoff) {
        // A rotation key is placed by a curve parameter, so its position has to be evaluated on
        // the trajectory. The positions are gathered before the pairwise loop, which would
        // otherwise evaluate two of them for every pair.
        const auto at = [node](float parameter) {
            KQP::Vector3 p;
            node->computePosition_parameter(parameter, p);
            return p;
        };
        std::vector<KQP::Vector3> positions(n), listedPositions(listed.size());
        for (std::size_t r = 0; r < n; ++r)
            positions[r] = at(points[r]);
        for (std::size_t s = 0; s < listed.size(); ++s)
            listedPositions[s] = at(listed[s]);
        raiseByNearest(weights, n, listed.size(), dropOff,
                       [&](std::size_t r, std::size_t s) { return positions[r].distanceTo(listedPositions[s]); });
    }
}

// Nothing is cleared first: without a node weights is untouched, and entries past the key count
// keep their value. Safe guards are not applied to rotation keys here.
void XTrajectory::computeDropoffWeights_rotations(const XVector3& centre, float radius, const XDropOff& dropOff,
                                                  KQutils::Vector<float>& weights) const
{
    sg::TrajectoryNode* node = trajectoryNode();
    if (!node)
        return;
    sg::RotationKeyframeArray& keys = node->getRotationKeyframes();
    const std::size_t n = std::min<std::size_t>(weights.size(), keys.size());
    for (std::size_t r = 0; r < n; ++r) {
        KQP::Vector3 p;
        node->computePosition_parameter((*keys[unsigned(r)]->m_attachPoint)(), p);
        const float d = p.distanceTo(centre.AsVector());
        // A key on the surface of the ball counts as inside: with radius 1 the weight is 1 at
        // distance 1 and ComputeWeight(0.5) at distance 1.5.
        weights[r] = d <= radius ? 1.0f : dropOff.ComputeWeight(d - radius);
    }
}

} // namespace KQX
