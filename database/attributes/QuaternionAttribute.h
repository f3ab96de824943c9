#pragma once
/// \file
/// The Quaternion family: QuaternionAttributeDef, QuaternionArrayAttributeDef, QuaternionAttribute,
/// QuaternionArrayAttribute, DynamicQuaternionAttribute and DynamicQuaternionArrayAttribute,
/// holding `KQP::Quat` values. All four components are compared and
/// written. The matrix of a quaternion has a zero translation row.

#include "database/attributes/MathTraits.h"
#include "database/attributes/TypedArrayAttribute.h"
#include "database/attributes/TypedAttribute.h"
#include "database/attributes/TypedValueDef.h"

namespace db {

/// What the typed value templates need to know of Quaternion values.
struct QuaternionTraits : MathTraits<KQP::Quat, QuaternionTraits> {
    static constexpr const wchar_t* familyName = L"QuaternionAttribute";
    static constexpr auto mementoValue = &Memento::quaternionValue;
    static constexpr auto mementoList = &Memento::quaternionList;

    /// The identity (0, 0, 0, 1).
    static KQP::Quat naturalDefault() { return identityQuaternion(); }
    static const KQP::Quat& fromSingle(SingleValueAttribute& a) { return a.getValueAsQuaternion(); }
    /// x, y, z and w exactly equal (a NaN component is never equal).
    static bool equal(const KQP::Quat& a, const KQP::Quat& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    /// The length of the four components.
    static float toFloat(const KQP::Quat& q);
    /// "x y z w", shared.
    static const std::wstring& toString(const KQP::Quat& q);
    /// The zero vector, whatever the value.
    static const KQP::Vector3& toVector3(const KQP::Quat& q);
    /// The rotation rows of the value and a zero translation row, shared.
    static const KQP::Matrix34& toMatrix34(const KQP::Quat& q);
    static const KQP::Quat& toQuaternion(const KQP::Quat& q) { return q; }
    static bool writeBinary(OutputStream& stream, const KQP::Quat& q) { return writeQuaternion(stream, q); }
    static bool readBinary(InputStream& stream, KQP::Quat& q) { return readQuaternion(stream, q); }
    /// The XML form: the children "X", "Y", "Z", "W" by name; false when it does not fit.
    static bool readXMLValue(const XMLElement& element, KQP::Quat& v) { return element.getDataAsQuaternion(v); }
};

class QuaternionAttributeDef : public TypedValueDef<QuaternionTraits> {
public:
    /// Keeps all floats of `defaultValue`.
    QuaternionAttributeDef(const std::wstring& name, int flags, int units, const KQP::Quat& defaultValue);

    const KQP::Quat& getDefaultValue() const { return defaultValue(); }
    static const QuaternionAttributeDef* fromDef(const AttributeDef& def) { return def.asQuaternion(); }

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const QuaternionAttributeDef* asQuaternion() const override { return this; }
    QuaternionAttributeDef* asQuaternion() override { return this; }
    bool isQuaternion() const override { return true; }
    unsigned getClassSize() const override;
};

class QuaternionArrayAttributeDef : public TypedValueDef<QuaternionTraits> {
public:
    QuaternionArrayAttributeDef(const std::wstring& name, int flags, int units, const KQP::Quat& defaultElement);

    const KQP::Quat& getDefaultElement() const { return defaultValue(); }
    static const QuaternionArrayAttributeDef* fromDef(const AttributeDef& def) { return def.asQuaternionArray(); }

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const QuaternionArrayAttributeDef* asQuaternionArray() const override { return this; }
    QuaternionArrayAttributeDef* asQuaternionArray() override { return this; }
    bool isQuaternionArray() const override { return true; }
    unsigned getClassSize() const override;
};

class QuaternionAttribute : public TypedAttribute<QuaternionTraits, QuaternionAttributeDef> {
public:
    QuaternionAttribute(QuaternionAttributeDef* def, CompositeAttribute* parent, bool loading)
        : TypedAttribute(def, parent, loading)
    {
    }

    const KQP::Quat& operator()() { return getValue(); }
    QuaternionAttribute& operator=(const KQP::Quat& v)
    {
        setValue(v);
        return *this;
    }
    const KQP::Quat& getDefaultValue() const { return typedDef().getDefaultValue(); }
    /// The single XML form into the stored value; no clamp, no notification.
    bool readValueXML(XMLElement& element, LoaderXML&, const std::wstring&, int) override
    {
        return QuaternionTraits::readXMLValue(element, storedValue());
    }

    const QuaternionAttribute* asQuaternion() const override { return this; }
    QuaternionAttribute* asQuaternion() override { return this; }
    bool isQuaternion() const override { return true; }
};

class QuaternionArrayAttribute
    : public TypedArrayAttribute<QuaternionTraits, QuaternionArrayAttributeDef, QuaternionArrayAttribute> {
public:
    QuaternionArrayAttribute(QuaternionArrayAttributeDef* def, CompositeAttribute* parent, bool loading)
        : TypedArrayAttribute(def, parent, loading)
    {
    }

    QuaternionArrayAttribute& operator=(const std::vector<KQP::Quat>& values)
    {
        setValue(values);
        return *this;
    }
    const KQP::Quat& getDefaultElement() const { return typedDef().getDefaultElement(); }
    static QuaternionArrayAttribute* fromAttribute(Attribute& a) { return a.asQuaternionArray(); }
    /// The list XML form (see MathTraits::readXMLList); no notification.
    bool readValueXML(XMLElement& element, LoaderXML&, const std::wstring&, int) override
    {
        return QuaternionTraits::readXMLList(element, storedList());
    }

    const QuaternionArrayAttribute* asQuaternionArray() const override { return this; }
    QuaternionArrayAttribute* asQuaternionArray() override { return this; }
    bool isQuaternionArray() const override { return true; }
};

/// Its own definition has the family's natural default; the value starts
/// as the given definition's default.
class DynamicQuaternionAttribute : public DynamicTypedAttribute<QuaternionAttribute, QuaternionAttributeDef> {
public:
    using DynamicTypedAttribute::DynamicTypedAttribute;
};

class DynamicQuaternionArrayAttribute
    : public DynamicTypedArrayAttribute<QuaternionArrayAttribute, QuaternionArrayAttributeDef> {
public:
    using DynamicTypedArrayAttribute::DynamicTypedArrayAttribute;
};

} // namespace db
