/*
 * Runs short Lua scripts on vector, quaternion and matrix tables and checks the outcome against
 * hand-worked numbers or against the same operation done with the core's XVector3, XQuaternion and
 * XMatrix. A script goes through run(), which gives back the error text, empty on success. Globals
 * set by a script stay in the Lua state, so a script must have run before vector(), number(),
 * value() or rows() can evaluate expressions on its globals. Inexact results are compared within a
 * small absolute tolerance.
 */
#include "core/tests/LuaTestSupport.h"

#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace KQX::test {
namespace lua_value_functions_test {

constexpr double kDegree = std::numbers::pi / 180.0;

// The two forms of rows() give their numbers in the same order, axes first and translation last,
// so a Lua matrix table and a core matrix can be compared element by element.
class LuaValueFunctionsTest : public LuaScriptFixture {
protected:
    static void expectNear(const std::array<double, 3>& actual, const std::array<double, 3>& expected,
                           double tolerance = 1e-5)
    {
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
    }
    /// The twelve numbers of a matrix table (entries 1-3, 5-7, 9-11, 13-15).
    std::vector<double> rows(const std::wstring& expression)
    {
        const LuaPlus::LuaObject table = value(expression);
        std::vector<double> numbers;
        // Every fourth entry is left out: 4, 8, 12 and 16 lie outside the three numbers of a row.
        // Entry 5 thus becomes element 3 of the result, and the translation (13-15) becomes
        // elements 9 to 11.
        for (int i = 1; i <= 16; ++i)
            if (i % 4 != 0)
                numbers.push_back(table.GetByIndex(i).GetNumber());
        return numbers;
    }
    static std::vector<double> rows(const XMatrix& matrix)
    {
        std::vector<double> numbers;
        for (const XVector3& row : {matrix.XAxis(), matrix.YAxis(), matrix.ZAxis(), matrix.Translation()})
            for (int i = 0; i < 3; ++i)
                numbers.push_back(row[i]);
        return numbers;
    }
    static void expectNear(const std::vector<double>& actual, const std::vector<double>& expected)
    {
        // Guards the indexing of expected below. A failure here leaves this helper only; the
        // calling test carries on.
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-5) << "element " << i;
    }
};

