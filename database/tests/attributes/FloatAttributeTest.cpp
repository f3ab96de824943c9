/*
 * Checks how float and double attributes, in their single, list and dynamic forms, clamp, convert,
 * compare, and write and read their values. A test builds a definition from a name, flags, units,
 * default, minimum and maximum, creates attributes from it, and reads results back through
 * getters. The definition is declared before its attributes, so it is destroyed after them.
 * Expected binary output is assembled with cat from little-endian pieces, while XML is compared as
 * exact text, so a change to either format shows up here. Log messages are checked through a
 * TestLogger that must exist before the failing call.
 */
#include "database/attributes/Memento.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/tests/support/FamilyTestSupport.h"
#include "database/tests/support/TestLogger.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <cmath>
#include <limits>

namespace db {
namespace {

using test::bytesOf;
using test::cat;
using test::le32;
using test::leFloat;
using test::leName;
using test::make;
using test::TestLogger;
using test::UndoAccess;
using test::unusedFrame;
using test::xmlOf;

using test::kNaN;

// The clamp is applied twice per row: by the definition to its default, then by setValue. In the
// first row the default 5 is stored as 1, and setting -3 gives 0.
TEST(FloatAttribute, ClampRuleTable)
{
    struct Case {
        float defaultValue, minimum, maximum;
        float storedDefault;
        float set, stored;
    };
    // With limits 2 and 1, raising to the minimum first and then lowering to the maximum takes 0.5
    // to 2 and then to 1. Doing it in the other order would end at 2, so the order matters.
    const Case cases[] = {
        {5.0f, 0.0f, 1.0f, 1.0f, -3.0f, 0.0f},
        {0.5f, 2.0f, 1.0f, 1.0f, 1.5f, 1.0f}, // minimum above maximum: the maximum
        {0.5f, kNaN, kNaN, 0.5f, 1e30f, 1e30f}, // NaN limits clamp nothing
        {0.25f, 0.0f, 1.0f, 0.25f, -0.0f, -0.0f},
    };
    for (const Case& c : cases) {
        FloatAttributeDef def(L"V", 0, 0, c.defaultValue, c.minimum, c.maximum);
        EXPECT_EQ(def.getDefaultValue(), c.storedDefault);
        auto a = make<FloatAttribute>(def);
        EXPECT_EQ(a->getValue(), c.storedDefault);
        a->setValue(c.set);
        EXPECT_EQ(a->getValue(), c.stored);
        // EXPECT_EQ treats -0 and +0 as equal, so the sign bit needs its own check. In the last
        // row -0 must not be replaced by the limit 0.
        EXPECT_EQ(std::signbit(a->getValue()), std::signbit(c.stored));
    }
}

// Comparisons with NaN are false, so neither limit replaces it. The same rule makes an attribute
// holding NaN unequal to itself and to its default.
TEST(FloatAttribute, NaNPassesTheClampAndEqualsNothing)
{
    FloatAttributeDef def(L"V", 0, 0, 0.0f, -1.0f, 1.0f);
    auto a = make<FloatAttribute>(def);
    auto b = make<FloatAttribute>(def);
    *a = kNaN;
    *b = kNaN;
    EXPECT_TRUE(std::isnan(a->getValue()));
    EXPECT_FALSE(a->isDefaultValue());
    EXPECT_FALSE(a->compare(*b));
    EXPECT_FALSE(a->compare(*a));
    // The bool is a test against 0, and NaN differs from 0.
    EXPECT_TRUE(a->getValueAsBool());
    // The conversion to int is defined for every float: NaN gives INT_MIN.
    EXPECT_EQ(a->getValueAsInt(), INT_MIN);
    UndoAccess<FloatAttribute> u(&def, nullptr, false);
    u.setValue(kNaN);
    Memento m;
    u.createMemento(m);
    // The memento was taken from this very value, yet it does not match, because the stored NaN is
    // compared as a float and not as bytes.
    EXPECT_FALSE(u.compareWithMemento(m));
    // +0 equals -0.
    *a = 0.0f;
    *b = -0.0f;
    EXPECT_TRUE(a->compare(*b));
}

// Conversion to int drops the fraction toward zero, so 2.7 gives 2 and -2.7 gives -2. A value
// beyond the int range, such as 3e9, gives INT_MIN. Text has six significant digits, hence
// 1.23457e+06 for 1234567.
TEST(FloatAttribute, ConversionsTable)
{
    struct Case {
        float value;
        int asInt;
        bool asBool;
        const wchar_t* asString;
    };
    const Case cases[] = {
        {2.7f, 2, true, L"2.7"},      {-2.7f, -2, true, L"-2.7"},  {0.0f, 0, false, L"0"},
        {1234567.0f, 1234567, true, L"1.23457e+06"}, {3e9f, INT_MIN, true, L"3e+09"},
    };
    // The limits are wide enough to hold 3e9, so the out-of-range conversion is reached with the
    // value unclamped.
    FloatAttributeDef def(L"V", 0, 0, 0.0f, -1e10f, 1e10f);
    auto a = make<FloatAttribute>(def);
    for (const Case& c : cases) {
        *a = c.value;
        EXPECT_EQ(a->getValueAsInt(), c.asInt) << c.value;
        EXPECT_EQ(a->getValueAsEnum(), c.asInt);
        EXPECT_EQ(a->getValueAsBool(), c.asBool);
        EXPECT_EQ(a->getValueAsString(), c.asString);
        EXPECT_EQ(a->getValueAsDouble(), static_cast<double>(c.value));
        // A scalar is spread over the vector's components but leaves w at 0; in the matrix it
        // lands in the translation row, rows[3].
        const KQP::Vector3 v = a->getValueAsVector3();
        EXPECT_EQ(v.x, c.value);
        EXPECT_EQ(v.z, c.value);
        EXPECT_EQ(v.w, 0.0f);
        EXPECT_EQ(a->getValueAsMatrix34().rows[3].y, c.value);
        EXPECT_EQ(a->getValueAsQuaternion().w, 1.0f);
    }

    // An int compares through its int conversion with a float.
    IntAttributeDef intDef(L"I", 0, 0, 2, 0, 10);
    auto i = make<IntAttribute>(intDef);
    *a = 2.7f;
    // The left side decides the type used. Here 2.7f becomes the int 2, which equals the default 2
    // held by i, so compare is not symmetric between types.
    EXPECT_TRUE(i->compare(*a));
    EXPECT_FALSE(a->compare(*i)); // 2.0f against 2.7f

    DoubleAttributeDef ddef(L"D", 0, 0, 0.0, -10.0, 10.0);
    auto d = make<DoubleAttribute>(ddef);
    *d = 0.1;
    // The double must not pass through float on its way in: 0.1f widened to double is about
    // 0.1000000015 and would fail this check.
    EXPECT_EQ(d->getValue(), 0.1);
    EXPECT_EQ(d->getValueAsFloat(), 0.1f); // rounded to float
    EXPECT_EQ(d->getValueAsVector3().x, 0.1f);
    EXPECT_EQ(d->getValueAsString(), L"0.1");
}

// Valid insert positions run from 0 to the count, while removeAt needs an index below the count. A
// bad index returns false and logs a message instead of throwing.
TEST(FloatArrayAttribute, ListOperationsClampAndIndexMessages)
{
    FloatArrayAttributeDef def(L"L", 0, 0, 0.5f, 0.0f, 1.0f);
    auto list = make<FloatArrayAttribute>(def);
    list->add(2.0f);
    EXPECT_TRUE(list->insert(-1.0f, 1)); // at the count: appends, clamped
    EXPECT_EQ(list->getValue(), (std::vector<float>{1.0f, 0.0f}));
    {
        TestLogger logger;
        EXPECT_FALSE(list->insert(0.3f, 3));
        EXPECT_TRUE(logger.contains(L"Invalid index in FloatArrayAttribute::insert()"));
        // The list holds two elements, so index 2 is one past the end. The logged text says
        // remove(), although the method is removeAt().
        EXPECT_FALSE(list->removeAt(2));
        EXPECT_TRUE(logger.contains(L"Invalid index in FloatArrayAttribute::remove()"));
    }
    // New elements made by growing the list take the definition's default, 0.5.
    list->resize(3);
    EXPECT_EQ(list->getValue(), (std::vector<float>{1.0f, 0.0f, 0.5f}));
    // Replacing the whole list clamps element by element: 3 becomes 1, and NaN passes as it does
    // for a single value.
    list->setValue(std::vector<float>{3.0f, kNaN});
    EXPECT_EQ(list->getElement(0), 1.0f);
    EXPECT_TRUE(std::isnan(list->getElement(1)));

    DoubleArrayAttributeDef ddef(L"D", 0, 0, 0.0, 0.0, 1.0);
    auto doubles = make<DoubleArrayAttribute>(ddef);
    auto floats = make<FloatArrayAttribute>(def);
    EXPECT_FALSE(doubles->compare(*floats)); // both empty, but not a double list
    doubles->add(0.5);
    // Assigning from a list of the other type changes nothing. Had the empty float list been
    // copied, the size would now be 0.
    doubles->assign(*floats);
    EXPECT_EQ(doubles->size(), 1u);
    {
        TestLogger logger;
        EXPECT_FALSE(doubles->insert(0.1, 5));
        EXPECT_TRUE(logger.contains(L"Invalid index in DoubleArrayAttribute::insert()"));
    }
}

// A dynamic attribute carries its own definition, seeded from the one passed in. Units and limits
// are taken over, but the no-undo flag is not.
TEST(FloatAttribute, DynamicVariantLimitsAndCompare)
{
    FloatAttributeDef def(L"Dyn", ATTRDEF_NO_UNDO, 3, 5.0f, 0.0f, 10.0f);
    DynamicFloatAttribute a(def, nullptr, false);
    EXPECT_TRUE(a.isDynamic());
    EXPECT_EQ(&a.getDef(), &a.getOwnDef());
    EXPECT_FALSE(a.getDef().hasFlag(ATTRDEF_NO_UNDO));
    EXPECT_EQ(a.getDef().getUnits(), 3);
    EXPECT_EQ(a.getValue(), 5.0f);
    // The minimum now equals the maximum, 10, so the next set can only store 10.
    a.setMinValue(10.0f);
    EXPECT_EQ(a.getValue(), 5.0f); // not clamped until the next set
    a.setValue(5.0f);
    EXPECT_EQ(a.getValue(), 10.0f);

    DynamicFloatAttribute b(def, nullptr, false);
    b.setValue(10.0f);
    // Dynamic compare covers the limits as well as the value.
    EXPECT_FALSE(a.compare(b)); // same value, other minimum
    b.setMinValue(10.0f);
    EXPECT_TRUE(a.compare(b));
    // The maximum has to be raised before the value is set, otherwise 15 would be clamped to 10.
    b.setMaxValue(20.0f);
    b.setValue(15.0f);
    a.assign(b); // clamped with a's limits, then b's limits copied
    // The 15 met a's old maximum of 10 before the new maximum of 20 arrived. Copying limits first
    // would leave 15 here.
    EXPECT_EQ(a.getValue(), 10.0f);
    EXPECT_EQ(a.getMaxValue(), 20.0f);
    // The default stays 5 although the minimum is now 10; changing limits does not clamp it again.
    EXPECT_EQ(a.getDefaultValue(), 5.0f);
}

// Floats are written as the hex of their bit pattern, so 1.0f is 3f800000 and the sign of -0
// survives as 80000000. A double is written low word first: 1.0 is 3ff0000000000000 and appears as
// 000000003ff00000.
TEST(FloatAttribute, XMLTextOfEveryForm)
{
    struct Case {
        std::function<std::unique_ptr<Attribute>()> make;
        std::string xml;
    };
    // Static storage lets the lambdas below use these definitions without capturing them, and
    // keeps them alive longer than the attributes built from them.
    static FloatAttributeDef fdef(L"F", 0, 0, 0.0f, -2.0f, 2.0f);
    static DoubleAttributeDef ddef(L"D", 0, 0, 0.0, -2.0, 2.0);
    static FloatArrayAttributeDef ldef(L"L", 0, 0, 0.0f, -2.0f, 2.0f);
    static DoubleArrayAttributeDef dldef(L"DL", 0, 0, 0.0, -2.0, 2.0);
    const Case cases[] = {
        {[] { auto a = make<FloatAttribute>(fdef); *a = 1.0f; return std::unique_ptr<Attribute>(std::move(a)); },
         R"(<F type="float">3f800000</F>)"},
        {[] { auto a = make<FloatAttribute>(fdef); *a = -0.0f; return std::unique_ptr<Attribute>(std::move(a)); },
         R"(<F type="float">80000000</F>)"},
        {[] { auto a = make<DoubleAttribute>(ddef); *a = 1.0; return std::unique_ptr<Attribute>(std::move(a)); },
         R"(<D type="double">000000003ff00000</D>)"},
        {[] {
             // A static list writes all its elements, including the 0 that equals the default.
             auto a = make<FloatArrayAttribute>(ldef);
             *a = std::vector<float>{0.5f, 0.0f};
             return std::unique_ptr<Attribute>(std::move(a));
         },
         R"(<L type="floatArray" size="2"><Elem>3f000000</Elem><Elem>00000000</Elem></L>)"},
        {[] {
             auto a = std::make_unique<DynamicFloatAttribute>(fdef, nullptr, false);
             a->setValue(1.0f);
             return std::unique_ptr<Attribute>(std::move(a));
         },
         R"(<F type="float" dynamic="true" default="00000000" min="c0000000" max="40000000">3f800000</F>)"},
        {[] {
             // A dynamic list writes only elements that differ from the default, each with its
             // index. The size attribute still counts the omitted ones, so 0, 1, 0 gives size 3
             // and one elem.
             auto a = std::make_unique<DynamicFloatArrayAttribute>(ldef, nullptr, false);
             a->setValue(std::vector<float>{0.0f, 1.0f, 0.0f});
             return std::unique_ptr<Attribute>(std::move(a));
         },
         R"(<L type="floatArray" size="3" dynamic="true" default="00000000" min="c0000000" max="40000000">)"
         R"(<elem i="1">3f800000</elem></L>)"},
        {[] {
             auto a = std::make_unique<DynamicDoubleArrayAttribute>(dldef, nullptr, false);
             a->setValue(std::vector<double>{-0.0, 0.0});
             return std::unique_ptr<Attribute>(std::move(a));
         },
         // -0 equals the default 0: no element is written.
         R"(<DL type="doubleArray" size="2" dynamic="true" default="0000000000000000" min="00000000c0000000")"
         R"( max="0000000040000000"/>)"},
    };
    for (const Case& c : cases) {
        auto a = c.make();
        EXPECT_EQ(xmlOf(*a), c.xml);
    }
}

TEST(FloatAttribute, BinaryAndMementoBytes)
{
    FloatAttributeDef def(L"Dyn", 0, 0, 0.5f, 0.0f, 1.0f);
    DynamicFloatAttribute a(def, nullptr, false);
    a.setValue(0.25f);
    // The dynamic form writes value, default, minimum and maximum in that order, and the read
    // below expects the same order.
    const auto value = bytesOf([&](OutputStream& s) { return a.writeValueBinary(s, unusedFrame<SaverBinary>(), a); });
    EXPECT_EQ(value, cat({leFloat(0.25f), leFloat(0.5f), leFloat(0.0f), leFloat(1.0f)}));

    // Binary reads take values as they are: no clamp.
    MemoryBlock block = test::blockOf(cat({leFloat(7.0f), leFloat(2.0f), leFloat(-1.0f), leFloat(9.0f)}));
    MemoryInputStream in(block);
    // A failed read would make the checks that follow meaningless, so this one stops the test.
    ASSERT_TRUE(a.readValueBinary(in, unusedFrame<LoaderBinary>(), L"", 0));
    EXPECT_EQ(a.getValue(), 7.0f);
    EXPECT_EQ(a.getDefaultValue(), 2.0f);
    EXPECT_EQ(a.getMinValue(), -1.0f);
    EXPECT_EQ(a.getMaxValue(), 9.0f);

    // Memento bytes: value, name, minimum, maximum (no default).
    UndoAccess<DynamicFloatAttribute> u(def, nullptr, false);
    u.setValue(0.75f);
    Memento m;
    u.createMemento(m);
    EXPECT_TRUE(u.compareWithMemento(m));
    const auto memento = bytesOf([&](OutputStream& s) { return u.serialiseMemento(m, s); });
    EXPECT_EQ(memento, cat({leFloat(0.75f), leName(L"Dyn"), leFloat(0.0f), leFloat(1.0f)}));
    // Moving the value away from 0.75 first makes the restore visible.
    u.setValue(0.0f);
    EXPECT_FALSE(u.compareWithMemento(m));
    u.assignFromMemento(m);
    EXPECT_EQ(u.getValue(), 0.75f);

    // A short read logs and fails, keeping what was read.
    TestLogger logger;
    // Four bytes complete the value, and the two left over are too few for the default that comes
    // next. The value is therefore replaced before the read fails.
    MemoryBlock shortBlock = test::blockOf(cat({leFloat(0.5f), {1, 2}}));
    MemoryInputStream shortIn(shortBlock);
    EXPECT_FALSE(a.readValueBinary(shortIn, unusedFrame<LoaderBinary>(), L"", 0));
    EXPECT_TRUE(logger.contains(L"Failed to read float"));
    EXPECT_EQ(a.getValue(), 0.5f);

    DoubleArrayAttributeDef ddef(L"D", 0, 0, 0.0, 0.0, 1.0);
    auto doubles = make<DoubleArrayAttribute>(ddef);
    *doubles = std::vector<double>{1.0};
    const auto dbytes =
        bytesOf([&](OutputStream& s) { return doubles->writeValueBinary(s, unusedFrame<SaverBinary>(), *doubles); });
    // A list starts with a 32-bit count, and each double follows as low word, then high word.
    EXPECT_EQ(dbytes, cat({le32(1), le32(0), le32(0x3ff00000)}));
    // The count promises two doubles, but the second has only its low word. The complete one is
    // kept and no partial element is added.
    MemoryBlock shortDouble = test::blockOf(cat({le32(2), le32(0), le32(0x3ff00000), le32(0)}));
    MemoryInputStream shortDoubleIn(shortDouble);
    EXPECT_FALSE(doubles->readValueBinary(shortDoubleIn, unusedFrame<LoaderBinary>(), L"", 0));
    EXPECT_TRUE(logger.contains(L"Failed to read double"));
    EXPECT_EQ(doubles->getValue(), (std::vector<double>{1.0}));
}

} // namespace
} // namespace db
