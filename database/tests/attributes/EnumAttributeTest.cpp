/*
 * Checks attributes whose value is an index into a list of strings, single and as arrays. In
 * memory and in mementos the index itself is kept, while XML and binary carry the string, so a
 * document can still be read after the strings were reordered. Setting an index does not check it
 * against the strings; an index without a string only shows when the string is looked up or
 * written. Expected bytes are put together with le32, leName and cat, and the same helpers build
 * the input for the readers.
 */
#include "database/attributes/Memento.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/IntAttribute.h"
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
using test::kModes;

// Looking up a string answers -1 when it is missing and logs nothing that is checked here. Looking
// up an index outside the list answers an empty string and logs.
TEST(EnumAttribute, DefinitionLookups)
{
    EnumAttributeDef def(L"Mode", 0, kModes, 0, 9); // the default is not checked
    EXPECT_EQ(def.getDefaultValue(), 9);
    EXPECT_EQ(def.getStringCount(), 3u);
    EXPECT_EQ(def.getStringIndex(L"Auto"), 2);
    EXPECT_EQ(def.getStringIndex(L"auto"), -1); // case-sensitive
    def.appendString(L"On");
    EXPECT_EQ(def.getStringIndex(L"On"), 1); // the first match wins
    TestLogger logger;
    // With the appended string the list is Off, On, Auto, On, so 4 is the first index past its
    // end.
    EXPECT_EQ(def.getString(4), L"");
    EXPECT_TRUE(logger.contains(L"EnumAttributeDef::getString() failed with invalid index"));
    EnumArrayAttributeDef adef(L"Modes", 0, kModes, 0, 0);
    EXPECT_EQ(adef.getString(-1), L"");
    EXPECT_TRUE(logger.contains(L"EnumArrayAttributeDef::getString() failed with invalid index"));
    // This definition was built from kModes and not from def, so the string appended above does
    // not concern it.
    EXPECT_EQ(adef.getString(2), L"Auto");
}

TEST(EnumAttribute, ValuesStringsAndConversions)
{
    EnumAttributeDef def(L"Mode", 0, kModes, 0, 1);
    auto a = make<EnumAttribute>(def);
    EXPECT_EQ(a->getValue(), 1);
    EXPECT_EQ(a->getDefaultValueAsString(), L"On");
    a->setValueAsString(L"Auto");
    EXPECT_EQ((*a)(), 2);
    EXPECT_EQ(a->getValueAsString(), L"Auto");
    EXPECT_EQ(a->getValueAsFloat(), 2.0f);
    EXPECT_EQ(a->getValueAsVector3().z, 2.0f);
    EXPECT_TRUE(a->getValueAsBool());
    {
        TestLogger logger;
        // An unknown string changes nothing: the index stays at 2 from Auto and a message is
        // logged.
        a->setValueAsString(L"Manual");
        EXPECT_TRUE(logger.contains(L"String not found in EnumAttribute::setValueAsString()"));
        EXPECT_EQ(a->getValue(), 2);
    }
    // Indices that name no string are kept; the name lookup logs.
    for (int index : {7, -1}) {
        TestLogger logger;
        a->setValue(index);
        EXPECT_EQ(a->getValue(), index);
        EXPECT_EQ(a->getValueAsString(), L"");
        EXPECT_TRUE(logger.contains(L"EnumAttributeDef::getString() failed with invalid index"));
    }
    IntAttributeDef intDef(L"I", 0, 0, 2, 0, 10);
    auto i = make<IntAttribute>(intDef);
    // A single enum takes an integer attribute's value directly as its index, and the two then
    // compare as equal although their kinds differ.
    a->assign(*i);
    EXPECT_EQ(a->getValue(), 2);
    EXPECT_TRUE(a->compare(*i));
}

TEST(EnumAttribute, XMLAndBinaryCarryStringsMementosIndices)
{
    EnumAttributeDef def(L"Mode", 0, kModes, 0, 0);
    UndoAccess<EnumAttribute> a(&def, nullptr, false);
    a.setValue(2);
    EXPECT_EQ(xmlOf(a), R"(<Mode type="enum">Auto</Mode>)");
    // The binary value is the string alone, with no index beside it.
    const Bytes value = bytesOf([&](OutputStream& s) { return a.writeValueBinary(s, unusedFrame<SaverBinary>(), a); });
    EXPECT_EQ(value, leName(L"Auto"));
    Memento m;
    a.createMemento(m);
    // A memento holds the index as a four-byte integer, lowest byte first, so it depends on the
    // order of the strings staying as it was.
    EXPECT_EQ(bytesOf([&](OutputStream& s) { return a.serialiseMemento(m, s); }), le32(2));

    // The strings reordered: the file's string finds its new index.
    EnumAttributeDef reordered(L"Mode", 0, {L"Auto", L"Off", L"On"}, 0, 1);
    // Auto was index 2 in the first definition and is 0 here. The attribute starts at 1, so the 0
    // can only come from reading.
    auto b = make<EnumAttribute>(reordered);
    MemoryBlock block = test::blockOf(value);
    MemoryInputStream in(block);
    EXPECT_TRUE(b->readValueBinary(in, unusedFrame<LoaderBinary>(), L"", 0));
    EXPECT_EQ(b->getValue(), 0);
}

