#pragma once
/// \file
/// LuaPlus::LuaPatternMatcher: the pattern matching of Lua 5.1's string
/// library (classes, sets, repetitions '?', '*', '+', '-', anchors, captures,
/// position captures, back-references, %b and %f), with every result the same
/// as the library's own, but with a budget of steps.
///
/// The library's matcher backtracks without a bound, in C, where no count
/// hook of the Lua VM reaches it: "a?a?...a?aa...a" against "aa...a" takes
/// twice as long for every item more, so a short pattern of a script froze
/// the program for ever. This matcher counts its steps (one for every pattern
/// item it tries and every subject character a repetition or a balance scans)
/// and throws PatternError "pattern too complex: ..." once they pass the
/// budget it was given.
///
/// The pattern ends at its first zero byte, as in Lua 5.1. Errors in a
/// pattern are found where matching reaches them, as Lua does: "x[" does not
/// fail on a subject without an "x". The matcher recurses once for every
/// repeated item and capture it enters, so callers bound those first
/// (LimitPatternDepth).

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace LuaPlus {

/// A malformed pattern or a budget that ran out; what() is Lua's message.
class PatternError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LuaPatternMatcher {
public:
    /// Lua 5.1's limit of captures in one pattern.
    static constexpr int MaxCaptures = 32;

    /// Left uninitialised until a capture opens: a gmatch loop makes a
    /// matcher for every match.
    struct Capture {
        std::size_t start;
        /// The captured length; Position for "()", Unfinished while open.
        std::ptrdiff_t length;
        static constexpr std::ptrdiff_t Unfinished = -1;
        static constexpr std::ptrdiff_t Position = -2;
    };

    /// Matches `pattern` (up to its first zero byte) in `subject`; neither is
    /// copied, both must outlive the matcher. `stepBudget` bounds the steps
    /// of all matches this matcher tries together.
    LuaPatternMatcher(std::string_view subject, std::string_view pattern, std::uint64_t stepBudget);
    LuaPatternMatcher(const LuaPatternMatcher&) = delete;
    LuaPatternMatcher& operator=(const LuaPatternMatcher&) = delete;

    /// Tries the pattern, from its byte `patternStart` on, at subject offset
    /// `start`; the offset after the match, or npos. Captures of an earlier
    /// try are dropped. Throws PatternError.
    std::size_t MatchAt(std::size_t start, std::size_t patternStart = 0);

    int CaptureCount() const { return m_level; }
    const Capture& CaptureAt(int index) const { return m_captures[index]; }
    std::string_view Pattern() const { return m_pattern; }
    std::uint64_t StepsTaken() const { return m_steps; }

    static constexpr std::size_t npos = std::string_view::npos;

private:
    std::size_t match(std::size_t s, std::size_t p);
    std::size_t maxExpand(std::size_t s, std::size_t p, std::size_t ep);
    std::size_t minExpand(std::size_t s, std::size_t p, std::size_t ep);
    std::size_t startCapture(std::size_t s, std::size_t p, std::ptrdiff_t what);
    std::size_t endCapture(std::size_t s, std::size_t p);
    std::size_t matchBalance(std::size_t s, std::size_t p);
    std::size_t matchBackReference(std::size_t s, char digit);
    bool matchFrontier(std::size_t s, std::size_t p, std::size_t ep) const;

    /// The index after the single-character class that starts at `p`.
    std::size_t classEnd(std::size_t p) const;
    bool singleMatch(unsigned char c, std::size_t p, std::size_t ep) const;
    /// Whether `c` is in the set from '[' at `p` to its ']' at `last`.
    bool matchSet(unsigned char c, std::size_t p, std::size_t last) const;
    /// The pattern byte at `p`, zero past the end (as Lua reads it).
    char at(std::size_t p) const { return p < m_pattern.size() ? m_pattern[p] : '\0'; }
    void step(std::uint64_t count = 1)
    {
        m_steps += count;
        if (m_steps > m_budget)
            throwTooComplex();
    }
    [[noreturn]] void throwTooComplex() const;

    std::string_view m_subject;
    std::string_view m_pattern;
    std::uint64_t m_budget;
    std::uint64_t m_steps = 0;
    int m_level = 0;
    Capture m_captures[MaxCaptures];
};

} // namespace LuaPlus
