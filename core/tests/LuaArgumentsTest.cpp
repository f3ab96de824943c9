/*
 * Checks how OpenLuaHost::extractLuaArguments turns the arguments of a Lua call into typed C++
 * outputs. Concept checks settle at compile time which output combinations resolve. At run time a
 * global Lua function, probe, hands its live state to a reader lambda: the fixture stores the
 * lambda in a member that the C closure reaches by pointer, then runs a line of Lua that calls it,
 * and results come back through the lambda's captures. One group of tests compares the reader with
 * a second reading built on LuaArgumentProcessor over a grid of values, and the other tests check
 * fixed inputs for each kind of output.
 */
#include "core/tests/LuaTestSupport.h"

#include "core/animation/XDropOff.h"
#include "core/application/XScene.h"
#include "core/application/XSettings.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XJoint.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"

#include <lua5.1/lua.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <concepts>
#include <functional>
#include <list>
#include <tuple>

namespace KQX::test {
namespace lua_arguments_test {

// Every reader of the interface resolves: the one general reader covers the
// plain combinations, the special forms the rest.
using String = std::wstring;
using StringList = std::vector<std::wstring>;
using FloatArray = KQutils::Vector<float>;
using FloatList = std::list<float>;
using IntList = std::list<int>;
using IntArray = KQutils::Vector<int>;
// The requires expression is never evaluated, so the null state is harmless here: only overload
// resolution is tested. Outputs are lvalues, as in real calls, the host is const, and the return
// type must be exactly bool.
template <typename... Outputs>
concept Readable = requires(const OpenLuaHost& host, Outputs&... outputs)
{
    {
        host.extractLuaArguments(nullptr, true, outputs...)
        } -> std::same_as<bool>;
};
// The order of the types is the order of the Lua arguments, so a pair such as int, float and its
// reverse are separate entries. They are joined into one condition, and a single combination that
// stops resolving breaks the build.
static_assert(Readable<int> && Readable<bool> && Readable<float> && Readable<String> && Readable<LuaPlus::LuaObject> &&
              Readable<XObject> && Readable<XAttribute> && Readable<StringList> && Readable<XVector3> &&
              Readable<XQuaternion> && Readable<XMatrix> && Readable<FloatArray> && Readable<StringList, String> &&
              Readable<String, String> && Readable<int, float> && Readable<float, int> && Readable<int, String> &&
              Readable<String, bool> && Readable<float, String> && Readable<String, int> && Readable<int, int> &&
              Readable<int, bool> && Readable<bool, int> && Readable<int, LuaPlus::LuaObject> &&
              Readable<String, LuaPlus::LuaObject> && Readable<LuaPlus::LuaObject, int> && Readable<float, float> &&
              Readable<float, XVector3> && Readable<XVector3, float> && Readable<int, XVector3> &&
              Readable<XVector3, XVector3> && Readable<XVector3, String> && Readable<float, XQuaternion> &&
              Readable<XQuaternion, float> && Readable<XQuaternion, XVector3> && Readable<String, XVector3> &&
              Readable<XQuaternion, XQuaternion> && Readable<XMatrix, XMatrix> && Readable<XMatrix, float> &&
              Readable<float, XVector3, XVector3> && Readable<XVector3, XVector3, XVector3> &&
              Readable<float, XQuaternion, XQuaternion> && Readable<XQuaternion, XQuaternion, XQuaternion> &&
              Readable<FloatList, XDropOff, XVector3> && Readable<IntList, XDropOff, XVector3> &&
              Readable<XVector3, float, XDropOff> && Readable<XVector3, XDropOff, XVector3> &&
              Readable<FloatList, XDropOff, XQuaternion> && Readable<IntList, XDropOff, XQuaternion> &&
              Readable<XVector3, XDropOff, XQuaternion> && Readable<FloatList, XDropOff, float> &&
              Readable<IntList, XDropOff, float> && Readable<IntArray, XDropOff, float> &&
              Readable<XVector3, XDropOff, float> && Readable<float, float, float> && Readable<int, float, float> &&
              Readable<String, String, float> && Readable<float, XQuaternion, XVector3> &&
              Readable<XVector3, XVector3, float> && Readable<XVector3, XQuaternion, XVector3> &&
              Readable<XQuaternion, XQuaternion, float> && Readable<float, XVector3, XVector3, XVector3> &&
              Readable<FloatList, XDropOff, XMatrix, XVector3> && Readable<IntList, XDropOff, XMatrix, XVector3> &&
              Readable<FloatList, XDropOff, XVector3, bool> && Readable<IntList, XDropOff, XVector3, bool> &&
              Readable<XVector3, float, XDropOff, XVector3> && Readable<int, XVector3, float, XDropOff> &&
              Readable<XVector3, XDropOff, XMatrix, XVector3> && Readable<XVector3, float, XDropOff, XQuaternion> &&
              Readable<XVector3, float, XDropOff, float> && Readable<XObject, float, float, float> &&
              Readable<float, float, float, float> && Readable<int, int, float, float> &&
              Readable<String, float, float, float> && Readable<String, String, float, float> &&
              Readable<float, XQuaternion, XQuaternion, XQuaternion> &&
              Readable<float, XVector3, XQuaternion, XVector3> && Readable<int, IntArray, XDropOff, float> &&
              Readable<XVector3, float, XDropOff, XMatrix, XVector3> && Readable<int, float, int, int, int> &&
              Readable<String, String, String, float, float> && Readable<float, float, float, float, float, float> &&
              Readable<String, String, String, float, float, float> && Readable<int, int, float, float, float, float> &&
              Readable<String, float, float, float, float, float, float>);
// These come out false instead of stopping the build only because the reader rejects them in its
// signature; a check inside its body would not be seen by the concept. XObject resolves alone and
// before three floats, but not after an int.
static_assert(!Readable<double> && !Readable<int, StringList> && !Readable<int, XObject>,
              "outputs outside the family do not resolve");

/// The Lua global "probe": runs the test's reader inside a real Lua call. In
/// the method form it pushes a copy of its first argument first, as the
/// core's dispatcher does before a handler runs.
struct Probe {
    // Must be set before Lua calls the probe, since invoking an empty std::function throws.
    std::function<void(LuaPlus::LuaState*)> read;
    // Says both whether the callback duplicates the receiver and, through the reader lambda, which
    // form extractLuaArguments is told to expect. The two must agree, or the count of surplus
    // arguments is off by the copy.
    bool methodForm = true;
};

// Finds its Probe through the closure's first upvalue, so no C++ global is needed. In the method
// form, probe(R, 1, 2) reaches the reader with R, 1, 2, R on the stack. Index 1 must exist for
// that copy, which holds because call() passes R whenever the method form is on. It returns no Lua
// results; what was read leaves through the reader's captures.
int callProbe(lua_State* L)
{
    auto* probe = static_cast<Probe*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (probe->methodForm)
        lua_pushvalue(L, 1);
    // The wrapper is a local around the running state, so a reader must not keep the pointer after
    // it returns.
    LuaPlus::LuaState view(L);
    probe->read(&view);
    return 0;
}

// Gives each test a Lua host with the probe installed and an empty table R as receiver. Lua holds
// only a raw pointer to the member probe, so the global may be called only while the fixture
// lives.
class LuaArgumentsTest : public LuaHostFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the next line already asks for the host's
        // state.
        LuaHostFixture::SetUp();
        lua_State* L = state()->GetCState();
        lua_pushlightuserdata(L, &probe);
        // Pops the light userdata and binds it as upvalue 1, the slot that callProbe reads.
        lua_pushcclosure(L, &callProbe, 1);
        lua_setglobal(L, "probe");
        ASSERT_EQ(run(L"R = {}"), L"");
    }

