/*
 * Checks int and string attributes in their single, array and dynamic forms, mostly without a
 * database. A test first builds a definition, which carries name, flags, default and limits, and
 * then makes the attribute that takes its rules from it. The undo test runs one value through a
 * memento, a byte stream and back into a second attribute, using protected methods that
 * MementoAccess makes public. Where a call is expected to fail, a TestLogger is created beforehand
 * so that it can catch the message.
 */
#include "database/attributes/Memento.h"
#include "database/nodes/Registry.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/containers/AttributeArray.h"
#include "database/nodes/NodeContainer.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "database/xml/XMLWriter.h"
#include "database/tests/support/FamilyTestSupport.h"
#include "database/tests/support/TestLogger.h"
#include "database/tests/support/TestTypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace db {
namespace {

using test::TestLogger;

using test::make;

/// Gives tests the undo protocol of an attribute (protected in the class).
template <typename Base>
class MementoAccess : public Base {
public:
    using Base::Base;
    using Base::assignFromMemento;
    using Base::compareWithMemento;
    using Base::createMemento;
    using Base::deserialiseMemento;
    using Base::serialiseMemento;
};

TEST(IntAttribute, DefinitionsClampTheDefault)
{
    struct Case {
        int defaultValue, minimum, maximum;
        // The default after clamping, which is also what a new attribute starts with and what a
        // reset returns to.
        int storedDefault;
        int set, stored;
    };
    // In the third row the maximum has the last word: 3 is raised to 5 and then cut to 1. Cutting
    // first and raising afterwards would end at 5.
    const Case cases[] = {
        {15, 0, 10, 10, 50, 10},
        {-3, 0, 10, 0, -50, 0},
        {7, 5, 1, 1, 3, 1}, // minimum above maximum: everything becomes the maximum
        {4, 0, 10, 4, 6, 6},
    };
    for (const Case& c : cases) {
        IntAttributeDef def(L"V", 0, 0, c.defaultValue, c.minimum, c.maximum);
        EXPECT_EQ(def.getDefaultValue(), c.storedDefault);
        auto a = make<IntAttribute>(def);
        EXPECT_EQ(a->getValue(), c.storedDefault);
        EXPECT_TRUE(a->isDefaultValue());
        a->setValue(c.set);
        EXPECT_EQ(a->getValue(), c.stored);
        // Resetting uses the clamped default: in the first row the value becomes 10, not the 15
        // passed to the definition.
        a->setToDefaultValue();
        EXPECT_EQ(a->getValue(), c.storedDefault);
    }
}

TEST(IntAttribute, ConversionsAndCrossKindCompare)
{
    IntAttributeDef def(L"V", 0, 0, 0, -100, 100);
    auto a = make<IntAttribute>(def);
    *a = -7;
    EXPECT_EQ(a->getValueAsInt(), -7);
    EXPECT_TRUE(a->getValueAsBool());
    EXPECT_EQ(a->getValueAsFloat(), -7.0f);
    EXPECT_EQ(a->getValueAsDouble(), -7.0);
    EXPECT_EQ(a->getValueAsString(), L"-7");
    // The number is not confined to the first component: it also appears in y here and in the
    // fourth matrix row below. The quaternion does not take it over, as its w stays 1.
    EXPECT_EQ(a->getValueAsVector3().y, -7.0f);
    EXPECT_EQ(a->getValueAsMatrix34().rows[3].z, -7.0f);
    EXPECT_EQ(a->getValueAsQuaternion().w, 1.0f);
    EXPECT_EQ(a->getValueAsPointer(), nullptr);

    StringAttributeDef textDef(L"T", 0, 0, L"");
    auto text = make<StringAttribute>(textDef);
    text->setValue(L"abc");
    auto b = make<IntAttribute>(def);
    b->setValue(3);
    EXPECT_TRUE(b->compare(*text)); // through the string's int conversion: its length
    b->assign(*text);
    EXPECT_EQ(b->getValue(), 3);
    // The receiving side picks the conversion. An int asks the string for an int and gets its
    // length, while a string asks the int for text, so "abc" is compared with "-7".
    EXPECT_TRUE(text->compare(*a) == false);
    text->assign(*a);
    EXPECT_EQ(text->getValue(), L"-7");

    // Kinds without a single value: compare answers false, assign does nothing.
    IntArrayAttributeDef listDef(L"L", 0, 0, 0, 0, 10);
    auto list = make<IntArrayAttribute>(listDef);
    EXPECT_FALSE(a->compare(*list));
    a->assign(*list);
    EXPECT_EQ(a->getValue(), -7);
    EXPECT_FALSE(list->compare(*a));
    list->assign(*a);
    EXPECT_TRUE(list->empty());
}

TEST(IntArrayAttribute, ListOperationsAndBadIndices)
{
    // The arguments after the flags and units are the default element 2 and the limits 0 and 10,
    // which apply to each element.
    IntArrayAttributeDef def(L"L", 0, 0, 2, 0, 10);
    auto list = make<IntArrayAttribute>(def);
    list->add(4);
    list->add(50); // clamped
    EXPECT_EQ(list->getValue(), (std::vector<int>{4, 10}));
    EXPECT_TRUE(list->insert(1, 2)); // at the count: appends
    EXPECT_EQ(list->getValue(), (std::vector<int>{4, 10, 1}));
    {
        TestLogger logger;
        // With three elements, insert() still accepts index 3 as an append, so 4 is the first
        // index it refuses. For the other calls below, 3 is already out of range.
        EXPECT_FALSE(list->insert(5, 4));
        EXPECT_TRUE(logger.contains(L"KQDatabase : Invalid index in IntAttribute::insert()"));
        EXPECT_FALSE(list->removeAt(3));
        EXPECT_TRUE(logger.contains(L"Invalid index in IntAttribute::remove()"));
        list->setElement(9, 3);
        EXPECT_EQ(list->getElement(3), 2); // the default element
        // Four bad calls, one line each: insert, removeAt, setElement and getElement. None of them
        // changes the list.
        EXPECT_EQ(logger.lines.size(), 4u);
        EXPECT_EQ(list->getValue(), (std::vector<int>{4, 10, 1}));
    }
    // Growing keeps the existing elements and fills the new places with the default element 2.
    list->resize(5);
    EXPECT_EQ(list->getValue(), (std::vector<int>{4, 10, 1, 2, 2}));
    list->setValue(std::vector<int>{-1, 11});
    EXPECT_EQ(list->getValue(), (std::vector<int>{0, 10}));
    list->setValue(list->getValue()); // aliasing its own list
    EXPECT_EQ(list->getValue(), (std::vector<int>{0, 10}));
    // A null array must not be read even though the count says 3; the list ends in its default
    // state.
    list->setValue(nullptr, 3);
    EXPECT_TRUE(list->isDefaultValue());

    auto other = make<IntArrayAttribute>(def);
    other->setValue(std::vector<int>{1, 2, 3});
    list->assign(*other);
    EXPECT_TRUE(list->compare(*other));
    // Changing other after the assignment must not reach list, which holds its own elements.
    other->setElement(7, 0);
    EXPECT_FALSE(list->compare(*other));
}

TEST(IntAttribute, DynamicVariantOwnsItsDefinition)
{
    auto temporary = std::make_unique<IntAttributeDef>(L"Extra", ATTRDEF_NO_UNDO, 3, 5, 0, 10);
    DynamicIntAttribute dynamic(*temporary, nullptr, false);
    temporary.reset(); // the given definition need not outlive the attribute
    EXPECT_TRUE(dynamic.isDynamic());
    EXPECT_EQ(dynamic.getName(), L"Extra");
    EXPECT_EQ(dynamic.getDef().getUnits(), 3);
    // Units and default are taken over from the given definition, but this flag is dropped.
    EXPECT_FALSE(dynamic.getDef().hasFlag(ATTRDEF_NO_UNDO));
    EXPECT_EQ(dynamic.getValue(), 5);
    // The limit changes in the attribute's own definition. Without this call the 15 set next would
    // be cut to 10.
    dynamic.setMaxValue(20);
    dynamic.setValue(15);
    EXPECT_EQ(dynamic.getValue(), 15);

    IntAttributeDef otherDef(L"Other", 0, 0, 0, 0, 20);
    auto plain = make<IntAttribute>(otherDef);
    plain->setValue(15);
    // Name and default differ ("Extra" with 5 against "Other" with 0) and do not count. For a
    // dynamic attribute the limits do: changing only the minimum below makes the comparison fail.
    EXPECT_TRUE(dynamic.compare(*plain)); // same value, same limits
    dynamic.setMinValue(-1);
    EXPECT_FALSE(dynamic.compare(*plain));
    // Assigning carries the limits along with the value, so the minimum goes from -1 back to 0.
    dynamic.assign(*plain);
    EXPECT_EQ(dynamic.getMinValue(), 0);
    EXPECT_TRUE(dynamic.compare(*plain));
}

TEST(IntAttribute, MementoRoundTripThroughAStream)
{
    IntAttributeDef def(L"Count", 0, 0, 1, 0, 100);
    MementoAccess<DynamicIntAttribute> source(def, nullptr, false);
    source.setValue(42);
    // The limit is changed after construction so that the memento has to record the attribute's
    // current maximum, 64, and not the 100 it was built with.
    source.setMaxValue(64);
    Memento memento;
    source.createMemento(memento);
    EXPECT_TRUE(source.compareWithMemento(memento));
    EXPECT_EQ(memento.intValue, 42);
    EXPECT_EQ(memento.name, L"Count");

    MemoryBlock block;
    MemoryOutputStream out(block, UCS2Encoding);
    ASSERT_TRUE(source.serialiseMemento(memento, out));
    // value, name (count + UTF-16 units), minimum, maximum
    EXPECT_EQ(block.getUsedSize(), 4u + 4u + 2u * 5u + 4u + 4u);

    // The fields carry no tags, so they must be read in exactly the order they were written;
    // readName() consumes the letter count itself.
    MemoryInputStream in(block);
    std::int32_t value = 0, minimum = 0, maximum = 0;
    std::wstring name;
    ASSERT_TRUE(IntTraits::readInt(in, value));
    ASSERT_TRUE(IntTraits::readName(in, name));
    ASSERT_TRUE(IntTraits::readInt(in, minimum));
    ASSERT_TRUE(IntTraits::readInt(in, maximum));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(name, L"Count");
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 64);

