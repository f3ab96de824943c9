#pragma once
/// \file
/// The text of a number as the user sees it in attribute displays and
/// editors: fixed notation with at most `maxDecimals` decimals, then the
/// trailing zeros dropped while more than `minDecimals` decimals remain
/// (1.5 gives "1.50", 2.125 gives "2.125", 12 gives "12.00"). No unit is
/// appended. The text does not depend on the process locale.

#include <string>

namespace KQX {

/// `value` rounded as printf's "%.<maxDecimals>f" rounds it in the C locale,
/// with the trailing zeros beyond `minDecimals` removed. A negative zero
/// keeps its sign here; callers that never show one pass fabs of a zero.
std::wstring FormatDisplayNumber(double value, int maxDecimals = 4, int minDecimals = 2);

} // namespace KQX
