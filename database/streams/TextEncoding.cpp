/*
 * Converts text between wide strings and UTF-8 or UTF-16LE bytes, keeping no state between calls.
 * UTF-8 output runs through nextForUTF8 both when measuring and when writing, so UTF8Length and
 * UTF8FromUCS2 agree on surrogates, replacements and the stop at a zero character; UTF8FromWide
 * relies on that by measuring first and filling afterwards. The two decoders store surrogate
 * halves as they find them and leave it to joinPairs to merge neighbouring halves in place.
 */
#include "database/streams/TextEncoding.h"

#include "platform/kqutils/StringUtils.h"

#include <cstdint>

namespace db {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

char32_t joinSurrogates(char32_t high, char32_t low)
{
    // Each half carries ten bits. For D83D DE00: 0x3D << 10 is 0xF400, plus 0x200 is 0xF600, plus
    // 0x10000 gives U+1F600.
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

char32_t unitAt(const wchar_t* text, unsigned i)
{
    // Going through uint32_t turns a negative wchar_t into a value far above 0x10FFFF, so the
    // range checks of the callers catch it.
    return static_cast<char32_t>(static_cast<std::uint32_t>(text[i]));
}

// Reads the code point at `i` for UTF-8 output and moves `i` past it. Stops
// (answers 0 without moving) at a zero character or at `length`.
char32_t nextForUTF8(const wchar_t* text, unsigned length, unsigned& i)
{
    if (i >= length)
        return 0;
    char32_t c = unitAt(text, i);
    if (c == 0)
        return 0;
    ++i;
    // `i` already stands on the following character here, so it must be checked against `length`
    // before that character is read. A high half at the very end therefore counts as lone and is
    // replaced.
    if (isHighSurrogate(c) && i < length && isLowSurrogate(unitAt(text, i))) {
        c = joinSurrogates(c, unitAt(text, i));
        ++i;
    } else if (isSurrogate(c) || c > 0x10FFFF) {
        c = kReplacement;
    }
    return c;
}

unsigned utf8Size(char32_t c)
{
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    if (c < 0x10000)
        return 3;
    return 4;
}

// Writes exactly utf8Size(c) bytes without a bounds check; the caller must have made sure that
// they fit.
void putUTF8(char32_t c, char* out)
{
    auto byte = [](char32_t v) { return static_cast<char>(static_cast<unsigned char>(v)); };
    switch (utf8Size(c)) {
    case 1:
        out[0] = byte(c);
        break;
    case 2:
        out[0] = byte(0xC0 | (c >> 6));
        out[1] = byte(0x80 | (c & 0x3F));
        break;
    case 3:
        // U+20AC gives E2 82 AC: 0x20AC >> 12 is 2, the middle six bits are 0x02 and the low six
        // are 0x2C.
        out[0] = byte(0xE0 | (c >> 12));
        out[1] = byte(0x80 | ((c >> 6) & 0x3F));
        out[2] = byte(0x80 | (c & 0x3F));
        break;
    default:
        out[0] = byte(0xF0 | (c >> 18));
        out[1] = byte(0x80 | ((c >> 12) & 0x3F));
        out[2] = byte(0x80 | ((c >> 6) & 0x3F));
        out[3] = byte(0x80 | (c & 0x3F));
        break;
    }
}

void putUnitLE(char16_t unit, std::string& out)
{
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}

// Joins high/low surrogate pairs that stand next to each other in `text`.
void joinPairs(std::wstring& text)
{
    // The write index `w` cannot pass the read index `r`, because each step reads one or two
    // characters and writes one. That is what allows the work to be done in place.
    std::size_t w = 0;
    for (std::size_t r = 0; r < text.size(); ++r) {
        const char32_t c = static_cast<std::uint32_t>(text[r]);
        if (isHighSurrogate(c) && r + 1 < text.size() &&
            isLowSurrogate(static_cast<std::uint32_t>(text[r + 1]))) {
            text[w++] = static_cast<wchar_t>(
                joinSurrogates(c, static_cast<std::uint32_t>(text[r + 1])));
            ++r;
        } else {
            text[w++] = text[r];
        }
    }
    text.resize(w);
}

} // namespace

unsigned UTF8Length(const wchar_t* text, unsigned length)
{
    if (!text)
        return 0;
    unsigned bytes = 0;
    unsigned i = 0;
    while (const char32_t c = nextForUTF8(text, length, i))
        bytes += utf8Size(c);
    return bytes;
}

unsigned UTF8FromUCS2(const wchar_t* text, unsigned length, char* out, unsigned outSize)
{
    if (!text || !out)
        return 0;
    unsigned written = 0;
    unsigned i = 0;
    while (const char32_t c = nextForUTF8(text, length, i)) {
        const unsigned n = utf8Size(c);
        // `written` never exceeds `outSize`, so the subtraction cannot wrap. Breaking here keeps a
        // partial sequence out of the buffer.
        if (outSize - written < n)
            break;
        putUTF8(c, out + written);
        written += n;
    }
    return written;
}

unsigned UTF16Length(const wchar_t* text, unsigned length)
{
    if (!text)
        return 0;
    unsigned units = 0;
    for (unsigned i = 0; i < length; ++i) {
        const char32_t c = unitAt(text, i);
        // Values above U+10FFFF count as one unit because appendUTF16LE writes the single unit
        // U+FFFD for them.
        units += (c > 0xFFFF && c <= 0x10FFFF) ? 2 : 1;
    }
    return units;
}

void appendUTF16LE(const wchar_t* text, unsigned length, std::string& out)
{
    if (!text)
        return;
    out.reserve(out.size() + 2u * length);
    for (unsigned i = 0; i < length; ++i) {
        const char32_t c = unitAt(text, i);
        if (c <= 0xFFFF) {
            putUnitLE(static_cast<char16_t>(c), out);
        } else if (c <= 0x10FFFF) {
            // What remains is a 20-bit number, split into its upper and lower ten bits. U+1F600
            // leaves 0xF600, which gives D800 + 3D and DC00 + 200, that is D83D DE00.
            const char32_t v = c - 0x10000;
            putUnitLE(static_cast<char16_t>(0xD800 + (v >> 10)), out);
            putUnitLE(static_cast<char16_t>(0xDC00 + (v & 0x3FF)), out);
        } else {
            putUnitLE(static_cast<char16_t>(kReplacement), out);
        }
    }
}

std::wstring wideFromUTF16LE(const char* bytes, std::size_t count)
{
    std::wstring text;
    assignWideFromUTF16LE(text, bytes, count);
    return text;
}

void assignWideFromUTF16LE(std::wstring& text, const char* bytes, std::size_t count)
{
    // Clearing comes before the null check, so null input leaves an empty text and not the
    // previous one.
    text.clear();
    if (!bytes)
        return;
    text.resize(count);
    // Read as unsigned, since a sign-extended byte of 0x80 or more would spoil the combined unit.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    // Most texts of a load hold no surrogate (names, labels): the pairs are
    // joined in a second pass only when one was seen.
    bool surrogates = false;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned unit = b[2 * i] | (b[2 * i + 1] << 8);
        // The top five bits are the same for D800 to DFFF, so one test finds both halves. A lone
        // half sets the flag too, and joinPairs then leaves it unchanged.
        surrogates |= (unit & 0xF800u) == 0xD800u;
        text[i] = static_cast<wchar_t>(unit);
    }
    if (surrogates)
        joinPairs(text);
}

