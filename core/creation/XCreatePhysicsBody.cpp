/*
 * Turns the selection into physics bodies, going through a copy of it and resolving each object to
 * a physics joint, which then makes the body. If that yields no body, a free-standing joint and
 * body are built instead. Both paths copy the options onto the body before any automatic sizing,
 * so that the sizing has the last word. The new bodies are gathered in `created`, which decides on
 * the fallback and becomes the selection at the end.
 */
#include "core/creation/XCreatePhysicsBody.h"

#include "core/application/XScene.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"

namespace KQX {

namespace {

// The position is the number stored in the `Shape` option, so the order must stay as it is.
enum ShapeItem { Box, Capsule, Cylinder, Sphere };

} // namespace

void XCreatePhysicsBody::onInitialize()
{
    // The base defaults go first, so that the body's own values below replace them.
    XCreatePrimitive::onInitialize();
    AutoSize().SetBoolean(true);
    Characterize().SetBoolean(true);
    CreateChain().SetBoolean(true);
    Visible().SetBoolean(true);
    const XColour& colour = XPhysicsBody::DefaultColour;
    const float members[] = {colour.Red, colour.Green, colour.Blue, colour.Alpha};
    for (int member = 0; member < 4; ++member)
        Colour().Attribute(member).SetFloat(members[member]);
    Shape().SetEnumeration(Box);
    Width().SetFloat(0.2f);
    Height().SetFloat(0.2f);
    Length().SetFloat(0.35f);
    Radius().SetFloat(0.1f);
    DisplayStyle().SetEnumeration(1);
    HighlightStyle().SetEnumeration(0);
    Density().SetFloat(XPhysicsBody::DefaultDensity);
    Restitution().SetFloat(XPhysicsBody::DefaultRestitution);
    StaticFriction().SetFloat(XPhysicsBody::DefaultStaticFriction);
    DynamicFriction().SetFloat(XPhysicsBody::DefaultDynamicFriction);
    SkinWidth().SetFloat(XPhysicsBody::DefaultSkinWidth);
}

void XCreatePhysicsBody::copyBodyOptions(XPhysicsBody& body) const
{
    copyPrimitiveOptions(body);
    body.Density().SetFloat(Density().Float());
    body.DynamicFriction().SetFloat(DynamicFriction().Float());
    body.Restitution().SetFloat(Restitution().Float());
    body.SkinWidth().SetFloat(SkinWidth().Float());
    body.StaticFriction().SetFloat(StaticFriction().Float());
}

// The order matters here: the options are copied, the joint is lifted by the copied size, the
// driver takes over the lifted position, and automatic sizing comes last.
void XCreatePhysicsBody::createFreeStandingBody(KQutils::Vector<XObject>& created)
{
    XScene& scene = Scene();
    XPhysicsJoint joint(scene.CreateObject(XPhysicsJoint::TypeID));
    XPhysicsBody body = joint.CreatePhysicsBody();
    created.push_back(body);
    addResult(body);
    addResult(body.Parent());
    addResult(joint);

    // Stays an empty handle when `Characterize` is off; the later block that uses it tests the
    // same option. In that case the joint goes under the environment character instead.
    XCharacter character;
    if (Characterize().Boolean()) {
        character = joint.Characterize();
        character.IsEditable().SetBoolean(true);
    } else {
        joint.SetParent(scene.EnvironmentCharacter().PhysicsCharacter());
    }
    copyBodyOptions(body);
    // Reads the sizes from the body, so it must follow `copyBodyOptions`. With the defaults a box
    // is lifted by 0.2 / 2 = 0.1; any other shape is lifted by its radius, also 0.1.
    if (joint.IsValid())
        joint.TranslationY().SetFloat(Shape().Enumeration() == Box ? body.Width().Float() / 2.0f
                                                                    : body.Radius().Float());

    if (Characterize().Boolean()) {
        XJoint driver(scene.CreateObject(XJoint::TypeID));
        driver.SetParent(character.KinematicsCharacter());
        // Taken after the lift, so that joint and driver coincide when the constraint is made
        // between them.
        driver.SetWorldMatrix(joint.WorldMatrix().Matrix());
        XKinematicsConstraint constraint(scene.CreateObject(XKinematicsConstraint::TypeID));
        constraint.Constrain(joint, driver);
        addResult(character.PhysicsCharacter());
        addResult(driver);
        addResult(character.KinematicsCharacter());
        addResult(character);
    }
    if (AutoSize().Boolean())
        body.AutoSize();
}

void XCreatePhysicsBody::onRun()
{
    KQutils::Vector<XObject> created;
    KQutils::Vector<XObject> selected;
    Scene().Selection().Objects(selected);
    for (const XObject& object : selected) {
        XPhysicsJoint joint(object);
        // With `CreateChain` off a selected body is not resolved to its joint here.
        if (CreateChain().Boolean() && object.ObjectType() == XPhysicsBody::TypeID) {
            // Grow the chain: a child physics joint at the body's joint,
            // held by a (disabled) constraint, then a body on it.
            joint = XPhysicsJoint(XPhysicsBody(object).PhysicsJoint().CreateObject(XPhysicsJoint::TypeID));
            const XPhysicsConstraint constraint = joint.CreatePhysicsConstraint();
            addResult(joint);
            addResult(constraint);
        }
        if (!joint.IsValid())
            continue;
        XPhysicsBody body = joint.CreatePhysicsBody();
        created.push_back(body);
        addResult(body);
        addResult(body.Parent());
        copyBodyOptions(body);
        if (AutoSize().Boolean())
            body.AutoSize();
    }
    // Tests what was made, not what was selected: a selection of unsuitable objects also leads to
    // the free-standing body.
    if (created.empty())
        createFreeStandingBody(created);
    // Replaces the selection with the bodies alone; new joints, constraints and characters are
    // found in the results.
    Scene().Selection().Select(created);
}

} // namespace KQX
