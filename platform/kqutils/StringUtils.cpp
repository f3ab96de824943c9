/*
 * Converts text between UTF-8 and wide strings, and holds small helpers for ASCII case, white
 * space and rounding that do not depend on the locale. The two conversions are a matched pair:
 * stringToWstring() turns a byte it cannot decode into an escape code, and appendUtf8(), which
 * wstringToString() calls for each character, turns that code back into the byte. Both directions
 * must keep the same escape range, or malformed input no longer survives the round trip.
 */
#include "platform/kqutils/StringUtils.h"

#include <climits>
#include <cmath>

namespace KQutils {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// A byte that starts no well-formed UTF-8 sequence is carried in wide text as
// the lone low surrogate U+DC00 + byte (0x80..0xFF), which no decoded text
// holds, and becomes that byte again on the way back: names the system hands
// over as bytes (file names on Linux) survive a trip through wide text.
constexpr char32_t kByteEscape = 0xDC00;

bool isEscapedByte(char32_t c) { return c >= kByteEscape + 0x80 && c <= kByteEscape + 0xFF; }

bool isWhitespace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f' || c == L'\v';
}

bool isScalarValue(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

void appendUtf8(std::string& out, char32_t c)
{
    // This test comes before the scalar check because escaped bytes lie in the surrogate range and
    // would otherwise be written as U+FFFD.
    if (isEscapedByte(c)) {
        out += static_cast<char>(c - kByteEscape);
        return;
    }
    if (!isScalarValue(c))
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // For example U+00E9 gives 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::wstring toLower(const std::wstring& text)
{
    std::wstring lowered = text;
    for (wchar_t& c : lowered)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return lowered;
}

int roundToNearestInteger(double value)
{
    // NaN compares false with everything, so it would slip past both clamps below and reach the
    // cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    if (rounded >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(rounded);
}

std::string wstringToString(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        appendUtf8(out, static_cast<char32_t>(c));
    return out;
}

std::wstring stringToWstring(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        // The smallest code point that needs a sequence of this length. It exposes overlong forms:
        // C0 80 decodes to 0, which is below 0x80, so both bytes end up escaped.
        char32_t minimum = 0;
        if (lead < 0x80) {
            out += static_cast<wchar_t>(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, c = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, c = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, c = lead & 0x07, minimum = 0x10000;
        } else {
            // Reached by a continuation byte without a lead (0x80 to 0xBF) and by 0xF8 to 0xFF.
            out += static_cast<wchar_t>(kByteEscape + lead);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            // The bounds test must come first, since a sequence may be cut off by the end of the
            // text.
            if (j >= n || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
        }
        // Refusing surrogates here also keeps the escapes unambiguous: ED B2 80 would decode to
        // U+DC80, the code that stands for the single byte 0x80.
        if (!ok || c < minimum || !isScalarValue(c)) {
            // Only the lead is escaped: the bytes after it are read again,
            // each escaped or starting a sequence of its own.
            out += static_cast<wchar_t>(kByteEscape + lead);
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i = j;
    }
    return out;
}

void trimLeadingWhitespace(std::wstring& text)
{
    std::size_t first = 0;
    while (first < text.size() && isWhitespace(text[first]))
        ++first;
    text.erase(0, first);
}

void trimLeadingAndTrailingWhitespace(std::wstring& text)
{
    // Cutting the tail first leaves fewer characters to move when the front is erased.
    std::size_t end = text.size();
    while (end > 0 && isWhitespace(text[end - 1]))
        --end;
    text.erase(end);
    trimLeadingWhitespace(text);
}

} // namespace KQutils
