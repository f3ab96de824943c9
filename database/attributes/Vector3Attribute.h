#pragma once
/// \file
/// The Vector3 family: Vector3AttributeDef, Vector3ArrayAttributeDef, Vector3Attribute,
/// Vector3ArrayAttribute, DynamicVector3Attribute and DynamicVector3ArrayAttribute,
/// holding `KQP::Vector3` values. Only x, y and z are compared, converted
/// and written; the fourth component is carried along.

#include "database/attributes/MathTraits.h"
#include "database/attributes/TypedArrayAttribute.h"
#include "database/attributes/TypedAttribute.h"
#include "database/attributes/TypedValueDef.h"

namespace db {

/// What the typed value templates need to know of Vector3 values.
struct Vector3Traits : MathTraits<KQP::Vector3, Vector3Traits> {
    static constexpr const wchar_t* familyName = L"Vector3Attribute";
    static constexpr auto mementoValue = &Memento::vector3Value;
    static constexpr auto mementoList = &Memento::vector3List;

    /// (0, 0, 0) with a fourth component 0.
    static KQP::Vector3 naturalDefault() { return KQP::Vector3(0.0f, 0.0f, 0.0f); }
    static const KQP::Vector3& fromSingle(SingleValueAttribute& a) { return a.getValueAsVector3(); }
    /// x, y and z exactly equal (a NaN component is never equal).
    static bool equal(const KQP::Vector3& a, const KQP::Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    /// The length.
    static float toFloat(const KQP::Vector3& v);
    /// "x y z", shared.
    static const std::wstring& toString(const KQP::Vector3& v);
    static const KQP::Vector3& toVector3(const KQP::Vector3& v) { return v; }
    /// Four rows equal to the value, shared.
    static const KQP::Matrix34& toMatrix34(const KQP::Vector3& v) { return sharedRowsMatrix34<Vector3Traits>(v); }
    static const KQP::Quat& toQuaternion(const KQP::Vector3&) { return identityQuaternion(); }
    static bool writeBinary(OutputStream& stream, const KQP::Vector3& v) { return writeVector3(stream, v); }
    static bool readBinary(InputStream& stream, KQP::Vector3& v) { return readVector3(stream, v); }
    /// The XML form: the children "X", "Y", "Z" by name (w is kept); false when it does not fit.
    static bool readXMLValue(const XMLElement& element, KQP::Vector3& v) { return element.getDataAsVector3(v); }
};

class Vector3AttributeDef : public TypedValueDef<Vector3Traits> {
public:
    /// Keeps all floats of `defaultValue`.
    Vector3AttributeDef(const std::wstring& name, int flags, int units, const KQP::Vector3& defaultValue);

    const KQP::Vector3& getDefaultValue() const { return defaultValue(); }
    static const Vector3AttributeDef* fromDef(const AttributeDef& def) { return def.asVector3(); }

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const Vector3AttributeDef* asVector3() const override { return this; }
    Vector3AttributeDef* asVector3() override { return this; }
    bool isVector3() const override { return true; }
    unsigned getClassSize() const override;
};

class Vector3ArrayAttributeDef : public TypedValueDef<Vector3Traits> {
public:
    Vector3ArrayAttributeDef(const std::wstring& name, int flags, int units, const KQP::Vector3& defaultElement);

    const KQP::Vector3& getDefaultElement() const { return defaultValue(); }
    static const Vector3ArrayAttributeDef* fromDef(const AttributeDef& def) { return def.asVector3Array(); }

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const Vector3ArrayAttributeDef* asVector3Array() const override { return this; }
    Vector3ArrayAttributeDef* asVector3Array() override { return this; }
    bool isVector3Array() const override { return true; }
    unsigned getClassSize() const override;
};

class Vector3Attribute : public TypedAttribute<Vector3Traits, Vector3AttributeDef> {
public:
    Vector3Attribute(Vector3AttributeDef* def, CompositeAttribute* parent, bool loading)
        : TypedAttribute(def, parent, loading)
    {
    }

    const KQP::Vector3& operator()() { return getValue(); }
    Vector3Attribute& operator=(const KQP::Vector3& v)
    {
        setValue(v);
        return *this;
    }
    const KQP::Vector3& getDefaultValue() const { return typedDef().getDefaultValue(); }
    /// The single XML form into the stored value; no clamp, no notification.
    bool readValueXML(XMLElement& element, LoaderXML&, const std::wstring&, int) override
    {
        return Vector3Traits::readXMLValue(element, storedValue());
    }

    const Vector3Attribute* asVector3() const override { return this; }
    Vector3Attribute* asVector3() override { return this; }
    bool isVector3() const override { return true; }
};

class Vector3ArrayAttribute
    : public TypedArrayAttribute<Vector3Traits, Vector3ArrayAttributeDef, Vector3ArrayAttribute> {
public:
    Vector3ArrayAttribute(Vector3ArrayAttributeDef* def, CompositeAttribute* parent, bool loading)
        : TypedArrayAttribute(def, parent, loading)
    {
    }

    Vector3ArrayAttribute& operator=(const std::vector<KQP::Vector3>& values)
    {
        setValue(values);
        return *this;
    }
    const KQP::Vector3& getDefaultElement() const { return typedDef().getDefaultElement(); }
    static Vector3ArrayAttribute* fromAttribute(Attribute& a) { return a.asVector3Array(); }
    /// The list XML form (see MathTraits::readXMLList); no notification.
    bool readValueXML(XMLElement& element, LoaderXML&, const std::wstring&, int) override
    {
        return Vector3Traits::readXMLList(element, storedList());
    }

    const Vector3ArrayAttribute* asVector3Array() const override { return this; }
    Vector3ArrayAttribute* asVector3Array() override { return this; }
    bool isVector3Array() const override { return true; }
};

/// Its own definition has the family's natural default; the value starts
/// as the given definition's default.
class DynamicVector3Attribute : public DynamicTypedAttribute<Vector3Attribute, Vector3AttributeDef> {
public:
    using DynamicTypedAttribute::DynamicTypedAttribute;
};

class DynamicVector3ArrayAttribute
    : public DynamicTypedArrayAttribute<Vector3ArrayAttribute, Vector3ArrayAttributeDef> {
public:
    using DynamicTypedArrayAttribute::DynamicTypedArrayAttribute;
};

} // namespace db
