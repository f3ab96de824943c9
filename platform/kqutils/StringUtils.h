#pragma once
/// \file
/// String and number helpers of the utility layer. Narrow text is UTF-8
/// everywhere in the program; wide text holds one code point per wchar_t.

#include <string>

namespace KQutils {

/// A copy with every ASCII letter lower-cased (other characters unchanged,
/// whatever the locale).
std::wstring toLower(const std::wstring& text);
/// `value` rounded to the nearest int, halves away from zero; values outside
/// the int range are clamped to it (NaN gives 0).
int roundToNearestInteger(double value);
/// The UTF-8 form of `text`; an escaped byte (U+DC80..U+DCFF, see below)
/// becomes its byte again, other code points that are no Unicode scalar
/// value become U+FFFD.
std::string wstringToString(const std::wstring& text);
/// The wide form of UTF-8 `text`. Each byte that starts no well-formed
/// sequence becomes the lone surrogate U+DC00 + byte, so that
/// wstringToString(stringToWstring(bytes)) == bytes for any bytes (file
/// names on Linux need not be UTF-8).
std::wstring stringToWstring(const std::string& text);
/// Removes the leading white space (space, tab, line breaks, form feed,
/// vertical tab) from `text` in place.
void trimLeadingWhitespace(std::wstring& text);
/// Removes the leading and the trailing white space (as above) from `text`
/// in place; a text of white space only becomes empty.
void trimLeadingAndTrailingWhitespace(std::wstring& text);

} // namespace KQutils
