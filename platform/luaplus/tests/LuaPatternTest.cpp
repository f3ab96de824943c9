// The bounded matching functions of LuaStateOwner: every result and error
// the same as Lua 5.1's own functions (a plain state keeps those), and a
// match that backtracks without end stops with a Lua error a script catches.
#include "platform/luaplus/LuaPatternFunctions.h"
#include "platform/luaplus/LuaPatternMatcher.h"
#include "platform/luaplus/LuaState.h"

#include <lua5.1/lua.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace lua_pattern_test {

using LuaPlus::LuaStateOwner;

/// Lua helpers loaded into both states: `show` writes the results of a
/// pcall as one line; `call` runs one string function on the arguments the
/// test passes, with a replacement of a named kind for gsub, and every step
/// of a gmatch loop.
constexpr const char* kDriver = R"(
local function show(ok, ...)
    local out = {tostring(ok)}
    for i = 1, select('#', ...) do
        local v = select(i, ...)
        out[#out + 1] = type(v) .. ':' .. string.format('%q', tostring(v))
    end
    return table.concat(out, ' ')
end
_G.show = show
local replacements = {
    table = {a = '<A>', b = false, ['('] = 7, [' '] = {}},
    func = function(first, second)
        if first == 'b' then return nil end
        if first == ' ' then return {} end
        if first == '1' then return false end
        return '[' .. tostring(first) .. '|' .. tostring(second) .. ']'
    end,
    number = 42,
}
function call(kind, s, p, a3, a4, replacement)
    if kind == 'gmatch' then
        local ok, step = pcall(string.gmatch, s, p)
        if not ok then return show(ok, step) end
        local steps = {}
        for _ = 1, 40 do
            local line = show(pcall(step))
            steps[#steps + 1] = line
            if line == 'true' or line:sub(1, 5) == 'false' then break end
        end
        return table.concat(steps, ' | ')
    end
    if kind == 'gsub' then
        local r = replacements[replacement]
        if r == nil then r = replacement end
        return show(pcall(string.gsub, s, p, r, a4))
    end
    return show(pcall(string[kind], s, p, a3, a4))
end
)";

/// A state with the driver, and with either the bounded string functions
/// (LuaStateOwner) or Lua's own (a plain state).
class DriverState {
public:
    // Both kinds run the same driver, so a difference in their output can only come from the
    // string functions.
    explicit DriverState(bool bounded)
    {
        if (bounded) {
            m_owner = std::make_unique<LuaStateOwner>();
            // The first dereference reaches the owner inside the unique_ptr, the arrow then goes
            // through the owner's own operator to its LuaState.
            m_L = (*m_owner)->GetCState();
        } else {
            m_L = luaL_newstate();
            luaL_openlibs(m_L);
        }
        EXPECT_EQ(luaL_dostring(m_L, kDriver), 0);
    }
    // Only a plain state is closed by hand; the bounded one belongs to m_owner, which closes it
    // when it is destroyed after this body.
    ~DriverState()
    {
        if (!m_owner)
            lua_close(m_L);
    }
    // m_L is a raw pointer, and a copy would close the same plain state twice.
    DriverState(const DriverState&) = delete;
    DriverState& operator=(const DriverState&) = delete;

    /// Runs `call(kind, subject, pattern, a3, a4, replacement)`; an empty
    /// a3/a4 passes nil.
    std::string call(const std::string& kind, const std::string& subject, const std::string& pattern,
                     const std::string& a3 = "", const std::string& a4 = "", const std::string& replacement = "")
    {
        // The function goes on the stack first and then its six arguments in order, the number
        // lua_pcall is told below. A nil must be pushed for a missing one, or the later arguments
        // would move up.
        lua_getglobal(m_L, "call");
        // Pushed with their lengths, because subjects and patterns may hold zero bytes.
        for (const std::string* arg : {&kind, &subject, &pattern})
            lua_pushlstring(m_L, arg->data(), arg->size());
        // "true" becomes a boolean, meant for the plain flag of find; other text must be a number,
        // or std::stoi throws.
        for (const std::string* arg : {&a3, &a4}) {
            if (arg->empty())
                lua_pushnil(m_L);
            else if (*arg == "true")
                lua_pushboolean(m_L, 1);
            else
                lua_pushinteger(m_L, std::stoi(*arg));
        }
        // Passed for every kind, though the driver reads it only for gsub. An empty replacement
        // stays an empty string and does not become nil.
        lua_pushlstring(m_L, replacement.data(), replacement.size());
        return result(lua_pcall(m_L, 6, 1, 0));
    }

    /// Runs `chunk`, which returns one value; the driver's `show` of it.
    std::string eval(const std::string& chunk)
    {
        // The pcall inside the wrapper turns an error of the chunk into a normal result that
        // begins with "false", so a test can compare it like the rest.
        const std::string wrapped = "return show(pcall(function() " + chunk + " end))";
        if (luaL_loadstring(m_L, wrapped.c_str()) != 0)
            return result(1);
        return result(lua_pcall(m_L, 0, 1, 0));
    }

    lua_State* state() const { return m_L; }

private:
    // Takes the top value as text, for a result and an error alike, and empties the stack for the
    // next call. The prefix keeps a broken driver from passing as a result of the function under
    // test.
    std::string result(int status)
    {
        const char* text = lua_tostring(m_L, -1);
        std::string out = (status != 0 ? "driver failed: " : "") + std::string(text ? text : "(none)");
        lua_settop(m_L, 0);
        return out;
    }

    // Null for a plain state, which is how the destructor knows that it must close m_L.
    std::unique_ptr<LuaStateOwner> m_owner;
    lua_State* m_L = nullptr;
};

/// Random patterns and subjects from a small grammar: items over a few
/// characters, classes, sets, balances, frontiers, captures and
/// back-references, repetitions, anchors, and now and then a malformed end.
class PatternGrammar {
public:
    explicit PatternGrammar(unsigned seed) : m_random(seed) {}

    std::string pattern()
    {
        std::string out = chance(5) ? "^" : "";
        // One to five items at the top level; groups among them bring in more.
        out += items(1 + pick(5), 0);
        if (chance(5))
            out += "$";
        // About one pattern in twelve gets an ending that is broken or close to it. "%g" is no
        // error, since 'g' names no class and stands for itself. Any of them after a "$" also
        // turns that anchor into a plain character.
        if (chance(12))
            out += oneOf({"%", "[a", "[%", "[^", "%f", "%fa", "(", ")", "%b", "%bx", "%9", "%0", "%g"});
        return out;
    }

    std::string subject()
    {
        // The length is given because a zero byte stands inside the literal, where the constructor
        // without a length would stop. 'a' is listed twice and so comes up twice as often.
        static const std::string alphabet("aab(1) _.B-^$\0x]", 16);
        std::string out;
        // From 0 to 12 characters, so empty subjects occur too.
        const int length = pick(13);
        for (int i = 0; i < length; ++i)
            out += alphabet[pick(static_cast<int>(alphabet.size()))];
        return out;
    }

    // The empty entries pass nil and are listed twice to come up more often. 30 and -30 lie
    // outside every subject of this grammar, which has at most 12 characters.
    std::string init() { return oneOf({"", "", "1", "2", "-1", "-3", "0", "30", "-30", "5"}); }
    std::string replacement()
    {
        // "table", "func" and "number" are names that the driver looks up in its own list; the
        // others go to gsub as they stand. "%1-%2" is an error where a match has no second
        // capture, and both sides must report it alike.
        return oneOf({"table", "func", "number", "<%0>", "%1-%2", "%%", "x%", "%a", "%1", "", "[%2]"});
    }
    std::string maxReplacements() { return oneOf({"", "", "0", "1", "2", "-1"}); }
    // Answers 0 to n - 1, so n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    // True once in `oneIn` draws on average; chance(1) is always true.
    bool chance(int oneIn) { return pick(oneIn) == 0; }
    // The list must not be empty. Its entries are C strings, so none of them can carry a zero
    // byte.
    std::string oneOf(std::initializer_list<const char*> choices)
    {
        return *(choices.begin() + pick(static_cast<int>(choices.size())));
    }

private:
    std::string items(int count, int nesting)
    {
        std::string out;
        for (int i = 0; i < count; ++i) {
            const int kind = pick(10);
            // Groups open at nesting 0 and 1 only, which ends the recursion; deeper down this draw
            // falls through to a plain item.
            if (kind == 0 && nesting < 2) {
                out += "(" + items(1 + pick(3), nesting + 1) + ")";
            } else if (kind == 1) {
                // These get no repetition mark of their own. "%1" and "%2" often refer to a
                // capture that is missing or still open, which tests the errors as well as the
                // matches.
                out += oneOf({"()", "%b()", "%bab", "%f[%w]", "%f[^a]", "%f[%z]", "%1", "%2", "$", "^"});
            } else {
                // Sets with ']' first, '-' last or a class beside a '-' are here for the edge
                // cases of reading a set. The "-" item becomes a lazy repetition when it follows
                // an item without a mark.
                out += oneOf({"a",    "b",     "a",    ".",  "%a",   "%d",   "%s",    "%w",    "%A",
                              "%z",   "%p",    "%%",   "%.", "[ab]", "[^a]", "[a-c]", "[%d_]", "[]a]",
                              "[a-]", "[%a-]", "[^]]", "x",  "%(",   "-",    "]"});
                // Every second plain item on average is repeated.
                if (chance(2))
                    out += oneOf({"?", "*", "+", "-"});
            }
        }
        return out;
    }

    std::mt19937 m_random;
};

TEST(LuaPatternFunctions, AgreeWithLuasOwnOnRandomPatternsAndSubjects)
{
    DriverState ours(true);
    DriverState lua(false);
    // The fixed seed gives the same cases in every run of one build. Another standard library may
    // draw others, since the results of uniform_int_distribution are not laid down.
    PatternGrammar grammar(20260129);
    int mismatches = 0;
    // Ten mismatches end the loop, so that one common cause does not fill the log with thousands
    // of reports.
    for (int i = 0; i < 4000 && mismatches < 10; ++i) {
        // Drawn in statements of their own: as arguments of one call their order would be
        // unspecified, and the sequence of cases with it.
        const std::string pattern = grammar.pattern();
        const std::string subject = grammar.subject();
        const std::string kind = grammar.oneOf({"find", "find", "match", "gmatch", "gsub", "gsub"});
        std::string a3, a4, replacement;
        // a4 is the largest number of replacements for gsub and the plain flag for find, and a3 is
        // the start for find and match. gmatch takes neither, so both stay empty.
        if (kind == "gsub") {
            replacement = grammar.replacement();
            a4 = grammar.maxReplacements();
        } else if (kind != "gmatch") {
            a3 = grammar.init();
            if (kind == "find" && grammar.chance(6))
                a4 = "true";
        }
        // Lua's own functions set the expected text for the same arguments. Errors are compared
        // too, as the driver writes a failed pcall out like any result.
        const std::string expected = lua.call(kind, subject, pattern, a3, a4, replacement);
        const std::string got = ours.call(kind, subject, pattern, a3, a4, replacement);
        if (got != expected) {
            ++mismatches;
            ADD_FAILURE() << kind << "(\"" << subject << "\", \"" << pattern << "\", " << a3 << ", " << a4 << ", "
                          << replacement << ")\n ours: " << got << "\n Lua's: " << expected;
        }
    }
}

// Here the expected text is written down and both states are held to it, so a case that is itself
// wrong shows up against Lua's own functions as well.
TEST(LuaPatternFunctions, TrickyCasesGiveLuasResults)
{
    DriverState ours(true);
    DriverState lua(false);
    const struct {
        std::string chunk;
        // The status of the pcall, then each result as its type and its value quoted by %q:
        // "number:\"5\"" is the number 5. A zero byte appears as \000, as in the replacement that
        // ends with '%'.
        std::string expected;
    } cases[] = {
        // positions, captures and position captures
        {"return string.find('hello world', 'o w')", "true number:\"5\" number:\"7\""},
        {"return string.find('key = val', '(%w+) = (%w+)')",
         "true number:\"1\" number:\"9\" string:\"key\" string:\"val\""},
        {"return string.match('hello', '()ll()')", "true number:\"3\" number:\"5\""},
        {"return string.find('abc', '()')", "true number:\"1\" number:\"0\" number:\"1\""},
        {"return string.match('abab', '(ab)%1')", "true string:\"ab\""},
        {"return string.match('aa', '()%1')", "true nil:\"nil\""},
        // balance, frontier, anchors, classes and sets
        {"return string.match('x(a(b)c)d', '%b()')", "true string:\"(a(b)c)\""},
        {"return string.gsub('THE (quick) fox', '%f[%a]%a+', 'W')", "true string:\"W (W) W\" number:\"3\""},
        {"return string.find('a\\0b', '%z')", "true number:\"2\" number:\"2\""},
        {"return string.find('a\\0b', '%f[%z]')", "true number:\"2\" number:\"1\""},
        {"return string.match(' x^y$', '^ (x^y)%$$')", "true string:\"x^y\""},
        {"return string.find('a^b', 'a^b')", "true number:\"1\" number:\"3\""},
        {"return string.match('z-9]', '[%d%-]+')", "true string:\"-9\""},
        {"return string.match('b-a]', '[]a-]+')", "true string:\"-a]\""},
        {"return string.match('Hello9', '[^%l]+')", "true string:\"H\""},
        {"return string.match('f(a) = g', '%f[%w]%w+%s*%(')", "true string:\"f(\""},
        // lazy and greedy
        {"return string.match('<a><b>', '<(.-)>')", "true string:\"a\""},
        {"return string.match('<a><b>', '<(.*)>')", "true string:\"a><b\""},
        {"return string.match('aaab', 'a-b')", "true string:\"aaab\""},
        // init: negative, zero, past the end; plain find
        {"return string.find('abcabc', 'b', -3)", "true number:\"5\" number:\"5\""},
        {"return string.find('abc', '', 10)", "true number:\"4\" number:\"3\""},
        {"return string.find('abc', 'a', -10)", "true number:\"1\" number:\"1\""},
        {"return string.match('abc', '^b', 2)", "true string:\"b\""},
        {"return string.find('a.c', '.', 2, true)", "true number:\"2\" number:\"2\""},
        {"return string.find('a+b', '+')", "true number:\"2\" number:\"2\""},
        // gmatch: '^' is a plain character; empty matches step on
        {"local t = {} for a, b in string.gmatch('k=v, x=y', '(%w+)=(%w+)') do t[#t+1] = a .. b end "
         "return table.concat(t, ',')",
         "true string:\"kv,xy\""},
        {"local t = {} for w in string.gmatch('^a^b', '^%a') do t[#t+1] = w end return table.concat(t, ',')",
         "true string:\"^a,^b\""},
        {"local t = {} for p in string.gmatch('abc', '()') do t[#t+1] = p end return table.concat(t, ',')",
         "true string:\"1,2,3,4\""},
        {"local t = {} for w in string.gfind('a1 b2', '%a(%d)') do t[#t+1] = w end return table.concat(t, ',')",
         "true string:\"1,2\""},
        // gsub: replacements, %0-%9, %%, max-n, anchor
        {"return string.gsub('hello world', '(%w+)', '<%1>')", "true string:\"<hello> <world>\" number:\"2\""},
        {"return string.gsub('abc', '%w', '%0%0%%')", "true string:\"aa%bb%cc%\" number:\"3\""},
        {"return string.gsub('abc', '', '-')", "true string:\"-a-b-c-\" number:\"4\""},
        {"return string.gsub('aaa', 'a', 'b', 2)", "true string:\"bba\" number:\"2\""},
        {"return string.gsub('aaa', '^a', 'b')", "true string:\"baa\" number:\"1\""},
        {"return string.gsub('$x $y', '%$(%w)', {x = 'X'})", "true string:\"X $y\" number:\"2\""},
        {"return string.gsub('a b', '%a', function(c) return c:upper() end)", "true string:\"A B\" number:\"2\""},
        {"return string.gsub('ab', '()', '%1')", "true string:\"1a2b3\" number:\"3\""},
        // errors: the message a script sees; a '%' before any other character
        // than a digit stands for it in a replacement, a '%' at its end for a
        // zero byte
        {"return select(2, pcall(string.find, 'a', '%'))", "true string:\"malformed pattern (ends with '%')\""},
        {"return select(2, pcall(string.find, 'a', '[a'))", "true string:\"malformed pattern (missing ']')\""},
        {"return select(2, pcall(string.match, 'a', '[]'))", "true string:\"malformed pattern (missing ']')\""},
        {"return select(2, pcall(string.find, 'a', '%fa'))", "true string:\"missing '[' after '%f' in pattern\""},
        {"return select(2, pcall(string.find, 'a', '(a'))", "true string:\"unfinished capture\""},
        {"return select(2, pcall(string.match, 'a', 'a)'))", "true string:\"invalid pattern capture\""},
        {"return select(2, pcall(string.find, 'a', '%1'))", "true string:\"invalid capture index\""},
        {"return select(2, pcall(string.find, 'a', '(a%1)'))", "true string:\"invalid capture index\""},
        {"return select(2, pcall(string.gsub, 'a', 'a', '%2'))", "true string:\"invalid capture index\""},
        {"return select(2, pcall(string.gsub, 'a', 'a', {a = {}}))",
         "true string:\"invalid replacement value (a table)\""},
        {"return select(2, pcall(string.gsub, 'a', '(a)', function() return true end))",
         "true string:\"invalid replacement value (a boolean)\""},
        {"return select(2, pcall(string.find, 'a', string.rep('()', 33)))", "true string:\"too many captures\""},
        {"return select(2, pcall(string.find, '(', '%b('))", "true string:\"unbalanced pattern\""},
        {"return select(2, pcall(string.gsub, 'abc', 'b', 'x%'))", "true string:\"ax\\000c\" number:\"1\""},
        {"return select(2, pcall(string.gsub, 'abc', 'b', '%a'))", "true string:\"aac\" number:\"1\""},
        {"return select(2, pcall(string.gsub, 'abc', 'b'))",
         "true string:\"bad argument #3 to '?' (string/function/table expected)\""},
        {"return select(2, pcall(string.find))",
         "true string:\"bad argument #1 to '?' (string expected, got no value)\""},
        {"return string.find('b', 'a[')", "true nil:\"nil\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        // Where a case expects an argument error, the function name reads '?', because a function
        // called straight by pcall has no name for Lua to report.
        EXPECT_EQ(lua.eval(c.chunk), c.expected) << "Lua's own functions";
        EXPECT_EQ(ours.eval(c.chunk), c.expected);
    }
}

// Each of these took Lua's own functions about a day, and longer still.
TEST(LuaPatternFunctions, ABacktrackingMatchEndsWithAnErrorTheScriptCatches)
{
    // Only the bounded functions run here, as Lua's own would not come back in any useful time.
    DriverState ours(true);
    // In the first match each optional item doubles the ways to try. Called straight by pcall its
    // message starts with the text, so '^' fits; from inside a Lua function a place comes first,
    // hence the ': '. The last line shows that the state still works after both errors: "a?a?a?a"
    // is found from position 3 on, and the concatenation keeps only the first result of find.
    EXPECT_EQ(ours.eval(R"(
        local s, p = string.rep('a', 40), string.rep('a?', 40) .. string.rep('a', 40)
        local ok, err = pcall(string.find, s, p)
        assert(not ok and err:find('^pattern too complex: more than %d+ matching steps$'), err)
        -- As many optional items as the depth limit lets through.
        local s2, p2 = string.rep('a', 200), string.rep('a?', 200) .. string.rep('a', 200)
        ok, err = pcall(function() return (s2 .. 'a'):gsub(p2, '') end)
        assert(not ok and err:find(': pattern too complex: more than %d+ matching steps$'), err)
        return (string.gsub('a b', '%s', '_')) .. ' ' .. string.find(s, p:sub(1, 6) .. 'a', 3)
    )"),
              "true string:\"a_b 3\"");
}

TEST(LuaPatternMatcher, OrdinaryPatternsTakeAFewStepsAByte)
{
    std::string text;
    // Whole lines are added, so the text ends a little over 100,000 bytes. It is built before the
    // matcher, which keeps only a view of it.
    while (text.size() < 100000)
        text += "alpha, beta gamma,  delta\t42,x = y; (nested (parens)) end\n";
    for (const char* pattern : {"([^,]*)", "%a+", "%s+", "(%w+)%s*=%s*(%w+)", "%b()", "%f[%w]%w+", "[^\n]*\n"}) {
        SCOPED_TRACE(pattern);
        // One matcher serves all offsets, so StepsTaken() adds up the whole walk. Passing the
        // budget would throw and fail the test as well.
        LuaPlus::LuaPatternMatcher matcher(text, pattern, LuaPlus::PatternStepBudgetBase);
        std::size_t at = 0;
        // The offset at the very end is tried too, where "([^,]*)" still has an empty match.
        while (at <= text.size()) {
            const std::size_t end = matcher.MatchAt(at);
            // A failed or empty match moves on by one byte, without which an empty match would
            // repeat for ever. A match with text jumps to its end, so "%b()" does not scan the
            // inner parentheses again.
            at = end == LuaPlus::LuaPatternMatcher::npos || end == at ? at + 1 : end;
        }
        // The bound grows in line with the text. A pattern that read on to the end from every
        // offset would need billions of steps here, against about 1.6 million allowed.
        EXPECT_LT(matcher.StepsTaken(), 16 * text.size());
    }
}

TEST(LuaPatternMatcher, TheBudgetCoversAllTriesTogether)
{
    // Kept in named variables, since both matchers hold views into them until the end of the test.
    const std::string subject(20, 'a');
    // No 'b' is in the subject, so the match must fail, and only after the ten optional items have
    // been taken and left out in all 2^10 = 1024 ways.
    const std::string pattern = "a?a?a?a?a?a?a?a?a?a?" + std::string(20, 'a') + "b";
    // With the largest budget there is, the probe cannot run out and measures the cost of one
    // failing try.
    LuaPlus::LuaPatternMatcher probe(subject, pattern, UINT64_MAX);
    ASSERT_EQ(probe.MatchAt(0), LuaPlus::LuaPatternMatcher::npos);
    const std::uint64_t oneTry = probe.StepsTaken();
    EXPECT_GT(oneTry, 1000u) << "every way of placing the optional items is tried";

    // Room for one and a half tries. The first leaves the count at oneTry, and the second would
    // bring it to twice that, so it must stop on the way.
    LuaPlus::LuaPatternMatcher matcher(subject, pattern, oneTry * 3 / 2);
    EXPECT_EQ(matcher.MatchAt(0), LuaPlus::LuaPatternMatcher::npos);
    try {
        matcher.MatchAt(0);
        ADD_FAILURE() << "the second try passes the budget";
    } catch (const LuaPlus::PatternError& error) {
        // The message names the budget and not the steps taken, which may have passed it by more
        // than one.
        EXPECT_EQ(std::string(error.what()),
                  "pattern too complex: more than " + std::to_string(oneTry * 3 / 2) + " matching steps");
    }
}

} // namespace lua_pattern_test
