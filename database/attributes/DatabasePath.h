#pragma once
/// \file
/// Text helpers of database paths: escaping names and splitting a path into
/// its segments. A path joins escaped names with "."; array elements read
/// "Keys[3]"; a backslash makes the next character part of the name.

#include <string>
#include <vector>

namespace db {

/// `name` with a backslash put before every ".", "[", "\" and "]".
std::wstring escapeName(const std::wstring& name);

/// Splits `path` at ".", "[" and "]"; a backslash makes the next character
/// part of the token; empty tokens are skipped. "Keys[3]" and "Keys.3" both
/// give {"Keys", "3"}; "A\.B" gives {"A.B"}.
std::vector<std::wstring> splitDatabasePath(const std::wstring& path);

/// True when `token` is not empty and every character is an ASCII digit.
bool isDecimalIndex(const std::wstring& token);

/// The decimal value of a token accepted by isDecimalIndex(); values beyond
/// the unsigned range answer the largest unsigned value (no member has it).
unsigned parseDecimalIndex(const std::wstring& token);

} // namespace db
