/*
 * Scans typed text by hand into a plain ASCII number and converts it with std::from_chars, so
 * reading does not depend on the locale. leadingNumber fixes what counts as a number; the two
 * readers convert its result and settle out-of-range values. The formatters go the other way and
 * share no state with them.
 */
#include "dbui/widgets/DecimalText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace dbui {

namespace {

bool isBlank(wxUniChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

/// The ASCII characters of the leading number (sign included), as the
/// grammar above has it; empty when the text starts with none.
std::string leadingNumber(const wxString& text, bool allowFraction)
{
    const size_t length = text.length();
    size_t i = 0;
    while (i < length && isBlank(text[i]))
        ++i;
    std::string number;
    // std::from_chars accepts no leading plus, so "+5" is passed on as "5".
    if (i < length && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            number += '-';
        ++i;
    }
    size_t digits = 0;
    for (; i < length && isDigit(text[i]); ++i, ++digits)
        number += static_cast<char>(text[i].GetValue());
    if (allowFraction && i < length && text[i] == '.') {
        number += '.';
        for (++i; i < length && isDigit(text[i]); ++i, ++digits)
            number += static_cast<char>(text[i].GetValue());
    }
    // Digits on both sides of the point are counted together: ".5" and "5." are numbers, "-" and
    // "." are not.
    if (digits == 0)
        return {};
    if (allowFraction && i < length && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent counts only when digits follow it.
        std::string exponent = "e";
        size_t j = i + 1;
        if (j < length && (text[j] == '+' || text[j] == '-'))
            exponent += static_cast<char>(text[j++].GetValue());
        size_t exponentDigits = 0;
        for (; j < length && isDigit(text[j]); ++j, ++exponentDigits)
            exponent += static_cast<char>(text[j].GetValue());
        if (exponentDigits > 0)
            number += exponent;
    }
    return number;
}

} // namespace

double readDecimal(const wxString& text)
{
    const std::string number = leadingNumber(text, true);
    if (number.empty())
        return 0;
    double value = 0;
    const std::from_chars_result result = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars reports overflow and underflow with the same error, so the exponent's sign tells
    // them apart: "1e-400" gives 0, "-1e400" minus infinity.
    if (result.ec == std::errc::result_out_of_range) {
        // Too small a magnitude reads as 0, too large as an infinity.
        const size_t exponent = number.find('e');
        if (exponent != std::string::npos && number.compare(exponent, 2, "e-") == 0)
            return 0;
        return number[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    return value;
}

int readInteger(const wxString& text)
{
    const std::string number = leadingNumber(text, false);
    if (number.empty())
        return 0;
    long long value = 0;
    const std::from_chars_result result = std::from_chars(number.data(), number.data() + number.size(), value);
    // "3000000000" fits long long and fails the int check, while a 30-digit number already fails
    // in from_chars; both end at the int limit of their sign.
    if (result.ec == std::errc::result_out_of_range || value > INT_MAX || value < INT_MIN)
        return number[0] == '-' ? INT_MIN : INT_MAX;
    return static_cast<int>(value);
}

wxString formatShortest(double value)
{
    std::wostringstream stream;
    // The classic locale keeps the decimal point a period, the only one readDecimal accepts, and
    // adds no digit grouping.
    stream.imbue(std::locale::classic());
    stream << value;
    return wxString(stream.str());
}

wxString formatFixed(double value) { return wxString::Format("%f", value); }

wxString formatInteger(int value) { return wxString::Format("%d", value); }

} // namespace dbui
