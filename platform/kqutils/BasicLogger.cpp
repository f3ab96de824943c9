#include "platform/kqutils/BasicLogger.h"

#include "platform/kqutils/StringUtils.h"

#include <cwchar>
#include <vector>

namespace KQutils {

std::wstring formatTruncated(std::size_t bufferSize, const wchar_t* format, va_list args)
{
    if (!format || bufferSize == 0)
        return std::wstring();
    // glibc's vswprintf fails as a whole when the output does not fit; grow a
    // scratch buffer until it fits (or reaches a sane cap), then cut.
    std::size_t size = bufferSize;
    for (;;) {
        std::vector<wchar_t> buffer(size);
        va_list copy;
        va_copy(copy, args);
        const int written = std::vswprintf(buffer.data(), size, format, copy);
        va_end(copy);
        if (written >= 0) {
            std::wstring text(buffer.data(), static_cast<std::size_t>(written));
            if (text.size() > bufferSize - 1)
                text.resize(bufferSize - 1);
            return text;
        }
        // -1 also means an encoding error; give up past 64 times the buffer.
        if (size >= bufferSize * 64)
            return std::wstring(buffer.data(), std::wcslen(buffer.data()) < bufferSize - 1
                                                   ? std::wcslen(buffer.data())
                                                   : bufferSize - 1);
        size *= 2;
    }
}

void BasicLogger::logFormatted(Level level, const wchar_t* format, ...)
{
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
