/*
 * Checks what attribute definitions say about themselves: type codes, kind queries, flags passed
 * down to members, and the built-in name member of nodes. Most tests build small definitions on
 * the stack and query them directly; Node::Def and Database::Def are shared objects and are only
 * read here. The last test makes a compound from a definition and sorts its members by name.
 */
#include "database/changes/DeletedAttributeContainer.h"
#include "database/changes/Database.h"
#include "database/attributes/AttributeComparer.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/tests/support/TestTypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace db {
namespace {

TEST(AttributeDef, TypeCodesAndXMLTypeNames)
{
    struct Case {
        std::unique_ptr<AttributeDef> def;
        AttributeType type;
        char code;
        std::wstring xml;
    };
    // The type codes of the int and string families differ by case: lower case for the single
    // value, upper case for the array.
    Case cases[] = {
        {std::make_unique<IntAttributeDef>(L"A", 0, 0, 0, 0, 0), AT_INT, 'i', L"int"},
        {std::make_unique<IntArrayAttributeDef>(L"A", 0, 0, 0, 0, 0), AT_INT_ARRAY, 'I', L"intArray"},
        {std::make_unique<StringAttributeDef>(L"A", 0, 0, L""), AT_STRING, 's', L"string"},
        {std::make_unique<StringArrayAttributeDef>(L"A", 0, 0, L""), AT_STRING_ARRAY, 'S', L"stringArray"},
        {std::make_unique<test::TestCompoundDef>(), AT_COMPOUND, 'O', L"compound"},
        {std::make_unique<DeletedAttributeContainerDef>(), AT_DELETED_CONTAINER, 'D', L"DeletedAttributeContainer"},
    };
    for (Case& c : cases) {
        EXPECT_EQ(c.def->getAttributeType(), c.type);
        EXPECT_EQ(c.def->getTypeCode(), c.code);
        EXPECT_EQ(std::wstring(c.def->getXMLTypeName()), c.xml);
    }
    // The shared definitions of Node and Database have the same attribute type, AT_NODE, so the
    // XML type name is what tells them apart in these checks.
    EXPECT_EQ(Node::Def.getTypeCode(), 'N');
    EXPECT_EQ(std::wstring(Node::Def.getXMLTypeName()), L"Node");
    EXPECT_EQ(std::wstring(Database::Def.getXMLTypeName()), L"Database");
    EXPECT_EQ(Node::Def.getAttributeType(), AT_NODE);
    EXPECT_EQ(Database::Def.getAttributeType(), AT_NODE);
}

TEST(AttributeDef, KindAnswers)
{
    StringAttributeDef text(L"Text", 0, 0, L"");
    // For strings and string arrays the "as" query answers the definition itself while the "is"
    // query answers false, so the two cannot stand in for each other. For the int definition below
    // they agree.
    EXPECT_EQ(text.asString(), &text);
    EXPECT_FALSE(text.isString());
    StringArrayAttributeDef texts(L"Texts", 0, 0, L"");
    EXPECT_EQ(texts.asStringArray(), &texts);
    EXPECT_FALSE(texts.isStringArray());

    IntAttributeDef number(L"Number", 0, 0, 0, 0, 1);
    EXPECT_TRUE(number.isInt());
    EXPECT_EQ(number.asInt(), &number);
    EXPECT_EQ(number.asIntArray(), nullptr);
    EXPECT_FALSE(number.isComposite());

    // The kinds nest: a database is also a node, a compound and a composite. The reverse does not
    // hold, so asDatabase on the plain node definition gives null.
    EXPECT_TRUE(Database::Def.isDatabase());
    EXPECT_TRUE(Database::Def.isNode());
    EXPECT_TRUE(Database::Def.isCompound());
    EXPECT_TRUE(Database::Def.isComposite());
    EXPECT_FALSE(Database::Def.isArray());
    EXPECT_FALSE(Node::Def.isDatabase());
    EXPECT_EQ(Node::Def.asDatabase(), nullptr);

    // A composite that is not a compound, so code must not treat the two words as equal. Its
    // makeAttribute answers null, and callers of the general interface have to expect that.
    DeletedAttributeContainerDef removed;
    EXPECT_TRUE(removed.isComposite());
    EXPECT_FALSE(removed.isCompound());
    EXPECT_TRUE(removed.hasFlag(ATTRDEF_REMOVED_ITEMS));
    EXPECT_EQ(removed.makeAttribute(nullptr, nullptr, false), nullptr);
}

TEST(AttributeDef, FlagsAndRecursiveFlags)
{
    test::TestCompoundDef inner(L"Inner");
    inner.addInt(L"Deep", 0, 0, 0, 0, 0, 10);
    test::TestCompoundDef outer(L"Outer");
    outer.addString(L"Label", 0, ATTRDEF_NODE_NAME, 0, L"");
    // `outer` takes this very object and not a copy: the checks below see flag changes and the
    // parent through `innerCopy`, a pointer kept here just for looking.
    auto* innerCopy = new test::TestCompoundDef(L"Inner");
    innerCopy->addInt(L"Deep", 0, 0, 0, 0, 0, 10);
    outer.addCompound(innerCopy, 1);

    EXPECT_TRUE(outer.getAttributeDef(0)->hasFlag(6));
    EXPECT_FALSE(outer.getAttributeDef(0)->hasFlag(0));
    // turnOn changes `outer` alone, and its members keep their flags. The recursive form that
    // follows reaches the direct member as well as "Deep", two levels down.
    outer.turnOn(ATTRDEF_NO_UNDO);
    EXPECT_FALSE(outer.getAttributeDef(0)->hasFlag(ATTRDEF_NO_UNDO));
    outer.turnOnRecursively(ATTRDEF_NO_UNDO);
    EXPECT_TRUE(outer.getAttributeDef(0)->hasFlag(ATTRDEF_NO_UNDO));
    EXPECT_TRUE(innerCopy->getAttributeDef(0)->hasFlag(ATTRDEF_NO_UNDO));
    outer.turnOffRecursively(ATTRDEF_NO_UNDO);
    EXPECT_FALSE(innerCopy->getAttributeDef(0)->hasFlag(ATTRDEF_NO_UNDO));
    // The recursive call also clears the flag on the definition it is called on, which turnOn had
    // set earlier.
    EXPECT_FALSE(outer.hasFlag(ATTRDEF_NO_UNDO));
    EXPECT_EQ(innerCopy->getParentDef(), &outer);

    // A copied definition keeps the parent pointer of its source, so having a parent does not
    // prove that the parent lists this object as a member.
    IntAttributeDef copy(*static_cast<IntAttributeDef*>(innerCopy->getAttributeDef(0)));
    EXPECT_EQ(copy.getParentDef(), innerCopy);
}

TEST(AttributeDef, NodeDefinitionHasTheNameMember)
{
    NodeDef def;
    // An assertion and not an expectation, because the next line reads member 0.
    ASSERT_EQ(def.getAttributeDefCount(), 1);
    const AttributeDef* name = def.getAttributeDef(0);
    EXPECT_EQ(name->getName(), L"Name");
    EXPECT_EQ(name->getAttributeType(), AT_STRING);
    EXPECT_TRUE(name->hasFlag(ATTRDEF_NODE_NAME));
    EXPECT_EQ(static_cast<const StringAttributeDef*>(name)->getDefaultValue(), L"");
}

TEST(AttributeComparer, NamesCompareByCodeUnit)
{
    test::TestCompoundDef def;
    // The names are added out of order, and "Alp" is a prefix of "Alpha", so the sort has to move
    // something and to settle the prefix case.
    def.addInt(L"Alpha", 0, 0, 0, 0, 0, 0);
    def.addInt(L"Alp", 1, 0, 0, 0, 0, 0);
    def.addInt(L"Zed", 2, 0, 0, 0, 0, 0);
    // makeAttribute returns a raw pointer, which the test owns from here on. `def` is declared
    // earlier and so is destroyed after the compound made from it.
    std::unique_ptr<Attribute> compound(def.makeAttribute(nullptr, nullptr, false));
    CompositeAttribute* c = compound->asComposite();
    AttributeNameComparer byName;
    // compare answers true when its first argument belongs before its second; "Zed" against
    // "Alpha" is therefore false.
    EXPECT_TRUE(byName.compare(*c->getAttribute(1), *c->getAttribute(0)));  // prefix first
    EXPECT_TRUE(byName.compare(*c->getAttribute(2), *c->getAttribute(0)) == false);
    c->sort(byName);
    EXPECT_EQ(c->getAttribute(0)->getName(), L"Alp");
    EXPECT_EQ(c->getAttribute(2)->getName(), L"Zed");
    // Sorting must also renumber the members, so that each index matches the new position: "Alp"
    // was added second and has to answer 0 afterwards.
    for (unsigned i = 0; i < c->size(); ++i)
        EXPECT_EQ(c->getAttribute(i)->getIndex(), static_cast<int>(i));
}

} // namespace
} // namespace db
