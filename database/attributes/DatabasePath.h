#pragma once
/// \file
/// Text helpers of database paths: escaping names and splitting a path into
/// its segments. A path joins escaped names with "."; array elements read
/// "Keys[3]"; a backslash makes the next character part of the name.

#include <cstddef>
#include <string>
#include <vector>

namespace db {

class Attribute;

/// `name` with a backslash put before every ".", "[", "\" and "]".
std::wstring escapeName(const std::wstring& name);
/// escapeName(name) appended to `out` (which must not be `name`).
void appendEscapedName(const std::wstring& name, std::wstring& out);

/// Splits `path` at ".", "[" and "]"; a backslash makes the next character
/// part of the token (a backslash at the end is dropped); empty tokens are
/// skipped. "Keys[3]" and "Keys.3" both give {"Keys", "3"}; "A\.B" gives
/// {"A.B"}.
std::vector<std::wstring> splitDatabasePath(const std::wstring& path);

/// The tokens of splitDatabasePath(path), read one at a time into a text
/// the caller keeps: a walk along a path (resolving the pointers of a load
/// takes one walk per pointer) then makes no list and no text per token.
/// The path must outlive the reader.
class DatabasePathTokens {
public:
    /// Reads the tokens of `path` from position `from` on: a position
    /// position() answered for another path that starts with the same text
    /// up to it gives the tokens that path has left there.
    explicit DatabasePathTokens(const std::wstring& path, std::size_t from = 0) : m_path(path), m_at(from) {}
    /// The next token into `token`; false (and `token` empty) when none is left.
    bool next(std::wstring& token);
    /// Where the next token's text starts (after the separator that ended
    /// the last token read).
    std::size_t position() const { return m_at; }

private:
    const std::wstring& m_path;
    std::size_t m_at;
};

/// An attribute a walk along a path reached with tokens still left, and the
/// position (DatabasePathTokens::position) where those tokens start.
struct DatabasePathStep {
    std::size_t end;
    Attribute* attribute;
};

/// True when `token` is not empty and every character is an ASCII digit.
bool isDecimalIndex(const std::wstring& token);

/// The decimal value of a token accepted by isDecimalIndex(); values beyond
/// the unsigned range answer the largest unsigned value (no member has it).
unsigned parseDecimalIndex(const std::wstring& token);

} // namespace db
