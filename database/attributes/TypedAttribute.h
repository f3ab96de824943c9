#pragma once
/// \file
/// The single-value half of the typed value pattern, written once for every
/// value family:
/// - db::TypedAttribute<Traits, Def>: one stored value, clamped by its
///   definition, read through the reference rule and changed through the
///   change gate (preValueChanged / postValueChanged);
/// - db::DynamicTypedAttribute<Base, Def>: the dynamic variant, which owns
///   its definition (a copy of the one it was made from, flags 0).
///
/// `Traits` gives the family: `Value`, `Result` (what getValue answers),
/// `ranged`, the conversions of a value to every kind (`toInt`, ...,
/// `toQuaternion`), `fromSingle` (the family's conversion of another single
/// value), the memento fields, the binary value form (`writeBinary`,
/// `readBinary`) and `familyName` for messages.
///
/// Traits also give the XML text of a value (`writeXMLText`) and read it
/// back from a parsed element (`readXMLText`, and `readXMLAttribute` for a
/// required XML attribute such as "default"; false when it is missing).

#include "database/base/Log.h"
#include "database/attributes/Memento.h"
#include "database/attributes/SingleValueAttribute.h"
#include "database/attributes/TypedValueXML.h"
#include "database/xml/XMLWriter.h"

namespace db {

/// Logs that the XML form of `family` cannot be read or written yet; false.
bool xmlValueFormUnavailable(const wchar_t* family, const wchar_t* operation);

template <typename Traits, typename Def>
class TypedAttribute : public SingleValueAttribute {
public:
    using TraitsType = Traits;
    using Value = typename Traits::Value;
    using Result = typename Traits::Result;

    /// The stored value starts as the clamped default.
    TypedAttribute(Def* def, CompositeAttribute* parent, bool loading)
        : SingleValueAttribute(def, parent, loading), m_value(def->clamp(def->defaultValue()))
    {
    }

    /// The value by the reference rule: after updateValue(), a definition
    /// with ATTRDEF_REFERENCED_VALUE reads the node's reference attribute
    /// (through the family's conversion) when it is another single value;
    /// otherwise the stored value.
    Result getValue()
    {
        updateValue();
        if (getDef().hasFlag(ATTRDEF_REFERENCED_VALUE)) {
            Attribute* reference = getReferencedAttribute();
            if (reference && reference != this)
                if (SingleValueAttribute* single = reference->asSingleValue())
                    return Traits::fromSingle(*single);
        }
        return m_value;
    }
    /// Stores the clamped value between the change gate calls (also when it
    /// does not change).
    void setValue(const Value& v)
    {
        preValueChanged();
        m_value = clip(v);
        postValueChanged();
    }
    /// The stored value, not following references (value writers use it).
    const Value& getStoredValue() const { return m_value; }
    /// The definition's default.
    const Value& getDefault() const { return typedDef().defaultValue(); }

    /// True when the other single value, through this family's conversion,
    /// equals this value; false for an attribute that is no single value.
    bool compare(Attribute& other) override
    {
        SingleValueAttribute* single = other.asSingleValue();
        if (!single)
            return false;
        // Conversions may answer shared objects: copy the first result.
        const Value theirs = Traits::fromSingle(*single);
        return Traits::equal(theirs, Traits::fromSingle(*this));
    }
    /// Takes the other single value through this family's conversion;
    /// nothing happens for an attribute that is no single value.
    void assign(Attribute& other) override
    {
        SingleValueAttribute* single = other.asSingleValue();
        if (!single)
            return;
        const Value v = Traits::fromSingle(*single);
        setValue(v);
    }
    bool isDefaultValue() override
    {
        const Value current = Traits::fromSingle(*this);
        return Traits::equal(current, typedDef().defaultValue());
    }
    void setToDefaultValue() override { setValue(typedDef().defaultValue()); }

    int getValueAsInt() override { return Traits::toInt(getValue()); }
    bool getValueAsBool() override { return Traits::toBool(getValue()); }
    int getValueAsEnum() override { return Traits::toInt(getValue()); }
    float getValueAsFloat() override { return Traits::toFloat(getValue()); }
    double getValueAsDouble() override { return Traits::toDouble(getValue()); }
    const std::wstring& getValueAsString() override { return Traits::toString(getValue()); }
    const KQP::Vector3& getValueAsVector3() override { return Traits::toVector3(getValue()); }
    const KQP::Matrix34& getValueAsMatrix34() override { return Traits::toMatrix34(getValue()); }
    const KQP::Quat& getValueAsQuaternion() override { return Traits::toQuaternion(getValue()); }

