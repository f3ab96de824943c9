/*
 * Works out where each member of a compound lies in its block and keeps the answer until the
 * member list changes.
 */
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

const CompoundAttributeDef::MemberLayout& CompoundAttributeDef::memberLayout()
{
    // The stored version starts with all bits set while the list's starts at 0, so the first call
    // computes the layout. The returned reference is to the cache, which a later recomputation
    // overwrites.
    if (m_layoutVersion == memberListVersion())
        return m_layout;
    const int count = getAttributeDefCount();
    m_layout.members.resize(static_cast<std::size_t>(count));
    m_layout.blockSize = 0;
    for (int i = 0; i < count; ++i) {
        AttributeDef* def = getAttributeDef(static_cast<unsigned>(i));
        // The offset is the block size before this member is added, so the first member starts at
        // 0.
        m_layout.members[static_cast<std::size_t>(i)] = {def, m_layout.blockSize, !def->isComposite()};
        m_layout.blockSize += CompoundAttribute::alignedMemberSize(def->getClassSize());
    }
    m_layoutVersion = memberListVersion();
    return m_layout;
}

void CompoundAttributeDef::addCompound(CompoundAttributeDef* def, int index)
{
    addAttributeDef(def, static_cast<unsigned>(index));
}

} // namespace db
