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
#include <bit>
#include <cstdint>
#include <vector>

namespace KQX {

namespace {

/// Writes the samples of a bake into a curve whose first keys
/// InitializeKeyframes prepared: sample i lands on prepared key i, as
/// EditKeyframeByAttributeIndex(i, time, value) leaves it; past the
/// prepared keys, the key at `time` is set the general way. A rotation
/// curve is prepared with a key for the last sample too: the general way
/// appends a quaternion key, a composite, which changes the graph's
/// structure and so made every walk after it, in each pair's last sample,
/// be walked and recorded afresh; it leaves the same key as the appended
/// one (the time, then the four members). Looking the key up by its time
/// would search the whole curve for each sample (quadratic over a long
/// bake). Both write the same key when the times agree (tested).
///
/// Only what differs from the prepared key is written (bit for bit): the times of a
/// float curve and its linear interpolation and continuity are already
/// the bake's, and every write of a key walks everything the curve drives
/// to mark it dirty, so that rewriting them took more than half the time
/// of a crowd's bake. The arrays are found once per curve.
class SampleKeys {
public:
    SampleKeys() = default;
    SampleKeys(const XAnimation& curve, int preparedKeys)
        : m_curve(curve), m_prepared(preparedKeys), m_times(curve.KeyframeInputValues()),
          m_values(curve.KeyframeOutputValues()), m_interpolations(curve.KeyframeInterpolations()),
          m_continuities(curve.KeyframeContinuities())
    {
    }

    void set(int index, float time, float value)
    {
        if (index >= m_prepared) {
            m_curve.SetKeyframe(time, value);
            return;
        }
        setIfDifferent(m_times, index, time);
        setIfDifferent(m_values, index, value);
        if (m_interpolations.Enumeration(index) != XAnimation::LinearInterpolation)
            m_interpolations.SetEnumeration(XAnimation::LinearInterpolation, index);
        if (m_continuities.Enumeration(index) != XAnimation::LinearContinuity)
            m_continuities.SetEnumeration(XAnimation::LinearContinuity, index);
    }

    void set(int index, float time, const XQuaternion& value)
    {
        if (index >= m_prepared) {
            m_curve.SetKeyframe(time, value);
            return;
        }
        XKeyframe key = m_curve.KeyframeByAttributeIndex(index);
        if (!key.IsValid())
            return;
        setIfDifferent(m_times, index, time);
        key.SetOutputValueQuat(value);
    }

private:
    static void setIfDifferent(XAttribute& array, int index, float value)
    {
        if (std::bit_cast<std::uint32_t>(array.Float(index)) != std::bit_cast<std::uint32_t>(value))
            array.SetFloat(value, index);
    }

    XAnimation m_curve;
    int m_prepared = 0;
    XAttribute m_times, m_values, m_interpolations, m_continuities;
};

} // namespace

XTransform& XTransform::BakeAnimation(const XTransform& source, float sampleRate, WorkingFrame frame, bool translation,
                                      bool rotation)
{
    BakeAnimations({XBakePair{*this, source}}, sampleRate, frame, translation, rotation);
    return *this;
}

namespace {

/// The curves a bake writes into for one target.
struct BakeCurves {
    std::array<SampleKeys, 3> translation;
    SampleKeys rotation;
};

/// Replaces the baked channel groups' curves of `target` with curves of
/// `samples` prepared keys from `start`, `step` apart (the rotation curve
/// one more, for the last sample).
BakeCurves prepareBakeCurves(XTransform& target, int samples, float start, float step, bool translation, bool rotation)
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
            XAnimation curve = XAttribute(channels[axis]).CreateAnimation();
            curve.InitializeKeyframes(samples, start, step, 0.0f, XAnimation::LinearInterpolation,
                                      XAnimation::LinearContinuity);
            curves.translation[axis] = SampleKeys(curve, samples);
        }
    }
    if (rotation) {
        XAnimation curve = target.CreateRotationAnimation();
        curve.InitializeKeyframes(samples + 1, start, step, XQuaternion());
        curves.rotation = SampleKeys(curve, samples + 1);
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
                    curves[p].translation[axis].set(i, t, values[axis]);
            }
            if (rotation) {
                XQuaternion q;
                q.SetRotationEulerAngles(angles);
                curves[p].rotation.set(i, t, q);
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
