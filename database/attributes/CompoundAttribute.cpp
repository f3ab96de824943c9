/*
 * Builds a compound's members inside one allocation and tears them down again. The definition's
 * cached layout gives the offsets and size, the block is allocated before the base class is
 * constructed, and the constructor then places each member and appends it to the inherited list.
 * Destruction runs the other way: members first, then the list, then the block. Reading and
 * writing values is handed to formatgate.
 */
#include "database/attributes/CompoundAttribute.h"

#include "database/attributes/FormatGate.h"
#include "database/base/Log.h"
#include "database/base/ObjectHeap.h"

#include <new>

namespace db {

bool CompoundAttribute::s_leafRunPlacedDirectly = true;

// With class sizes 40 and 24 the members sit at offsets 0 and 48, blockSize is 80, and the pointer
// list starts at 80; with 8-byte pointers the block takes 96 bytes. A zero blockSize leaves memory
// null, which the other methods take as having no block.
CompoundAttribute::MemberBlock CompoundAttribute::makeMemberBlock(CompoundAttributeDef& def)
{
    const CompoundAttributeDef::MemberLayout& layout = def.memberLayout();
    MemberBlock block;
    if (layout.blockSize == 0)
        return block;
    block.count = static_cast<unsigned>(layout.members.size());
    block.listOffset = layout.blockSize;
    block.size = layout.blockSize + block.count * sizeof(Attribute*);
    block.memory = allocateObject(block.size);
    return block;
}

MemberListAllocator<Attribute*> CompoundAttribute::memberListRoom(const MemberBlock& block)
{
    if (!block.memory)
        return {};
    auto* room = reinterpret_cast<Attribute**>(static_cast<unsigned char*>(block.memory) + block.listOffset);
    return {room, block.count};
}

// Delegates so that the block exists before the base constructor runs, since the base receives its
// list room from it.
CompoundAttribute::CompoundAttribute(CompoundAttributeDef* def, CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading, makeMemberBlock(*def))
{
}

CompoundAttribute::CompoundAttribute(CompoundAttributeDef* def, CompositeAttribute* parent, bool loading,
                                     const MemberBlock& block)
    : CompositeAttribute(def, parent, loading, memberListRoom(block)), m_memberBlock(block.memory),
      m_memberBlockSize(block.size)
{
    if (!m_memberBlock)
        return;
    const CompoundAttributeDef::MemberLayout& layout = def->memberLayout();
    const unsigned count = block.count;
    // The count matches the room handed to the base, one pointer per planned member.
    reserveMembers(count);
    auto* memory = static_cast<unsigned char*>(m_memberBlock);
    // The leaves up to the first composite member join the run of built
    // leaves directly; appendBuiltMember places the rest (and counts any
    // leaf that still follows only built leaves).
    bool leafRun = s_leafRunPlacedDirectly && takesBuiltLeaves();
    for (unsigned i = 0; i < count; ++i) {
        const CompoundAttributeDef::MemberLayout::Member& planned = layout.members[i];
        Attribute* member = planned.def->makeAttribute(this, memory + planned.offset, loading);
        if (!member) {
            logError(L"CompoundAttribute: member '%s' could not be built", planned.def->getName().c_str());
            continue;
        }
        // The destructor tells members in the block from separately allocated ones by this flag.
        member->setInternalFlags(ATTR_INTERNAL_EMBEDDED);
        // Once false, this stays false: for leaf, leaf, compound, leaf only the first two are
        // appended directly.
        leafRun = leafRun && planned.leaf;
        if (leafRun)
            appendBuiltLeaf(member);
        else
            appendBuiltMember(member);
    }
}

CompoundAttribute::~CompoundAttribute()
{
    for (Attribute* member : members()) {
        if (!member)
            continue;
        // An embedded member has no allocation of its own, so deleting it would free memory inside
        // the block.
        if (member->isEmbedded())
            member->destruct();
        else
            delete member;
    }
    // The list may lie in the member block.
    releaseMemberList();
    // This must come last, because the members and possibly the list occupy this memory until
    // here.
    if (m_memberBlock)
        releaseObject(m_memberBlock, m_memberBlockSize);
}

} // namespace db

// The file forms of compounds belong to the formats: the loaders and
// savers read and write member lists.

namespace db {

bool CompoundAttribute::readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& namespaceID,
                                     int formatVersion)
{
    return formatgate::readCompoundMembers(loader, *this, element, namespaceID, formatVersion);
}

bool CompoundAttribute::writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root)
{
    return formatgate::writeMembers(saver, *this, writer, root);
}

// The format version is ignored here, unlike in the XML reader.
bool CompoundAttribute::readValueBinary(InputStream& stream, LoaderBinary& loader, const std::wstring& namespaceID,
                                        int)
{
    return formatgate::readMemberList(loader, *this, stream, namespaceID);
}

bool CompoundAttribute::writeValueBinary(OutputStream& stream, SaverBinary& saver, Attribute& root)
{
    return formatgate::writeMemberList(saver, *this, stream, root);
}

} // namespace db