    // The target starts with a maximum of 10. Restoring 42 works only if the memento's limits
    // replace these too; under the old maximum the value would be cut to 10.
    IntAttributeDef otherDef(L"Blank", 0, 0, 0, 0, 10);
    MementoAccess<DynamicIntAttribute> target(otherDef, nullptr, false);
    target.assignFromMemento(memento);
    EXPECT_EQ(target.getValue(), 42);
    EXPECT_EQ(target.getName(), L"Count");
    EXPECT_EQ(target.getMaxValue(), 64);
    EXPECT_TRUE(target.compareWithMemento(memento));

    // A short stream fails with the library's message.
    MemoryBlock shortBlock;
    MemoryOutputStream shortOut(shortBlock, UCS2Encoding);
    // Two bytes are fewer than the four-byte letter count that starts a string, so reading fails
    // before any letter is reached.
    shortOut.write("\x01\x00", 2);
    MemoryInputStream shortIn(shortBlock);
    TestLogger logger;
    std::wstring text;
    EXPECT_FALSE(StringTraits::readBinary(shortIn, text));
    EXPECT_TRUE(logger.contains(L"Failed to read int"));
}

TEST(StringAttribute, ValuesAndConversions)
{
    StringAttributeDef def(L"Text", 0, 0, L"dflt");
    auto s = make<StringAttribute>(def);
    EXPECT_EQ(s->getValue(), L"dflt");
    EXPECT_TRUE(s->isDefaultValue());
    // Near misses of the default: empty, one letter short, one trailing space and a different
    // case. Only an exact match may count as the default.
    for (const wchar_t* value : {L"dflt", L"", L"dfl", L"dflt ", L"Dflt"}) {
        s->setValue(value);
        EXPECT_EQ(s->isDefaultValue(), s->getValue() == s->getDefaultValue()) << value;
    }
    s->setValueFromInt(-7);
    EXPECT_EQ(s->getValue(), L"-7");
    s->setValueFromFloat(0.5f);
    EXPECT_EQ(s->getValue(), L"0.5");
    s->setValue(L"hello");
    // The text is not parsed as a number: each numeric conversion gives its length, so "hello" is
    // 5 and the empty string is 0 and false.
    EXPECT_EQ(s->getValueAsInt(), 5);
    EXPECT_TRUE(s->getValueAsBool());
    EXPECT_EQ(s->getValueAsFloat(), 5.0f);
    EXPECT_EQ(s->getValueAsVector3().x, 5.0f);
    s->setValue(L"");
    EXPECT_FALSE(s->getValueAsBool());
    EXPECT_EQ(s->getValueAsFloat(), 0.0f);
    s->setValue(s->getValue() + L"x");
    s->setValue(s->getValue()); // own value as argument
    EXPECT_EQ(s->getValue(), L"x");

    StringArrayAttributeDef listDef(L"Texts", 0, 0, L"e");
    auto list = make<StringArrayAttribute>(listDef);
    list->resize(2);
    EXPECT_EQ(list->getValue(), (std::vector<std::wstring>{L"e", L"e"}));
    TestLogger logger;
    // With two elements, index 2 would still append, so 3 is the first bad index for insert(). For
    // removeAt() it is 2, since the last element sits at 1.
    EXPECT_FALSE(list->insert(L"z", 3));
    EXPECT_TRUE(logger.contains(L"Invalid index in StringAttribute::insert()"));
    EXPECT_FALSE(list->removeAt(2));
    EXPECT_TRUE(logger.contains(L"Invalid index in StringAttribute::remove()"));
}

