/*
 * Gives an attribute that holds a list two views of its data. Reads go through getValue(), which
 * brings the value up to date and may follow references to another attribute's list, while edits,
 * stored forms and mementos work on the attribute's own m_list. Edits run between
 * preValueChanged() and postValueChanged(); the binary readers and memento restores fill m_list
 * without those calls. What a family supports is settled at compile time by probing its Traits
 * with requires expressions. The dynamic variant at the end stores its definition beside the list,
 * so elements equal to the default can be left out of the XML.
 */
#pragma once
/// \file
/// The members of the list templates of TypedArrayAttribute.h. Only the
/// sources that instantiate a family's classes include this header.

#include "database/attributes/TypedArrayAttribute.h"
#include "database/attributes/TypedAttributeImpl.h"
#include "database/base/Log.h"
#include "database/streams/InputStream.h"
#include "database/xml/XMLElement.h"

#include <algorithm>
#include <cstdint>

namespace db {

// Walks the reference chain and answers the list of the last attribute reached. The result refers
// to a stored list, possibly another attribute's, so a later edit of that list shows through it or
// invalidates its iterators.
template <typename Traits, typename Def, typename Self>
auto TypedArrayAttribute<Traits, Def, Self>::getValue() -> const List&
{
    updateValue();
    TypedArrayAttribute* current = this;
    // A chain of references that comes back to a list already visited
    // would never end: it stops there.
    std::vector<const TypedArrayAttribute*> visited;
    while (current->getDef().hasFlag(ATTRDEF_REFERENCED_VALUE)) {
        Attribute* reference = current->getReferencedAttribute();
        if (!reference || reference == current)
            break;
        // A reference to an attribute that is not of this family ends the walk, and the list
        // reached so far is the answer.
        Self* next = Self::fromAttribute(*reference);
        if (!next)
            break;
        // current is recorded before next is looked up, so a loop is caught on its first return.
        // With A referring to B and B to A, the walk goes from A to B, finds A already visited and
        // answers B's list.
        visited.push_back(current);
        if (std::find(visited.begin(), visited.end(), next) != visited.end())
            break;
        current = next;
        // Each attribute on the chain is brought up to date before its definition is tested or its
        // list returned; the call at the top covers only the first one.
        current->updateValue();
    }
    return current->m_list;
}

template <typename Traits, typename Def, typename Self>
auto TypedArrayAttribute<Traits, Def, Self>::getElement(unsigned i) -> Value
{
    const List& list = getValue();
    if (i >= list.size()) {
        logError(L"Invalid index in %s::getElement()", Traits::familyName);
        // The fallback is this attribute's own default, even when the list came from a referenced
        // attribute.
        return typedDef().defaultValue();
    }
    return list[i];
}

// The index is checked against the stored list, not against size(), because the write goes to
// m_list even when reads are answered by a referenced list.
template <typename Traits, typename Def, typename Self>
void TypedArrayAttribute<Traits, Def, Self>::setElement(const Value& v, unsigned i)
{
    if (i >= m_list.size()) {
        logError(L"Invalid index in %s::setElement()", Traits::familyName);
        return;
    }
    preValueChanged();
    m_list[i] = clip(v);
    postValueChanged();
}

template <typename Traits, typename Def, typename Self>
void TypedArrayAttribute<Traits, Def, Self>::add(const Value& v)
{
    preValueChanged();
    m_list.push_back(clip(v));
    postValueChanged();
}

template <typename Traits, typename Def, typename Self>
bool TypedArrayAttribute<Traits, Def, Self>::insert(const Value& v, unsigned i)
{
    // size() runs first and brings the value up to date, and it may count a referenced list, so
    // both bounds are needed. With 2 referenced and 5 stored values, index 3 is refused. An index
    // equal to both sizes is accepted and appends.
    if (i > size() || i > m_list.size()) {
        logError(L"Invalid index in %s::insert()", Traits::familyName);
        return false;
    }
    preValueChanged();
    m_list.insert(m_list.begin() + i, clip(v));
    postValueChanged();
    return true;
}

template <typename Traits, typename Def, typename Self>
void TypedArrayAttribute<Traits, Def, Self>::setValue(const List& values)
{
    const List source = values; // may alias the stored list
    preValueChanged();
    m_list.resize(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        m_list[i] = clip(source[i]);
    postValueChanged();
}

template <typename Traits, typename Def, typename Self>
void TypedArrayAttribute<Traits, Def, Self>::setValue(const Value* values, unsigned count)
{
    // A null pointer or a zero count empties the list, still with the change calls, and no range
    // is formed from the pointer.
    if (!values || count == 0) {
        clearArray();
        return;
    }
    setValue(List(values, values + count));
}

// Counts what getValue() answers, so the result can differ from m_list.size() when the definition
// refers to another list. The const_cast is needed because getValue() updates the value and is not
// const.
template <typename Traits, typename Def, typename Self>
unsigned TypedArrayAttribute<Traits, Def, Self>::size() const
{
    auto* self = const_cast<TypedArrayAttribute*>(this);
    return static_cast<unsigned>(self->getValue().size());
}

template <typename Traits, typename Def, typename Self>
void TypedArrayAttribute<Traits, Def, Self>::clearArray()
{
    preValueChanged();
    m_list.clear();
    postValueChanged();
}

template <typename Traits, typename Def, typename Self>
bool TypedArrayAttribute<Traits, Def, Self>::removeAt(unsigned i)
{
    // Both the visible and the stored list must contain the index: the first is what callers see,
    // the second is what erase() works on. Unlike insert(), an index equal to the size is refused.
    if (i >= size() || i >= m_list.size()) {
        logError(L"Invalid index in %s::remove()", Traits::familyName);
        return false;
    }
    preValueChanged();
    m_list.erase(m_list.begin() + i);
    postValueChanged();
    return true;
}

// Shrinking drops values from the end; growing appends the definition's default as it stands,
// without clip().
template <typename Traits, typename Def, typename Self>
void TypedArrayAttribute<Traits, Def, Self>::resize(unsigned count)
{
    preValueChanged();
    m_list.resize(count, typedDef().defaultValue());
    postValueChanged();
}

template <typename Traits, typename Def, typename Self>
bool TypedArrayAttribute<Traits, Def, Self>::writeStartArrayXML(XMLWriter& writer, SaverXML&, Attribute&)
{
    writer << XMLAttribute(L"size", static_cast<int>(m_list.size()));
    return true;
}

template <typename Traits, typename Def, typename Self>
bool TypedArrayAttribute<Traits, Def, Self>::compare(Attribute& other)
{
    Self* that = Self::fromAttribute(other);
    if (!that)
        return false;
    // Taken as a copy because getValue() on this side runs further updates, which may touch the
    // very list the other side answered with.
    const List theirs = that->getValue();
    return listsEqual(theirs, getValue());
}

template <typename Traits, typename Def, typename Self>
void TypedArrayAttribute<Traits, Def, Self>::assign(Attribute& other)
{
    Self* that = Self::fromAttribute(other);
    if (!that)
        return;
    // The other attribute may refer back to this one, in which case the argument is this m_list
    // itself; setValue() copies its source before changing anything.
    setValue(that->getValue());
}

template <typename Traits, typename Def, typename Self>
bool TypedArrayAttribute<Traits, Def, Self>::readValueXML(XMLElement& element, LoaderXML&, const std::wstring&, int)
{
    // The family's own list reader comes first and is handed m_list directly, so clip() is not
    // applied here. The element-by-element form is used only by families without such a reader.
    if constexpr (requires { Traits::readXMLList(element, m_list); }) {
        return Traits::readXMLList(element, m_list);
    } else if constexpr (requires(Value& v) { Traits::readXMLText(element, v); }) {
        int size = 0;
        if (!typedxml::readListSize(element, Traits::familyName, true, size))
            return false;
        m_list.resize(static_cast<size_t>(size), typedDef().defaultValue());
        for (int k = 0; k < element.getChildCount(); ++k) {
            Value v{};
            Traits::readXMLText(*element.getChild(k), v);
            m_list[static_cast<size_t>(k)] = clip(v);
        }
        return true;
    } else {
        return xmlValueFormUnavailable(Traits::familyName, L"readValueXML");
    }
}

// Writes the stored values even when the definition refers to another list, so the reference's
// values are not saved as this attribute's own.
template <typename Traits, typename Def, typename Self>
bool TypedArrayAttribute<Traits, Def, Self>::writeValueXML(XMLWriter& writer, SaverXML&, Attribute&)
{
    updateValue();
    for (const Value& v : m_list) {
        writer << StartElement << L"Elem";
        Traits::writeXMLText(writer, v, getDef().getUnits(), true);
        writer << EndElement;
    }
    return true;
}

// Values are stored as decoded: no clip() and no change calls.
template <typename Traits, typename Def, typename Self>
bool TypedArrayAttribute<Traits, Def, Self>::readValueBinary(InputStream& stream, LoaderBinary&, const std::wstring&,
                                                            int)
{
    return readList(stream, m_list);
}

template <typename Traits, typename Def, typename Self>
bool TypedArrayAttribute<Traits, Def, Self>::writeValueBinary(OutputStream& stream, SaverBinary&, Attribute&)
{
    updateValue();
    return writeList(stream, m_list);
}

template <typename Traits, typename Def, typename Self>
void TypedArrayAttribute<Traits, Def, Self>::createMemento(Memento& memento)
{
    storeInMemento(memento, m_list);
}

template <typename Traits, typename Def, typename Self>
bool TypedArrayAttribute<Traits, Def, Self>::compareWithMemento(const Memento& memento)
{
    // listInMemento() answers by value; binding the result to a const reference keeps that
    // temporary alive until the end of the function.
    const List& captured = listInMemento(memento);
    // The form with both end iterators makes lists of different length unequal instead of reading
    // past the shorter one.
    return std::equal(captured.begin(), captured.end(), m_list.begin(), m_list.end(),
                      [](const Value& x, const Value& y) { return unchangedSinceMemento<Traits>(x, y); });
}

// Restores the captured list as it was, without clip() or the change calls.
template <typename Traits, typename Def, typename Self>
void TypedArrayAttribute<Traits, Def, Self>::assignFromMemento(const Memento& memento)
{
    m_list = listInMemento(memento);
}

template <typename Traits, typename Def, typename Self>
bool TypedArrayAttribute<Traits, Def, Self>::serialiseMemento(const Memento& memento, OutputStream& stream)
{
    return writeList(stream, listInMemento(memento));
}

// Reads straight into m_list, with no Memento object in between; the layout is the one
// serialiseMemento() writes through writeList().
template <typename Traits, typename Def, typename Self>
bool TypedArrayAttribute<Traits, Def, Self>::deserialiseMemento(InputStream& stream, ReferenceResolver&)
{
    return readList(stream, m_list);
}

template <typename Traits, typename Def, typename Self>
bool TypedArrayAttribute<Traits, Def, Self>::listsEqual(const List& a, const List& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Value& x, const Value& y) { return Traits::equal(x, y); });
}

