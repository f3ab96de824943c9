#include "widgets/utils/CLocaleFormat.h"

#include <algorithm>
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
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i < text.size() && text[i] == '.') {
            ++i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9')
                ++i;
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
    uselocale(previous);
    if (length < 0)
        return wxString();
    return wxString::FromUTF8(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1));
}

} // namespace wxUtils
