// KQX::XPhysicsJointLimit: the physics limit's defaults, whether it is
// animated, and its connections from its physics joint.

#include "core/objects/XPhysicsObjects.h"

#include "core/objects/XAttribute.h"

namespace KQX {

namespace {

/// Degrees in radians with the single-precision pi the defaults are given in.
constexpr float radians(float degrees) { return degrees * 3.1415927f / 180.0f; }

} // namespace

const std::wstring XPhysicsJointLimit::DefaultName = L"physicsJointLimit";
const std::wstring XPhysicsJointLimit::DefaultSuffix = L"Limit";
const XColour XPhysicsJointLimit::DefaultColour(0.1f, 0.45f, 0.23f, 0.6f);
// The angles are stored in radians: 45 * 3.1415927 / 180 is about 0.7854, and the 90 degrees of
// the twist give about 1.5708.
const float XPhysicsJointLimit::DefaultSwingLimitAngle = radians(45.0f);
const float XPhysicsJointLimit::DefaultTwistAngle = radians(90.0f);
const float XPhysicsJointLimit::DefaultTwistOffset = radians(0.0f);

void XPhysicsJointLimit::onInitialize()
{
    // The base goes first so that the name, colour and values below have the last word.
    XJointLimit::onInitialize();
    SetName(DefaultName);
    SetVisible(true);
    SetColour(DefaultColour);
    // The attributes are passed by value but act as handles, so the writes reach the limit itself.
    // Each bound gets stiffness 1000000, damping 0.1 and restitution 0.
    const auto bound = [](XAttribute stiffness, XAttribute damping, XAttribute restitution) {
        stiffness.SetFloat(DefaultStiffness);
        damping.SetFloat(DefaultDamping);
        restitution.SetFloat(DefaultRestitution);
    };
    Swing1Active().SetBoolean(true);
    Swing1Angle().SetFloat(DefaultSwingLimitAngle);
    bound(Swing1Stiffness(), Swing1Damping(), Swing1Restitution());
    Swing2Active().SetBoolean(true);
    Swing2Angle().SetFloat(DefaultSwingLimitAngle);
    bound(Swing2Stiffness(), Swing2Damping(), Swing2Restitution());
    TwistActive().SetBoolean(true);
    TwistAngle().SetFloat(DefaultTwistAngle);
    TwistOffset().SetFloat(DefaultTwistOffset);
    bound(LowerTwistStiffness(), LowerTwistDamping(), LowerTwistRestitution());
    bound(UpperTwistStiffness(), UpperTwistDamping(), UpperTwistRestitution());
    // The soft limits are off, but ratio 0.7 and stiffness 10000 are stored, so switching one on
    // finds usable values.
    SoftSwingActive().SetBoolean(false);
    SoftSwing1Ratio().SetFloat(DefaultSwingSoftLimitRatio);
    SoftSwing1Stiffness().SetFloat(DefaultSwingSoftLimitStiffness);
    SoftSwing2Ratio().SetFloat(DefaultSwingSoftLimitRatio);
    SoftSwing2Stiffness().SetFloat(DefaultSwingSoftLimitStiffness);
    SoftTwistActive().SetBoolean(false);
    SoftTwistRatio().SetFloat(DefaultTwistSoftRatio);
    SoftTwistStiffness().SetFloat(DefaultTwistSoftStiffness);
}

// The counterpart of XPhysicsJoint::PhysicsJointLimit: joint and limit each refer to the other, so
// a change of owner has to update both references.
XPhysicsJoint XPhysicsJointLimit::PhysicsJoint() const { return XPhysicsJoint(JointReference().ObjectRef()); }

bool XPhysicsJointLimit::IsPhysicsJointLimitAnimated() const
{
    if (!IsValid())
        return false;
    // Covers the inherited animation test first; the loop then adds the limit's own values and
    // stops at the first animated one. A new limit attribute must be added to that list to be
    // noticed.
    if (IsAnimated())
        return true;
    for (const XAttribute& attribute :
         {LimitType(), Swing1Active(), Swing1Angle(), Swing1Stiffness(), Swing1Damping(), Swing1Restitution(),
          Swing2Active(), Swing2Angle(), Swing2Stiffness(), Swing2Damping(), Swing2Restitution(), TwistActive(),
          TwistAngle(), TwistOffset(), LowerTwistStiffness(), LowerTwistDamping(), LowerTwistRestitution(),
          UpperTwistStiffness(), UpperTwistDamping(), UpperTwistRestitution(), SoftSwingActive(), SoftSwing1Ratio(),
          SoftSwing1Stiffness(), SoftSwing2Ratio(), SoftSwing2Stiffness(), SoftTwistActive(), SoftTwistRatio(),
          SoftTwistStiffness()})
        if (attribute.IsAnimated())
            return true;
    return false;
}

// Works from the joint reference, which must therefore be intact; it restores connections and not
// the reference itself.
XPhysicsJointLimit& XPhysicsJointLimit::Repair()
{
    const XPhysicsJoint joint = PhysicsJoint();
    JointWorldMatrix().ConnectInputTo(joint.WorldMatrix());
    JointLocalMatrix().ConnectInputTo(joint.LocalMatrix());
    // With a local-matrix source the translation inputs are left as they are, because connecting
    // them here would replace the matrix conversion that feeds them.
    if (joint.TransformDataSource().Enumeration() != XTransform::LocalMatrixSource) {
        TranslationX().ConnectInputTo(joint.TranslationX());
        TranslationY().ConnectInputTo(joint.TranslationY());
        TranslationZ().ConnectInputTo(joint.TranslationZ());
    }
    return *this;
}

} // namespace KQX