// Families may keep the list in the memento in a form of their own and convert it with
// listFromMemento(); the others expose a list field through mementoList(). storeInMemento() makes
// the matching choice for writing, so a family must offer both conversions or neither.
template <typename Traits, typename Def, typename Self>
auto TypedArrayAttribute<Traits, Def, Self>::listInMemento(const Memento& memento) -> List
{
    if constexpr (requires { Traits::listFromMemento(memento); })
        return Traits::listFromMemento(memento);
    else
        return Traits::mementoList(memento);
}

template <typename Traits, typename Def, typename Self>
void TypedArrayAttribute<Traits, Def, Self>::storeInMemento(Memento& memento, const List& list)
{
    if constexpr (requires { Traits::listToMemento(memento, list); })
        Traits::listToMemento(memento, list);
    else
        Traits::mementoList(memento) = list;
}

// Each child names its own index, so children may come in any order and a repeated index keeps the
// last value. A child whose index cannot be read ends the load with false, and the elements stored
// before it stay.
template <typename Traits, typename Def, typename Self>
template <typename T>
    requires requires(const XMLElement& child, typename T::Value& v) { T::readXMLText(child, v); }
bool TypedArrayAttribute<Traits, Def, Self>::readSparseXMLElements(const XMLElement& element, int size,
                                                                  const Value& fill)
{
    m_list.resize(static_cast<size_t>(size), fill);
    for (int k = 0; k < element.getChildCount(); ++k) {
        const XMLElement& child = *element.getChild(k);
        int index = 0;
        if (!typedxml::readElementIndex(child, size, Traits::familyName, index))
            return false;
        Value v{};
        Traits::readXMLText(child, v);
        m_list[static_cast<size_t>(index)] = clip(v);
    }
    return true;
}

