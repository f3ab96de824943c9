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
/// value), the memento fields (`mementoValue(memento)` and, ranged,
/// `mementoMinimum`, `mementoMaximum`), the binary value form
/// (`writeBinary`, `readBinary`) and `familyName` for messages.
///
/// Traits also give the XML text of a value (`writeXMLText`) and read it
/// back from a parsed element: `readXMLText` (clamped afterwards) or
/// `readXMLValue` (a family's own form, stored as read and answering
/// whether it fitted), and `readXMLAttribute` for a required XML attribute
/// such as "default" (false when it is missing).
///
/// This header declares the templates only. Their members are defined in
/// TypedAttributeImpl.h, which each family's source includes to instantiate
/// its classes explicitly; family headers declare those instances `extern`,
/// so no other file compiles them again.

#include "database/attributes/SingleValueAttribute.h"

namespace db {

template <typename Traits, typename Def>
class TypedAttribute : public SingleValueAttribute {
public:
    using TraitsType = Traits;
    using Value = typename Traits::Value;
    using Result = typename Traits::Result;

    /// The stored value starts as the clamped default.
    TypedAttribute(Def* def, CompositeAttribute* parent, bool loading);

    /// The value by the reference rule: after updateValue(), a definition
    /// with ATTRDEF_REFERENCED_VALUE reads the node's reference attribute
    /// (through the family's conversion) when it is another single value;
    /// otherwise the stored value. Inline: a value up to date and read
    /// directly, the common read, costs no call.
    Result getValue()
    {
        updateValue();
        if (getDef().hasFlag(ATTRDEF_REFERENCED_VALUE)) [[unlikely]]
            return referencedValue();
        return m_value;
    }
    /// Stores the clamped value between the change gate calls (also when it
    /// does not change). Inline: a computed result, the common write, makes
    /// no call before the store, so that nothing has to be kept across one.
    void setValue(const Value& v)
    {
        if (!skipsGateBeforeChange()) [[unlikely]] {
            setValueThroughGate(v);
            return;
        }
        m_value = clip(v);
        postValueChanged();
    }
    /// The stored value, not following references (value writers use it).
    const Value& getStoredValue() const { return m_value; }
    /// The definition's default.
    const Value& getDefault() const { return typedDef().defaultValue(); }

    /// True when the other single value, through this family's conversion,
    /// equals this value; false for an attribute that is no single value.
    bool compare(Attribute& other) override;
    /// Takes the other single value through this family's conversion;
    /// nothing happens for an attribute that is no single value.
    void assign(Attribute& other) override;
    bool isDefaultValue() override;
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

    /// The family's own XML form (`readXMLValue`) stored as read, or the
    /// element's text (`readXMLText`) clamped with the limits the attribute
    /// has now; no notification. Families whose traits give neither log
    /// that the form is unavailable.
    bool readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& namespaceID,
                      int version) override;
    /// The stored value (never the referenced one) as the element's text.
    bool writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root) override;
    /// The stored value straight from the stream: no clamp, no notification.
    bool readValueBinary(InputStream& stream, LoaderBinary& loader, const std::wstring& namespaceID,
                         int version) override;
    /// The stored value (never the referenced one).
    bool writeValueBinary(OutputStream& stream, SaverBinary& saver, Attribute& root) override;

protected:
    /// The binary loader stores a known float member's value from the bytes
    /// in memory as readValueBinary would (LoaderBinary::readKnownMember).
    friend class LoaderBinary;

    const Def& typedDef() const { return static_cast<const Def&>(getDef()); }
    Def& typedDef() { return static_cast<Def&>(getDef()); }
    /// `v` clamped with the current definition's limits.
    Value clip(const Value& v) const { return typedDef().clamp(v); }
    /// Replaces the stored value without clamp or notification (readers,
    /// restores and the string family's own setters).
    void storeValue(const Value& v) { m_value = v; }
    Value& storedValue() { return m_value; }

    void createMemento(Memento& memento) override;
    bool compareWithMemento(const Memento& memento) override;
    void assignFromMemento(const Memento& memento) override;
    bool serialiseMemento(const Memento& memento, OutputStream& stream) override;
    bool deserialiseMemento(InputStream& stream, ReferenceResolver& resolver) override;

private:
    void destruct() override { this->~TypedAttribute(); }
    /// setValue for a write the gate must see before the store; out of line.
    [[gnu::noinline]] void setValueThroughGate(const Value& v);
    /// getValue's answer for a definition with ATTRDEF_REFERENCED_VALUE, the
    /// value up to date.
    [[gnu::noinline]] Result referencedValue();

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
    OwnDefinitionAttribute(Def& def, CompositeAttribute* parent, bool loading);

    bool isDynamic() const override { return true; }
    /// The own definition.
    Def& getOwnDef() { return m_ownDef; }

    /// The base comparison and, in ranged families, equal limits with the
    /// other's definition of this family (false when it has none).
    bool compare(Attribute& other) override;
    /// The base assignment, then (ranged families) the other's limits.
    void assign(Attribute& other) override;

    /// The base form, then default and (ranged) minimum and maximum straight
    /// into the own definition (the base form alone in families without a
    /// default in files).
    bool readValueBinary(InputStream& stream, LoaderBinary& loader, const std::wstring& namespaceID,
                         int version) override;
    bool writeValueBinary(OutputStream& stream, SaverBinary& saver, Attribute& root) override;

protected:
    /// Writes the XML attributes "default" (and "min", "max" in ranged families).
    template <typename T = Traits>
        requires T::dynamicFileDefault
    void writeOwnDefinitionXML(XMLWriter& writer);
    /// Reads the required XML attributes "default" (and, ranged, "min" and
    /// "max") into the own definition as they stand; a missing one logs and
    /// answers false, keeping what was read.
    template <typename T = Traits>
        requires T::dynamicFileDefault
    bool readOwnDefinitionXML(XMLElement& element);

    void createMemento(Memento& memento) override;
    bool compareWithMemento(const Memento& memento) override;
    void assignFromMemento(const Memento& memento) override;
    bool serialiseMemento(const Memento& memento, OutputStream& stream) override;
    bool deserialiseMemento(InputStream& stream, ReferenceResolver& resolver) override;

    Def m_ownDef;

private:
    /// Reads a minimum, then a maximum, straight into the own definition;
    /// false on a short read (what was read is kept).
    bool readOwnLimits(InputStream& stream);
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
    bool readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& namespaceID,
                      int version) override;
    /// "default" (and "min", "max" in ranged families), then the value text.
    bool writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root) override;
};

} // namespace db
