/*
 * Keeps the ordered member definitions of a composite and turns a member name into its index. A
 * lookup first tries the index the caller guesses, then a table keyed by the name's hash, then a
 * scan of the list that fills the table as it finds names. The table is only a shortcut: a hit
 * counts only once the name at that index matches. Definitions are appended at the end, so indices
 * already in the table stay right until shutdown empties list and table together.
 */
#include "database/attributes/CompositeAttributeDef.h"

#include "database/base/Log.h"
#include "database/base/NameUtils.h"

#include <cstring>
#include <cwchar>

namespace db {

namespace {

constexpr unsigned kLookupBuckets = 32;
constexpr unsigned kLookupFreeBlocks = 64;
constexpr std::uint32_t kNameHashSeed = 0x8F5F144Au;

std::uint32_t murmurHash2(const unsigned char* data, size_t length, std::uint32_t seed)
{
    const std::uint32_t m = 0x5BD1E995u;
    const int r = 24;
    std::uint32_t h = seed ^ static_cast<std::uint32_t>(length);
    while (length >= 4) {
        std::uint32_t k = std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 | std::uint32_t(data[2]) << 16 |
                          std::uint32_t(data[3]) << 24;
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
        data += 4;
        length -= 4;
    }
    // The one to three bytes left over. With characters of two bytes, a name of 3 characters has 6
    // bytes: one group of four above, then case 2 for the rest.
    switch (length) {
    case 3:
        h ^= std::uint32_t(data[2]) << 16;
        [[fallthrough]];
    case 2:
        h ^= std::uint32_t(data[1]) << 8;
        [[fallthrough]];
    case 1:
        h ^= data[0];
        h *= m;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

/// MurmurHash2 of characters of four bytes each: every character is one
/// four-byte group of the hash, whose bytes (low first) make its value.
std::uint32_t murmurHash2Characters(const wchar_t* name, size_t length, std::uint32_t seed)
{
    const std::uint32_t m = 0x5BD1E995u;
    const int r = 24;
    // The length goes in as bytes, not characters, so that the result equals murmurHash2 over the
    // same characters written out low byte first.
    std::uint32_t h = seed ^ static_cast<std::uint32_t>(length * 4);
    for (size_t i = 0; i < length; ++i) {
        auto k = static_cast<std::uint32_t>(name[i]);
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

} // namespace

CompositeAttributeDef::CompositeAttributeDef(const std::wstring& name, AttributeType type, int flags, int units)
    : AttributeDef(name, type, flags, units), m_lookup(kLookupBuckets, kLookupFreeBlocks)
{
}

CompositeAttributeDef::~CompositeAttributeDef() { shutdown(); }

AttributeDef* CompositeAttributeDef::getAttributeDef(unsigned i)
{
    return i < m_memberDefs.size() ? m_memberDefs[i].get() : nullptr;
}

const AttributeDef* CompositeAttributeDef::getAttributeDef(unsigned i) const
{
    return i < m_memberDefs.size() ? m_memberDefs[i].get() : nullptr;
}

std::uint32_t CompositeAttributeDef::hashName(const wchar_t* name, size_t length)
{
    if constexpr (sizeof(wchar_t) == 4)
        return murmurHash2Characters(name, length, kNameHashSeed);
    // Bytes of each character, low byte first, whatever the host order.
    std::vector<unsigned char> bytes(length * sizeof(wchar_t));
    for (size_t i = 0; i < length; ++i) {
        auto unit = static_cast<std::uint32_t>(name[i]);
        for (size_t b = 0; b < sizeof(wchar_t); ++b)
            bytes[i * sizeof(wchar_t) + b] = static_cast<unsigned char>(unit >> (8 * b));
    }
    return murmurHash2(bytes.data(), bytes.size(), kNameHashSeed);
}

// Returns the first member with exactly this name, or -1 for null or an unknown name. Misses are
// not stored, so an unknown name costs a full scan each time.
int CompositeAttributeDef::findAttributeIndex(const wchar_t* name)
{
    if (!name)
        return -1;
    const size_t length = std::wcslen(name);
    const auto key = static_cast<std::int32_t>(hashName(name, length));
    if (std::optional<int> cached = m_lookup.find(key)) {
        // The table is keyed by the hash alone: confirm the name, since
        // another name with the same hash may own this entry.
        const AttributeDef* def = getAttributeDef(static_cast<unsigned>(*cached));
        if (def && def->getName().compare(0, std::wstring::npos, name, length) == 0)
            return *cached;
    }
    for (size_t i = 0; i < m_memberDefs.size(); ++i) {
        if (m_memberDefs[i]->getName().compare(0, std::wstring::npos, name, length) == 0) {
            // The first name to claim a hash keeps the entry. Another name with the same hash
            // fails the check above and is found by this scan on every call.
            if (!m_lookup.find(key))
                m_lookup.insert(key, static_cast<int>(i));
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CompositeAttributeDef::findAttributeIndex(const std::wstring& name, int guess)
{
    // With shared names a right-looking guess could differ from the search: if members 0 and 2
    // have the same name, a guess of 2 would match, while the search answers 0. The guess is
    // therefore skipped for such definitions.
    if (!m_sharedMemberNames && guess >= 0 && static_cast<size_t>(guess) < m_memberDefs.size() &&
        m_memberDefs[static_cast<size_t>(guess)]->getName() == name)
        return guess;
    return findAttributeIndex(name.c_str());
}

// Takes ownership of `def` unless it is null. The checks on index and name only log; the
// definition goes to the end of the list in either case.
void CompositeAttributeDef::addAttributeDef(AttributeDef* def, unsigned index)
{
    if (!def) {
        logError(L"Null AttributeDef added to definition '%s'", getName().c_str());
        return;
    }
    if (index != m_memberDefs.size())
        logError(L"Serious error building node definition. AttributeDef added with incorrect index");
    if (!isAttributeArray() && !isAlphaNumericWithLeadingCaps(def->getName()))
        logError(L"Illegal attribute name '%s' added. Attribute names must be composed of alphanumeric "
                 L"characters and start with a leading capital",
                 def->getName().c_str());
    // A name with a NUL is looked up only up to it (findAttributeIndex takes
    // a C string), which the guess's whole-name compare would not match.
    m_sharedMemberNames = m_sharedMemberNames || def->getName().find(L'\0') != std::wstring::npos;
    // Runs before the append, or `def` would be compared with itself and every definition would
    // count as sharing names.
    for (const auto& member : m_memberDefs)
        m_sharedMemberNames = m_sharedMemberNames || member->getName() == def->getName();
    m_memberDefs.emplace_back(def);
    def->m_parentDef = this;
    ++m_memberListVersion;
}

// Also run by the destructor; a repeated call finds both containers empty. The table must go with
// the list, since its indices refer to it.
void CompositeAttributeDef::shutdown()
{
    m_memberDefs.clear();
    m_lookup.clear();
    ++m_memberListVersion;
}

} // namespace db
