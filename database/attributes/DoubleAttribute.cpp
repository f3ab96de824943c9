#include "database/attributes/DoubleAttribute.h"

#include "database/attributes/CompoundAttributeDef.h"
#include "database/xml/XMLElement.h"

#include <new>

namespace db {

void DoubleTraits::readXMLText(const XMLElement& element, double& v) { element.getDataAsDouble(v); }

bool DoubleTraits::readXMLAttribute(const XMLElement& element, const wchar_t* name, double& v)
{
    return element.getAttributeAsDouble(name, v, true);
}

DoubleAttributeDef::DoubleAttributeDef(const std::wstring& name, int flags, int units, double defaultValue,
                                     double minimum, double maximum)
    : TypedValueDef(name, AT_DOUBLE, flags, units, defaultValue, minimum, maximum)
{
}

Attribute* DoubleAttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    if (memory)
        return new (memory) DoubleAttribute(this, parent, loading);
    return new (std::nothrow) DoubleAttribute(this, parent, loading);
}

unsigned DoubleAttributeDef::getClassSize() const { return sizeof(DoubleAttribute); }

DoubleArrayAttributeDef::DoubleArrayAttributeDef(const std::wstring& name, int flags, int units,
                                               double defaultElement, double minimum, double maximum)
    : TypedValueDef(name, AT_DOUBLE_ARRAY, flags, units, defaultElement, minimum, maximum)
{
}

Attribute* DoubleArrayAttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    if (memory)
        return new (memory) DoubleArrayAttribute(this, parent, loading);
    return new (std::nothrow) DoubleArrayAttribute(this, parent, loading);
}

unsigned DoubleArrayAttributeDef::getClassSize() const { return sizeof(DoubleArrayAttribute); }

void CompoundAttributeDef::addDouble(const std::wstring& name, int index, int flags, int units, double defaultValue,
                                    double minimum, double maximum)
{
    addAttributeDef(new DoubleAttributeDef(name, flags, units, defaultValue, minimum, maximum),
                    static_cast<unsigned>(index));
}

void CompoundAttributeDef::addDoubleArray(const std::wstring& name, int index, int flags, int units,
                                         double defaultValue, double minimum, double maximum)
{
    addAttributeDef(new DoubleArrayAttributeDef(name, flags, units, defaultValue, minimum, maximum),
                    static_cast<unsigned>(index));
}

} // namespace db
