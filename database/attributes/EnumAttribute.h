#pragma once
/// \file
/// The enumeration family: EnumAttributeDef, EnumArrayAttributeDef,
/// EnumAttribute and EnumArrayAttribute (no dynamic variants). A value is
/// an index into the definition's ordered list of names (the enum strings),
/// unchecked in memory; XML and binary files carry the names, mementos the
/// indices. Name lookups are exact, case-sensitive and the first match wins.

#include "database/attributes/ScalarConversions.h"
#include "database/attributes/TypedArrayAttribute.h"
#include "database/attributes/TypedAttribute.h"
#include "database/attributes/TypedValueDef.h"
#include "database/attributes/ValueTraitsBase.h"
#include "database/xml/XMLWriter.h"

#include <vector>

namespace db {

/// What the typed value templates need to know of enumerations: indices,
/// with the int family's memento fields and list messages.
struct EnumTraits : ValueTraitsBase {
    using Value = int;
    using Result = int;
    static constexpr bool ranged = false;
    /// The list messages ("Invalid index in IntAttribute::insert()") are
    /// the int family's.
    static constexpr const wchar_t* familyName = L"IntAttribute";
    static auto& mementoValue(auto& memento) { return memento.intValue; }
    static auto& mementoList(auto& memento) { return memento.intList; }

    static int fromSingle(SingleValueAttribute& a) { return a.getValueAsEnum(); }
    static int toInt(int v) { return v; }
    static bool toBool(int v) { return v != 0; }
    static float toFloat(int v) { return static_cast<float>(v); }
    static double toDouble(int v) { return static_cast<double>(v); }
    /// Decimal text; EnumAttribute answers its name instead.
    static const std::wstring& toString(int v) { return sharedText<EnumTraits>(std::to_wstring(v)); }
    static const KQP::Vector3& toVector3(int v) { return sharedScalarVector3<EnumTraits>(toFloat(v)); }
    static const KQP::Matrix34& toMatrix34(int v) { return sharedRowsMatrix34<EnumTraits>(toVector3(v)); }
    static const KQP::Quat& toQuaternion(int) { return identityQuaternion(); }
    /// The memento form: the int32 index.
    static bool writeBinary(OutputStream& stream, int v) { return writeInt(stream, v); }
    static bool readBinary(InputStream& stream, int& v) { return readInt(stream, v); }
    /// Decimal text; the enumeration classes write names instead.
    static void writeXMLText(XMLWriter& writer, int v, int, bool) { writer << v; }
};

/// The ordered enum strings of a definition and the lookups on them.
class EnumStrings {
public:
    explicit EnumStrings(const std::vector<std::wstring>& strings) : m_strings(strings) {}

    const std::vector<std::wstring>& getStrings() const { return m_strings; }
    unsigned getStringCount() const { return static_cast<unsigned>(m_strings.size()); }
    /// The index of the first string equal to `s`, or -1.
    int getStringIndex(const std::wstring& s) const;

protected:
    /// String `index`, or `EmptyString()` after logging `message` for an
    /// index outside the list.
    const std::wstring& stringAt(long long index, const wchar_t* message) const;

    std::vector<std::wstring> m_strings;
};

class EnumAttributeDef : public TypedValueDef<EnumTraits>, public EnumStrings {
public:
    /// The default is stored as given, not checked against the strings.
    EnumAttributeDef(const std::wstring& name, int flags, const std::vector<std::wstring>& strings, int units,
                     int defaultValue);

    /// String `index`; out of range logs "EnumAttributeDef::getString()
    /// failed with invalid index" and answers the shared empty string.
    const std::wstring& getString(unsigned index) const;
    /// Appends a string to the list.
    void appendString(const std::wstring& s) { m_strings.push_back(s); }
    int getDefaultValue() const { return defaultValue(); }

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const EnumAttributeDef* asEnum() const override { return this; }
    EnumAttributeDef* asEnum() override { return this; }
    bool isEnum() const override { return true; }
    unsigned getClassSize() const override;
};

class EnumArrayAttributeDef : public TypedValueDef<EnumTraits>, public EnumStrings {
public:
    EnumArrayAttributeDef(const std::wstring& name, int flags, const std::vector<std::wstring>& strings, int units,
                          int defaultElement);