TEST(EnumAttribute, UnknownAndEmptyStringsInBinary)
{
    struct Case {
        std::vector<std::wstring> strings;
        Bytes bytes;
        bool ok;
        int value;
        const wchar_t* message;
    };
    // The starting value is 1, which tells the failures apart. A string that was read but not
    // found sets -1. Input that breaks off leaves 1: le32(4) announces four characters and brings
    // none, and two bytes are too few even for the length.
    const Case cases[] = {
        {kModes, leName(L"Manual"), false, -1,
         L"String not found in enum in EnumAttribute::readValueBinary(). Is some versioning code necessary?"},
        {{L"", L"Some"}, leName(L""), true, 0, nullptr}, // an empty enum string is a name like any other
        {kModes, leName(L""), false, -1, L"String not found in enum"},
        {kModes, le32(4), false, 1, L"Failed to read string"},
        {kModes, Bytes{1, 0}, false, 1, L"Failed to read int"},
    };
    for (const Case& c : cases) {
        TestLogger logger;
        EnumAttributeDef def(L"Mode", 0, c.strings, 0, 1);
        auto a = make<EnumAttribute>(def);
        MemoryBlock block = test::blockOf(c.bytes);
        MemoryInputStream in(block);
        EXPECT_EQ(a->readValueBinary(in, unusedFrame<LoaderBinary>(), L"", 0), c.ok);
        EXPECT_EQ(a->getValue(), c.value);
        if (c.message) {
            EXPECT_TRUE(logger.contains(c.message)) << c.message;
        }
    }

    // A value without a string (an index outside, or an empty enum string)
    // is refused by the binary writer, which writes nothing.
    for (int index : {7, 0}) {
        // Index 7 lies past the two strings and index 0 names the empty one. The writer sees an
        // empty string both times and refuses both, although the reader above accepts an empty
        // name.
        TestLogger logger;
        EnumAttributeDef def(L"Mode", 0, {L"", L"Some"}, 0, 1);
        auto a = make<EnumAttribute>(def);
        a->setValue(index);
        // Starts as true, so the false expected below must have come from the writer.
        bool ok = true;
        EXPECT_TRUE(bytesOf([&](OutputStream& s) { return a->writeValueBinary(s, unusedFrame<SaverBinary>(), *a); },
                            &ok)
                        .empty());
        EXPECT_FALSE(ok);
        EXPECT_TRUE(logger.contains(L"Empty enum string found in EnumAttribute::writeValueBinary()"));
    }
}

// Arrays treat unknown strings more leniently than single enums: setting one is ignored, and
// reading one does not make the read fail.
TEST(EnumArrayAttribute, ListFormsAndOtherKinds)
{
    EnumArrayAttributeDef def(L"Modes", 0, kModes, 0, 0);
    auto list = make<EnumArrayAttribute>(def);
    list->setValue(std::vector<int>{0, 2, 0});
    // XML lists only what differs from the default: of 0, 2, 0 only element 1 appears. The binary
    // form writes the count and then every element.
    EXPECT_EQ(xmlOf(*list), R"(<Modes type="enumArray" size="3" default="Off"><Elem i="1">Auto</Elem></Modes>)");
    EXPECT_EQ(bytesOf([&](OutputStream& s) { return list->writeValueBinary(s, unusedFrame<SaverBinary>(), *list); }),
              cat({le32(3), leName(L"Off"), leName(L"Auto"), leName(L"Off")}));

    list->setElementAsString(L"On", 2);
    list->setElementAsString(L"Manual", 0); // unknown: nothing, no message
    EXPECT_EQ(list->getValue(), (std::vector<int>{0, 2, 1}));

    {
        TestLogger logger;
        // The list has three elements, so 3 is the first invalid index. The failed removal leaves
        // them all, as the bytes below show.
        EXPECT_FALSE(list->removeAt(3));
        EXPECT_TRUE(logger.contains(L"Invalid index in IntAttribute::remove()"));
        // An index without a string is written as an empty string.
        list->setElement(5, 0);
        // The list is now 5, 2, 1. Only the 5 has no string, and the writer carries on after it,
        // where the single enum would write nothing.
        EXPECT_EQ(bytesOf([&](OutputStream& s) { return list->writeValueBinary(s, unusedFrame<SaverBinary>(), *list); }),
                  cat({le32(3), leName(L""), leName(L"Auto"), leName(L"On")}));
        EXPECT_TRUE(logger.contains(L"EnumArrayAttributeDef::getString() failed with invalid index"));
    }

    // Reading: unknown strings leave the fill 0.
    auto read = make<EnumArrayAttribute>(def);
    MemoryBlock block = test::blockOf(cat({le32(3), leName(L"Auto"), leName(L"Manual"), leName(L"On")}));
    MemoryInputStream in(block);
    EXPECT_TRUE(read->readValueBinary(in, unusedFrame<LoaderBinary>(), L"", 0));
    EXPECT_EQ(read->getValue(), (std::vector<int>{2, 0, 1}));

    IntArrayAttributeDef intDef(L"I", 0, 0, 0, 0, 10);
    auto ints = make<IntArrayAttribute>(intDef);
    ints->setValue(std::vector<int>{2, 0, 1});
    // The same numbers in an integer list are not equal to an enum list, unlike the single kinds.
    EXPECT_FALSE(read->compare(*ints));
    // Changed first, so that an assignment that did take effect would be visible.
    ints->setValue(std::vector<int>{1});
    read->assign(*ints);
    EXPECT_EQ(read->getValue(), (std::vector<int>{2, 0, 1}));
}

} // namespace
} // namespace db
