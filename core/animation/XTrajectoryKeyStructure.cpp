// Appending, inserting, splitting and deleting translation keys, their
// tangent control points, interpolation and continuity, and the safe
// guards. Keys are appended at the end of the array whatever their order
// index; every edit keeps the order indices 0 to n-1 without gaps.

#include "core/animation/TrajectoryKeys.h"
#include "core/animation/XTrajectory.h"

#include "core/database/XChangeBlock.h"
#include "core/database/XDatabase.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Vector3Attribute.h"

#include <algorithm>
#include <set>

namespace KQX {

namespace {

using sg::KeyContinuity;
using sg::KeyInterpolation;
using trajectory::KeyPoints;

/// A key as one of the three appends makes it.
struct NewKey {
    // Input point, position and output point, in that order; the braced initialisers in this file
    // rely on it.
    KeyPoints points;
    KeyInterpolation interpolation;
    // Linear means the two tangent points lie on one line through the position, LinearCoupled that
    // they are also equally far from it. Broken asks for neither, as the continuity edit below
    // shows.
    KeyContinuity continuity;
};

// A linear key carries zero tangent points as placeholders, so they must not be read as points
// near the key. Broken continuity fits them, since it asks nothing of the two points.
NewKey keyAt(const XVector3& position)
{
    return {{KQP::Vector3(0.0f, 0.0f, 0.0f), position.AsVector(), KQP::Vector3(0.0f, 0.0f, 0.0f)},
            KeyInterpolation::Linear,
            KeyContinuity::Broken};
}

// The input point is the output point mirrored through the position, 2p - out, which is what makes
// LinearCoupled true from the start. On one axis, position 1 and output 3 give input -1, both 2
// away from the position.
NewKey keyAt(const XVector3& position, const XVector3& outputPoint)
{
    const KQP::Vector3 p = position.AsVector();
    return {{p * 2.0f - outputPoint.AsVector(), p, outputPoint.AsVector()},
            KeyInterpolation::Spline,
            KeyContinuity::LinearCoupled};
}

// Both tangent points are taken as given and need not line up with the position, hence Broken.
NewKey keyAt(const XVector3& inputPoint, const XVector3& position, const XVector3& outputPoint)
{
    return {{inputPoint.AsVector(), position.AsVector(), outputPoint.AsVector()},
            KeyInterpolation::Spline,
            KeyContinuity::Broken};
}

/// Appends an element with the order index and the key's values.
void appendKey(sg::TrajectoryNode& node, int orderIndex, const NewKey& key)
{
    // The array can fail to deliver an element; nothing is written then, and callers get no sign
    // of it.
    sg::TranslationKeyframeAttribute* element = node.getTranslationKeyframes().add(false);
    if (!element)
        return;
    element->m_orderIndex->setValue(orderIndex);
    key.points.write(*element);
    element->m_interpolationType->setValue(static_cast<int>(key.interpolation));
    element->m_continuityType->setValue(static_cast<int>(key.continuity));
}

/// Every key of order index k or more moves one place up, then the new key
/// is appended with order index k; nothing when no key has order index k.
void insertKey(sg::TrajectoryNode& node, int k, const NewKey& key)
{
    // Because k must name an existing key, inserting at k = n does nothing; adding behind the last
    // key is the job of the append methods.
    if (node.isTranslationKeyframe(k) < 0)
        return;
    sg::TranslationKeyframeArray& keys = node.getTranslationKeyframes();
    // Only order indices change here, array places stay. With order indices 0, 1, 2 and k = 1 the
    // loop leaves 0, 2, 3, and the append makes it 0, 2, 3, 1. Appending before the loop would
    // push the new key up as well.
    for (unsigned i = 0; i < keys.size(); ++i)
        if (const int order = (*keys[i]->m_orderIndex)(); order >= k)
            keys[i]->m_orderIndex->setValue(order + 1);
    appendKey(node, k, key);
}

KeyInterpolation interpolationOf(sg::TranslationKeyframeAttribute& key)
{
    return static_cast<KeyInterpolation>((*key.m_interpolationType)());
}

KeyContinuity continuityOf(sg::TranslationKeyframeAttribute& key)
{
    return static_cast<KeyContinuity>((*key.m_continuityType)());
}

/// The unit direction from a to b; the x axis when they coincide.
KQP::Vector3 directionOrX(const KQP::Vector3& a, const KQP::Vector3& b)
{
    KQP::Vector3 u = b - a;
    const float length = u.magnitude();
    // The exact test against zero is there to avoid dividing by zero; a tiny but non-zero length
    // is still normalised.
    return length == 0.0f ? KQP::Vector3(1.0f, 0.0f, 0.0f) : u * (1.0f / length);
}

} // namespace

// Appending and inserting.

using trajectory::inChangeBlock;

// The order index of the new key is the current key count, the next free one while the indices run
// 0 to n-1, so the key lands at the end of the curve.
XTrajectory& XTrajectory::AppendTranslationKeyframe(const XVector3& position)
{
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        appendKey(node, node.getTranslationKeyframeNum(), keyAt(position));
    });
    return *this;
}

