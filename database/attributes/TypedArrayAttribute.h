#pragma once
/// \file
/// The list half of the typed value pattern, written once for every value
/// family:
/// - db::TypedArrayAttribute<Traits, Def, Self>: an ordered list of values
///   (empty at construction), read through the reference chain and changed
///   through the change gate; `Self` is the family's concrete list class,
///   which answers `Self::fromAttribute(Attribute&)` (its `as` conversion);
/// - db::DynamicTypedArrayAttribute<Base, Def>: the dynamic variant, which
///   owns its definition.
///
/// Element indices are checked: a bad index logs one error line and changes
/// nothing (reads answer the definition's default element).

#include "database/base/Log.h"
#include "database/attributes/Memento.h"
#include "database/attributes/ArrayAttribute.h"
#include "database/attributes/TypedAttribute.h"
#include "database/attributes/TypedValueXML.h"
#include "database/xml/XMLElement.h"

#include <algorithm>
#include <vector>

namespace db {

template <typename Traits, typename Def, typename Self>
class TypedArrayAttribute : public ArrayAttribute {
public:
    using TraitsType = Traits;
    using Value = typename Traits::Value;
    using List = std::vector<Value>;

    TypedArrayAttribute(Def* def, CompositeAttribute* parent, bool loading) : ArrayAttribute(def, parent, loading) {}

