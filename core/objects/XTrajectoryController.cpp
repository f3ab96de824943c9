// KQX::XTrajectoryController: the picks, drop-off weights, colours and
// manipulator frames of a trajectory's keys and timing handles, and the
// move, rotate, scale and timing gestures on them.

#include "core/objects/XObjectControllers.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XDropOff.h"
#include "core/animation/XTrajectory.h"
#include "core/application/XScene.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace KQX {

// Keeps the state of picking and dragging a trajectory's keys, tangent points and timing handles.
// UpdateWeights turns the selection into pick lists and one weight per key (edit mode 1) or per
// handle (edit mode 2), and the drawing and the gestures read these lists, so it has to run after
// a pick or drop-off change and before them. Scale and timing gestures also work from values
// cached on entry: enter fills the caches, each run step reads them, and the timing tool's exit
// clears its own. The edits themselves are made by the trajectory's interactive methods.
const XColour XTrajectoryController::ControlPointsColour(0.75f, 0.0f, 0.75f, 1.0f);
const XColour XTrajectoryController::TangentsPointsColour(0.75f, 0.0f, 0.75f, 1.0f);
const XColour XTrajectoryController::TimingHandlesColour(0.75f, 0.0f, 0.75f, 1.0f);

namespace {

// The members of a translation key element.
constexpr int KeyOrderIndex = 0;
constexpr int KeyInputPoint = 1;
constexpr int KeyTranslation = 2;
constexpr int KeyOutputPoint = 3;

KQutils::Vector<int> pickedSubObjects(const XSelection& selection)
{
    KQutils::Vector<int> out;
    selection.SubEntities().Integers(out);
    return out;
}

int translationKeyCount(const XTrajectory& trajectory) { return trajectory.TranslationKeyframesArray().ArraySize(); }

XAttribute keyMember(const XTrajectory& trajectory, int element, int member)
{
    return trajectory.TranslationKeyframesArray().Attribute(element).Attribute(member);
}

// Guards array reads by pick number, since picks can lie past an array's end: in edit mode 1 they
// go up to 3n - 1 while the key weights have n entries.
template <class T>
bool hasIndex(const KQutils::Vector<T>& values, int index)
{
    return index >= 0 && std::size_t(index) < values.size();
}

/// The animation that drives the trajectory's timing, when "InputValue" is
/// connected and that animation is sampled.
std::optional<XAnimation> drivingSampledAnimation(const XTrajectory& trajectory)
{
    const XAttribute input = trajectory.InputValue();
    if (!input.IsConnected())
        return std::nullopt;
    XAnimation timing(input.InputObject());
    if (!timing.IsValid() || !timing.IsCurveSampled().Boolean())
        return std::nullopt;
    return timing;
}

/// The timing curve a path edit's smart editing rewrites: the path and its
/// timing sampled and smart editing on.
std::optional<XAnimation> smartEditedTimingCurve(const XTrajectory& trajectory)
{
    if (!trajectory.IsTranslationCurveSampled().Boolean() ||
        trajectory.SmartEditing().Enumeration() == XTrajectory::NotUsed)
        return std::nullopt;
    return drivingSampledAnimation(trajectory);
}

/// The trajectory's world matrix with its translation removed.
XMatrix worldAxes(const XTrajectory& trajectory)
{
    // Matrix() is changed here as a local value. Without its translation the result can turn a
    // direction but not shift it.
    XMatrix axes = trajectory.WorldMatrix().Matrix();
    axes.SetTranslation(0.0f, 0.0f, 0.0f);
    return axes;
}

/// The manipulator's frame in the trajectory's space.
XMatrix localToolFrame(const XScene& scene, const XTrajectory& trajectory)
{
    XMatrix inverse = trajectory.WorldMatrix().Matrix();
    inverse.Invert();
    XMatrix frame = scene.ActiveToolFrame();
    // The active tool frame is in world space, so the inverse world matrix is applied after it to
    // bring it into the space in which the key points are stored.
    frame.Multiply(inverse);
    return frame;
}

XDropOff dropOffOf(const XObjectController& controller)
{
    return XDropOff(controller.DropoffRange().Float(), unsigned(controller.DropoffMode().Enumeration()),
                    controller.DropoffPinch().Float(), controller.DropoffBubble().Float());
}

} // namespace

