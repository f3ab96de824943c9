/*
 * Matches a pattern against a subject by recursive backtracking: match() takes an offset into the
 * subject and one into the pattern and answers the subject offset after the match, or npos. Plain
 * items advance inside its loop, while repetitions and captures go to helpers that call match()
 * again for the rest of the pattern and, on npos, try their next choice or undo what they
 * recorded. The recursion shares the capture slots and the step count; a failed branch takes its
 * captures back but never its steps. A malformed pattern or a spent budget leaves from any depth
 * as a PatternError.
 */
#include "platform/luaplus/LuaPatternMatcher.h"

#include <cctype>
#include <cstring>
#include <string>

namespace LuaPlus {

namespace {

constexpr char kEscape = '%';

/// Whether `c` is in the class named by the letter `name` ("a" for letters,
/// "A" for all but letters); any other `name` stands for itself.
bool matchClass(unsigned char c, unsigned char name)
{
    bool in = false;
    switch (std::tolower(name)) {
    case 'a':
        in = std::isalpha(c);
        break;
    case 'c':
        in = std::iscntrl(c);
        break;
    case 'd':
        in = std::isdigit(c);
        break;
    case 'l':
        in = std::islower(c);
        break;
    case 'p':
        in = std::ispunct(c);
        break;
    case 's':
        in = std::isspace(c);
        break;
    case 'u':
        in = std::isupper(c);
        break;
    case 'w':
        in = std::isalnum(c);
        break;
    case 'x':
        in = std::isxdigit(c);
        break;
    case 'z':
        in = c == 0;
        break;
    default:
        return name == c;
    }
    // An upper-case letter turns the answer round: 'D' with '7' finds a digit and answers false.
    // Letters that name no class have returned above, so "%B" matches only 'B'.
    return std::isupper(name) ? !in : in;
}

} // namespace

// Without a zero byte find() gives npos, and substr(0, npos) keeps the whole pattern. The subject
// is not cut, so zero bytes in it can be matched.
LuaPatternMatcher::LuaPatternMatcher(std::string_view subject, std::string_view pattern, std::uint64_t stepBudget)
    : m_subject(subject), m_pattern(pattern.substr(0, pattern.find('\0'))), m_budget(stepBudget)
{
}

std::size_t LuaPatternMatcher::MatchAt(std::size_t start, std::size_t patternStart)
{
    // Lowering the level is enough to drop old captures, since matching reads only slots below it.
    // m_steps is left as it is, or the budget would start afresh at every offset of a search.
    m_level = 0;
    return match(start, patternStart);
}

void LuaPatternMatcher::throwTooComplex() const
{
    throw PatternError("pattern too complex: more than " + std::to_string(m_budget) + " matching steps");
}

std::size_t LuaPatternMatcher::classEnd(std::size_t p) const
{
    const char c = at(p++);
    if (c == kEscape) {
        if (p >= m_pattern.size())
            throw PatternError("malformed pattern (ends with '%')");
        return p + 1;
    }
    if (c == '[') {
        if (at(p) == '^')
            ++p;
        // The first member is never the closing ']': "[]]" is the set of "]".
        do {
            // at() gives zero past the end, which is not ']', so an open set comes round to this
            // check: for "[a" p is 2 on the second pass and the size is 2.
            if (p >= m_pattern.size())
                throw PatternError("malformed pattern (missing ']')");
            // The character after '%' is passed over with it, so "[%]]" ends at its second ']' and
            // the answer is 4.
            if (m_pattern[p++] == kEscape && p < m_pattern.size())
                ++p;
        } while (at(p) != ']');
        return p + 1;
    }
    return p;
}

bool LuaPatternMatcher::matchSet(unsigned char c, std::size_t p, std::size_t last) const
{
    bool member = true;
    if (at(p + 1) == '^') {
        member = false;
        ++p;
    }
    while (++p < last) {
        const auto here = static_cast<unsigned char>(m_pattern[p]);
        if (here == kEscape) {
            ++p;
            if (matchClass(c, static_cast<unsigned char>(m_pattern[p])))
                return member;
        } else if (at(p + 1) == '-' && p + 2 < last) {
            // A range needs its upper end before `last`. In "[a-]" p + 2 equals `last`, so 'a' and
            // then '-' are compared as plain characters.
            const auto high = static_cast<unsigned char>(m_pattern[p + 2]);
            p += 2;
            if (here <= c && c <= high)
                return member;
        } else if (here == c) {
            return member;
        }
    }
    // No member matched: false for a plain set, true for one that opens with '^'.
    return !member;
}

// Needs `ep` from classEnd(p), which has already thrown if nothing follows a '%' or a set has no
// ']'; that is why p + 1 and ep - 1 are used without a check.
bool LuaPatternMatcher::singleMatch(unsigned char c, std::size_t p, std::size_t ep) const
{
    switch (m_pattern[p]) {
    case '.':
        return true;
    case kEscape:
        return matchClass(c, static_cast<unsigned char>(m_pattern[p + 1]));
    case '[':
        return matchSet(c, p, ep - 1);
    default:
        return static_cast<unsigned char>(m_pattern[p]) == c;
    }
}

std::size_t LuaPatternMatcher::match(std::size_t s, std::size_t p)
{
    // Plain items advance in this loop; repetitions and captures recurse for
    // what follows them, so that a failure there can try the next choice.
    while (true) {
        step();
        if (p >= m_pattern.size())
            return s;
        const char c = m_pattern[p];
        if (c == '(')
            return at(p + 1) == ')' ? startCapture(s, p + 2, Capture::Position)
                                    : startCapture(s, p + 1, Capture::Unfinished);
        if (c == ')')
            return endCapture(s, p + 1);
        // Only the last byte of the pattern anchors; in "a$b" the '$' goes on to classEnd and
        // matches itself.
        if (c == '$' && p + 1 == m_pattern.size())
            return s == m_subject.size() ? s : npos;
        if (c == kEscape) {
            const char kind = at(p + 1);
            if (kind == 'b') {
                s = matchBalance(s, p + 2);
                if (s == npos)
                    return npos;
                p += 4;
                continue;
            }
            if (kind == 'f') {
                p += 2;
                if (at(p) != '[')
                    throw PatternError("missing '[' after '%f' in pattern");
                const std::size_t ep = classEnd(p);
                // A frontier consumes nothing: s stays and only p moves past the set.
                if (!matchFrontier(s, p, ep))
                    return npos;
                p = ep;
                continue;
            }
            if (std::isdigit(static_cast<unsigned char>(kind))) {
                s = matchBackReference(s, kind);
                if (s == npos)
                    return npos;
                p += 2;
                continue;
            }
        }
        // Runs before the subject's end is looked at, so a malformed item throws even when no
        // subject is left.
        const std::size_t ep = classEnd(p);
        const bool matched = s < m_subject.size() && singleMatch(static_cast<unsigned char>(m_subject[s]), p, ep);
        switch (at(ep)) {
        case '?':
            if (matched) {
                // Taking the item needs a recursion, because a failure must come back here to go
                // on without it. "a?a" on "a" first takes the 'a' and fails at offset 1, then
                // skips the item and matches.
                const std::size_t end = match(s + 1, ep + 1);
                if (end != npos)
                    return end;
            }
            p = ep + 1;
            continue;
        case '*':
            return maxExpand(s, p, ep);
        case '+':
            // The first match is taken here and maxExpand never gives it back, so at least one
            // stays.
            return matched ? maxExpand(s + 1, p, ep) : npos;
        case '-':
            return minExpand(s, p, ep);
        default:
            if (!matched)
                return npos;
            ++s;
            p = ep;
        }
    }
}

std::size_t LuaPatternMatcher::maxExpand(std::size_t s, std::size_t p, std::size_t ep)
{
    std::size_t count = 0;
    while (s + count < m_subject.size() && singleMatch(static_cast<unsigned char>(m_subject[s + count]), p, ep))
        ++count;
    // The scan is charged in one go, apart from the matches tried below.
    step(count);
    // The longest run first, then one shorter at a time.
    while (true) {
        const std::size_t end = match(s + count, ep + 1);
        if (end != npos)
            return end;
        // Tested before the decrement, as an unsigned count would wrap at zero. "a*ab" on "aaab"
        // counts 3, fails there, and matches with 2.
        if (count == 0)
            return npos;
        --count;
    }
}

std::size_t LuaPatternMatcher::minExpand(std::size_t s, std::size_t p, std::size_t ep)
{
    while (true) {
        // match() counts a step on entry, so this loop is charged without a step() of its own.
        const std::size_t end = match(s, ep + 1);
        if (end != npos)
            return end;
        if (s < m_subject.size() && singleMatch(static_cast<unsigned char>(m_subject[s]), p, ep))
            ++s;
        else
            return npos;
    }
}

std::size_t LuaPatternMatcher::startCapture(std::size_t s, std::size_t p, std::ptrdiff_t what)
{
    if (m_level >= MaxCaptures)
        throw PatternError("too many captures");
    // The slot must be in place before the recursion, where endCapture and back-references look it
    // up.
    m_captures[m_level] = {s, what};
    ++m_level;
    const std::size_t end = match(s, p);
    // On success the level stays for the caller to read. A pattern such as "(a" also succeeds
    // here, with the length still Unfinished.
    if (end == npos)
        --m_level;
    return end;
}

std::size_t LuaPatternMatcher::endCapture(std::size_t s, std::size_t p)
{
    // Searches down for the innermost open capture: in "((a)b)" the second ')' passes the closed
    // slot 1 and closes slot 0.
    int open = m_level - 1;
    while (open >= 0 && m_captures[open].length != Capture::Unfinished)
        --open;
    if (open < 0)
        throw PatternError("invalid pattern capture");
    Capture& capture = m_captures[open];
    capture.length = static_cast<std::ptrdiff_t>(s - capture.start);
    const std::size_t end = match(s, p);
    // Opened again so that a shorter choice can close it elsewhere: "(a*)a" on "aa" closes with
    // length 2, fails, then closes with length 1.
    if (end == npos)
        capture.length = Capture::Unfinished;
    return end;
}

std::size_t LuaPatternMatcher::matchBalance(std::size_t s, std::size_t p)
{
    if (p >= m_pattern.size() || p + 1 >= m_pattern.size())
        throw PatternError("unbalanced pattern");
    const char open = m_pattern[p];
    const char close = m_pattern[p + 1];
    if (s >= m_subject.size() || m_subject[s] != open)
        return npos;
    int depth = 1;
    for (std::size_t i = s + 1; i < m_subject.size(); ++i) {
        const char c = m_subject[i];
        // The closing character is tested first, so that with two equal delimiters the second one
        // ends the balance instead of nesting deeper.
        if (c == close) {
            if (--depth == 0) {
                step(i - s);
                return i + 1;
            }
        } else if (c == open) {
            ++depth;
        }
    }
    step(m_subject.size() - s);
    return npos;
}

std::size_t LuaPatternMatcher::matchBackReference(std::size_t s, char digit)
{
    // "%0" gives -1 and is refused below, as is "(a%1)", which refers to a capture still open.
    const int index = digit - '1';
    if (index < 0 || index >= m_level || m_captures[index].length == Capture::Unfinished)
        throw PatternError("invalid capture index");
    const Capture& capture = m_captures[index];
    // A position capture has no text and never matches again.
    if (capture.length < 0)
        return npos;
    const auto length = static_cast<std::size_t>(capture.length);
    step(length);
    // The length is compared first, since compare() would clip a subject tail that is too short.
    // An empty capture matches at once and leaves s unchanged.
    if (m_subject.size() - s < length || m_subject.compare(s, length, m_subject.substr(capture.start, length)) != 0)
        return npos;
    return s + length;
}

bool LuaPatternMatcher::matchFrontier(std::size_t s, std::size_t p, std::size_t ep) const
{
    // Before the subject and at its end stands a zero byte.
    const auto before = static_cast<unsigned char>(s == 0 ? '\0' : m_subject[s - 1]);
    const auto here = static_cast<unsigned char>(s < m_subject.size() ? m_subject[s] : '\0');
    // True only on the step from outside the set to inside: "%f[%a]" on " ab" holds at offset 1
    // but not at 2, where 'a' stands before.
    return !matchSet(before, p, ep - 1) && matchSet(here, p, ep - 1);
}

} // namespace LuaPlus
