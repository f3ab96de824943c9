/*
 * Tests the forms in which values cross between C++ and Lua, calling the host's push and read
 * functions directly and not through script functions. An object crosses as a table of database
 * and object IDs, a keyframe adds its index, and vectors, quaternions and matrices cross as tables
 * of numbers. Push functions return how many values they left on the stack, and the fixture pops
 * that value into a Lua object. Readers that may raise a Lua error run inside a protected call,
 * and the message is what the tests compare.
 */
#include "core/tests/LuaTestSupport.h"

#include "core/animation/XDropOff.h"
#include "core/application/XScene.h"
#include "core/application/XSettings.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XTransform.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"

#include <lua5.1/lua.hpp>

#include <gtest/gtest.h>

namespace KQX::test {
namespace lua_value_forms_test {

// Joins the two directions: one helper evaluates Lua text into an object, one takes a pushed value
// off the stack, and one hands a table to a stack reader.
class LuaValueFormsTest : public LuaHostFixture {
protected:
    LuaPlus::LuaObject value(const std::wstring& expression)
    {
        // Goes through a global that each call overwrites. A failure is recorded but doesn't stop
        // the test.
        EXPECT_EQ(run(L"probe = " + expression), L"");
        return lua->GetGlobals().GetByName(L"probe");
    }
    LuaPlus::LuaObject pushed(int count)
    {
        // The count is the push function's own result. Exactly one value must be there, since one
        // is popped; this leaves the stack at its former height for the next push.
        EXPECT_EQ(count, 1);
        return popObject(state());
    }
    static int id(const LuaPlus::LuaObject& table, const wchar_t* key) { return table.GetByName(key).GetInteger(); }
    XJoint joint()
    {
        // Objects are created within a change block, which closes once the returned handle has
        // been built.
        XChangeBlock block(scene(), L"make");
        return XJoint(scene().CreateObject(XJoint::TypeID));
    }
    /// Reads the table with `read` at stack index 1 inside a protected call;
    /// the Lua error, empty when none.
    template <typename Read>
    std::wstring readAtOne(const LuaPlus::LuaObject& table, Read read)
    {
        return protectedCall(state(), [&](LuaPlus::LuaState* call) {
            // The push puts the table on top, and the insert moves it to index 1, where the
            // readers look, shifting up whatever was there. If the reader raises, the rest of the
            // callback is skipped, so variables it would have assigned keep their earlier values.
            table.Push(call->GetCState());
            lua_insert(call->GetCState(), 1);
            read(call);
        });
    }
};

TEST_F(LuaValueFormsTest, EveryPushIsANewTableNamingTheItemByIds)
{
    const XJoint j = joint();
    const LuaPlus::LuaObject first = pushed(host->PushObject(state(), j));
    const LuaPlus::LuaObject second = pushed(host->PushObject(state(), j));
    // Made global so that a script can compare them with rawequal, which ignores an equality
    // metamethod: the tables must be two even though both name the same joint.
    lua->GetGlobals().SetObject(L"first", first);
    lua->GetGlobals().SetObject(L"second", second);
    EXPECT_EQ(run(L"assert(not rawequal(first, second))"), L"");
    EXPECT_EQ(id(first, XScriptBase::ObjectID), j.ObjectID());
    EXPECT_EQ(id(second, XScriptBase::ObjectID), j.ObjectID());
    EXPECT_EQ(id(first, XScriptBase::SceneID), scene().DatabaseID());

    XObject read;
    EXPECT_EQ(readAtOne(first, [&](LuaPlus::LuaState* call) { read = host->XObjectFromStack(call, 1); }), L"");
    EXPECT_TRUE(read.Is(j));
}

TEST_F(LuaValueFormsTest, TheEmptyHandlePushesMinusOnesAndReadsBackEmpty)
{
    const LuaPlus::LuaObject table = pushed(host->PushObject(state(), XObject()));
    EXPECT_EQ(id(table, XScriptBase::ObjectID), -1);
    EXPECT_EQ(id(table, XScriptBase::SceneID), -1);
    // Even a table that names nothing offers the functions, so a script can call isValid on it.
    // The number changes when a function is added to or taken from that set.
    EXPECT_EQ(functionCount(table), 38);
    // Starts as a valid joint, so the empty result at the end must have been written by the
    // reader.
    XObject read = joint();
    EXPECT_EQ(readAtOne(table, [&](LuaPlus::LuaState* call) { read = host->XObjectFromStack(call, 1); }), L"");
    EXPECT_FALSE(read.IsValid());
}

TEST_F(LuaValueFormsTest, KeyframesPushOnlyWhenValidAndReadBackTheirIndex)
{
    // Three keys make 0 to 2 the valid indices. Index 7 must push nothing and return 0, and the
    // unchanged stack top shows that no stray value stayed behind.
    const XAnimation curve = makeCurve({1.0f, 2.0f, 3.0f});
    const int top = lua->GetTop();
    EXPECT_EQ(host->pushKeyframeOnToStack(state(), XKeyframe(curve, 7)), 0);
    EXPECT_EQ(lua->GetTop(), top);

    const LuaPlus::LuaObject table = pushed(host->pushKeyframeOnToStack(state(), XKeyframe(curve, 2)));
    EXPECT_EQ(id(table, XScriptBase::ObjectID), curve.ObjectID());
    // The table names the curve as its object and carries the key's index in a separate field,
    // from which the reader rebuilds the keyframe.
    EXPECT_EQ(id(table, XScriptBase::ObjectSubID), 2);
    XKeyframe read;
    EXPECT_EQ(readAtOne(table, [&](LuaPlus::LuaState* call) { read = host->XKeyframeFromStack(call, 1); }), L"");
    EXPECT_TRUE(read.IsValid());
    EXPECT_EQ(read.AttributeIndex(), 2);
}

TEST_F(LuaValueFormsTest, ValueTablesHoldTheirNumbers)
{
    XMatrix moved;
    moved.SetTranslation(7.0f, 8.0f, 9.0f);
    // The last column of a matrix is pushed as 0 in all four rows, so entry 16 is 0 and not the 1
    // of a usual homogeneous matrix. The translation takes entries 13 to 15.
    const struct {
        const wchar_t* name;
        LuaPlus::LuaObject table;
        std::vector<double> entries;
    } cases[] = {
        {L"identity", pushed(host->pushMatrixOnToStack(state(), scene(), XMatrix())),
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {L"moved", pushed(host->pushMatrixOnToStack(state(), scene(), moved)),
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 0}},
        {L"vector", pushed(host->pushVector3OnToStack(state(), scene(), XVector3(1.5f, 2.0f, 3.0f))), {1.5, 2, 3}},
        {L"quaternion", pushed(host->pushQuaternionOnToStack(state(), scene(), XQuaternion())), {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        // The count takes in the numbered entries and not the scene ID, which these tables carry
        // as well.
        EXPECT_EQ(c.table.GetCount(), static_cast<int>(c.entries.size())) << KQutils::wstringToString(c.name);
        for (std::size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(c.table.GetByIndex(static_cast<int>(i + 1)).GetNumber(), c.entries[i])
                << KQutils::wstringToString(c.name) << " entry " << i + 1;
        EXPECT_EQ(id(c.table, XScriptBase::SceneID), scene().DatabaseID());
    }
    // Components can be read by name too: y is the second entry of the vector, w the fourth of the
    // quaternion.
    EXPECT_EQ(cases[2].table.GetByName(L"y").GetNumber(), 2.0);
    EXPECT_EQ(cases[3].table.GetByName(L"w").GetNumber(), 1.0);
}

TEST_F(LuaValueFormsTest, VectorAndQuaternionReadersTakeNamedKeysOnly)
{
    // Numbered entries are ignored, a missing key reads as 0, and the string '2' is not turned
    // into a number.
    const struct {
        const wchar_t* table;
        float x, y, z;
    } vectors[] = {{L"{ 1, 2, 3 }", 0, 0, 0}, {L"{ x = 1 }", 1, 0, 0}, {L"{ x = 1, y = '2', z = 3 }", 1, 0, 3}, {L"5", 0, 0, 0}};
    for (const auto& c : vectors) {
        // Starts at 9 so that each expected 0 must have been written by the reader.
        XVector3 v(9, 9, 9);
        host->extractVector3FromTable(value(c.table), v);
        EXPECT_EQ((std::vector<float>{v.X(), v.Y(), v.Z()}), (std::vector<float>{c.x, c.y, c.z}))
            << KQutils::wstringToString(c.table);
    }

    // Regression: four zeros (missing keys) were normalised into NaNs.
    const struct {
        const wchar_t* table;
        // Once some component is given, the missing ones are 0, so z = 1 alone is a half turn
        // about Z and its w isn't filled in with 1. The result has unit length: w = 2 becomes 1.
        // With no named number at all the identity comes out.
        float x, y, z, w;
    } quaternions[] = {{L"{ x = 0, y = 0, z = 1 }", 0, 0, 1, 0}, {L"3", 0, 0, 0, 1}, {L"{}", 0, 0, 0, 1},
                       {L"{ 1, 2, 3, 4 }", 0, 0, 0, 1}, {L"{ w = 2 }", 0, 0, 0, 1}};
    for (const auto& c : quaternions) {
        XQuaternion q;
        host->extractQuaternionFromTable(value(c.table), q);
        EXPECT_EQ((std::vector<float>{q.X(), q.Y(), q.Z(), q.W()}), (std::vector<float>{c.x, c.y, c.z, c.w}))
            << KQutils::wstringToString(c.table);
    }
}

TEST_F(LuaValueFormsTest, MatrixReaderStartsFromTheIdentity)
{
    XMatrix m;
    // Entries left out, and the string at 5, keep the identity's value. Entry 4 lies in the fourth
    // column, which the comparison below doesn't cover, as it takes three components of each row.
    host->extractMatrixFromTable(value(L"{ [13] = 4, [14] = 5, [15] = 6, [5] = 'x', [4] = 9 }"), m);
    XMatrix expected;
    expected.SetTranslation(4.0f, 5.0f, 6.0f);
    const auto rows = [](const XMatrix& matrix) {
        std::vector<float> values;
        for (const XVector3& row : {matrix.XAxis(), matrix.YAxis(), matrix.ZAxis(), matrix.Translation()})
            values.insert(values.end(), {row.X(), row.Y(), row.Z()});
        return values;
    };
    EXPECT_EQ(rows(m), rows(expected));
}

TEST_F(LuaValueFormsTest, ParameterIndexAndDropOffTables)
{
    KQutils::Vector<float> parameters;
    // An entry that isn't a number is dropped and not read as 0, so four entries give three
    // values.
    host->extractParametersSetFromTable(value(L"{ 1.9, -1.9, 's', 3 }"), parameters);
    EXPECT_EQ(parameters, (KQutils::Vector<float>{1.9f, -1.9f, 3.0f}));
    KQutils::Vector<int> indices;
    // Indices are cut toward zero, so -1.9 becomes -1. A number beyond the int range is held at
    // 2147483520, which is 2^31 - 128, the largest float below 2^31.
    host->extractIndicesSetFromTable(value(L"{ 1.9, -1.9, 's', 3, 1e30 }"), indices);
    EXPECT_EQ(indices, (KQutils::Vector<int>{1, -1, 3, 2147483520}));

    // The entries are range, inner tangent, outer tangent and an optional mode. Fewer than three
    // leave the default drop-off. The mode name must match in case, or the radial mode is used,
    // and an inner tangent that isn't a number reads as 1.
    const struct {
        const wchar_t* table;
        XDropOff expected;
    } cases[] = {
        {L"{ 2, 0.5, 0.25 }", XDropOff(2.0f, XDropOff::RadialDropoff, 0.5f, 0.25f)},
        {L"{ 2, 0.5 }", XDropOff()},
        {L"{ 2, 0.5, 0.25, 'CurveDropoff' }", XDropOff(2.0f, XDropOff::CurveDropoff, 0.5f, 0.25f)},
        {L"{ 2, 0.5, 0.25, 'curvedropoff' }", XDropOff(2.0f, XDropOff::RadialDropoff, 0.5f, 0.25f)},
        {L"{ 2, 'a', 0.25 }", XDropOff(2.0f, XDropOff::RadialDropoff, 1.0f, 0.25f)},
    };
    for (const auto& c : cases) {
        XDropOff read;
        host->extractDropOffFromTable(value(c.table), read);
        EXPECT_EQ((std::vector<float>{read.m_range, read.m_innerTangent, read.m_outerTangent,
                                      static_cast<float>(read.m_mode)}),
                  (std::vector<float>{c.expected.m_range, c.expected.m_innerTangent, c.expected.m_outerTangent,
                                      static_cast<float>(c.expected.m_mode)}))
            << KQutils::wstringToString(c.table);
    }
}

TEST_F(LuaValueFormsTest, ReadersOfTheStackRaiseOnlyForTablesWithoutAScene)
{
    const XJoint j = joint();
    const LuaPlus::LuaObject table = pushed(host->PushObject(state(), j));
    // The settings database has an ID of its own but is no scene, so naming it must give the
    // undefined scene, as -1 does, and not an error.
    const std::wstring settingsID = std::to_wstring(app().Settings().DatabaseID());

    XScene* read = nullptr;
    // Keeps the address, so the test can tell the very scene object apart from the shared
    // undefined one.
    const auto readScene = [&](LuaPlus::LuaState* call) { read = &host->XSceneFromStack(call, 1); };
    EXPECT_EQ(readAtOne(table, readScene), L"");
    EXPECT_EQ(read, &scene());
    for (const std::wstring& undefined : {std::wstring(L"{ __sceneID = -1 }"), L"{ __sceneID = " + settingsID + L" }"}) {
        EXPECT_EQ(readAtOne(value(undefined), readScene), L"");
        EXPECT_EQ(read, &XScene::Undefined) << KQutils::wstringToString(undefined);
    }
    for (const wchar_t* bad : {L"{}", L"4"})
        EXPECT_EQ(readAtOne(value(bad), readScene), L"Invalid scene ID") << KQutils::wstringToString(bad);

    // Typed readers: a non-table is the empty handle, a table of another
    // type an invalid one, a table without a scene an error.
    XTransform transform;
    XJointLimit limit;
    EXPECT_EQ(readAtOne(table, [&](LuaPlus::LuaState* call) {
                  // A joint can be read as a transform, but the same table read as a joint limit
                  // gives a handle that isn't valid, without an error.
                  transform = host->XTransformFromStack(call, 1);
                  limit = host->XJointLimitFromStack(call, 1);
              }),
              L"");
    EXPECT_TRUE(transform.IsValid());
    EXPECT_FALSE(limit.IsValid());
    for (const wchar_t* empty : {L"nil", L"12"}) {
        // Refilled with a valid joint on each pass, so that an empty handle can't be left over
        // from the pass before.
        transform = XTransform(j);
        EXPECT_EQ(readAtOne(value(empty), [&](LuaPlus::LuaState* call) { transform = host->XTransformFromStack(call, 1); }),
                  L"");
        EXPECT_FALSE(transform.IsValid()) << KQutils::wstringToString(empty);
    }
    // An object ID without a scene ID raises, unlike nil or a number, which the same reader takes
    // as the empty handle.
    EXPECT_EQ(readAtOne(value(L"{ __objectID = 3 }"),
                        [&](LuaPlus::LuaState* call) { host->XTransformFromStack(call, 1); }),
              L"Invalid scene ID");

    XObject object;
    // This reader takes the Lua object itself and not a stack index. It is stricter than the typed
    // readers above: the number 5 raises here, where they answer an empty handle.
    EXPECT_EQ(protectedCall(state(), [&](LuaPlus::LuaState*) { host->extractObjectFromTable(table, object); }), L"");
    EXPECT_TRUE(object.Is(j));
    EXPECT_EQ(protectedCall(state(), [&](LuaPlus::LuaState*) { host->extractObjectFromTable(value(L"5"), object); }),
              L"Invalid scene ID");
}

} // namespace lua_value_forms_test
} // namespace KQX::test
