#include "platform/luaplus/LuaPatternFunctions.h"

#include "platform/luaplus/LuaPatternLimit.h"
#include "platform/luaplus/LuaPatternMatcher.h"

#include <lua5.1/lua.hpp>

#include <cctype>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace LuaPlus {

namespace {

/// A pattern without any of these is searched for as plain text by `find`.
constexpr const char* kPatternSpecials = "^$*+?.([%-";

std::uint64_t stepBudgetFor(std::size_t subjectLength)
{
    return PatternStepBudgetBase + PatternStepBudgetPerByte * subjectLength;
}

/// Runs `body` (which answers a count of results); a PatternError it throws
/// becomes the Lua error of its message.
template <class Body>
int raisingPatternErrors(lua_State* L, Body&& body)
{
    try {
        return body();
    } catch (const PatternError& error) {
        lua_pushstring(L, error.what());
    }
    return luaL_error(L, "%s", lua_tostring(L, -1));
}

/// The subject string of a match and where in it the match lies.
struct MatchSpan {
    const char* subject;
    std::size_t start;
    std::size_t end;
};

/// Pushes capture `index`; the whole match for capture 0 of a pattern
/// without captures.
void pushCapture(lua_State* L, const LuaPatternMatcher& matcher, const MatchSpan& span, int index)
{
    if (index >= matcher.CaptureCount()) {
        if (index != 0)
            throw PatternError("invalid capture index");
        lua_pushlstring(L, span.subject + span.start, span.end - span.start);
        return;
    }
    const LuaPatternMatcher::Capture& capture = matcher.CaptureAt(index);
    if (capture.length == LuaPatternMatcher::Capture::Unfinished)
        throw PatternError("unfinished capture");
    if (capture.length == LuaPatternMatcher::Capture::Position)
        lua_pushinteger(L, static_cast<lua_Integer>(capture.start + 1));
    else
        lua_pushlstring(L, span.subject + capture.start, static_cast<std::size_t>(capture.length));
}

/// Pushes every capture (the whole match when there are none and
/// `wholeWithoutCaptures`); answers how many.
int pushCaptures(lua_State* L, const LuaPatternMatcher& matcher, const MatchSpan& span, bool wholeWithoutCaptures)
{
    const int count = matcher.CaptureCount() == 0 && wholeWithoutCaptures ? 1 : matcher.CaptureCount();
    luaL_checkstack(L, count, "too many captures");
    for (int i = 0; i < count; ++i)
        pushCapture(L, matcher, span, i);
    return count;
}

/// The 0-based offset where a search starts: `init` counts from 1, from the
/// end when negative, and is kept within the subject.
std::size_t searchStart(lua_Integer init, std::size_t length)
{
    const auto signedLength = static_cast<lua_Integer>(length);
    if (init < 0)
        init += signedLength + 1;
    if (init < 0)
        init = 0;
    const lua_Integer offset = init - 1;
    if (offset < 0)
        return 0;
    return offset > signedLength ? length : static_cast<std::size_t>(offset);
}

int findOrMatch(lua_State* L, bool find)
{
    RefuseDeepPattern(L);
    std::size_t subjectLength = 0;
    std::size_t patternLength = 0;
    const char* subject = luaL_checklstring(L, 1, &subjectLength);
    const char* pattern = luaL_checklstring(L, 2, &patternLength);
    const std::size_t init = searchStart(luaL_optinteger(L, 3, 1), subjectLength);
    if (find && (lua_toboolean(L, 4) || std::strpbrk(pattern, kPatternSpecials) == nullptr)) {
        const std::size_t at =
            std::string_view(subject, subjectLength).find(std::string_view(pattern, patternLength), init);
        if (at == std::string_view::npos) {
            lua_pushnil(L);
            return 1;
        }
        lua_pushinteger(L, static_cast<lua_Integer>(at + 1));
        lua_pushinteger(L, static_cast<lua_Integer>(at + patternLength));
        return 2;
    }
    return raisingPatternErrors(L, [&] {
        LuaPatternMatcher matcher({subject, subjectLength}, {pattern, patternLength}, stepBudgetFor(subjectLength));
        const bool anchored = pattern[0] == '^';
        std::size_t start = init;
        do {
            const std::size_t end = matcher.MatchAt(start, anchored ? 1 : 0);
            if (end == LuaPatternMatcher::npos)
                continue;
            const MatchSpan span{subject, start, end};
            if (!find)
                return pushCaptures(L, matcher, span, true);
            lua_pushinteger(L, static_cast<lua_Integer>(start + 1));
            lua_pushinteger(L, static_cast<lua_Integer>(end));
            return 2 + pushCaptures(L, matcher, span, false);
        } while (start++ < subjectLength && !anchored);
        lua_pushnil(L);
        return 1;
    });
}

/// One step of a `gmatch` loop; upvalues: the subject, the pattern and the
/// offset where the next search starts.
int gmatchStep(lua_State* L)
{
    std::size_t subjectLength = 0;
    std::size_t patternLength = 0;
    const char* subject = lua_tolstring(L, lua_upvalueindex(1), &subjectLength);
    const char* pattern = lua_tolstring(L, lua_upvalueindex(2), &patternLength);
    const auto from = static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(3)));
    return raisingPatternErrors(L, [&] {
        // '^' has no meaning here: it matches itself.
        LuaPatternMatcher matcher({subject, subjectLength}, {pattern, patternLength}, stepBudgetFor(subjectLength));
        for (std::size_t start = from; start <= subjectLength; ++start) {
            const std::size_t end = matcher.MatchAt(start);
            if (end == LuaPatternMatcher::npos)
                continue;
            // After an empty match the next search starts one further on.
            lua_pushinteger(L, static_cast<lua_Integer>(end == start ? end + 1 : end));
            lua_replace(L, lua_upvalueindex(3));
            return pushCaptures(L, matcher, {subject, start, end}, true);
        }
        return 0;
    });
}

