/*
 * Fills the options of the joint creation command with defaults and, on a run, turns them into one
 * new physics joint. The defaults come in layers: the base command writes its own first, then this
 * class replaces or adds those of a physics joint. A run creates the joint, leaves parent and
 * shared options to the inherited placeAndDress, copies the physics values pair by pair, and
 * names, selects and returns the joint last. The option attributes link the two halves, so a value
 * changed between them is the one the joint receives.
 */
#include "core/creation/XCreatePhysicsJoint.h"

#include "core/application/XScene.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XPhysicsObjects.h"

#include <utility>

namespace KQX {

void XCreatePhysicsJoint::onInitialize()
{
    // Has to come first: for an option that both levels write, the later write wins, so calling
    // the base afterwards would bring its defaults back.
    XCreateJoint::onInitialize();
    Characterize().SetBoolean(true);
    Visible().SetBoolean(true);
    // The colour option is written through its four members, so the array order matters: 0 red, 1
    // green, 2 blue, 3 alpha.
    const XColour& colour = XPhysicsJoint::DefaultColour;
    const float members[] = {colour.Red, colour.Green, colour.Blue, colour.Alpha};
    for (int member = 0; member < 4; ++member)
        Colour().Attribute(member).SetFloat(members[member]);
    TranslationX().SetFloat(DefaultTranslationX);
    BoneRadius().SetFloat(XPhysicsJoint::DefaultBoneRadius);
    LocatorRadius().SetFloat(XPhysicsJoint::DefaultLocatorRadius);
    AxesStyle().SetEnumeration(XPhysicsJoint::DefaultAxesDisplayStyle);
    BoneStyle().SetEnumeration(XPhysicsJoint::DefaultBoneDisplayStyle);
    LocatorStyle().SetEnumeration(XPhysicsJoint::DefaultLocatorDisplayStyle);
    MotionEnabled().SetBoolean(true);
    DriveEnabled().SetBoolean(false);
    ShowActiveDrive().SetBoolean(false);
    // Each pair joins an option handle to its default. The list elements are const, so a temporary
    // handle is made to call the setter; the write still reaches the option.
    for (const auto& [option, value] :
         {std::pair{LinearDamping(), XPhysicsJoint::DefaultWorldDamping},
          std::pair{AngularDamping(), XPhysicsJoint::DefaultWorldDamping},
          std::pair{SwingStiffness(), XPhysicsJoint::DefaultStiffness},
          std::pair{SwingDamping(), XPhysicsJoint::DefaultDamping},
          std::pair{TwistStiffness(), XPhysicsJoint::DefaultStiffness},
          std::pair{TwistDamping(), XPhysicsJoint::DefaultDamping},
          std::pair{DriveBlendWeight(), XPhysicsJoint::DefaultDriveBlendWeight},
          std::pair{DriveSwingStiffness(), XPhysicsJoint::DefaultDriveStiffness},
          std::pair{DriveTwistStiffness(), XPhysicsJoint::DefaultDriveStiffness},
          std::pair{DriveSwingDamping(), XPhysicsJoint::DefaultDriveDamping},
          std::pair{DriveTwistDamping(), XPhysicsJoint::DefaultDriveDamping}})
        XAttribute(option).SetFloat(value);
}

void XCreatePhysicsJoint::onRun()
{
    XPhysicsJoint joint(Scene().CreateObject(XPhysicsJoint::TypeID));
    // Only a physics joint or a physics character takes the joint; any
    // other first selection counts as none. The initial velocities stay the
    // joint's own.
    const XObject parent = selectedTransform();
    // The flag tells placeAndDress whether the selection may take the joint. With a plain
    // transform selected, `parent` is valid but both type tests fail, so the flag is false.
    placeAndDress(joint, parent,
                  parent.SupportsType(XPhysicsCharacter::TypeID) || parent.SupportsType(XPhysicsJoint::TypeID));
    for (const auto& [from, to] : {std::pair{DriveBlendWeight(), joint.DriveBlendWeight()},
                                   std::pair{DriveSwingDamping(), joint.DriveSwingDamping()},
                                   std::pair{DriveSwingStiffness(), joint.DriveSwingStiffness()},
                                   std::pair{DriveTwistDamping(), joint.DriveTwistDamping()},
                                   std::pair{DriveTwistStiffness(), joint.DriveTwistStiffness()},
                                   std::pair{AngularDamping(), joint.AngularDamping()},
                                   std::pair{LinearDamping(), joint.LinearDamping()},
                                   std::pair{SwingDamping(), joint.SwingDamping()},
                                   std::pair{SwingStiffness(), joint.SwingStiffness()},
                                   std::pair{TwistDamping(), joint.TwistDamping()},
                                   std::pair{TwistStiffness(), joint.TwistStiffness()}})
        XAttribute(to).SetFloat(from.Float());
    for (const auto& [from, to] : {std::pair{DriveEnabled(), joint.DriveEnabled()},
                                   std::pair{MotionEnabled(), joint.MotionEnabled()},
                                   std::pair{ShowActiveDrive(), joint.ShowActiveDrive()}})
        XAttribute(to).SetBoolean(from.Boolean());
    // Made unique among the siblings of its final place.
    joint.SetName(XPhysicsJoint::DefaultName);
    // Selecting has to wait until the parent is settled, because selectedTransform reads the
    // selection. Running the command again straight away therefore hangs the next joint under this
    // one.
    joint.Select();
    addResult(joint);
}

} // namespace KQX
