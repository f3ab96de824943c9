#pragma once
/// \file
/// The string family: StringAttributeDef, StringArrayAttributeDef,
/// StringAttribute, StringArrayAttribute, DynamicStringAttribute and
/// DynamicStringArrayAttribute. A string whose definition has
/// ATTRDEF_NODE_NAME is its node's name: every change of it goes through
/// the node's name rules, and it is not changed while the node is embedded;
/// the node hears of every change of its value, also from readers and
/// restores (its container files its members by name).

#include "database/attributes/TypedArrayAttribute.h"
#include "database/attributes/TypedAttribute.h"
#include "database/attributes/TypedValueDef.h"
#include "database/attributes/ValueTraitsBase.h"
#include "database/xml/XMLWriter.h"

namespace db {

/// What the typed value templates need to know of strings.
struct StringTraits : ValueTraitsBase {
    using Value = std::wstring;
    using Result = const std::wstring&;
    static constexpr bool ranged = false;
    static constexpr const wchar_t* familyName = L"StringAttribute";
    static auto& mementoValue(auto& memento) { return memento.stringValue; }
    static auto& mementoList(auto& memento) { return memento.stringList; }

    static const std::wstring& fromSingle(SingleValueAttribute& a) { return a.getValueAsString(); }
    /// The length in characters (not a parsed number).
    static int toInt(const std::wstring& v) { return static_cast<int>(v.size()); }
    static bool toBool(const std::wstring& v) { return !v.empty(); }
    static float toFloat(const std::wstring& v) { return static_cast<float>(toInt(v)); }
    static double toDouble(const std::wstring& v) { return static_cast<double>(toInt(v)); }
    static const std::wstring& toString(const std::wstring& v) { return v; }
    /// (length, length, length), shared by all string attributes.
    static const KQP::Vector3& toVector3(const std::wstring& v);
    static const KQP::Matrix34& toMatrix34(const std::wstring& v);
    static const KQP::Quat& toQuaternion(const std::wstring& v);
    /// int32 count of UTF-16 code units, then the code units.
    static bool writeBinary(OutputStream& stream, const std::wstring& v) { return writeName(stream, v); }
    /// Escaped text, or a CDATA section when `units` is 1 and `allowCDATA`.
    static void writeXMLText(XMLWriter& writer, const std::wstring& v, int units, bool allowCDATA)
    {
        if (units == 1 && allowCDATA)
            writer << StartCDATA << v << EndCDATA;
        else
            writer << v;
    }
    static bool readBinary(InputStream& stream, std::wstring& v) { return readName(stream, v); }
    /// The element's text data (plain text and CDATA alike).
    static void readXMLText(const XMLElement& element, std::wstring& v);
    /// The XML attribute `name`, possibly empty; false when it is missing.
    static bool readXMLAttribute(const XMLElement& element, const wchar_t* name, std::wstring& v);
};

class StringAttributeDef : public TypedValueDef<StringTraits> {
public:
    StringAttributeDef(const std::wstring& name, int flags, int units, const std::wstring& defaultValue);

    const std::wstring& getDefaultValue() const { return defaultValue(); }
    static const StringAttributeDef* fromDef(const AttributeDef& def) { return def.asString(); }

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const StringAttributeDef* asString() const override { return this; }
    StringAttributeDef* asString() override { return this; }
    // isString stays false for string definitions.
    unsigned getClassSize() const override;
};

class StringArrayAttributeDef : public TypedValueDef<StringTraits> {
public:
    StringArrayAttributeDef(const std::wstring& name, int flags, int units, const std::wstring& defaultElement);

    const std::wstring& getDefaultElement() const { return defaultValue(); }
    static const StringArrayAttributeDef* fromDef(const AttributeDef& def) { return def.asStringArray(); }

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const StringArrayAttributeDef* asStringArray() const override { return this; }
    StringArrayAttributeDef* asStringArray() override { return this; }
    // isStringArray stays false for string definitions.
    unsigned getClassSize() const override;
};

class StringAttribute : public TypedAttribute<StringTraits, StringAttributeDef> {
public:
    StringAttribute(StringAttributeDef* def, CompositeAttribute* parent, bool loading)
        : TypedAttribute(def, parent, loading)
    {
    }