    /// The list by the reference chain: while the current list's definition
    /// carries ATTRDEF_REFERENCED_VALUE and its node answers another list of
    /// this family as reference, move on to that list.
    const List& getValue()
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
            Self* next = Self::fromAttribute(*reference);
            if (!next)
                break;
            visited.push_back(current);
            if (std::find(visited.begin(), visited.end(), next) != visited.end())
                break;
            current = next;
            current->updateValue();
        }
        return current->m_list;
    }
    const List& operator()() { return getValue(); }
    /// The stored list, not following references.
    const List& getStoredList() const { return m_list; }

    /// Element i of getValue(); out of range logs an error and answers the
    /// definition's default element.
    Value getElement(unsigned i)
    {
        const List& list = getValue();
        if (i >= list.size()) {
            logError(L"Invalid index in %s::getElement()", Traits::familyName);
            return typedDef().defaultValue();
        }
        return list[i];
    }
    Value operator[](unsigned i) { return getElement(i); }
    /// Element i of the stored list becomes clamp(v); out of range logs an
    /// error and changes nothing (no notification).
    void setElement(const Value& v, unsigned i)
    {
        if (i >= m_list.size()) {
            logError(L"Invalid index in %s::setElement()", Traits::familyName);
            return;
        }
        preValueChanged();
        m_list[i] = clip(v);
        postValueChanged();
    }
    /// Appends clamp(v).
    void add(const Value& v)
    {
        preValueChanged();
        m_list.push_back(clip(v));
        postValueChanged();
    }
    /// Inserts clamp(v) before element i (i equal to the count appends).
    /// Past the end logs "Invalid index in <Family>::insert()" and answers
    /// false with nothing changed.
    bool insert(const Value& v, unsigned i)
    {
        if (i > size() || i > m_list.size()) {
            logError(L"Invalid index in %s::insert()", Traits::familyName);
            return false;
        }
        preValueChanged();
        m_list.insert(m_list.begin() + i, clip(v));
        postValueChanged();
        return true;
    }
    /// Replaces the list with clamped copies of `values`.
    void setValue(const List& values)
    {
        const List source = values; // may alias the stored list
        preValueChanged();
        m_list.resize(source.size());
        for (size_t i = 0; i < source.size(); ++i)
            m_list[i] = clip(source[i]);
        postValueChanged();
    }
    /// As setValue(List) with `count` values; null or 0 empties the list.
    void setValue(const Value* values, unsigned count)
    {
        if (!values || count == 0) {
            clearArray();
            return;
        }
        setValue(List(values, values + count));
    }

    /// The count along the reference chain.
    unsigned size() const override
    {
        auto* self = const_cast<TypedArrayAttribute*>(this);
        return static_cast<unsigned>(self->getValue().size());
    }
    bool empty() const override { return size() == 0; }
    bool isDefaultValue() override { return empty(); }
    void setToDefaultValue() override { clearArray(); }
    void clearArray() override
    {
        preValueChanged();
        m_list.clear();
        postValueChanged();
    }
    /// Removes element i; out of range logs "Invalid index in
    /// <Family>::remove()" and answers false.
    bool removeAt(unsigned i) override
    {
        if (i >= size() || i >= m_list.size()) {
            logError(L"Invalid index in %s::remove()", Traits::familyName);
            return false;
        }
        preValueChanged();
        m_list.erase(m_list.begin() + i);
        postValueChanged();
        return true;
    }
    /// Cuts the list or grows it with the default element (not clamped).
    void resize(unsigned count) override
    {
        preValueChanged();
        m_list.resize(count, typedDef().defaultValue());
        postValueChanged();
    }
    /// The XML attribute "size": the stored count.
    bool writeStartArrayXML(XMLWriter& writer, SaverXML&, Attribute&) override
    {
        writer << XMLAttribute(L"size", static_cast<int>(m_list.size()));
        return true;
    }

    /// Same count and equal elements as the other list of this family;
    /// false for any other kind.
    bool compare(Attribute& other) override
    {
        Self* that = Self::fromAttribute(other);
        if (!that)
            return false;
        const List theirs = that->getValue();
        return listsEqual(theirs, getValue());
    }
    /// setValue() with the other list of this family; nothing for any other kind.
    void assign(Attribute& other) override
    {
        Self* that = Self::fromAttribute(other);
        if (!that)
            return;
        setValue(that->getValue());
    }

    /// The required "size" (the list is cut or grown with the default
    /// element to it), then each child element k, whatever its tag, sets
    /// element k to clamp(its text). No notification. A missing or invalid
    /// size, or more children than it, logs and fails before the list
    /// changes. Families whose traits give no `readXMLText` log that the
    /// form is unavailable.
    bool readValueXML(XMLElement& element, LoaderXML&, const std::wstring&, int) override
    {
        if constexpr (requires(Value& v) { Traits::readXMLText(element, v); }) {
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
    /// One child "Elem" per stored element, its text the value.
    bool writeValueXML(XMLWriter& writer, SaverXML&, Attribute&) override
    {
        updateValue();
        for (const Value& v : m_list) {
            writer << StartElement << L"Elem";
            Traits::writeXMLText(writer, v, getDef().getUnits(), true);
            writer << EndElement;
        }
        return true;
    }
    /// Count, then the values, straight into the stored list (no clamp).
    bool readValueBinary(InputStream& stream, LoaderBinary&, const std::wstring&, int) override
    {
        return readList(stream, m_list);
    }
    /// Count, then the stored values.
    bool writeValueBinary(OutputStream& stream, SaverBinary&, Attribute&) override
    {
        updateValue();
        return writeList(stream, m_list);
    }

protected:
    const Def& typedDef() const { return static_cast<const Def&>(getDef()); }
    Value clip(const Value& v) const { return typedDef().clamp(v); }
    /// The stored list, changed without clamp or notification (readers).
    List& storedList() { return m_list; }

    void createMemento(Memento& memento) override { storeInMemento(memento, m_list); }
    bool compareWithMemento(const Memento& memento) override { return listsEqual(listInMemento(memento), m_list); }
    void assignFromMemento(const Memento& memento) override { m_list = listInMemento(memento); }
    bool serialiseMemento(const Memento& memento, OutputStream& stream) override
    {
        return writeList(stream, listInMemento(memento));
    }

    /// Same count and equal elements by the family's equality.
    static bool listsEqual(const List& a, const List& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const Value& x, const Value& y) { return Traits::equal(x, y); });
    }
    /// The memento's list: its list field, or the traits' own conversion
    /// (`listFromMemento`) for families whose list is stored another way.
    static List listInMemento(const Memento& memento)
    {
        if constexpr (requires { Traits::listFromMemento(memento); })
            return Traits::listFromMemento(memento);
        else
            return memento.*Traits::mementoList;
    }
    static void storeInMemento(Memento& memento, const List& list)
    {
        if constexpr (requires { Traits::listToMemento(memento, list); })
            Traits::listToMemento(memento, list);
        else
            memento.*Traits::mementoList = list;
    }
    bool deserialiseMemento(InputStream& stream, ReferenceResolver&) override { return readList(stream, m_list); }

    /// The sparse XML form of the dynamic lists: the list is cut or grown to
    /// `size` with `fill`, then each child needs a valid "i" and sets element
    /// i to clamp(its text) with the limits the definition has now. A child
    /// without "i", or with one outside the list, logs and answers false.
    bool readSparseXMLElements(const XMLElement& element, int size, const Value& fill)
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

    static bool writeList(OutputStream& stream, const List& list)
    {
        if (!Traits::writeCount(stream, static_cast<std::int32_t>(list.size())))
            return false;
        for (const Value& v : list)
            if (!Traits::writeBinary(stream, v))
                return false;
        return true;
    }
    /// Reads a count and that many values; elements are read one by one, so
    /// a corrupt count costs no more memory than the data present.
    static bool readList(InputStream& stream, List& list)
    {
        std::int32_t count = 0;
        if (!Traits::readCount(stream, count))
            return false;
        list.clear();
        for (std::int32_t i = 0; i < count; ++i) {
            Value v{};
            if (!Traits::readBinary(stream, v))
                return false;
            list.push_back(v);
        }
        return true;
    }