std::wstring wideFromUTF8(const char* bytes, std::size_t size)
{
    std::wstring text;
    if (!bytes)
        return text;
    // Every character produced uses up at least one byte, so `size` characters are enough.
    text.reserve(size);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = b[i];
        unsigned extra = 0;
        char32_t c = 0;
        // The smallest code point that needs this many bytes, used to refuse overlong forms: E0 80
        // 80 decodes to 0, which is below 0x800.
        char32_t minimum = 0;
        if (lead < 0x80) {
            c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1; c = lead & 0x1F; minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2; c = lead & 0x0F; minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3; c = lead & 0x07; minimum = 0x10000;
        } else {
            text.push_back(static_cast<wchar_t>(kReplacement));
            ++i;
            continue;
        }
        // `i + extra` is the index of the last byte of the sequence, so a sequence cut off by the
        // end of input fails before anything beyond it is read.
        bool ok = i + extra < size;
        for (unsigned k = 1; ok && k <= extra; ++k) {
            const unsigned char t = b[i + k];
            if ((t & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (t & 0x3F);
        }
        // Just the lead byte is skipped, and the bytes after it are examined afresh. E2 41 thus
        // gives U+FFFD followed by "A", and the letter is not lost.
        if (!ok || c < minimum || c > 0x10FFFF) {
            text.push_back(static_cast<wchar_t>(kReplacement));
            ++i;
            continue;
        }
        text.push_back(static_cast<wchar_t>(c));
        i += extra + 1;
    }
    joinPairs(text);
    return text;
}

std::string UTF8FromWide(const std::wstring& text)
{
    const auto length = static_cast<unsigned>(text.size());
    std::string out(UTF8Length(text.c_str(), length), '\0');
    // The buffer has the measured size, so every character fits; the resize then sets the length
    // to the count actually written.
    out.resize(UTF8FromUCS2(text.c_str(), length, out.data(), static_cast<unsigned>(out.size())));
    return out;
}

// UTF8FromWide will not do for file names: it would replace the lone low surrogates that stand for
// escaped bytes with U+FFFD.
std::string fileNameFromWide(const std::wstring& path) { return KQutils::wstringToString(path); }

} // namespace db
