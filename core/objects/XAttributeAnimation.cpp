// KQX::XAttribute: animation. An animation object drives an attribute
// through an ordinary connection from its output value.

#include "core/objects/XAttribute.h"
#include "core/objects/XAttributeFlags.h"

#include "core/animation/XKeyframe.h"
#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XObject.h"
#include "core/objects/XTransform.h"
#include "database/attributes/Attribute.h"

#include <string>

namespace KQX {

namespace {

/// The name of a new animation object, before the animated attribute's or
/// transform's identifier.
const std::wstring kAnimationName = L"animation";
/// The unit code of an animation's input: the scene time.
constexpr int kTimeUnits = 12;

} // namespace

// Every key is stored through a single float, so only scalar types pass. The animatable flag has
// to be set, and either the read-only or the outside-graph flag overrules it. The null test comes
// first because the definition is read through the attribute pointer.
bool XAttribute::IsAnimatable() const
{
    db::Attribute* attribute = getAttribute();
    if (!attribute || IsArrayAttribute() || IsAttributeArray())
        return false;
    const auto& definition = attribute->getDef();
    if (definition.hasFlag(kReadOnlyFlag) || definition.hasFlag(kOutsideGraphFlag) ||
        !definition.hasFlag(kAnimatableFlag))
        return false;
    if (IsComputed())
        return false;
    return IsInt() || IsBool() || IsEnum() || IsFloat() || IsDouble();
}

// The animation is not stored in the attribute. It is found each time by following the input
// connection back to the object that owns the source, so cutting that connection also loses the
// way to the animation.
XAnimation XAttribute::Animation() const
{
    if (!Object().IsValid())
        return XAnimation();
    const XAttribute input = InputAttribute();
    return input.IsValid() ? XAnimation(input.Object()) : XAnimation();
}

bool XAttribute::IsAnimated() const { return Animation().IsValid(); }

// Returns the animation already driving the attribute if there is one, so repeated keying adds to
// one animation instead of replacing it. A new one is wired as scene time to animation input, and
// animation output to this attribute.
XAnimation XAttribute::CreateAnimation()
{
    if (!Database().IsScene())
        return XAnimation(XObject::Undefined);
    if (XAnimation present = Animation(); present.IsValid())
        return present;
    XObject owner = Object();
    if (!owner.IsValid())
        return XAnimation();
    // The cast relies on the IsScene test at the top.
    XScene& scene = static_cast<XScene&>(Database());
    XAnimation animation(scene.CreateObject(XAnimation::TypeID));
    // An attribute with identifier 42 gets an animation named "animation42".
    animation.SetName(kAnimationName + std::to_wstring(AttributeID()));
    animation.SetParent(owner);
    ConnectInputTo(animation.OutputValue());
    animation.InputValue().ConnectInputTo(scene.SceneSettings().Time());
    animation.InputUnits().SetInteger(kTimeUnits);
    animation.OutputUnits().SetInteger(Units());
    return animation;
}

XKeyframe XAttribute::SetKeyframe()
{
    if (!Object().IsEditable() || !IsAnimatable())
        return XKeyframe();
    // When the transform reports that it took the key, no animation is created here and the caller
    // gets an empty keyframe, the same result as for a refusal.
    if (XTransform(Object()).SetRotationKeyframe(*this))
        return XKeyframe();
    // The time of the scene the attribute belongs to, which need not be the
    // active one.
    const XScene& owner = XSceneObject(Object()).Scene();
    // Undefined is one shared object, so it is recognised by address and not by content.
    const XScene& scene = &owner == &XScene::Undefined ? XApplication::Instance().ActiveScene() : owner;
    const float time = scene.SceneSettings().Time().Float();
    const bool real = IsFloat() || IsDouble();
    // Everything becomes a float: true is keyed as 1.0, and an enumeration value of 3 as 3.0.
    const float value = IsBool()   ? (Boolean() ? 1.0f : 0.0f)
                        : real     ? Float()
                        : IsEnum() ? static_cast<float>(Enumeration())
                                   : static_cast<float>(Integer());
    return CreateAnimation().SetKeyframe(time, value, real ? 1 : 0);
}

XKeyframe XAttribute::SetKeyframeValue(float value)
{
    if (!Object().IsEditable() || !IsAnimatable())
        return XKeyframe();
    if (XTransform(Object()).SetRotationKeyframe(*this, value))
        return XKeyframe();
    const XScene& owner = XSceneObject(Object()).Scene();
    const XScene& scene = &owner == &XScene::Undefined ? XApplication::Instance().ActiveScene() : owner;
    return CreateAnimation().SetKeyframe(scene.SceneSettings().Time().Float(), value, IsFloat() || IsDouble() ? 1 : 0);
}

XKeyframe XAttribute::SetKeyframe(float time, float value)
{
    if (!Object().IsEditable() || !IsAnimatable())
        return XKeyframe();
    return CreateAnimation().SetKeyframe(time, value);
}

XAttribute& XAttribute::DeleteEmptyAnimation()
{
    // An attribute without an animation is ruled out before the keys are counted.
    if (Object().IsEditable())
        if (const XAnimation animation = Animation(); animation.IsValid() && animation.KeyframeCount() == 0)
            DeleteAnimation();
    return *this;
}

XAttribute& XAttribute::ClearAnimation()
{
    if (IsAnimatable())
        DeleteAnimation();
    return *this;
}

XAttribute& XAttribute::DeleteAnimation()
{
    // The handle must be taken before the input is cut, since Animation finds the object through
    // that input.
    XAnimation animation = Animation();
    if (!Object().IsEditable() || !animation.IsValid())
        return *this;
    // The read brings the value up to date, so the attribute keeps what
    // the animation gives at this moment once the input is cut.
    (void)Double();
    DisconnectInput();
    // Counted after the cut, so this attribute no longer holds the animation. If one animation
    // drives attributes on two objects, the first call only detaches it and the second deletes it.
    KQutils::Vector<XObject> driven;
    animation.OutputObjects(driven);
    if (driven.empty())
        animation.Delete();
    return *this;
}

} // namespace KQX
