#pragma once
/// \file
/// The Matrix34 family: Matrix34AttributeDef, Matrix34ArrayAttributeDef, Matrix34Attribute,
/// Matrix34ArrayAttribute, DynamicMatrix34Attribute and DynamicMatrix34ArrayAttribute,
/// holding `KQP::Matrix34` values. Only x, y and z of each row are compared
/// (with tolerance 0: a NaN difference counts as equal), converted and
/// written; the rows' fourth components are carried along.

#include "database/attributes/MathTraits.h"
#include "database/attributes/TypedArrayAttribute.h"
#include "database/attributes/TypedAttribute.h"
#include "database/attributes/TypedValueDef.h"

namespace db {

/// What the typed value templates need to know of Matrix34 values.
struct Matrix34Traits : MathTraits<KQP::Matrix34, Matrix34Traits> {
    static constexpr const wchar_t* familyName = L"MatrixAttribute";
    static constexpr auto mementoValue = &Memento::matrix34Value;
    static constexpr auto mementoList = &Memento::matrix34List;

    /// The identity: unit axis rows and a zero translation row.
    static KQP::Matrix34 naturalDefault() { return KQP::Matrix34(1); }
    static const KQP::Matrix34& fromSingle(SingleValueAttribute& a) { return a.getValueAsMatrix34(); }
    /// KQP::Matrix34::compare with tolerance 0.
    static bool equal(const KQP::Matrix34& a, const KQP::Matrix34& b) { return a.compare(b, 0.0f); }
    /// The determinant of the rotation rows: row 0 . (row 1 x row 2).
    static float toFloat(const KQP::Matrix34& m);
    /// The twelve persisted floats, row by row, shared.
    static const std::wstring& toString(const KQP::Matrix34& m);
    /// (f, f, f), f the determinant, shared.
    static const KQP::Vector3& toVector3(const KQP::Matrix34& m) { return sharedScalarVector3<Matrix34Traits>(toFloat(m)); }
    static const KQP::Matrix34& toMatrix34(const KQP::Matrix34& m) { return m; }
    /// The quaternion of the rotation rows, shared.
    static const KQP::Quat& toQuaternion(const KQP::Matrix34& m);
    static bool writeBinary(OutputStream& stream, const KQP::Matrix34& m) { return writeMatrix34(stream, m); }
    static bool readBinary(InputStream& stream, KQP::Matrix34& m) { return readMatrix34(stream, m); }
    /// The XML form: exactly four children of exactly three children each, by position (the
    /// rows' fourth components are kept); false when it does not fit.
    static bool readXMLValue(const XMLElement& element, KQP::Matrix34& v) { return element.getDataAsMatrix34(v); }
};

class Matrix34AttributeDef : public TypedValueDef<Matrix34Traits> {
public:
    /// Keeps all floats of `defaultValue`.
    Matrix34AttributeDef(const std::wstring& name, int flags, int units, const KQP::Matrix34& defaultValue);

    const KQP::Matrix34& getDefaultValue() const { return defaultValue(); }
    static const Matrix34AttributeDef* fromDef(const AttributeDef& def) { return def.asMatrix34(); }

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const Matrix34AttributeDef* asMatrix34() const override { return this; }
    Matrix34AttributeDef* asMatrix34() override { return this; }
    bool isMatrix34() const override { return true; }
    unsigned getClassSize() const override;
};

class Matrix34ArrayAttributeDef : public TypedValueDef<Matrix34Traits> {
public:
    Matrix34ArrayAttributeDef(const std::wstring& name, int flags, int units, const KQP::Matrix34& defaultElement);

    const KQP::Matrix34& getDefaultElement() const { return defaultValue(); }
    static const Matrix34ArrayAttributeDef* fromDef(const AttributeDef& def) { return def.asMatrix34Array(); }

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const Matrix34ArrayAttributeDef* asMatrix34Array() const override { return this; }
    Matrix34ArrayAttributeDef* asMatrix34Array() override { return this; }
    bool isMatrix34Array() const override { return true; }
    unsigned getClassSize() const override;
};

class Matrix34Attribute : public TypedAttribute<Matrix34Traits, Matrix34AttributeDef> {
public:
    Matrix34Attribute(Matrix34AttributeDef* def, CompositeAttribute* parent, bool loading)
        : TypedAttribute(def, parent, loading)
    {
    }

    const KQP::Matrix34& operator()() { return getValue(); }
    Matrix34Attribute& operator=(const KQP::Matrix34& v)
    {
        setValue(v);
        return *this;
    }
    const KQP::Matrix34& getDefaultValue() const { return typedDef().getDefaultValue(); }
    /// The single XML form into the stored value; no clamp, no notification.
    bool readValueXML(XMLElement& element, LoaderXML&, const std::wstring&, int) override
    {
        return Matrix34Traits::readXMLValue(element, storedValue());
    }

    const Matrix34Attribute* asMatrix34() const override { return this; }
    Matrix34Attribute* asMatrix34() override { return this; }
    bool isMatrix34() const override { return true; }
};

class Matrix34ArrayAttribute
    : public TypedArrayAttribute<Matrix34Traits, Matrix34ArrayAttributeDef, Matrix34ArrayAttribute> {
public:
    Matrix34ArrayAttribute(Matrix34ArrayAttributeDef* def, CompositeAttribute* parent, bool loading)
        : TypedArrayAttribute(def, parent, loading)
    {
    }

    Matrix34ArrayAttribute& operator=(const std::vector<KQP::Matrix34>& values)
    {
        setValue(values);
        return *this;
    }
    const KQP::Matrix34& getDefaultElement() const { return typedDef().getDefaultElement(); }
    static Matrix34ArrayAttribute* fromAttribute(Attribute& a) { return a.asMatrix34Array(); }
    /// The list XML form (see MathTraits::readXMLList); no notification.
    bool readValueXML(XMLElement& element, LoaderXML&, const std::wstring&, int) override
    {
        return Matrix34Traits::readXMLList(element, storedList());
    }

    const Matrix34ArrayAttribute* asMatrix34Array() const override { return this; }
    Matrix34ArrayAttribute* asMatrix34Array() override { return this; }
    bool isMatrix34Array() const override { return true; }
};

/// Its own definition has the family's natural default; the value starts
/// as the given definition's default.
class DynamicMatrix34Attribute : public DynamicTypedAttribute<Matrix34Attribute, Matrix34AttributeDef> {
public:
    using DynamicTypedAttribute::DynamicTypedAttribute;
};

class DynamicMatrix34ArrayAttribute
    : public DynamicTypedArrayAttribute<Matrix34ArrayAttribute, Matrix34ArrayAttributeDef> {
public:
    using DynamicTypedArrayAttribute::DynamicTypedArrayAttribute;
};

} // namespace db
