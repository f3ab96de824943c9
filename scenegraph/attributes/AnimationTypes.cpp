/*
 * Defines the layout of four compound attribute types and binds typed pointers to their children.
 * Each Def constructor declares the children with a name, an index, flags and a default; the
 * matching attribute constructor then looks the same children up by index and keeps them in its
 * members. The index is the only link between the two, so a child that is added, moved or changed
 * in type has to be changed in both constructors together. The helpers at the top hold what the
 * types share: the enum names, the unbounded float range, the two children that end both key
 * types, and the zero vector.
 */
#include "scenegraph/attributes/AnimationTypes.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/attributes/QuaternionAttribute.h"

#include <cfloat>
#include <climits>
#include <vector>

namespace sg {

namespace {

// The position of a name is the enum value it stands for, so the list must keep the order of
// KeyInterpolation: "spline" is at position 2, as is KeyInterpolation::Spline. The vector is local
// to the function so that it is built on the first call; a namespace-scope vector might not be
// constructed yet when a definition asks for it during static initialisation.
const std::vector<std::wstring>& interpolationNames()
{
    static const std::vector<std::wstring> names{L"constant", L"linear", L"spline", L"external"};
    return names;
}

// Follows the order of KeyContinuity in the same way, with "linearCoupled" at position 2, and is
// built on first use for the same reason.
const std::vector<std::wstring>& continuityNames()
{
    static const std::vector<std::wstring> names{L"broken", L"linear", L"linearCoupled"};
    return names;
}

// The lower bound is -FLT_MAX because FLT_MIN is the smallest positive normal float; using it as
// the minimum would shut out zero and every negative value.
void addUnboundedFloat(db::CompoundAttributeDef& def, const wchar_t* name, int index, int flags, float value)
{
    def.addFloat(name, index, flags, 0, value, -FLT_MAX, FLT_MAX);
}

/// Children 4 and 5 of both key types.
void addKeyShape(db::CompoundAttributeDef& def, int flags)
{
    // The cast is needed because a scoped enum does not convert to int by itself. The default is
    // thus position 0 of the name list, "constant".
    def.addEnum(L"InterpolationType", 4, flags, interpolationNames(), 0, static_cast<int>(KeyInterpolation::Constant));
    // Indices 4 and 5 follow the four children, 0 to 3, that both key types declare themselves
    // before calling this helper. A fifth child of either type's own would have to go after these
    // or move them, along with the lookups in both key constructors.
    def.addEnum(L"ContinuityType", 5, flags, continuityNames(), 0, static_cast<int>(KeyContinuity::Broken));
}

/// A local origin rather than a namespace constant: node definitions build
/// these types during static initialisation, in any order across files.
KQP::Vector3 origin() { return KQP::Vector3(0.0f, 0.0f, 0.0f); }

} // namespace

// The units go to the base type only; none of the children declared here receives them.
AnimationLayerAttributeDef::AnimationLayerAttributeDef(const std::wstring& name, int flags, int units)
    : CompoundTypeDef(name, flags, units)
{
    addString(L"Label", 0, flags, 0, std::wstring());
    addUnboundedFloat(*this, L"Weight", 1, flags, 1.0f);
    // addNested takes the index before the name, the reverse of the add calls around it.
    addNested<ColourAttributeDef>(2, L"Colour", flags, 0);
    addBool(L"IsVisible", 3, flags, 0, true);
    addBool(L"IsOverride", 4, flags, 0, false);
}

// The lookups run in the constructor's body, after the CompoundAttribute base has been constructed
// from the definition, and depend on the children existing by then. The members are plain pointers
// to those children, and destroying this object does not delete what they point to.
AnimationLayerAttribute::AnimationLayerAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_label = getAttribute(0)->asString();
    m_weight = getAttribute(1)->asFloat();
    // Colour is a compound type of this library, not one of the database's basic types, so it is
    // fetched through typedChild with its class named; the class must match the one given to
    // addNested for index 2.
    m_colour = typedChild<ColourAttribute>(*this, 2);
    m_isVisible = getAttribute(3)->asBool();
    m_isOverride = getAttribute(4)->asBool();
}