    /// Calls the probe with the Lua argument list `arguments` (method form
    /// on the table R unless `methodForm` is false), reading with `read`;
    /// the Lua error, empty when none.
    template <typename Read>
    std::wstring call(const std::wstring& arguments, Read read, bool methodForm = true)
    {
        // Flag and reader are in place before the script runs. The lambda refers to this
        // function's parameters, which is enough because run() finishes the Lua call before call()
        // returns; the probe must not be called from Lua outside call().
        probe.methodForm = methodForm;
        probe.read = [&](LuaPlus::LuaState* L) { read(L, methodForm); };
        // An empty argument list needs the receiver without its comma: probe(R) parses, while
        // probe(R, ) would be a Lua syntax error.
        const std::wstring receiver = methodForm ? (arguments.empty() ? L"R" : L"R, ") : L"";
        return run(L"probe(" + receiver + arguments + L")");
    }

    std::wstring pushedGlobal(const std::wstring& name, const XObject& object)
    {
        // PushObject leaves one value on the stack and popObject takes it off again, so the stack
        // is level afterwards. EXPECT is used since the ASSERT macros need a function that returns
        // void.
        EXPECT_EQ(host->PushObject(state(), object), 1);
        lua->GetGlobals().SetObject(name, popObject(state()));
        return name;
    }

    static bool contains(const std::wstring& text, const std::wstring& part)
    {
        return text.find(part) != std::wstring::npos;
    }

    Probe probe;
};

