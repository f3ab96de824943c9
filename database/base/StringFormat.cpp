/*
 * Formats text in two passes. The format is first rewritten so that plain string and character
 * conversions read wide arguments, then vswprintf is tried on a buffer that doubles until the text
 * fits or a limit is reached.
 */
#include "database/base/StringFormat.h"

#include <cwchar>
#include <vector>

namespace db {

namespace {

bool isFlagOrWidthChar(wchar_t c)
{
    return c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'0' || c == L'.' || c == L'*' ||
           (c >= L'0' && c <= L'9');
}

bool isLengthChar(wchar_t c)
{
    return c == L'h' || c == L'l' || c == L'L' || c == L'q' || c == L'j' || c == L'z' || c == L't' ||
           c == L'I';
}

// Largest buffer tried before giving up; far beyond any message of the library.
constexpr size_t kMaxFormatBuffer = size_t(1) << 22;
// The first buffer tried: room for most messages, doubled for longer ones.
constexpr size_t kFirstFormatBuffer = 256;

} // namespace

std::wstring toWideFormat(const wchar_t* format)
{
    std::wstring out;
    if (!format)
        return out;
    for (const wchar_t* p = format; *p;) {
        if (*p != L'%') {
            out += *p++;
            continue;
        }
        out += *p++;
        if (*p == L'%') {
            out += *p++;
            continue;
        }
        // Flags, width and precision are copied unchanged, so "%-10s" becomes "%-10ls".
        while (*p && isFlagOrWidthChar(*p))
            out += *p++;
        bool hasLength = false;
        // A length modifier already present is kept and stops the rewrite: "%hs" stays narrow.
        while (*p && isLengthChar(*p)) {
            hasLength = true;
            out += *p++;
        }
        // A format that ends inside a conversion, such as "100%", is returned as far as it goes.
        if (!*p)
            break;
        if (!hasLength && (*p == L's' || *p == L'c' || *p == L'S' || *p == L'C')) {
            out += L'l';
            // "%S" and "%C" are lowered too, giving "%ls" and "%lc".
            out += static_cast<wchar_t>(*p == L'S' ? L's' : *p == L'C' ? L'c' : *p);
            ++p;
            continue;
        }
        out += *p++;
    }
    return out;
}

std::wstring formatStringV(const wchar_t* format, va_list args)
{
    if (!format)
        return std::wstring();
    const std::wstring fmt = toWideFormat(format);
    std::vector<wchar_t> buffer(kFirstFormatBuffer);
    for (;;) {
        // vswprintf uses up the list it reads, so each attempt needs its own copy.
        va_list copy;
        va_copy(copy, args);
        const int n = std::vswprintf(buffer.data(), buffer.size(), fmt.c_str(), copy);
        va_end(copy);
        if (n >= 0)
            return std::wstring(buffer.data(), static_cast<size_t>(n));
        // A negative result means either a full buffer or a refused format, so growth must end
        // somewhere: 256 doubled 14 times reaches the limit of 4194304 characters.
        if (buffer.size() >= kMaxFormatBuffer)
            return std::wstring(format);
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring formatString(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring result = formatStringV(format, args);
    va_end(args);
    return result;
}

} // namespace db
