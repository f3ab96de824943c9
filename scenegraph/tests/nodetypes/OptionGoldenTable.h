#pragma once
/// \file
/// Golden tables of parameter-only node types: the attribute rows other
/// libraries bind to by index, written out as they are published, and one
/// check that compares them with what a type's definition really declares
/// (read back from the built member definitions, not from the type's own
/// table).

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/containers/AttributeArray.h"
#include "database/nodes/NodeDef.h"
#include "database/attributes/Matrix34Attribute.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/attributes/QuaternionAttribute.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace sg::test {

/// Largest float and the int limits, as the tables write them.
inline constexpr double kLargestFloat = FLT_MAX;
inline constexpr double kSmallestInt = INT_MIN;
inline constexpr double kLargestInt = INT_MAX;

/// One published row. `type` is the definition's value kind (AT_COMPOUND
/// for the Colour and Quaternion compounds, AT_MATRIX34 for an identity
/// matrix, AT_POINTER for a pointer, AT_ATTRIBUTE_ARRAY for an array of string
/// arrays). `defaultValue` is the numeric default (bool 0/1, enum item
/// index, an array's element default, each Colour member's default);
/// `minimum` and `maximum` count for int, float and int-array rows; `text`
/// is a string (array) row's default.
struct GoldenRow {
    unsigned index;
    const wchar_t* name;
    db::AttributeType type;
    double defaultValue = 0;
    double minimum = 0;
    double maximum = 0;
    int units = 0;
    int flags = 0;
    std::vector<std::wstring> items = {};
    const wchar_t* text = L"";
};

/// Rows of an unbounded float and of a full-range int, to keep tables short.
inline GoldenRow floatRow(unsigned index, const wchar_t* name, double defaultValue, int units = 0, int flags = 0)
{
    return {index, name, db::AT_FLOAT, defaultValue, -kLargestFloat, kLargestFloat, units, flags};
}
inline GoldenRow boolRow(unsigned index, const wchar_t* name, bool defaultValue, int flags = 0)
{
    return {index, name, db::AT_BOOL, defaultValue ? 1.0 : 0.0, 0, 0, 0, flags};
}
inline GoldenRow enumRow(unsigned index, const wchar_t* name, int defaultItem, std::vector<std::wstring> items,
                         int units = 0, int flags = 0)
{
    return {index, name, db::AT_ENUM, double(defaultItem), 0, 0, units, flags, std::move(items)};
}

namespace detail {

inline void expectMemberDefaults(const db::AttributeDef& def, const GoldenRow& row)
{
    switch (row.type) {
    case db::AT_BOOL:
        EXPECT_EQ(def.asBool()->getDefaultValue(), row.defaultValue != 0);
        break;
    case db::AT_INT:
        EXPECT_EQ(def.asInt()->getDefaultValue(), int(row.defaultValue));
        EXPECT_EQ(def.asInt()->getMinValue(), int(row.minimum));
        EXPECT_EQ(def.asInt()->getMaxValue(), int(row.maximum));
        break;
    case db::AT_FLOAT:
        EXPECT_EQ(def.asFloat()->getDefaultValue(), float(row.defaultValue));
        EXPECT_EQ(def.asFloat()->getMinValue(), float(row.minimum));
        EXPECT_EQ(def.asFloat()->getMaxValue(), float(row.maximum));
        break;
    case db::AT_ENUM:
        EXPECT_EQ(def.asEnum()->getDefaultValue(), int(row.defaultValue));
        EXPECT_EQ(def.asEnum()->getStrings(), row.items);
        break;
    case db::AT_STRING:
        EXPECT_EQ(def.asString()->getDefaultValue(), row.text);
        break;
    case db::AT_VECTOR3: {
        const KQP::Vector3 v = def.asVector3()->getDefaultValue();
        EXPECT_EQ(v.x, float(row.defaultValue));
        EXPECT_EQ(v.y, float(row.defaultValue));
        EXPECT_EQ(v.z, float(row.defaultValue));
        break;
    }
    case db::AT_MATRIX34: {
        const KQP::Matrix34 identity(1);
        EXPECT_TRUE(def.asMatrix34()->getDefaultValue().compare(identity, 0.0f)) << "default not the identity";
        break;
    }
    case db::AT_COMPOUND: {
        if (dynamic_cast<const QuaternionAttributeDef*>(&def)) {
            const auto* quaternion = def.asComposite();
            const wchar_t* members[] = {L"X", L"Y", L"Z", L"W"};
            ASSERT_EQ(quaternion->getAttributeDefCount(), 4);
            for (unsigned i = 0; i < 4; ++i) {
                EXPECT_EQ(quaternion->getAttributeDef(i)->getName(), members[i]);
                EXPECT_EQ(quaternion->getAttributeDef(i)->asFloat()->getDefaultValue(), i == 3 ? 1.0f : 0.0f);
            }
            break;
        }
        ASSERT_NE(dynamic_cast<const ColourAttributeDef*>(&def), nullptr) << "not the Colour compound";
        const auto* colour = def.asComposite();
        const wchar_t* members[] = {L"Red", L"Green", L"Blue", L"Opacity"};
        ASSERT_EQ(colour->getAttributeDefCount(), 4);
        for (unsigned i = 0; i < 4; ++i) {
            EXPECT_EQ(colour->getAttributeDef(i)->getName(), members[i]);
            EXPECT_EQ(colour->getAttributeDef(i)->asFloat()->getDefaultValue(), float(row.defaultValue));
        }
        break;
    }
    case db::AT_INT_ARRAY:
        EXPECT_EQ(def.asIntArray()->getDefaultElement(), int(row.defaultValue));
        EXPECT_EQ(def.asIntArray()->getMinElement(), int(row.minimum));
        EXPECT_EQ(def.asIntArray()->getMaxElement(), int(row.maximum));
        break;
    case db::AT_ENUM_ARRAY:
        EXPECT_EQ(def.asEnumArray()->getDefaultElement(), int(row.defaultValue));
        EXPECT_EQ(def.asEnumArray()->getStrings(), row.items);
        break;
    case db::AT_STRING_ARRAY:
        EXPECT_EQ(def.asStringArray()->getDefaultElement(), row.text);
        break;
    case db::AT_ATTRIBUTE_ARRAY: {
        const db::AttributeDef& element = def.asAttributeArray()->getElementDef();
        ASSERT_NE(element.asStringArray(), nullptr) << "the elements are no string arrays";
        EXPECT_EQ(element.getName(), L"");
        EXPECT_EQ(element.getUnits(), 0);
        EXPECT_FALSE(element.hasFlag(~0));
        EXPECT_EQ(element.asStringArray()->getDefaultElement(), L"");
        break;
    }
    case db::AT_POINTER:
        // A pointer has no default beyond null; the target class it accepts
        // is a behaviour of the type and tested there.
        break;
    default:
        ADD_FAILURE() << "the golden table uses a kind the check does not know";
    }
}

inline void expectFlags(const db::AttributeDef& def, int flags)
{
    for (int bit = 1; bit != 0 && bit <= (1 << 15); bit <<= 1)
        EXPECT_EQ(def.hasFlag(bit), (flags & bit) != 0) << "flag " << bit;
}

/// Checks one plain member against its golden row.
inline void expectPlainRow(const db::NodeDef& def, const GoldenRow& row)
{
    SCOPED_TRACE(testing::Message() << "row " << row.index << " of " << def.getClassID());
    const db::AttributeDef* member = def.getAttributeDef(row.index);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->getName(), row.name);
    ASSERT_EQ(member->getAttributeType(), row.type);
    EXPECT_EQ(member->getUnits(), row.units);
    expectFlags(*member, row.flags);
    expectMemberDefaults(*member, row);
}


} // namespace detail

