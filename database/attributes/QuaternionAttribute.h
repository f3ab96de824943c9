#pragma once
/// \file
/// The Quaternion family: QuaternionAttributeDef, QuaternionArrayAttributeDef, QuaternionAttribute,
/// QuaternionArrayAttribute, DynamicQuaternionAttribute and DynamicQuaternionArrayAttribute,
/// holding `KQP::Quat` values. All four components are compared and
/// written. The matrix of a quaternion has a zero translation row. The dynamic
/// variants' own definitions have the family's natural default; their value
/// starts as the given definition's default.

#include "database/attributes/MathTraits.h"
#include "database/attributes/ValueFamily.h"
#include "numerics/Math3D.h"

namespace db {

/// What the typed value templates need to know of Quaternion values.
struct QuaternionTraits : MathTraits<KQP::Quat, QuaternionTraits> {
    using SingleDef = QuaternionAttributeDef;
    using ArrayDef = QuaternionArrayAttributeDef;
    using Single = QuaternionAttribute;
    using Array = QuaternionArrayAttribute;
    static constexpr AttributeType singleType = AT_QUATERNION;
    static constexpr AttributeType arrayType = AT_QUATERNION_ARRAY;
    static constexpr const wchar_t* familyName = L"QuaternionAttribute";
    static auto& mementoValue(auto& memento) { return memento.quaternionValue; }
    static auto& mementoList(auto& memento) { return memento.quaternionList; }

    /// The identity (0, 0, 0, 1).
    static KQP::Quat naturalDefault();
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
    /// x, y, z, w (16 bytes).
    static bool writeBinary(OutputStream& stream, const KQP::Quat& q);
    static bool readBinary(InputStream& stream, KQP::Quat& q);
    /// readBinary's value from bytes in memory.
    static constexpr unsigned binarySize = 16;
    static void decodeBinary(const unsigned char* bytes, KQP::Quat& q)
    {
        q.x = floatAt(bytes);
        q.y = floatAt(bytes + 4);
        q.z = floatAt(bytes + 8);
        q.w = floatAt(bytes + 12);
    }
    /// The XML form: the children "X", "Y", "Z", "W" by name; false when it does not fit.
    static bool readXMLValue(const XMLElement& element, KQP::Quat& q);
};

class QuaternionAttributeDef : public FamilyDef<QuaternionTraits, ValueShape::Single> {
public:
    using FamilyDef::FamilyDef;

    const QuaternionAttributeDef* asQuaternion() const override { return this; }
    QuaternionAttributeDef* asQuaternion() override { return this; }
    bool isQuaternion() const override { return true; }
};

class QuaternionArrayAttributeDef : public FamilyDef<QuaternionTraits, ValueShape::List> {
public:
    using FamilyDef::FamilyDef;

    const QuaternionArrayAttributeDef* asQuaternionArray() const override { return this; }
    QuaternionArrayAttributeDef* asQuaternionArray() override { return this; }
    bool isQuaternionArray() const override { return true; }
};

class QuaternionAttribute : public FamilyAttribute<QuaternionTraits> {
public:
    using FamilyAttribute::FamilyAttribute;
    using FamilyAttribute::operator=;

    const QuaternionAttribute* asQuaternion() const override { return this; }
    QuaternionAttribute* asQuaternion() override { return this; }
    bool isQuaternion() const override { return true; }
};

class QuaternionArrayAttribute : public FamilyArrayAttribute<QuaternionTraits> {
public:
    using FamilyArrayAttribute::FamilyArrayAttribute;
    using FamilyArrayAttribute::operator=;

    const QuaternionArrayAttribute* asQuaternionArray() const override { return this; }
    QuaternionArrayAttribute* asQuaternionArray() override { return this; }
    bool isQuaternionArray() const override { return true; }
};

class DynamicQuaternionAttribute : public DynamicTypedAttribute<QuaternionAttribute, QuaternionAttributeDef> {
public:
    using DynamicTypedAttribute::DynamicTypedAttribute;
};

class DynamicQuaternionArrayAttribute
    : public DynamicTypedArrayAttribute<QuaternionArrayAttribute, QuaternionArrayAttributeDef> {
public:
    using DynamicTypedArrayAttribute::DynamicTypedArrayAttribute;
};

// Compiled once, in QuaternionAttribute.cpp.
extern template class FamilyDef<QuaternionTraits, ValueShape::Single>;
extern template class FamilyDef<QuaternionTraits, ValueShape::List>;
extern template class TypedAttribute<QuaternionTraits, QuaternionAttributeDef>;
extern template class FamilyAttribute<QuaternionTraits>;
extern template class TypedArrayAttribute<QuaternionTraits, QuaternionArrayAttributeDef, QuaternionArrayAttribute>;
extern template class FamilyArrayAttribute<QuaternionTraits>;
extern template class OwnDefinitionAttribute<QuaternionAttribute, QuaternionAttributeDef>;
extern template class DynamicTypedAttribute<QuaternionAttribute, QuaternionAttributeDef>;
extern template class OwnDefinitionAttribute<QuaternionArrayAttribute, QuaternionArrayAttributeDef>;
extern template class DynamicTypedArrayAttribute<QuaternionArrayAttribute, QuaternionArrayAttributeDef>;

} // namespace db
