// The rigging guides ShapeBatches draws as lines: joint limits and
// trajectories (their shapes are described in ShapeBatches.h).
#include "render/ShapeBatches.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "scenegraph/nodetypes/JointLimitNode.h"
#include "scenegraph/nodetypes/TrajectoryNode.h"

#include <algorithm>
#include <cmath>

namespace sg {

namespace {

using KQP::Vector3;

/// Segments along a full turn of a limit's rim or arc.
constexpr int kRimSegments = 32;
/// Spokes from a ball and socket's origin to its rim.
constexpr int kConeSpokes = 4;
/// Path segments per span between two keys, and the most of a whole path.
constexpr int kPathSegmentsPerSpan = 16;
constexpr int kMostPathSegments = 1024;
/// Sizes in pixels of a key's circle (radius) and a timing handle's cross
/// (half).
constexpr float kKeyPixels = 4.0f;
constexpr float kTimingHandlePixels = 3.0f;
/// Sizes in pixels of the sub-objects: keys (circle radius), tangent
/// points and timing handles (half crosses).
constexpr float kSubObjectKeyPixels = 6.0f;
constexpr float kSubObjectPointPixels = 5.0f;
/// Edit modes of the sub-object pass and the kinds of mode 1.
constexpr int kKeyEditMode = 1;
constexpr int kTimingEditMode = 2;
constexpr int kKeyKind = 0;
constexpr int kTangentKind = 1;
/// A limit's frame axes: x, y and z in red, green and blue; the moving
/// frame's in those colours mixed this far towards white and dashed, so
/// that both show where the frames coincide.
constexpr float kLimitAxisColours[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
constexpr float kMovingAxisLightening = 0.5f;
constexpr int kMovingAxisDashes = 4;

/// How far the x axis swings towards the direction (0, cos around, sin
/// around) in an elliptical cone of half-angles `towardsY` and `towardsZ`.
float ellipseSwing(float towardsY, float towardsZ, float around)
{
    const float a = towardsZ * std::cos(around), b = towardsY * std::sin(around);
    const float denominator = std::sqrt(a * a + b * b);
    return denominator > 0.0f ? towardsY * towardsZ / denominator : 0.0f;
}

/// The x axis swung by `swing` towards (0, cos around, sin around).
Vector3 swungAxis(float swing, float around)
{
    return Vector3(std::cos(swing), std::sin(swing) * std::cos(around), std::sin(swing) * std::sin(around));
}

} // namespace

void ShapeBatches::addJointLimit(JointLimitNode& limit, const float colour[4])
{
    using L = JointLimitAttributes;
    const KQP::Matrix34 frame = limit.getWorldMatrix();
    const float reach = L::kBoxPerDisplayScale * limit.option<L::DisplayScale>()->getValue();
    addJointLimitAxes(limit, reach, colour);
    const auto at = [&](const Vector3& local) { return KQP::transformPoint(frame, local * reach); };
    const float swing1 = (*limit.option<L::Swing1Active>())() ? limit.option<L::Swing1Angle>()->getValue() : L::kPi;
    const float swing2 = (*limit.option<L::Swing2Active>())() ? limit.option<L::Swing2Angle>()->getValue() : L::kPi;
    const Vector3 origin = at(Vector3(0, 0, 0));

    if ((*limit.option<L::LimitType>())() == L::Hinge) {
        // The arc about z from -swing1 to +swing1, with its two end spokes.
        const int segments = std::max(1, int(std::ceil(float(kRimSegments) * swing1 / L::kPi)));
        Vector3 previous = at(swungAxis(-swing1, 0.0f));
        addLine(origin, previous, colour);
        for (int k = 1; k <= segments; ++k) {
            const Vector3 next = at(swungAxis(-swing1 + 2.0f * swing1 * float(k) / float(segments), 0.0f));
            addLine(previous, next, colour);
            previous = next;
        }
        addLine(origin, previous, colour);
    } else {
        const float step = 2.0f * L::kPi / float(kRimSegments);
        Vector3 previous = at(swungAxis(ellipseSwing(swing1, swing2, 0.0f), 0.0f));
        for (int k = 0; k < kRimSegments; ++k) {
            if (k % (kRimSegments / kConeSpokes) == 0)
                addLine(origin, previous, colour);
            const float around = step * float(k + 1);
            const Vector3 next = at(swungAxis(ellipseSwing(swing1, swing2, around), around));
            addLine(previous, next, colour);
            previous = next;
        }
    }

    const float twist = limit.option<L::TwistAngle>()->getValue();
    if (!(*limit.option<L::TwistActive>())() || !(twist > 0.0f))
        return;
    // The twist range about x at half the reach: y turns towards z.
    const float first = limit.option<L::TwistOffset>()->getValue() - 0.5f * twist;
    const int segments = std::max(1, int(std::ceil(float(kRimSegments) * twist / (2.0f * L::kPi))));
    const auto twistPoint = [&](float angle) { return at(Vector3(0, std::cos(angle), std::sin(angle)) * 0.5f); };
    Vector3 previous = twistPoint(first);
    addLine(origin, previous, colour);
    for (int k = 1; k <= segments; ++k) {
        const Vector3 next = twistPoint(first + twist * float(k) / float(segments));
        addLine(previous, next, colour);
        previous = next;
    }
    addLine(origin, previous, colour);
}

void ShapeBatches::addJointLimitAxes(JointLimitNode& limit, float reach, const float colour[4])
{
    using L = JointLimitAttributes;
    if ((*limit.option<L::ShowFixedAxes>())()) {
        KQP::Matrix34 fixed = limit.getWorldMatrix();
        fixed.orthonormalise();
        for (int axis = 0; axis < 3; ++axis)
            addLine(fixed.rows[3], fixed.rows[3] + fixed.rows[axis] * reach,
                    m_options.picking ? colour : kLimitAxisColours[axis]);
    }
    if (!(*limit.option<L::ShowMovingAxes>())())
        return;
    // The moving frame follows the joint, turned from it by the offset.
    KQP::Matrix34 moving =
        limit.option<L::MovingOffsetMatrix>()->getValue() * limit.option<L::JointWorldMatrix>()->getValue();
    moving.orthonormalise();
    for (int axis = 0; axis < 3; ++axis) {
        float light[4] = {colour[0], colour[1], colour[2], colour[3]};
        if (!m_options.picking)
            for (int i = 0; i < 4; ++i)
                light[i] = kLimitAxisColours[axis][i] + (1.0f - kLimitAxisColours[axis][i]) * kMovingAxisLightening;
        // Dashes and gaps of equal length, a dash at either end.
        const Vector3 step = moving.rows[axis] * (reach / float(2 * kMovingAxisDashes - 1));
        for (int dash = 0; dash < kMovingAxisDashes; ++dash) {
            const Vector3 start = moving.rows[3] + step * float(2 * dash);
            addLine(start, start + step, light);
        }
    }
}

void ShapeBatches::addTrajectory(TrajectoryNode& trajectory, const float colour[4])
{
    const KQP::Matrix34 frame = trajectory.getWorldMatrix();
    TranslationKeyframeArray& keys = trajectory.getTranslationKeyframes();
    int keyCount = 0;
    for (int storage : trajectory.getTranslationKeysOrderArray()) {
        if (storage < 0)
            continue;
        TranslationKeyframeAttribute* key = keys[static_cast<unsigned>(storage)];
        if (!key)
            continue;
        ++keyCount;
        add(MeshKind::Circles, glyphAt(KQP::transformPoint(frame, key->m_translation->getValue()), kKeyPixels), colour);
    }
    if (keyCount < 2)
        return;

    const int segments = std::min(kPathSegmentsPerSpan * (keyCount - 1), kMostPathSegments);
    Vector3 local;
    trajectory.computePosition(0.0, local, 1.0 / segments);
    Vector3 previous = KQP::transformPoint(frame, local);
    for (int k = 1; k <= segments; ++k) {
        trajectory.computePosition(double(k) / double(segments), local, 1.0 / segments);
        const Vector3 next = KQP::transformPoint(frame, local);
        addLine(previous, next, colour);
        previous = next;
    }
    for (const Vector3& handle : trajectory.getTimingHandlesPositions().getValue())
        add(MeshKind::Cross, glyphAt(KQP::transformPoint(frame, handle), kTimingHandlePixels), colour);
}

void ShapeBatches::addTrajectorySubObjects(TrajectoryNode& trajectory, int editMode,
                                           const std::function<void(int, int, float[4])>& colourOf)
{
    const KQP::Matrix34 frame = trajectory.getWorldMatrix();
    float colour[4];
    if (editMode == kTimingEditMode) {
        const std::vector<Vector3> handles = trajectory.getTimingHandlesPositions().getValue();
        for (size_t i = 0; i < handles.size(); ++i) {
            colourOf(int(i), kKeyKind, colour);
            add(MeshKind::Cross, glyphAt(KQP::transformPoint(frame, handles[i]), kSubObjectPointPixels), colour);
        }
        return;
    }
    if (editMode != kKeyEditMode)
        return;
    TranslationKeyframeArray& keys = trajectory.getTranslationKeyframes();
    const std::vector<int> order = trajectory.getTranslationKeysOrderArray();
    for (size_t ordinal = 0; ordinal < order.size(); ++ordinal) {
        const int storage = order[ordinal];
        TranslationKeyframeAttribute* key = storage >= 0 ? keys[static_cast<unsigned>(storage)] : nullptr;
        if (!key)
            continue;
        const Vector3 at = KQP::transformPoint(frame, key->m_translation->getValue());
        colourOf(storage, kKeyKind, colour);
        add(MeshKind::Circles, glyphAt(at, kSubObjectKeyPixels), colour);
        for (int side = 0; side < 2; ++side) {
            Vector3 point;
            const bool has = side == 0 ? trajectory.getTranslationInputTangentControlPoint(int(ordinal), point)
                                       : trajectory.getTranslationOutputTangentControlPoint(int(ordinal), point);
            if (!has)
                continue;
            colourOf(2 * storage + side, kTangentKind, colour);
            const Vector3 tip = KQP::transformPoint(frame, point);
            addLine(at, tip, colour);
            add(MeshKind::Cross, glyphAt(tip, kSubObjectPointPixels), colour);
        }
    }
}

} // namespace sg
