/*
 * Checks how LuaArgumentProcessor binds and reads the arguments of a Lua call, by running small
 * scripts against a real Lua state. The tests set the declare hook of the fixture's Bound and,
 * where values matter, its read hook, then run a script that calls f. Each such call builds a new
 * processor, lets declare name the arguments, processes the stack and hands the result to read.
 * Hooks that capture a test's locals do so by reference, so the scripts must run while those
 * locals live.
 */
#include "widgets/LuaArgumentProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lua_argument_processor_test {
using LuaPlus::LuaState;
using wxUtils::LuaArgumentProcessor;

// A bound function "f" whose declaration and reading each case sets; it
// records what the getters gave.
struct Bound {
    bool isObjectCall = false;
    bool allowTables = true;
    std::function<void(LuaArgumentProcessor&)> declare;
    std::function<void(const LuaArgumentProcessor&)> read;
    // Stays -1 until a call gets through process.
    int found = -1;

    // Declares before processing, since process matches the stack against the declared names.
    // declare must be set, because calling an empty std::function throws, while read may stay
    // empty. found is written only after process succeeds, so a call that does not fit leaves it
    // as it was.
    int call(LuaState* state)
    {
        LuaArgumentProcessor arguments(isObjectCall, allowTables);
        declare(arguments);
        if (!arguments.process(state))
            return 0;
        found = arguments.numArgs();
        if (read)
            read(arguments);
        return 0;
    }
};

class LuaArgumentProcessorTest : public ::testing::Test {
protected:
    // The tests change bound after this registration and the calls see the changes, so f works on
    // this very object, not on a copy.
    void SetUp() override { owner->GetGlobals().Register(L"f", bound, &Bound::call); }

    /// Runs `script`; answers the Lua error message, "" on success.
    std::wstring run(const std::wstring& script)
    {
        std::wstring error;
        return owner->DoString(script, &error) == 0 ? std::wstring() : error;
    }

    LuaPlus::LuaStateOwner owner;
    Bound bound;
};

// Plain functions, so that they fit both the function pointer in a test row and Bound::declare.
void requiredAndOptional(LuaArgumentProcessor& a)
{
    a.addRequiredArgument(L"a");
    a.addOptionalArgument(L"b");
}
void twoRequired(LuaArgumentProcessor& a)
{
    a.addRequiredArgument(L"a");
    a.addRequiredArgument(L"b");
}
void onePath(LuaArgumentProcessor& a) { a.addRequiredArgument(L"path"); }

TEST_F(LuaArgumentProcessorTest, CallsThatDoNotFitRaiseTheFixedErrors)
{
    struct Case {
        const char* what;
        void (*declare)(LuaArgumentProcessor&);
        std::wstring script;
        std::wstring error; // "" when the call fits
        int found;
    };
    // A table must fit by its number of fields and hold the required names. With one name
    // declared, path and other are too many; with two declared, c and d fit in number but a is
    // missing. The fields a and z pass, because two fields do not exceed two names and a is there;
    // only a counts as found.
    const Case cases[] = {
        {"required and optional, none given", requiredAndOptional, L"f()",
         L"bad argument #2 to 'f' (Too few arguments)", -1},
        {"two required, one given", twoRequired, L"f(1)", L"bad argument #2 to 'f' (Too few arguments)", -1},
        {"required and optional, one given", requiredAndOptional, L"f(1)", L"", 1},
        {"one required, two given", onePath, L"f(1, 2)", L"bad argument #1 to 'f' (Too many arguments)", -1},
        {"explicit nil fills a position", onePath, L"f(nil)", L"", 1},
        {"table with the field", onePath, L"f({ path = '|a' })", L"", 1},
        {"empty table", onePath, L"f({})", L"bad argument #1 to 'f' (Too few arguments)", -1},
        {"table missing the field", onePath, L"f({ other = 1 })",
         L"bad argument #1 to 'f' (required value(s) missing)", -1},
        {"table with one field too many", onePath, L"f({ path = 'x', other = 1 })",
         L"bad argument #1 to 'f' (Too many arguments)", -1},
        {"one non-table argument is positional", onePath, L"f('x')", L"", 1},
        {"table missing the required and the optional field", requiredAndOptional, L"f({ c = 1, d = 2 })",
         L"bad argument #1 to 'f' (required value(s) missing)", -1},
        {"table with only the optional field", requiredAndOptional, L"f({ b = 1 })",
         L"bad argument #1 to 'f' (required value(s) missing)", -1},
        {"table with the required field and an undeclared one", requiredAndOptional, L"f({ a = 1, z = 2 })", L"", 1},
    };
    for (const Case& c : cases) {
        bound.declare = c.declare;
        // All rows share bound, so without this reset a rejected call would show the count of an
        // earlier row.
        bound.found = -1;
        const std::wstring error = run(c.script);
        // Success needs its own exact check: searching for an empty string succeeds in any
        // message, so the find below would let every error pass.
        if (c.error.empty())
            EXPECT_EQ(error, L"") << c.what;
        else
            EXPECT_NE(error.find(c.error), std::wstring::npos) << c.what << ": " << std::string(error.begin(), error.end());
        EXPECT_EQ(bound.found, c.found) << c.what;
    }
}

