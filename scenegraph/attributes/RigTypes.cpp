/*
 * Declares the children of three settings compounds and looks them up again as typed pointers. For
 * each compound the definition's constructor adds the children under fixed indices, and the
 * attribute's constructor fetches them by the same indices, so the two lists have to change
 * together. The joint-limit block is written once, in addJointLimits and JointLimitChildren::bind,
 * and both joint compounds place it at a start index of their own.
 */
#include "scenegraph/attributes/RigTypes.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"

#include <cfloat>
#include <vector>

namespace sg {

namespace {

// The same number as UnitAngular in AttributeUnit.h, a unit whose values the core object model
// converts between internal and display units.
constexpr int AngleUnit = 9;
/// The unit code of the two retargeting switches; never converted.
constexpr int SwitchUnit = 1;

// A name's position is the stored number, so the order has to follow IKHandleMode: "Auto" is 1 in
// both. The list is built on the first call and lives until the program ends, which keeps the
// returned reference valid.
const std::vector<std::wstring>& ikHandleModeNames()
{
    static const std::vector<std::wstring> names{L"Fixed", L"Auto", L"Free"};
    return names;
}

// Follows the order of JointLimitType in the same way: "BallSocket" is 0 and "Hinge" is 1.
const std::vector<std::wstring>& jointLimitTypeNames()
{
    static const std::vector<std::wstring> names{L"BallSocket", L"Hinge"};
    return names;
}

// Takes flags before units, both plain ints, so swapping them compiles without complaint. The
// lower bound is -FLT_MAX because FLT_MIN is the smallest positive normal float, not the most
// negative one.
void addUnboundedFloat(db::CompoundAttributeDef& def, const wchar_t* name, int index, int flags, int units, float value)
{
    def.addFloat(name, index, flags, units, value, -FLT_MAX, FLT_MAX);
}

/// The ten joint-limit children from index `first` on: everything is off,
/// zero or the identity.
void addJointLimits(db::CompoundAttributeDef& def, int first, int flags)
{
    const KQP::Matrix34 identity(1);
    // The last argument is the starting value, here 0 for "BallSocket". The type, the two matrices
    // and the angles get flags 0 whatever the compound has; the `flags` parameter reaches just the
    // three Limited switches.
    def.addEnum(L"LimitType", first, 0, jointLimitTypeNames(), 0, 0);
    def.addMatrix34(L"LimitFrame", first + 1, 0, 0, identity);
    def.addMatrix34(L"LimitOffset", first + 2, 0, 0, identity);
    def.addBool(L"Swing1Limited", first + 3, flags, 0, false);
    addUnboundedFloat(def, L"Swing1Limit", first + 4, 0, AngleUnit, 0.0f);
    def.addBool(L"Swing2Limited", first + 5, flags, 0, false);
    addUnboundedFloat(def, L"Swing2Limit", first + 6, 0, AngleUnit, 0.0f);
    def.addBool(L"TwistLimited", first + 7, flags, 0, false);
    addUnboundedFloat(def, L"TwistLimit", first + 8, 0, AngleUnit, 0.0f);
    addUnboundedFloat(def, L"TwistLimitOffset", first + 9, 0, AngleUnit, 0.0f);
}

} // namespace

// Uses the same offsets as addJointLimits, so a child moved there has to move here. With `first`
// 9, Swing2Limit is child 15 and TwistLimitOffset child 18; with `first` 13 they are 19 and 22.
// The children have to exist already, since each lookup result is used at once.
void JointLimitChildren::bind(db::CompoundAttribute& owner, unsigned first)
{
    m_limitType = owner.getAttribute(first)->asEnum();
    m_limitFrame = owner.getAttribute(first + 1)->asMatrix34();
    m_limitOffset = owner.getAttribute(first + 2)->asMatrix34();
    m_swing1Limited = owner.getAttribute(first + 3)->asBool();
    m_swing1Limit = owner.getAttribute(first + 4)->asFloat();
    m_swing2Limited = owner.getAttribute(first + 5)->asBool();
    m_swing2Limit = owner.getAttribute(first + 6)->asFloat();
    m_twistLimited = owner.getAttribute(first + 7)->asBool();
    m_twistLimit = owner.getAttribute(first + 8)->asFloat();
    m_twistLimitOffset = owner.getAttribute(first + 9)->asFloat();
}

// The second argument of each call is the child index that the attribute's constructor uses below.
// A new child is best given index 11, after the last one, as inserting it earlier shifts the
// indices of those that follow.
IKHandleParamsAttributeDef::IKHandleParamsAttributeDef(const std::wstring& name, int flags, int units)
    : CompoundTypeDef(name, flags, units)
{
    const KQP::Vector3 xAxis(1.0f, 0.0f, 0.0f);
    addEnum(L"Mode", 0, 0, ikHandleModeNames(), 0, static_cast<int>(IKHandleMode::Fixed));
    addBool(L"HasPriority", 1, flags, 0, false);
    addUnboundedFloat(*this, L"Bias", 2, flags, 0, 1.0f);
    addBool(L"OrientationEnabled", 3, flags, 0, false);
    addBool(L"PointAt", 4, flags, 0, false);
    addBool(L"ActiveControlPoleVector", 5, flags, 0, false);
    addUnboundedFloat(*this, L"PoleVectorControlWeight", 6, flags, 0, 1.0f);
    // The three vectors start as the unit X axis rather than zero, so each has a usable direction
    // before anything is set.
    addVector3(L"ControlPoleVector", 7, flags, 0, xAxis);
    addVector3(L"ReferencePoleVector", 8, flags, 0, xAxis);
    addVector3(L"PointingVector", 9, flags, 0, xAxis);
    addUnboundedFloat(*this, L"PointAtBias", 10, flags, 0, 0.0f);
}

// The base constructor runs first, and the children are then fetched from it by index. Each
// as...() call has to fit the add...() call with the same index in the definition: child 7 was
// added with addVector3 and is read with asVector3.
IKHandleParamsAttribute::IKHandleParamsAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_mode = getAttribute(0)->asEnum();
    m_hasPriority = getAttribute(1)->asBool();
    m_bias = getAttribute(2)->asFloat();
    m_orientationEnabled = getAttribute(3)->asBool();
    m_pointAt = getAttribute(4)->asBool();
    m_activeControlPoleVector = getAttribute(5)->asBool();
    m_poleVectorControlWeight = getAttribute(6)->asFloat();
    m_controlPoleVector = getAttribute(7)->asVector3();
    m_referencePoleVector = getAttribute(8)->asVector3();
    m_pointingVector = getAttribute(9)->asVector3();
    m_pointAtBias = getAttribute(10)->asFloat();
}

