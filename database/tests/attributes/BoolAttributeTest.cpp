/*
 * Covers the bool attribute family, single and list, static and dynamic: conversions, list
 * editing, XML text, binary form and undo mementos. Static attributes come from a definition
 * through make, while dynamic ones are constructed directly. The output tests compare exact text
 * or bytes, so they fix the stored format, and changing an expectation means that saved data
 * changes too. Loggers are created in the scope whose messages are examined.
 */
#include "database/attributes/Memento.h"
#include "database/attributes/BoolAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/tests/support/FamilyTestSupport.h"
#include "database/tests/support/TestLogger.h"

#include <gtest/gtest.h>

namespace db {
namespace {

using test::bytesOf;
using test::cat;
using test::le32;
using test::leName;
using test::make;
using test::TestLogger;
using test::UndoAccess;
using test::unusedFrame;
using test::xmlOf;

using Bytes = std::vector<unsigned char>;

TEST(BoolAttribute, ValuesAndConversions)
{
    BoolAttributeDef def(L"B", 0, 0, true);
    auto a = make<BoolAttribute>(def);
    EXPECT_TRUE(a->getValue());
    EXPECT_TRUE(a->isDefaultValue());
    for (bool v : {false, true}) {
        *a = v;
        EXPECT_EQ((*a)(), v);
        EXPECT_EQ(a->getValueAsInt(), v ? 1 : 0);
        EXPECT_EQ(a->getValueAsEnum(), v ? 1 : 0);
        EXPECT_EQ(a->getValueAsFloat(), v ? 1.0f : 0.0f);
        EXPECT_EQ(a->getValueAsDouble(), v ? 1.0 : 0.0);
        EXPECT_EQ(a->getValueAsString(), v ? L"1" : L"0");
        EXPECT_EQ(a->getValueAsVector3().y, v ? 1.0f : 0.0f);
        EXPECT_EQ(a->getValueAsMatrix34().rows[3].x, v ? 1.0f : 0.0f);
        // The quaternion's w is 1 for both values, unlike the vector and matrix components above,
        // which follow the bool.
        EXPECT_EQ(a->getValueAsQuaternion().w, 1.0f);
    }
    // Other kinds compare and assign through their bool conversion.
    FloatAttributeDef fdef(L"F", 0, 0, 0.5f, 0.0f, 1.0f);
    auto f = make<FloatAttribute>(fdef);
    // Starts from false so that the comparison fails first and the assignment has a visible
    // effect. The float 0.5 must become true, which a conversion by way of int would miss, since
    // it truncates to 0.
    a->setValue(false);
    EXPECT_FALSE(a->compare(*f));
    a->assign(*f);
    EXPECT_TRUE(a->getValue());
    EXPECT_TRUE(a->compare(*f));
}

TEST(BoolArrayAttribute, ListOperationsAndOtherKinds)
{
    BoolArrayAttributeDef def(L"L", 0, 0, true);
    auto list = make<BoolArrayAttribute>(def);
    list->add(false);
    // Index 1 equals the current size, so this insert appends. The resize to 3 then fills the new
    // place with the default, true, which gives false, false, true.
    EXPECT_TRUE(list->insert(false, 1));
    list->resize(3);
    EXPECT_EQ(list->getValue(), (std::vector<bool>{false, false, true}));
    {
        TestLogger logger;
        // With three elements, inserting at 3 would still append, so 4 is the first index refused.
        // Removal needs an existing element and already fails at 3.
        EXPECT_FALSE(list->insert(true, 4));
        EXPECT_TRUE(logger.contains(L"Invalid index in BoolAttribute::insert()"));
        EXPECT_FALSE(list->removeAt(3));
        EXPECT_TRUE(logger.contains(L"Invalid index in BoolAttribute::remove()"));
    }
    const bool values[] = {true, true};
    list->setValue(values, 2);
    EXPECT_EQ(list->getValue(), (std::vector<bool>{true, true}));
    // A null pointer empties the list, whatever count comes with it.
    list->setValue(nullptr, 2);
    EXPECT_TRUE(list->empty());

    FloatArrayAttributeDef fdef(L"F", 0, 0, 0.0f, 0.0f, 1.0f);
    auto floats = make<FloatArrayAttribute>(fdef);
    floats->add(1.0f);
    list->add(true);
    // Lists of different kinds do not compare equal even when their elements would convert to the
    // same values, here true and 1.0. Single attributes do compare through conversion, as the test
    // above shows. Assignment between lists converts element by element.
    EXPECT_FALSE(list->compare(*floats));
    list->assign(*floats);
    EXPECT_EQ(list->getValue(), (std::vector<bool>{true}));
}

TEST(BoolAttribute, XMLTextOfEveryForm)
{
    BoolAttributeDef def(L"b", 0, 0, false);
    BoolArrayAttributeDef ldef(L"B", 0, 0, false);
    auto single = make<BoolAttribute>(def);
    single->setValue(true);
    EXPECT_EQ(xmlOf(*single), R"(<b type="bool">1</b>)");

    // The dynamic form states its default in the element, where the static single form writes just
    // type and value.
    DynamicBoolAttribute dynamic(def, nullptr, false);
    dynamic.setValue(true);
    EXPECT_EQ(xmlOf(dynamic), R"(<b type="bool" dynamic="true" default="0">1</b>)");

    // Sparse: only the elements that differ from the default element.
    auto list = make<BoolArrayAttribute>(ldef);
    // Three of the four elements equal the default and are left out. The size attribute is thus
    // needed to know how long the list is.
    list->setValue(std::vector<bool>{false, true, false, false});
    EXPECT_EQ(xmlOf(*list), R"(<B type="boolArray" size="4" default="0"><Elem i="1">1</Elem></B>)");

    BoolArrayAttributeDef trueDef(L"B", 0, 0, true);
    DynamicBoolArrayAttribute dynamicList(trueDef, nullptr, false);
    // With a default of true it is the false elements, 1 and 3, that get written. The dynamic list
    // names its elements "elem" where the static list uses "Elem", and the case matters in the
    // text.
    dynamicList.setValue(std::vector<bool>{true, false, true, false});
    EXPECT_EQ(xmlOf(dynamicList), R"(<B type="boolArray" size="4" dynamic="true" default="1">)"
                                  R"(<elem i="1">0</elem><elem i="3">0</elem></B>)");
}

TEST(BoolAttribute, BinaryForms)
{
    BoolAttributeDef def(L"Flag", 0, 0, true);
    DynamicBoolAttribute dynamic(def, nullptr, false);
    dynamic.setValue(false);
    EXPECT_EQ(bytesOf([&](OutputStream& s) { return dynamic.writeValueBinary(s, unusedFrame<SaverBinary>(), dynamic); }),
              (Bytes{0, 1}));

    struct ReadCase {
        Bytes bytes;
        bool ok;
        std::vector<bool> list;
    };
    // A list is stored as a 32-bit count followed by one byte per element, so the first case is 03
    // 00 00 00 00 07 01.
    const ReadCase cases[] = {
        {cat({le32(3), {0, 7, 1}}), true, {false, true, true}}, // any non-zero byte is true
        {cat({le32(0)}), true, {}},
        {cat({le32(3), {1}}), false, {true, false, false}}, // short: count kept, elements read so far
    };
    BoolArrayAttributeDef ldef(L"L", 0, 0, false);
    for (const ReadCase& c : cases) {
        // A fresh logger for each case, so a message from an earlier case cannot satisfy the
        // check.
        TestLogger logger;
        auto list = make<BoolArrayAttribute>(ldef);
        MemoryBlock block = test::blockOf(c.bytes);
        MemoryInputStream in(block);
        EXPECT_EQ(list->readValueBinary(in, unusedFrame<LoaderBinary>(), L"", 0), c.ok);
        // A failed read is judged by its answer and its log message; the value and write-back
        // checks below apply to complete input.
        if (!c.ok) {
            EXPECT_TRUE(logger.contains(L"Failed to read bool"));
            continue;
        }
        EXPECT_EQ(list->getValue(), c.list);
        // Writing back normalises the bytes: the 7 read as true comes out as 1, so the first case
        // ends in 00 01 01 and not in its original bytes.
        EXPECT_EQ(bytesOf([&](OutputStream& s) { return list->writeValueBinary(s, unusedFrame<SaverBinary>(), *list); }),
                  cat({le32(static_cast<std::uint32_t>(c.list.size())),
                       Bytes(c.list.begin(), c.list.end())}));
    }
}

TEST(BoolAttribute, MementosPackListsAndCarryTheName)
{
    BoolArrayAttributeDef ldef(L"L", 0, 0, false);
    // UndoAccess derives from the attribute class to make its protected memento methods callable,
    // so the object is built directly with the inherited constructor.
    UndoAccess<DynamicBoolArrayAttribute> list(ldef, nullptr, false);
    std::vector<bool> values(40, false);
    // Elements 31 and 32 lie on either side of a 32-bit boundary and 39 is the last one. A length
    // of 40 leaves a second 32-bit group partly filled, which a packed form must handle.
    values[0] = values[31] = values[32] = values[39] = true;
    list.setValue(values);
    Memento m;
    list.createMemento(m);
    EXPECT_EQ(m.boolCount, 40u);
    EXPECT_TRUE(list.compareWithMemento(m));
    // Element 32 was true, so this one change must make the comparison fail; assigning from the
    // memento then has to bring back all 40 values.
    list.setElement(false, 32);
    EXPECT_FALSE(list.compareWithMemento(m));
    list.assignFromMemento(m);
    EXPECT_EQ(list.getValue(), values);

    BoolAttributeDef def(L"Flag", 0, 0, true);
    UndoAccess<DynamicBoolAttribute> single(def, nullptr, false);
    Memento sm;
    single.createMemento(sm);
    // The expected bytes are the value, 1, then the name as a 32-bit length of 4 and four two-byte
    // characters, 13 bytes in all.
    EXPECT_EQ(bytesOf([&](OutputStream& s) { return single.serialiseMemento(sm, s); }), cat({{1}, leName(L"Flag")}));
}

} // namespace
} // namespace db
