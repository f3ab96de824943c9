#include "database/xml/XMLElement.h"

#include "database/streams/HexFormat.h"
#include "database/streams/TextEncoding.h"
#include "database/xml/XMLEscape.h"
#include "numerics/Math3D.h"
#include "platform/kqutils/FastHeap.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <new>

namespace db {

namespace {

int clampedToInt(long long v)
{
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

/// Decimal text to int: leading white space and a sign are accepted,
/// anything after the digits is ignored; values beyond the int range are
/// clamped; no digits give 0.
int decimalToInt(const wchar_t* text) { return clampedToInt(std::wcstoll(text, nullptr, 10)); }

/// The same for ASCII text.
int decimalToInt(const char* text) { return clampedToInt(std::strtoll(text, nullptr, 10)); }

// The hexadecimal readers for either form of an element's data.
float hexFloatOf(const wchar_t* text) { return hexStringToFloat(text); }
float hexFloatOf(const char* text) { return asciiHexToFloat(text); }
double hexDoubleOf(const wchar_t* text) { return hexStringToDouble(text); }
double hexDoubleOf(const char* text) { return asciiHexToDouble(text); }

template <typename T>
T* arenaArray(KQutils::FastHeap& heap, std::size_t count)
{
    return static_cast<T*>(heap.allocate(count * sizeof(T)));
}

/// Widens `size` bytes and a terminating zero into `out`; answers the OR of
/// the bytes (below 0x80: the text was plain ASCII and `out` is its
/// decoded form).
unsigned char widenBytes(const char* text, std::size_t size, wchar_t* out)
{
    unsigned char seen = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        seen |= byte;
        out[i] = static_cast<wchar_t>(byte);
    }
    out[size] = L'\0';
    return seen;
}

// The text cache: texts longer than this are not kept, nor any text once
// the table holds kMaxSharedTexts (a document's distinct names are few;
// its distinct values, such as node names, are not worth keeping).
constexpr std::size_t kLongestSharedText = 32;
constexpr std::size_t kMaxSharedTexts = 2048;
constexpr std::size_t kSharedTextSlots = 2 * kMaxSharedTexts;
// The table starts this long and doubles whenever it would be more than
// half full, up to kSharedTextSlots: a short document's few names take no
// more room than they need.
constexpr std::size_t kFirstSharedTextSlots = 64;

} // namespace

XMLElement::TextCache::TextCache(KQutils::FastHeap& heap) : m_heap(heap) {}

const wchar_t* XMLElement::TextCache::find(const char* text, std::size_t size)
{
    if (size > kLongestSharedText)
        return nullptr;
    // FNV-1a over the bytes; a byte beyond ASCII leaves the text to the
    // element's own decoding.
    std::uint32_t hash = 2166136261u;
    unsigned char seen = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        seen |= byte;
        hash = (hash ^ byte) * 16777619u;
    }
    if (seen >= 0x80)
        return nullptr;
    if (m_entries.empty())
        m_entries.resize(kFirstSharedTextSlots);
    const std::size_t mask = m_entries.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        Entry& entry = m_entries[slot];
        if (!entry.text) {
            if (m_used == kMaxSharedTexts)
                return nullptr;
            auto* copy = arenaArray<wchar_t>(m_heap, size + 1);
            if (!copy)
                return nullptr;
            widenBytes(text, size, copy);
            entry = {copy, size, hash};
            ++m_used;
            if (2 * m_used > m_entries.size() && m_entries.size() < kSharedTextSlots)
                grow();
            return copy;
        }
        if (entry.length == size && std::equal(text, text + size, entry.text,
                                                [](char byte, wchar_t c) { return wchar_t(byte) == c; }))
            return entry.text;
    }
}

void XMLElement::TextCache::grow()
{
    std::vector<Entry> entries(2 * m_entries.size());
    const std::size_t mask = entries.size() - 1;
    for (const Entry& entry : m_entries) {
        if (!entry.text)
            continue;
        std::size_t slot = entry.hash & mask;
        while (entries[slot].text)
            slot = (slot + 1) & mask;
        entries[slot] = entry;
    }
    m_entries.swap(entries);
}

const wchar_t* XMLElement::nameText(TextCache* texts, const char* text, std::size_t& length) const
{
    const std::size_t size = std::strlen(text);
    if (texts)
        if (const wchar_t* shared = texts->find(text, size)) {
            length = size;
            return shared;
        }
    return decodeText(text, size, length);
}