TEST_F(LuaArgumentProcessorTest, GettersTestTheTypeAndKeepTheCallersDefault)
{
    bound.declare = requiredAndOptional;
    std::wstring text = L"unchanged";
    int optional = 42;
    int fromNil = 7;
    bound.read = [&](const LuaArgumentProcessor& a) {
        EXPECT_TRUE(a.getArgAsString(L"a", text));
        EXPECT_FALSE(a.getArgAsInt(L"b", optional));
        // The text in a is no number, so the getter answers false and fromNil keeps its 7; the
        // undeclared name below ends the same way.
        EXPECT_FALSE(a.getArgAsInt(L"a", fromNil));
        EXPECT_FALSE(a.getArgAsInt(L"undeclared", fromNil));
    };
    EXPECT_EQ(run(L"f('\u00E9t\u00E9')"), L"");
    EXPECT_EQ(text, L"\u00E9t\u00E9");
    EXPECT_EQ(optional, 42);
    EXPECT_EQ(fromNil, 7);

    // An explicit nil fills the position and the call fits, yet the typed getters still answer
    // false and s keeps its text.
    bound.declare = onePath;
    bound.read = [&](const LuaArgumentProcessor& a) {
        std::wstring s = L"kept";
        bool b = true;
        double d = 1.0;
        EXPECT_FALSE(a.getArgAsString(L"path", s));
        EXPECT_FALSE(a.getArgAsBool(L"path", b));
        EXPECT_FALSE(a.getArgAsDouble(L"path", d));
        EXPECT_EQ(s, L"kept");
    };
    EXPECT_EQ(run(L"f(nil)"), L"");
}

TEST_F(LuaArgumentProcessorTest, NumberConversions)
{
    struct Case {
        std::wstring literal;
        bool intAccepted;
        int asInt;
        unsigned asUnsigned;
        float asFloat;
    };
    // The int getter refuses a fraction but wraps a whole number that is too large: 4294967301 is
    // 2^32 + 5 and reads as 5. The unsigned getter takes all four rows: -1 wraps to 2^32 - 1, and
    // -2.5 loses its fraction first, so -2 gives 2^32 - 2 = 4294967294.
    const Case cases[] = {
        {L"-1", true, -1, 4294967295u, -1.0f},
        {L"-2.5", false, 0, 4294967294u, -2.5f},
        {L"4294967301", true, 5, 5u, 4294967301.0f},
        {L"7", true, 7, 7u, 7.0f},
    };
    bound.declare = onePath;
    for (const Case& c : cases) {
        int asInt = 0;
        unsigned asUnsigned = 0;
        float asFloat = 0;
        bool intAccepted = false;
        bound.read = [&](const LuaArgumentProcessor& a) {
            intAccepted = a.getArgAsInt(L"path", asInt);
            EXPECT_TRUE(a.getArgAsUnsignedInt(L"path", asUnsigned));
            EXPECT_TRUE(a.getArgAsFloat(L"path", asFloat));
        };
        ASSERT_EQ(run(L"f(" + c.literal + L")"), L"");
        EXPECT_EQ(intAccepted, c.intAccepted) << std::string(c.literal.begin(), c.literal.end());
        // The 0 in the row for -2.5 is only a filler, as a refused read has no result to compare.
        if (c.intAccepted) {
            EXPECT_EQ(asInt, c.asInt);
        }
        EXPECT_EQ(asUnsigned, c.asUnsigned);
        // Exact comparison works because both sides round to the same float; 4294967301 becomes
        // 4294967296 on each.
        EXPECT_EQ(asFloat, c.asFloat);
    }
}

