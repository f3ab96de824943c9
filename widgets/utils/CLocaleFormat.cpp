#include "widgets/utils/CLocaleFormat.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string>

namespace wxUtils {

bool isSingleFloatFormat(const wxString& format)
{
    const std::string text = format.utf8_string();
    int conversions = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        ++i;
        if (i < text.size() && text[i] == '%')
            continue;
        while (i < text.size() && std::strchr("-+ #0", text[i]))
            ++i;
        // Width and precision of at most two digits: a huge width would have
        // every label padded to it.
        const auto digits = [&] {
            const size_t start = i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9')
                ++i;
            return i - start;
        };
        if (digits() > 2)
            return false;
        if (i < text.size() && text[i] == '.') {
            ++i;
            if (digits() > 2)
                return false;
        }
        if (i >= text.size() || !std::strchr("fFeEgGaA", text[i]))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

wxString formatFloatInCLocale(const wxString& format, double value)
{
    // The C locale for this thread only, for the length of the call.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(cLocale);
    const std::string pattern = format.utf8_string();
    char buffer[128];
    const int length = std::snprintf(buffer, sizeof buffer, pattern.c_str(), value);
    // A huge value or precision is written again into a larger buffer; a
    // text longer than MaxLength (a huge width) is cut there.
    constexpr size_t MaxLength = 1023;
    const size_t kept = length < 0 ? 0 : std::min(static_cast<size_t>(length), MaxLength);
    std::string longer;
    if (kept >= sizeof buffer) {
        longer.resize(kept + 1);
        std::snprintf(longer.data(), longer.size(), pattern.c_str(), value);
    }
    uselocale(previous);
    return wxString::FromUTF8(longer.empty() ? buffer : longer.data(), kept);
}

wxString formatTwoDecimals(double value, const char* suffix)
{
    char buffer[400]; // the widest double in fixed notation, and the suffix
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer - 32, value, std::chars_format::fixed, 2);
    const size_t length = static_cast<size_t>(result.ptr - buffer);
    const size_t suffixLength = std::min<size_t>(std::strlen(suffix), 31);
    std::memcpy(buffer + length, suffix, suffixLength);
    return wxString::FromAscii(buffer, length + suffixLength);
}

} // namespace wxUtils
