#pragma once
/// \file
/// The boolean family: BoolAttributeDef, BoolArrayAttributeDef,
/// BoolAttribute, BoolArrayAttribute, DynamicBoolAttribute and
/// DynamicBoolArrayAttribute. No range, nothing clamped; one byte per value
/// in files; a list's XML form is sparse (only elements that differ from the
/// default element, each with its index) in the static and dynamic form
/// alike, and carries that default.

#include "database/attributes/NumericTraitsBase.h"
#include "database/attributes/ScalarConversions.h"
#include "database/attributes/TypedArrayAttribute.h"
#include "database/attributes/TypedAttribute.h"
#include "database/attributes/TypedValueDef.h"
#include "database/xml/XMLWriter.h"

namespace db {

/// What the typed value templates need to know of bools.
struct BoolTraits : NumericTraitsBase {
    using Value = bool;
    using Result = bool;
    static constexpr bool ranged = false;
    static constexpr const wchar_t* familyName = L"BoolAttribute";
    static auto& mementoValue(auto& memento) { return memento.boolValue; }

    static bool fromSingle(SingleValueAttribute& a) { return a.getValueAsBool(); }
    static int toInt(bool v) { return v ? 1 : 0; }
    static bool toBool(bool v) { return v; }
    static float toFloat(bool v) { return v ? 1.0f : 0.0f; }
    static double toDouble(bool v) { return v ? 1.0 : 0.0; }
    /// "1" or "0", shared.
    static const std::wstring& toString(bool v) { return sharedText<BoolTraits>(v ? L"1" : L"0"); }
    static const KQP::Vector3& toVector3(bool v) { return sharedScalarVector3<BoolTraits>(toFloat(v)); }
    static const KQP::Matrix34& toMatrix34(bool v) { return sharedRowsMatrix34<BoolTraits>(toVector3(v)); }
    static const KQP::Quat& toQuaternion(bool) { return identityQuaternion(); }
    /// One byte, 1 or 0.
    static bool writeBinary(OutputStream& stream, bool v) { return writeBool(stream, v); }
    static bool readBinary(InputStream& stream, bool& v) { return readBool(stream, v); }
    /// readBinary's value from bytes in memory.
    static constexpr unsigned binarySize = 1;
    static void decodeBinary(const unsigned char* bytes, bool& v) { v = bytes[0] != 0; }
    /// The element's text as a decimal number, non-zero meaning true.
    static void readXMLText(const XMLElement& element, bool& v);
    /// The XML attribute `name` likewise; false when missing or empty.
    static bool readXMLAttribute(const XMLElement& element, const wchar_t* name, bool& v);
    /// "1" or "0".
    static void writeXMLText(XMLWriter& writer, bool v, int, bool) { writer << v; }

    /// Lists live in the memento as a count and packed 32-bit words.
    static void listToMemento(Memento& memento, const std::vector<bool>& list);
    static std::vector<bool> listFromMemento(const Memento& memento);
};

class BoolAttributeDef : public TypedValueDef<BoolTraits> {
public:
    BoolAttributeDef(const std::wstring& name, int flags, int units, bool defaultValue);

    bool getDefaultValue() const { return defaultValue(); }
    static const BoolAttributeDef* fromDef(const AttributeDef& def) { return def.asBool(); }

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const BoolAttributeDef* asBool() const override { return this; }
    BoolAttributeDef* asBool() override { return this; }
    bool isBool() const override { return true; }
    unsigned getClassSize() const override;
};

class BoolArrayAttributeDef : public TypedValueDef<BoolTraits> {
public:
    BoolArrayAttributeDef(const std::wstring& name, int flags, int units, bool defaultElement);

    bool getDefaultElement() const { return defaultValue(); }
    static const BoolArrayAttributeDef* fromDef(const AttributeDef& def) { return def.asBoolArray(); }

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const BoolArrayAttributeDef* asBoolArray() const override { return this; }
    BoolArrayAttributeDef* asBoolArray() override { return this; }
    bool isBoolArray() const override { return true; }
    unsigned getClassSize() const override;
};

class BoolAttribute : public TypedAttribute<BoolTraits, BoolAttributeDef> {
public:
    BoolAttribute(BoolAttributeDef* def, CompositeAttribute* parent, bool loading)
        : TypedAttribute(def, parent, loading)
    {
    }

    bool operator()() { return getValueAsBool(); }
    BoolAttribute& operator=(bool v)
    {
        setValue(v);
        return *this;
    }
    bool getDefaultValue() const { return typedDef().getDefaultValue(); }

    const BoolAttribute* asBool() const override { return this; }
    BoolAttribute* asBool() override { return this; }
    bool isBool() const override { return true; }
};

class BoolArrayAttribute : public TypedArrayAttribute<BoolTraits, BoolArrayAttributeDef, BoolArrayAttribute> {
public:
    BoolArrayAttribute(BoolArrayAttributeDef* def, CompositeAttribute* parent, bool loading)
        : TypedArrayAttribute(def, parent, loading)
    {
    }

    BoolArrayAttribute& operator=(const std::vector<bool>& values)
    {
        setValue(values);
        return *this;
    }
    bool getDefaultElement() const { return typedDef().getDefaultElement(); }
    static BoolArrayAttribute* fromAttribute(Attribute& a) { return a.asBoolArray(); }

    /// "default" (the definition's default element), then an "Elem" child
    /// with "i" for each stored element that differs from it.
    bool writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root) override;
    /// The required "size" and "default" (used for this read only: the
    /// list is cut or grown to size with it), then each child with its
    /// required "i" sets element i. No notification.
    bool readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& namespaceID,
                      int formatVersion) override;

    const BoolArrayAttribute* asBoolArray() const override { return this; }
    BoolArrayAttribute* asBoolArray() override { return this; }
    bool isBoolArray() const override { return true; }
};

class DynamicBoolAttribute : public DynamicTypedAttribute<BoolAttribute, BoolAttributeDef> {
public:
    using DynamicTypedAttribute::DynamicTypedAttribute;
};

class DynamicBoolArrayAttribute : public DynamicTypedArrayAttribute<BoolArrayAttribute, BoolArrayAttributeDef> {
public:
    using DynamicTypedArrayAttribute::DynamicTypedArrayAttribute;
};

// Compiled once, in BoolAttribute.cpp.
extern template class TypedAttribute<BoolTraits, BoolAttributeDef>;
extern template class TypedArrayAttribute<BoolTraits, BoolArrayAttributeDef, BoolArrayAttribute>;
extern template class OwnDefinitionAttribute<BoolAttribute, BoolAttributeDef>;
extern template class DynamicTypedAttribute<BoolAttribute, BoolAttributeDef>;
extern template class OwnDefinitionAttribute<BoolArrayAttribute, BoolArrayAttributeDef>;
extern template class DynamicTypedArrayAttribute<BoolArrayAttribute, BoolArrayAttributeDef>;

} // namespace db
