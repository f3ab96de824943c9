/*
 * Turns a stage's status code into its line for standard error, using the code as an index into
 * that stage's table. Each table follows the order of its enumeration in the header, so a code
 * added in the middle needs its line at the same position.
 */
#include "motionfilter/XMotionFilterStatus.h"

#include <cstddef>

namespace KQXMotionFilter {

namespace {

/// The entry of a code in a table of lines indexed by code; empty beyond it.
template <std::size_t N>
const char* lineOf(const char* const (&lines)[N], int code)
{
    // N is deduced from the table, and the range test runs before the lookup, so eNotFiltered (3)
    // on the two-entry spatial table gives an empty string.
    return code >= 0 && static_cast<std::size_t>(code) < N ? lines[code] : "";
}

// Lines ending in "= " are prefixes: the caller streams a number straight after them.
const char* const kPathLines[] = {
    "",
    "Failed to smooth path joint data: code = ",
    "Failed to compute pathCurve: Singular system",
    "Failed to compute pathCurve: Invalid arcSpan",
    "Failed to compute pathCurve: Bad knot interval",
    "Bad number of frame samples",
};
const char* const kOrientationLines[] = {
    "",
    "Failed to smooth orientation data: code = ",
    "Failed to compute orientCurve: Singular system",
    "Failed to compute orientCurve: Invalid wndSpan",
    "Failed to compute orientCurve: Bad knot interval",
    "Bad number of frame samples",
};
const char* const kTimingLines[] = {
    "",
    "Failed to smooth timing data: code = ",
    "Failed to compute timingCurve: Singular system",
    "Failed to compute timingCurve: Invalid wndSpan",
    "Failed to compute timingCurve: Bad knot interval",
    "Bad number of timing data frame samples",
};
const char* const kSpatialLines[] = {
    "",
    "XSpatialSmoother::filter() : solver.fail() : frame = ",
};

} // namespace

const char* XXPathExtractorStatus::message(eType code) { return lineOf(kPathLines, code); }

const char* XXOrientationExtractorStatus::message(eType code) { return lineOf(kOrientationLines, code); }

const char* XXTimingExtractorStatus::message(eType code) { return lineOf(kTimingLines, code); }

const char* XXSpatialSmootherStatus::message(eType code) { return lineOf(kSpatialLines, code); }

// Returns an empty string, not null, so the result can still be streamed.
const char* XXTemporalSmootherStatus::message(eType) { return ""; }

} // namespace KQXMotionFilter
