/*
 * Converts numbers to and from text with std::to_chars and std::from_chars, which ignore the
 * program's locale. Both readers first pass the text through numberStart and then parse as far as
 * the number goes, turning failures into 0 or a limit, so callers need no error handling.
 */
#include "widgets/controls/NumberText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace wxUtils {

namespace {

wxString formatWith(double value, std::chars_format format, int precision)
{
    char buffer[64];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    // to_chars writes no terminating zero, so the length comes from the end pointer.
    return wxString::FromAscii(buffer, static_cast<size_t>(result.ptr - buffer));
}

/// The text from its first character that is not white space, a leading
/// plus sign dropped (the parsers below take only a minus).
std::string numberStart(const wxString& text)
{
    const std::string utf8 = text.utf8_string();
    size_t first = utf8.find_first_not_of(" \t\n\r\f\v");
    // White space alone gives an empty string, which the parsers reject and the readers turn into
    // 0.
    if (first == std::string::npos)
        return {};
    if (utf8[first] == '+')
        ++first;
    return utf8.substr(first);
}

} // namespace

// 0.5 gives "0.5" and 1234567 gives "1.23457e+06".
wxString formatGeneral(double value) { return formatWith(value, std::chars_format::general, 6); }

wxString formatOneDecimal(double value) { return formatWith(value, std::chars_format::fixed, 1); }

double readLeadingNumber(const wxString& text)
{
    const std::string start = numberStart(text);
    double value = 0;
    const std::from_chars_result result = std::from_chars(start.data(), start.data() + start.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small a magnitude reads as 0, too large as an infinity.
        const size_t exponent = start.find_first_of("eE");
        // from_chars does not say which end of the range was missed, so the exponent's sign
        // decides: "1e-400" gives 0 and "-1e400" minus infinity.
        if (exponent != std::string::npos && exponent + 1 < start.size() && start[exponent + 1] == '-')
            return 0;
        return start[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    if (result.ec != std::errc() || std::isnan(value))
        return 0;
    return value;
}

int readLeadingInteger(const wxString& text)
{
    const std::string start = numberStart(text);
    long long value = 0;
    // Parsing stops at the first character that is no digit, so "3.9" gives 3. The wider type lets
    // "3000000000" parse and be held to INT_MAX below; only longer numbers take the out-of-range
    // branch.
    const std::from_chars_result result = std::from_chars(start.data(), start.data() + start.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return !start.empty() && start[0] == '-' ? INT_MIN : INT_MAX;
    if (result.ec != std::errc())
        return 0;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace wxUtils