XTrajectory& XTrajectory::AppendTranslationKeyframe(const XVector3& position, const XVector3& outputPoint)
{
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        appendKey(node, node.getTranslationKeyframeNum(), keyAt(position, outputPoint));
    });
    return *this;
}

XTrajectory& XTrajectory::AppendTranslationKeyframe(const XVector3& inputPoint, const XVector3& position,
                                                    const XVector3& outputPoint)
{
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        appendKey(node, node.getTranslationKeyframeNum(), keyAt(inputPoint, position, outputPoint));
    });
    return *this;
}

// The new key takes place k in the curve and the key that held it follows directly after; without
// a key of order index k nothing changes.
XTrajectory& XTrajectory::InsertTranslationKeyframe(int k, const XVector3& position)
{
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) { insertKey(node, k, keyAt(position)); });
    return *this;
}

XTrajectory& XTrajectory::InsertTranslationKeyframe(int k, const XVector3& position, const XVector3& outputPoint)
{
    inChangeBlock(editableNode(), Database(),
                  [&](sg::TrajectoryNode& node) { insertKey(node, k, keyAt(position, outputPoint)); });
    return *this;
}

XTrajectory& XTrajectory::InsertTranslationKeyframe(int k, const XVector3& inputPoint, const XVector3& position,
                                                    const XVector3& outputPoint)
{
    inChangeBlock(editableNode(), Database(),
                  [&](sg::TrajectoryNode& node) { insertKey(node, k, keyAt(inputPoint, position, outputPoint)); });
    return *this;
}