// The layout is the count followed by the values in order, which readList() depends on. A failed
// write stops at once and leaves what was already written in the stream.
template <typename Traits, typename Def, typename Self>
bool TypedArrayAttribute<Traits, Def, Self>::writeList(OutputStream& stream, const List& list)
{
    if (!Traits::writeCount(stream, static_cast<std::int32_t>(list.size())))
        return false;
    for (const Value& v : list)
        if (!Traits::writeBinary(stream, v))
            return false;
    return true;
}

template <typename Traits, typename Def, typename Self>
bool TypedArrayAttribute<Traits, Def, Self>::readList(InputStream& stream, List& list)
{
    std::int32_t count = 0;
    // The list is cleared only after the count has been read, so a failure here leaves the old
    // values in place. A later failure keeps the values read up to that point.
    if (!Traits::readCount(stream, count))
        return false;
    list.clear();
    // A list whose values all lie in memory is decoded from there, as the
    // reads below would read it, without a read of the stream per value.
    if constexpr (requires(const unsigned char* bytes, Value& v) { Traits::decodeBinary(bytes, v); }) {
        unsigned available = 0;
        const char* data = stream.getUnreadData(available);
        // Multiplied in 64 bits so that a large count cannot wrap and pass the check below. For
        // example, 1,500,000,000 values of 4 bytes need 6,000,000,000 bytes, more than 32 bits can
        // hold.
        const std::uint64_t size = static_cast<std::uint64_t>(count) * Traits::binarySize;
        if (data && size <= available) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(data);
            list.reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i) {
                Value v{};
                // Values lie back to back, so with a binarySize of 4 the third value starts at
                // byte 8.
                Traits::decodeBinary(bytes + static_cast<std::size_t>(i) * Traits::binarySize, v);
                list.push_back(v);
            }
            // Decoding went through the pointer and did not move the stream, so the bytes are
            // skipped now; otherwise the next reader would see them again. The cast loses nothing,
            // as size is at most available.
            return stream.skip(static_cast<unsigned>(size)) == size;
        }
    }
    // The room is taken once rather than by doubling (three blocks for a
    // list of four). The stored count is only as good as the stream, so the
    // room asked for ahead is capped: a longer list grows from there as its
    // values are read, and a corrupt count costs no more than the cap.
    constexpr std::int32_t kMostValuesReserved = 1024;
    // A count of 3 reserves 3 places; a count of 5000 reserves 1024 and the vector grows from
    // there.
    list.reserve(static_cast<std::size_t>(std::min(count, kMostValuesReserved)));
    for (std::int32_t i = 0; i < count; ++i) {
        Value v{};
        if (!Traits::readBinary(stream, v))
            return false;
        list.push_back(v);
    }
    return true;
}