TEST_F(LuaArgumentProcessorTest, ObjectCallSkipsTheObjectAndTheTopValue)
{
    bound.isObjectCall = true;
    bound.declare = twoRequired;
    // Stack: the object, a, b, and one more value at the top.
    EXPECT_EQ(run(L"f({}, 1, 2, 'top')"), L"");
    // Four values went in; the object and the top one are not counted.
    EXPECT_EQ(bound.found, 2);
    EXPECT_NE(run(L"f({}, 1, 2, 3, 'top')").find(L"bad argument #3 to 'f' (Too many arguments)"), std::wstring::npos);
}

TEST_F(LuaArgumentProcessorTest, TableArgumentsOffReadTheTableAsTheValue)
{
    // With tables on, a lone table would be taken as named fields instead of as the value of path.
    bound.allowTables = false;
    bound.declare = onePath;
    bool isTable = false;
    bound.read = [&](const LuaArgumentProcessor& a) {
        LuaPlus::LuaObject value;
        isTable = a.getArgAsLuaObject(L"path", value) && value.IsTable();
    };
    EXPECT_EQ(run(L"f({ 1, 2, 3 })"), L"");
    EXPECT_TRUE(isTable);
}

TEST_F(LuaArgumentProcessorTest, DuplicateNamesReadTheFirstEntry)
{
    bound.declare = [](LuaArgumentProcessor& a) {
        a.addOptionalArgument(L"x");
        a.addRequiredArgument(L"x");
    };
    std::wstring first;
    bound.read = [&](const LuaArgumentProcessor& a) {
        const wchar_t* pointer = nullptr;
        // A failed ASSERT leaves only this lambda, which is enough to keep the null pointer out of
        // the assignment below.
        ASSERT_TRUE(a.getArgAsStringPtr(L"x", pointer));
        first = pointer;
    };
    // Required arguments take the first positions whatever the order declared.
    EXPECT_EQ(run(L"f('required', 'optional')"), L"");
    EXPECT_EQ(first, L"required");
}

// Names kept by pointer bind and read exactly as copied names do, in both
// forms, and the processor's copies keep them.
TEST_F(LuaArgumentProcessorTest, StaticNamesBehaveAsCopiedNames)
{
    static constexpr const wchar_t* first = L"first";
    static constexpr const wchar_t* second = L"second";
    for (const bool staticNames : {false, true}) {
        bound.declare = [&](LuaArgumentProcessor& a) {
            a.reserveOptionalArguments(2);
            if (staticNames) {
                a.addOptionalArgument(LuaArgumentProcessor::StaticName(first));
                a.addOptionalArgument(LuaArgumentProcessor::StaticName(second));
            } else {
                a.addOptionalArgument(std::wstring(first));
                a.addOptionalArgument(std::wstring(second));
            }
        };
        std::vector<int> read;
        bound.read = [&](const LuaArgumentProcessor& a) {
            int value = -1;
            // Looks the name up through a fresh copy at another address, so a static name must be
            // matched by its characters and not by its pointer.
            read.push_back(a.getArgAsInt(std::wstring(first).c_str(), value) ? value : -1);
            value = -1;
            read.push_back(a.getArgAsInt(second, value) ? value : -1);
        };
        EXPECT_EQ(run(L"f(1, 2)"), L"");
        EXPECT_EQ(run(L"f({ second = 4 })"), L"");
        EXPECT_EQ(run(L"f(5)"), L"");
        // Each call adds two reads, with -1 for an argument not given: f(1, 2) adds 1 and 2, the
        // table adds -1 and 4, and f(5) adds 5 and -1.
        EXPECT_EQ(read, (std::vector<int>{1, 2, -1, 4, 5, -1})) << "static names: " << staticNames;
        EXPECT_NE(run(L"f(1, 2, 3)").find(L"Too many arguments"), std::wstring::npos);
    }
    // One Argument goes from a static name to an owned one and back. The owned text must outlive
    // the temporary it was assigned from.
    LuaArgumentProcessor::Argument copy{LuaArgumentProcessor::StaticName(second)};
    copy = LuaArgumentProcessor::Argument(std::wstring(L"owned"));
    EXPECT_STREQ(copy.name(), L"owned");
    copy = LuaArgumentProcessor::Argument(LuaArgumentProcessor::StaticName(first));
    // Compares addresses, unlike the STREQ above: a static name is kept as the caller's own
    // pointer.
    EXPECT_EQ(copy.name(), first);
}

} // namespace lua_argument_processor_test
