/*
 * Carries one value through reading, changing, comparing, files and mementos, and adds a layer for
 * attributes that own their definition. The value layer converts from other attributes with
 * Traits::fromSingle() and clamps with the current definition when a value is set, while binary
 * reads and memento restores store it unclamped. The owning layer calls the value or list layer
 * first and then handles its own data: default and limits in files, name and limits in mementos.
 * Each reader must take its fields in the order its writer puts them, since the binary forms carry
 * no field markers of their own here.
 */
#pragma once
/// \file
/// The members of the single-value templates of TypedAttribute.h. Only the
/// sources that instantiate a family's classes include this header.

#include "database/attributes/Memento.h"
#include "database/attributes/TypedAttribute.h"
#include "database/attributes/ValueTraitsBase.h"
#include "database/attributes/TypedValueXML.h"
#include "database/xml/XMLWriter.h"

#include <cassert>

namespace db {

// `def` is dereferenced at once, so it must not be null. The default itself is clamped: with
// limits 0 to 10 and a default of 12, the attribute starts at 10.
template <typename Traits, typename Def>
TypedAttribute<Traits, Def>::TypedAttribute(Def* def, CompositeAttribute* parent, bool loading)
    : SingleValueAttribute(def, parent, loading), m_value(def->clamp(def->defaultValue()))
{
}

// Falls back to the stored value when the reference is null, is this attribute itself, or is not a
// single value. getValue() has already called updateValue() when it comes here.
template <typename Traits, typename Def>
typename TypedAttribute<Traits, Def>::Result TypedAttribute<Traits, Def>::referencedValue()
{
    Attribute* reference = getReferencedAttribute();
    if (reference && reference != this)
        if (SingleValueAttribute* single = reference->asSingleValue())
            return Traits::fromSingle(*single);
    return m_value;
}

// Takes the same steps as the inline setValue() with preValueChanged() in front, so a change to
// one path belongs in the other too. The clamp runs after preValueChanged() and uses the limits in
// force at that point.
template <typename Traits, typename Def>
void TypedAttribute<Traits, Def>::setValueThroughGate(const Value& v)
{
    preValueChanged();
    m_value = clip(v);
    postValueChanged();
}

// Both sides go through the same conversion, so they are compared as values of this family even
// when the other attribute belongs to another one.
template <typename Traits, typename Def>
bool TypedAttribute<Traits, Def>::compare(Attribute& other)
{
    SingleValueAttribute* single = other.asSingleValue();
    if (!single)
        return false;
    // Conversions may answer shared objects: copy the first result.
    const Value theirs = Traits::fromSingle(*single);
    return Traits::equal(theirs, Traits::fromSingle(*this));
}

// Either path copies the value before setValue(). getValue() and the conversion may answer a
// reference into the other attribute, and the change calls made by setValue() could alter what it
// refers to.
template <typename Traits, typename Def>
void TypedAttribute<Traits, Def>::assign(Attribute& other)
{
    // An attribute of the same family (what a connection usually joins) is
    // read as it is: the family's conversion would give the same value
    // through two virtual calls.
    if constexpr (requires { Traits::singleType; }) {
        if (other.getAttributeType() == Traits::singleType) {
            // The static_cast below relies on this type code belonging only to attributes of this
            // class or derived from it. The assert checks that where asserts are enabled; with
            // NDEBUG defined nothing does.
            assert(dynamic_cast<TypedAttribute*>(&other) && "an attribute of the family's type is of its class");
            const Value v = static_cast<TypedAttribute&>(other).getValue();
            setValue(v);
            return;
        }
    }
    SingleValueAttribute* single = other.asSingleValue();
    if (!single)
        return;
    const Value v = Traits::fromSingle(*single);
    setValue(v);
}

// Compares the converted current value, not m_value directly, with the default of the definition
// in use. For a dynamic attribute that is the default of its own copy.
template <typename Traits, typename Def>
bool TypedAttribute<Traits, Def>::isDefaultValue()
{
    const Value current = Traits::fromSingle(*this);
    return Traits::equal(current, typedDef().defaultValue());
}

// The form is picked at compile time, with the family's own readXMLValue() preferred over plain
// text. In the text form the value is read into a local first, so m_value only receives the
// clamped result.
template <typename Traits, typename Def>
bool TypedAttribute<Traits, Def>::readValueXML(XMLElement& element, LoaderXML&, const std::wstring&, int)
{
    if constexpr (requires(Value& v) { Traits::readXMLValue(element, v); }) {
        return Traits::readXMLValue(element, m_value);
    } else if constexpr (requires(Value& v) { Traits::readXMLText(element, v); }) {
        Value v{};
        Traits::readXMLText(element, v);
        m_value = clip(v);
        return true;
    } else {
        return xmlValueFormUnavailable(Traits::familyName, L"readValueXML");
    }
}

template <typename Traits, typename Def>
bool TypedAttribute<Traits, Def>::writeValueXML(XMLWriter& writer, SaverXML&, Attribute&)
{
    // Brings m_value up to date first, since it is written directly and not through getValue().
    updateValue();
    Traits::writeXMLText(writer, m_value, getDef().getUnits(), true);
    return true;
}

template <typename Traits, typename Def>
bool TypedAttribute<Traits, Def>::readValueBinary(InputStream& stream, LoaderBinary&, const std::wstring&, int)
{
    return Traits::readBinary(stream, m_value);
}

template <typename Traits, typename Def>
bool TypedAttribute<Traits, Def>::writeValueBinary(OutputStream& stream, SaverBinary&, Attribute&)
{
    updateValue();
    return Traits::writeBinary(stream, m_value);
}

// Captures m_value as it stands: no update is run and no reference is followed.
template <typename Traits, typename Def>
void TypedAttribute<Traits, Def>::createMemento(Memento& memento)
{
    Traits::mementoValue(memento) = m_value;
}

// Uses unchangedSinceMemento() and not the Traits::equal() of compare(), so the two tests need not
// agree for a family.
template <typename Traits, typename Def>
bool TypedAttribute<Traits, Def>::compareWithMemento(const Memento& memento)
{
    return unchangedSinceMemento<Traits>(Traits::mementoValue(memento), m_value);
}

// Restores the captured value exactly, even if the limits have changed since, because neither
// clip() nor the change calls run.
template <typename Traits, typename Def>
void TypedAttribute<Traits, Def>::assignFromMemento(const Memento& memento)
{
    m_value = Traits::mementoValue(memento);
}

// Writes the value held by the memento, which may differ from the attribute's current one.
template <typename Traits, typename Def>
bool TypedAttribute<Traits, Def>::serialiseMemento(const Memento& memento, OutputStream& stream)
{
    return Traits::writeBinary(stream, Traits::mementoValue(memento));
}

// The counterpart of serialiseMemento() fills the attribute directly; no memento is involved.
template <typename Traits, typename Def>
bool TypedAttribute<Traits, Def>::deserialiseMemento(InputStream& stream, ReferenceResolver&)
{
    return Traits::readBinary(stream, m_value);
}

// The base is constructed before the member m_ownDef, so it has to start from the caller's
// definition. `def` must therefore stay alive until the constructor ends, but no longer.
template <typename Base, typename Def>
OwnDefinitionAttribute<Base, Def>::OwnDefinitionAttribute(Def& def, CompositeAttribute* parent, bool loading)
    : Base(&def, parent, loading), m_ownDef(def)
{
    m_ownDef.makeOwnCopy();
    // Moves the attribute from the caller's definition to its own copy. Without this the base
    // would keep pointing at `def`, which may be a temporary.
    this->setDefinition(&m_ownDef);
}

// In ranged families equal values are not enough: two attributes holding 5, one with limits 0 to
// 10 and the other 0 to 20, compare as unequal. A definition that Def::fromDef() refuses also
// gives false.
template <typename Base, typename Def>
bool OwnDefinitionAttribute<Base, Def>::compare(Attribute& other)
{
    if (!Base::compare(other))
        return false;
    if constexpr (Traits::ranged) {
        const Def* theirs = Def::fromDef(other.getDef());
        return theirs && theirs->minValue() == m_ownDef.minValue() && theirs->maxValue() == m_ownDef.maxValue();
    }
    return true;
}

// Takes over the limits only in ranged families, and only if the other definition is one
// Def::fromDef() accepts; otherwise the own limits stay. The other's default and name are not
// taken.
template <typename Base, typename Def>
void OwnDefinitionAttribute<Base, Def>::assign(Attribute& other)
{
    Base::assign(other);
    if constexpr (Traits::ranged) {
        if (const Def* theirs = Def::fromDef(other.getDef())) {
            const Value minimum = theirs->minValue();
            const Value maximum = theirs->maxValue();
            m_ownDef.storeMinimum(minimum);
            m_ownDef.storeMaximum(maximum);
        }
    }
}

// Reads the value, the default, the minimum and the maximum in that order, each stored as soon as
// it is read. A short read answers false and keeps what came before it.
template <typename Base, typename Def>
bool OwnDefinitionAttribute<Base, Def>::readValueBinary(InputStream& stream, LoaderBinary& loader,
                                                        const std::wstring& namespaceID, int version)
{
    if (!Base::readValueBinary(stream, loader, namespaceID, version))
        return false;
    // Ends the method for families without a default in files. The code after it is still compiled
    // for them, as it is not in an else branch, so it must stay valid for their traits.
    if constexpr (!Traits::dynamicFileDefault)
        return true;
    Value v{};
    if (!Traits::readBinary(stream, v))
        return false;
    m_ownDef.storeDefault(v);
    if constexpr (Traits::ranged)
        return readOwnLimits(stream);
    return true;
}

// Writes the value, the default, the minimum and the maximum, the order readValueBinary() expects.
// The && and || stop at the first failed write.
template <typename Base, typename Def>
bool OwnDefinitionAttribute<Base, Def>::writeValueBinary(OutputStream& stream, SaverBinary& saver, Attribute& root)
{
    if constexpr (!Traits::dynamicFileDefault)
        return Base::writeValueBinary(stream, saver, root);
    if (!Base::writeValueBinary(stream, saver, root) || !Traits::writeBinary(stream, m_ownDef.defaultValue()))
        return false;
    if constexpr (Traits::ranged)
        return Traits::writeBinary(stream, m_ownDef.minValue()) && Traits::writeBinary(stream, m_ownDef.maxValue());
    return true;
}

// The constraint keeps this member out of families without a default in files, even when their
// classes are instantiated explicitly, so their values need not fit XMLAttribute.
template <typename Base, typename Def>
template <typename T>
    requires T::dynamicFileDefault
void OwnDefinitionAttribute<Base, Def>::writeOwnDefinitionXML(XMLWriter& writer)
{
    writer << XMLAttribute(L"default", m_ownDef.defaultValue());
    if constexpr (Traits::ranged) {
        writer << XMLAttribute(L"min", m_ownDef.minValue());
        writer << XMLAttribute(L"max", m_ownDef.maxValue());
    }
}

// Each XML attribute is stored before the next is looked up. If "max" is missing, the new default
// and minimum stay beside the old maximum, and the answer is false.
template <typename Base, typename Def>
template <typename T>
    requires T::dynamicFileDefault
bool OwnDefinitionAttribute<Base, Def>::readOwnDefinitionXML(XMLElement& element)
{
    Value v{};
    if (!typedxml::require(Traits::readXMLAttribute(element, L"default", v), L"default", Traits::familyName))
        return false;
    m_ownDef.storeDefault(v);
    if constexpr (Traits::ranged) {
        if (!typedxml::require(Traits::readXMLAttribute(element, L"min", v), L"min", Traits::familyName))
            return false;
        m_ownDef.storeMinimum(v);
        if (!typedxml::require(Traits::readXMLAttribute(element, L"max", v), L"max", Traits::familyName))
            return false;
        m_ownDef.storeMaximum(v);
    }
    return true;
}

// The name is captured because it belongs to the attribute's own state here and is restored by
// assignFromMemento(). The own default is not captured.
template <typename Base, typename Def>
void OwnDefinitionAttribute<Base, Def>::createMemento(Memento& memento)
{
    Base::createMemento(memento);
    memento.name = this->getName();
    if constexpr (Traits::ranged) {
        Traits::mementoMinimum(memento) = m_ownDef.minValue();
        Traits::mementoMaximum(memento) = m_ownDef.maxValue();
    }
}

template <typename Base, typename Def>
bool OwnDefinitionAttribute<Base, Def>::compareWithMemento(const Memento& memento)
{
    if (!Base::compareWithMemento(memento) || memento.name != this->getName())
        return false;
    if constexpr (Traits::ranged)
        return Traits::mementoMinimum(memento) == m_ownDef.minValue() &&
               Traits::mementoMaximum(memento) == m_ownDef.maxValue();
    return true;
}

// The base restores the value without clamping, so storing the limits after it does not alter the
// value.
template <typename Base, typename Def>
void OwnDefinitionAttribute<Base, Def>::assignFromMemento(const Memento& memento)
{
    Base::assignFromMemento(memento);
    this->setName(memento.name);
    if constexpr (Traits::ranged) {
        m_ownDef.storeMinimum(Traits::mementoMinimum(memento));
        m_ownDef.storeMaximum(Traits::mementoMaximum(memento));
    }
}

// The order is value, name, minimum, maximum. It differs from writeValueBinary(), which has the
// default where this has the name, so the two streams cannot be read by each other's reader.
template <typename Base, typename Def>
bool OwnDefinitionAttribute<Base, Def>::serialiseMemento(const Memento& memento, OutputStream& stream)
{
    if (!Base::serialiseMemento(memento, stream) || !Traits::writeName(stream, memento.name))
        return false;
    if constexpr (Traits::ranged)
        return Traits::writeBinary(stream, Traits::mementoMinimum(memento)) &&
               Traits::writeBinary(stream, Traits::mementoMaximum(memento));
    return true;
}

template <typename Base, typename Def>
bool OwnDefinitionAttribute<Base, Def>::deserialiseMemento(InputStream& stream, ReferenceResolver& resolver)
{
    // The name is read into a local, so a failed read leaves the current name in place, though the
    // base may already have replaced the value.
    std::wstring name;
    if (!Base::deserialiseMemento(stream, resolver) || !Traits::readName(stream, name))
        return false;
    this->setName(name);
    if constexpr (Traits::ranged)
        return readOwnLimits(stream);
    return true;
}

// Serves both readValueBinary() and deserialiseMemento(), whose streams end with the same two
// values. If the second read fails, the new minimum stays with the old maximum.
template <typename Base, typename Def>
bool OwnDefinitionAttribute<Base, Def>::readOwnLimits(InputStream& stream)
{
    Value v{};
    if (!Traits::readBinary(stream, v))
        return false;
    m_ownDef.storeMinimum(v);
    if (!Traits::readBinary(stream, v))
        return false;
    m_ownDef.storeMaximum(v);
    return true;
}

// A value that cannot be read ends the method before the own definition is touched. If reading the
// definition fails afterwards, the value already stored is kept.
template <typename Base, typename Def>
bool DynamicTypedAttribute<Base, Def>::readValueXML(XMLElement& element, LoaderXML& loader,
                                                    const std::wstring& namespaceID, int version)
{
    if (!Base::readValueXML(element, loader, namespaceID, version))
        return false;
    if constexpr (!Traits::dynamicFileDefault) {
        return true;
    } else if constexpr (requires(Value& v) { Traits::readXMLAttribute(element, L"default", v); }) {
        return this->readOwnDefinitionXML(element);
    } else {
        return xmlValueFormUnavailable(Traits::familyName, L"readValueXML");
    }
}

// The definition goes out as XML attributes, which belong to the element's start tag, so it must
// be written before the base writes the value as text.
template <typename Base, typename Def>
bool DynamicTypedAttribute<Base, Def>::writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root)
{
    if constexpr (Traits::dynamicFileDefault)
        this->writeOwnDefinitionXML(writer);
    return Base::writeValueXML(writer, saver, root);
}

} // namespace db
