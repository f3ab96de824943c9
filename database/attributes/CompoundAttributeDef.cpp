#include "database/attributes/CompoundAttributeDef.h"

#include "database/attributes/CompoundAttribute.h"

namespace db {

CompoundAttributeDef::CompoundAttributeDef(const std::wstring& name, int flags, int units)
    : CompositeAttributeDef(name, AT_COMPOUND, flags, units)
{
}

CompoundAttributeDef::CompoundAttributeDef(const std::wstring& name, AttributeType type, int flags, int units)
    : CompositeAttributeDef(name, type, flags, units)
{
}

unsigned CompoundAttributeDef::getClassSize() const { return sizeof(CompoundAttribute); }

void CompoundAttributeDef::addCompound(CompoundAttributeDef* def, int index)
{
    addAttributeDef(def, static_cast<unsigned>(index));
}

} // namespace db
