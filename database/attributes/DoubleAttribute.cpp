/*
 * Supplies the file forms of doubles, the one compiled copy of the family's templates, and the two
 * compound builders that add double members. The traits functions only pass values to the shared
 * numeric code or to the XML element, so the encoding is decided there.
 */
#include "database/attributes/DoubleAttribute.h"

#include "database/attributes/CompoundAttributeDef.h"
#include "database/attributes/NumericTraitsBase.h"
#include "database/attributes/ValueFamilyImpl.h"
#include "database/xml/XMLElement.h"

namespace db {

bool DoubleTraits::writeBinary(OutputStream& stream, double v) { return NumericTraitsBase::writeDouble(stream, v); }

bool DoubleTraits::readBinary(InputStream& stream, double& v) { return NumericTraitsBase::readDouble(stream, v); }

// Nothing is returned, so a caller cannot learn from this call whether the text was readable.
void DoubleTraits::readXMLText(const XMLElement& element, double& v) { element.getDataAsDouble(v); }

bool DoubleTraits::readXMLAttribute(const XMLElement& element, const wchar_t* name, double& v)
{
    return element.getAttributeAsDouble(name, v, true);
}

// These explicit instantiations pair with the extern template declarations in the header. Other
// sources that include it emit no code for these classes and link against what is generated here,
// so both lists have to name the same specializations.
template class FamilyDef<DoubleTraits, ValueShape::Single>;
template class FamilyDef<DoubleTraits, ValueShape::List>;
template class TypedAttribute<DoubleTraits, DoubleAttributeDef>;
template class FamilyAttribute<DoubleTraits>;
template class TypedArrayAttribute<DoubleTraits, DoubleArrayAttributeDef, DoubleArrayAttribute>;
template class FamilyArrayAttribute<DoubleTraits>;
template class OwnDefinitionAttribute<DoubleAttribute, DoubleAttributeDef>;
template class DynamicTypedAttribute<DoubleAttribute, DoubleAttributeDef>;
template class OwnDefinitionAttribute<DoubleArrayAttribute, DoubleArrayAttributeDef>;
template class DynamicTypedArrayAttribute<DoubleArrayAttribute, DoubleArrayAttributeDef>;

void CompoundAttributeDef::addDouble(const std::wstring& name, int index, int flags, int units, double defaultValue,
                                    double minimum, double maximum)
{
    // The new definition belongs to the compound definition from here on, even when the index or
    // name is logged as wrong.
    addAttributeDef(new DoubleAttributeDef(name, flags, units, defaultValue, minimum, maximum),
                    static_cast<unsigned>(index));
}

void CompoundAttributeDef::addDoubleArray(const std::wstring& name, int index, int flags, int units,
                                         double defaultValue, double minimum, double maximum)
{
    // minimum and maximum go to the array's definition, so one range serves the whole list.
    addAttributeDef(new DoubleArrayAttributeDef(name, flags, units, defaultValue, minimum, maximum),
                    static_cast<unsigned>(index));
}

} // namespace db
