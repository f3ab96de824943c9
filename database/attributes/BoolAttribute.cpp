/*
 * Implements the parts of the boolean family that need more than the shared templates: packing
 * lists for mementos, creating attributes from their definitions, and the sparse XML form of
 * lists. An array is written as its default element plus the elements that differ, and read back
 * by filling with that default before the listed elements are set. The templates declared extern
 * in the header are instantiated at the end.
 */
#include "database/attributes/BoolAttribute.h"

#include "database/attributes/CompoundAttributeDef.h"
#include "database/attributes/TypedArrayAttributeImpl.h"
#include "database/attributes/TypedValueXML.h"
#include "database/xml/XMLElement.h"

#include <new>

namespace db {

void BoolTraits::listToMemento(Memento& memento, const std::vector<bool>& list)
{
    memento.boolCount = static_cast<unsigned>(list.size());
    // Rounds up to whole words: 33 elements give (33 + 31) / 32 = 2 words, and element 32 becomes
    // bit 0 of word 1. The count is kept separately because two words alone could mean 33 to 64
    // elements.
    memento.boolWords.assign((list.size() + 31) / 32, 0u);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i])
            memento.boolWords[i / 32] |= std::uint32_t(1) << (i % 32);
}

std::vector<bool> BoolTraits::listFromMemento(const Memento& memento)
{
    std::vector<bool> list(memento.boolCount, false);
    // The second bound guards against a count larger than the words cover; elements past them stay
    // false.
    for (std::size_t i = 0; i < list.size() && i / 32 < memento.boolWords.size(); ++i)
        list[i] = (memento.boolWords[i / 32] >> (i % 32)) & 1u;
    return list;
}

void BoolTraits::readXMLText(const XMLElement& element, bool& v) { element.getDataAsBool(v); }

bool BoolTraits::readXMLAttribute(const XMLElement& element, const wchar_t* name, bool& v)
{
    return element.getAttributeAsBool(name, v, true);
}

BoolAttributeDef::BoolAttributeDef(const std::wstring& name, int flags, int units, bool defaultValue)
    : TypedValueDef(name, AT_BOOL, flags, units, defaultValue)
{
}

Attribute* BoolAttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    // Given memory must have room for getClassSize() bytes. Without it the attribute is allocated
    // here, and a failed allocation yields null instead of throwing.
    if (memory)
        return new (memory) BoolAttribute(this, parent, loading);
    return new (std::nothrow) BoolAttribute(this, parent, loading);
}

unsigned BoolAttributeDef::getClassSize() const { return sizeof(BoolAttribute); }

BoolArrayAttributeDef::BoolArrayAttributeDef(const std::wstring& name, int flags, int units, bool defaultElement)
    : TypedValueDef(name, AT_BOOL_ARRAY, flags, units, defaultElement)
{
}

Attribute* BoolArrayAttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    if (memory)
        return new (memory) BoolArrayAttribute(this, parent, loading);
    return new (std::nothrow) BoolArrayAttribute(this, parent, loading);
}

unsigned BoolArrayAttributeDef::getClassSize() const { return sizeof(BoolArrayAttribute); }

bool BoolArrayAttribute::writeValueXML(XMLWriter& writer, SaverXML&, Attribute&)
{
    updateValue();
    const bool defaultElement = getDefaultElement();
    writer << XMLAttribute(L"default", defaultElement);
    const std::vector<bool>& list = getStoredList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // With default false, the list {false, true, false} writes a single Elem with i = 1.
        if (list[i] == defaultElement)
            continue;
        writer << StartElement << L"Elem" << XMLAttribute(L"i", static_cast<int>(i));
        writer << static_cast<bool>(list[i]);
        writer << EndElement;
    }
    return true;
}

bool BoolArrayAttribute::readValueXML(XMLElement& element, LoaderXML&, const std::wstring&, int)
{
    int size = 0;
    if (!typedxml::readListSize(element, BoolTraits::familyName, false, size))
        return false;
    bool fill = false;
    // Size and default are both checked before the list is touched, so a missing one fails with
    // the stored elements unchanged.
    if (!typedxml::require(BoolTraits::readXMLAttribute(element, L"default", fill), L"default",
                           BoolTraits::familyName))
        return false;
    return readSparseXMLElements(element, size, fill);
}

void CompoundAttributeDef::addBool(const std::wstring& name, int index, int flags, int units, bool defaultValue)
{
    addAttributeDef(new BoolAttributeDef(name, flags, units, defaultValue), static_cast<unsigned>(index));
}

void CompoundAttributeDef::addBoolArray(const std::wstring& name, int index, int flags, int units,
                                        bool defaultValue)
{
    addAttributeDef(new BoolArrayAttributeDef(name, flags, units, defaultValue), static_cast<unsigned>(index));
}

// These must match the extern template declarations in the header, or users of the templates fail
// to link.
template class TypedAttribute<BoolTraits, BoolAttributeDef>;
template class TypedArrayAttribute<BoolTraits, BoolArrayAttributeDef, BoolArrayAttribute>;
template class OwnDefinitionAttribute<BoolAttribute, BoolAttributeDef>;
template class DynamicTypedAttribute<BoolAttribute, BoolAttributeDef>;
template class OwnDefinitionAttribute<BoolArrayAttribute, BoolArrayAttributeDef>;
template class DynamicTypedArrayAttribute<BoolArrayAttribute, BoolArrayAttributeDef>;

} // namespace db