// Splitting. Every segment's control points are read before anything is
// written: the new keys share order indices with old ones until the final
// renumbering, so the node's order would no longer name the old keys.
XTrajectory& XTrajectory::InsertInBetweenTranslationKeyframe(int a, int b)
{
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        // The loops below run upwards from a to b, so the arguments may come in either order.
        if (a > b)
            std::swap(a, b);
        if (node.isTranslationKeyframe(a) < 0 || node.isTranslationKeyframe(b) < 0 || a == b)
            return;
        // This snapshot stays valid through the whole split: new keys go to the end of the array,
        // so the old elements keep their places.
        const std::vector<int> order = node.getTranslationKeysOrderArray();
        sg::TranslationKeyframeArray& keys = node.getTranslationKeyframes();
        // The split reads keys by their place in curve order, which equals
        // their order index only while the indices run 0 to n-1; a file or a
        // script can leave gaps or repeats, and the split refuses those.
        if (!trajectory::numberedWithoutGaps(keys, order))
            return;
        // Finds an old key by its place in the curve before the split, through the snapshot and
        // not through the order indices, which are ambiguous once new keys are appended.
        const auto key = [&](int ordinal) -> sg::TranslationKeyframeAttribute& {
            return *keys[static_cast<unsigned>(order[static_cast<std::size_t>(ordinal)])];
        };
        const bool sampled = (*node.option<Index::IsTranslationCurveSampled>())();

        struct Segment {
            KQP::Vector3 p0, p1, p2, p3;
        };
        std::vector<Segment> segments;
        for (int s = a; s < b; ++s) {
            // On a sampled curve p1 and p2 stay unset, as only the two end positions are used
            // there.
            Segment segment{(*key(s).m_translation)(), {}, {}, (*key(s + 1).m_translation)()};
            if (!sampled) {
                // Asked of the node and not read from the key's attributes, because a linear key's
                // stored tangent points may be mere placeholders.
                node.getTranslationOutputTangentControlPoint(s, segment.p1);
                node.getTranslationInputTangentControlPoint(s + 1, segment.p2);
            }
            segments.push_back(segment);
        }

        // k is s - a + 1, so the new key of segment s gets order index 2s - a + 1. Splitting from
        // a = 1 to b = 3 gives the new keys 2 and 4.
        int k = 1;
        for (int s = a; s < b; ++s, ++k) {
            const Segment& g = segments[static_cast<std::size_t>(s - a)];
            if (sampled) {
                appendKey(node, s + k,
                          {{KQP::Vector3(0.0f, 0.0f, 0.0f), (g.p0 + g.p3) * 0.5f, KQP::Vector3(0.0f, 0.0f, 0.0f)},
                           KeyInterpolation::Linear,
                           KeyContinuity::Broken});
                continue;
            }
            sg::TranslationKeyframeAttribute& left = key(s);
            sg::TranslationKeyframeAttribute& right = key(s + 1);
            const bool leftLinear = interpolationOf(left) == KeyInterpolation::Linear;
            const bool rightLinear = interpolationOf(right) == KeyInterpolation::Linear;
            // De Casteljau subdivision at parameter 1/2. On one axis, control points 0, 4, 8, 8
            // give input 4, position 5.5 and output 7. The position is the midpoint of the other
            // two, so the new key fulfils LinearCoupled by construction.
            const KeyPoints middle{g.p0 * 0.25f + g.p1 * 0.5f + g.p2 * 0.25f,
                                   g.p0 * 0.125f + g.p1 * 0.375f + g.p2 * 0.375f + g.p3 * 0.125f,
                                   g.p1 * 0.25f + g.p2 * 0.5f + g.p3 * 0.25f};
            // The new key is linear only between two linear keys. With one spline end the segment
            // can be curved, and a linear key in its middle would lose that shape.
            if (leftLinear && rightLinear)
                appendKey(node, s + k, {middle, KeyInterpolation::Linear, KeyContinuity::Broken});
            else
                appendKey(node, s + k, {middle, KeyInterpolation::Spline, KeyContinuity::LinearCoupled});
            // The outer tangent points of the two halves move halfway towards their keys: with 0,
            // 4, 8, 8 the left output becomes 2 and the right input stays 8. Linear keys are
            // skipped, their stored points being left alone.
            if (!leftLinear) {
                left.m_outputTangentControlPoint->setValue((g.p0 + g.p1) * 0.5f);
                // Halving one tangent keeps its direction but not its length, so equal lengths can
                // no longer be promised and the key drops to Linear. A key between two split
                // segments has both tangents halved, one per pass, and still ends as Linear.
                if (continuityOf(left) == KeyContinuity::LinearCoupled)
                    left.m_continuityType->setValue(static_cast<int>(KeyContinuity::Linear));
            }
            if (!rightLinear) {
                right.m_inputTangentControlPoint->setValue((g.p2 + g.p3) * 0.5f);
                if (continuityOf(right) == KeyContinuity::LinearCoupled)
                    right.m_continuityType->setValue(static_cast<int>(KeyContinuity::Linear));
            }
        }

        const int n = static_cast<int>(order.size());
        // Old keys make room for the new ones. Key a stays; a key up to b moves by the number of
        // new keys before it, a later one by all b - a. For a = 1 and b = 3, old keys 2, 3, 4
        // become 3, 5, 6, leaving 2 and 4 to the new keys.
        for (int j = a + 1; j < n; ++j)
            key(j).m_orderIndex->setValue(j + std::min(j - a, b - a));
    });
    return *this;
}

// Deleting.

XTrajectory& XTrajectory::DeleteTranslationKeyframe(int orderIndex)
{
    return DeleteTranslationKeyframe(KQutils::Vector<int>{orderIndex});
}