template <typename Base, typename Def>
bool DynamicTypedArrayAttribute<Base, Def>::writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root)
{
    if constexpr (!Traits::dynamicFileDefault) {
        return Base::writeValueXML(writer, saver, root);
    } else {
        this->updateValue();
        // Must come before the first StartElement: these are XML attributes of the element now
        // open, and the reader needs the default to fill the places left out below.
        this->writeOwnDefinitionXML(writer);
        const Value defaultElement = this->m_ownDef.defaultValue();
        const auto& list = this->getStoredList();
        for (size_t i = 0; i < list.size(); ++i) {
            // Left out because the default already says it. With a default of 0, the list 0, 7, 0
            // writes a single element with i equal to 1.
            if (Traits::equal(list[i], defaultElement))
                continue;
            writer << StartElement << L"elem" << XMLAttribute(L"i", static_cast<int>(i));
            Traits::writeXMLText(writer, list[i], 0, false);
            writer << EndElement;
        }
        return true;
    }
}

template <typename Base, typename Def>
bool DynamicTypedArrayAttribute<Base, Def>::readValueXML(XMLElement& element, LoaderXML& loader,
                                                         const std::wstring& namespaceID, int version)
{
    if constexpr (!Traits::dynamicFileDefault) {
        return Base::readValueXML(element, loader, namespaceID, version);
    } else if constexpr (requires(Value& v) {
                             Traits::readXMLText(element, v);
                             Traits::readXMLAttribute(element, L"default", v);
                         }) {
        int size = 0;
        // The own definition has to be read before any element, since its default fills the list
        // and its limits are the ones clip() applies. If either read fails the list is not
        // touched, though the definition may already hold part of what was read.
        if (!typedxml::readListSize(element, Traits::familyName, false, size) || !this->readOwnDefinitionXML(element))
            return false;
        return this->readSparseXMLElements(element, size, this->m_ownDef.defaultValue());
    } else {
        return xmlValueFormUnavailable(Traits::familyName, L"readValueXML");
    }
}

} // namespace db
