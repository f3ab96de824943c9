#pragma once
/// \file
/// printf-style formatting of one floating-point value in the C locale (a
/// decimal point, no grouping), whatever locale the program runs in, and
/// the check that keeps a format taken from outside safe to use.

#include <wx/string.h>

namespace wxUtils {

/// True when `format` holds exactly one conversion, and that conversion is
/// a floating-point one (f, F, e, E, g, G, a, A) with optional flags, width
/// and precision given as digits and no length modifier; "%%" is text.
bool isSingleFloatFormat(const wxString& format);

/// `format` applied to `value` in the C locale. The caller makes sure the
/// format is a single floating-point one (`isSingleFloatFormat`).
wxString formatFloatInCLocale(const wxString& format, double value);

} // namespace wxUtils
