/*
 * Stores the option defaults in `onInitialize`, then on a run walks a copy of the selection and
 * asks each valid joint for a limit. A limit that comes back valid goes through two steps in a
 * fixed order: the options are copied onto it, then it is turned by the alignment option. The turn
 * has to come second because it replaces the moving offsets that the copy has just written. The
 * limit is then selected and added to the command's results.
 */
#include "core/creation/XCreateJointLimit.h"

#include "core/application/XScene.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XSelection.h"

#include <utility>

namespace KQX {

namespace {

// The position in the list is the number stored in the `InitialRotation` option, so AlignAutomatic
// is 0 and AlignCustom is 4. Reordering the items changes what stored options mean.
enum InitialRotationItem { AlignAutomatic, AlignXAxis, AlignYAxis, AlignZAxis, AlignCustom };
enum LimitTypeItem { BallSocket, Hinge };

} // namespace

void XCreateJointLimit::onInitialize()
{
    // The base defaults go first, so that the values below replace them where both set the same
    // option.
    XCreateTransform::onInitialize();
    Visible().SetBoolean(true);
    const XColour& colour = XJointLimit::DefaultColour;
    const float members[] = {colour.Red, colour.Green, colour.Blue, colour.Alpha};
    for (int member = 0; member < 4; ++member)
        Colour().Attribute(member).SetFloat(members[member]);
    InitialRotation().SetEnumeration(AlignAutomatic);
    // The elements of a braced list are const, so a copy is made to call the setter. An XAttribute
    // is a handle, and the copy still writes to the command's own option.
    for (const XAttribute& active : {Swing1Active(), Swing2Active(), TwistActive()})
        XAttribute(active).SetBoolean(true);
    SoftSwingActive().SetBoolean(false);
    SoftTwistActive().SetBoolean(false);
    Swing1Angle().SetFloat(XJointLimit::DefaultSwingLimitAngle);
    Swing2Angle().SetFloat(XJointLimit::DefaultSwingLimitAngle);
    TwistAngle().SetFloat(XJointLimit::DefaultTwistAngle);
    TwistOffset().SetFloat(XJointLimit::DefaultTwistOffset);
    SoftSwing1Ratio().SetFloat(XJointLimit::DefaultSwingSoftLimitRatio);
    SoftSwing2Ratio().SetFloat(XJointLimit::DefaultSwingSoftLimitRatio);
    SoftTwistRatio().SetFloat(XJointLimit::DefaultTwistSoftRatio);
}

void XCreateJointLimit::copyJointLimitOptions(XJointLimit& limit) const
{
    copyTransformOptions(limit, false, false);
    limit.LimitType().SetEnumeration(LimitType().Enumeration());
    // Values are passed on as they are, with no range check. The moving offsets matter most for
    // AlignCustom, the case in which no later step turns the limit.
    for (const auto& [from, to] : {std::pair{MovingOffsetX(), limit.MovingOffsetX()},
                                   std::pair{MovingOffsetY(), limit.MovingOffsetY()},
                                   std::pair{MovingOffsetZ(), limit.MovingOffsetZ()},
                                   std::pair{SoftSwing1Ratio(), limit.SoftSwing1Ratio()},
                                   std::pair{SoftSwing2Ratio(), limit.SoftSwing2Ratio()},
                                   std::pair{SoftTwistRatio(), limit.SoftTwistRatio()},
                                   std::pair{Swing1Angle(), limit.Swing1Angle()},
                                   std::pair{Swing2Angle(), limit.Swing2Angle()},
                                   std::pair{TwistAngle(), limit.TwistAngle()},
                                   std::pair{TwistOffset(), limit.TwistOffset()}})
        XAttribute(to).SetFloat(from.Float());
    for (const auto& [from, to] : {std::pair{ShowFixedAxes(), limit.ShowFixedAxes()},
                                   std::pair{ShowMovingAxes(), limit.ShowMovingAxes()},
                                   std::pair{SoftSwingActive(), limit.SoftSwingActive()},
                                   std::pair{SoftTwistActive(), limit.SoftTwistActive()},
                                   std::pair{Swing1Active(), limit.Swing1Active()},
                                   std::pair{Swing2Active(), limit.Swing2Active()},
                                   std::pair{TwistActive(), limit.TwistActive()}})
        XAttribute(to).SetBoolean(from.Boolean());
}

void XCreateJointLimit::alignJointLimit(XJointLimit& limit) const
{
    // -1 means "do not turn". It remains for AlignCustom, for an unlisted rotation value, and for
    // AlignAutomatic with a limit type that is neither BallSocket nor Hinge. For example,
    // AlignAutomatic with Hinge gives YAxis, while AlignZAxis gives ZAxis whatever the limit type.
    int axis = -1;
    switch (InitialRotation().Enumeration()) {
    case AlignAutomatic:
        if (const int type = LimitType().Enumeration(); type == BallSocket)
            axis = XAxis;
        else if (type == Hinge)
            axis = YAxis;
        break;
    case AlignXAxis:
        axis = XAxis;
        break;
    case AlignYAxis:
        axis = YAxis;
        break;
    case AlignZAxis:
        axis = ZAxis;
        break;
    default: // AlignCustom: the copied moving offsets stand.
        break;
    }
    if (axis >= 0)
        limit.AlignJointLimit(static_cast<XDirection>(axis), AlignToFirstChild);
}

void XCreateJointLimit::onRun()
{
    // A copy: each new limit becomes the selection while the loop runs.
    KQutils::Vector<XObject> selected;
    Scene().Selection().Objects(selected);
    for (const XObject& object : selected) {
        XJoint joint(object);
        // Selected objects that are not joints are passed over without an error.
        if (!joint.IsValid())
            continue;
        // A joint that has a limit already, or is a physics joint, makes
        // none: it adds no (empty) result, so the command answers the first
        // limit actually made.
        XJointLimit limit = joint.CreateJointLimit();
        if (!limit.IsValid())
            continue;
        copyJointLimitOptions(limit);
        alignJointLimit(limit);
        limit.Select();
        addResult(limit);
    }
}

} // namespace KQX
