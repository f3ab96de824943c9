#pragma once
/// \file
/// db::XMLElement: one element of a parsed XML document, as the XML loaders
/// hand it to the attributes that read their values from it.
///
/// An element keeps its tag, its XML attributes (names and values
/// alternately, in document order), its character data (all text between
/// its tags, the white space around child elements included), its parent and
/// its children in document order. All of it lives in the arena of the
/// loader that parsed the document: an element and its strings are released
/// with that arena as a whole, never one by one, and must not be used after
/// the loader is gone. Elements are therefore trivially destructible and
/// hold no owning members.
///
/// Texts are stored decoded: UTF-8 has become wide text and the character
/// markers of the XML writer (see XMLEscape.h) are undone. Character data
/// that is plain ASCII is the exception: it stays as the parser gave it and
/// is widened only when asked for as text, because most of it is never
/// asked for as text (the white space around child elements) or is read as
/// a number, which the getters read straight from the ASCII bytes; ASCII
/// holds no multi-byte sequence and no character marker, so both forms read
/// the same.

#include "database/base/Forward.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace KQutils {
class FastHeap;
}

namespace db {

class XMLElement {
public:
    /// The decoded copies of the short ASCII texts a document repeats (tags,
    /// attribute names, kinds of values), made once per document in its
    /// arena and shared by the elements that hold the same text, so that
    /// most elements cost no copy of their names. Texts with a byte beyond
    /// ASCII, long texts and texts arriving after the table is full are not
    /// kept (the element decodes its own copy). Shared copies read exactly
    /// as an element's own: ASCII widened.
    class TextCache {
    public:
        explicit TextCache(KQutils::FastHeap& heap);
        TextCache(const TextCache&) = delete;
        TextCache& operator=(const TextCache&) = delete;
        /// The shared copy of the `size` bytes at `text` (zero-terminated,
        /// `size` characters long), made on first use; null for a text that
        /// is not kept or when the arena is out of memory.
        const wchar_t* find(const char* text, std::size_t size);

    private:
        struct Entry {
            const wchar_t* text = nullptr;
            std::size_t length = 0;
            std::uint32_t hash = 0;
        };
        /// Doubles the table, placing every entry again under its hash.
        void grow();

        KQutils::FastHeap& m_heap;
        std::vector<Entry> m_entries; // open addressing, a power of two long
        std::size_t m_used = 0;
    };

    /// A new element in `heap`: its tag and attributes are taken from the
    /// parser's UTF-8 strings (`attributes` is a null-terminated array of
    /// names and values alternately; null for none); it is appended to
    /// `parent`'s children when `parent` is not null. With `texts`, its tag
    /// and attribute strings are shared through that cache where it keeps
    /// them. Null when the arena is out of memory.
    static XMLElement* create(KQutils::FastHeap& heap, const char* tag, const char** attributes,
                              XMLElement* parent, TextCache* texts = nullptr);

    XMLElement(const XMLElement&) = delete;
    XMLElement& operator=(const XMLElement&) = delete;

    /// The tag.
    std::wstring_view getName() const { return {m_tag, m_tagLength}; }
    /// True when the tag equals `name`.
    bool is(std::wstring_view name) const { return getName() == name; }
    /// The parent element; null for the root.
    XMLElement* getParent() const { return m_parent; }

    /// Number of child elements.
    int getChildCount() const { return static_cast<int>(m_childCount); }
    /// Child `index`; null for an index out of range.
    XMLElement* getChild(int index) const;
    /// The first child with the tag `name`; null when there is none.
    XMLElement* findChild(std::wstring_view name) const;

    /// Number of strings in the attribute list: names and values counted
    /// separately (twice the number of XML attributes).
    int getAttributeCount() const { return static_cast<int>(2 * m_attributeCount); }
    /// String `index` of the attribute list (even: a name, odd: its value);
    /// empty for an index out of range.
    std::wstring_view getAttributeString(int index) const;
    /// True when the element has the XML attribute `name`.
    bool hasAttribute(std::wstring_view name) const;
    /// The value of `name`, or the empty string when the element has none.
    std::wstring getAttributeAsString(std::wstring_view name) const;
    /// Found: copies the value (possibly empty) into `out` and answers true.
    /// Missing: answers !required and leaves `out` untouched.
    bool getAttributeAsString(std::wstring_view name, std::wstring& out, bool required) const;
    /// An empty or missing value answers !required (`out` untouched);
    /// otherwise `out` is the decimal value and the answer is true.
    bool getAttributeAsInt(std::wstring_view name, int& out, bool required) const;
    /// As getAttributeAsInt; the value is true when the decimal number is not 0.
    bool getAttributeAsBool(std::wstring_view name, bool& out, bool required) const;
    /// As getAttributeAsInt; the value is the float of the eight-digit
    /// hexadecimal bit pattern.
    bool getAttributeAsFloat(std::wstring_view name, float& out, bool required) const;
    /// As getAttributeAsInt; the value is the double of the sixteen-digit
    /// hexadecimal bit pattern, low half first.
    bool getAttributeAsDouble(std::wstring_view name, double& out, bool required) const;

