/*
 * Checks a table of attribute definitions against the value kind lookups and the functions that
 * build dynamic attributes. Each row pairs a definition with its expected type, code and XML name,
 * and with whether loading and copying should work. For each row the loop first checks what the
 * definition itself answers, then that three lookups reach one shared entry, then what the makers
 * return. Checks after the loop cover keys that must find nothing.
 */
#include "database/attributes/ValueKinds.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/DynamicAttributeMaker.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/QuaternionAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace db {
namespace {

/// Every value definition class with the type code and XML type name files
/// carry, and which makers build its dynamic form: the loaders' (by code and
/// by XML name) and node copies'.
TEST(ValueKinds, EveryValueDefinitionAnswersItsRowAndMakersFollowIt)
{
    const std::vector<std::wstring> modes{L"Off", L"On"};
    const KQP::Vector3 zero(0, 0, 0);
    const KQP::Matrix34 identity(1);
    const KQP::Quat unit(0, 0, 0, 1);
    struct Case {
        // The row owns its definition, and the rows outlive the loop, so the definition is still
        // there while the attribute made from it is in use.
        std::unique_ptr<AttributeDef> def;
        AttributeType type;
        // Case matters: 'i' is a single int and 'I' an int array. Upper case alone does not mean
        // an array, as the pointer's 'P' shows.
        char code;
        const wchar_t* xml;
        bool loadable;
        // Separate from loadable because the quaternion rows differ: they can be copied but not
        // made by code or XML name.
        bool copyable;
    };
    // A plain array, since the rows hold unique_ptrs and a vector's initializer list would have to
    // copy them.
    Case cases[] = {
        {std::make_unique<IntAttributeDef>(L"A", 0, 0, 0, 0, 9), AT_INT, 'i', L"int", true, true},
        {std::make_unique<IntArrayAttributeDef>(L"A", 0, 0, 0, 0, 9), AT_INT_ARRAY, 'I', L"intArray", true, true},
        {std::make_unique<BoolAttributeDef>(L"A", 0, 0, false), AT_BOOL, 'b', L"bool", true, true},
        {std::make_unique<BoolArrayAttributeDef>(L"A", 0, 0, false), AT_BOOL_ARRAY, 'B', L"boolArray", true, true},
        {std::make_unique<EnumAttributeDef>(L"A", 0, modes, 0, 0), AT_ENUM, 'e', L"enum", false, false},
        {std::make_unique<EnumArrayAttributeDef>(L"A", 0, modes, 0, 0), AT_ENUM_ARRAY, 'E', L"enumArray", false,
         false},
        {std::make_unique<FloatAttributeDef>(L"A", 0, 0, 0.f, 0.f, 1.f), AT_FLOAT, 'f', L"float", true, true},
        {std::make_unique<FloatArrayAttributeDef>(L"A", 0, 0, 0.f, 0.f, 1.f), AT_FLOAT_ARRAY, 'F', L"floatArray",
         true, true},
        {std::make_unique<DoubleAttributeDef>(L"A", 0, 0, 0., 0., 1.), AT_DOUBLE, 'd', L"double", true, true},
        {std::make_unique<DoubleArrayAttributeDef>(L"A", 0, 0, 0., 0., 1.), AT_DOUBLE_ARRAY, 'D', L"doubleArray",
         true, true},
        {std::make_unique<StringAttributeDef>(L"A", 0, 0, L""), AT_STRING, 's', L"string", true, true},
        {std::make_unique<StringArrayAttributeDef>(L"A", 0, 0, L""), AT_STRING_ARRAY, 'S', L"stringArray", true,
         true},
        {std::make_unique<Vector3AttributeDef>(L"A", 0, 0, zero), AT_VECTOR3, 'v', L"vector3", true, true},
        {std::make_unique<Vector3ArrayAttributeDef>(L"A", 0, 0, zero), AT_VECTOR3_ARRAY, 'V', L"vector3Array", true,
         true},
        {std::make_unique<Matrix34AttributeDef>(L"A", 0, 0, identity), AT_MATRIX34, 'm', L"matrix34", true, true},
        {std::make_unique<Matrix34ArrayAttributeDef>(L"A", 0, 0, identity), AT_MATRIX34_ARRAY, 'M',
         L"matrix34Array", true, true},
        {std::make_unique<QuaternionAttributeDef>(L"A", 0, 0, unit), AT_QUATERNION, 'q', L"quaternion", false,
         true},
        {std::make_unique<QuaternionArrayAttributeDef>(L"A", 0, 0, unit), AT_QUATERNION_ARRAY, 'Q',
         L"quaternionArray", false, true},
        {std::make_unique<PointerAttributeDef>(L"A", 0, 0), AT_POINTER, 'P', L"pointer", false, false},
    };
    std::set<char> codes;
    for (Case& c : cases) {
        SCOPED_TRACE(c.code);
        // insert reports false for a code already seen, so two rows sharing a code fail here.
        EXPECT_TRUE(codes.insert(c.code).second);
        EXPECT_EQ(c.def->getAttributeType(), c.type);
        EXPECT_EQ(c.def->getTypeCode(), c.code);
        // Compares the characters; EXPECT_EQ would compare the two pointers.
        EXPECT_STREQ(c.def->getXMLTypeName(), c.xml);

        const ValueKind* kind = findValueKind(c.type);
        // Stops the test on null, as otherwise two failed lookups below would equal a null kind
        // and pass.
        ASSERT_NE(kind, nullptr);
        // Pointer equality: the lookups must return the very same entry, not just one with equal
        // contents.
        EXPECT_EQ(findValueKindByTypeCode(c.code), kind);
        EXPECT_EQ(findValueKindByXMLTypeName(c.xml), kind);

        std::unique_ptr<Attribute> byCode(makeDynamicAttribute(c.code, L"Made"));
        std::unique_ptr<Attribute> byXMLName(makeDynamicAttributeForXMLType(c.xml, L"Made"));
        for (const Attribute* made : {byCode.get(), byXMLName.get()}) {
            // Checks both directions: a loadable row must yield an attribute, and a row such as
            // 'q' must yield null from both makers.
            ASSERT_EQ(made != nullptr, c.loadable);
            if (made) {
                EXPECT_TRUE(made->isDynamic());
                EXPECT_EQ(made->getDef().getAttributeType(), c.type);
            }
        }

        std::unique_ptr<Attribute> source(c.def->makeAttribute(nullptr, nullptr, false));
        // The copy below dereferences source, so a null must end the test here.
        ASSERT_NE(source, nullptr);
        std::unique_ptr<Attribute> copy(makeDynamicCopy(*source));
        ASSERT_EQ(copy != nullptr, c.copyable);
        if (copy) {
            EXPECT_TRUE(copy->isDynamic());
            EXPECT_EQ(copy->getDef().getAttributeType(), c.type);
            // The copy must carry a definition object of its own, of the same type but at another
            // address than the row's.
            EXPECT_NE(&copy->getDef(), c.def.get());
        }
    }
    // Composite kinds are no rows: the removed-items container's 'D' is
    // never taken for a double list's, nor a compound's name for a value's.
    for (AttributeType composite : {AT_COMPOUND, AT_ATTRIBUTE_ARRAY, AT_NODE_CONTAINER, AT_NODE, AT_DELETED_CONTAINER})
        EXPECT_EQ(findValueKind(composite), nullptr) << composite;
    // Numbers no definition has, as a damaged file may carry them.
    for (int unused : {0, 18, 23, 26, 31, -2, -32})
        EXPECT_EQ(findValueKind(static_cast<AttributeType>(unused)), nullptr) << unused;
    EXPECT_EQ(findValueKindByTypeCode('O'), nullptr);
    EXPECT_EQ(findValueKindByXMLTypeName(L"compound"), nullptr);
    // Names match by exact case: "int" finds its entry, "Int" finds none.
    EXPECT_EQ(findValueKindByXMLTypeName(L"Int"), nullptr);
    EXPECT_EQ(findValueKindByTypeCode('D')->type, AT_DOUBLE_ARRAY);
}

} // namespace
} // namespace db