    /// The element's text, clamped with the limits the attribute has now and
    /// stored without notification. Families whose traits give no XML text
    /// reader (`readXMLText`) log that the form is unavailable.
    bool readValueXML(XMLElement& element, LoaderXML&, const std::wstring&, int) override
    {
        if constexpr (requires(Value& v) { Traits::readXMLText(element, v); }) {
            Value v{};
            Traits::readXMLText(element, v);
            m_value = clip(v);
            return true;
        } else {
            return xmlValueFormUnavailable(Traits::familyName, L"readValueXML");
        }
    }
    /// The stored value (never the referenced one) as the element's text.
    bool writeValueXML(XMLWriter& writer, SaverXML&, Attribute&) override
    {
        updateValue();
        Traits::writeXMLText(writer, m_value, getDef().getUnits(), true);
        return true;
    }
    /// The stored value straight from the stream: no clamp, no notification.
    bool readValueBinary(InputStream& stream, LoaderBinary&, const std::wstring&, int) override
    {
        return Traits::readBinary(stream, m_value);
    }
    /// The stored value (never the referenced one).
    bool writeValueBinary(OutputStream& stream, SaverBinary&, Attribute&) override
    {
        updateValue();
        return Traits::writeBinary(stream, m_value);
    }

protected:
    const Def& typedDef() const { return static_cast<const Def&>(getDef()); }
    Def& typedDef() { return static_cast<Def&>(getDef()); }
    /// `v` clamped with the current definition's limits.
    Value clip(const Value& v) const { return typedDef().clamp(v); }
    /// Replaces the stored value without clamp or notification (readers,
    /// restores and the string family's own setters).
    void storeValue(const Value& v) { m_value = v; }
    Value& storedValue() { return m_value; }

    void createMemento(Memento& memento) override { memento.*Traits::mementoValue = m_value; }
    bool compareWithMemento(const Memento& memento) override
    {
        return Traits::equal(memento.*Traits::mementoValue, m_value);
    }
    void assignFromMemento(const Memento& memento) override { m_value = memento.*Traits::mementoValue; }
    bool serialiseMemento(const Memento& memento, OutputStream& stream) override
    {
        return Traits::writeBinary(stream, memento.*Traits::mementoValue);
    }
    bool deserialiseMemento(InputStream& stream, ReferenceResolver&) override
    {
        return Traits::readBinary(stream, m_value);
    }

private:
    void destruct() override { this->~TypedAttribute(); }

    Value m_value;
};

/// What the dynamic variants of single values and lists share: the
/// attribute owns a copy of the definition it was made from (same name,
/// units, default and limits; flags 0) and points at it for its whole life;
/// comparison, assignment, the binary form and the memento carry the own
/// definition's name and (ranged families) limits along with the value.
template <typename Base, typename Def>
class OwnDefinitionAttribute : public Base {
public:
    using Traits = typename Base::TraitsType;
    using Value = typename Traits::Value;

    /// `def` is read, not kept; it may be a temporary.
    OwnDefinitionAttribute(Def& def, CompositeAttribute* parent, bool loading) : Base(&def, parent, loading), m_ownDef(def)
    {
        m_ownDef.makeOwnCopy();
        this->setDefinition(&m_ownDef);
    }

    bool isDynamic() const override { return true; }
    /// The own definition.
    Def& getOwnDef() { return m_ownDef; }

    /// The base comparison and, in ranged families, equal limits with the
    /// other's definition of this family (false when it has none).
    bool compare(Attribute& other) override
    {
        if (!Base::compare(other))
            return false;
        if constexpr (Traits::ranged) {
            const Def* theirs = Def::fromDef(other.getDef());
            return theirs && theirs->minValue() == m_ownDef.minValue() && theirs->maxValue() == m_ownDef.maxValue();
        }
        return true;
    }
    /// The base assignment, then (ranged families) the other's limits.
    void assign(Attribute& other) override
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