// Mode 1 works on keys and tangent points and mode 2 on timing handles. Mode 0 is accepted too,
// but UpdateWeights has no branch for it.
bool XTrajectoryController::SupportsEditMode(int mode) const { return mode >= 0 && mode <= 2; }

// Rebuilds the lists and weights of the current edit mode only, so those of the other mode stay as
// they were. On an invalid trajectory or outside sub-object editing nothing is cleared.
void XTrajectoryController::UpdateWeights(XScene& scene, XObject& object)
{
    const XTrajectory trajectory(object);
    const XSelection selection = scene.Selection();
    if (!trajectory.IsValid() || !selection.IsSubObjectEditMode())
        return;
    const KQutils::Vector<int> picked = pickedSubObjects(selection);
    const bool dropOff = DropoffEnabled().Boolean();
    if (selection.EditMode() == 1) {
        const int n = translationKeyCount(trajectory);
        m_selectedKeys.clear();
        m_keyWeights.clear();
        m_selectedTangentPoints.clear();
        for (int s : picked) {
            // Picks share one numbering: 0 to n - 1 are keys, n to 3n - 1 are tangent points, two
            // per key with the input point first. With n = 4, pick 9 gives point 5, the output
            // point of key 2. Keys are listed by their stored order index, not by their element
            // number.
            if (s >= 0 && s < n)
                m_selectedKeys.push_back(keyMember(trajectory, s, KeyOrderIndex).Integer());
            else if (s >= n && s < 3 * n)
                m_selectedTangentPoints.push_back(s - n);
        }
        // With drop-off the trajectory spreads the weights outwards from the picked keys, so
        // unpicked keys can get a share as well. The plain 0 or 1 fill below must then be skipped,
        // or it would overwrite them.
        if (dropOff) {
            trajectory.ComputeTranslationWeights(m_selectedKeys, dropOffOf(*this), m_keyWeights);
            return;
        }
        // Tangent point picks fall outside this array and so give their key no weight. That is how
        // the move gesture can tell a point picked alone from one whose key moves.
        m_keyWeights.assign(std::size_t(n), 0.0f);
        for (int s : picked)
            if (hasIndex(m_keyWeights, s))
                m_keyWeights[std::size_t(s)] = 1.0f;
    } else if (selection.EditMode() == 2) {
        // The handle count is an editable number, so it is forced into 0 to MaxTimingHandles
        // before it sizes an array.
        const int handles = std::clamp(trajectory.TimingHandlesNum().Integer(), 0, XTrajectory::MaxTimingHandles);
        m_timingWeights.clear();
        m_selectedTimingHandles = picked;
        if (dropOff) {
            trajectory.ComputeTimeWeights(handles, m_selectedTimingHandles, dropOffOf(*this), m_timingWeights);
            return;
        }
        m_timingWeights.assign(std::size_t(handles), 0.0f);
        for (int h : picked)
            if (hasIndex(m_timingWeights, h))
                m_timingWeights[std::size_t(h)] = 1.0f;
    }
}

// Gives the strength with which an entity is drawn as selected, from 0 to 1 for plain picks. In
// mode 2 the entity is a timing handle; in mode 1 subEntityIndex tells whether entityIndex counts
// keys or tangent points. Other modes and kinds give 0.
float XTrajectoryController::Weight(XScene& scene, XObject& object, int entityIndex, int subEntityIndex) const
{
    const XTrajectory trajectory(object);
    const XSelection selection = scene.Selection();
    if (!trajectory.IsValid() || !selection.IsSubObjectEditMode())
        return 0.0f;
    const auto weightOrPick = [&selection](const KQutils::Vector<float>& weights, int index) {
        // An index without a stored weight, as before the first UpdateWeights, falls back to the
        // selection itself.
        if (hasIndex(weights, index))
            return weights[std::size_t(index)];
        return selection.IsSelectedSubObject(index) ? 1.0f : 0.0f;
    };
    const int mode = selection.EditMode();
    if (mode == 2)
        return weightOrPick(m_timingWeights, entityIndex);
    if (mode != 1)
        return 0.0f;
    if (subEntityIndex == ControlPoint)
        return weightOrPick(m_keyWeights, entityIndex);
    if (subEntityIndex != TangentsPoint || entityIndex < 0)
        return 0.0f;
    // A tangent point follows its key; a picked point, or a point of a
    // picked key, of a key that does not move is drawn as picked.
    const int key = entityIndex / 2;
    // Point 5 belongs to key 5 / 2 = 2 and takes that key's weight. If the weight is near zero,
    // the selection is asked for key 2 and, with 4 keys, for pick 4 + 5 = 9.
    float w = hasIndex(m_keyWeights, key) ? m_keyWeights[std::size_t(key)] : 0.0f;
    if (w < epsilon && (selection.IsSelectedSubObject(key) ||
                        selection.IsSelectedSubObject(translationKeyCount(trajectory) + entityIndex)))
        w = 1.0f;
    return w;
}

