// KQX::XKinematicsConstraint: targets with equal weights, and driving a
// transform's channels through one matrix conversion.

#include "core/database/XDatabase.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XTransform.h"

namespace KQX {

namespace {

/// Members of an element of InputMatrices.
constexpr int MatrixMember = 0;
constexpr int WeightMember = 2;

/// Something drives one of the three channels.
bool anyDriven(const XAttribute& x, const XAttribute& y, const XAttribute& z)
{
    return x.InputObject().IsValid() || y.InputObject().IsValid() || z.InputObject().IsValid();
}

} // namespace

// Recognises two layouts: a constraint connected to the channel itself, or a matrix conversion in
// between. A channel without either driver gives an empty handle.
XKinematicsConstraint XKinematicsConstraint::Feeding(const XAttribute& channel)
{
    const XObject driver = channel.InputObject();
    if (XKinematicsConstraint direct(driver); direct.IsValid())
        return direct;
    // Constrain parents the conversion under its constraint, so the conversion's parent leads back
    // to it.
    if (XMatrixConversion(driver).IsValid())
        return XKinematicsConstraint(driver.Parent());
    return XKinematicsConstraint();
}

void XKinematicsConstraint::onInitialize()
{
    XObject::onInitialize();
    // Names are made unique among siblings, so a second constraint under one parent becomes
    // "constraint1".
    SetName(L"constraint");
}

XKinematicsConstraint& XKinematicsConstraint::ClearTargets()
{
    InputMatrices().Clear();
    return *this;
}

// Appends one element and levels the weights again, so they share a total of 1 after each call:
// one target has 1, two have 1/2 each, three have 1/3 each.
XKinematicsConstraint& XKinematicsConstraint::AddTarget(const XTransform& target)
{
    XAttribute inputs = InputMatrices();
    const int n = inputs.ArraySize();
    // A refused resize returns before any weight or connection is touched.
    if (!inputs.SetArraySize(n + 1))
        return *this;
    // The old size is the index of the new last element.
    const XAttribute element = inputs.Attribute(n);
    element.Attribute(WeightMember).SetFloat(1.0f / static_cast<float>(n + 1));
    target.WorldMatrix().ConnectOutputTo(element.Attribute(MatrixMember));
    // Earlier elements still hold the share of a smaller count, so each weight is rewritten: on
    // the second call element 0 goes from 1 to 0.5.
    const int size = inputs.ArraySize();
    for (int i = 0; i < size; ++i)
        inputs.Attribute(i).Attribute(WeightMember).SetFloat(1.0f / static_cast<float>(size));
    return *this;
}

// Settles first which channels may be driven, then rebuilds targets, parent input and conversion.
// The early returns above ClearTargets leave an existing setup as it was.
XKinematicsConstraint& XKinematicsConstraint::Constrain(const XTransform& constrained,
                                                        const KQutils::Vector<XObject>& targets, bool translation,
                                                        bool rotation)
{
    if (!IsValid() || !constrained.IsValid() || targets.empty() || (!translation && !rotation))
        return *this;
    // One driven channel rules out its whole group: an input on X alone leaves Y and Z unconnected
    // too. Any valid driver counts, including an earlier conversion of this same constraint.
    translation = translation && !anyDriven(constrained.TranslationX(), constrained.TranslationY(),
                                            constrained.TranslationZ());
    rotation = rotation && !anyDriven(constrained.RotationX(), constrained.RotationY(), constrained.RotationZ());
    if (!translation && !rotation)
        return *this;

    ClearTargets();
    for (const XObject& target : targets)
        AddTarget(XTransform(target));
    // A constraint may have served another transform before, so its parent matrix has to come from
    // the one constrained now.
    ParentWorldIn().DisconnectInput();
    ParentWorldIn().ConnectInputTo(constrained.ParentWorldMatrix());

    // One conversion per constraint: an earlier one would go on driving the
    // transform it was made for beside the new one.
    KQutils::Vector<XObject> previous;
    // ChildObjects collects into a separate list first, so deleting does not disturb the child
    // list being walked.
    ChildObjects(previous, XMatrixConversion::TypeID, IsObjectType);
    for (XObject& conversion : previous)
        conversion.Delete();

    XMatrixConversion conversion(Database().CreateObject(XMatrixConversion::TypeID));
    // On failure the targets and the parent input stay set, but no channel of the transform has
    // been connected.
    if (!conversion.IsValid())
        return *this;
    // Feeding relies on this parent link, and so does the search for earlier conversions in the
    // next call.
    conversion.SetParent(*this);
    LocalMatrix().ConnectOutputTo(conversion.InputMatrix());
    // The transform's own offsets feed the conversion as connections, not as copied numbers, so a
    // later change of an offset still reaches it.
    const std::pair<XAttribute, XAttribute> offsets[] = {
        {conversion.PreTranslationX(), constrained.PreTranslationX()},
        {conversion.PreTranslationY(), constrained.PreTranslationY()},
        {conversion.PreTranslationZ(), constrained.PreTranslationZ()},
        {conversion.PreRotationX(), constrained.PreRotationX()},
        {conversion.PreRotationY(), constrained.PreRotationY()},
        {conversion.PreRotationZ(), constrained.PreRotationZ()},
        {conversion.PostRotationX(), constrained.PostRotationX()},
        {conversion.PostRotationY(), constrained.PostRotationY()},
        {conversion.PostRotationZ(), constrained.PostRotationZ()},
    };
    // The pairs are const, so the connection is made through a copy of the handle, which names the
    // same attribute.
    for (const auto& [input, source] : offsets)
        XAttribute(input).ConnectInputTo(source);
    // Each group is connected on its own: with rotation already driven elsewhere, only the three
    // translation channels are taken.
    if (translation) {
        conversion.TranslationX().ConnectOutputTo(constrained.TranslationX());
        conversion.TranslationY().ConnectOutputTo(constrained.TranslationY());
        conversion.TranslationZ().ConnectOutputTo(constrained.TranslationZ());
    }
    if (rotation) {
        conversion.RotationX().ConnectOutputTo(constrained.RotationX());
        conversion.RotationY().ConnectOutputTo(constrained.RotationY());
        conversion.RotationZ().ConnectOutputTo(constrained.RotationZ());
    }
    return *this;
}

XKinematicsConstraint& XKinematicsConstraint::Constrain(const XTransform& constrained, const XTransform& target,
                                                        bool translation, bool rotation)
{
    // The one-element list gives the single target a weight of 1.
    return Constrain(constrained, KQutils::Vector<XObject>{target}, translation, rotation);
}

XKinematicsConstraint& XKinematicsConstraint::Constrain(const XTransform& constrained, const XTransform& target)
{
    return Constrain(constrained, target, true, true);
}

XKinematicsConstraint& XKinematicsConstraint::Constrain(const XTransform& constrained,
                                                        const KQutils::Vector<XObject>& targets)
{
    // Asks for both groups; one that is already driven still drops out in the called form.
    return Constrain(constrained, targets, true, true);
}

XKinematicsConstraint& XKinematicsConstraint::Constrain(const XTransform& constrained, const XTransform& target,
                                                        bool)
{
    return Constrain(constrained, target, true, true);
}

XKinematicsConstraint& XKinematicsConstraint::Constrain(const XTransform& constrained,
                                                        const KQutils::Vector<XObject>& targets, bool)
{
    return Constrain(constrained, targets, true, true);
}

} // namespace KQX
