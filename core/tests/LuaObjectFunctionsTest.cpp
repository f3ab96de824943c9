/*
 * Exercises the functions of object tables from scripts: children, attributes, parents, copies,
 * selection, custom attributes, colour and visibility. Objects are made either in a script or in
 * C++ and then reached from both sides, so that what a call reports in Lua can be compared with
 * the object itself. Calls that change an object mostly answer a table again, which the tests use
 * to chain them. Lookups that find nothing answer an invalid table with ids of -1 instead of
 * raising an error.
 */
#include "core/tests/LuaTestSupport.h"

#include "core/database/XChangeBlock.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransform.h"
#include "database/attributes/Attribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace KQX::test {
namespace lua_object_functions_test {

class LuaObjectFunctionsTest : public LuaScriptFixture {
protected:
    /// The attribute that the attribute table of `expression` names.
    XAttribute attribute(const std::wstring& expression)
    {
        const LuaPlus::LuaObject table = value(expression);
        // An attribute table keeps the attribute's id in the same field in which an object table
        // keeps the object's, so the C++ attribute can be rebuilt from it.
        return XAttribute(scene(), table.GetByName(XScriptBase::ObjectID).GetInteger());
    }
};

TEST_F(LuaObjectFunctionsTest, ChildrenByNameOrPositionFromOne)
{
    // setName answers the object's table, so P holds the new transform. It gets the children a, b
    // and c in this order, and a gets the child a1.
    ASSERT_EQ(run(L"P = S:createObject('Transform'):setName('P')\n"
                  L"for _, name in ipairs({ 'a', 'b', 'c' }) do P:createObject('Transform', name) end\n"
                  L"P:child('a'):createObject('Transform', 'a1')"),
              L"");
    // An argument of another type (true) keeps the default position.
    const struct {
        const wchar_t* call;
        const wchar_t* name; // empty: the invalid-object table
    } cases[] = {
        {L"P:child('b')", L"b"}, {L"P:child(2)", L"b"},     {L"P:child()", L"a"},     {L"P:child(0)", L""},
        {L"P:child(4)", L""},    {L"P:child('nope')", L""}, {L"P:child(true)", L"a"},
    };
    for (const auto& c : cases) {
        const std::wstring call = c.call;
        SCOPED_TRACE(KQutils::wstringToString(call));
        EXPECT_EQ(text(call + L":name()"), c.name);
        // The first character of an empty string is the terminating zero, so this is false exactly
        // for the cases that expect the invalid table.
        const bool found = *c.name != 0;
        EXPECT_EQ(value(call + L":isValid()").GetBoolean(), found);
        if (!found) {
            EXPECT_EQ(number(call + L":id()"), -1.0);
            EXPECT_EQ(number(call + L".__sceneID"), -1.0);
        }
    }
    EXPECT_EQ(number(L"P:childCount()"), 3.0);
    EXPECT_TRUE(value(L"P:hasChildren()").GetBoolean());
    EXPECT_FALSE(value(L"P:child('b'):hasChildren()").GetBoolean());
    EXPECT_EQ(text(L"P:children()[3]:name()"), L"c");
    ASSERT_EQ(run(L"walk = '' for _, d in ipairs(P:descendants()) do walk = walk .. d:name() end"), L"");
    // The walk visits a, then its child a1, then b and c.
    EXPECT_EQ(text(L"walk"), L"aa1bc") << "depth first";
    EXPECT_EQ(text(L"P:child('a'):child():parent():name()"), L"a");

    // deleteChild answers the parent, so the calls can be chained. Removing b leaves a and c;
    // position 1 is then a, and c is the one that remains.
    EXPECT_EQ(run(L"P:deleteChild('b'):deleteChild(1)"), L"");
    EXPECT_EQ(text(L"P:child():name()"), L"c");
    EXPECT_EQ(run(L"P:deleteChildren()"), L"");
    EXPECT_EQ(number(L"P:childCount()"), 0.0);
}

TEST_F(LuaObjectFunctionsTest, AttributesByNameOrPositionFromOne)
{
    ASSERT_EQ(run(L"T = S:createObject('Transform')"), L"");
    const XObject transform = object(L"T");
    ASSERT_TRUE(transform.IsValid());
    // The script counts attributes from one and the C++ side from zero, so position 1 is index 0
    // here and position 2 is index 1 further down.
    EXPECT_EQ(attribute(L"T:attribute(1)"), transform.Attribute(0));
    EXPECT_EQ(attribute(L"T:attribute()"), transform.Attribute(0));
    EXPECT_EQ(attribute(L"T:attribute('TranslationX')"), transform.Attribute(L"TranslationX"));
    EXPECT_EQ(number(L"T:attribute('nope').__sceneID"), -1.0);
    EXPECT_EQ(number(L"T:attribute(0).__sceneID"), -1.0);
    EXPECT_EQ(number(L"T:attributeCount()"), transform.AttributeCount());
    EXPECT_EQ(number(L"#T:attributes()"), transform.AttributeCount());
    EXPECT_EQ(attribute(L"T:attributes()[2]"), transform.Attribute(1));
    EXPECT_TRUE(value(L"T:hasAttribute('ScaleY')").GetBoolean());
    EXPECT_FALSE(value(L"T:hasAttribute('nope')").GetBoolean());
}

TEST_F(LuaObjectFunctionsTest, ReparentingByTableOrPathKeepsTheWorldPosition)
{
    XTransform parent, byTable, byPath;
    {
        XChangeBlock block(scene(), L"make");
        parent = XTransform(scene().CreateObject(XTransform::TypeID));
        // The parent is both moved and rotated, so a child that merely kept its local values would
        // end up elsewhere. That makes the world position a real test of the conversion.
        parent.SetTranslation(1, 2, 3).SetRotationEulerAngles(XVector3(0.0f, 0.5f, 0.25f));
        byTable = XTransform(scene().CreateObject(XTransform::TypeID));
        byPath = XTransform(scene().CreateObject(XTransform::TypeID));
        byTable.SetTranslation(4, 5, 6);
        byPath.SetTranslation(4, 5, 6);
    }
    // The tables are stored under short names while the C++ handles stay in use, so the script's
    // changes can be read back from the same objects.
    for (const auto& [name, transform] : {std::pair{L"P", parent}, {L"A", byTable}, {L"B", byPath}}) {
        ASSERT_EQ(host->PushObject(state(), transform), 1);
        lua->GetGlobals().SetObject(name, popObject(state()));
    }

    // A is given its parent as a table, B as a path string; both must give the same result.
    EXPECT_EQ(run(L"A:setParent(P) B:setParent(P:path())"), L"");
    for (const XTransform& child : {byTable, byPath}) {
        EXPECT_EQ(child.Parent(), parent);
        EXPECT_TRUE(child.WorldTranslation().IsEqual(XVector3(4, 5, 6), 1e-5f));
    }
    EXPECT_TRUE(value(L"A:hasParent()").GetBoolean());
    // Leaving the parent needs the opposite conversion, so the world position is compared again
    // within the same tolerance.
    EXPECT_EQ(run(L"A:unparent()"), L"");
    EXPECT_NE(byTable.Parent(), parent);
    EXPECT_TRUE(byTable.WorldTranslation().IsEqual(XVector3(4, 5, 6), 1e-5f));
}

TEST_F(LuaObjectFunctionsTest, CopyDeleteAndCreate)
{
    ASSERT_EQ(run(L"T = S:createObject('Transform'):setName('hip')"), L"");
    // Without an argument the copy is named after its source with "_copy" added; an argument
    // replaces the whole name.
    EXPECT_EQ(text(L"T:copy():name()"), L"hip_copy");
    EXPECT_EQ(text(L"T:copy('other'):name()"), L"other");

    // An unknown type is no script error: the call answers an invalid table, on which methods can
    // still be called.
    EXPECT_EQ(number(L"T:createObject('NoSuchType'):id()"), -1.0);
    EXPECT_FALSE(value(L"T:createObject('NoSuchType'):isValid()").GetBoolean());
    EXPECT_EQ(text(L"T:createObject('Transform', 'knee'):parent():name()"), L"hip");
    // Without a name the database keeps the name the child was made with
    // (it takes no empty name); siblings still differ.
    const std::wstring unnamed = text(L"T:createObject('Transform'):name()");
    EXPECT_FALSE(unnamed.empty());
    EXPECT_NE(text(L"T:createObject('Transform'):name()"), unnamed);

    // The answer of delete still names the scene. T itself stays a table in the script, but its
    // object is gone, so the calls below must give empty answers without failing.
    EXPECT_EQ(number(L"T:delete().__sceneID"), scene().DatabaseID());
    EXPECT_FALSE(value(L"T:isValid()").GetBoolean());
    EXPECT_EQ(number(L"T:id()"), -1.0);
    EXPECT_EQ(text(L"T:name()"), L"");
    EXPECT_EQ(number(L"T:childCount()"), 0.0);
}

TEST_F(LuaObjectFunctionsTest, TypesNamesAndSelection)
{
    ASSERT_EQ(run(L"T = S:createObject('Transform'):setName('a|b')"), L"");
    // The bar is not kept in a name: 'a|b' is stored as 'a_b'.
    EXPECT_EQ(text(L"T:name()"), L"a_b");
    EXPECT_EQ(text(L"T:path()"), object(L"T").Path());
    EXPECT_EQ(text(L"T:type()"), L"Transform");
    EXPECT_TRUE(value(L"T:isType('Transform')").GetBoolean());
    // isType asks for the object's own type, whereas supportsType also accepts a type it builds
    // on.
    EXPECT_FALSE(value(L"T:isType('RenderObject')").GetBoolean());
    EXPECT_TRUE(value(L"T:supportsType('RenderObject')").GetBoolean());
    const LuaPlus::LuaObject types = value(L"T:types()");
    ASSERT_GE(types.GetCount(), 2);
    EXPECT_EQ(std::wstring(types.GetByIndex(types.GetCount()).GetString()), L"Transform") << "base type first";

    // select replaces the selection and selectAppend adds to it, so T and U are both selected.
    // After T is deselected U remains, and selecting T again drops U, which gives a count of 1.
    EXPECT_EQ(run(L"U = S:createObject('Transform') T:select() U:selectAppend()"), L"");
    EXPECT_EQ(scene().Selection().Count(), 2);
    EXPECT_TRUE(value(L"U:isSelected()").GetBoolean());
    EXPECT_EQ(run(L"T:deselect()"), L"");
    EXPECT_FALSE(value(L"T:isSelected()").GetBoolean());
    EXPECT_EQ(run(L"T:select()"), L"");
    EXPECT_EQ(scene().Selection().Count(), 1);
}

TEST_F(LuaObjectFunctionsTest, CustomAttributesTakeTheirArgumentsInOrder)
{
    ASSERT_EQ(run(L"O = S:createObject('Transform')"), L"");
    // lowest() is the most negative float; min() would be the smallest positive one. An attribute
    // added without limits is expected to span the full range.
    constexpr float lowest = std::numeric_limits<float>::lowest();
    constexpr float highest = std::numeric_limits<float>::max();
    struct Case {
        const wchar_t* call;
        const wchar_t* name; // as the database keeps it, capitalised
        int type;
        // May be left null where the name and the type already tell whether the arguments were
        // read in the right order.
        std::function<void(XAttribute&)> check;
    };
    const Case cases[] = {
        {L"addCustomFloat('f')", L"F", 4,
         [=](XAttribute& a) {
             EXPECT_EQ(a.Float(), 0.0f);
             EXPECT_EQ(a.getAttribute()->asFloat()->getMinValue(), lowest);
             EXPECT_EQ(a.getAttribute()->asFloat()->getMaxValue(), highest);
         }},
        {L"addCustomFloat('g', 1.5, 0, 2)", L"G", 4,
         [](XAttribute& a) {
             EXPECT_EQ(a.Float(), 1.5f);
             EXPECT_EQ(a.getAttribute()->asFloat()->getMaxValue(), 2.0f);
         }},
        {L"addCustomFloat('fa', 1, 0, 2, true)", L"Fa", 13, nullptr},
        {L"addCustomBool('b', true, true)", L"B", 11, nullptr},
        {L"addCustomBool()", L"CustomBooleanAttribute", 2, [](XAttribute& a) { EXPECT_FALSE(a.Boolean()); }},
        {L"addCustomInteger('i', 7)", L"I", 1,
         [](XAttribute& a) {
             EXPECT_EQ(a.Integer(), 7);
             // The lower limit is one above the smallest 32-bit integer, -2147483648.
             EXPECT_EQ(a.getAttribute()->asInt()->getMinValue(), -2147483647);
         }},
        {L"addCustomVector('v', true)", L"V", 16, nullptr},
        {L"addCustomMatrix('m', true)", L"M", 17,
         [](XAttribute& a) {
             // Entries exist only after the array has been given a size, and each new one has to
             // be an identity matrix. A failed ASSERT leaves just this lambda, not the test.
             ASSERT_TRUE(a.SetArraySize(2));
             EXPECT_TRUE(a.Matrix(1).IsIdentity());
         }},
        {L"addCustomMatrix('n')", L"N", 8, [](XAttribute& a) { EXPECT_TRUE(a.Matrix().IsIdentity()); }},
        {L"addCustomString('s', false, 'text')", L"S", 6, [](XAttribute& a) { EXPECT_EQ(a.String(), L"text"); }},
        // The flag comes before the value: the text is no flag, and no value follows.
        {L"addCustomString('t', 'text')", L"T", 6, [](XAttribute& a) { EXPECT_EQ(a.String(), L""); }},
    };
    // All cases add to the same object, so each needs a name of its own. The final boolean of a
    // call also decides the type: the float is of type 4 without it and 13 with it, the matrix 8
    // and 17.
    for (const Case& c : cases) {
        SCOPED_TRACE(KQutils::wstringToString(c.call));
        XAttribute added = attribute(std::wstring(L"O:") + c.call);
        ASSERT_TRUE(added.IsValid());
        EXPECT_EQ(added.Name(), c.name);
        EXPECT_EQ(added.Type(), c.type);
        if (c.check)
            c.check(added);
    }
    // Five arguments are two more than the longest addCustomBool call above, and the surplus must
    // be reported instead of ignored.
    EXPECT_NE(run(L"O:addCustomBool('x', true, true, 1, 2)").find(L"Too many arguments"), std::wstring::npos);
}

TEST_F(LuaObjectFunctionsTest, ColourKeepsItsAlphaAndVisibilityChains)
{
    ASSERT_EQ(run(L"T = S:createObject('Transform')"), L"");
    // A second handle on the object that T names, used to set up and read the colour without going
    // through the script.
    XRenderObject drawn(object(L"T"));
    drawn.SetColour(XColour(0.1f, 0.2f, 0.3f, 0.4f));

    for (const wchar_t* call : {L"T:setColour(S:vector(1, 0.5, 0))", L"T:setColour(1, 0.5, 0)"}) {
        SCOPED_TRACE(KQutils::wstringToString(call));
        // Both calls set the same colour, so it is put back before each; otherwise the second
        // would pass on the result of the first.
        drawn.SetColour(XColour(0.1f, 0.2f, 0.3f, 0.4f));
        EXPECT_EQ(run(call), L"");
        const XColour colour = drawn.GetColour();
        EXPECT_FLOAT_EQ(colour.Red, 1.0f);
        EXPECT_FLOAT_EQ(colour.Green, 0.5f);
        EXPECT_FLOAT_EQ(colour.Blue, 0.0f);
        // The script gives only three components, so the alpha must still be the 0.4 set above.
        EXPECT_FLOAT_EQ(colour.Alpha, 0.4f);
    }
    const LuaPlus::LuaObject colour = value(L"T:colour()");
    EXPECT_DOUBLE_EQ(colour.GetByName(L"y").GetNumber(), 0.5);
    // The colour comes back as a vector of three, with green as y. Alpha is to be found neither by
    // name nor by position.
    EXPECT_TRUE(colour.GetByName(L"w").IsNil());
    EXPECT_TRUE(colour.GetByIndex(4).IsNil());

    EXPECT_EQ(run(L"T:setVisible(false)"), L"");
    EXPECT_FALSE(drawn.Visible().Boolean());
    EXPECT_FALSE(value(L"T:visible()").GetBoolean());
    // Without an argument setVisible means true. It answers the object's own table, so the id can
    // be read in the same expression.
    EXPECT_EQ(number(L"T:setVisible():id()"), drawn.ObjectID());
    EXPECT_TRUE(drawn.Visible().Boolean());
    EXPECT_TRUE(value(L"T:visible()").GetBoolean());
}

} // namespace lua_object_functions_test
} // namespace KQX::test
