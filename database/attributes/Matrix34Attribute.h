#pragma once
/// \file
/// The Matrix34 family: Matrix34AttributeDef, Matrix34ArrayAttributeDef, Matrix34Attribute,
/// Matrix34ArrayAttribute, DynamicMatrix34Attribute and DynamicMatrix34ArrayAttribute,
/// holding `KQP::Matrix34` values. Only x, y and z of each row are compared
/// (with tolerance 0: a NaN difference counts as equal, except where undo
/// asks whether a value is back as captured), converted and written; the
/// rows' fourth components are carried along. The dynamic
/// variants' own definitions have the family's natural default; their value
/// starts as the given definition's default.

#include "database/attributes/MathTraits.h"
#include "database/attributes/ValueFamily.h"
#include "numerics/Math3D.h"

#include <cmath>

namespace db {

/// What the typed value templates need to know of Matrix34 values.
struct Matrix34Traits : MathTraits<KQP::Matrix34, Matrix34Traits> {
    using SingleDef = Matrix34AttributeDef;
    using ArrayDef = Matrix34ArrayAttributeDef;
    using Single = Matrix34Attribute;
    using Array = Matrix34ArrayAttribute;
    static constexpr AttributeType singleType = AT_MATRIX34;
    static constexpr AttributeType arrayType = AT_MATRIX34_ARRAY;
    static constexpr const wchar_t* familyName = L"MatrixAttribute";
    static auto& mementoValue(auto& memento) { return memento.matrix34Value; }
    static auto& mementoList(auto& memento) { return memento.matrix34List; }

    /// The identity: unit axis rows and a zero translation row.
    static KQP::Matrix34 naturalDefault() { return KQP::Matrix34(1); }
    static const KQP::Matrix34& fromSingle(SingleValueAttribute& a) { return a.getValueAsMatrix34(); }
    /// KQP::Matrix34::compare with tolerance 0.
    static bool equal(const KQP::Matrix34& a, const KQP::Matrix34& b) { return a.compare(b, 0.0f); }
    /// For undo and cancel: unchanged only when x, y and z of every row are
    /// equal or NaN in both. `equal` lets a NaN difference pass, which would
    /// drop the memento of a matrix that a block turned into NaNs (or back
    /// from them), so that undo and cancel left the NaNs in place.
    static bool unchanged(const KQP::Matrix34& a, const KQP::Matrix34& b)
    {
        const auto same = [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); };
        for (int r = 0; r < 4; ++r)
            if (!same(a.rows[r].x, b.rows[r].x) || !same(a.rows[r].y, b.rows[r].y) || !same(a.rows[r].z, b.rows[r].z))
                return false;
        return true;
    }
    /// The determinant of the rotation rows: row 0 . (row 1 x row 2).
    static float toFloat(const KQP::Matrix34& m);
    /// The twelve persisted floats, row by row, shared.
    static const std::wstring& toString(const KQP::Matrix34& m);
    /// (f, f, f), f the determinant, shared.
    static const KQP::Vector3& toVector3(const KQP::Matrix34& m);
    static const KQP::Matrix34& toMatrix34(const KQP::Matrix34& m) { return m; }
    /// The quaternion of the rotation rows, shared.
    static const KQP::Quat& toQuaternion(const KQP::Matrix34& m);
    /// x, y, z of rows 0 to 3 (48 bytes); reading keeps the rows' fourth components.
    static bool writeBinary(OutputStream& stream, const KQP::Matrix34& m);
    static bool readBinary(InputStream& stream, KQP::Matrix34& m);
    /// readBinary's value from bytes in memory.
    static constexpr unsigned binarySize = 48;
    static void decodeBinary(const unsigned char* bytes, KQP::Matrix34& m)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                m.rows[r][c] = floatAt(bytes + 4 * (3 * r + c));
    }
    /// The XML form: exactly four children of exactly three children each, by position (the
    /// rows' fourth components are kept); false when it does not fit.
    static bool readXMLValue(const XMLElement& element, KQP::Matrix34& m);
};

class Matrix34AttributeDef : public FamilyDef<Matrix34Traits, ValueShape::Single> {
public:
    using FamilyDef::FamilyDef;

    const Matrix34AttributeDef* asMatrix34() const override { return this; }
    Matrix34AttributeDef* asMatrix34() override { return this; }
    bool isMatrix34() const override { return true; }
};

class Matrix34ArrayAttributeDef : public FamilyDef<Matrix34Traits, ValueShape::List> {
public:
    using FamilyDef::FamilyDef;

    const Matrix34ArrayAttributeDef* asMatrix34Array() const override { return this; }
    Matrix34ArrayAttributeDef* asMatrix34Array() override { return this; }
    bool isMatrix34Array() const override { return true; }
};

class Matrix34Attribute : public FamilyAttribute<Matrix34Traits> {
public:
    using FamilyAttribute::FamilyAttribute;
    using FamilyAttribute::operator=;

    const Matrix34Attribute* asMatrix34() const override { return this; }
    Matrix34Attribute* asMatrix34() override { return this; }
    bool isMatrix34() const override { return true; }
};

class Matrix34ArrayAttribute : public FamilyArrayAttribute<Matrix34Traits> {
public:
    using FamilyArrayAttribute::FamilyArrayAttribute;
    using FamilyArrayAttribute::operator=;

    const Matrix34ArrayAttribute* asMatrix34Array() const override { return this; }
    Matrix34ArrayAttribute* asMatrix34Array() override { return this; }
    bool isMatrix34Array() const override { return true; }
};

class DynamicMatrix34Attribute : public DynamicTypedAttribute<Matrix34Attribute, Matrix34AttributeDef> {
public:
    using DynamicTypedAttribute::DynamicTypedAttribute;
};

class DynamicMatrix34ArrayAttribute
    : public DynamicTypedArrayAttribute<Matrix34ArrayAttribute, Matrix34ArrayAttributeDef> {
public:
    using DynamicTypedArrayAttribute::DynamicTypedArrayAttribute;
};

// Compiled once, in Matrix34Attribute.cpp.
extern template class FamilyDef<Matrix34Traits, ValueShape::Single>;
extern template class FamilyDef<Matrix34Traits, ValueShape::List>;
extern template class TypedAttribute<Matrix34Traits, Matrix34AttributeDef>;
extern template class FamilyAttribute<Matrix34Traits>;
extern template class TypedArrayAttribute<Matrix34Traits, Matrix34ArrayAttributeDef, Matrix34ArrayAttribute>;
extern template class FamilyArrayAttribute<Matrix34Traits>;
extern template class OwnDefinitionAttribute<Matrix34Attribute, Matrix34AttributeDef>;
extern template class DynamicTypedAttribute<Matrix34Attribute, Matrix34AttributeDef>;
extern template class OwnDefinitionAttribute<Matrix34ArrayAttribute, Matrix34ArrayAttributeDef>;
extern template class DynamicTypedArrayAttribute<Matrix34ArrayAttribute, Matrix34ArrayAttributeDef>;

} // namespace db
