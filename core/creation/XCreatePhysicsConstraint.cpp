/*
 * Makes a physics constraint for each selected physics joint, or for the joint behind a selected
 * physics body, and sets it up from the options. A constraint comes with two helper objects, a
 * target transform that feeds its target matrix and a handle below that target, and both are
 * reached through the constraint's connections. Colour and visibility are set on the helpers as
 * well, while the remaining options go to the constraint alone. Each round ends by adding all
 * three to the results and selecting the constraint.
 */
#include "core/creation/XCreatePhysicsConstraint.h"

#include "core/application/XScene.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"

#include <utility>

namespace KQX {

void XCreatePhysicsConstraint::onInitialize()
{
    // The base defaults go first, so that the values below replace them where both set the same
    // option.
    XCreateTransform::onInitialize();
    Visible().SetBoolean(true);
    const XColour& colour = XPhysicsConstraint::DefaultColour;
    const float members[] = {colour.Red, colour.Green, colour.Blue, colour.Alpha};
    for (int member = 0; member < 4; ++member)
        Colour().Attribute(member).SetFloat(members[member]);
    // The list elements are const, so a copy is made to call the setter; being a handle, it writes
    // to the same option. All six axes start out active.
    for (const XAttribute& on : {ShowCurrentFrame(), ShowTargetFrame(), ConstraintEnabled(), TranslationXActive(),
                                 TranslationYActive(), TranslationZActive(), RotationXActive(), RotationYActive(),
                                 RotationZActive()})
        XAttribute(on).SetBoolean(true);
    // The neutral starting values: no working rotation, full target weight and an unscaled speed.
    for (const auto& [option, value] : {std::pair{WorkingRotationX(), 0.0f},
                                        std::pair{WorkingRotationY(), 0.0f},
                                        std::pair{WorkingRotationZ(), 0.0f},
                                        std::pair{TargetBlendWeight(), 1.0f},
                                        std::pair{SpeedLimit(), 0.0f},
                                        std::pair{SpeedMultiplier(), 1.0f},
                                        std::pair{RelativeSpeedLimit(), 0.0f}})
        XAttribute(option).SetFloat(value);
    ConstraintMode().SetEnumeration(XPhysicsConstraint::DefaultMode);
    // These defaults are the constants of XPhysicsConstraint, so a change there also changes what
    // this command starts with.
    for (const auto& [option, value] : {std::pair{MaximumRange(), XPhysicsConstraint::DefaultRange},
                                        std::pair{ForceLimit(), XPhysicsConstraint::DefaultForceLimit},
                                        std::pair{TorqueLimit(), XPhysicsConstraint::DefaultTorqueLimit},
                                        std::pair{TranslationStiffness(), XPhysicsConstraint::DefaultTranslationStiffness},
                                        std::pair{TranslationDamping(), XPhysicsConstraint::DefaultTranslationDamping},
                                        std::pair{RotationStiffness(), XPhysicsConstraint::DefaultRotationStiffness},
                                        std::pair{RotationDamping(), XPhysicsConstraint::DefaultRotationDamping}})
        XAttribute(option).SetFloat(value);
}

void XCreatePhysicsConstraint::onRun()
{
    // A copy: each new constraint becomes the selection while the loop runs.
    KQutils::Vector<XObject> selected;
    Scene().Selection().Objects(selected);
    for (const XObject& object : selected) {
        // A joint is used directly and a body stands for its joint; anything else is skipped. If a
        // joint and its own body are both selected, the same joint is asked for a constraint
        // twice, once for each.
        XPhysicsJoint joint(object);
        if (!joint.IsValid() && object.IsType(XPhysicsBody::TypeID))
            joint = XPhysicsBody(object).PhysicsJoint();
        if (!joint.IsValid())
            continue;
        XPhysicsConstraint constraint = joint.CreatePhysicsConstraint();
        // A joint that yields no constraint adds nothing to the results and leaves the selection
        // as it was.
        if (!constraint.IsValid())
            continue;
        // The target is not returned by the joint; it is found as the object connected to the
        // constraint's target matrix input, and the handle as its first child. This relies on how
        // `CreatePhysicsConstraint` wires and parents them, so a change there must keep the handle
        // at index 0.
        XTransform target(constraint.TargetInputMatrix().InputObject());
        XPrimitive handle(target.Child(0));

        // Fixed values, not read from the `Visible` option: the target itself is hidden, and the
        // handle stands for it in the view.
        constraint.Visible().SetBoolean(true);
        target.Visible().SetBoolean(false);
        handle.Visible().SetBoolean(true);
        // The constraint and its handle get the same colour, so that they can be recognised as
        // belonging together. The four members are red, green, blue and alpha, in the order
        // `onInitialize` fills them.
        for (int member = 0; member < 4; ++member) {
            const float value = Colour().Attribute(member).Float();
            constraint.Colour().Attribute(member).SetFloat(value);
            handle.Colour().Attribute(member).SetFloat(value);
        }
        // The transform options are not copied: the constraint keeps the
        // joint's world matrix.
        for (const auto& [from, to] : {std::pair{ShowCurrentFrame(), constraint.ShowCurrentFrame()},
                                       std::pair{ShowTargetFrame(), constraint.ShowTargetFrame()},
                                       std::pair{ConstraintEnabled(), constraint.ConstraintEnabled()},
                                       std::pair{TranslationXActive(), constraint.TranslationXActive()},
                                       std::pair{TranslationYActive(), constraint.TranslationYActive()},
                                       std::pair{TranslationZActive(), constraint.TranslationZActive()},
                                       std::pair{RotationXActive(), constraint.RotationXActive()},
                                       std::pair{RotationYActive(), constraint.RotationYActive()},
                                       std::pair{RotationZActive(), constraint.RotationZActive()}})
            XAttribute(to).SetBoolean(from.Boolean());
        // The mode is passed on as its plain number, so the option and the constraint must number
        // their modes alike.
        constraint.ConstraintMode().SetEnumeration(ConstraintMode().Enumeration());
        // Copied without range checks. An option added to the command has to be added here too, or
        // its value never reaches the constraint.
        for (const auto& [from, to] : {std::pair{WorkingRotationX(), constraint.WorkingRotationX()},
                                       std::pair{WorkingRotationY(), constraint.WorkingRotationY()},
                                       std::pair{WorkingRotationZ(), constraint.WorkingRotationZ()},
                                       std::pair{TargetBlendWeight(), constraint.TargetBlendWeight()},
                                       std::pair{SpeedLimit(), constraint.SpeedLimit()},
                                       std::pair{SpeedMultiplier(), constraint.SpeedMultiplier()},
                                       std::pair{RelativeSpeedLimit(), constraint.RelativeSpeedLimit()},
                                       std::pair{MaximumRange(), constraint.MaximumRange()},
                                       std::pair{ForceLimit(), constraint.ForceLimit()},
                                       std::pair{TorqueLimit(), constraint.TorqueLimit()},
                                       std::pair{TranslationStiffness(), constraint.TranslationStiffness()},
                                       std::pair{TranslationDamping(), constraint.TranslationDamping()},
                                       std::pair{RotationStiffness(), constraint.RotationStiffness()},
                                       std::pair{RotationDamping(), constraint.RotationDamping()}})
            XAttribute(to).SetFloat(from.Float());

        // Results come in groups of three, so with two constraints made the second one is the
        // fourth result.
        addResult(constraint);
        addResult(target);
        addResult(handle);
        // Comes last in the round, and only the constraint is selected. With several joints, the
        // constraint of the last one that yielded any stays selected.
        constraint.Select();
    }
}

} // namespace KQX
