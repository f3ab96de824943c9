/*
 * Checks the conversions between wide strings and UTF-8 or little-endian UTF-16 bytes, partly
 * through memory streams and partly by calling the conversion functions directly. A character
 * table drives the full path: text is written to a block, the bytes are compared with the table,
 * and the block is decoded back to the same text. The other tests cover what such a round trip
 * cannot show, namely embedded zeros, short buffers, malformed bytes and unpaired surrogates.
 * Several cases hold a value above 0xFFFF in one wchar_t, so they need a wchar_t wider than 16
 * bits.
 */
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "database/streams/TextEncoding.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace db {
namespace {

using Bytes = std::vector<unsigned char>;

// Copies just the used bytes, because a block can have more space reserved than filled.
Bytes bytesOf(const MemoryBlock& block)
{
    return Bytes(block.getBlock(), block.getBlock() + block.getUsedSize());
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

struct CharCase {
    const char* label;
    wchar_t character;
    Bytes utf8;
    Bytes utf16le;
};

// One character of each UTF-8 length: ASCII, two bytes (e acute), three
// bytes (euro sign) and a character above U+FFFF (a surrogate pair in UTF-16,
// four bytes in UTF-8).
const std::vector<CharCase>& characterTable()
{
    // The surrogate pair for U+1F600 comes from 0x1F600 - 0x10000 = 0xF600. Its upper ten bits,
    // 0x3D, give 0xD83D and its lower ten bits, 0x200, give 0xDE00, which are stored as 3D D8 00
    // DE.
    static const std::vector<CharCase> table = {
        {"ascii A", L'A', {0x41}, {0x41, 0x00}},
        {"U+00E9", wchar_t(0x00E9), {0xC3, 0xA9}, {0xE9, 0x00}},
        {"U+20AC", wchar_t(0x20AC), {0xE2, 0x82, 0xAC}, {0xAC, 0x20}},
        {"U+1F600", wchar_t(0x1F600), {0xF0, 0x9F, 0x98, 0x80}, {0x3D, 0xD8, 0x00, 0xDE}},
    };
    return table;
}

TEST(TextEncodingTest, CharacterTableThroughStreamsAndBack)
{
    for (const CharCase& c : characterTable()) {
        SCOPED_TRACE(c.label);
        const std::wstring text(1, c.character);

        MemoryBlock utf8Block;
        MemoryOutputStream utf8Out(utf8Block, UTF8Encoding);
        ASSERT_TRUE(utf8Out.write(text));
        EXPECT_EQ(bytesOf(utf8Block), c.utf8);
        EXPECT_EQ(UTF8Length(text.c_str(), 1), c.utf8.size());
        EXPECT_EQ(wideFromUTF8(reinterpret_cast<const char*>(utf8Block.getBlock()),
                               utf8Block.getUsedSize()),
                  text);

        MemoryBlock utf16Block;
        MemoryOutputStream utf16Out(utf16Block, UCS2Encoding);
        ASSERT_TRUE(utf16Out.write(text));
        EXPECT_EQ(bytesOf(utf16Block), c.utf16le);
        // The length is in 16-bit units, not bytes, hence the division: 1 for the euro sign, 2 for
        // U+1F600.
        EXPECT_EQ(UTF16Length(text.c_str(), 1), c.utf16le.size() / 2);

        // The binary form's strings: UTF-16 code units whatever the
        // stream's encoding.
        for (const OutputStreamEncoding encoding : {UTF8Encoding, UCS2Encoding}) {
            MemoryBlock unitsBlock;
            MemoryOutputStream unitsOut(unitsBlock, encoding);
            ASSERT_TRUE(unitsOut.writeUTF16(text.c_str(), 1));
            EXPECT_EQ(bytesOf(unitsBlock), c.utf16le);
        }

        MemoryInputStream in(utf16Block);
        std::wstring back;
        // The count passed is in UTF-16 units too, so U+1F600 asks for two units and comes back as
        // a single wchar_t.
        EXPECT_TRUE(in.readText(back, static_cast<unsigned>(c.utf16le.size() / 2)));
        EXPECT_EQ(back, text);
    }
}

// Regression: a character above U+FFFF used to become two three-byte
// surrogate encodings (six bytes), which no XML parser accepts.
TEST(TextEncodingTest, CharacterAboveBmpIsFourByteUtf8NotSurrogateEncodings)
{
    const std::wstring asCodePoint(1, wchar_t(0x1F600));
    // Both spellings must give the same bytes: 0x3D << 10 is 0xF400, plus 0x200 and 0x10000 makes
    // 0x1F600 again.
    const std::wstring asPair = {wchar_t(0xD83D), wchar_t(0xDE00)};
    const Bytes expected = {0xF0, 0x9F, 0x98, 0x80};
    EXPECT_EQ(bytesOf(UTF8FromWide(asCodePoint)), expected);
    EXPECT_EQ(bytesOf(UTF8FromWide(asPair)), expected);
    // The length count has to join the pair just as the conversion does, or the two would disagree
    // on the size.
    EXPECT_EQ(UTF8Length(asPair.c_str(), 2), 4u);
}

TEST(TextEncodingTest, Utf8StopsAtZeroButUtf16WritesWholeLength)
{
    // The zero sits inside the text and the length is passed explicitly, so the two encodings can
    // be told apart: UTF-8 yields one byte, UTF-16 all six.
    const wchar_t text[] = {L'a', 0, L'b'};

    MemoryBlock utf8Block;
    MemoryOutputStream(utf8Block, UTF8Encoding).write(text, 3);
    EXPECT_EQ(bytesOf(utf8Block), (Bytes{'a'}));

    MemoryBlock utf16Block;
    MemoryOutputStream(utf16Block, UCS2Encoding).write(text, 3);
    EXPECT_EQ(bytesOf(utf16Block), (Bytes{'a', 0, 0, 0, 'b', 0}));
}

TEST(TextEncodingTest, ValuesUtf8CannotCarryBecomeReplacementCharacter)
{
    // Only the unpaired surrogate is replaced, by U+FFFD (EF BF BD); the y after it must not be
    // swallowed as a second half.
    const std::wstring loneHigh = {L'x', wchar_t(0xD800), L'y'};
    EXPECT_EQ(bytesOf(UTF8FromWide(loneHigh)), (Bytes{'x', 0xEF, 0xBF, 0xBD, 'y'}));
    // One past 0x10FFFF, the last Unicode code point.
    const std::wstring tooLarge(1, wchar_t(0x110000));
    EXPECT_EQ(bytesOf(UTF8FromWide(tooLarge)), (Bytes{0xEF, 0xBF, 0xBD}));
}

TEST(TextEncodingTest, Utf8ConversionNeverWritesPastTheGivenSize)
{
    const std::wstring text = L"a\u20AC";
    // The dashes are sentinels: one that is still there afterwards marks a byte that was not
    // written.
    char out[3] = {'-', '-', '-'};
    // The euro sign needs three bytes but only two are left after "a".
    EXPECT_EQ(UTF8FromUCS2(text.c_str(), 2, out, 3), 1u);
    EXPECT_EQ(out[0], 'a');
    // A character that does not fit is left out whole, with no partial sequence, and the result
    // counts only the byte for "a".
    EXPECT_EQ(out[1], '-');
}

TEST(TextEncodingTest, MalformedUtf8DecodesToReplacementCharacters)
{
    struct Case {
        const char* label;
        std::string bytes;
        std::wstring text;
    };
    // Each byte that cannot be part of a valid sequence yields its own U+FFFD, so the cut-off E2
    // 82 gives two. The last case is the exception: ED A0 BD decodes to 0xD83D and ED B8 80 to
    // 0xDE00, and the two are joined into one character.
    const std::vector<Case> cases = {
        {"stray continuation byte", "a\x80z", L"a\uFFFDz"},
        {"truncated sequence", "a\xE2\x82", L"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
        {"surrogate pair as two three-byte sequences", "\xED\xA0\xBD\xED\xB8\x80",
         std::wstring(1, wchar_t(0x1F600))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(wideFromUTF8(c.bytes.data(), c.bytes.size()), c.text);
    }
}

TEST(TextEncodingTest, Utf16DecodingJoinsPairsAndKeepsLoneSurrogates)
{
    // Units as they stand in a stream, lowest byte first.
    const auto bytesOf = [](std::initializer_list<unsigned> units) {
        std::string bytes;
        for (unsigned unit : units) {
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
        return bytes;
    };
    struct Case {
        const char* label;
        std::string bytes;
        std::wstring text;
    };
    // The pair of D800 DC00 and that of DBFF DFFF are the lowest and highest possible, giving
    // U+10000 and U+10FFFF. In the last case the first high surrogate stays alone, and the second
    // one still joins the low that follows.
    const std::vector<Case> cases = {
        {"no surrogate", bytesOf({'a', 0x20AC, 0xFFFF}), L"a\u20AC\uFFFF"},
        {"pair between texts", bytesOf({'a', 0xD83D, 0xDE00, 'z'}), L"a" + std::wstring(1, wchar_t(0x1F600)) + L"z"},
        {"pair first and last", bytesOf({0xD800, 0xDC00, 0xDBFF, 0xDFFF}),
         std::wstring{wchar_t(0x10000), wchar_t(0x10FFFF)}},
        {"low before high", bytesOf({0xDC00, 0xD800}), std::wstring{wchar_t(0xDC00), wchar_t(0xD800)}},
        {"two highs, then a low", bytesOf({0xD800, 0xD800, 0xDC00}),
         std::wstring{wchar_t(0xD800), wchar_t(0x10000)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starting with old content shows that the call replaces the string instead of appending
        // to it.
        std::wstring text = L"left from before";
        assignWideFromUTF16LE(text, c.bytes.data(), c.bytes.size() / 2);
        EXPECT_EQ(text, c.text);
    }
}

TEST(TextEncodingTest, Utf16DecodingKeepsLoneSurrogates)
{
    // The units are 0xD800 and 'a'. Decoding keeps the lone surrogate as it is, whereas encoding
    // to UTF-8 replaces it.
    const char bytes[] = {'\x00', '\xD8', 'a', '\x00'};
    const std::wstring text = wideFromUTF16LE(bytes, 2);
    // This must stop the test on failure, since the next lines index both characters.
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[0], wchar_t(0xD800));
    EXPECT_EQ(text[1], L'a');
}

} // namespace
} // namespace db
