#pragma once
/// \file
/// db::CompositeAttributeDef: a definition with an ordered list of owned
/// member definitions (position i is member i of every instance) and a
/// lookup of a member's position by name through a block hash table keyed by
/// the name's 32-bit hash. A hit in the table is confirmed against the
/// member's name, so two names with one hash never answer each other's index.

#include "database/attributes/AttributeDef.h"
#include "database/kqtl/BlockHashTable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace db {

class CompositeAttributeDef : public AttributeDef {
public:
    /// An empty member list; the lookup table uses the allocator that is
    /// current now.
    CompositeAttributeDef(const std::wstring& name, AttributeType type, int flags, int units);
    CompositeAttributeDef(const CompositeAttributeDef&) = delete;
    CompositeAttributeDef& operator=(const CompositeAttributeDef&) = delete;
    /// Deletes every member definition and returns the table's blocks.
    ~CompositeAttributeDef() override;

    const CompositeAttributeDef* asComposite() const override { return this; }
    CompositeAttributeDef* asComposite() override { return this; }
    bool isComposite() const override { return true; }

    int getAttributeDefCount() const { return static_cast<int>(m_memberDefs.size()); }
    /// Member definition i; null when i is not below the count.
    AttributeDef* getAttributeDef(unsigned i);
    const AttributeDef* getAttributeDef(unsigned i) const;

    /// The index of the member definition with exactly this name, or -1.
    int findAttributeIndex(const wchar_t* name);
    /// The same answer as findAttributeIndex(name), trying the member at
    /// `guess` first: when it carries the name and no two members share a
    /// name, it is answered without hashing. Readers of a member list pass
    /// the index after the last member found, since savers write members in
    /// definition order.
    int findAttributeIndex(const std::wstring& name, int guess);

    /// Deletes every member definition and empties the list (library end).
    void shutdown();
    /// Changes whenever the member list does (a member appended, the list
    /// emptied): what a definition derives from its members and keeps is
    /// made again when this differs from the value it was made at.
    std::uint64_t memberListVersion() const { return m_memberListVersion; }

    /// The hash under which member names are looked up: MurmurHash2 (32-bit)
    /// over the name's characters as stored (wchar_t, low byte first), seed
    /// 0x8F5F144A.
    static std::uint32_t hashName(const wchar_t* name, size_t length);

protected:
    /// Appends `def` as the last member and takes ownership. Logs an error
    /// when `index` is not the next free index or when the name is not
    /// alphanumeric with a leading capital (not checked for attribute array
    /// definitions); the definition is appended in every case.
    void addAttributeDef(AttributeDef* def, unsigned index);

private:
    std::vector<std::unique_ptr<AttributeDef>> m_memberDefs;
    kqtl::BlockHashTable<int> m_lookup;
    /// Set when two members carry the same name (findAttributeIndex then
    /// answers the first, which a guess cannot know) or a name holds a NUL:
    /// guesses are not tried.
    bool m_sharedMemberNames = false;
    std::uint64_t m_memberListVersion = 0;
};

} // namespace db
