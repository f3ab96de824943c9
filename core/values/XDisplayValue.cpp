#include "core/values/XDisplayValue.h"

#include <charconv>

namespace KQX {

std::wstring FormatDisplayNumber(double value, int maxDecimals, int minDecimals)
{
    // The longest fixed form of a double has 309 integer digits; with a
    // sign, the point and up to 200 decimals it fits. A form that does not
    // fit gives "".
    char text[512];
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, maxDecimals);
    const char* end = result.ec == std::errc() ? result.ptr : text;
    const char* begin = text;
    std::wstring shown(begin, end);
    const std::size_t point = shown.rfind(L'.');
    if (point == std::wstring::npos)
        return shown;
    const std::size_t keep = point + 1 + static_cast<std::size_t>(minDecimals > 0 ? minDecimals : 0);
    while (shown.size() > keep && shown.back() == L'0')
        shown.pop_back();
    return shown;
}

} // namespace KQX
