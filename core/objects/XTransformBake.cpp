// KQX::XTransform: baking another transform's motion into keys, and keying
// the channels of the active tool.

#include "core/objects/XTransform.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/application/XScene.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XCharacterObjects.h"
#include "platform/kqutils/StringUtils.h"

#include <array>
#include <vector>

namespace KQX {

namespace {

/// Key `index` of a curve whose keys InitializeKeyframes prepared, at
/// `time`; past the prepared keys, the key at `time` is set the general
/// way. Sample i of a bake lands on prepared key i: looking the key up by
/// its time would search the whole curve for each sample (quadratic over a
/// long bake). Both write the same key when the times agree (tested).
template <typename Value>
void setSampleKey(XAnimation& curve, int index, int preparedKeys, float time, const Value& value)
{
    if (index < preparedKeys)
        curve.EditKeyframeByAttributeIndex(index, time, value);
    else
        curve.SetKeyframe(time, value);
}

} // namespace

XTransform& XTransform::BakeAnimation(const XTransform& source, float sampleRate, WorkingFrame frame,
                                      bool translation, bool rotation)
{
    BakeAnimations({XBakePair{*this, source}}, sampleRate, frame, translation, rotation);
    return *this;
}

namespace {

/// The curves a bake writes into for one target.
struct BakeCurves {
    std::array<XAnimation, 3> translation;
    XAnimation rotation;
};

/// Replaces the baked channel groups' curves of `target` with curves of
/// `samples` prepared keys from `start`, `step` apart.
BakeCurves prepareBakeCurves(XTransform& target, int samples, float start, float step, bool translation,
                             bool rotation)
{
    if (translation)
        for (XAttribute channel : {target.TranslationX(), target.TranslationY(), target.TranslationZ()})
            channel.ClearAnimation();
    if (rotation)
        for (XAttribute channel : {target.RotationX(), target.RotationY(), target.RotationZ()})
            channel.ClearAnimation();
    BakeCurves curves;
    if (translation) {
        const XAttribute channels[] = {target.TranslationX(), target.TranslationY(), target.TranslationZ()};
        for (int axis = 0; axis < 3; ++axis) {
            curves.translation[axis] = XAttribute(channels[axis]).CreateAnimation();
            curves.translation[axis].InitializeKeyframes(samples, start, step, 0.0f, XAnimation::LinearInterpolation,
                                                         XAnimation::LinearContinuity);
        }
    }
    if (rotation) {
        curves.rotation = target.CreateRotationAnimation();
        curves.rotation.InitializeKeyframes(samples, start, step, XQuaternion());
    }
    return curves;
}

} // namespace

void XTransform::BakeAnimations(const KQutils::Vector<XBakePair>& pairs, float sampleRate, WorkingFrame frame,
                                bool translation, bool rotation)
{
    if (pairs.empty())
        return;
    XSceneSettings settings = pairs.front().target.Scene().SceneSettings();
    const float start = settings.StartTime().Float();
    const float end = settings.EndTime().Float();
    // Checked before anything is cleared: a bake that cannot run must not
    // leave the targets without their animation.
    if (!(end - start > 0.0f) || !(sampleRate > 0.0f) || (frame != WorldWorkingFrame && frame != LocalWorkingFrame))
        return;

    const int n = KQutils::roundToNearestInteger(static_cast<double>(end - start) * sampleRate);
    const float step = 1.0f / sampleRate;
    std::vector<BakeCurves> curves;
    curves.reserve(pairs.size());
    for (XBakePair pair : pairs)
        curves.push_back(prepareBakeCurves(pair.target, n, start, step, translation, rotation));

    const float savedTime = settings.Time().Float();
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) * step + start;
        settings.Time().SetFloat(t);
        for (std::size_t p = 0; p < pairs.size(); ++p) {
            const XTransform& source = pairs[p].source;
            const XTransform& target = pairs[p].target;
            XVector3 position;
            XVector3 angles;
            if (frame == WorldWorkingFrame) {
                position = source.WorldTranslation();
                angles = source.WorldRotation().RotationEulerAngles();
            } else {
                position = source.LocalTranslation();
                XQuaternion q;
                q.SetRotationEulerAngles(source.LocalRotation().RotationEulerAngles());
                angles = target.SubtractPrePostRotation(q).RotationEulerAngles();
            }
            if (translation) {
                const float values[] = {position.X(), position.Y(), position.Z()};
                for (int axis = 0; axis < 3; ++axis)
                    setSampleKey(curves[p].translation[axis], i, n, t, values[axis]);
            }
            if (rotation) {
                XQuaternion q;
                q.SetRotationEulerAngles(angles);
                setSampleKey(curves[p].rotation, i, n, t, q);
            }
        }
    }
    settings.Time().SetFloat(savedTime);
}

XTransform& XTransform::AutoSetKeyframe()
{
    const int tool = Scene().SceneSettings().ActiveTool().Enumeration();
    if (XCharacter character = Character(); character.IsValid()) {
        XTransform handed = *this;
        if (tool == XSceneSettings::MoveToolIndex)
            character.OnBeginMove(handed);
        else if (tool == XSceneSettings::RotateToolIndex)
            character.OnBeginRotate(handed);
        else if (tool == XSceneSettings::ScaleToolIndex)
            character.OnBeginScale(handed);
    }
    if (tool == XSceneSettings::MoveToolIndex) {
        for (XAttribute channel : {TranslationX(), TranslationY(), TranslationZ()})
            channel.SetKeyframe();
    } else if (tool == XSceneSettings::RotateToolIndex) {
        const int interpolation = RotationInterpolation().Enumeration();
        if (interpolation == 0) {
            XQuaternion q;
            q.SetRotationEulerAngles(XVector3(RotationX().Float(), RotationY().Float(), RotationZ().Float()));
            CreateRotationAnimation().SetKeyframe(q);
        } else if (interpolation == 1) {
            for (XAttribute channel : {RotationX(), RotationY(), RotationZ()})
                channel.SetKeyframe();
        }
    } else if (tool == XSceneSettings::ScaleToolIndex) {
        for (XAttribute channel : {ScaleX(), ScaleY(), ScaleZ()})
            channel.SetKeyframe();
    }
    return *this;
}

} // namespace KQX
