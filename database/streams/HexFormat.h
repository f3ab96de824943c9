#pragma once
/// \file
/// The exact text form of floats and doubles in XML documents: the IEEE-754
/// bit pattern as lower-case hexadecimal digits. A float is eight digits
/// ("%08x": 1.0f is 3f800000); a double is sixteen digits, the LOW 32 bits
/// first and the high 32 bits second (1.0 is 000000003ff00000). The form is
/// exact: every value, negative zero, infinities and NaN payloads included,
/// survives writing and reading unchanged.

namespace db {

/// Writes the eight-digit form of `value` into `buffer` (room for at least
/// 32 characters) with a terminating zero; answers `buffer`.
wchar_t* floatToHexString(float value, wchar_t* buffer);

/// Writes the sixteen-digit form of `value` (low half first) into `buffer`
/// (room for at least 64 characters) with a terminating zero; answers
/// `buffer`.
wchar_t* doubleToHexString(double value, wchar_t* buffer);

/// Reads the eight-digit form: white space is skipped, then at most eight
/// hexadecimal digits (either case) give the bit pattern. A null text, or
/// text that does not begin with a hexadecimal digit after the white space,
/// reads as 0.0f.
float hexStringToFloat(const wchar_t* text);
/// hexStringToFloat for a narrow text (ASCII: a byte beyond it is no digit).
float asciiHexToFloat(const char* text);

/// Reads the sixteen-digit form: white space is skipped before each half,
/// each half is at most eight hexadecimal digits, low half first. A missing
/// half reads as 0; a null text reads as 0.0.
double hexStringToDouble(const wchar_t* text);
/// hexStringToDouble for a narrow text (ASCII: a byte beyond it is no digit).
double asciiHexToDouble(const char* text);

} // namespace db
