#include "platform/kqutils/BasicLogger.h"

#include "platform/kqutils/StringUtils.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace KQutils {

std::wstring formatTruncated(std::size_t bufferSize, const wchar_t* format, va_list args)
{
    if (!format || bufferSize == 0)
        return std::wstring();
    // Most lines are short: the first try is a small buffer on the stack, so
    // that a short line does not pay for a full-size one (the application's
    // log cuts at 16K characters, a 64 KB buffer to clear for each line).
    // glibc's vswprintf fails as a whole when the output does not fit; grow a
    // scratch buffer until it fits (or reaches a sane cap), then cut.
    constexpr std::size_t firstSize = 256;
    wchar_t first[firstSize] = {};
    std::vector<wchar_t> grown;
    const std::size_t cap = bufferSize * 64;
    std::size_t size = std::min(bufferSize, firstSize);
    for (;;) {
        wchar_t* buffer = first;
        if (size > firstSize) {
            grown.assign(size, L'\0');
            buffer = grown.data();
        }
        va_list copy;
        va_copy(copy, args);
        const int written = std::vswprintf(buffer, size, format, copy);
        va_end(copy);
        if (written >= 0)
            return std::wstring(buffer, std::min(static_cast<std::size_t>(written), bufferSize - 1));
        // -1 also means an encoding error; give up past 64 times the buffer.
        if (size >= cap)
            return std::wstring(buffer, std::min(std::wcslen(buffer), bufferSize - 1));
        size *= 2;
    }
}

void BasicLogger::logFormatted(Level level, const wchar_t* format, ...)
{
    if (!accepts(level))
        return;
    va_list args;
    va_start(args, format);
    const std::wstring text = formatTruncated(FormatBufferSize, format, args);
    va_end(args);
    log(level, text.c_str());
}

void BasicLogger::logString(Level level, const std::wstring& text) { log(level, text.c_str()); }

void BasicLogger::logNarrow(Level level, const char* text)
{
    const std::wstring wide = text ? stringToWstring(text) : std::wstring();
    log(level, wide.c_str());
}

} // namespace KQutils
