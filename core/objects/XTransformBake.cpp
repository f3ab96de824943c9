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
    XSceneSettings settings = Scene().SceneSettings();
    const float start = settings.StartTime().Float();
    const float end = settings.EndTime().Float();
    // Checked before anything is cleared: a bake that cannot run must not
    // leave the target without its animation.
    if (!(end - start > 0.0f) || !(sampleRate > 0.0f) || (frame != WorldWorkingFrame && frame != LocalWorkingFrame))
        return *this;

    if (translation)
        for (XAttribute channel : {TranslationX(), TranslationY(), TranslationZ()})
            channel.ClearAnimation();
    if (rotation)
        for (XAttribute channel : {RotationX(), RotationY(), RotationZ()})
            channel.ClearAnimation();

    const int n = KQutils::roundToNearestInteger(static_cast<double>(end - start) * sampleRate);
    const float step = 1.0f / sampleRate;
    std::array<XAnimation, 3> translationCurves;
    if (translation) {
        const XAttribute channels[] = {TranslationX(), TranslationY(), TranslationZ()};
        for (int axis = 0; axis < 3; ++axis) {
            translationCurves[axis] = XAttribute(channels[axis]).CreateAnimation();
            translationCurves[axis].InitializeKeyframes(n, start, step, 0.0f, XAnimation::LinearInterpolation,
                                                        XAnimation::LinearContinuity);
        }
    }
    XAnimation rotationCurve;
    if (rotation) {
        rotationCurve = CreateRotationAnimation();
        rotationCurve.InitializeKeyframes(n, start, step, XQuaternion());
    }

    const float savedTime = settings.Time().Float();
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) * step + start;
        settings.Time().SetFloat(t);
        XVector3 position;
        XVector3 angles;
        if (frame == WorldWorkingFrame) {
            position = source.WorldTranslation();
            angles = source.WorldRotation().RotationEulerAngles();
        } else {
            position = source.LocalTranslation();
            XQuaternion q;
            q.SetRotationEulerAngles(source.LocalRotation().RotationEulerAngles());
            angles = SubtractPrePostRotation(q).RotationEulerAngles();
        }
        if (translation) {
            const float values[] = {position.X(), position.Y(), position.Z()};
            for (int axis = 0; axis < 3; ++axis)
                setSampleKey(translationCurves[axis], i, n, t, values[axis]);
        }
        if (rotation) {
            XQuaternion q;
            q.SetRotationEulerAngles(angles);
            setSampleKey(rotationCurve, i, n, t, q);
        }
    }
    settings.Time().SetFloat(savedTime);
    return *this;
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