// Mixes the entity's base colour with the selection colour by its weight. An invalid trajectory,
// or an entity that the current mode doesn't show, comes out black.
void XTrajectoryController::RenderColour(XScene& scene, XObject& object, const XColour& selectionColour,
                                         int entityIndex, XColour& colour, int subEntityIndex) const
{
    XColour base(0.0f, 0.0f, 0.0f, 1.0f);
    if (!XTrajectory(object).IsValid()) {
        colour = base;
        return;
    }
    const int mode = scene.Selection().EditMode();
    if (mode == 1 && subEntityIndex == ControlPoint)
        base = ControlPointsColour;
    else if (mode == 1 && subEntityIndex == TangentsPoint)
        base = TangentsPointsColour;
    else if (mode == 2)
        base = TimingHandlesColour;
    const float w = Weight(scene, object, entityIndex, subEntityIndex);
    // Weight 0 keeps the base and weight 1 gives the selection colour. At 0.25, a base of 0.75 and
    // a selection of 1.0 give 0.5625 + 0.25 = 0.8125.
    const auto blend = [w](float from, float to) { return (1.0f - w) * from + w * to; };
    colour = XColour(blend(base.Red, selectionColour.Red), blend(base.Green, selectionColour.Green),
                     blend(base.Blue, selectionColour.Blue), blend(base.Alpha, selectionColour.Alpha));
}

// Places the manipulator on the picked entities, in world space; with nothing picked it returns
// the default matrix. It also stores the timing pivot, so it is more than a query: the timing
// tool's scaling depends on this call having been made.
XMatrix XTrajectoryController::SubObjectToolFrame(XScene& scene, XObject& object, float step)
{
    XMatrix frame;
    const XTrajectory trajectory(object);
    const XSelection selection = scene.Selection();
    const KQutils::Vector<int> picked = pickedSubObjects(selection);
    if (!trajectory.IsValid() || !selection.IsSubObjectEditMode() || picked.empty())
        return frame;
    const int mode = selection.EditMode();
    const int n = translationKeyCount(trajectory);
    if (mode == 1) {
        XVector3 sum(0.0f, 0.0f, 0.0f);
        for (int s : picked) {
            if (s >= 0 && s < n)
                sum.Add(keyMember(trajectory, s, KeyTranslation).Vector());
            else if (s >= n && s < 3 * n)
                sum.Add(keyMember(trajectory, (s - n) / 2, (s - n) % 2 == 0 ? KeyInputPoint : KeyOutputPoint).Vector());
        }
        // The empty selection has already returned, so the division is by at least 1.
        sum.Scale(1.0f / float(picked.size()));
        frame.SetTranslation(sum);
    } else if (mode == 2) {
        KQutils::Vector<float> arcLengths;
        trajectory.TimingHandlesArcLengthsArray().Floats(arcLengths);
        float sum = 0.0f;
        for (int h : picked)
            if (hasIndex(arcLengths, h))
                sum += arcLengths[std::size_t(h)];
        // The handles' mean arc length becomes one position on the curve: handles at 0.2 and 0.6
        // put the manipulator at 0.4. The clamp keeps it on the curve.
        const float u = std::clamp(sum / float(picked.size()), 0.0f, 1.0f);
        // onTimingToolRunSubObject scales about this value. It is stored only while the timing
        // tool is active, so other tools leave the pivot alone.
        if (scene.ActiveToolIndex() == XSceneSettings::TimingToolIndex)
            m_timingPivot = u;
        // A finite-difference tangent, taken backwards at the curve's end.
        const float k = trajectory.InverseArcLengthMap(u);
        XVector3 p, q, direction;
        trajectory.ComputePosition(u, p);
        // k and step are in key units, and the last key is at n - 1. With 4 keys, k = 2.95 and
        // step = 0.1, the forward sample at 3.05 would pass 3, so the one at 2.85 is used. The
        // subtraction is swapped as well, which keeps the direction pointing forwards.
        if (k + step <= float(n - 1)) {
            trajectory.ComputePosition(trajectory.ArcLengthMap(k + step), q);
            direction.Subtract(q, p);
        } else {
            trajectory.ComputePosition(trajectory.ArcLengthMap(k - step), q);
            direction.Subtract(p, q);
        }
        XVector3 rotation;
        // The result serves as both axis and angle, its length being the angle, and turns the
        // frame's X axis onto the curve's direction.
        rotation.RotationAxis(XVector3(1.0f, 0.0f, 0.0f), direction);
        frame.SetRotationAxisAngle(rotation, rotation.Magnitude());
        frame.SetTranslation(p);
    }
    // Everything above is in the trajectory's own space; this last product takes the frame to
    // world space.
    frame.Multiply(trajectory.WorldMatrix().Matrix());
    return frame;
}