    /// The base form, then default and (ranged) minimum and maximum straight
    /// into the own definition (the base form alone in families without a
    /// default in files).
    bool readValueBinary(InputStream& stream, LoaderBinary& loader, const std::wstring& ns, int version) override
    {
        if (!Base::readValueBinary(stream, loader, ns, version))
            return false;
        if constexpr (!Traits::dynamicFileDefault)
            return true;
        Value v{};
        if (!Traits::readBinary(stream, v))
            return false;
        m_ownDef.storeDefault(v);
        if constexpr (Traits::ranged) {
            if (!Traits::readBinary(stream, v))
                return false;
            m_ownDef.storeMinimum(v);
            if (!Traits::readBinary(stream, v))
                return false;
            m_ownDef.storeMaximum(v);
        }
        return true;
    }
    bool writeValueBinary(OutputStream& stream, SaverBinary& saver, Attribute& root) override
    {
        if constexpr (!Traits::dynamicFileDefault)
            return Base::writeValueBinary(stream, saver, root);
        if (!Base::writeValueBinary(stream, saver, root) || !Traits::writeBinary(stream, m_ownDef.defaultValue()))
            return false;
        if constexpr (Traits::ranged)
            return Traits::writeBinary(stream, m_ownDef.minValue()) && Traits::writeBinary(stream, m_ownDef.maxValue());
        return true;
    }

protected:
    /// Writes the XML attributes "default" (and "min", "max" in ranged families).
    void writeOwnDefinitionXML(XMLWriter& writer)
    {
        writer << XMLAttribute(L"default", m_ownDef.defaultValue());
        if constexpr (Traits::ranged) {
            writer << XMLAttribute(L"min", m_ownDef.minValue());
            writer << XMLAttribute(L"max", m_ownDef.maxValue());
        }
    }
    /// Reads the required XML attributes "default" (and, ranged, "min" and
    /// "max") into the own definition as they stand; a missing one logs and
    /// answers false, keeping what was read.
    bool readOwnDefinitionXML(XMLElement& element)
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

    void createMemento(Memento& memento) override
    {
        Base::createMemento(memento);
        memento.name = this->getName();
        if constexpr (Traits::ranged) {
            memento.*Traits::mementoMinimum = m_ownDef.minValue();
            memento.*Traits::mementoMaximum = m_ownDef.maxValue();
        }
    }
    bool compareWithMemento(const Memento& memento) override
    {
        if (!Base::compareWithMemento(memento) || memento.name != this->getName())
            return false;
        if constexpr (Traits::ranged)
            return memento.*Traits::mementoMinimum == m_ownDef.minValue() &&
                   memento.*Traits::mementoMaximum == m_ownDef.maxValue();
        return true;
    }
    void assignFromMemento(const Memento& memento) override
    {
        Base::assignFromMemento(memento);
        this->setName(memento.name);
        if constexpr (Traits::ranged) {
            m_ownDef.storeMinimum(memento.*Traits::mementoMinimum);
            m_ownDef.storeMaximum(memento.*Traits::mementoMaximum);
        }
    }
    bool serialiseMemento(const Memento& memento, OutputStream& stream) override
    {
        if (!Base::serialiseMemento(memento, stream) || !Traits::writeName(stream, memento.name))
            return false;
        if constexpr (Traits::ranged)
            return Traits::writeBinary(stream, memento.*Traits::mementoMinimum) &&
                   Traits::writeBinary(stream, memento.*Traits::mementoMaximum);
        return true;
    }
    bool deserialiseMemento(InputStream& stream, ReferenceResolver& resolver) override
    {
        std::wstring name;
        if (!Base::deserialiseMemento(stream, resolver) || !Traits::readName(stream, name))
            return false;
        this->setName(name);
        if constexpr (Traits::ranged) {
            Value v{};
            if (!Traits::readBinary(stream, v))
                return false;
            m_ownDef.storeMinimum(v);
            if (!Traits::readBinary(stream, v))
                return false;
            m_ownDef.storeMaximum(v);
        }
        return true;
    }

    Def m_ownDef;
};

/// The dynamic variant of a single-value family: `Base` is the family's
/// attribute class, `Def` its definition class (see OwnDefinitionAttribute).
template <typename Base, typename Def>
class DynamicTypedAttribute : public OwnDefinitionAttribute<Base, Def> {
    using OwnBase = OwnDefinitionAttribute<Base, Def>;

public:
    using typename OwnBase::Traits;
    using typename OwnBase::Value;
    using OwnBase::OwnBase;

    /// Sets the own minimum; no notification, nothing clamped again.
    void setMinValue(const Value& v) { this->m_ownDef.storeMinimum(v); }
    /// Sets the own maximum; no notification, nothing clamped again.
    void setMaxValue(const Value& v) { this->m_ownDef.storeMaximum(v); }

    /// The value text, then the own definition's "default" (and, ranged,
    /// "min" and "max"), each required.
    bool readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& ns, int version) override
    {
        if (!Base::readValueXML(element, loader, ns, version))
            return false;
        if constexpr (!Traits::dynamicFileDefault) {
            return true;
        } else if constexpr (requires(Value& v) { Traits::readXMLAttribute(element, L"default", v); }) {
            return this->readOwnDefinitionXML(element);
        } else {
            return xmlValueFormUnavailable(Traits::familyName, L"readValueXML");
        }
    }
    /// "default" (and "min", "max" in ranged families), then the value text.
    bool writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root) override
    {
        if constexpr (Traits::dynamicFileDefault)
            this->writeOwnDefinitionXML(writer);
        return Base::writeValueXML(writer, saver, root);
    }
};

} // namespace db
