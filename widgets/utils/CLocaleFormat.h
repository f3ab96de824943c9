#pragma once
/// \file
/// printf-style formatting of one floating-point value in the C locale (a
/// decimal point, no grouping), whatever locale the program runs in, and
/// the check that keeps a format taken from outside safe to use.

#include <wx/string.h>

namespace wxUtils {

/// True when `format` holds exactly one conversion, and that conversion is
/// a floating-point one (f, F, e, E, g, G, a, A) with optional flags, width
/// and precision of at most two digits each and no length modifier; "%%" is
/// text.
bool isSingleFloatFormat(const wxString& format);

/// `format` applied to `value` in the C locale, cut at 1,023 characters (a
/// format from outside may ask for any width). The caller makes sure the
/// format is a single floating-point one (`isSingleFloatFormat`).
wxString formatFloatInCLocale(const wxString& format, double value);

/// The value as "%.2f" would print it in the C locale, followed by the
/// suffix: the fast form for tables that format thousands of cells a
/// second (no format parsing, no locale switch).
wxString formatTwoDecimals(double value, const char* suffix = "");

} // namespace wxUtils
