#pragma once
/// \file
/// The Vector3 family: Vector3AttributeDef, Vector3ArrayAttributeDef, Vector3Attribute,
/// Vector3ArrayAttribute, DynamicVector3Attribute and DynamicVector3ArrayAttribute,
/// holding `KQP::Vector3` values. Only x, y and z are compared, converted
/// and written; the fourth component is carried along. The dynamic
/// variants' own definitions have the family's natural default; their value
/// starts as the given definition's default.

#include "database/attributes/MathTraits.h"
#include "database/attributes/ValueFamily.h"
#include "numerics/Math3D.h"

namespace db {

/// What the typed value templates need to know of Vector3 values.
struct Vector3Traits : MathTraits<KQP::Vector3, Vector3Traits> {
    using SingleDef = Vector3AttributeDef;
    using ArrayDef = Vector3ArrayAttributeDef;
    using Single = Vector3Attribute;
    using Array = Vector3ArrayAttribute;
    static constexpr AttributeType singleType = AT_VECTOR3;
    static constexpr AttributeType arrayType = AT_VECTOR3_ARRAY;
    static constexpr const wchar_t* familyName = L"Vector3Attribute";
    static auto& mementoValue(auto& memento) { return memento.vector3Value; }
    static auto& mementoList(auto& memento) { return memento.vector3List; }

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
    static const KQP::Matrix34& toMatrix34(const KQP::Vector3& v);
    /// The identity quaternion, whatever the value.
    static const KQP::Quat& toQuaternion(const KQP::Vector3& v);
    /// x, y, z (12 bytes); reading keeps the fourth component.
    static bool writeBinary(OutputStream& stream, const KQP::Vector3& v);
    static bool readBinary(InputStream& stream, KQP::Vector3& v);
    /// readBinary's value from bytes in memory.
    static constexpr unsigned binarySize = 12;
    static void decodeBinary(const unsigned char* bytes, KQP::Vector3& v)
    {
        v.x = floatAt(bytes);
        v.y = floatAt(bytes + 4);
        v.z = floatAt(bytes + 8);
    }
    /// The XML form: the children "X", "Y", "Z" by name (w is kept); false when it does not fit.
    static bool readXMLValue(const XMLElement& element, KQP::Vector3& v);
};

class Vector3AttributeDef : public FamilyDef<Vector3Traits, ValueShape::Single> {
public:
    using FamilyDef::FamilyDef;

    const Vector3AttributeDef* asVector3() const override { return this; }
    Vector3AttributeDef* asVector3() override { return this; }
    bool isVector3() const override { return true; }
};

class Vector3ArrayAttributeDef : public FamilyDef<Vector3Traits, ValueShape::List> {
public:
    using FamilyDef::FamilyDef;

    const Vector3ArrayAttributeDef* asVector3Array() const override { return this; }
    Vector3ArrayAttributeDef* asVector3Array() override { return this; }
    bool isVector3Array() const override { return true; }
};

class Vector3Attribute : public FamilyAttribute<Vector3Traits> {
public:
    using FamilyAttribute::FamilyAttribute;
    using FamilyAttribute::operator=;

    const Vector3Attribute* asVector3() const override { return this; }
    Vector3Attribute* asVector3() override { return this; }
    bool isVector3() const override { return true; }
};

class Vector3ArrayAttribute : public FamilyArrayAttribute<Vector3Traits> {
public:
    using FamilyArrayAttribute::FamilyArrayAttribute;
    using FamilyArrayAttribute::operator=;

    const Vector3ArrayAttribute* asVector3Array() const override { return this; }
    Vector3ArrayAttribute* asVector3Array() override { return this; }
    bool isVector3Array() const override { return true; }
};

class DynamicVector3Attribute : public DynamicTypedAttribute<Vector3Attribute, Vector3AttributeDef> {
public:
    using DynamicTypedAttribute::DynamicTypedAttribute;
};

class DynamicVector3ArrayAttribute
    : public DynamicTypedArrayAttribute<Vector3ArrayAttribute, Vector3ArrayAttributeDef> {
public:
    using DynamicTypedArrayAttribute::DynamicTypedArrayAttribute;
};

// Compiled once, in Vector3Attribute.cpp.
extern template class FamilyDef<Vector3Traits, ValueShape::Single>;
extern template class FamilyDef<Vector3Traits, ValueShape::List>;
extern template class TypedAttribute<Vector3Traits, Vector3AttributeDef>;
extern template class FamilyAttribute<Vector3Traits>;
extern template class TypedArrayAttribute<Vector3Traits, Vector3ArrayAttributeDef, Vector3ArrayAttribute>;
extern template class FamilyArrayAttribute<Vector3Traits>;
extern template class OwnDefinitionAttribute<Vector3Attribute, Vector3AttributeDef>;
extern template class DynamicTypedAttribute<Vector3Attribute, Vector3AttributeDef>;
extern template class OwnDefinitionAttribute<Vector3ArrayAttribute, Vector3ArrayAttributeDef>;
extern template class DynamicTypedArrayAttribute<Vector3ArrayAttribute, Vector3ArrayAttributeDef>;

} // namespace db