/// Checks that `def` declares exactly `firstIndex` inherited members and
/// then `rows`, each with the published name, kind, default, range, units,
/// flags and items.
inline void expectOptionRows(db::NodeDef& def, unsigned firstIndex, std::span<const GoldenRow> rows)
{
    ASSERT_EQ(def.getAttributeDefCount(), int(firstIndex + rows.size())) << "members of " << def.getClassID();
    unsigned expectedIndex = firstIndex;
    for (const GoldenRow& row : rows) {
        ASSERT_EQ(row.index, expectedIndex++) << "the golden table skips an index in " << def.getClassID();
        detail::expectPlainRow(def, row);
    }
}

/// A published option node type: its identity, and its rows from
/// `firstIndex` on (the members before are its base type's).
struct GoldenType {
    db::NodeDef& def;
    const wchar_t* classID;
    db::NodeDef* super;
    std::span<const GoldenRow> rows;
    unsigned firstIndex = 8;
};

/// Each type's identifiers, super definition, not abstract, and its rows.
inline void expectGoldenTypes(std::span<const GoldenType> types)
{
    for (const GoldenType& t : types) {
        SCOPED_TRACE(testing::Message() << t.classID);
        EXPECT_EQ(t.def.getClassID(), t.classID);
        EXPECT_EQ(t.def.getNamespaceID(), L"sg");
        EXPECT_EQ(t.def.getSuperClass(), t.super);
        EXPECT_FALSE(t.def.isAbstract());
        expectOptionRows(t.def, t.firstIndex, t.rows);
    }
}

/// A value written to an option and the value it is stored as.
struct ClampCase {
    const char* what;
    std::function<double(double)> setAndRead;
    double set;
    double stored;
};

/// Writes through `option` and reads the stored value back.
inline std::function<double(double)> setAndRead(db::IntAttribute* option)
{
    return [option](double v) {
        option->setValue(int(v));
        return double((*option)());
    };
}
inline std::function<double(double)> setAndRead(db::FloatAttribute* option)
{
    return [option](double v) {
        option->setValue(float(v));
        return double((*option)());
    };
}

inline void expectClamped(std::span<const ClampCase> cases)
{
    for (const ClampCase& c : cases)
        EXPECT_EQ(c.setAndRead(c.set), c.stored) << c.what;
}

/// A scene whose option nodes the tests make by class identifier.
class OptionNodeFixture : public SceneFixture {
protected:
    template <typename T>
    T* make(const wchar_t* classID)
    {
        T* node = dynamic_cast<T*>(scene.makeNode(classID, classID));
        EXPECT_NE(node, nullptr) << "no node of " << classID;
        return node;
    }
};

} // namespace sg::test