private:
    void destruct() override { this->~TypedArrayAttribute(); }

    List m_list;
};

/// The dynamic variant of a list family (see OwnDefinitionAttribute).
template <typename Base, typename Def>
class DynamicTypedArrayAttribute : public OwnDefinitionAttribute<Base, Def> {
    using OwnBase = OwnDefinitionAttribute<Base, Def>;

public:
    using typename OwnBase::Traits;
    using typename OwnBase::Value;
    using OwnBase::OwnBase;

    /// Sets the own minimum element; no notification, nothing clamped again.
    void setMinElement(const Value& v) { this->m_ownDef.storeMinimum(v); }
    /// Sets the own maximum element; no notification, nothing clamped again.
    void setMaxElement(const Value& v) { this->m_ownDef.storeMaximum(v); }

    /// "default" (and "min", "max"), then an "elem" child with "i" for each
    /// element that differs from the own default element (plain text).
    bool writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root) override
    {
        if constexpr (!Traits::dynamicFileDefault) {
            return Base::writeValueXML(writer, saver, root);
        } else {
            this->updateValue();
            this->writeOwnDefinitionXML(writer);
            const Value defaultElement = this->m_ownDef.defaultValue();
            const auto& list = this->getStoredList();
            for (size_t i = 0; i < list.size(); ++i) {
                if (Traits::equal(list[i], defaultElement))
                    continue;
                writer << StartElement << L"elem" << XMLAttribute(L"i", static_cast<int>(i));
                Traits::writeXMLText(writer, list[i], 0, false);
                writer << EndElement;
            }
            return true;
        }
    }

    /// The required "size", then "default" (and, ranged, "min" and "max")
    /// into the own definition as they stand, each required; then the list
    /// gets `size` elements (added ones take the default just read) and
    /// each "elem" child sets element "i" to clamp(its text).
    bool readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& ns, int version) override
    {
        if constexpr (!Traits::dynamicFileDefault) {
            return Base::readValueXML(element, loader, ns, version);
        } else if constexpr (requires(Value& v) {
                                 Traits::readXMLText(element, v);
                                 Traits::readXMLAttribute(element, L"default", v);
                             }) {
            int size = 0;
            if (!typedxml::readListSize(element, Traits::familyName, false, size) ||
                !this->readOwnDefinitionXML(element))
                return false;
            return this->readSparseXMLElements(element, size, this->m_ownDef.defaultValue());
        } else {
            return xmlValueFormUnavailable(Traits::familyName, L"readValueXML");
        }
    }
};

} // namespace db
