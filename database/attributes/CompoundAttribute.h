#pragma once
/// \file
/// db::CompoundAttribute: a composite whose members are fixed by its
/// definition. All static members are built in place in one memory block,
/// in definition order (each at an offset rounded up to 16 bytes, the
/// strictest alignment of any value type); they are embedded and destroyed
/// in place with the compound. The block ends with room for the member
/// list, which serves it while the members fit. Dynamic members appended
/// later are owned and deleted on their own.

#include "database/attributes/CompositeAttribute.h"
#include "database/attributes/CompoundAttributeDef.h"

#include <cstddef>

namespace db {

class CompoundAttribute : public CompositeAttribute {
public:
    /// Builds every member of `def` in the member block.
    CompoundAttribute(CompoundAttributeDef* def, CompositeAttribute* parent, bool loading);
    /// Deletes dynamic members, destroys embedded ones in place, frees the block.
    ~CompoundAttribute() override;

    const CompoundAttribute* asCompound() const override { return this; }
    CompoundAttribute* asCompound() override { return this; }
    bool isCompound() const override { return true; }

    bool readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& namespaceID,
                      int formatVersion) override;
    bool writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root) override;
    bool readValueBinary(InputStream& stream, LoaderBinary& loader, const std::wstring& namespaceID,
                         int formatVersion) override;
    bool writeValueBinary(OutputStream& stream, SaverBinary& saver, Attribute& root) override;

    /// Whether a compound's constructor places the leaves up to its first
    /// composite member in their run directly (by default), or each through
    /// appendBuiltMember as any other member: the general path, which the
    /// tests compare the direct one with.
    static void setLeafRunPlacedDirectly(bool on) { s_leafRunPlacedDirectly = on; }
    static bool leafRunPlacedDirectly() { return s_leafRunPlacedDirectly; }

    /// The alignment and offset rounding of members inside the block.
    static constexpr std::size_t kMemberAlignment = 16;
    /// `size` rounded up to kMemberAlignment.
    static constexpr std::size_t alignedMemberSize(std::size_t size)
    {
        return (size + kMemberAlignment - 1) / kMemberAlignment * kMemberAlignment;
    }

private:
    /// The member block of a compound: its members in place, then room for
    /// the member list's `count` pointers at `listOffset`.
    struct MemberBlock {
        void* memory = nullptr;
        std::size_t size = 0;
        unsigned count = 0;
        std::size_t listOffset = 0;
    };
    static MemberBlock makeMemberBlock(CompoundAttributeDef& def);
    static MemberListAllocator<Attribute*> memberListRoom(const MemberBlock& block);
    CompoundAttribute(CompoundAttributeDef* def, CompositeAttribute* parent, bool loading, const MemberBlock& block);

    void* m_memberBlock = nullptr;
    std::size_t m_memberBlockSize = 0;
    static bool s_leafRunPlacedDirectly;
};

} // namespace db
