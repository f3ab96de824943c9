#pragma once
/// \file
/// How the attribute widgets write numbers as text and read typed text back.
///
/// Reading takes the longest decimal number at the start of the text, after
/// leading blanks: an optional sign, digits with an optional fraction, an
/// optional exponent ("2.5cm" reads 2.5, "-.5e1x" -5). Text with no such
/// number reads 0; unlike the C library's readers, hexadecimal, "inf" and
/// "nan" are no numbers here. A magnitude beyond the double range reads as
/// an infinity of its sign (the attribute's limits then clamp it), an
/// integer beyond the int range as the nearest int.

#include <wx/string.h>

namespace dbui {

/// The decimal number at the start of `text`; 0 when there is none.
double readDecimal(const wxString& text);
/// The integer at the start of `text` (sign and digits, no fraction); 0
/// when there is none.
int readInteger(const wxString& text);

/// A wide stream's default formatting: six significant digits, the shorter
/// of fixed and exponent notation, no trailing zeros (0.1 "0.1", 100 "100").
wxString formatShortest(double value);
/// "%f": six decimals (1.5 "1.500000").
wxString formatFixed(double value);
/// "%d".
wxString formatInteger(int value);

} // namespace dbui
