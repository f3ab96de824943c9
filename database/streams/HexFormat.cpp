/*
 * Converts floats and doubles to and from fixed-width hexadecimal text through their bit patterns,
 * so no decimal rounding takes place. Writing splits a double into two 32-bit halves that each go
 * through putHex32; reading goes through readHex32, whose advancing pointer lets the second half
 * start where the first ended. The public readers are thin wrappers that choose the character type
 * of the shared templates.
 */
#include "database/streams/HexFormat.h"

#include <bit>
#include <cstdint>
#include <cwctype>

namespace db {

namespace {

constexpr wchar_t kDigits[] = L"0123456789abcdef";

void putHex32(std::uint32_t bits, wchar_t* out)
{
    // Filling from the last digit backwards keeps leading zeros: the value 1 gives 00000001.
    for (int i = 7; i >= 0; --i) {
        out[i] = kDigits[bits & 0xF];
        bits >>= 4;
    }
}

int hexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

bool isSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f';
}

// Skips white space, then reads at most eight hexadecimal digits from `p`
// into `bits` and moves `p` past them. A half without digits reads as 0.
template <typename Char>
void readHex32(const Char*& p, std::uint32_t& bits)
{
    bits = 0;
    while (isSpace(*p))
        ++p;
    // The limit of eight is what separates the two halves of a double, which are written without a
    // gap. The terminator is neither space nor digit, so the pointer never passes it.
    for (int n = 0; n < 8; ++n) {
        const int v = hexValue(*p);
        if (v < 0)
            break;
        // Digits gather from the right, so a short text such as 3f8 gives 0x000003f8.
        bits = (bits << 4) | static_cast<std::uint32_t>(v);
        ++p;
    }
}

} // namespace

wchar_t* floatToHexString(float value, wchar_t* buffer)
{
    putHex32(std::bit_cast<std::uint32_t>(value), buffer);
    buffer[8] = 0;
    return buffer;
}

wchar_t* doubleToHexString(double value, wchar_t* buffer)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    putHex32(static_cast<std::uint32_t>(bits), buffer);
    putHex32(static_cast<std::uint32_t>(bits >> 32), buffer + 8);
    buffer[16] = 0;
    return buffer;
}

namespace {

template <typename Char>
float readHexFloat(const Char* text)
{
    if (!text)
        return 0.0f;
    std::uint32_t bits = 0;
    readHex32(text, bits);
    return std::bit_cast<float>(bits);
}

template <typename Char>
double readHexDouble(const Char* text)
{
    if (!text)
        return 0.0;
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    readHex32(text, low);
    readHex32(text, high);
    return std::bit_cast<double>((std::uint64_t(high) << 32) | low);
}

} // namespace

float hexStringToFloat(const wchar_t* text) { return readHexFloat(text); }
float asciiHexToFloat(const char* text) { return readHexFloat(text); }
double hexStringToDouble(const wchar_t* text) { return readHexDouble(text); }
double asciiHexToDouble(const char* text) { return readHexDouble(text); }

} // namespace db
