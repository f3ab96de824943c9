#pragma once
/// \file
/// Labelled grid lines and ticks of the editor controls: the multiples of a
/// round step (1, 2 or 5 times a power of ten) that lie in a range, the step
/// chosen as the smallest that keeps lines at least a given number of
/// pixels apart; and their labels in the C locale.

#include <wx/string.h>

#include <vector>

namespace wxUtils {

/// The smallest round step of at least `minimum` (positive); 1 otherwise.
double roundStep(double minimum);
/// The multiples of the step within [start, end] for `pixels` across the
/// range; empty for an empty range or no room.
std::vector<float> gridLines(float start, float end, int pixels, int minimumSpacing);
/// The value with at most four decimals and no trailing zeros.
wxString gridLabel(float value);

} // namespace wxUtils
