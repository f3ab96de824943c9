/*
 * Runs short Lua scripts against the attribute, keyframe and group tables and compares the outcome
 * with the C++ objects behind them. The fixture builds a transform T and a node V, reachable from
 * both sides: scripts use the Lua globals, checks use XAttribute, XAnimation and XObjectGroup.
 * Changes made from C++ go through edit, which wraps them in a change block. Positions in arrays,
 * curves and groups count from 1 in Lua and from 0 in C++, and key times are frames in Lua but
 * seconds in the curve.
 */
#include "core/tests/AttributeValuesFixture.h"
#include "core/tests/LuaTestSupport.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XObjectGroup.h"
#include "core/values/XQuaternion.h"
#include "database/nodes/Registry.h"

#include <gtest/gtest.h>

namespace KQX::test {
namespace lua_attribute_functions_test {

/// A scene with a transform "T" (custom attributes added by the tests) and
/// a node "V" with one attribute of every value type, at 25 frames per
/// second.
class LuaAttributeFunctionsTest : public LuaScriptFixture {
protected:
    // The order matters: the node definition must be registered before CreateNode asks for its
    // class, and T must exist in Lua before its object is fetched for the C++ side.
    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        db::Registry::getInstance().registerNodeDef(
            sg::coretest::ValuesNode::Def, sg::coretest::ValuesNode::NamespaceID, sg::coretest::ValuesNode::ClassID);
        scene().CoreModule().Register(new XAnimationDef);
        ASSERT_EQ(run(L"T = S:createObject('Transform') S:setFrameRate(25)"), L"");
        transform = object(L"T");
        edit([&] {
            ints = transform.AddIntegerAttribute(L"Ints", 0, -100, 100, true);
            ints.SetArraySize(2);
            // The value comes first and the index second, so the array holds 1 and 2.
            ints.SetInteger(1, 0).SetInteger(2, 1);
            transform.AddIntegerAttribute(L"Count", 7);
            transform.AddStringAttribute(L"Names", L"", true);
            transform.AddStringAttribute(L"Label", L"a");
            values = scene().CreateNode(sg::coretest::ValuesNode::ClassID);
        });
        ASSERT_TRUE(values.IsValid());
        ASSERT_EQ(run(L"V = S:object('" + values.Path() + L"')"), L"");
    }
    // The registry is a singleton that outlives the fixture, so the definition added in SetUp is
    // taken out again. The base is torn down first, which reverses the order of SetUp.
    void TearDown() override
    {
        LuaScriptFixture::TearDown();
        db::Registry::getInstance().unregisterNodeDef(sg::coretest::ValuesNode::Def);
    }
    void edit(const std::function<void()>& change)
    {
        // The block is open while the change runs and closes when the function returns, so scripts
        // run after edit() see a finished change.
        XChangeBlock block(scene(), L"edit");
        change();
    }
    std::vector<int> intsHeld() const
    {
        std::vector<int> out;
        for (int i = 0; i < ints.ArraySize(); ++i)
            out.push_back(ints.Integer(i));
        return out;
    }