// All order indices are understood as they were before the call, so deleting 1 and 2 removes those
// two keys whatever the sequence in the list. Indices that name no key are skipped.
XTrajectory& XTrajectory::DeleteTranslationKeyframe(const KQutils::Vector<int>& orderIndices)
{
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        sg::TranslationKeyframeArray& keys = node.getTranslationKeyframes();
        // Must be built before the first removal, since removing elements shifts the places it
        // reports.
        const trajectory::OrderLookup lookup(keys);
        // Being a set, it also reduces an index listed twice to a single removal.
        std::set<int, std::greater<>> doomed; // highest element first, so the others keep their places
        for (int order : orderIndices)
            if (const int element = lookup.element(order); element >= 0)
                doomed.insert(element);
        for (int element : doomed)
            keys.removeAt(static_cast<unsigned>(element));
        // Read again after the removals, because elements have moved. An empty array leaves
        // nothing to number, and a negative first entry names no element to index with.
        const std::vector<int> order = node.getTranslationKeysOrderArray();
        if (order.empty() || order.front() < 0)
            return;
        // Numbering by place in the curve closes the gaps: deleting key 1 of 0, 1, 2, 3 leaves 0,
        // 2, 3, which become 0, 1, 2.
        for (std::size_t place = 0; place < order.size(); ++place)
            keys[static_cast<unsigned>(order[place])]->m_orderIndex->setValue(static_cast<int>(place));
    });
    return *this;
}

// Tangent control points.

namespace {

/// Moves the input (or output) control point of the key to `point` and the
/// other one by the key's continuity.
void moveControlPoint(sg::TranslationKeyframeAttribute& key, const KQP::Vector3& point, bool input)
{
    // The work is done on a copy of the three points, so the key's attributes change only in the
    // final write.
    KeyPoints points = KeyPoints::read(key);
    KQP::Vector3& moved = input ? points.input : points.output;
    KQP::Vector3& other = input ? points.output : points.input;
    // Runs before the moved point is overwritten, as the rule takes both its old and its new
    // place.
    other = trajectory::followingControlPoint(continuityOf(key), points.position, moved, point, other);
    moved = point;
    points.write(key);
}

} // namespace

XTrajectory& XTrajectory::EditTranslationKeyframeInputTangent(int orderIndex, const XVector3& point)
{
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        if (const int element = node.isTranslationKeyframe(orderIndex); element >= 0)
            moveControlPoint(*node.getTranslationKeyframes()[unsigned(element)], point.AsVector(), true);
    });
    return *this;
}

XTrajectory& XTrajectory::EditTranslationKeyframeOutputTangent(int orderIndex, const XVector3& point)
{
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        if (const int element = node.isTranslationKeyframe(orderIndex); element >= 0)
            moveControlPoint(*node.getTranslationKeyframes()[unsigned(element)], point.AsVector(), false);
    });
    return *this;
}

// A handle is 2 * element for the input point and 2 * element + 1 for the output point, so handle
// 5 is the output point of element 2. Elements are array places here, not order indices as in the
// two methods above.
XTrajectory& XTrajectory::EditTranslationKeyframeTangentsPoints_interactive(const KQutils::Vector<int>& handles,
                                                                            const XVector3& offset)
{
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        sg::TranslationKeyframeArray& keys = node.getTranslationKeyframes();
        for (int handle : handles) {
            const int element = handle / 2;
            // The sign is tested on the handle itself: -1 / 2 is 0 in C++, which would pass as the
            // first element.
            if (handle < 0 || element >= static_cast<int>(keys.size()))
                continue;
            sg::TranslationKeyframeAttribute& key = *keys[unsigned(element)];
            const bool input = handle % 2 == 0;
            // Read anew for each handle. When both handles of one key are listed, the second
            // starts from wherever the first move left it through the key's continuity.
            const KQP::Vector3 current =
                input ? (*key.m_inputTangentControlPoint)() : (*key.m_outputTangentControlPoint)();
            moveControlPoint(key, current + offset.AsVector(), input);
        }
    });
    return *this;
}

// Interpolation and continuity.

XTrajectory& XTrajectory::EditTranslationKeyframeInterpolationType(int orderIndex, const std::wstring& type)
{
    return EditTranslationKeyframeInterpolationType(KQutils::Vector<int>{orderIndex}, type);
}

// Only the type changes; the stored tangent points stay, including any zero placeholders of a key
// appended as linear. Order indices that name no key are skipped.
XTrajectory& XTrajectory::EditTranslationKeyframeInterpolationType(const KQutils::Vector<int>& orderIndices,
                                                                   const std::wstring& type)
{
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        for (int order : orderIndices)
            if (const int element = node.isTranslationKeyframe(order); element >= 0)
                XAttribute(node.getTranslationKeyframes()[unsigned(element)]->m_interpolationType).SetEnumeration(type);
    });
    return *this;
}

