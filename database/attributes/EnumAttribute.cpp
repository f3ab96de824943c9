/*
 * Implements attributes whose value is an index into a definition's list of names. Writing turns
 * the index into its name through the definition's getString, and reading searches the list for
 * that name, so files survive a reordering of the names but not a renaming. Each write calls
 * updateValue before it takes the stored value. The two binary readers treat an unknown name
 * differently: the single attribute fails, while the list goes on with the next element.
 */
#include "database/attributes/EnumAttribute.h"

#include "database/attributes/CompoundAttributeDef.h"
#include "database/attributes/TypedArrayAttributeImpl.h"
#include "database/attributes/TypedValueXML.h"
#include "database/xml/XMLElement.h"

#include <algorithm>
#include <new>

namespace db {

int EnumStrings::getStringIndex(const std::wstring& s) const
{
    // The scan stops at the first match, so a repeated name loses its later index on a round trip:
    // with names A, B, A, index 2 is written as A and read back as 0.
    for (std::size_t i = 0; i < m_strings.size(); ++i)
        if (m_strings[i] == s)
            return static_cast<int>(i);
    return -1;
}

const std::wstring& EnumStrings::stringAt(long long index, const wchar_t* message) const
{
    // The long long parameter holds both callers' index types unchanged: an int of -1 stays
    // negative and fails the first test, and an unsigned 4294967295 stays large and fails the
    // second.
    if (index < 0 || index >= static_cast<long long>(m_strings.size())) {
        logError(message);
        return EmptyString();
    }
    // The result refers into m_strings, so a later appendString on the definition can leave it
    // dangling; copy the text if it must outlive such a change.
    return m_strings[static_cast<std::size_t>(index)];
}

EnumAttributeDef::EnumAttributeDef(const std::wstring& name, int flags, const std::vector<std::wstring>& strings,
                                   int units, int defaultValue)
    : TypedValueDef(name, AT_ENUM, flags, units, defaultValue), EnumStrings(strings)
{
}

const std::wstring& EnumAttributeDef::getString(unsigned index) const
{
    return stringAt(index, L"EnumAttributeDef::getString() failed with invalid index");
}

Attribute* EnumAttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    // Given memory, the attribute is constructed in place, so the block must be suitably aligned
    // and hold at least getClassSize() bytes.
    if (memory)
        return new (memory) EnumAttribute(this, parent, loading);
    // A failed allocation gives null here instead of an exception, so the result needs a test.
    return new (std::nothrow) EnumAttribute(this, parent, loading);
}

// The size must be that of the class makeAttribute constructs; change the two together.
unsigned EnumAttributeDef::getClassSize() const { return sizeof(EnumAttribute); }

EnumArrayAttributeDef::EnumArrayAttributeDef(const std::wstring& name, int flags,
                                             const std::vector<std::wstring>& strings, int units,
                                             int defaultElement)
    : TypedValueDef(name, AT_ENUM_ARRAY, flags, units, defaultElement), EnumStrings(strings)
{
}

const std::wstring& EnumArrayAttributeDef::getString(int index) const
{
    return stringAt(index, L"EnumArrayAttributeDef::getString() failed with invalid index");
}

Attribute* EnumArrayAttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    if (memory)
        return new (memory) EnumArrayAttribute(this, parent, loading);
    return new (std::nothrow) EnumArrayAttribute(this, parent, loading);
}

unsigned EnumArrayAttributeDef::getClassSize() const { return sizeof(EnumArrayAttribute); }

void EnumAttribute::setValueAsString(const std::wstring& s)
{
    const int index = typedDef().getStringIndex(s);
    if (index < 0) {
        logError(L"String not found in EnumAttribute::setValueAsString()");
        return;
    }
    setValue(index);
}

const std::wstring& EnumAttribute::getValueAsString()
{
    // A negative index becomes one far past the list: invalid as well.
    return typedDef().getString(static_cast<unsigned>(getValue()));
}

bool EnumAttribute::readValueXML(XMLElement& element, LoaderXML&, const std::wstring&, int)
{
    setValueAsString(std::wstring(element.getData()));
    return true;
}

bool EnumAttribute::writeValueXML(XMLWriter& writer, SaverXML&, Attribute&)
{
    // The stored value is read directly on the next line, so the update has to come first.
    updateValue();
    writer << typedDef().getString(static_cast<unsigned>(getStoredValue()));
    return true;
}

bool EnumAttribute::writeValueBinary(OutputStream& stream, SaverBinary&, Attribute&)
{
    updateValue();
    const std::wstring& s = typedDef().getString(static_cast<unsigned>(getStoredValue()));
    // An index outside the list logs twice, once in getString and once here. A name in the list
    // that is itself empty is refused as well.
    if (s.empty()) {
        logError(L"Empty enum string found in EnumAttribute::writeValueBinary()");
        return false;
    }
    return EnumTraits::writeName(stream, s);
}

bool EnumAttribute::readValueBinary(InputStream& stream, LoaderBinary&, const std::wstring&, int)
{
    std::wstring s;
    // A failed read returns before storeValue, so the attribute keeps its earlier value.
    if (!EnumTraits::readName(stream, s))
        return false;
    const int index = typedDef().getStringIndex(s);
    // The index is stored before it is tested, so an unknown name replaces the old value with -1
    // even though the read fails. Cast to unsigned, that -1 becomes 4294967295, which getString
    // rejects, so a later binary write of it fails too.
    storeValue(index);
    if (index < 0) {
        logError(L"String not found in enum in EnumAttribute::readValueBinary(). Is some versioning code necessary?");
        return false;
    }
    return true;
}

