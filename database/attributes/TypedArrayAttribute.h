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
///
/// Traits give lists as TypedAttribute.h describes, plus the memento list
/// (`mementoList(memento)`, or `listToMemento` and `listFromMemento` for a
/// list stored another way) and, for a family's own XML list form,
/// `readXMLList`. As there, this header declares the templates; their
/// members are in TypedArrayAttributeImpl.h, which the family sources
/// include to instantiate them.

#include "database/attributes/ArrayAttribute.h"
#include "database/attributes/TypedAttribute.h"

#include <cstdint>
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
    const List& getValue();
    const List& operator()() { return getValue(); }
    /// The stored list, not following references.
    const List& getStoredList() const { return m_list; }

    /// Element i of getValue(); out of range logs an error and answers the
    /// definition's default element.
    Value getElement(unsigned i);
    Value operator[](unsigned i) { return getElement(i); }
    /// Element i of the stored list becomes clamp(v); out of range logs an
    /// error and changes nothing (no notification).
    void setElement(const Value& v, unsigned i);
    /// Appends clamp(v).
    void add(const Value& v);
    /// Inserts clamp(v) before element i (i equal to the count appends).
    /// Past the end logs "Invalid index in <Family>::insert()" and answers
    /// false with nothing changed.
    bool insert(const Value& v, unsigned i);
    /// Replaces the list with clamped copies of `values`.
    void setValue(const List& values);
    /// As setValue(List) with `count` values; null or 0 empties the list.
    void setValue(const Value* values, unsigned count);

    /// The count along the reference chain.
    unsigned size() const override;
    bool empty() const override { return size() == 0; }
    bool isDefaultValue() override { return empty(); }
    void setToDefaultValue() override { clearArray(); }
    void clearArray() override;
    /// Removes element i; out of range logs "Invalid index in
    /// <Family>::remove()" and answers false.
    bool removeAt(unsigned i) override;
    /// Cuts the list or grows it with the default element (not clamped).
    void resize(unsigned count) override;
    /// The XML attribute "size": the stored count.
    bool writeStartArrayXML(XMLWriter& writer, SaverXML& saver, Attribute& root) override;

    /// Same count and equal elements as the other list of this family;
    /// false for any other kind.
    bool compare(Attribute& other) override;
    /// setValue() with the other list of this family; nothing for any other kind.
    void assign(Attribute& other) override;

    /// A family's own list form (`readXMLList`) into the stored list;
    /// otherwise the required "size" (the list is cut or grown with the
    /// default element to it), then each child element k, whatever its tag,
    /// sets element k to clamp(its text). No notification. A missing or
    /// invalid size, or more children than it, logs and fails before the
    /// list changes. Families whose traits give neither form log that the
    /// form is unavailable.
    bool readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& namespaceID,
                      int version) override;
    /// One child "Elem" per stored element, its text the value.
    bool writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root) override;
    /// Count, then the values, straight into the stored list (no clamp).
    bool readValueBinary(InputStream& stream, LoaderBinary& loader, const std::wstring& namespaceID,
                         int version) override;
    /// Count, then the stored values.
    bool writeValueBinary(OutputStream& stream, SaverBinary& saver, Attribute& root) override;

protected:
    const Def& typedDef() const { return static_cast<const Def&>(getDef()); }
    Value clip(const Value& v) const { return typedDef().clamp(v); }
    /// The stored list, changed without clamp or notification (readers).
    List& storedList() { return m_list; }

    void createMemento(Memento& memento) override;
    bool compareWithMemento(const Memento& memento) override;
    void assignFromMemento(const Memento& memento) override;
    bool serialiseMemento(const Memento& memento, OutputStream& stream) override;
    bool deserialiseMemento(InputStream& stream, ReferenceResolver& resolver) override;

    /// Same count and equal elements by the family's equality.
    static bool listsEqual(const List& a, const List& b);
    /// The memento's list: its list field, or the traits' own conversion
    /// (`listFromMemento`) for families whose list is stored another way.
    static List listInMemento(const Memento& memento);
    static void storeInMemento(Memento& memento, const List& list);

    /// The sparse XML form of the dynamic lists: the list is cut or grown to
    /// `size` with `fill`, then each child needs a valid "i" and sets element
    /// i to clamp(its text) with the limits the definition has now. A child
    /// without "i", or with one outside the list, logs and answers false.
    /// (A member template, as are the other members limited to some
    /// families: an explicit instantiation of the class then leaves it out
    /// with every compiler.)
    template <typename T = Traits>
        requires requires(const XMLElement& child, typename T::Value& v) { T::readXMLText(child, v); }
    bool readSparseXMLElements(const XMLElement& element, int size, const Value& fill);

    static bool writeList(OutputStream& stream, const List& list);
    /// Reads a count and that many values; elements are read one by one, so
    /// a corrupt count costs no more memory than the data present.
    static bool readList(InputStream& stream, List& list);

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
    bool writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root) override;

    /// The required "size", then "default" (and, ranged, "min" and "max")
    /// into the own definition as they stand, each required; then the list
    /// gets `size` elements (added ones take the default just read) and
    /// each "elem" child sets element "i" to clamp(its text).
    bool readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& namespaceID,
                      int version) override;
};

} // namespace db