// Keeps only the position of the tool frame, so the axes are those of the world. It goes through
// SubObjectToolFrame and so updates the timing pivot in the same way.
XMatrix XTrajectoryController::SubObjectToolFrameWorldAligned(XScene& scene, XObject& object, float step)
{
    if (!XTrajectory(object).IsValid())
        return XMatrix();
    const XMatrix frame = SubObjectToolFrame(scene, object, step);
    // Timing handles slide along the curve, so their frame keeps its tangent direction even here.
    if (scene.Selection().EditMode() == 2)
        return frame;
    XMatrix aligned;
    aligned.SetTranslation(frame.Translation());
    return aligned;
}

// Moves the weighted keys by a world-space step, then the picked tangent points whose keys stay
// still. It uses the weights and points left by the last UpdateWeights.
void XTrajectoryController::onMoveToolRunSubObject(XScene& scene, XObject& object, const XVector3& step)
{
    XTrajectory trajectory(object);
    if (!trajectory.IsValid() || scene.Selection().EditMode() != 1)
        return;
    // The axes are orthonormalised before the inversion, so the trajectory's scale doesn't enter
    // and the step is only turned: a step of length 3 is still 3 long.
    XMatrix toLocal = worldAxes(trajectory);
    toLocal.Orthonormalize();
    toLocal.Invert();
    XVector3 localStep = step;
    localStep.Rotate(toLocal);
    trajectory.EditTranslationKeyframePosition_interactive(m_keyWeights, localStep);
    // A tangent point of a key that moves has moved with it.
    KQutils::Vector<int> loose;
    // Points 4 and 5 both belong to key 2. If key 2 has weight, passing them on as well would move
    // them twice.
    for (int point : m_selectedTangentPoints) {
        const int key = point / 2;
        if (!hasIndex(m_keyWeights, key) || m_keyWeights[std::size_t(key)] < epsilon)
            loose.push_back(point);
    }
    if (!loose.empty())
        trajectory.EditTranslationKeyframeTangentsPoints_interactive(loose, localStep);
}

// Works only with drop-off on. Swirl turns the weighted keys in the manipulator's frame, while the
// other mode bends the curve from the side that BentSide names and needs no frame.
void XTrajectoryController::onRotateToolRunSubObject(XScene& scene, XObject& object, const XVector3& axis, float angle)
{
    XTrajectory trajectory(object);
    if (!trajectory.IsValid() || !DropoffEnabled().Boolean() || scene.Selection().EditMode() != 1)
        return;
    const XVector3 angles = XMatrix(axis, angle).RotationEulerAngles();
    if (RotationMode().Enumeration() == Swirl)
        trajectory.RotateTranslationKeyframePosition_interactive(m_keyWeights, localToolFrame(scene, trajectory),
                                                                 angles);
    else
        trajectory.BendTranslationKeyframePosition_interactive(m_keyWeights, angles,
                                                               BentSide().Enumeration() == EndTip);
}

