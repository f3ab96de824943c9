/*
 * Supplies the float family's stream and XML conversions and the compiled code of its templates.
 * The conversions hold no logic of their own: binary calls go to the shared numeric base and XML
 * calls to the element's accessors.
 */
#include "database/attributes/FloatAttribute.h"

#include "database/attributes/CompoundAttributeDef.h"
#include "database/attributes/NumericTraitsBase.h"
#include "database/attributes/ValueFamilyImpl.h"
#include "database/xml/XMLElement.h"

namespace db {

bool FloatTraits::writeBinary(OutputStream& stream, float v) { return NumericTraitsBase::writeFloat(stream, v); }

bool FloatTraits::readBinary(InputStream& stream, float& v) { return NumericTraitsBase::readFloat(stream, v); }

// Nothing is returned, so a caller cannot tell from this call whether the text gave a value.
void FloatTraits::readXMLText(const XMLElement& element, float& v) { element.getDataAsFloat(v); }

bool FloatTraits::readXMLAttribute(const XMLElement& element, const wchar_t* name, float& v)
{
    return element.getAttributeAsFloat(name, v, true);
}

// Each instantiation from here on pairs with an extern declaration at the end of the header; one
// added there needs its partner here.
template class FamilyDef<FloatTraits, ValueShape::Single>;
template class FamilyDef<FloatTraits, ValueShape::List>;
template class TypedAttribute<FloatTraits, FloatAttributeDef>;
template class FamilyAttribute<FloatTraits>;
template class TypedArrayAttribute<FloatTraits, FloatArrayAttributeDef, FloatArrayAttribute>;
template class FamilyArrayAttribute<FloatTraits>;
template class OwnDefinitionAttribute<FloatAttribute, FloatAttributeDef>;
template class DynamicTypedAttribute<FloatAttribute, FloatAttributeDef>;
template class OwnDefinitionAttribute<FloatArrayAttribute, FloatArrayAttributeDef>;
template class DynamicTypedArrayAttribute<FloatArrayAttribute, FloatArrayAttributeDef>;

void CompoundAttributeDef::addFloat(const std::wstring& name, int index, int flags, int units, float defaultValue,
                                    float minimum, float maximum)
{
    // The default goes ahead of the bounds, and all three are floats, so a swapped order would
    // compile without complaint.
    addAttributeDef(new FloatAttributeDef(name, flags, units, defaultValue, minimum, maximum),
                    static_cast<unsigned>(index));
}

void CompoundAttributeDef::addFloatArray(const std::wstring& name, int index, int flags, int units,
                                         float defaultValue, float minimum, float maximum)
{
    addAttributeDef(new FloatArrayAttributeDef(name, flags, units, defaultValue, minimum, maximum),
                    static_cast<unsigned>(index));
}

} // namespace db
