#pragma once
/// \file
/// The name tables of the object model: how internal object, type and
/// attribute names turn into labels for people and back, and the names of
/// the attribute types and unit kinds. Pure functions of their arguments;
/// the handles (XObject, XAttribute) and the editors call them.

#include <string>

namespace KQX {

/// The label of an object name or object type: a space goes before every
/// ASCII capital that is followed by an ASCII small letter, then white space
/// is trimmed at both ends ("PhysicsJoint" gives "Physics Joint", "IKHandle"
/// gives "IK Handle"). Texts of fewer than two characters come back as they
/// are.
std::wstring objectDisplayName(const std::wstring& name);

/// The label of an attribute name or local attribute path: "." becomes
/// " > ", "[" gets a space before it, and a capital gets a space before it
/// where a word starts (after a small letter) or where an acronym ends (a
/// capital after a capital and before a small letter); the first character
/// never does. Only ASCII letters count. White space is trimmed at both ends
/// ("rootJoint.IKParams" gives "root Joint > IK Params", "Values[3]" gives
/// "Values [3]"). Texts of fewer than two characters come back as they are.
std::wstring attributeDisplayName(const std::wstring& name);

/// The internal form of a label: every space removed ("Limit Stiffness"
/// gives "LimitStiffness"; " > " is not turned back into "."). Texts of
/// fewer than two characters come back as they are.
std::wstring internalName(const std::wstring& label);

/// The name of an attribute type 1 to 25 as the attribute handle reports it
/// (the stored names, "FloatArrat" and "DoulbrArray" included); "" for any
/// other number.
const std::wstring& attributeTypeName(int type);

/// The name of a unit code as the scene graph's attribute definitions store
/// it (sg::AttributeUnit, 0 to 21): 0 "dimensionless", 1 to 4 "external"
/// (no conversion), 5 "linear", 6 "velocity", 7 "acceleration", 8 "volume",
/// 9 "angular", 10 "angularVelocity", 11 "angularAcceleration", 12 "time",
/// 13 "mass", 14 "density", 15 "force", 16 "torque", 17 "stiffness",
/// 18 "damping", 19 "angularStiffness", 20 "angularDamping", 21 "framerate";
/// "" for any other number.
const std::wstring& unitKindName(int kind);

} // namespace KQX