    /// String `index`; a negative index or one past the list logs
    /// "EnumArrayAttributeDef::getString() failed with invalid index" and
    /// answers the shared empty string.
    const std::wstring& getString(int index) const;
    int getDefaultElement() const { return defaultValue(); }

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const EnumArrayAttributeDef* asEnumArray() const override { return this; }
    EnumArrayAttributeDef* asEnumArray() override { return this; }
    bool isEnumArray() const override { return true; }
    unsigned getClassSize() const override;
};

class EnumAttribute : public TypedAttribute<EnumTraits, EnumAttributeDef> {
public:
    EnumAttribute(EnumAttributeDef* def, CompositeAttribute* parent, bool loading)
        : TypedAttribute(def, parent, loading)
    {
    }

    int operator()() { return getValue(); }
    EnumAttribute& operator=(int v)
    {
        setValue(v);
        return *this;
    }
    /// Stores the index of the first string equal to `s` (notifying); with
    /// no match logs "String not found in EnumAttribute::setValueAsString()"
    /// and keeps the value.
    void setValueAsString(const std::wstring& s);
    int getDefaultValue() const { return typedDef().getDefaultValue(); }
    const std::wstring& getDefaultValueAsString() const { return typedDef().getString(getDefaultValue()); }
    const EnumAttributeDef& getEnumDef() const { return typedDef(); }

    /// The definition's string for getValue() (empty, after the
    /// definition's message, for an index that names none).
    const std::wstring& getValueAsString() override;
    /// setValueAsString with the element's text (so it notifies when the
    /// string is found); true also for an unknown string, which only logs.
    bool readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& namespaceID,
                      int formatVersion) override;
    /// The string of the stored value as text (empty for an unknown index).
    bool writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root) override;
    /// The string of the stored value; an index naming no string logs
    /// "Empty enum string found in EnumAttribute::writeValueBinary()" and
    /// answers false without writing.
    bool writeValueBinary(OutputStream& stream, SaverBinary& saver, Attribute& root) override;
    /// A string, stored as its index without notification; an unknown
    /// string stores -1, logs the versioning message and answers false.
    bool readValueBinary(InputStream& stream, LoaderBinary& loader, const std::wstring& namespaceID,
                         int formatVersion) override;

    const EnumAttribute* asEnum() const override { return this; }
    EnumAttribute* asEnum() override { return this; }
    bool isEnum() const override { return true; }
};

class EnumArrayAttribute : public TypedArrayAttribute<EnumTraits, EnumArrayAttributeDef, EnumArrayAttribute> {
public:
    EnumArrayAttribute(EnumArrayAttributeDef* def, CompositeAttribute* parent, bool loading)
        : TypedArrayAttribute(def, parent, loading)
    {
    }

    EnumArrayAttribute& operator=(const std::vector<int>& values)
    {
        setValue(values);
        return *this;
    }
    /// Element i becomes the index of the first string equal to `s`
    /// (notifying); with no match nothing happens and nothing is logged.
    void setElementAsString(const std::wstring& s, unsigned i);
    int getDefaultElement() const { return typedDef().getDefaultElement(); }
    const EnumArrayAttributeDef& getEnumDef() const { return typedDef(); }
    static EnumArrayAttribute* fromAttribute(Attribute& a) { return a.asEnumArray(); }

    /// "default" (the default element's string), then an "Elem" child with
    /// "i" and the string for each element that differs from the default.
    bool writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root) override;
    /// The required "size" and "default" string; the list is cut or grown
    /// to size with the default's index (-1 when the string is unknown);
    /// each child needs "i" and sets its element through
    /// setElementAsString (unknown strings keep the fill silently).
    bool readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& namespaceID,
                      int formatVersion) override;
    /// Count, then each element's string (empty for an unknown index).
    bool writeValueBinary(OutputStream& stream, SaverBinary& saver, Attribute& root) override;
    /// Count (the list resized, added elements 0), then a string per
    /// element through setElementAsString (unknown strings leave 0).
    bool readValueBinary(InputStream& stream, LoaderBinary& loader, const std::wstring& namespaceID,
                         int formatVersion) override;

    const EnumArrayAttribute* asEnumArray() const override { return this; }
    EnumArrayAttribute* asEnumArray() override { return this; }
    bool isEnumArray() const override { return true; }
};

// Compiled once, in EnumAttribute.cpp.
extern template class TypedAttribute<EnumTraits, EnumAttributeDef>;
extern template class TypedArrayAttribute<EnumTraits, EnumArrayAttributeDef, EnumArrayAttribute>;

} // namespace db