// Takes the snapshot that each onScaleToolRunSubObject step starts from, so it must run once
// before them, while the curve is still unscaled.
void XTrajectoryController::onScaleToolEnterSubObject(XScene&, XObject& object)
{
    const XTrajectory trajectory(object);
    if (!trajectory.IsValid())
        return;
    // All four caches are emptied first. Without a smart-edited timing curve the timing caches
    // then stay empty, which tells the run step to leave the timing alone.
    m_cachedKeyPositions.clear();
    m_cachedTangentPoints.clear();
    m_cachedTimingInputs.clear();
    m_cachedTimingOutputs.clear();
    for (int k = 0, n = translationKeyCount(trajectory); k < n; ++k) {
        const XAttribute key = trajectory.TranslationKeyframesArray().Attribute(k);
        m_cachedKeyPositions.push_back(key.Attribute(KeyTranslation).Vector());
        // Two entries per key, input then output, so key k owns 2k and 2k + 1. The run step reads
        // them back by this rule.
        m_cachedTangentPoints.push_back(key.Attribute(KeyInputPoint).Vector());
        m_cachedTangentPoints.push_back(key.Attribute(KeyOutputPoint).Vector());
    }
    if (const std::optional<XAnimation> timing = smartEditedTimingCurve(trajectory)) {
        timing->KeyframeInputValues().Floats(m_cachedTimingInputs);
        timing->KeyframeOutputValues().Floats(m_cachedTimingOutputs);
    }
}

// Applies the whole scale of the gesture so far. For a key of weight 1 at distance 2 from the
// pivot, factors 1.5 and then 2 give 3 and then 4; without the restore the second step would give
// 6.
void XTrajectoryController::onScaleToolRunSubObject(XScene& scene, XObject& object, const XVector3& scale)
{
    XTrajectory trajectory(object);
    if (!trajectory.IsValid() || !DropoffEnabled().Boolean() || scene.Selection().EditMode() != 1)
        return;
    // The factor counts from the gesture's start: back to the curve and the
    // timing (which smart editing rewrote) as they were then.
    const int restored = std::min(translationKeyCount(trajectory), int(m_cachedKeyPositions.size()));
    for (int k = 0; k < restored; ++k) {
        const XAttribute key = trajectory.TranslationKeyframesArray().Attribute(k);
        key.Attribute(KeyTranslation).SetVector(m_cachedKeyPositions[std::size_t(k)]);
        key.Attribute(KeyInputPoint).SetVector(m_cachedTangentPoints[std::size_t(2 * k)]);
        key.Attribute(KeyOutputPoint).SetVector(m_cachedTangentPoints[std::size_t(2 * k + 1)]);
    }
    // Timing is put back only if the curve still has as many keys as were cached, since the arrays
    // are written whole. This must come before the scaling, which may rewrite the timing again.
    if (const std::optional<XAnimation> timing = smartEditedTimingCurve(trajectory);
        timing && !m_cachedTimingOutputs.empty() && int(m_cachedTimingOutputs.size()) == timing->KeyframeCount()) {
        timing->KeyframeInputValues().SetFloat(m_cachedTimingInputs);
        timing->KeyframeOutputValues().SetFloat(m_cachedTimingOutputs);
    }
    trajectory.ScaleTranslationKeyframePosition_interactive(m_keyWeights, localToolFrame(scene, trajectory), scale);
}

// Caches the timing curve's output values for the run steps. If no sampled animation drives the
// timing, the cache is left as it is.
void XTrajectoryController::onTimingToolEnterSubObject(XScene& scene, XObject& object)
{
    const XTrajectory trajectory(object);
    if (!trajectory.IsValid() || scene.Selection().EditMode() != 2)
        return;
    if (const std::optional<XAnimation> timing = drivingSampledAnimation(trajectory))
        timing->KeyframeOutputValues().Floats(m_cachedTimingToolOutputs);
}

// Both edits get the outputs cached on entry, not the current ones, along with the handle weights
// from UpdateWeights. A zero amount skips its edit; if both are set, the slide comes first.
void XTrajectoryController::onTimingToolRunSubObject(XScene& scene, XObject& object, float slide, float scale)
{
    XTrajectory trajectory(object);
    if (!trajectory.IsValid() || scene.Selection().EditMode() != 2)
        return;
    if (slide != 0.0f)
        trajectory.SlideTimingOnTrajectory_interactive(m_cachedTimingToolOutputs, m_timingWeights, slide);
    if (scale != 0.0f)
        trajectory.ScaleTimingOnTrajectory_interactive(m_cachedTimingToolOutputs, m_timingWeights, m_timingPivot,
                                                       scale);
}

// Emptied so that a later gesture whose entry caches nothing can't work from this gesture's
// values.
void XTrajectoryController::onTimingToolExitSubObject(XScene&, XObject&) { m_cachedTimingToolOutputs.clear(); }

} // namespace KQX