// A method changes the table it is called on and returns a separate one, so writing to the
// returned w must leave v as normalize() made it.
TEST_F(LuaValueFunctionsTest, InPlaceFunctionsChangeTheirTableAndAnswerACopy)
{
    ASSERT_EQ(run(L"v = S:vector(3, 0, 4) w = v:normalize() w.x = 9 w:setZero()"), L"");
    // (3, 0, 4) has length 5, which gives (0.6, 0, 0.8).
    expectNear(vector(L"v"), {0.6, 0, 0.8});
    EXPECT_EQ(number(L"v[3]"), number(L"v.z")) << "the indexed entries are rewritten too";
    expectNear(vector(L"w"), {0, 0, 0});
    EXPECT_EQ(number(L"w.__sceneID"), scene().DatabaseID());

    // Vectors that start at (7, 7, 7) show that the old content plays no part in the result.
    // Without a weight interpolate() gives its first argument, with 0.5 the midpoint, (1 + 5) / 2
    // = 3. In the chained add and subtract, v stops at (2, 3, 4), since subtract() works on the
    // table that add() returned; as two statements both change v, and z ends at 3 + 1 - 3 = 1.
    const struct {
        const wchar_t* script;
        std::array<double, 3> expected;
    } cases[] = {
        {L"v = S:vector(7, 7, 7) v:crossProduct(S:vector(1, 0, 0), S:vector(0, 1, 0))", {0, 0, 1}},
        {L"v = S:vector(7, 7, 7) v:interpolate(S:vector(1, 2, 3), S:vector(5, 6, 7))", {1, 2, 3}},
        {L"v = S:vector(7, 7, 7) v:interpolate(S:vector(1, 2, 3), S:vector(5, 6, 7), 0.5)", {3, 4, 5}},
        {L"v = S:vector(1, 2, 3) v:scale()", {0, 0, 0}},
        {L"v = S:vector(1, 2, 3) v:scale(2)", {2, 4, 6}},
        {L"v = S:vector(1, 2, 3) v:add(S:vector(1, 1, 1)) v:subtract(0, 0, 3)", {2, 3, 1}},
        {L"v = S:vector(1, 2, 3) v:add(S:vector(1, 1, 1)):subtract(0, 0, 3)", {2, 3, 4}}, // the copy changes
        {L"v = S:vector(1, 2, 3) v:set(4, 5, 6)", {4, 5, 6}},
        {L"v = S:vector(1, 2, 3) m = S:matrix() m:setTranslation(S:vector(10, 0, 0)) v:multiply(m)", {11, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(KQutils::wstringToString(c.script));
        EXPECT_EQ(run(c.script), L"");
        expectNear(vector(L"v"), c.expected);
    }

    // The space conversions treat the vector as a point, as the core does.
    XMatrix parent;
    parent.SetTranslation(10, 0, 0).RotateZ(0.5f);
    XVector3 local(11, 2, 3);
    local.ConvertToLocalSpace(parent);
    // The script gives the angle in degrees where the core takes radians: 0.5 / pi * 180 is about
    // 28.65.
    EXPECT_EQ(run(L"v = S:vector(11, 2, 3) m = S:matrix() m:setTranslation(S:vector(10, 0, 0)) "
                  L"m:rotateZ(0.5 / math.pi * 180) v:convertToLocalSpace(m)"),
              L"");
    expectNear(vector(L"v"), {local.X(), local.Y(), local.Z()});

    // (0, 0, 1, 1) has length sqrt(2), so normalizing leaves w at 1 / sqrt(2) = sqrt(0.5); setting
    // r.w to 5 must not reach q. A matrix scaled without a factor becomes zero in all twelve
    // numbers, in m itself and in the returned n.
    ASSERT_EQ(run(L"q = S:quaternion(0, 0, 1, 1) r = q:normalize() r.w = 5 m = S:matrix() n = m:scale()"), L"");
    EXPECT_NEAR(number(L"q.w"), std::sqrt(0.5), 1e-6);
    expectNear(rows(L"m"), std::vector<double>(12, 0.0));
    expectNear(rows(L"n"), std::vector<double>(12, 0.0));
}

TEST_F(LuaValueFunctionsTest, TurnsTurnPointsConvertBothWaysAndSurplusArgumentsAreRefused)
{
    // A quaternion turned about x, y or z from the identity is that turn:
    // its angle, about that axis; the Lua function (degrees) gives the same.
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        XQuaternion q;
        if (axis == 0)
            q.RotateX(0.4f);
        else if (axis == 1)
            q.RotateY(0.4f);
        else
            q.RotateZ(0.4f);
        EXPECT_NEAR(q.RotationAngle(), 0.4f, 1e-5f);
        EXPECT_NEAR(std::fabs(q.RotationAxis()[axis]), 1.0f, 1e-5f);
        const std::wstring name = axis == 0 ? L"rotateX" : axis == 1 ? L"rotateY" : L"rotateZ";
        // 0.4 radians are about 22.92 degrees. Each pass starts from a new identity quaternion, so
        // the turns don't add up.
        ASSERT_EQ(run(L"q = S:quaternion() q:" + name + L"(0.4 / math.pi * 180)"), L"");
        EXPECT_NEAR(number(L"q.w"), q.W(), 1e-5);
        EXPECT_NEAR(number(L"q.x"), q.X(), 1e-5);
        EXPECT_NEAR(number(L"q.y"), q.Y(), 1e-5);
        EXPECT_NEAR(number(L"q.z"), q.Z(), 1e-5);
    }
    // A point taken into a parent's space and back is the point again; a
    // pure translation moves it by the translation.
    XMatrix shifted;
    shifted.SetTranslation(10, 0, 0);
    XVector3 point(11, 2, 3);
    point.ConvertToLocalSpace(shifted);
    expectNear(std::array<double, 3>{point.X(), point.Y(), point.Z()}, {1, 2, 3});
    XMatrix parent;
    parent.SetTranslation(10, -1, 2).RotateZ(0.5f);
    point.Set(11, 2, 3);
    // The second call is chained to the first and has to act on the point itself; on a copy it
    // would leave the point in the parent's space.
    point.ConvertToLocalSpace(parent).ConvertToWorldSpace(parent);
    expectNear(std::array<double, 3>{point.X(), point.Y(), point.Z()}, {11, 2, 3});
    ASSERT_EQ(run(L"m = S:matrix() m:setTranslation(S:vector(10, 0, 0)) v = S:vector(11, 2, 3) "
                  L"v:convertToLocalSpace(m) w = S:vector(1, 2, 3) w:convertToWorldSpace(m)"),
              L"");
    expectNear(vector(L"v"), {1, 2, 3});
    expectNear(vector(L"w"), {11, 2, 3});

    // Methods without arguments of their own refuse two surplus ones (the
    // method form lets one pass unread), as the other functions do.
    for (const wchar_t* call : {L"S:vector(1, 2, 3):normalize(1, 2)", L"S:vector(1, 2, 3):magnitude(1, 2)",
                                L"S:quaternion():setIdentity(1, 2)", L"S:matrix():invert(1, 2)",
                                L"S:matrix():translation(1, 2)", L"S:vector(1, 2, 3):scale(2, 3, 4)"})
        EXPECT_NE(run(call).find(L"Too many arguments"), std::wstring::npos) << KQutils::wstringToString(call);
    EXPECT_EQ(run(L"S:vector(1, 2, 3):normalize(1)"), L"");

    // A value argument given as a table takes one position (a matrix given
    // by its four axis tables four): two more are surplus, as they are after
    // the number form.
    const struct {
        const wchar_t* call;
        // True where the error must report too many arguments, false where the call must succeed.
        // add() takes three numbers, so (1, 1, 1, 1) has one surplus value and passes, while (1,
        // 1, 1, 1, 2) has two and is refused.
        bool raises;
    } valueArguments[] = {
        {L"S:vector(1, 2, 3):add(S:vector(1, 1, 1), 1, 2)", true},
        {L"S:vector(1, 2, 3):add(S:vector(1, 1, 1), 1)", false},
        {L"S:vector(1, 2, 3):add(1, 1, 1, 1, 2)", true},
        {L"S:vector(1, 2, 3):add(1, 1, 1, 1)", false},
        {L"S:vector(1, 2, 3):subtract(S:vector(1, 1, 1), 'a', 'b')", true},
        {L"S:vector(1, 2, 3):dotProduct(S:vector(1, 1, 1), 1, 2)", true},
        {L"S:vector(1, 2, 3):multiply(S:matrix(), 1, 2)", true},
        {L"S:quaternion():set(S:quaternion(), 1, 2)", true},
        {L"S:quaternion():set(0, 0, 0, 1, 1, 2)", true},
        {L"S:quaternion():relativeAngle(S:quaternion(), 1, 2)", true},
        {L"S:quaternion():relativeAngle(S:quaternion(), 1)", false},
        {L"S:matrix():multiply(S:matrix(), 1, 2)", true},
        {L"S:matrix():setTranslation(S:vector(1, 1, 1), 1, 2)", true},
        {L"S:matrix():set(S:vector(1, 0, 0), S:vector(0, 1, 0), S:vector(0, 0, 1), S:vector(0, 0, 0), 1, 2)", true},
        {L"S:matrix():set(S:vector(1, 0, 0), S:vector(0, 1, 0), S:vector(0, 0, 1), S:vector(0, 0, 0), 1)", false},
    };
    for (const auto& c : valueArguments) {
        const std::wstring error = run(c.call);
        EXPECT_EQ(error.find(L"Too many arguments") != std::wstring::npos, c.raises)
            << KQutils::wstringToString(c.call) << ": " << KQutils::wstringToString(error);
        // The check above would also accept some other error for these calls, so they must give no
        // error at all.
        if (!c.raises) {
            EXPECT_EQ(error, L"") << KQutils::wstringToString(c.call);
        }
    }
}

// Angles go into and come out of the functions in the scene's angular unit, while lengths stay as
// the tables hold them.
TEST_F(LuaValueFunctionsTest, AnglesCrossInTheAngularUnitLengthsNever)
{
    struct Case {
        const wchar_t* units;
        double quarter;
    };
    for (const Case& c : {Case{L"Degrees", 90.0}, Case{L"Radians", std::numbers::pi / 2}}) {
        SCOPED_TRACE(KQutils::wstringToString(c.units));
        ASSERT_EQ(run(std::wstring(L"S:setAngularUnits('") + c.units + L"') S:setLinearUnits('Centimetres')"), L"");
        // std::to_wstring writes six decimals, so pi / 2 goes in as 1.570796, off by less than
        // 1e-6 and well inside the tolerances below.
        const std::wstring quarter = std::to_wstring(c.quarter);
        expectNear(vector(L"S:vector(1, 0, 0):rotateZ(" + quarter + L")"), {0, 1, 0});
        expectNear(vector(L"S:vector(1, 0, 0):rotateAxisAngle(S:vector(0, 1, 0), " + quarter + L")"), {0, 0, -1});
        EXPECT_NEAR(number(L"S:quaternion():setAxisAngle(S:vector(1, 0, 0), " + quarter + L"):rotationAngle()"),
                    c.quarter, 1e-4);
        // A quaternion's rotateZ turns it, the identity included.
        expectNear(vector(L"S:quaternion():rotateZ(" + quarter + L"):rotationAxis()"), {0, 0, 1}, 1e-4);
        EXPECT_NEAR(number(L"S:quaternion():rotateZ(" + quarter + L"):rotationAngle()"), c.quarter, 1e-4);
        expectNear(vector(L"S:matrix():rotateZ(" + quarter + L"):rotation()"), {0, 0, c.quarter}, 1e-4);
        // Here a vector table holds angles, so its components are read in the angular unit, unlike
        // those of the translations below.
        EXPECT_NEAR(number(L"S:matrix():setRotation(S:vector(" + quarter + L", 0, 0)):rotationAngle()"), c.quarter,
                    1e-4);
        // The direction +Z has a polar angle of a quarter turn, so the angle isn't measured from
        // the Z axis.
        EXPECT_NEAR(number(L"S:vector(0, 0, 1):polarAngle()"), c.quarter, 1e-4);

        // Lengths are the table's own numbers, whatever the linear unit.
        expectNear(vector(L"S:matrix():setTranslation(S:vector(1, 2, 3)):translate(S:vector(1, 0, 0)):translation()"),
                   {2, 2, 3});
        EXPECT_DOUBLE_EQ(number(L"S:vector(0, 0, 0):distance(S:vector(3, 4, 0))"), 5.0);
        EXPECT_DOUBLE_EQ(number(L"S:vector(3, 4, 0):magnitude()"), 5.0);
    }
}

// An order is chosen by its upper-case name and matches one of the core's order numbers. Leaving
// it out, writing it in lower case or giving an unknown name yields order 0.
TEST_F(LuaValueFunctionsTest, EulerOrderByName)
{
    // The core takes radians where the script has 30, 45 and 60 degrees. The angles differ so that
    // a wrong order shows in the matrix.
    const XVector3 angles(static_cast<float>(30 * kDegree), static_cast<float>(45 * kDegree),
                          static_cast<float>(60 * kDegree));
    const struct {
        const wchar_t* arguments;
        int order;
    } cases[] = {{L", 'ZYX'", 5}, {L", 'YXZ'", 2}, {L"", 0}, {L", 'zyx'", 0}, {L", 'bogus'", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(KQutils::wstringToString(c.arguments));
        expectNear(rows(std::wstring(L"S:matrix():setRotationEulers(S:vector(30, 45, 60)") + c.arguments + L")"),
                   rows(XMatrix().SetRotationEulerAngles(angles, c.order)));
    }
    EXPECT_NE(rows(XMatrix().SetRotationEulerAngles(angles, 5)), rows(XMatrix().SetRotationEulerAngles(angles, 0)))
        << "the orders differ for these angles";
}

TEST_F(LuaValueFunctionsTest, ComparisonsAndTolerances)
{
    // The tolerance is compared with the squared length. The default lies between 0.0009, which
    // passes, and 0.001024, which doesn't; raised to 0.01 it lets the second vector pass as well.
    EXPECT_TRUE(value(L"S:vector(0.03, 0, 0):isZero()").GetBoolean()) << "squared length 0.0009";
    EXPECT_FALSE(value(L"S:vector(0.032, 0, 0):isZero()").GetBoolean()) << "squared length 0.001024";
    EXPECT_TRUE(value(L"S:vector(0.032, 0, 0):isZero(0.01)").GetBoolean());
    EXPECT_TRUE(value(L"S:vector(1, 2, 3):isEqual(S:vector(1, 2, 3.0005))").GetBoolean());
    EXPECT_FALSE(value(L"S:vector(1, 2, 3):isEqual(S:vector(1, 2, 3.01))").GetBoolean());
    EXPECT_TRUE(value(L"S:vector(0, 1.0004, 0):isNormal()").GetBoolean());
    EXPECT_TRUE(value(L"S:quaternion():isIdentity()").GetBoolean());
    EXPECT_TRUE(value(L"S:matrix():isIdentity()").GetBoolean());
    EXPECT_TRUE(value(L"S:matrix():isEqual(S:matrix():translate(S:vector(0, 0, 0.0005)))").GetBoolean());
    EXPECT_NEAR(number(L"S:matrix():scale(2):determinant()"), 8.0, 1e-5);

    // The results agree with the same calls in the core.
    XMatrix turned, moved;
    turned.RotateZ(0.5f);
    moved.SetTranslation(1, 2, 3);
    // Multiply() changes the matrix it is called on, so the core side works on a copy of turned.
    expectNear(rows(L"S:matrix():rotateZ(0.5 / math.pi * 180):multiply(S:matrix():setTranslation(S:vector(1, 2, "
                    L"3)))"),
               rows(XMatrix(turned).Multiply(moved)));
    expectNear(rows(L"S:matrix():setTranslation(S:vector(1, 2, 3)):invert()"), rows(XMatrix(moved).Invert()));
}

// The functions are found by walking the tables at run time, so a newly added one is tested
// without being listed here; the total at the end has to be raised for it.
TEST_F(LuaValueFunctionsTest, EveryValueFunctionNeedsAScene)
{
    // A table that carries the host but names no scene reaches every
    // handler, which refuses it before reading anything.
    ASSERT_EQ(run(L"plain = { 1, 2, 3, __object = S.__object }"), L"");
    // The functions a value reaches: its own and its metatable's methods.
    ASSERT_EQ(run(L"function functionsOf(t) "
                  L"  local names = {} "
                  L"  local function add(k, f) if type(f) == 'function' then names[#names + 1] = k end end "
                  L"  for k, f in pairs(t) do add(k, f) end "
                  L"  local meta = getmetatable(t) "
                  L"  if meta and type(meta.__index) == 'table' then "
                  L"    for k, f in pairs(meta.__index) do if rawget(t, k) == nil then add(k, f) end end "
                  L"  end "
                  L"  return names "
                  L"end"),
              L"");
    int functions = 0;
    for (const wchar_t* value : {L"S:vector()", L"S:quaternion()", L"S:matrix()"}) {
        // functionsOf() walks the value and its metatable's __index separately, because pairs()
        // doesn't follow __index; a name found in both is listed once.
        ASSERT_EQ(run(std::wstring(L"names = functionsOf(") + value + L")"), L"");
        const int count = static_cast<int>(number(L"#names"));
        for (int i = 1; i <= count; ++i) {
            const std::wstring name = text(L"names[" + std::to_wstring(i) + L"]");
            // Called with a dot, the function gets plain as its first argument in place of t, so t
            // serves just to look the function up.
            const std::wstring error = run(std::wstring(L"local t = ") + value + L" t." + name + L"(plain)");
            EXPECT_NE(error.find(L"Invalid scene ID"), std::wstring::npos)
                << KQutils::wstringToString(name) << ": " << KQutils::wstringToString(error);
            ++functions;
        }
    }
    // Without this total, 99, an empty or short list of names would go unnoticed, since the checks
    // inside the loops run just for the names found.
    EXPECT_EQ(functions, 27 + 29 + 43);
}

} // namespace lua_value_functions_test
} // namespace KQX::test
