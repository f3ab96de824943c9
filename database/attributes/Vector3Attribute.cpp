/*
 * Supplies the conversions and file forms particular to KQP::Vector3 and compiles the value
 * templates for that type. The templates are parameterised on Vector3Traits; its binary functions
 * forward to NumericTraitsBase and its XML reader to XMLElement, so no byte or element layout is
 * decided here. The CompoundAttributeDef methods at the end create the family's definitions and
 * add them to a compound.
 */
#include "database/attributes/Vector3Attribute.h"

#include "database/attributes/CompoundAttributeDef.h"
#include "database/attributes/NumericTraitsBase.h"
#include "database/attributes/ScalarConversions.h"
#include "database/attributes/ValueFamilyImpl.h"
#include "database/xml/XMLElement.h"

#include <cmath>

namespace db {

float Vector3Traits::toFloat(const KQP::Vector3& v)
{
    // (3, 4, 0) gives sqrt(9 + 16 + 0) = 5, so the direction is lost and the value cannot be
    // rebuilt from the float.
    return std::sqrt(static_cast<float>(v.x * v.x + v.y * v.y + v.z * v.z));
}

const std::wstring& Vector3Traits::toString(const KQP::Vector3& v)
{
    // The joined text is a temporary; sharedText supplies the string that can be returned by
    // reference.
    return sharedText<Vector3Traits>(defaultNumberText(v.x) + L' ' + defaultNumberText(v.y) + L' ' +
                                     defaultNumberText(v.z));
}

const KQP::Matrix34& Vector3Traits::toMatrix34(const KQP::Vector3& v) { return sharedRowsMatrix34<Vector3Traits>(v); }

const KQP::Quat& Vector3Traits::toQuaternion(const KQP::Vector3&) { return identityQuaternion(); }

bool Vector3Traits::writeBinary(OutputStream& stream, const KQP::Vector3& v)
{
    return NumericTraitsBase::writeVector3(stream, v);
}

bool Vector3Traits::readBinary(InputStream& stream, KQP::Vector3& v)
{
    return NumericTraitsBase::readVector3(stream, v);
}

bool Vector3Traits::readXMLValue(const XMLElement& element, KQP::Vector3& v) { return element.getDataAsVector3(v); }

// These pair with the extern template declarations in the header, which stop other units from
// instantiating the members themselves. Removing one here leaves those units with unresolved
// symbols.
template class FamilyDef<Vector3Traits, ValueShape::Single>;
template class FamilyDef<Vector3Traits, ValueShape::List>;
template class TypedAttribute<Vector3Traits, Vector3AttributeDef>;
template class FamilyAttribute<Vector3Traits>;
template class TypedArrayAttribute<Vector3Traits, Vector3ArrayAttributeDef, Vector3ArrayAttribute>;
template class FamilyArrayAttribute<Vector3Traits>;
template class OwnDefinitionAttribute<Vector3Attribute, Vector3AttributeDef>;
template class DynamicTypedAttribute<Vector3Attribute, Vector3AttributeDef>;
template class OwnDefinitionAttribute<Vector3ArrayAttribute, Vector3ArrayAttributeDef>;
template class DynamicTypedArrayAttribute<Vector3ArrayAttribute, Vector3ArrayAttributeDef>;

void CompoundAttributeDef::addVector3(const std::wstring& name, int index, int flags, int units,
                                      const KQP::Vector3& defaultValue)
{
    // The cast wraps a negative index: -1 arrives as the largest unsigned value.
    addAttributeDef(new Vector3AttributeDef(name, flags, units, defaultValue), static_cast<unsigned>(index));
}

void CompoundAttributeDef::addVector3Array(const std::wstring& name, int index, int flags, int units,
                                           const KQP::Vector3& defaultValue)
{
    // The default is one vector, not a list, although the definition describes an array.
    addAttributeDef(new Vector3ArrayAttributeDef(name, flags, units, defaultValue), static_cast<unsigned>(index));
}

} // namespace db