XMLElement* XMLElement::create(KQutils::FastHeap& heap, const char* tag, const char** attributes, XMLElement* parent,
                               TextCache* texts)
{
    void* memory = heap.allocate(sizeof(XMLElement));
    if (!memory)
        return nullptr;
    auto* element = new (memory) XMLElement(heap);
    element->m_parent = parent;
    if (tag) {
        const wchar_t* decoded = element->nameText(texts, tag, element->m_tagLength);
        if (!decoded)
            return nullptr;
        element->m_tag = decoded;
    }
    std::size_t strings = 0;
    while (attributes && attributes[strings] && attributes[strings + 1])
        strings += 2;
    if (strings > 0) {
        element->m_attributes = arenaArray<const wchar_t*>(heap, strings);
        element->m_attributeLengths = arenaArray<std::size_t>(heap, strings);
        if (!element->m_attributes || !element->m_attributeLengths)
            return nullptr;
        for (std::size_t i = 0; i < strings; ++i) {
            const wchar_t* decoded = element->nameText(texts, attributes[i], element->m_attributeLengths[i]);
            if (!decoded)
                return nullptr;
            element->m_attributes[i] = decoded;
        }
        element->m_attributeCount = strings / 2;
    }
    if (parent && !parent->addChild(element))
        return nullptr;
    return element;
}

wchar_t* XMLElement::decodeText(const char* text, std::size_t size, std::size_t& length) const
{
    // Plain ASCII, by far the usual text, widens straight into the arena:
    // it holds no multi-byte sequence and no character marker.
    wchar_t* copy = arenaArray<wchar_t>(m_heap, size + 1);
    if (!copy)
        return nullptr;
    if (widenBytes(text, size, copy) < 0x80) {
        length = size;
        return copy;
    }
    std::wstring wide = wideFromUTF8(text, size);
    decodeXMLCharacterMarkers(wide);
    // UTF-8 never has fewer bytes than characters: the copy fits.
    std::wmemcpy(copy, wide.c_str(), wide.size() + 1);
    length = wide.size();
    return copy;
}

bool XMLElement::addChild(XMLElement* child)
{
    if (m_childCount == m_childCapacity) {
        // The arena frees nothing: doubling keeps the waste below the size
        // of the final array.
        const std::size_t capacity = m_childCapacity ? 2 * m_childCapacity : 4;
        XMLElement** grown = arenaArray<XMLElement*>(m_heap, capacity);
        if (!grown)
            return false;
        if (m_childCount)
            std::memcpy(grown, m_children, m_childCount * sizeof(XMLElement*));
        m_children = grown;
        m_childCapacity = capacity;
    }
    m_children[m_childCount++] = child;
    return true;
}

bool XMLElement::appendRawData(const char* text, int length)
{
    if (length <= 0)
        return true;
    const auto size = static_cast<std::size_t>(length);
    // Room is always kept for the terminating zero that finishData writes.
    if (m_rawSize + size + 1 > m_rawCapacity) {
        // Text usually comes in one piece: the first piece gets room for
        // itself and the terminating zero only, later ones double the room.
        std::size_t capacity = m_rawCapacity ? 2 * m_rawCapacity : size + 1;
        while (capacity < m_rawSize + size + 1)
            capacity *= 2;
        char* grown = arenaArray<char>(m_heap, capacity);
        if (!grown)
            return false;
        if (m_rawSize)
            std::memcpy(grown, m_rawData, m_rawSize);
        m_rawData = grown;
        m_rawCapacity = capacity;
    }
    std::memcpy(m_rawData + m_rawSize, text, size);
    m_rawSize += size;
    return true;
}

bool XMLElement::finishData()
{
    if (m_rawSize == 0)
        return true;
    unsigned char seen = 0;
    for (std::size_t i = 0; i < m_rawSize; ++i)
        seen |= static_cast<unsigned char>(m_rawData[i]);
    if (seen < 0x80) {
        // Kept as it is (see the header); appendRawData left room for the zero.
        m_rawData[m_rawSize] = '\0';
        m_data = nullptr;
        m_dataLength = m_rawSize;
        return true;
    }
    const wchar_t* decoded = decodeText(m_rawData, m_rawSize, m_dataLength);
    if (!decoded)
        return false;
    m_data = decoded;
    m_rawSize = 0;
    return true;
}

const wchar_t* XMLElement::getDataPtr() const
{
    if (m_data)
        return m_data;
    std::size_t length = 0;
    const wchar_t* wide = decodeText(m_rawData, m_dataLength, length);
    if (!wide)
        throw std::bad_alloc();
    m_data = wide;
    return m_data;
}

