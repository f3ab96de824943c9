/*
 * Applies flag changes down a definition tree, parent before members, with recursion ending at
 * non-composite definitions.
 */
#include "database/attributes/AttributeDef.h"

#include "database/attributes/CompositeAttributeDef.h"

namespace db {

std::uint64_t AttributeDef::s_flagsVersion = 0;

AttributeDef::AttributeDef(const std::wstring& name, AttributeType type, int flags, int units)
    : m_name(name), m_type(type), m_flags(flags), m_units(units)
{
}

void AttributeDef::turnOnRecursively(int bits)
{
    // Raises the shared version once per definition visited, even when the bits were already set:
    // a composite with three plain members adds 4.
    turnOn(bits);
    if (!isComposite())
        return;
    CompositeAttributeDef* composite = asComposite();
    for (int i = 0; i < composite->getAttributeDefCount(); ++i)
        composite->getAttributeDef(i)->turnOnRecursively(bits);
}

void AttributeDef::turnOffRecursively(int bits)
{
    turnOff(bits);
    // Plain definitions must leave here, since their asComposite() answers null.
    if (!isComposite())
        return;
    CompositeAttributeDef* composite = asComposite();
    for (int i = 0; i < composite->getAttributeDefCount(); ++i)
        composite->getAttributeDef(i)->turnOffRecursively(bits);
}

} // namespace db