// The three vectors are laid out in the order in which the curve passes them: the incoming control
// point, the key itself, the outgoing control point. With the defaults all three coincide, so a
// fresh key has tangents of zero length until its control points are set.
TranslationKeyframeAttributeDef::TranslationKeyframeAttributeDef(const std::wstring& name, int flags)
    : CompoundTypeDef(name, flags)
{
    // The whole int range is allowed, negative positions included. Each key starts at 0, so two
    // keys left at their defaults tie and their order cannot be told from this child.
    addInt(L"OrderIndex", 0, flags, 0, 0, INT_MIN, INT_MAX);
    addVector3(L"InputTangentControlPoint", 1, flags, 0, origin());
    addVector3(L"Translation", 2, flags, 0, origin());
    addVector3(L"OutputTangentControlPoint", 3, flags, 0, origin());
    addKeyShape(*this, flags);
}

// Children 0 to 3 are those declared directly in the definition's constructor; 4 and 5 come from
// addKeyShape, so a change of index there has to be repeated here.
TranslationKeyframeAttribute::TranslationKeyframeAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_orderIndex = getAttribute(0)->asInt();
    m_inputTangentControlPoint = getAttribute(1)->asVector3();
    m_translation = getAttribute(2)->asVector3();
    m_outputTangentControlPoint = getAttribute(3)->asVector3();
    // This keeps the attribute, not its value: a later change of the child is seen through the
    // pointer, and the int it holds has to be converted to compare it with a KeyInterpolation.
    m_interpolationType = getAttribute(4)->asEnum();
    m_continuityType = getAttribute(5)->asEnum();
}

// Has the same shape as the translation key, with the key's value at index 2 between its two
// tangents, but child 0 is a float position instead of an int order, so code that reads child 0
// cannot be shared between the two key types.
RotationKeyframeAttributeDef::RotationKeyframeAttributeDef(const std::wstring& name, int flags)
    : CompoundTypeDef(name, flags)
{
    addUnboundedFloat(*this, L"AttachPoint", 0, flags, 0.0f);
    addVector3(L"InputTangent", 1, flags, 0, origin());
    // The flags are handed on to the nested definition, and the rotation's default value comes
    // from QuaternionAttributeDef, not from this constructor.
    addNested<QuaternionAttributeDef>(2, L"Quaternion", flags);
    addVector3(L"OutputTangent", 3, flags, 0, origin());
    addKeyShape(*this, flags);
}

// Uses the index layout of the definition above; the accessor on each line has to suit the type
// declared at that index, such as asFloat for child 0 here where the translation key uses asInt.
RotationKeyframeAttribute::RotationKeyframeAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_attachPoint = getAttribute(0)->asFloat();
    m_inputTangent = getAttribute(1)->asVector3();
    // The nested compound is fetched by its class, as the layer's colour is, and its own
    // components are then reached through that object.
    m_quaternion = typedChild<QuaternionAttribute>(*this, 2);
    m_outputTangent = getAttribute(3)->asVector3();
    m_interpolationType = getAttribute(4)->asEnum();
    m_continuityType = getAttribute(5)->asEnum();
}

// The radius and the drop-off values are declared without a lower bound, so a negative number is
// within range here and code that uses them cannot count on the definition to exclude it. With the
// defaults the ball has zero radius and zero drop-off range.
SafeGuardAttributeDef::SafeGuardAttributeDef(const std::wstring& name, int flags) : CompoundTypeDef(name, flags)
{
    addVector3(L"BallCenter", 0, flags, 0, origin());
    addUnboundedFloat(*this, L"HardRadius", 1, flags, 0.0f);
    addUnboundedFloat(*this, L"DropOffRange", 2, flags, 0.0f);
    addUnboundedFloat(*this, L"DropOffInnerTangent", 3, flags, 0.0f);
    addUnboundedFloat(*this, L"DropOffOuterTangent", 4, flags, 0.0f);
}

// Binds the five children in the order of their declaration; four of them are floats, so swapping
// two of those indices would still compile and run but exchange their meanings.
SafeGuardAttribute::SafeGuardAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_ballCenter = getAttribute(0)->asVector3();
    m_hardRadius = getAttribute(1)->asFloat();
    m_dropOffRange = getAttribute(2)->asFloat();
    m_dropOffInnerTangent = getAttribute(3)->asFloat();
    m_dropOffOuterTangent = getAttribute(4)->asFloat();
}

} // namespace sg
