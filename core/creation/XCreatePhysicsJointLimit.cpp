/*
 * Creates limits for the selected physics joints and fills them from the command's options. The
 * defaults are written over those of the plain joint limit command. A run walks a snapshot of the
 * selection, asks each physics joint for a new limit and takes it through option copy, alignment,
 * selection and result, in that order. Other objects, and joints that hand back no limit, are
 * passed over without ending the loop.
 */
#include "core/creation/XCreatePhysicsJointLimit.h"

#include "core/application/XScene.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"

#include <utility>

namespace KQX {

void XCreatePhysicsJointLimit::onInitialize()
{
    // The base defaults go in first so that the physics limit's own values below replace them
    // where both write the same option.
    XCreateJointLimit::onInitialize();
    Visible().SetBoolean(true);
    const XColour& colour = XPhysicsJointLimit::DefaultColour;
    const float members[] = {colour.Red, colour.Green, colour.Blue, colour.Alpha};
    for (int member = 0; member < 4; ++member)
        Colour().Attribute(member).SetFloat(members[member]);
    for (const XAttribute& active : {Swing1Active(), Swing2Active(), TwistActive()})
        XAttribute(active).SetBoolean(true);
    // The soft limits start switched off, but their ratios and stiffness are still filled below,
    // so switching one on is enough to get a working set of values.
    SoftSwingActive().SetBoolean(false);
    SoftTwistActive().SetBoolean(false);
    Swing1Angle().SetFloat(XPhysicsJointLimit::DefaultSwingLimitAngle);
    Swing2Angle().SetFloat(XPhysicsJointLimit::DefaultSwingLimitAngle);
    TwistAngle().SetFloat(XPhysicsJointLimit::DefaultTwistAngle);
    TwistOffset().SetFloat(XPhysicsJointLimit::DefaultTwistOffset);
    SoftSwing1Ratio().SetFloat(XPhysicsJointLimit::DefaultSwingSoftLimitRatio);
    SoftSwing2Ratio().SetFloat(XPhysicsJointLimit::DefaultSwingSoftLimitRatio);
    SoftTwistRatio().SetFloat(XPhysicsJointLimit::DefaultTwistSoftRatio);
    // One row per hard limit side, with the columns stiffness, damping, restitution. The loop
    // tells the columns apart by position alone, so a new row must keep that order.
    const XAttribute sides[][3] = {{Swing1Stiffness(), Swing1Damping(), Swing1Restitution()},
                                   {Swing2Stiffness(), Swing2Damping(), Swing2Restitution()},
                                   {LowerTwistStiffness(), LowerTwistDamping(), LowerTwistRestitution()},
                                   {UpperTwistStiffness(), UpperTwistDamping(), UpperTwistRestitution()}};
    for (const auto& side : sides) {
        XAttribute(side[0]).SetFloat(XPhysicsJointLimit::DefaultStiffness);
        XAttribute(side[1]).SetFloat(XPhysicsJointLimit::DefaultDamping);
        XAttribute(side[2]).SetFloat(XPhysicsJointLimit::DefaultRestitution);
    }
    // The soft limits have a stiffness but no damping or restitution option, so they don't fit the
    // three-column table above.
    SoftSwing1Stiffness().SetFloat(XPhysicsJointLimit::DefaultSwingSoftLimitStiffness);
    SoftSwing2Stiffness().SetFloat(XPhysicsJointLimit::DefaultSwingSoftLimitStiffness);
    SoftTwistStiffness().SetFloat(XPhysicsJointLimit::DefaultTwistSoftStiffness);
}

void XCreatePhysicsJointLimit::copyPhysicsLimitOptions(XPhysicsJointLimit& limit) const
{
    // The list below holds just the 15 floats that a physics limit adds. Without this call the
    // settings shared with a plain joint limit would stay as the new limit was created.
    copyJointLimitOptions(limit);
    for (const auto& [from, to] : {std::pair{LowerTwistDamping(), limit.LowerTwistDamping()},
                                   std::pair{LowerTwistRestitution(), limit.LowerTwistRestitution()},
                                   std::pair{LowerTwistStiffness(), limit.LowerTwistStiffness()},
                                   std::pair{SoftSwing1Stiffness(), limit.SoftSwing1Stiffness()},
                                   std::pair{SoftSwing2Stiffness(), limit.SoftSwing2Stiffness()},
                                   std::pair{SoftTwistStiffness(), limit.SoftTwistStiffness()},
                                   std::pair{Swing1Damping(), limit.Swing1Damping()},
                                   std::pair{Swing1Restitution(), limit.Swing1Restitution()},
                                   std::pair{Swing1Stiffness(), limit.Swing1Stiffness()},
                                   std::pair{Swing2Damping(), limit.Swing2Damping()},
                                   std::pair{Swing2Restitution(), limit.Swing2Restitution()},
                                   std::pair{Swing2Stiffness(), limit.Swing2Stiffness()},
                                   std::pair{UpperTwistDamping(), limit.UpperTwistDamping()},
                                   std::pair{UpperTwistRestitution(), limit.UpperTwistRestitution()},
                                   std::pair{UpperTwistStiffness(), limit.UpperTwistStiffness()}})
        XAttribute(to).SetFloat(from.Float());
}

void XCreatePhysicsJointLimit::onRun()
{
    // A copy: each new limit becomes the selection while the loop runs.
    KQutils::Vector<XObject> selected;
    Scene().Selection().Objects(selected);
    for (const XObject& object : selected) {
        // The conversion doubles as the type test: an object that is no physics joint gives an
        // invalid handle and is skipped.
        XPhysicsJoint joint(object);
        if (!joint.IsValid())
            continue;
        // A joint that has a limit already keeps it untouched and adds no
        // (empty) result, so the command answers the first limit made.
        XPhysicsJointLimit limit = joint.CreatePhysicsJointLimit();
        if (!limit.IsValid())
            continue;
        copyPhysicsLimitOptions(limit);
        // Aligning after the copy keeps the option values from overwriting what the alignment
        // sets.
        alignJointLimit(limit);
        limit.Select();
        // Results gather over the whole loop while the selection moves on. With three joints
        // selected, the second already limited, the first and third limits are returned and the
        // third joint's limit stays selected.
        addResult(limit);
    }
}

} // namespace KQX
