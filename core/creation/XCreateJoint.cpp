/*
 * Fills the joint options with defaults on initialisation, then on each run creates a joint, finds
 * it a parent and copies the options onto it. Parenting comes before the copying, because the
 * translation option is meant as a local one under the new parent.
 */
#include "core/creation/XCreateJoint.h"

#include "core/application/XScene.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XJoint.h"

namespace KQX {

void XCreateJoint::onInitialize()
{
    // The base defaults come first, since the lines below overwrite some of them, such as the X
    // translation.
    XCreateTransform::onInitialize();
    Characterize().SetBoolean(true);
    Visible().SetBoolean(true);
    const XColour& colour = XJoint::DefaultBoneColour;
    const float members[] = {colour.Red, colour.Green, colour.Blue, colour.Alpha};
    // The colour's members are addressed by index: red 0, green 1, blue 2, alpha 3.
    for (int member = 0; member < 4; ++member)
        Colour().Attribute(member).SetFloat(members[member]);
    TranslationX().SetFloat(0.2f);
    BoneRadius().SetFloat(XJoint::DefaultBoneRadius);
    LocatorRadius().SetFloat(XJoint::DefaultLocatorRadius);
    BoneStyle().SetEnumeration(XJoint::DefaultBoneDisplayStyle);
    AxesStyle().SetEnumeration(XJoint::DefaultAxesDisplayStyle);
    LocatorStyle().SetEnumeration(XJoint::DefaultLocatorDisplayStyle);
}

void XCreateJoint::onRun()
{
    XJoint joint(Scene().CreateObject(XJoint::TypeID));
    // The parent is read before the new joint is selected below; afterwards the selection would
    // yield the joint itself.
    const XObject parent = selectedTransform();
    placeAndDress(joint, parent, parent.SupportsType(XTransform::TypeID));
    joint.SetName(XJoint::DefaultName);
    joint.Select();
    addResult(joint);
}

void XCreateJoint::placeAndDress(XJoint& joint, const XObject& parent, bool parentTakesIt)
{
    // A parent that takes the joint wins over Characterize, which counts only when there is none.
    if (parentTakesIt) {
        joint.SetParent(parent);
    } else if (Characterize().Boolean()) {
        joint.Characterize();
        joint.Character().IsEditable().SetBoolean(true);
    } else {
        joint.SetParent(Scene().Origin());
    }
    // The translation lands as the local one under the new parent; the joint
    // keeps the pre-translation it was made with and is not reset to the
    // identity: its channels are overwritten by the options anyway.
    copyTransformOptions(joint, false);
    joint.AxesStyle().SetEnumeration(AxesStyle().Enumeration());
    joint.BoneRadius().SetFloat(BoneRadius().Float());
    joint.BoneStyle().SetEnumeration(BoneStyle().Enumeration());
    joint.LocatorRadius().SetFloat(LocatorRadius().Float());
    joint.LocatorStyle().SetEnumeration(LocatorStyle().Enumeration());
}

} // namespace KQX