XTrajectory& XTrajectory::EditTranslationKeyframeContinuityType(int orderIndex, const std::wstring& type)
{
    return EditTranslationKeyframeContinuityType(KQutils::Vector<int>{orderIndex}, type);
}

// Besides setting the type, "linear" and "linearCoupled" move both tangent points so that the key
// fulfils the new continuity at once; "broken" leaves them in place.
XTrajectory& XTrajectory::EditTranslationKeyframeContinuityType(const KQutils::Vector<int>& orderIndices,
                                                                const std::wstring& type)
{
    const bool linear = type == L"linear";
    const bool coupled = type == L"linearCoupled";
    // Names are checked up front because the points are moved before the type is stored; an
    // unknown name thus changes nothing.
    if (!linear && !coupled && type != L"broken")
        return *this;
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        for (int order : orderIndices) {
            const int element = node.isTranslationKeyframe(order);
            if (element < 0)
                continue;
            sg::TranslationKeyframeAttribute& key = *node.getTranslationKeyframes()[unsigned(element)];
            if (linear || coupled) {
                KeyPoints points = KeyPoints::read(key);
                // The common direction runs from input to output point, past the position. With
                // the position at the origin, input (-3, 0, 0) and output (0, 4, 0), u is (0.6,
                // 0.8, 0).
                const KQP::Vector3 u = directionOrX(points.input, points.output);
                // Both lengths are taken before either point moves. In that example they are 3 and
                // 4, so "linear" gives input (-1.8, -2.4, 0) and output (2.4, 3.2, 0), while
                // "linearCoupled" uses 3.5 for both.
                float inLength = points.input.distanceTo(points.position);
                float outLength = points.output.distanceTo(points.position);
                if (coupled)
                    inLength = outLength = (inLength + outLength) * 0.5f;
                points.input = points.position - u * inLength;
                points.output = points.position + u * outLength;
                points.write(key);
            }
            XAttribute(key.m_continuityType).SetEnumeration(type);
        }
    });
    return *this;
}

// Safe guards.

XTrajectory& XTrajectory::UseSafeGuards(bool use)
{
    inChangeBlock(editableNode(), Database(),
                  [&](sg::TrajectoryNode& node) { node.option<Index::UseSafeGuards>()->setValue(use); });
    return *this;
}

namespace {

// Writes all values of a guard, so editing one replaces it completely and no earlier value
// remains.
void writeGuard(sg::SafeGuardAttribute& guard, const XVector3& centre, float hardRadius, const XDropOff& dropOff)
{
    guard.m_ballCenter->setValue(centre.AsVector());
    guard.m_hardRadius->setValue(hardRadius);
    guard.m_dropOffRange->setValue(dropOff.m_range);
    guard.m_dropOffInnerTangent->setValue(dropOff.m_innerTangent);
    guard.m_dropOffOuterTangent->setValue(dropOff.m_outerTangent);
}

} // namespace

XTrajectory& XTrajectory::AddSafeGuard(const XVector3& centre, float hardRadius, const XDropOff& dropOff)
{
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        if (sg::SafeGuardAttribute* guard = node.getSafeGuards().add(false))
            writeGuard(*guard, centre, hardRadius, dropOff);
    });
    return *this;
}

XTrajectory& XTrajectory::EditSafeGuard(int index, const XVector3& centre, float hardRadius, const XDropOff& dropOff)
{
    // The node is fetched ahead of the change block since the range check needs the guard count; a
    // bad index returns before a block is opened.
    sg::TrajectoryNode* node = editableNode();
    if (!node || index < 0 || index >= static_cast<int>(node->getSafeGuards().size()))
        return *this;
    inChangeBlock(node, Database(), [&](sg::TrajectoryNode& n) {
        writeGuard(*n.getSafeGuards()[unsigned(index)], centre, hardRadius, dropOff);
    });
    return *this;
}

XTrajectory& XTrajectory::DeleteSafeGuard(int index)
{
    // The deletion goes through the trajectory's own array accessor, which is why the node
    // parameter has no name.
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode&) { SafeGuardsArray().Delete(index); });
    return *this;
}

} // namespace KQX