// Children 0 to 8 are the joint's own settings and all take the compound's flags. The limits
// follow from index 9.
JointIKParamsAttributeDef::JointIKParamsAttributeDef(const std::wstring& name, int flags, int units)
    : CompoundTypeDef(name, flags, units)
{
    const KQP::Vector3 xAxis(1.0f, 0.0f, 0.0f);
    addBool(L"Enabled", 0, flags, 0, true);
    addBool(L"PreventBackwardsRotation", 1, flags, 0, true);
    addBool(L"FlipHingeAxis", 2, flags, 0, false);
    addUnboundedFloat(*this, L"Weight", 3, flags, 0, 1.0f);
    addUnboundedFloat(*this, L"OrientationWeight", 4, flags, 0, 1.0f);
    addBool(L"IsTwoBoneRoot", 5, flags, 0, false);
    addBool(L"ActiveControlPoleVector", 6, flags, 0, false);
    addVector3(L"ControlPoleVector", 7, flags, 0, xAxis);
    addVector3(L"ReferencePoleVector", 8, flags, 0, xAxis);
    // Fills indices 9 to 18, so a further child of this compound would start at 19.
    addJointLimits(*this, 9, flags);
}

JointIKParamsAttribute::JointIKParamsAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_enabled = getAttribute(0)->asBool();
    m_preventBackwardsRotation = getAttribute(1)->asBool();
    m_flipHingeAxis = getAttribute(2)->asBool();
    m_weight = getAttribute(3)->asFloat();
    m_orientationWeight = getAttribute(4)->asFloat();
    m_isTwoBoneRoot = getAttribute(5)->asBool();
    m_activeControlPoleVector = getAttribute(6)->asBool();
    m_controlPoleVector = getAttribute(7)->asVector3();
    m_referencePoleVector = getAttribute(8)->asVector3();
    // The start index has to equal the one given to addJointLimits in the definition. With 10
    // instead of 9, the limit type would be looked up at the child that holds LimitFrame.
    m_limits.bind(*this, 9);
}

