// Moving, scaling, rotating and bending translation keys. Every family
// member selects and weighs its keys, then runs one core per key inside the
// smart-edit frame: the timing state is captured before the change block
// opens and the timing curve repaired inside it, so the edit and its repair
// are one undo step.

#include "core/animation/TrajectoryKeys.h"
#include "core/animation/XTrajectory.h"

#include "core/database/XChangeBlock.h"
#include "core/database/XDatabase.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Vector3Attribute.h"

#include <algorithm>

namespace KQX {

namespace {

using trajectory::KeyPoints;

/// The translation key behind an element handle; null for anything else.
sg::TranslationKeyframeAttribute* keyOf(const XAttribute& element)
{
    return dynamic_cast<sg::TranslationKeyframeAttribute*>(element.getAttribute());
}

/// The rotation of the Euler angles scaled by w, as the quaternion from
/// Euler angles gives it.
KQP::Matrix34 weightedRotation(const XVector3& angles, float w)
{
    // The weight scales the angles before the quaternion is built, so a partial weight still gives
    // a pure rotation, which blending matrices would not. Angles (0, 0, 40) at weight 0.25 turn by
    // (0, 0, 10), and weight 0 gives no turn.
    return XMatrix(XQuaternion(XVector3(angles.X() * w, angles.Y() * w, angles.Z() * w))).AsMatrix();
}

/// The rigid motion p -> (p - pivot) R + pivot.
KQP::Matrix34 turnAbout(const KQP::Vector3& pivot, const KQP::Matrix34& rotation)
{
    KQP::Matrix34 m = rotation;
    // With row vectors p maps to p R + t, so t = pivot - pivot R leaves the pivot where it is. For
    // a half turn about Z and pivot (2, 0, 0), pivot R is (-2, 0, 0) and t is (4, 0, 0): a point
    // at 3 on X goes to -3 + 4 = 1, while the pivot stays at 2.
    m.translation() = pivot - KQP::rotateVector(rotation, pivot);
    return m;
}

KeyPoints transformed(const KeyPoints& points, const KQP::Matrix34& m)
{
    return {KQP::transformPoint(m, points.input), KQP::transformPoint(m, points.position),
            KQP::transformPoint(m, points.output)};
}

} // namespace

// The frame shared by every family member.

template <class Edit>
XTrajectory& XTrajectory::smartEdit(Edit&& edit)
{
    if (!editableNode())
        return *this;
    float oldMaxArcLength = 0.0f;
    std::vector<float> keyParameters;
    // The state has to be read while the keys are still untouched: once edit() has run, the old
    // length and key parameters can no longer be taken from the curve.
    smartEditInit(oldMaxArcLength, keyParameters);
    XChangeBlock block(Database(), std::wstring());
    edit();
    smartEditCore(oldMaxArcLength, keyParameters);
    return *this;
}

// Runs the core at full weight for each listed key that exists; an order index without a key is
// passed over silently. An index listed twice reaches the core twice, so a move by 1 would shift
// that key by 2.
template <class Core>
XTrajectory& XTrajectory::editListed(const KQutils::Vector<int>& orderIndices, Core&& core)
{
    return smartEdit([&] {
        // Position edits keep every order index, so one lookup serves the list.
        const trajectory::OrderLookup lookup(trajectoryNode()->getTranslationKeyframes());
        for (int order : orderIndices)
            if (const int element = lookup.element(order); element >= 0)
                core(translationElement(element), 1.0f);
    });
}

// Weights are indexed by element, the storage position of a key, not by its order index. A vector
// shorter than the key array leaves the remaining keys alone, and surplus entries are ignored.
// Zero weights are skipped so that unaffected keys are not rewritten.
template <class Core>
XTrajectory& XTrajectory::editWeighted(const KQutils::Vector<float>& weights, Core&& core)
{
    return smartEdit([&] {
        const std::size_t n = std::min(weights.size(), std::size_t(trajectoryNode()->getTranslationKeyframeNum()));
        for (std::size_t element = 0; element < n; ++element)
            if (weights[element] != 0.0f)
                core(translationElement(int(element)), weights[element]);
    });
}

// The cores.

void XTrajectory::editTranslationKeyframePosition_noCheck(const XAttribute& element, const XVector3& offset, float w)
{
    sg::TranslationKeyframeAttribute* key = keyOf(element);
    if (!key)
        return;
    XChangeBlock block(Database(), std::wstring());
    // The weight scales the offset: (4, 0, 0) at weight 0.25 moves the key by (1, 0, 0). Position
    // and both tangent points get the same shift, which keeps the direction and length of the
    // tangents.
    const KQP::Vector3 d = offset.AsVector() * w;
    const KeyPoints points = KeyPoints::read(*key);
    KeyPoints{points.input + d, points.position + d, points.output + d}.write(*key);
}

// Scales one key along the axes of the frame. The position is taken into the frame, multiplied per
// axis and brought back, so the frame's origin is the fixed point of the scaling. The frame must
// be invertible.
void XTrajectory::scaleTranslationKeyframePosition_noCheck(const XAttribute& element, const XMatrix& frame,
                                                           const XVector3& scale, float w)
{
    sg::TranslationKeyframeAttribute* key = keyOf(element);
    if (!key)
        return;
    XChangeBlock block(Database(), std::wstring());
    // Each factor runs linearly from 1 at weight 0 to the full scale at weight 1, so scale 3 at
    // weight 0.5 gives 1 + 0.5 * 2 = 2. Multiplying the scale by the weight instead would pull
    // lightly weighted keys towards the frame's origin.
    const KQP::Vector3 f(1.0f + w * (scale.X() - 1.0f), 1.0f + w * (scale.Y() - 1.0f), 1.0f + w * (scale.Z() - 1.0f));
    const KQP::Matrix34& toWorld = frame.AsMatrix();
    KQP::Matrix34 toFrame = toWorld;
    toFrame.invert();
    const auto scaled = [&f](const KQP::Vector3& v) { return KQP::Vector3(v.x * f.x, v.y * f.y, v.z * f.z); };
    const KeyPoints points = KeyPoints::read(*key);
    const KQP::Vector3 position = KQP::transformPoint(toWorld, scaled(KQP::transformPoint(toFrame, points.position)));
    // Takes a tangent point relative to the old position, so points must keep the values read
    // before the write. The offset is a direction and goes through rotateVector, without the
    // frame's translation; the result is added to the new position.
    const auto offset = [&](const KQP::Vector3& point) {
        return KQP::rotateVector(toWorld, scaled(KQP::rotateVector(toFrame, point - points.position)));
    };
    KeyPoints{position + offset(points.input), position, position + offset(points.output)}.write(*key);
}

// The combined matrix applies its factors from left to right: into the frame, the weighted turn,
// back out. The turn is therefore about the frame's axes and origin, and the tangent points take
// the same matrix so that they turn with the key. The frame must be invertible.
void XTrajectory::rotateTranslationKeyframePosition_noCheck(const XAttribute& element, const XMatrix& frame,
                                                            const XVector3& angles, float w)
{
    sg::TranslationKeyframeAttribute* key = keyOf(element);
    if (!key)
        return;
    XChangeBlock block(Database(), std::wstring());
    KQP::Matrix34 m = frame.AsMatrix();
    m.invert();
    m.multiply(weightedRotation(angles, w));
    m.multiply(frame.AsMatrix());
    transformed(KeyPoints::read(*key), m).write(*key);
}

// A bend hinges the curve at every weighted key about the current position
// of its neighbour: each hinge turns every key beyond it, so applied one at
// a time the hinges cost keys × hinges. They compose instead: walking the
// keys in curve order, the motion of the hinges met so far is kept as one
// rigid transform, extended by each new hinge (about its pivot as the
// earlier hinges have moved it) and applied once to each key, which keeps a
// bend of n keys linear in n. Walking curve order, not storage order, turns
// the right keys after an insertion has appended a key out of order.
void XTrajectory::bendTranslationKeyframePosition_core(const KQutils::Vector<float>& weights, const XVector3& angles,
                                                       bool forward)
{
    sg::TrajectoryNode* node = trajectoryNode();
    if (!node)
        return;
    XChangeBlock block(Database(), std::wstring());
    const std::vector<int> order = node->getTranslationKeysOrderArray();
    if (order.empty() || order.front() < 0)
        return;
    sg::TranslationKeyframeArray& keys = node->getTranslationKeyframes();
    const int n = static_cast<int>(order.size());
    const auto keyAt = [&](int ordinal) -> sg::TranslationKeyframeAttribute& {
        return *keys[static_cast<unsigned>(order[static_cast<std::size_t>(ordinal)])];
    };
    // Weights go by element while the walk goes by ordinal, so each lookup passes through the
    // order array. A key past the end of weights counts as unweighted, yet it is still carried
    // along by the hinges before it.
    const auto weightAt = [&](int ordinal) {
        const std::size_t element = static_cast<std::size_t>(order[static_cast<std::size_t>(ordinal)]);
        return element < weights.size() ? weights[element] : 0.0f;
    };

    const int step = forward ? 1 : -1;
    // The walk starts at the second key from its end, as the first has no neighbour to hinge
    // about; a weight on that key has no effect. With 4 keys, forward visits 1, 2, 3 and backward
    // 2, 1, 0. With one key, first is 1 or -1 and the loop does not run.
    const int first = forward ? 1 : n - 2;
    KQP::Matrix34 motion(1);
    bool moving = false;
    for (int i = first; i >= 0 && i < n; i += step) {
        if (const float w = weightAt(i); w != 0.0f) {
            // The neighbour is stored as the hinges met so far have moved it.
            const KQP::Vector3 pivot = (*keyAt(i - step).m_translation)();
            // The new turn is appended on the right so that it acts after the earlier ones, which
            // matches a pivot read from an already moved key. With hinges at ordinals 1 and 2 of a
            // forward bend, key 2 turns about key 0 first and then about the new place of key 1;
            // key 3 follows with both turns even at weight 0.
            motion.multiply(turnAbout(pivot, weightedRotation(angles, w)));
            moving = true;
        }
        // Each key is written before the next step, because that step may read it as its pivot.
        // Keys met before the first hinge are not written at all.
        if (moving)
            transformed(KeyPoints::read(keyAt(i)), motion).write(keyAt(i));
    }
}

KQutils::Vector<float> XTrajectory::listWeights(const KQutils::Vector<int>& orderIndices, const XDropOff& dropOff) const
{
    KQutils::Vector<float> weights;
    ComputeTranslationWeights(orderIndices, dropOff, weights);
    return weights;
}

KQutils::Vector<float> XTrajectory::ballWeights(const XVector3& centre, float hardRadius, const XDropOff& dropOff) const
{
    sg::TrajectoryNode* node = trajectoryNode();
    // One entry per key is allocated here because computeDropoffWeights_translations only fills
    // the entries it is given. Without a node the vector is empty.
    KQutils::Vector<float> weights(node ? std::size_t(node->getTranslationKeyframeNum()) : 0u, 0.0f);
    computeDropoffWeights_translations(centre, hardRadius, dropOff, weights);
    return weights;
}

// Move.

XTrajectory& XTrajectory::EditTranslationKeyframePosition(int orderIndex, const XVector3& offset)
{
    // The order index is resolved inside the callback, so the node is used only after smartEdit
    // has checked it. If the handle holds no translation key the core returns without a change,
    // though the timing repair still runs.
    return smartEdit([&] {
        editTranslationKeyframePosition_noCheck(translationElement(trajectoryNode()->isTranslationKeyframe(orderIndex)),
                                                offset, 1.0f);
    });
}

XTrajectory& XTrajectory::EditTranslationKeyframePosition(const KQutils::Vector<int>& orderIndices,
                                                          const XVector3& offset)
{
    return editListed(orderIndices, [&](const XAttribute& element, float w) {
        editTranslationKeyframePosition_noCheck(element, offset, w);
    });
}

XTrajectory& XTrajectory::EditTranslationKeyframePosition(const KQutils::Vector<int>& orderIndices,
                                                          const XDropOff& dropOff, const XVector3& offset)
{
    // The weights are an argument and so are computed before smartEdit is entered: they come from
    // the unedited keys and do not shift while keys move.
    return EditTranslationKeyframePosition_interactive(listWeights(orderIndices, dropOff), offset);
}

XTrajectory& XTrajectory::EditTranslationKeyframePosition_interactive(const KQutils::Vector<float>& weights,
                                                                      const XVector3& offset)
{
    return editWeighted(weights, [&](const XAttribute& element, float w) {
        editTranslationKeyframePosition_noCheck(element, offset, w);
    });
}

XTrajectory& XTrajectory::EditTranslationKeyframePositionBallOfInfluence(const XVector3& centre, float hardRadius,
                                                                         const XDropOff& dropOff,
                                                                         const XVector3& offset)
{
    return EditTranslationKeyframePosition_interactive(ballWeights(centre, hardRadius, dropOff), offset);
}

// Scale.

XTrajectory& XTrajectory::ScaleTranslationKeyframePosition(int orderIndex, const XMatrix& frame, const XVector3& scale)
{
    return smartEdit([&] {
        scaleTranslationKeyframePosition_noCheck(
            translationElement(trajectoryNode()->isTranslationKeyframe(orderIndex)), frame, scale, 1.0f);
    });
}

XTrajectory& XTrajectory::ScaleTranslationKeyframePosition(const KQutils::Vector<int>& orderIndices,
                                                           const XMatrix& frame, const XVector3& scale)
{
    return editListed(orderIndices, [&](const XAttribute& element, float w) {
        scaleTranslationKeyframePosition_noCheck(element, frame, scale, w);
    });
}

XTrajectory& XTrajectory::ScaleTranslationKeyframePosition(const KQutils::Vector<int>& orderIndices,
                                                           const XDropOff& dropOff, const XMatrix& frame,
                                                           const XVector3& scale)
{
    return ScaleTranslationKeyframePosition_interactive(listWeights(orderIndices, dropOff), frame, scale);
}

XTrajectory& XTrajectory::ScaleTranslationKeyframePosition_interactive(const KQutils::Vector<float>& weights,
                                                                       const XMatrix& frame, const XVector3& scale)
{
    return editWeighted(weights, [&](const XAttribute& element, float w) {
        scaleTranslationKeyframePosition_noCheck(element, frame, scale, w);
    });
}

XTrajectory& XTrajectory::ScaleTranslationKeyframePositionBallOfInfluence(const XVector3& centre, float hardRadius,
                                                                          const XDropOff& dropOff, const XMatrix& frame,
                                                                          const XVector3& scale)
{
    return ScaleTranslationKeyframePosition_interactive(ballWeights(centre, hardRadius, dropOff), frame, scale);
}

// Rotate.

XTrajectory& XTrajectory::RotateTranslationKeyframePosition(int orderIndex, const XMatrix& frame,
                                                            const XVector3& angles)
{
    return smartEdit([&] {
        rotateTranslationKeyframePosition_noCheck(
            translationElement(trajectoryNode()->isTranslationKeyframe(orderIndex)), frame, angles, 1.0f);
    });
}

XTrajectory& XTrajectory::RotateTranslationKeyframePosition(const KQutils::Vector<int>& orderIndices,
                                                            const XMatrix& frame, const XVector3& angles)
{
    return editListed(orderIndices, [&](const XAttribute& element, float w) {
        rotateTranslationKeyframePosition_noCheck(element, frame, angles, w);
    });
}

XTrajectory& XTrajectory::RotateTranslationKeyframePosition(const KQutils::Vector<int>& orderIndices,
                                                            const XDropOff& dropOff, const XMatrix& frame,
                                                            const XVector3& angles)
{
    return RotateTranslationKeyframePosition_interactive(listWeights(orderIndices, dropOff), frame, angles);
}

// Each key turns by its own fraction of the angles about the common frame: with angles (0, 0, 60),
// weights 1 and 0.5 turn two keys by 60 and 30.
XTrajectory& XTrajectory::RotateTranslationKeyframePosition_interactive(const KQutils::Vector<float>& weights,
                                                                        const XMatrix& frame, const XVector3& angles)
{
    return editWeighted(weights, [&](const XAttribute& element, float w) {
        rotateTranslationKeyframePosition_noCheck(element, frame, angles, w);
    });
}

XTrajectory& XTrajectory::RotateTranslationKeyframePositionBallOfInfluence(const XVector3& centre, float hardRadius,
                                                                           const XDropOff& dropOff,
                                                                           const XMatrix& frame, const XVector3& angles)
{
    return RotateTranslationKeyframePosition_interactive(ballWeights(centre, hardRadius, dropOff), frame, angles);
}

// Bend.

XTrajectory& XTrajectory::BendTranslationKeyframePosition(const KQutils::Vector<int>& orderIndices,
                                                          const XDropOff& dropOff, const XVector3& angles, bool forward)
{
    return BendTranslationKeyframePosition_interactive(listWeights(orderIndices, dropOff), angles, forward);
}

// Unlike the weighted move, scale and rotate, this does not go through editWeighted: a hinge also
// carries keys of weight 0, so the core needs the whole weight vector and the curve order.
XTrajectory& XTrajectory::BendTranslationKeyframePosition_interactive(const KQutils::Vector<float>& weights,
                                                                      const XVector3& angles, bool forward)
{
    return smartEdit([&] { bendTranslationKeyframePosition_core(weights, angles, forward); });
}

} // namespace KQX