// With two outputs the method form accepts up to three written arguments and raises at four, while
// the plain form accepts two and raises at three.
TEST_F(LuaArgumentsTest, SurplusArgumentsInTheMethodAndPlainForms)
{
    struct Case {
        bool methodForm;
        std::wstring arguments;
        bool raises;
    };
    const Case cases[] = {
        {true, L"1, 2", false},      {true, L"1, 2, 3", false}, // one surplus passes unread
        {true, L"1, 2, 3, 4", true}, {false, L"1, 2", false},   {false, L"1, 2, 3", true}, {true, L"", false},
    };
    for (const Case& c : cases) {
        // Minus one occurs in no argument list, so an output that was never written can be told
        // from one that was read.
        int first = -1;
        int second = -1;
        const std::wstring error = call(
            c.arguments,
            [&](LuaPlus::LuaState* L, bool method) { host->extractLuaArguments(L, method, first, second); },
            c.methodForm);
        const std::string label = KQutils::wstringToString(c.arguments) + (c.methodForm ? " method" : " plain");
        // Only the phrase is looked for, as the rest of the message is not what this test is
        // about. A call without error gives an empty text, which does not contain it.
        EXPECT_EQ(contains(error, L"Too many arguments"), c.raises) << label << ": " << KQutils::wstringToString(error);
        if (c.raises) {
            EXPECT_EQ(first, -1) << label << ": nothing is read after the error";
        } else if (!c.arguments.empty()) {
            EXPECT_EQ(first, 1) << label;
            EXPECT_EQ(second, 2) << label;
        } else {
            EXPECT_EQ(first, -1) << label << ": missing arguments keep their defaults";
        }
    }
}

// ---- The general reader against the argument processor ------------------------

// The argument processor's reading of a call, as the typed reader once
// bound it: one optional position per output (and the unread one of the
// method form), each read with the processor's getter; table outputs are
// converted only when every one of them is a table.
bool processorGet(const wxUtils::LuaArgumentProcessor& a, const wchar_t* name, int& out)
{
    // The overloads differ only in the getter they call, so readWithProcessor can let the type of
    // each output choose. The getter's own answer is passed on, because it becomes the result when
    // there is just one output.
    return a.getArgAsInt(name, out);
}
bool processorGet(const wxUtils::LuaArgumentProcessor& a, const wchar_t* name, bool& out)
{
    return a.getArgAsBool(name, out);
}
bool processorGet(const wxUtils::LuaArgumentProcessor& a, const wchar_t* name, float& out)
{
    return a.getArgAsFloat(name, out);
}
bool processorGet(const wxUtils::LuaArgumentProcessor& a, const wchar_t* name, std::wstring& out)
{
    return a.getArgAsString(name, out);
}
bool processorGet(const wxUtils::LuaArgumentProcessor& a, const wchar_t* name, LuaPlus::LuaObject& out)
{
    return a.getArgAsLuaObject(name, out);
}

// The reference that the general reader is measured against. It declares the positions, processes
// the call, writes the scalars at once and sets the vector tables aside, then converts these in a
// second pass if all of them are tables. Output types are limited to XVector3 and those with a
// processorGet overload; another type does not compile.
template <typename... Outputs>
bool readWithProcessor(OpenLuaHost& host, LuaPlus::LuaState* L, bool method, Outputs&... outputs)
{
    wxUtils::LuaArgumentProcessor arguments(method, false);
    // The names only link a declared position to its getter call below, so both loops must take
    // them from the same array at the same index.
    for (std::size_t i = 0; i < sizeof...(Outputs); ++i)
        arguments.addOptionalArgument(std::wstring(XScriptBase::ArgumentNames[i]));
    // Makes room for one surplus argument in the method form. No getter asks for it, so with two
    // outputs a third argument is accepted and ignored.
    if (method)
        arguments.addOptionalArgument(std::wstring(L"(unread)"));
    // All positions have to be declared before this call, and the getters are of use only after
    // it.
    arguments.process(L);
    std::size_t position = 0;
    bool allTables = true;
    bool taken = false;
    // Indexed by output position, so the entries that belong to scalar outputs simply stay
    // unbound.
    std::vector<LuaPlus::LuaObject> tables(sizeof...(Outputs));
    (
        [&](auto& output) {
            const wchar_t* name = XScriptBase::ArgumentNames[position];
            if constexpr (std::is_same_v<std::remove_reference_t<decltype(output)>, XVector3>) {
                arguments.getArgAsLuaObject(name, tables[position]);
                // A missing argument is no table either, so one absent vector is enough to block
                // the conversion of the others.
                allTables = allTables && tables[position].IsTable();
            } else {
                // Overwritten by each scalar in turn, which does no harm because the value is used
                // only when there is a single output.
                taken = processorGet(arguments, name, output);
            }
            ++position;
        }(outputs),
        ...);
    constexpr bool hasTables = (std::is_same_v<Outputs, XVector3> || ...);
    // Without vectors, a single output reports whether it was taken, and several outputs report
    // true whatever was found. Reading 2.5 into one int gives false, while reading an int and a
    // float from an empty list gives true.
    if constexpr (!hasTables)
        return sizeof...(Outputs) == 1 ? taken : true;
    // The scalars have already been written here. For vector, float, vector from ({}, 3, 5) the
    // float becomes 3, both vectors keep their defaults and the result is false.
    if (!allTables)
        return false;
    // Both passes share the counter, so it must restart or the second pass would look past the
    // stored tables.
    position = 0;
    (
        [&](auto& output) {
            if constexpr (std::is_same_v<std::remove_reference_t<decltype(output)>, XVector3>)
                host.extractVector3FromTable(tables[position], output);
            ++position;
        }(outputs),
        ...);
    return true;
}