// Here the compound's flags reach just the two weights and, through addJointLimits, the Limited
// switches. The other children are added with flags 0.
JointRetargetParamsAttributeDef::JointRetargetParamsAttributeDef(const std::wstring& name, int flags, int units)
    : CompoundTypeDef(name, flags, units)
{
    const KQP::Matrix34 identity(1);
    addString(L"Tag", 0, 0, 0, std::wstring());
    // Added through a template, so the node type is part of the child's type, and the attribute's
    // constructor has to ask for the same TransformNode.
    addNodePointer<TransformNode>(L"ReferenceJoint", 1, 0);
    addMatrix34(L"ReferenceFrame", 2, 0, 0, identity);
    addMatrix34(L"CentrePose", 3, 0, 0, identity);
    addBool(L"IsRigid", 4, 0, SwitchUnit, false);
    addUnboundedFloat(*this, L"OrientationWeight", 5, flags, 0, 1.0f);
    addUnboundedFloat(*this, L"PositionWeight", 6, flags, 0, 1.0f);
    addBool(L"MirrorXRotation", 7, 0, 0, false);
    addBool(L"MirrorYRotation", 8, 0, 0, false);
    addBool(L"MirrorZRotation", 9, 0, 0, false);
    addBool(L"MirrorXTranslation", 10, 0, 0, false);
    addBool(L"MirrorYTranslation", 11, 0, 0, false);
    addBool(L"MirrorZTranslation", 12, 0, 0, false);
    addJointLimits(*this, 13, flags);
    // The limits take ten indices from 13, that is 13 to 22, which makes 23 the next free one. A
    // longer limit block would push this index up, here and in the attribute's constructor.
    addBool(L"RedistributeClampedMotion", 23, 0, SwitchUnit, false);
}

JointRetargetParamsAttribute::JointRetargetParamsAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_tag = getAttribute(0)->asString();
    // The pointer child is fetched with typedChild, which names the full pointer type, where the
    // plain values go through as...() calls.
    m_referenceJoint = typedChild<db::Pointer<TransformNode>>(*this, 1);
    m_referenceFrame = getAttribute(2)->asMatrix34();
    m_centrePose = getAttribute(3)->asMatrix34();
    m_isRigid = getAttribute(4)->asBool();
    m_orientationWeight = getAttribute(5)->asFloat();
    m_positionWeight = getAttribute(6)->asFloat();
    m_mirrorXRotation = getAttribute(7)->asBool();
    m_mirrorYRotation = getAttribute(8)->asBool();
    m_mirrorZRotation = getAttribute(9)->asBool();
    m_mirrorXTranslation = getAttribute(10)->asBool();
    m_mirrorYTranslation = getAttribute(11)->asBool();
    m_mirrorZTranslation = getAttribute(12)->asBool();
    // Has to start at 13, as in the definition; the switch read next sits right behind the block.
    m_limits.bind(*this, 13);
    m_redistributeClampedMotion = getAttribute(23)->asBool();
}

} // namespace sg