    /// The character data. Throws std::bad_alloc when the arena has no room
    /// for widening kept ASCII data.
    std::wstring_view getData() const { return {getDataPtr(), m_dataLength}; }
    /// The character data as a zero-terminated text (never null); throws as
    /// getData.
    const wchar_t* getDataPtr() const;
    /// The text as a decimal int (0 when it holds no number); true.
    bool getDataAsInt(int& out) const;
    /// The text as a decimal int, non-zero meaning true; true.
    bool getDataAsBool(bool& out) const;
    /// The text as an eight-digit hexadecimal float pattern; true.
    bool getDataAsFloat(float& out) const;
    /// The text as a sixteen-digit hexadecimal double pattern; true.
    bool getDataAsDouble(double& out) const;
    /// The first children "X", "Y", "Z" as float patterns; false when one is
    /// missing (`out` is then partly set).
    bool getDataAsVector3(KQP::Vector3& out) const;
    /// The first children "X", "Y", "Z", "W"; false when one is missing.
    bool getDataAsQuaternion(KQP::Quat& out) const;
    /// Exactly four children of exactly three children each, taken by
    /// position (rows 0 to 3, components x, y, z) whatever their tags;
    /// otherwise false and `out` untouched.
    bool getDataAsMatrix34(KQP::Matrix34& out) const;

    /// The database attribute a derived loader linked to this element (null
    /// at creation; no loader of this library sets it).
    Attribute* getDBAttribute() const { return m_dbAttribute; }
    void setDBAttribute(Attribute* attribute) { m_dbAttribute = attribute; }
    /// The parent element's linked attribute; null for the root.
    Attribute* getParentDBAttribute() const { return m_parent ? m_parent->m_dbAttribute : nullptr; }

    /// Appends `length` bytes of UTF-8 character data (the parser's text
    /// handler); false when the arena is out of memory.
    bool appendRawData(const char* text, int length);
    /// Turns the collected UTF-8 data into the decoded wide text (the
    /// parser's end handler calls it once); false when out of memory.
    bool finishData();

private:
    explicit XMLElement(KQutils::FastHeap& heap) : m_heap(heap) {}
    /// A zero-terminated decoded copy of the UTF-8 text in the arena.
    wchar_t* decodeText(const char* text, std::size_t size, std::size_t& length) const;
    /// The shared copy from `texts` when it keeps the text, else decodeText.
    const wchar_t* nameText(TextCache* texts, const char* text, std::size_t& length) const;
    bool addChild(XMLElement* child);
    /// Calls `read` with the character data as a zero-terminated text: the
    /// kept ASCII bytes when the data is kept so, else the decoded text.
    template <typename Read>
    auto readData(Read read) const;
    /// The value of `name`, or null when the element has no such attribute.
    const wchar_t* findAttribute(std::wstring_view name, std::size_t* length = nullptr) const;

    KQutils::FastHeap& m_heap;
    const wchar_t* m_tag = L"";
    std::size_t m_tagLength = 0;
    const wchar_t** m_attributes = nullptr; // name, value, name, value, ...
    std::size_t* m_attributeLengths = nullptr;
    std::size_t m_attributeCount = 0;
    // Null while the data is kept as ASCII bytes in m_rawData and not yet
    // widened; m_dataLength is the length in characters either way.
    mutable const wchar_t* m_data = L"";
    std::size_t m_dataLength = 0;
    char* m_rawData = nullptr;
    std::size_t m_rawSize = 0;
    std::size_t m_rawCapacity = 0;
    XMLElement* m_parent = nullptr;
    XMLElement** m_children = nullptr;
    std::size_t m_childCount = 0;
    std::size_t m_childCapacity = 0;
    Attribute* m_dbAttribute = nullptr;
};

} // namespace db