template <typename Read>
auto XMLElement::readData(Read read) const
{
    if (!m_data)
        return read(static_cast<const char*>(m_rawData));
    return read(m_data);
}

XMLElement* XMLElement::getChild(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_childCount)
        return nullptr;
    return m_children[index];
}

XMLElement* XMLElement::findChild(std::wstring_view name) const
{
    for (std::size_t i = 0; i < m_childCount; ++i)
        if (m_children[i]->is(name))
            return m_children[i];
    return nullptr;
}

std::wstring_view XMLElement::getAttributeString(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= 2 * m_attributeCount)
        return {};
    return {m_attributes[index], m_attributeLengths[index]};
}

const wchar_t* XMLElement::findAttribute(std::wstring_view name, std::size_t* length) const
{
    for (std::size_t i = 0; i < m_attributeCount; ++i) {
        if (std::wstring_view(m_attributes[2 * i], m_attributeLengths[2 * i]) == name) {
            if (length)
                *length = m_attributeLengths[2 * i + 1];
            return m_attributes[2 * i + 1];
        }
    }
    return nullptr;
}

bool XMLElement::hasAttribute(std::wstring_view name) const { return findAttribute(name) != nullptr; }

std::wstring XMLElement::getAttributeAsString(std::wstring_view name) const
{
    std::size_t length = 0;
    const wchar_t* value = findAttribute(name, &length);
    return value ? std::wstring(value, length) : std::wstring();
}

bool XMLElement::getAttributeAsString(std::wstring_view name, std::wstring& out, bool required) const
{
    std::size_t length = 0;
    const wchar_t* value = findAttribute(name, &length);
    if (!value)
        return !required;
    out.assign(value, length);
    return true;
}

bool XMLElement::getAttributeAsInt(std::wstring_view name, int& out, bool required) const
{
    const wchar_t* value = findAttribute(name);
    if (!value || !*value)
        return !required;
    out = decimalToInt(value);
    return true;
}

bool XMLElement::getAttributeAsBool(std::wstring_view name, bool& out, bool required) const
{
    const wchar_t* value = findAttribute(name);
    if (!value || !*value)
        return !required;
    out = decimalToInt(value) != 0;
    return true;
}

bool XMLElement::getAttributeAsFloat(std::wstring_view name, float& out, bool required) const
{
    const wchar_t* value = findAttribute(name);
    if (!value || !*value)
        return !required;
    out = hexStringToFloat(value);
    return true;
}

bool XMLElement::getAttributeAsDouble(std::wstring_view name, double& out, bool required) const
{
    const wchar_t* value = findAttribute(name);
    if (!value || !*value)
        return !required;
    out = hexStringToDouble(value);
    return true;
}

bool XMLElement::getDataAsInt(int& out) const
{
    out = readData([](const auto* text) { return decimalToInt(text); });
    return true;
}

bool XMLElement::getDataAsBool(bool& out) const
{
    out = readData([](const auto* text) { return decimalToInt(text); }) != 0;
    return true;
}

bool XMLElement::getDataAsFloat(float& out) const
{
    out = readData([](const auto* text) { return hexFloatOf(text); });
    return true;
}

bool XMLElement::getDataAsDouble(double& out) const
{
    out = readData([](const auto* text) { return hexDoubleOf(text); });
    return true;
}

bool XMLElement::getDataAsVector3(KQP::Vector3& out) const
{
    static const wchar_t* const names[] = {L"X", L"Y", L"Z"};
    for (int i = 0; i < 3; ++i) {
        const XMLElement* child = findChild(names[i]);
        if (!child)
            return false;
        child->getDataAsFloat(out[i]);
    }
    return true;
}

bool XMLElement::getDataAsQuaternion(KQP::Quat& out) const
{
    float* components[] = {&out.x, &out.y, &out.z, &out.w};
    static const wchar_t* const names[] = {L"X", L"Y", L"Z", L"W"};
    for (int i = 0; i < 4; ++i) {
        const XMLElement* child = findChild(names[i]);
        if (!child)
            return false;
        child->getDataAsFloat(*components[i]);
    }
    return true;
}

bool XMLElement::getDataAsMatrix34(KQP::Matrix34& out) const
{
    if (m_childCount != 4)
        return false;
    for (std::size_t r = 0; r < 4; ++r)
        if (m_children[r]->m_childCount != 3)
            return false;
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 3; ++c)
            m_children[r]->m_children[c]->getDataAsFloat(out.rows[r][static_cast<int>(c)]);
    return true;
}

} // namespace db