TEST(StringAttribute, NodeNameRule)
{
    test::TestNodeDef def(Registry::getInstance().getNewTypeID(), L"Named");
    def.addAttributeDef(new NodeContainerDef(L"Children", Node::Def, 0, 0), 3);
    std::unique_ptr<Node> parent(def.makeNode(L"Parent", nullptr, false));
    NodeContainer& kids = *parent->findAttribute(L"Children")->asNodeContainer();
    // Both nodes are handed to the parent's container and not deleted here. As siblings they share
    // one set of names, which the clash below depends on.
    Node* a = def.makeNode(L"A", nullptr, false);
    Node* b = def.makeNode(L"B", nullptr, false);
    kids.add(a);
    kids.add(b);

    StringAttribute* name = b->getNameAttribute();
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->getDef().hasFlag(ATTRDEF_NODE_NAME));
    // The name is taken by the sibling, so the node's ID is appended: with an ID of 12 the result
    // would be "A12". Writing the attribute thus does not always store the text it was given.
    name->setValue(L"A"); // through the node's name rules
    EXPECT_EQ(b->getName(), L"A" + std::to_wstring(b->getNodeID()));
    name->setToDefaultValue();
    // For a node's name the default is the name of its type, "Named", and not an empty text.
    EXPECT_EQ(name->getDefaultValue(), L"Named");
    EXPECT_EQ(b->getName(), L"Named");
    EXPECT_TRUE(name->isDefaultValue());
    name->setValue(L"Other");
    EXPECT_FALSE(name->isDefaultValue());
    // An empty name is not kept; the node falls back to its type name, which is why the attribute
    // then counts as default.
    name->setValue(L"");
    EXPECT_EQ(b->getName(), L"Named");
    EXPECT_TRUE(name->isDefaultValue());
}