void EnumArrayAttribute::setElementAsString(const std::wstring& s, unsigned i)
{
    const int index = typedDef().getStringIndex(s);
    if (index >= 0)
        setElement(index, i);
}

bool EnumArrayAttribute::writeValueXML(XMLWriter& writer, SaverXML&, Attribute&)
{
    updateValue();
    const int defaultElement = getDefaultElement();
    writer << XMLAttribute(L"default", typedDef().getString(defaultElement));
    const std::vector<int>& list = getStoredList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Indices are compared, not names. With default 2 and the list 2, 0, 2, just one Elem is
        // written, with i = 1; the index attribute is what lets the reader place it despite the
        // gaps.
        if (list[i] == defaultElement)
            continue;
        writer << StartElement << L"Elem" << XMLAttribute(L"i", static_cast<int>(i));
        writer << typedDef().getString(list[i]);
        writer << EndElement;
    }
    return true;
}

bool EnumArrayAttribute::readValueXML(XMLElement& element, LoaderXML&, const std::wstring&, int)
{
    int size = 0;
    // Size and default are both read before the list is touched, so a missing one leaves the old
    // elements in place.
    if (!typedxml::readListSize(element, EnumTraits::familyName, false, size))
        return false;
    std::wstring defaultString;
    if (!typedxml::require(element.getAttributeAsString(L"default", defaultString, true), L"default",
                           EnumTraits::familyName))
        return false;
    // The resize gives the default's index to the elements it adds: a list of 2 read with size 5
    // gets it in elements 2 to 4.
    storedList().resize(static_cast<std::size_t>(size), typedDef().getStringIndex(defaultString));
    for (int k = 0; k < element.getChildCount(); ++k) {
        const XMLElement& child = *element.getChild(k);
        int index = 0;
        // A bad index ends the read, but the elements set by earlier children stay changed.
        if (!typedxml::readElementIndex(child, size, EnumTraits::familyName, index))
            return false;
        setElementAsString(std::wstring(child.getData()), static_cast<unsigned>(index));
    }
    return true;
}

bool EnumArrayAttribute::writeValueBinary(OutputStream& stream, SaverBinary&, Attribute&)
{
    updateValue();
    const std::vector<int>& list = getStoredList();
    if (!EnumTraits::writeCount(stream, static_cast<std::int32_t>(list.size())))
        return false;
    // The count is already in the stream, so an index without a name still writes a text; skipping
    // it would make the reader take the following data for a name.
    for (int index : list)
        if (!EnumTraits::writeName(stream, typedDef().getString(index)))
            return false;
    return true;
}

bool EnumArrayAttribute::readValueBinary(InputStream& stream, LoaderBinary&, const std::wstring&, int)
{
    std::int32_t count = 0;
    if (!EnumTraits::readCount(stream, count))
        return false;
    std::vector<int>& list = storedList();
    // A longer list is cut at once, but a shorter one is not grown here; the loop appends its
    // elements one by one.
    if (list.size() > static_cast<std::size_t>(count))
        list.resize(static_cast<std::size_t>(count));
    // Room for a short list at once; a longer one grows as its names are
    // read, so a corrupt count costs little more than the data present.
    constexpr std::int32_t kMostValuesReserved = 1024;
    list.reserve(static_cast<std::size_t>(std::min(count, kMostValuesReserved)));
    // One text for every element's name, so that its room serves them all.
    std::wstring s;
    for (std::int32_t i = 0; i < count; ++i) {
        // When a name cannot be read, the elements before it keep their new values and the read
        // reports failure.
        if (!EnumTraits::readName(stream, s))
            return false;
        // At step i the list already holds at least i elements, so one push_back is enough to make
        // element i exist before it is set. With 2 elements and a count of 4, elements 0 and 1 are
        // reused and 2 and 3 are appended.
        if (static_cast<std::size_t>(i) >= list.size())
            list.push_back(0);
        setElementAsString(s, static_cast<unsigned>(i));
    }
    return true;
}

void CompoundAttributeDef::addEnum(const std::wstring& name, int index, int flags,
                                   const std::vector<std::wstring>& choices, int units, int defaultValue)
{
    // The definition is handed to addAttributeDef, and no pointer to it is kept here.
    addAttributeDef(new EnumAttributeDef(name, flags, choices, units, defaultValue), static_cast<unsigned>(index));
}

void CompoundAttributeDef::addEnumArray(const std::wstring& name, int index, int flags,
                                        const std::vector<std::wstring>& choices, int units, int defaultValue)
{
    addAttributeDef(new EnumArrayAttributeDef(name, flags, choices, units, defaultValue),
                    static_cast<unsigned>(index));
}

// The header declares these two instantiations extern, so other source files rely on the member
// code generated here; without these lines they would fail to link.
template class TypedAttribute<EnumTraits, EnumAttributeDef>;
template class TypedArrayAttribute<EnumTraits, EnumArrayAttributeDef, EnumArrayAttribute>;

} // namespace db
