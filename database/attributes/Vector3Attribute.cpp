#include "database/attributes/Vector3Attribute.h"

#include "database/attributes/CompoundAttributeDef.h"

#include <cmath>
#include <new>

namespace db {

float Vector3Traits::toFloat(const KQP::Vector3& v)
{
    return std::sqrt(static_cast<float>(v.x * v.x + v.y * v.y + v.z * v.z));
}

const std::wstring& Vector3Traits::toString(const KQP::Vector3& v)
{
    return sharedText<Vector3Traits>(defaultNumberText(v.x) + L' ' + defaultNumberText(v.y) + L' ' +
                                     defaultNumberText(v.z));
}

Vector3AttributeDef::Vector3AttributeDef(const std::wstring& name, int flags, int units, const KQP::Vector3& defaultValue)
    : TypedValueDef(name, AT_VECTOR3, flags, units, defaultValue)
{
}

Attribute* Vector3AttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    if (memory)
        return new (memory) Vector3Attribute(this, parent, loading);
    return new (std::nothrow) Vector3Attribute(this, parent, loading);
}

unsigned Vector3AttributeDef::getClassSize() const { return sizeof(Vector3Attribute); }

Vector3ArrayAttributeDef::Vector3ArrayAttributeDef(const std::wstring& name, int flags, int units,
                                                   const KQP::Vector3& defaultElement)
    : TypedValueDef(name, AT_VECTOR3_ARRAY, flags, units, defaultElement)
{
}

Attribute* Vector3ArrayAttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    if (memory)
        return new (memory) Vector3ArrayAttribute(this, parent, loading);
    return new (std::nothrow) Vector3ArrayAttribute(this, parent, loading);
}

unsigned Vector3ArrayAttributeDef::getClassSize() const { return sizeof(Vector3ArrayAttribute); }

void CompoundAttributeDef::addVector3(const std::wstring& name, int index, int flags, int units,
                                  const KQP::Vector3& defaultValue)
{
    addAttributeDef(new Vector3AttributeDef(name, flags, units, defaultValue), static_cast<unsigned>(index));
}

void CompoundAttributeDef::addVector3Array(const std::wstring& name, int index, int flags, int units,
                                       const KQP::Vector3& defaultValue)
{
    addAttributeDef(new Vector3ArrayAttributeDef(name, flags, units, defaultValue), static_cast<unsigned>(index));
}

} // namespace db
