// KQX::XTransform: the animation of its channels, keyed per channel or, for
// the rotation, through one rotation curve.

#include "core/objects/XTransform.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/application/XScene.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XTransformKeyWriter.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"
#include "platform/kqutils/StringUtils.h"

#include <array>
#include <string>

namespace KQX {

namespace {

// Turns the transform's present channel values into keyed curves. Which curve a rotation uses
// depends on its interpolation: the three angles of a group share one quaternion curve, or each
// angle has a float curve of its own. The three-channel CreateRotationAnimation is the hub of the
// quaternion path: it finds or builds the shared curve, and the bulk initialiser and the
// single-key setters reach it directly or through its wrappers. Building that curve clears the
// channels' own animation, so callers read the channel values first and add the keys afterwards.
enum RotationInterpolation { QuaternionInterpolation = 0, EulerInterpolation = 1 };
constexpr int kRotationOutputMode = 1;
constexpr int kTimeUnits = 12;
constexpr int kLinear = 1;
constexpr int kCoupled = 1;

// The order is XYZ whatever the transform's RotationEulerOrder, to match the rule for
// RotationQuaternion.
XQuaternion xyzQuaternion(const XVector3& angles)
{
    XQuaternion q;
    q.SetRotationEulerAngles(angles);
    return q;
}

XVector3 values(const XAttribute& x, const XAttribute& y, const XAttribute& z)
{
    return XVector3(x.Float(), y.Float(), z.Float());
}

} // namespace

// Covers more channels than ClearAnimation clears, so this can still answer true after that call,
// for example when a scale channel is keyed.
bool XTransform::IsAnimated() const
{
    if (!IsValid())
        return false;
    for (const XAttribute& channel :
         {TranslationX(), TranslationY(), TranslationZ(), PreTranslationX(), PreTranslationY(), PreTranslationZ(),
          RotationX(), RotationY(), RotationZ(), PreRotationX(), PreRotationY(), PreRotationZ(), PostRotationX(),
          PostRotationY(), PostRotationZ(), ScaleX(), ScaleY(), ScaleZ()})
        if (channel.IsAnimated())
            return true;
    return false;
}

XTransform& XTransform::ClearAnimation()
{
    for (XAttribute channel : {TranslationX(), TranslationY(), TranslationZ(), RotationX(), RotationY(), RotationZ()})
        channel.ClearAnimation();
    return *this;
}

XTransform& XTransform::InitializeAnimation(float sampleRate)
{
    const XSceneSettings settings = Scene().SceneSettings();
    const float start = settings.StartTime().Float();
    const float end = settings.EndTime().Float();
    // Written as negated comparisons so that a NaN range or rate is refused too.
    if (!(end - start > 0.0f) || !(sampleRate > 0.0f))
        return *this;
    // The extra one is the key at the start time. A range of 2 s at 24 keys a second gives 48 + 1
    // = 49 keys; 1.03 s gives 24.72, rounded to 25, so 26 keys, the last slightly past the end
    // time.
    const int count = KQutils::roundToNearestInteger(static_cast<double>((end - start) * sampleRate)) + 1;
    const float step = 1.0f / sampleRate;
    auto sample = [&](XAttribute channel, float value) {
        channel.CreateAnimation().InitializeKeyframes(count, start, step, value, kLinear, kCoupled);
    };

    const XVector3 translation = values(TranslationX(), TranslationY(), TranslationZ());
    sample(TranslationX(), translation.X());
    sample(TranslationY(), translation.Y());
    sample(TranslationZ(), translation.Z());

    // Taken before CreateRotationAnimation, which may clear the curves these angles come from.
    const XVector3 rotation = values(RotationX(), RotationY(), RotationZ());
    const int interpolation = RotationInterpolation().Enumeration();
    if (interpolation == QuaternionInterpolation) {
        CreateRotationAnimation().InitializeKeyframes(count, start, step, xyzQuaternion(rotation));
    } else if (interpolation == EulerInterpolation) {
        sample(RotationX(), rotation.X());
        sample(RotationY(), rotation.Y());
        sample(RotationZ(), rotation.Z());
    }
    return *this;
}

// A newly built curve is returned without keys; the caller has to add them.
XAnimation XTransform::CreateRotationAnimation(XAttribute x, XAttribute y, XAttribute z)
{
    const XAnimation a = x.Animation();
    const XAnimation b = y.Animation();
    const XAnimation c = z.Animation();
    // Sharing must be complete: if X and Y are driven by one curve and Z by none, the test fails
    // and all three channels are cleared and rewired.
    if (a.IsValid() && b.IsValid() && c.IsValid() && a == b && a == c && a.OutputMode().Enumeration() != 0)
        return a;
    x.ClearAnimation();
    y.ClearAnimation();
    z.ClearAnimation();

    XScene& scene = Scene();
    XAnimation animation(Database().CreateObject(XAnimation::TypeID));
    // The id is the transform's, not the curve's, so its rotation, pre-rotation and post-rotation
    // curves are all given the same name.
    animation.SetName(L"animation" + std::to_wstring(ObjectID()));
    x.ConnectInputTo(animation.OutputValueEulerX());
    y.ConnectInputTo(animation.OutputValueEulerY());
    z.ConnectInputTo(animation.OutputValueEulerZ());
    animation.InputValue().ConnectInputTo(scene.SceneSettings().Time());
    // A nonzero mode is what the reuse test above looks for, so a later call finds this curve
    // instead of building another.
    animation.OutputMode().SetEnumeration(kRotationOutputMode);
    animation.InputUnits().SetInteger(kTimeUnits);
    return animation;
}

XAnimation XTransform::CreateRotationAnimation() { return CreateRotationAnimation(RotationX(), RotationY(), RotationZ()); }

XAnimation XTransform::CreatePreRotationAnimation()
{
    return CreateRotationAnimation(PreRotationX(), PreRotationY(), PreRotationZ());
}

XAnimation XTransform::CreatePostRotationAnimation()
{
    return CreateRotationAnimation(PostRotationX(), PostRotationY(), PostRotationZ());
}

// Both setters test the key index against every curve before writing one,
// so a missing key answers false and changes nothing.

bool XTransform::SetTranslationKeyframe(const XVector3& value, int index)
{
    return XTransformKeyWriter(*this).SetTranslationKeyframe(value, index);
}

bool XTransform::SetRotationKeyframe(const XVector3& angles, int index)
{
    return XTransformKeyWriter(*this).SetRotationKeyframe(angles, index);
}

bool XTransform::SetRotationKeyframe(const XAttribute& channel) { return keyRotationGroup(channel, nullptr); }

bool XTransform::SetRotationKeyframe(const XAttribute& channel, float value)
{
    return keyRotationGroup(channel, &value);
}

// A null `value` means the channel's present angle; a pointer is used so that an angle of 0 can
// still be passed.
bool XTransform::keyRotationGroup(const XAttribute& channel, const float* value)
{
    if (!IsValid())
        return false;
    struct Group {
        std::array<XAttribute, 3> channels;
        XAnimation (XTransform::*curve)();
    };
    // Pairs each group with the method that makes its curve, which is called only for the group
    // that matches.
    const std::array<Group, 3> groups{{
        {{RotationX(), RotationY(), RotationZ()}, &XTransform::CreateRotationAnimation},
        {{PreRotationX(), PreRotationY(), PreRotationZ()}, &XTransform::CreatePreRotationAnimation},
        {{PostRotationX(), PostRotationY(), PostRotationZ()}, &XTransform::CreatePostRotationAnimation},
    }};
    for (const Group& group : groups) {
        const auto& [x, y, z] = group.channels;
        if (!channel.Is(x) && !channel.Is(y) && !channel.Is(z))
            continue;
        // This one setting also decides how the pre- and post-rotation groups are keyed.
        const int interpolation = RotationInterpolation().Enumeration();
        const float time = Scene().SceneSettings().Time().Float();
        if (interpolation == QuaternionInterpolation) {
            // A quaternion key holds the whole group, so all three angles are needed even when one
            // changes: with (10, 20, 30) and 45 given for Y, the key is made from (10, 45, 30).
            XVector3 angles = values(x, y, z);
            if (value)
                angles.Set(channel.Is(x) ? *value : angles.X(), channel.Is(y) ? *value : angles.Y(),
                           channel.Is(z) ? *value : angles.Z());
            (this->*group.curve)().SetKeyframe(time, xyzQuaternion(angles));
            return true;
        }
        // Here only the named channel receives a key; the other two angles of the group are left
        // alone.
        if (interpolation == EulerInterpolation) {
            // Read before the new curve drives the channel.
            const float keyed = value ? *value : channel.Float();
            XAttribute keyedChannel = channel;
            keyedChannel.CreateAnimation().SetKeyframe(time, keyed, kLinear);
            return true;
        }
        return false;
    }
    return false;
}

} // namespace KQX
