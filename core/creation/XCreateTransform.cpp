/*
 * Creates one transform from the command's options and holds the helpers that derived creation
 * commands share. The options reach the new object through a table that pairs each option accessor
 * with the target's accessor, the kind of value and two flags for channels a caller may leave out.
 * A run creates the object, settles its parent, then its name and placement, and changes the
 * selection last, because the parent is read from it.
 */
#include "core/creation/XCreateTransform.h"

#include "core/application/XScene.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransform.h"

namespace KQX {

namespace {

/// How an option is copied onto the created object's attribute.
enum class OptionKind { Float, Boolean, Enumeration };

// One row of the copy table. It holds member function pointers instead of attributes, so the same
// row serves any command instance and any target. The two flags mark rows that the caller may
// leave out; a row with neither is copied on each call.
struct OptionCopy {
    XAttribute (XCreateTransform::*option)() const;
    XAttribute (XTransform::*target)() const;
    OptionKind kind;
    bool preTranslation = false;
    bool translation = false;
};

// `to` is taken by value because the accessors return temporaries and the setters need a
// modifiable handle.
void copyValue(const XAttribute& from, XAttribute to, OptionKind kind)
{
    switch (kind) {
    case OptionKind::Float:
        to.SetFloat(from.Float());
        break;
    case OptionKind::Boolean:
        to.SetBoolean(from.Boolean());
        break;
    case OptionKind::Enumeration:
        to.SetEnumeration(from.Enumeration());
        break;
    }
}

} // namespace

void XCreateTransform::onInitialize()
{
    XCommand::onInitialize();
    for (const XAttribute& flag : {Visible(), ShowAxis(), ShowHierarchy(), ShowTrajectory()})
        XAttribute(flag).SetBoolean(true);
    for (int member = 0; member < 4; ++member)
        Colour().Attribute(member).SetFloat(1.0f);
    RotationEulerOrder().SetEnumeration(0);
    RotationInterpolation().SetEnumeration(0);
    for (const XAttribute& channel : {TranslationX(), TranslationY(), TranslationZ(), RotationX(), RotationY(),
                                      RotationZ()})
        XAttribute(channel).SetFloat(0.0f);
    // Scale is kept apart from the zeroed channels: its neutral value is 1, and 0 would collapse
    // the object.
    for (const XAttribute& scale : {ScaleX(), ScaleY(), ScaleZ()})
        XAttribute(scale).SetFloat(1.0f);
    for (const XAttribute& channel : {PreTranslationX(), PreTranslationY(), PreTranslationZ(), PreRotationX(),
                                      PreRotationY(), PreRotationZ(), PostRotationX(), PostRotationY(),
                                      PostRotationZ()})
        XAttribute(channel).SetFloat(0.0f);
}

// The answer depends on the selection at the moment of the call, so a run has to ask before it
// selects what it made.
XObject XCreateTransform::selectedTransform() const
{
    return Scene().Selection().Object(XTransform::TypeID, SupportsObjectType);
}

void XCreateTransform::copyTransformOptions(XTransform& target, bool withPreTranslation, bool withTranslation) const
{
    using C = XCreateTransform;
    using T = XTransform;
    using enum OptionKind;
    // Built once and shared by later calls. The trailing values are positional: a lone `true`
    // marks a pre-translation row, `false, true` a translation row.
    static const OptionCopy copies[] = {
        {&C::ShowHierarchy, &T::ShowHierarchy, Boolean},
        {&C::Visible, &T::Visible, Boolean},
        {&C::PostRotationX, &T::PostRotationX, Float},
        {&C::PostRotationY, &T::PostRotationY, Float},
        {&C::PostRotationZ, &T::PostRotationZ, Float},
        {&C::PreRotationX, &T::PreRotationX, Float},
        {&C::PreRotationY, &T::PreRotationY, Float},
        {&C::PreRotationZ, &T::PreRotationZ, Float},
        {&C::PreTranslationX, &T::PreTranslationX, Float, true},
        {&C::PreTranslationY, &T::PreTranslationY, Float, true},
        {&C::PreTranslationZ, &T::PreTranslationZ, Float, true},
        {&C::RotationEulerOrder, &T::RotationEulerOrder, Enumeration},
        {&C::RotationInterpolation, &T::RotationInterpolation, Enumeration},
        {&C::RotationX, &T::RotationX, Float},
        {&C::RotationY, &T::RotationY, Float},
        {&C::RotationZ, &T::RotationZ, Float},
        {&C::ScaleX, &T::ScaleX, Float},
        {&C::ScaleY, &T::ScaleY, Float},
        {&C::ScaleZ, &T::ScaleZ, Float},
        {&C::ShowAxis, &T::ShowAxis, Boolean},
        {&C::ShowTrajectory, &T::ShowTrajectory, Boolean},
        {&C::TranslationX, &T::TranslationX, Float, false, true},
        {&C::TranslationY, &T::TranslationY, Float, false, true},
        {&C::TranslationZ, &T::TranslationZ, Float, false, true},
    };
    for (int member = 0; member < 4; ++member)
        target.Colour().Attribute(member).SetFloat(Colour().Attribute(member).Float());
    // Each flag affects its own three rows. Without the pre-translation but with the translation,
    // 21 of the 24 rows are copied.
    for (const OptionCopy& copy : copies)
        if ((withPreTranslation || !copy.preTranslation) && (withTranslation || !copy.translation))
            copyValue((this->*copy.option)(), (target.*copy.target)(), copy.kind);
}

void XCreateTransform::onRun()
{
    XScene& scene = Scene();
    XTransform transform(scene.CreateObject(XTransform::TypeID));
    if (const XObject parent = selectedTransform(); parent.IsValid())
        transform.SetParent(parent);
    // Named after the parent is set, so that the name is made unique among the siblings it ends up
    // with.
    transform.SetName(XTransform::DefaultName);
    // Clears the local placement before the options go on; after the copy it would wipe them.
    transform.SetIdentity();
    copyTransformOptions(transform, true);
    transform.Select();
    addResult(transform);
}

} // namespace KQX