TEST(TypedAttributes, XMLTextForms)
{
    // Runs the given body between the start and end of a V element and returns the bytes written.
    // The inner scope destroys the writer before the block is read, so anything it writes on the
    // way out is included.
    auto render = [](auto writeBody) {
        MemoryBlock block;
        MemoryOutputStream out(block, UTF8Encoding);
        {
            XMLWriter writer(out, false);
            writer << StartElement << L"V";
            writeBody(writer);
            writer << EndElement;
        }
        // The length is passed explicitly because the block is raw bytes without a terminator.
        return std::string(reinterpret_cast<const char*>(block.getBlock()), block.getUsedSize());
    };
    EXPECT_EQ(render([](XMLWriter& w) { IntTraits::writeXMLText(w, -12, 0, true); }), "<V>-12</V>");
    EXPECT_EQ(render([](XMLWriter& w) { StringTraits::writeXMLText(w, L"a<b", 0, true); }), "<V>a&lt;b</V>");
    // CDATA appears only when the third argument is 1 and the last is true. With either one
    // changed, as in the calls before and after, the "<" is escaped instead.
    EXPECT_EQ(render([](XMLWriter& w) { StringTraits::writeXMLText(w, L"a<b", 1, true); }),
              "<V><![CDATA[a<b]]></V>");
    EXPECT_EQ(render([](XMLWriter& w) { StringTraits::writeXMLText(w, L"a<b", 1, false); }), "<V>a&lt;b</V>");
}

