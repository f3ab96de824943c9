#pragma once
/// \file
/// Wide printf-style formatting for the library's messages.
///
/// The library's message formats follow the Windows convention in which "%s"
/// and "%c" in a wide format take a wide string and a wide character. glibc
/// reads them as narrow, so every format passes through toWideFormat() once,
/// here, before it reaches vswprintf. Names and paths are always arguments,
/// never part of a format.

#include <cstdarg>
#include <string>

namespace db {

/// Rewrites "%s" and "%c" conversions without a length modifier into "%ls"
/// and "%lc"; every other character (including "%%") is kept as it is.
std::wstring toWideFormat(const wchar_t* format);

/// Formats like vswprintf after toWideFormat(); the result has no length
/// limit (the buffer grows until the whole text fits). A null format gives an
/// empty string; a format that vswprintf refuses gives the format text itself.
std::wstring formatStringV(const wchar_t* format, va_list args);

/// Variadic form of formatStringV().
std::wstring formatString(const wchar_t* format, ...);

} // namespace db