/// Adds the replacement string (argument 3) for a match: "%0" to "%9" stand
/// for captures, '%' before any other character for that character.
void addReplacementString(lua_State* L, luaL_Buffer* buffer, const LuaPatternMatcher& matcher, const MatchSpan& span)
{
    std::size_t length = 0;
    const char* text = lua_tolstring(L, 3, &length);
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] != '%') {
            luaL_addchar(buffer, text[i]);
            continue;
        }
        // A '%' that ends the text stands before its terminating zero byte.
        const char escaped = text[++i];
        if (!std::isdigit(static_cast<unsigned char>(escaped))) {
            luaL_addchar(buffer, escaped);
        } else if (escaped == '0') {
            luaL_addlstring(buffer, span.subject + span.start, span.end - span.start);
        } else {
            pushCapture(L, matcher, span, escaped - '1');
            luaL_addvalue(buffer);
        }
    }
}

/// Adds what replaces a match: from the string, the table or the function
/// of argument 3; false or nil from the latter two keep the match.
void addReplacement(lua_State* L, luaL_Buffer* buffer, const LuaPatternMatcher& matcher, const MatchSpan& span)
{
    switch (lua_type(L, 3)) {
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int count = pushCaptures(L, matcher, span, true);
        lua_call(L, count, 1);
        break;
    }
    case LUA_TTABLE:
        pushCapture(L, matcher, span, 0);
        lua_gettable(L, 3);
        break;
    default:
        addReplacementString(L, buffer, matcher, span);
        return;
    }
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, span.subject + span.start, span.end - span.start);
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(buffer);
}

} // namespace

int LuaPatternFind(lua_State* L) { return findOrMatch(L, true); }

int LuaPatternMatch(lua_State* L) { return findOrMatch(L, false); }

int LuaPatternGmatch(lua_State* L)
{
    RefuseDeepPattern(L);
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, &gmatchStep, 3);
    return 1;
}

int LuaPatternGsub(lua_State* L)
{
    RefuseDeepPattern(L);
    std::size_t subjectLength = 0;
    std::size_t patternLength = 0;
    const char* subject = luaL_checklstring(L, 1, &subjectLength);
    const char* pattern = luaL_checklstring(L, 2, &patternLength);
    const int replacementType = lua_type(L, 3);
    const auto maxReplacements = static_cast<int>(luaL_optinteger(L, 4, static_cast<lua_Integer>(subjectLength + 1)));
    luaL_argcheck(L,
                  replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                      replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                  3, "string/function/table expected");
    return raisingPatternErrors(L, [&] {
        LuaPatternMatcher matcher({subject, subjectLength}, {pattern, patternLength}, stepBudgetFor(subjectLength));
        const bool anchored = pattern[0] == '^';
        luaL_Buffer buffer;
        luaL_buffinit(L, &buffer);
        std::size_t at = 0;
        int replaced = 0;
        while (replaced < maxReplacements) {
            const std::size_t end = matcher.MatchAt(at, anchored ? 1 : 0);
            if (end != LuaPatternMatcher::npos) {
                ++replaced;
                addReplacement(L, &buffer, matcher, {subject, at, end});
            }
            if (end != LuaPatternMatcher::npos && end > at)
                at = end;
            else if (at < subjectLength)
                luaL_addchar(&buffer, subject[at++]);
            else
                break;
            if (anchored)
                break;
        }
        luaL_addlstring(&buffer, subject + at, subjectLength - at);
        luaL_pushresult(&buffer);
        lua_pushinteger(L, replaced);
        return 2;
    });
}

} // namespace LuaPlus
