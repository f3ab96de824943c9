#include "database/attributes/FloatAttribute.h"

#include "database/attributes/CompoundAttributeDef.h"
#include "database/xml/XMLElement.h"

#include <new>

namespace db {

void FloatTraits::readXMLText(const XMLElement& element, float& v) { element.getDataAsFloat(v); }

bool FloatTraits::readXMLAttribute(const XMLElement& element, const wchar_t* name, float& v)
{
    return element.getAttributeAsFloat(name, v, true);
}

FloatAttributeDef::FloatAttributeDef(const std::wstring& name, int flags, int units, float defaultValue,
                                     float minimum, float maximum)
    : TypedValueDef(name, AT_FLOAT, flags, units, defaultValue, minimum, maximum)
{
}

Attribute* FloatAttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    if (memory)
        return new (memory) FloatAttribute(this, parent, loading);
    return new (std::nothrow) FloatAttribute(this, parent, loading);
}

unsigned FloatAttributeDef::getClassSize() const { return sizeof(FloatAttribute); }

FloatArrayAttributeDef::FloatArrayAttributeDef(const std::wstring& name, int flags, int units,
                                               float defaultElement, float minimum, float maximum)
    : TypedValueDef(name, AT_FLOAT_ARRAY, flags, units, defaultElement, minimum, maximum)
{
}

Attribute* FloatArrayAttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    if (memory)
        return new (memory) FloatArrayAttribute(this, parent, loading);
    return new (std::nothrow) FloatArrayAttribute(this, parent, loading);
}

unsigned FloatArrayAttributeDef::getClassSize() const { return sizeof(FloatArrayAttribute); }

void CompoundAttributeDef::addFloat(const std::wstring& name, int index, int flags, int units, float defaultValue,
                                    float minimum, float maximum)
{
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