TEST(TypedAttributes, KindAnswers)
{
    IntAttributeDef intDef(L"I", 0, 0, 0, 0, 0);
    IntArrayAttributeDef intsDef(L"Is", 0, 0, 0, 0, 0);
    StringAttributeDef strDef(L"S", 0, 0, L"");
    StringArrayAttributeDef strsDef(L"Ss", 0, 0, L"");
    auto i = make<IntAttribute>(intDef);
    auto is = make<IntArrayAttribute>(intsDef);
    auto s = make<StringAttribute>(strDef);
    auto ss = make<StringArrayAttribute>(strsDef);
    DynamicIntAttribute di(intDef, nullptr, false);

    EXPECT_TRUE(i->isInt() && i->isSingleValue() && !i->isArray() && !i->isDynamic() && !i->IsObjectRef());
    EXPECT_EQ(i->asInt(), i.get());
    // Asking for the wrong kind answers null instead of casting, so callers can test the result.
    // An array of ints is a kind of its own, and neither kind passes for the other.
    EXPECT_EQ(i->asIntArray(), nullptr);
    EXPECT_EQ(i->asString(), nullptr);
    EXPECT_EQ(i->asSingleValue(), i.get());
    EXPECT_TRUE(is->isIntArray() && is->isArray() && !is->isSingleValue() && !is->isComposite());
    EXPECT_EQ(is->asArray(), is.get());
    EXPECT_EQ(is->asInt(), nullptr);
    EXPECT_TRUE(s->isString() && !s->isInt());
    EXPECT_TRUE(ss->isStringArray() && !ss->isIntArray());
    EXPECT_TRUE(di.isDynamic() && di.isInt());
    // The const overload has to lead to the same object as the non-const one.
    const Attribute& constInt = *i;
    EXPECT_EQ(constInt.asInt(), i.get());

    Node node;
    // A node also counts as an array, so isArray() alone does not mean a list of values:
    // isAttributeArray() is false for a node, and an int array is not composite.
    EXPECT_TRUE(node.isNode() && node.isCompound() && node.isComposite() && node.isArray());
    EXPECT_FALSE(node.isDatabase() || node.isSingleValue() || node.isAttributeArray());
    EXPECT_EQ(node.asCompound(), &node);
}

} // namespace
} // namespace db
