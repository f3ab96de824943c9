#include "database/attributes/CompoundAttribute.h"

#include "database/Library.h"

#include <new>

namespace db {

CompoundAttribute::CompoundAttribute(CompoundAttributeDef* def, CompositeAttribute* parent, bool loading)
    : CompositeAttribute(def, parent, loading)
{
    const int count = def->getAttributeDefCount();
    std::size_t blockSize = 0;
    for (int i = 0; i < count; ++i)
        blockSize += alignedMemberSize(def->getAttributeDef(i)->getClassSize());
    if (blockSize == 0)
        return;
    m_memberBlock = ::operator new(blockSize, std::align_val_t(kMemberAlignment));
    auto* place = static_cast<unsigned char*>(m_memberBlock);
    for (int i = 0; i < count; ++i) {
        AttributeDef* memberDef = def->getAttributeDef(i);
        Attribute* member = memberDef->makeAttribute(this, place, loading);
        if (member) {
            member->setInternalFlags(ATTR_INTERNAL_EMBEDDED);
            addAttributeUnmanaged(member);
        } else {
            logError(L"CompoundAttribute: member '%s' could not be built", memberDef->getName().c_str());
        }
        place += alignedMemberSize(memberDef->getClassSize());
    }
}

CompoundAttribute::~CompoundAttribute()
{
    for (Attribute* member : members()) {
        if (!member)
            continue;
        if (member->isEmbedded())
            member->destruct();
        else
            delete member;
    }
    if (m_memberBlock)
        ::operator delete(m_memberBlock, std::align_val_t(kMemberAlignment));
}

} // namespace db

// File forms of compounds go through the savers and loaders, which this
// library does not have yet: every call fails with one error line.

namespace db {

bool CompoundAttribute::readValueXML(XMLElement&, LoaderXML&, const std::wstring&, int)
{
    logError(L"CompoundAttribute::readValueXML() failed. XML loading is not available");
    return false;
}

bool CompoundAttribute::writeValueXML(XMLWriter&, SaverXML&, Attribute&)
{
    logError(L"CompoundAttribute::writeValueXML() failed. XML saving is not available");
    return false;
}

bool CompoundAttribute::readValueBinary(InputStream&, LoaderBinary&, const std::wstring&, int)
{
    logError(L"CompoundAttribute::readValueBinary() failed. Binary loading is not available");
    return false;
}

bool CompoundAttribute::writeValueBinary(OutputStream&, SaverBinary&, Attribute&)
{
    logError(L"CompoundAttribute::writeValueBinary() failed. Binary saving is not available");
    return false;
}

} // namespace db