    const std::wstring& operator()() { return getValue(); }
    /// Stores `v` through the node-name rules (see the file comment).
    void setValue(const std::wstring& v);
    StringAttribute& operator=(const std::wstring& v)
    {
        setValue(v);
        return *this;
    }
    /// The decimal text of `v`.
    void setValueFromInt(int v);
    /// `v` as a wide stream writes it by default (six significant digits).
    void setValueFromFloat(float v);
    /// The node's default name for a node-name string, else the definition's default.
    std::wstring getDefaultValue() const;

    void assign(Attribute& other) override;
    bool isDefaultValue() override;
    void setToDefaultValue() override;
    const StringAttribute* asString() const override { return this; }
    StringAttribute* asString() override { return this; }
    bool isString() const override { return true; }
    bool readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& namespaceID,
                      int formatVersion) override;
    bool readValueBinary(InputStream& stream, LoaderBinary& loader, const std::wstring& namespaceID,
                         int formatVersion) override;

protected:
    /// After a value replaced `previous`: a node-name string has its node
    /// correct it and hear of the change, and the database hear of the rename.
    void doSpecialCaseNodeNameProcessing(const std::wstring& previous);
    void assignFromMemento(const Memento& memento) override;
    bool deserialiseMemento(InputStream& stream, ReferenceResolver& resolver) override;

private:
    /// The node whose name this string is (a node-name string under a node), or null.
    const Attribute* namedNode() const;
    /// Runs `store`, which replaces the stored value without notification,
    /// and tells the node of a node-name string when its name changed.
    template <typename Store>
    auto storeTellingNode(Store&& store);
    /// True when the value may not change (node-name string of an embedded node).
    bool isFrozenNodeName() const;
};

class StringArrayAttribute
    : public TypedArrayAttribute<StringTraits, StringArrayAttributeDef, StringArrayAttribute> {
public:
    StringArrayAttribute(StringArrayAttributeDef* def, CompositeAttribute* parent, bool loading)
        : TypedArrayAttribute(def, parent, loading)
    {
    }

    StringArrayAttribute& operator=(const std::vector<std::wstring>& values)
    {
        setValue(values);
        return *this;
    }
    const std::wstring& getDefaultElement() const { return typedDef().getDefaultElement(); }
    static StringArrayAttribute* fromAttribute(Attribute& a) { return a.asStringArray(); }

    const StringArrayAttribute* asStringArray() const override { return this; }
    StringArrayAttribute* asStringArray() override { return this; }
    bool isStringArray() const override { return true; }
};

class DynamicStringAttribute : public DynamicTypedAttribute<StringAttribute, StringAttributeDef> {
public:
    using DynamicTypedAttribute::DynamicTypedAttribute;
};

class DynamicStringArrayAttribute
    : public DynamicTypedArrayAttribute<StringArrayAttribute, StringArrayAttributeDef> {
public:
    using DynamicTypedArrayAttribute::DynamicTypedArrayAttribute;
};

// Compiled once, in StringAttribute.cpp.
extern template class TypedAttribute<StringTraits, StringAttributeDef>;
extern template class TypedArrayAttribute<StringTraits, StringArrayAttributeDef, StringArrayAttribute>;
extern template class OwnDefinitionAttribute<StringAttribute, StringAttributeDef>;
extern template class DynamicTypedAttribute<StringAttribute, StringAttributeDef>;
extern template class OwnDefinitionAttribute<StringArrayAttribute, StringArrayAttributeDef>;
extern template class DynamicTypedArrayAttribute<StringArrayAttribute, StringArrayAttributeDef>;

} // namespace db
