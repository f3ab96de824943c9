#pragma once
/// \file
/// Golden tables of compound types: one row per child (name, type, flags,
/// units, default, range, enum names), checked against both the child's
/// definition and the child of a freshly built value. Later node types bind
/// to these children by index, so every row is checked.

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/CompoundAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace sg::test {

/// Whose flags a child carries: none, or the flags word its compound was
/// built with.
enum class ChildFlags { Zero, Compounds };

struct Identity {};
struct NoTarget {};
struct ChildRow;
using ChildTable = std::vector<ChildRow>;

struct Range {
    double minimum = 0;
    double maximum = 0;
};
inline constexpr Range Unbounded{-FLT_MAX, FLT_MAX};
inline constexpr Range FullInt{INT_MIN, INT_MAX};

struct ChildRow {
    const wchar_t* name;
    db::AttributeType type;
    ChildFlags flags;
    int units;
    /// The default; for arrays the element default (arrays start empty);
    /// for nested compounds the nested type's own table.
    std::variant<bool, int, float, std::wstring, KQP::Vector3, Identity, NoTarget, const ChildTable*> value;
    /// Int and float children and arrays only.
    Range range = {};
    /// Enum children only.
    std::vector<std::wstring> names = {};
};

/// The flags word of `def`, bit by bit (the definition answers per bit).
inline int flagWord(const db::AttributeDef& def)
{
    int word = 0;
    for (int bit = 0; bit < 31; ++bit)
        if (def.hasFlag(1 << bit))
            word |= 1 << bit;
    return word;
}

inline void expectVector(const KQP::Vector3& actual, const KQP::Vector3& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
    EXPECT_EQ(actual.w, 0.0f);
}

template <typename Def>
void expectRange(const Def& def, const Range& range)
{
    EXPECT_EQ(static_cast<double>(def.minValue()), range.minimum);
    EXPECT_EQ(static_cast<double>(def.maxValue()), range.maximum);
}

inline void expectChildren(db::CompoundAttribute& value, const ChildTable& table, int compoundFlags);

/// Checks child `index` of `owner` against `row`.
inline void expectChild(db::CompoundAttribute& owner, unsigned index, const ChildRow& row, int compoundFlags)
{
    SCOPED_TRACE(testing::Message() << "child " << index);
    db::Attribute* child = owner.getAttribute(index);
    ASSERT_NE(child, nullptr);
    const db::AttributeDef& def = child->getDef();
    EXPECT_EQ(def.getName(), row.name);
    ASSERT_EQ(def.getAttributeType(), row.type);
    const int flags = row.flags == ChildFlags::Compounds ? compoundFlags : 0;
    EXPECT_EQ(flagWord(def), flags);
    EXPECT_EQ(def.getUnits(), row.units);

    switch (row.type) {
    case db::AT_BOOL:
        EXPECT_EQ(def.asBool()->defaultValue(), std::get<bool>(row.value));
        EXPECT_EQ((*child->asBool())(), std::get<bool>(row.value));
        break;
    case db::AT_INT:
        EXPECT_EQ(def.asInt()->defaultValue(), std::get<int>(row.value));
        EXPECT_EQ((*child->asInt())(), std::get<int>(row.value));
        expectRange(*def.asInt(), row.range);
        break;
    case db::AT_ENUM:
        EXPECT_EQ(def.asEnum()->defaultValue(), std::get<int>(row.value));
        EXPECT_EQ((*child->asEnum())(), std::get<int>(row.value));
        EXPECT_EQ(def.asEnum()->getStrings(), row.names);
        break;
    case db::AT_FLOAT:
        EXPECT_EQ(def.asFloat()->defaultValue(), std::get<float>(row.value));
        EXPECT_EQ((*child->asFloat())(), std::get<float>(row.value));
        expectRange(*def.asFloat(), row.range);
        break;
    case db::AT_STRING:
        EXPECT_EQ(def.asString()->defaultValue(), std::get<std::wstring>(row.value));
        EXPECT_EQ((*child->asString())(), std::get<std::wstring>(row.value));
        break;
    case db::AT_VECTOR3:
        expectVector(def.asVector3()->defaultValue(), std::get<KQP::Vector3>(row.value));
        expectVector((*child->asVector3())(), std::get<KQP::Vector3>(row.value));
        break;
    case db::AT_MATRIX34:
        ASSERT_TRUE(std::holds_alternative<Identity>(row.value));
        EXPECT_TRUE(def.asMatrix34()->defaultValue().compare(KQP::Matrix34(1), 0.0f));
        EXPECT_TRUE((*child->asMatrix34())().compare(KQP::Matrix34(1), 0.0f));
        break;
    case db::AT_INT_ARRAY:
        EXPECT_EQ(def.asIntArray()->defaultValue(), std::get<int>(row.value));
        expectRange(*def.asIntArray(), row.range);
        EXPECT_EQ(child->asIntArray()->size(), 0u);
        break;
    case db::AT_FLOAT_ARRAY:
        EXPECT_EQ(def.asFloatArray()->defaultValue(), std::get<float>(row.value));
        expectRange(*def.asFloatArray(), row.range);
        EXPECT_EQ(child->asFloatArray()->size(), 0u);
        break;
    case db::AT_VECTOR3_ARRAY:
        expectVector(def.asVector3Array()->defaultValue(), std::get<KQP::Vector3>(row.value));
        EXPECT_EQ(child->asVector3Array()->size(), 0u);
        break;
    case db::AT_POINTER:
        ASSERT_TRUE(std::holds_alternative<NoTarget>(row.value));
        ASSERT_NE(child->asPointer(), nullptr);
        EXPECT_EQ(child->asPointer()->getValue(), nullptr);
        break;
    case db::AT_COMPOUND: {
        auto* nested = dynamic_cast<db::CompoundAttribute*>(child);
        ASSERT_NE(nested, nullptr);
        expectChildren(*nested, *std::get<const ChildTable*>(row.value), flags);
        break;
    }
    default:
        ADD_FAILURE() << "no check for this child type";
    }
}

/// Checks every child of `value`, whose compound was built with
/// `compoundFlags`, against `table`, and that there are no others.
inline void expectChildren(db::CompoundAttribute& value, const ChildTable& table, int compoundFlags)
{
    ASSERT_EQ(value.size(), table.size());
    for (unsigned i = 0; i < table.size(); ++i)
        expectChild(value, i, table[i], compoundFlags);
}

/// Builds the definition `Def` named "Value" with `flags` (and `units` for
/// the types that take them), makes a value of it and checks the value's
/// class, the definition's own fields and every child against `table`.
template <typename Def>
void expectTypeMatches(const ChildTable& table, int flags, int units)
{
    SCOPED_TRACE(testing::Message() << "flags " << flags);
    constexpr bool takesUnits = std::is_constructible_v<Def, std::wstring, int, int>;
    std::unique_ptr<Def> def;
    if constexpr (takesUnits)
        def = std::make_unique<Def>(L"Value", flags, units);
    else
        def = std::make_unique<Def>(L"Value", flags);
    EXPECT_EQ(flagWord(*def), flags);
    EXPECT_EQ(def->getUnits(), takesUnits ? units : 0);
    EXPECT_EQ(def->getClassSize(), sizeof(typename Def::Value));
    std::unique_ptr<db::Attribute> value(def->makeAttribute(nullptr, nullptr, false));
    auto* typed = dynamic_cast<typename Def::Value*>(value.get());
    ASSERT_NE(typed, nullptr);
    expectChildren(*typed, table, flags);
}

/// Checks that `pointers`, a value's typed child pointers in declaration
/// order, name its children 0, 1, 2 ... and that there is one per child.
inline void expectPointersInOrder(db::CompoundAttribute& value, const std::vector<const db::Attribute*>& pointers)
{
    ASSERT_EQ(pointers.size(), value.size());
    for (unsigned i = 0; i < pointers.size(); ++i)
        EXPECT_EQ(pointers[i], value.getAttribute(i)) << "pointer " << i;
}

} // namespace sg::test
