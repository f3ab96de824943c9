#pragma once
/// \file
/// Numbers shown in and read from the number fields of spinners and
/// sliders, always in the C locale (a decimal point, no grouping), whatever
/// locale the program runs in.
/// - `formatGeneral`: general notation with 6 significant digits (as "%g").
/// - `formatOneDecimal`: fixed notation with one decimal (as "%.1f").
/// - `readLeadingNumber` / `readLeadingInteger`: the number at the start of
///   a text after white space, ignoring what follows it; a text that does
///   not start with a number (or spells "nan") gives 0, and an integer
///   beyond the int range is held to it.

#include <wx/string.h>

namespace wxUtils {

wxString formatGeneral(double value);
wxString formatOneDecimal(double value);
double readLeadingNumber(const wxString& text);
int readLeadingInteger(const wxString& text);

} // namespace wxUtils