// One overload for each output type under comparison. Equality is exact, since both readers start
// from the same Lua number and should convert it in the same way.
bool sameOutput(int a, int b) { return a == b; }
bool sameOutput(bool a, bool b) { return a == b; }
// NaN differs from itself, so without the second test two equal readings of 0/0 would count as a
// disagreement.
bool sameOutput(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool sameOutput(const std::wstring& a, const std::wstring& b) { return a == b; }
bool sameOutput(const XVector3& a, const XVector3& b) { return a == b; }
bool sameOutput(const LuaPlus::LuaObject& a, const LuaPlus::LuaObject& b)
{
    // An unbound object stands for an output that was never written, which must not pass for one
    // that holds nil.
    if (a.IsBound() != b.IsBound())
        return false;
    // Both are unbound here, and there is no value or Lua state to compare, so the rest must not
    // be reached.
    if (!a.IsBound())
        return true;
    // Each call evaluates its arguments afresh: tables compare by their
    // entries' count, numbers by value (NaN as NaN), the rest as Lua values.
    if (a.IsTable() || b.IsTable())
        return a.IsTable() && b.IsTable() && a.GetTableCount() == b.GetTableCount();
    // Narrowing to float reuses the NaN rule above; numbers that round to the same float count as
    // equal.
    if (a.IsNumber() || b.IsNumber())
        return a.IsNumber() && b.IsNumber() &&
               sameOutput(static_cast<float>(a.GetNumber()), static_cast<float>(b.GetNumber()));
    lua_State* L = a.GetCState();
    // Both values go onto the stack of the first object's state, so they must come from the same
    // Lua state. The raw comparison runs no metamethods, and the pop afterwards leaves the stack
    // as it was.
    a.Push(L);
    b.Push(L);
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

/// One Lua value of every type and the edges of each reading: integral and
/// fractional numbers, numbers beyond the int range, infinity and NaN,
/// strings that look like numbers or hold UTF-8 and a zero byte, tables
/// with and without vector fields, a function.
const std::wstring kValues[] = {
    L"nil", L"true", L"false", L"3",           L"-2",    L"2.5",     L"4294967297", L"-1e300",
    L"1/0", L"0/0",  L"'5'",   L"'joint|hip'", L"'é→ü'", L"'a\\0b'", L"{}",         L"{ x = 1, y = 2, z = 3 }",
    L"R",   L"print"};

// Every argument list is run as two separate Lua calls, one for each reader, and any difference in
// what they leave behind fails the test.
class ReadersAgreeTest : public LuaArgumentsTest {
protected:
    /// Reads argument lists of 0 to two more values than `defaults` has
    /// outputs, in both forms, with the general reader and with the
    /// processor, from the same defaults: the same outputs, results and
    /// error texts.
    template <typename... Outputs>
    void expectReadersAgree(const char* outputsName, const std::tuple<Outputs...>& defaults)
    {
        constexpr int valueCount = static_cast<int>(std::size(kValues));
        for (const bool method : {true, false}) {
            // Two beyond the number of outputs is enough to cross the limit in both forms: for one
            // output the plain form raises from two arguments on and the method form from three.
            for (int count = 0; count <= static_cast<int>(sizeof...(Outputs)) + 2; ++count) {
                for (int start = 0; start < valueCount; ++start) {
                    std::wstring list;
                    // The step of 7 shares no factor with the 18 values, so a list does not repeat
                    // a value. As start runs over the whole table, each value also appears at each
                    // position. Start 0 with three arguments gives the indices 0, 7 and 14: nil,
                    // -1e300 and an empty table.
                    for (int k = 0; k < count; ++k)
                        list += (k ? L", " : L"") + kValues[(start + 7 * k) % valueCount];
                    expectAgreement(outputsName, list, method, defaults);
                }
            }
        }
    }

    template <typename... Outputs>
    void expectAgreement(const char* outputsName, const std::wstring& list, bool method,
                         const std::tuple<Outputs...>& defaults)
    {
        // Each reader gets its own copy, so neither can cover up a write that the other one
        // missed.
        std::tuple<Outputs...> fast = defaults;
        std::tuple<Outputs...> general = defaults;
        bool fastResult = false;
        bool generalResult = false;
        const std::wstring fastError = call(
            list,
            [&](LuaPlus::LuaState* L, bool m) {
                // std::apply passes the tuple's elements as lvalues, so the reader writes straight
                // into the tuple. If the call raises, this assignment never happens and the result
                // stays false, as it does for the processor.
                fastResult = std::apply([&](auto&... o) { return host->extractLuaArguments(L, m, o...); }, fast);
            },
            method);
        const std::wstring generalError = call(
            list,
            [&](LuaPlus::LuaState* L, bool m) {
                generalResult = std::apply([&](auto&... o) { return readWithProcessor(*host, L, m, o...); }, general);
            },
            method);
        const std::string label = std::string(outputsName) + " from (" + KQutils::wstringToString(list) + ")" +
                                  (method ? " method" : " plain");
        EXPECT_EQ(fastError, generalError) << label;
        EXPECT_EQ(fastResult, generalResult) << label;
        // Nested applies open both tuples at once, and the fold compares them element by element.
        // Outputs are compared after errors too, so a reader that wrote something before raising
        // is noticed.
        const bool same = std::apply(
            [&](const auto&... f) {
                return std::apply([&](const auto&... g) { return (sameOutput(f, g) && ...); }, general);
            },
            fast);
        EXPECT_TRUE(same) << label;
    }
};

TEST_F(ReadersAgreeTest, EveryKindEveryValueAndTheCountErrors)
{
    // Nines and minus sevens do not occur among the values, which makes a kept default
    // recognisable. The bool starts as true alone and as false in the mixed list, so a missed
    // write of either value shows in one of them.
    const XVector3 nines(9.0f, 9.0f, 9.0f);
    expectReadersAgree("int", std::tuple<int>{-7});
    expectReadersAgree("bool", std::tuple<bool>{true});
    expectReadersAgree("float", std::tuple<float>{-7.0f});
    expectReadersAgree("string", std::tuple<std::wstring>{L"default"});
    expectReadersAgree("value", std::tuple<LuaPlus::LuaObject>{});
    expectReadersAgree("int, bool, float, string, value",
                       std::tuple<int, bool, float, std::wstring, LuaPlus::LuaObject>{-7, false, -7.0f, L"d", {}});
    // The scalar between two vectors covers the case where a table output fails but the float must
    // still be written.
    expectReadersAgree("vector, float, vector", std::tuple<XVector3, float, XVector3>{nines, -7.0f, nines});
}

TEST_F(LuaArgumentsTest, ScalarsKeepTheirDefaultsWhenMissingOrOfAnotherKind)
{
    float a = 7.0f, b = 7.0f, c = 7.0f;
    bool result = false;
    // Three outputs but two arguments: the third keeps its 7, and the result is still true.
    EXPECT_EQ(call(L"1, 2", [&](LuaPlus::LuaState* L, bool m) { result = host->extractLuaArguments(L, m, a, b, c); }),
              L"");
    EXPECT_TRUE(result);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(c, 7.0f);

    struct Case {
        std::wstring argument;
        bool intTaken;
        int intValue;
    };
    // A fraction is refused instead of being cut to 2, and the string '4' is not converted
    // although Lua itself would coerce it in arithmetic. A refused value leaves the 9 in place.
    for (const Case& k : {Case{L"3", true, 3}, Case{L"2.5", false, 9}, Case{L"'4'", false, 9}, Case{L"true", false, 9},
                          Case{L"", false, 9}}) {
        int value = 9;
        call(k.argument, [&](LuaPlus::LuaState* L, bool m) { result = host->extractLuaArguments(L, m, value); });
        EXPECT_EQ(result, k.intTaken) << KQutils::wstringToString(k.argument);
        EXPECT_EQ(value, k.intValue) << KQutils::wstringToString(k.argument);
    }

    std::wstring text = L"default";
    bool flag = true;
    EXPECT_EQ(
        call(L"5, 1", [&](LuaPlus::LuaState* L, bool m) { result = host->extractLuaArguments(L, m, text, flag); }),
        L"");
    EXPECT_TRUE(result) << "several scalars always answer true";
    EXPECT_EQ(text, L"default") << "a number is no string";
    EXPECT_TRUE(flag);

    LuaPlus::LuaObject any;
    // An explicit nil counts as a value for this kind of output: the result is true, and the
    // object is bound to nil instead of staying unbound.
    EXPECT_EQ(call(L"nil", [&](LuaPlus::LuaState* L, bool m) { result = host->extractLuaArguments(L, m, any); }), L"");
    EXPECT_TRUE(result);
    EXPECT_TRUE(any.IsNil());

    // Called directly, without the probe, because inside a Lua call there is always a state.
    int untouched = 5;
    EXPECT_FALSE(host->extractLuaArguments(nullptr, true, untouched)) << "no state: nothing read";
    EXPECT_EQ(untouched, 5);
}

TEST_F(LuaArgumentsTest, TableKindsAreConvertedOnlyWhenAllAreTables)
{
    const XVector3 unchanged(9.0f, 9.0f, 9.0f);
    bool result = true;

    float f = 0.0f;
    XVector3 v = unchanged;
    // The vector's argument is missing, which makes the result false, yet the float before it is
    // kept.
    call(L"5", [&](LuaPlus::LuaState* L, bool m) { result = host->extractLuaArguments(L, m, f, v); });
    EXPECT_FALSE(result);
    EXPECT_EQ(f, 5.0f) << "scalars are written whatever the result";
    EXPECT_EQ(v, unchanged);

    XVector3 first = unchanged, second = unchanged;
    // With two vectors only, the table in front is not converted once the second argument turns
    // out to be a number.
    call(L"{ x = 1 }, 3",
         [&](LuaPlus::LuaState* L, bool m) { result = host->extractLuaArguments(L, m, first, second); });
    EXPECT_FALSE(result);
    EXPECT_EQ(first, unchanged) << "no table output is written unless all are tables";

    // A leading float selects a form with another rule: the first vector is already written when
    // the second one fails. Fields absent from the table read as zero, so { x = 1 } becomes (1, 0,
    // 0).
    call(L"1, { x = 1 }, 3",
         [&](LuaPlus::LuaState* L, bool m) { result = host->extractLuaArguments(L, m, f, first, second); });
    EXPECT_FALSE(result);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(first, XVector3(1.0f, 0.0f, 0.0f)) << "the one-at-a-time form writes the vectors before the gap";
    EXPECT_EQ(second, unchanged);

    XQuaternion q1, q2;
    float t = 0.0f;
    // A table without w reads w as 0, not 1, so { x = 1 } is (1, 0, 0, 0), and only { w = 1 }
    // gives the identity.
    call(L"{ x = 1 }, { w = 1 }, 0.5",
         [&](LuaPlus::LuaState* L, bool m) { result = host->extractLuaArguments(L, m, q1, q2, t); });
    EXPECT_TRUE(result);
    EXPECT_EQ(q1, XQuaternion(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(q2.IsIdentity());
    EXPECT_EQ(t, 0.5f);

    XMatrix m1, m2;
    // Sixteen numbers fill the matrix axis by axis, four at a time, with the translation in the
    // last group: entries 13 to 15 are 4, 5 and 6.
    call(L"{ 1,0,0,0, 0,1,0,0, 0,0,1,0, 4,5,6,1 }, { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1 }",
         [&](LuaPlus::LuaState* L, bool m) { result = host->extractLuaArguments(L, m, m1, m2); });
    EXPECT_TRUE(result);
    EXPECT_EQ(m1.Translation(), XVector3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(m2.XAxis(), XVector3(2.0f, 0.0f, 0.0f));

    std::list<float> parameters;
    std::list<int> indices;
    XDropOff dropOff;
    XVector3 offset;
    // The string inside the number list is skipped without failing the read, which leaves two
    // entries. In the drop-off table the first entry is the range and the fourth the name of the
    // mode.
    call(L"{ 0.5, 'x', 2 }, { 3, 0.25, 0.75, 'CurveDropoff' }, { y = 2 }",
         [&](LuaPlus::LuaState* L, bool m) { result = host->extractLuaArguments(L, m, parameters, dropOff, offset); });
    EXPECT_TRUE(result);
    EXPECT_EQ(parameters, (std::list<float>{0.5f, 2.0f}));
    EXPECT_EQ(dropOff.m_range, 3.0f);
    EXPECT_EQ(dropOff.m_mode, XDropOff::CurveDropoff);
    EXPECT_EQ(offset, XVector3(0.0f, 2.0f, 0.0f));
    // Integers are cut toward zero: 1.7 gives 1 and -2.2 gives -2, where rounding down would give
    // -3. The range of 3 checked below comes from the previous call, so the order of the two
    // matters.
    call(L"{ 1.7, -2.2 }, {}, 0",
         [&](LuaPlus::LuaState* L, bool m) { result = host->extractLuaArguments(L, m, indices, dropOff, f); });
    EXPECT_TRUE(result);
    EXPECT_EQ(indices, (std::list<int>{1, -2}));
    EXPECT_EQ(dropOff.m_range, 3.0f) << "a drop-off table of another length changes nothing";
}

TEST_F(LuaArgumentsTest, VectorsQuaternionsAndMatricesFromTablesOrNumbers)
{
    const XVector3 unchanged(9.0f, 9.0f, 9.0f);
    struct VectorCase {
        std::wstring arguments;
        bool result;
        XVector3 expected;
    };
    // A single vector also accepts three loose numbers. A table in first place wins and the
    // numbers after it are ignored. Two numbers, or a string as the third, fail without writing
    // the components that were readable.
    for (const VectorCase& c : {VectorCase{L"1, 2, 3", true, XVector3(1.0f, 2.0f, 3.0f)},
                                VectorCase{L"{ x = 4, z = 6 }, 1, 2", true, XVector3(4.0f, 0.0f, 6.0f)},
                                VectorCase{L"1, 2", false, unchanged}, VectorCase{L"1, 2, 'z'", false, unchanged}}) {
        XVector3 v = unchanged;
        // Starts as the opposite of what is expected, so a reader that never ran cannot pass.
        bool result = !c.result;
        EXPECT_EQ(call(c.arguments, [&](LuaPlus::LuaState* L, bool m) { result = host->extractLuaArguments(L, m, v); }),
                  L"");
        EXPECT_EQ(result, c.result) << KQutils::wstringToString(c.arguments);
        EXPECT_EQ(v, c.expected) << KQutils::wstringToString(c.arguments);
    }

    XQuaternion q;
    // The length of (0, 0, 3, 4) is 5, which gives 0.6 and 0.8.
    call(L"0, 0, 3, 4", [&](LuaPlus::LuaState* L, bool m) { host->extractLuaArguments(L, m, q); });
    EXPECT_EQ(q, XQuaternion(0.0f, 0.0f, 0.6f, 0.8f)) << "four numbers are normalised";
    // A zero length cannot be divided by. The quaternion still holds 0.6 and 0.8 from the call
    // before, so the identity must really be written.
    call(L"0, 0, 0, 0", [&](LuaPlus::LuaState* L, bool m) { host->extractLuaArguments(L, m, q); });
    EXPECT_TRUE(q.IsIdentity()) << "four zeros read as the identity, as the table form does";

    const std::wstring sixteen = L"1,2,3,0, 4,5,6,0, 7,8,9,0, 10,11,12,1";
    XMatrix expected;
    expected.SetXAxis(1, 2, 3).SetYAxis(4, 5, 6).SetZAxis(7, 8, 9).SetTranslation(10, 11, 12);
    struct MatrixCase {
        std::wstring arguments;
        bool result;
    };
    // Three accepted spellings, then two failures: a boolean in the fourth place spoils all
    // sixteen numbers, and three numbers are too few.
    for (const MatrixCase& c :
         {MatrixCase{L"{ " + sixteen +
                         L" }, { x = 4, y = 5, z = 6 }, { x = 7, y = 8, z = 9 }, { x = 10, y = 11, z = 12 }",
                     true},
          MatrixCase{L"{ " + sixteen + L" }", true}, MatrixCase{sixteen, true},
          MatrixCase{L"1,2,3,true, 4,5,6,0, 7,8,9,0, 10,11,12,1", false}, MatrixCase{L"1, 2, 3", false}}) {
        XMatrix matrix;
        // Zero matches none of the accepted results, so a failed read can be shown to leave the
        // matrix alone.
        matrix.SetZero();
        bool result = !c.result;
        EXPECT_EQ(
            call(c.arguments, [&](LuaPlus::LuaState* L, bool m) { result = host->extractLuaArguments(L, m, matrix); }),
            L"");
        EXPECT_EQ(result, c.result) << KQutils::wstringToString(c.arguments);
        XMatrix zero;
        zero.SetZero();
        // Only the case of four tables both opens with a brace and contains named fields, so this
        // condition singles it out.
        if (c.result && c.arguments[0] == L'{' && c.arguments.find(L"x =") != std::wstring::npos) {
            // Four tables: each read with the vector form, so the first
            // (a full matrix table) gives (0, 0, 0) as the X axis.
            XMatrix fromVectors = expected;
            fromVectors.SetXAxis(0, 0, 0);
            EXPECT_EQ(matrix, fromVectors);
        } else {
            EXPECT_EQ(matrix, c.result ? expected : zero) << KQutils::wstringToString(c.arguments);
        }
    }
}

TEST_F(LuaArgumentsTest, ObjectsAndAttributesComeFromTheDatabaseTheirTableNames)
{
    XJoint joint;
    XJoint doomed;
    {
        XChangeBlock block(scene(), L"make");
        joint = XJoint(scene().CreateObject(XJoint::TypeID));
        doomed = XJoint(scene().CreateObject(XJoint::TypeID));
    }
    // Both tables are made while their objects exist. The one for doomed is deliberately kept past
    // the deletion below, so that a table with an outdated id can be read.
    pushedGlobal(L"J", joint);
    pushedGlobal(L"D", doomed);
    {
        XChangeBlock block(scene(), L"delete");
        XObject(doomed).Delete();
    }
    // This node lives in the settings database and not in the scene, so reading it shows that the
    // lookup is not tied to the scene.
    makeNode(app().Settings(), L"MakeThing", nullptr, L"CommandBase");
    const XObject command = app().Settings().Object(L"MakeThing");
    ASSERT_TRUE(command.IsValid());
    pushedGlobal(L"C", command);

    XObject read = joint;
    bool result = true;
    const auto readObject = [&](LuaPlus::LuaState* L, bool m) { result = host->extractLuaArguments(L, m, read); };
    // A table that does not describe an object raises a Lua error, while nil only makes the result
    // false.
    EXPECT_TRUE(contains(call(L"{ 'a|b', 'c' }", readObject), L"Invalid scene ID"));
    EXPECT_EQ(call(L"nil", readObject), L"");
    EXPECT_FALSE(result);
    EXPECT_TRUE(read.Is(joint)) << "nil leaves the object";

    // Cleared first, so that the joint found afterwards can only come from the Lua table.
    read = XObject();
    EXPECT_EQ(call(L"J", readObject), L"");
    EXPECT_TRUE(result);
    EXPECT_TRUE(read.Is(joint));
    // The result tells only that an object table was given. The object itself may be gone, so a
    // caller has to check IsValid as well.
    EXPECT_EQ(call(L"D", readObject), L"");
    EXPECT_TRUE(result) << "a deleted object's table still names an object id";
    EXPECT_FALSE(read.IsValid());
    EXPECT_EQ(call(L"C", readObject), L"");
    EXPECT_TRUE(read.Is(command)) << "objects of the settings database are read too";

    float a = 0.0f, b = 0.0f, c = 0.0f;
    read = joint;
    // Together with floats, an argument that is no object table does not fail the read: the result
    // is true and the joint stays.
    EXPECT_EQ(call(L"7, 1, 2, 3",
                   [&](LuaPlus::LuaState* L, bool m) { result = host->extractLuaArguments(L, m, read, a, b, c); }),
              L"");
    EXPECT_TRUE(result);
    EXPECT_TRUE(read.Is(joint)) << "a number is no object table";
    EXPECT_EQ(c, 3.0f);

    const XAttribute attribute(joint, L"TranslationX");
    ASSERT_TRUE(attribute.IsValid());
    ASSERT_EQ(host->pushAttributeOnToStack(state(), attribute), 1);
    lua->GetGlobals().SetObject(L"A", popObject(state()));
    XAttribute readAttribute;
    EXPECT_EQ(
        call(L"A", [&](LuaPlus::LuaState* L, bool m) { result = host->extractLuaArguments(L, m, readAttribute); }),
        L"");
    EXPECT_TRUE(result);
    EXPECT_TRUE(readAttribute.Is(attribute));
}

TEST_F(LuaArgumentsTest, StringListsAndFloatArrays)
{
    struct Case {
        std::wstring arguments;
        std::vector<std::wstring> expected;
    };
    // A table replaces the list and drops its empty strings, whereas a lone string is appended to
    // what is there. An empty string, a number or a boolean changes nothing, and the result is
    // true in all five cases.
    for (const Case& c : {Case{L"''", {L"kept"}}, Case{L"{ 'a', '', 'b' }", {L"a", L"b"}},
                          Case{L"'c'", {L"kept", L"c"}}, Case{L"3", {L"kept"}}, Case{L"true", {L"kept"}}}) {
        std::vector<std::wstring> list{L"kept"};
        bool result = false;
        EXPECT_EQ(
            call(c.arguments, [&](LuaPlus::LuaState* L, bool m) { result = host->extractLuaArguments(L, m, list); }),
            L"");
        EXPECT_TRUE(result);
        EXPECT_EQ(list, c.expected) << KQutils::wstringToString(c.arguments);
    }

    std::vector<std::wstring> list{L"kept"};
    std::wstring text;
    // Read together with a string, the list is taken over only if that string is not empty; the
    // next call differs in nothing else.
    call(L"{ 'a' }, ''", [&](LuaPlus::LuaState* L, bool m) { host->extractLuaArguments(L, m, list, text); });
    EXPECT_EQ(list, std::vector<std::wstring>{L"kept"}) << "an empty string leaves the list";
    call(L"{ 'a' }, 'name'", [&](LuaPlus::LuaState* L, bool m) { host->extractLuaArguments(L, m, list, text); });
    EXPECT_EQ(list, std::vector<std::wstring>{L"a"});
    EXPECT_EQ(text, L"name");

    KQutils::Vector<float> values{1.0f};
    bool result = true;
    // Unlike a scalar, the array does not keep its default: a missing argument empties it and
    // gives false.
    call(L"", [&](LuaPlus::LuaState* L, bool m) { result = host->extractLuaArguments(L, m, values); });
    EXPECT_FALSE(result);
    EXPECT_TRUE(values.empty());
    // The zero is kept as an entry, so the array has two values.
    call(L"{ 0, 2.5 }", [&](LuaPlus::LuaState* L, bool m) { result = host->extractLuaArguments(L, m, values); });
    EXPECT_TRUE(result);
    EXPECT_EQ(values, (KQutils::Vector<float>{0.0f, 2.5f}));
}

} // namespace lua_arguments_test
} // namespace KQX::test