    XObject transform;
    XObject values;
    XAttribute ints;
};

TEST_F(LuaAttributeFunctionsTest, ArraysInsertAddAndResizeOnlyWhereTheTypeAllows)
{
    // The value is followed by a position counted from 1: inserting 5 at 1 puts it in front of 1
    // and 2.
    EXPECT_EQ(number(L"T:attribute('Ints'):insert(5, 1):size()"), 3);
    EXPECT_EQ(intsHeld(), (std::vector<int>{5, 1, 2}));
    EXPECT_EQ(number(L"T:attribute('Ints'):get(4)"), 0) << "past the end";

    // A single Integer takes no insert but answers its table all the same.
    EXPECT_EQ(text(L"T:attribute('Count'):insert(5, 1):name()"), L"Count");
    EXPECT_EQ(number(L"T:attribute('Count'):get()"), 7);

    // A negative size is ignored and the three entries stay, while a missing size means 0 and
    // empties the array.
    EXPECT_EQ(number(L"T:attribute('Ints'):setSize(-1):size()"), 3);
    EXPECT_EQ(number(L"T:attribute('Ints'):setSize():size()"), 0);

    EXPECT_EQ(run(L"T:attribute('Names'):add('x'):add('y')"), L"");
    EXPECT_EQ(text(L"T:attribute('Names'):get(2)"), L"y");
    // Adding to a single string answers nil, unlike insert on a single integer above, which still
    // answers the attribute's table.
    EXPECT_TRUE(value(L"T:attribute('Label'):add('x')").IsNil());
}

TEST_F(LuaAttributeFunctionsTest, SetAnswersTheOwnerAndRefusesAValueOfAnotherLuaType)
{
    // The name is that of T and not of the attribute, so a chained call continues on the owner.
    EXPECT_EQ(text(L"T:attribute('Count'):set(9):name()"), transform.Name());
    EXPECT_EQ(number(L"T:attribute('Count'):get()"), 9);

    // The value held is kept: writing the type's default would lose it.
    const struct {
        const wchar_t* attribute;
        const wchar_t* value;
    } refused[] = {{L"T:attribute('Count')", L"'a'"},
                   {L"T:attribute('Label')", L"3"},
                   {L"T:attribute('Ints')", L"true"},
                   {L"V:attribute('Precise')", L"{}"}};
    const std::wstring before = text(L"tostring(T:attribute('Label'):get())");
    // Each pair offers a Lua type that the attribute does not hold. The call answers nil without
    // raising, and the checks after the loop show that the T attributes kept their values.
    for (const auto& c : refused)
        EXPECT_TRUE(value(std::wstring(c.attribute) + L":set(" + c.value + L")").IsNil())
            << KQutils::wstringToString(c.attribute);
    EXPECT_EQ(number(L"T:attribute('Count'):get()"), 9);
    EXPECT_EQ(text(L"T:attribute('Label'):get()"), before);
    EXPECT_EQ(intsHeld(), (std::vector<int>{1, 2}));

    // A missing value writes the default.
    EXPECT_EQ(run(L"T:attribute('Count'):set()"), L"");
    // This is the default of the integer type, not the 7 that SetUp gave the attribute.
    EXPECT_EQ(number(L"T:attribute('Count'):get()"), 0);
}

TEST_F(LuaAttributeFunctionsTest, LengthsAndDoublesCrossInDisplayUnitsQuaternionsAsTables)
{
    edit([&] {
        XAttribute(values, L"Length").SetFloat(1.0f);
        XAttribute(values, L"Precise").SetDouble(0.25);
    });
    ASSERT_EQ(run(L"S:setLinearUnits('Centimetres')"), L"");
    // The stored length stays 1 while scripts see 100 centimetres; in the other direction 50 is
    // stored as 0.5.
    EXPECT_NEAR(number(L"V:attribute('Length'):get()"), 100.0, 1e-4);
    EXPECT_EQ(run(L"V:attribute('Length'):set(50)"), L"");
    EXPECT_NEAR(XAttribute(values, L"Length").Float(), 0.5f, 1e-6f);

    // The double is not scaled although centimetres are set. 0.25 and 0.125 are exact in binary,
    // so a strict comparison works.
    EXPECT_DOUBLE_EQ(number(L"V:attribute('Precise'):get()"), 0.25);
    EXPECT_EQ(run(L"V:attribute('Precise'):set(0.125)"), L"");
    EXPECT_DOUBLE_EQ(XAttribute(values, L"Precise").Double(), 0.125);

    EXPECT_EQ(run(L"V:attribute('Spin'):set(S:quaternion(0, 0, 1, 0))"), L"");
    EXPECT_NEAR(XAttribute(values, L"Spin").Quaternion().Z(), 1.0f, 1e-6f);
    EXPECT_NEAR(number(L"V:attribute('Spin'):get().z"), 1.0, 1e-6);
}

TEST_F(LuaAttributeFunctionsTest, ChildrenByPositionFromZeroOrByName)
{
    // Child attributes are counted from 0, unlike array entries and keys, which start at 1.
    // Without an argument the answer is a table for an invalid attribute, not nil.
    EXPECT_EQ(text(L"V:attribute('Group'):attribute(0):name()"), L"A");
    EXPECT_EQ(text(L"V:attribute('Group'):attribute(1):name()"), L"B");
    EXPECT_EQ(text(L"V:attribute('Group'):attribute('C'):name()"), L"C");
    EXPECT_FALSE(value(L"V:attribute('Group'):attribute():isValid()").GetBoolean());
}

TEST_F(LuaAttributeFunctionsTest, ThreeFormsOfTargetMakeTheSameConnection)
{
    const std::wstring forms[] = {L"T:attribute('Count'):connect(V:attribute('Count'))",
                                  L"T:attribute('Count'):connect('" + values.Path() + L"', 'Count')",
                                  L"T:attribute('Count'):connect('" + values.Path() + L".Count')"};
    // T is the source and V the receiving end. Each round disconnects the input again, so the next
    // form has to make the connection by itself.
    for (const std::wstring& form : forms) {
        ASSERT_EQ(run(form), L"") << KQutils::wstringToString(form);
        EXPECT_EQ(XAttribute(values, L"Count").InputAttribute(), XAttribute(transform, L"Count"))
            << KQutils::wstringToString(form);
        EXPECT_EQ(run(L"V:attribute('Count'):disconnectInput()"), L"");
        EXPECT_FALSE(XAttribute(values, L"Count").IsConnectedInput());
    }
}

TEST_F(LuaAttributeFunctionsTest, KeysCrossInFramesAndDisplayUnits)
{
    ASSERT_EQ(run(L"A = T:attribute('TranslationX') A:createKey(10, 2) A:createKey(20, 3)"), L"");
    const XAnimation curve = XAttribute(transform, L"TranslationX").Animation();
    ASSERT_TRUE(curve.IsValid());
    // At 25 frames per second frame 10 lies at 10 / 25 = 0.4 seconds.
    EXPECT_NEAR(curve.Keyframe(0).InputValue(), 0.4f, 1e-6f);
    // key looks a key up by its frame, keyAtIndex by its position from 1; a frame without a key
    // gives nil.
    EXPECT_EQ(number(L"A:key(10):index()"), 1);
    EXPECT_NEAR(number(L"A:keyAtIndex(1):x()"), 10, 1e-4);
    EXPECT_TRUE(value(L"A:key(11)").IsNil());

    // Scales default to 1: a range scaled without them stays where it is.
    EXPECT_EQ(run(L"A:scaleKeys(0, 30) A:scaleKeysAtIndex(1, 2)"), L"");
    EXPECT_NEAR(number(L"A:keyAtIndex(2):x()"), 20, 1e-4);
    EXPECT_NEAR(number(L"A:keyAtIndex(2):y()"), 3, 1e-4);

    // Moves the first key from frame 10 to frame 5, which deleteKey(5) further down relies on. The
    // settings left out turn the key constant and broken.
    const LuaPlus::LuaObject edited = value(L"A:editKeyAtIndex(1, 5, 1)");
    ASSERT_TRUE(edited.IsTable());
    EXPECT_EQ(text(L"A:keyAtIndex(1):interpolation()"), L"constant");
    EXPECT_EQ(text(L"A:keyAtIndex(1):continuity()"), L"broken");

    EXPECT_EQ(run(L"A:setPreExtrapolation('cyclic')"), L"");
    EXPECT_EQ(text(L"A:preExtrapolation()"), L"cyclic");
    // Without an argument the setter does not keep cyclic but goes back to constant.
    EXPECT_EQ(text(L"A:setPreExtrapolation():preExtrapolation()"), L"constant");

    // The keys now lie at 5 and 20, so one is left after this call and the curve survives until
    // the next deletion.
    EXPECT_EQ(run(L"A:deleteKey(5)"), L"");
    EXPECT_TRUE(value(L"A:isAnimated()").GetBoolean());
    EXPECT_EQ(run(L"A:deleteKey(20)"), L"");
    EXPECT_FALSE(value(L"A:isAnimated()").GetBoolean()) << "the last key took the curve with it";
    EXPECT_EQ(run(L"A:createKey(1, 1):clearKeys()"), L"");
    EXPECT_FALSE(value(L"A:isAnimated()").GetBoolean());
}

TEST_F(LuaAttributeFunctionsTest, FittingNeedsEverySettingAndASampledCurve)
{
    ASSERT_EQ(run(L"A = T:attribute('TranslationX') A:createKey(0, 0) A:createKey(10, 1) A:createKey(20, 0)"), L"");
    // Cleared so that the last line in the log can only come from the call below. The refusal is
    // logged and does not raise a Lua error.
    logger.lines.clear();
    EXPECT_EQ(run(L"A:fitSampledCurve(1, 0.01, 4, 10, 2)"), L"");
    ASSERT_FALSE(logger.lines.empty());
    EXPECT_NE(logger.lines.back().text.find(
                  L"Fitting impossible as the curve is not sampled and it is specified not to be re-sampled."),
              std::wstring::npos);
    // Settings left out change nothing.
    EXPECT_EQ(run(L"A:fitSampledCurve(8) A:uniformCurveSampling()"), L"");
    EXPECT_EQ(number(L"A:keyCount()"), 3);
    // The argument 4 leaves five keys on a curve from frame 0 to 20; a key on every fourth frame
    // would have made six.
    EXPECT_EQ(run(L"A:uniformCurveSampling(4)"), L"");
    EXPECT_EQ(number(L"A:keyCount()"), 5);
}

TEST_F(LuaAttributeFunctionsTest, KeyframeTablesReadAndEditOneKey)
{
    ASSERT_EQ(run(L"A = T:attribute('TranslationX') A:createKey(10, 2) A:createKey(30, 4) K = A:keyAtIndex(1)"), L"");
    // Called without arguments, the setters choose linearCoupled and spline, not the broken and
    // constant that editKeyAtIndex falls back to.
    EXPECT_EQ(text(L"K:setContinuity():continuity()"), L"linearCoupled");
    EXPECT_EQ(text(L"K:setInterpolation():interpolation()"), L"spline");
    EXPECT_NEAR(number(L"K:x()"), 10, 1e-4);
    EXPECT_EQ(run(L"K:setX(20)"), L"");
    // Frame 20 is 0.8 seconds. The key stays in front of the one at frame 30, so it is still index
    // 0.
    EXPECT_NEAR(XAttribute(transform, L"TranslationX").Animation().Keyframe(0).InputValue(), 0.8f, 1e-6f);

    // The last key's table reads nothing once the key is gone.
    ASSERT_EQ(run(L"L = A:keyAtIndex(2)"), L"");
    // Deleting answers a table that carries the scene's id. The old key table stays usable without
    // an error: it reads 0 or an empty text, and its setter answers nil.
    EXPECT_EQ(value(L"L:delete()").GetByName(XScriptBase::SceneID).GetNumber(), scene().DatabaseID());
    EXPECT_EQ(number(L"L:x()"), 0);
    EXPECT_EQ(text(L"L:interpolation()"), L"");
    EXPECT_TRUE(value(L"L:setY(3)").IsNil());

    XAnimation rotation = makeRotationCurve();
    edit([&] {
        // With time as the input unit the key at 0.4 seconds reads as frame 10. Its value is a
        // quaternion, which has no single number, so y reads 0.
        rotation.InputUnits().SetInteger(sg::UnitTime);
        rotation.CreateKeyframe(0.4f, XQuaternion(0.0f, 0.0f, 1.0f, 0.0f));
    });
    host->pushKeyframeOnToStack(state(), rotation.Keyframe(0));
    lua->GetGlobals().SetObject(L"R", popObject(state()));
    EXPECT_EQ(number(L"R:y()"), 0);
    EXPECT_NEAR(number(L"R:x()"), 10, 1e-4);
}

TEST_F(LuaAttributeFunctionsTest, GroupTreesAreBuiltAndReadThroughTheirTables)
{
    XObjectGroup folder;
    XObjectGroup plain;
    edit([&] {
        folder = XObjectGroup(scene().CreateObject(L"DisplayGroup"));
        folder.SetIsFolder(true).Label().SetString(L"folder");
        plain = XObjectGroup(scene().CreateObject(L"DisplayGroup"));
        plain.Label().SetString(L"plain");
        folder.AddChildGroup(plain);
    });
    // The lambda runs at once and takes the pushed table off the stack again, leaving the stack
    // level before the global is set.
    lua->GetGlobals().SetObject(L"F", [&] {
        host->PushObject(state(), folder);
        return popObject(state());
    }());
    lua->GetGlobals().SetObject(L"P", [&] {
        host->PushObject(state(), plain);
        return popObject(state());
    }());

    // A child group is found by its position from 1 or by its label, and a position without a
    // child gives an invalid object.
    EXPECT_EQ(object(L"F:group(1)"), plain);
    EXPECT_EQ(object(L"F:group('plain')"), plain);
    EXPECT_FALSE(object(L"P:group(1)").IsValid());
    EXPECT_EQ(number(L"#F:objects()"), 0);
    EXPECT_EQ(number(L"#P:groups()"), 0);

    ASSERT_EQ(run(L"N = F:create()"), L"");
    // The new group is placed first in the folder, ahead of plain, and gets a label although none
    // was given.
    EXPECT_EQ(folder.ChildGroup(0), object(L"N"));
    EXPECT_FALSE(XObjectGroup(object(L"N")).Label().String().empty());
    ASSERT_EQ(run(L"M = P:create('next')"), L"");
    // Called on a group not marked as a folder, create puts the new group beside it, directly
    // after it in the parent, and not inside it.
    EXPECT_EQ(folder.ChildGroupIndex(XObjectGroup(object(L"M"))), folder.ChildGroupIndex(plain) + 1);
}

} // namespace lua_attribute_functions_test
} // namespace KQX::test
