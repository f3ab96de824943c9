// KQX::XAttribute: animation. An animation object drives an attribute
// through an ordinary connection from its output value.

#include "core/objects/XAttribute.h"

#include "core/objects/XDependencyObjects.h"
#include "core/objects/XObject.h"
#include "database/attributes/Attribute.h"

namespace KQX {

namespace {

constexpr int kReadOnlyFlag = 16;
constexpr int kAnimatableFlag = 64;
constexpr int kOutsideGraphFlag = 512;

} // namespace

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

XAnimation XAttribute::Animation() const
{
    if (!Object().IsValid())
        return XAnimation();
    const XAttribute input = InputAttribute();
    return input.IsValid() ? XAnimation(input.Object()) : XAnimation();
}

bool XAttribute::IsAnimated() const { return Animation().IsValid(); }

XAttribute& XAttribute::ClearAnimation()
{
    if (IsAnimatable())
        DeleteAnimation();
    return *this;
}

XAttribute& XAttribute::DeleteAnimation()
{
    XAnimation animation = Animation();
    if (!Object().IsEditable() || !animation.IsValid())
        return *this;
    // The read brings the value up to date, so the attribute keeps what
    // the animation gives at this moment once the input is cut.
    (void)Double();
    DisconnectInput();
    KQutils::Vector<XObject> driven;
    animation.OutputObjects(driven);
    if (driven.empty())
        animation.Delete();
    return *this;
}

} // namespace KQX
