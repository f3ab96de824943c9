/*
 * Checks streams over a memory block and streams over a wide string, mostly by writing with one
 * and reading back with its counterpart. Wide text in UCS2Encoding takes two bytes per code unit,
 * and the string streams likewise treat each character as two bytes, so the expected sizes count
 * bytes, not characters. Positions, short reads and null pointers are checked along the way.
 */
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "database/streams/StringInputStream.h"
#include "database/streams/StringOutputStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace db {
namespace {

TEST(MemoryStreamTest, WritesAndReadsBackMixedContent)
{
    MemoryBlock block;
    {
        MemoryOutputStream out(block, UCS2Encoding);
        ASSERT_TRUE(out.isOK());
        const std::int32_t count = 5;
        ASSERT_TRUE(out.write(reinterpret_cast<const char*>(&count), sizeof count));
        out << L"h\u00E9llo" << 'N' << std::string("raw");
    }
    // The count, five characters of two bytes each, one char and three raw bytes: 18 in all.
    // Neither the text nor the raw bytes get a length or terminator of their own, which is why the
    // test writes a count first.
    EXPECT_EQ(block.getUsedSize(), 4u + 10u + 1u + 3u);

    MemoryInputStream in(block);
    ASSERT_TRUE(in.isOK());
    std::int32_t count = 0;
    ASSERT_EQ(in.read(reinterpret_cast<char*>(&count), sizeof count), 4u);
    EXPECT_EQ(count, 5);
    std::wstring text;
    ASSERT_TRUE(in.readText(text, static_cast<unsigned>(count)));
    EXPECT_EQ(text, L"h\u00E9llo");
    char rest[8] = {};
    // Asks for 8 bytes with 4 left: a read gives what there is, and the next one gives 0.
    EXPECT_EQ(in.read(rest, sizeof rest), 4u);
    EXPECT_EQ(std::string(rest, 4), "Nraw");
    EXPECT_EQ(in.read(rest, sizeof rest), 0u);

    unsigned size = 0;
    // getData shows the whole block from its start, whatever has been read, and points into the
    // block instead of a copy.
    EXPECT_EQ(in.getData(size), reinterpret_cast<const char*>(block.getBlock()));
    EXPECT_EQ(size, 18u);
}

TEST(MemoryStreamTest, UnreadDataAndSkipFollowThePosition)
{
    MemoryBlock block;
    {
        MemoryOutputStream out(block, UCS2Encoding);
        out << std::string("abcdef");
    }
    MemoryInputStream in(block);
    unsigned size = 0;
    EXPECT_EQ(in.getUnreadData(size), reinterpret_cast<const char*>(block.getBlock()));
    EXPECT_EQ(size, 6u);
    char two[2] = {};
    ASSERT_EQ(in.read(two, 2), 2u);
    const char* unread = in.getUnreadData(size);
    ASSERT_NE(unread, nullptr);
    EXPECT_EQ(std::string(unread, size), "cdef");
    // Two bytes read and three skipped leave the position at 5, so one byte is left for a read of
    // two.
    EXPECT_EQ(in.skip(3), 3u);
    ASSERT_EQ(in.read(two, 2), 1u);
    EXPECT_EQ(two[0], 'f');
    // At the end nothing is left to see or pass over.
    EXPECT_EQ(in.getUnreadData(size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(in.skip(5), 0u);

    // A stream that does not hold its bytes in memory skips by reading.
    StringInputStream text(L"wxyz");
    EXPECT_EQ(text.getUnreadData(size), nullptr);
    // Three bytes are "w" and the first half of "x", so 5 of the 8 bytes remain, beginning in the
    // middle of a character.
    EXPECT_EQ(text.skip(3), 3u);
    char rest[8] = {};
    ASSERT_EQ(text.read(rest, sizeof rest), 5u);
    EXPECT_EQ(rest[0], 0); // the second byte of "x"
    EXPECT_EQ(text.skip(1), 0u);
}

TEST(MemoryStreamTest, WideReadGivesCodeUnitsAndCountsWholeOnes)
{
    MemoryBlock block;
    MemoryOutputStream out(block, UCS2Encoding);
    out << L"ab" << 'c'; // five bytes: the last code unit is incomplete
    MemoryInputStream in(block);
    wchar_t buffer[4] = {};
    // The wide read counts code units, not bytes, and the odd fifth byte is not reported as one.
    EXPECT_EQ(in.read(buffer, 4), 2u);
    EXPECT_EQ(buffer[0], L'a');
    EXPECT_EQ(buffer[1], L'b');
}

TEST(MemoryStreamTest, ReadTextReportsShortDataWithoutHugeAllocation)
{
    MemoryBlock block;
    MemoryOutputStream(block, UCS2Encoding) << L"abc";
    MemoryInputStream in(block);
    std::wstring text;
    // A corrupt count far beyond the data.
    EXPECT_FALSE(in.readText(text, 0x7FFFFFFFu));
    // The call fails, yet the text that was there is still handed over.
    EXPECT_EQ(text, L"abc");
}

TEST(MemoryStreamTest, NullPointersFail)
{
    MemoryBlock block;
    MemoryOutputStream out(block, UTF8Encoding);
    // The casts choose between the narrow and wide overloads, which a bare nullptr would leave
    // ambiguous.
    EXPECT_FALSE(out.write(static_cast<const char*>(nullptr), 3));
    EXPECT_FALSE(out.write(static_cast<const wchar_t*>(nullptr), 3));
    out << static_cast<const wchar_t*>(nullptr) << static_cast<const char*>(nullptr);
    EXPECT_EQ(block.getUsedSize(), 0u);
    MemoryInputStream in(block);
    EXPECT_EQ(in.read(static_cast<char*>(nullptr), 3), 0u);
}

TEST(StringStreamTest, InputReadsTwoBytesPerCharacter)
{
    const std::wstring text = L"abcde";
    StringInputStream in(text);
    EXPECT_TRUE(in.isOK());
    unsigned size = 0;
    const char* data = in.getData(size);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(std::memcmp(data, "a\0b\0c\0d\0e\0", 10), 0);

    char buffer[16];
    unsigned total = 0;
    // Three bytes at a time split characters between reads: 10 bytes come as 3, 3, 3 and 1.
    while (const unsigned n = in.read(buffer, 3))
        total += n;
    EXPECT_EQ(total, 10u);
}

TEST(StringStreamTest, OutputPacksBytePairsAndDropsOddByte)
{
    std::wstring text;
    StringOutputStream out(text, UCS2Encoding);
    EXPECT_TRUE(out.isOK());
    // The low byte of each pair comes first: 41 00 gives 0x0041 and 42 01 gives 0x0142, while 43
    // has no partner. The length is passed because the data holds a zero byte.
    EXPECT_TRUE(out.write("\x41\x00\x42\x01\x43", 5));
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[0], L'A');
    EXPECT_EQ(text[1], wchar_t(0x0142));
    EXPECT_FALSE(out.write(static_cast<const char*>(nullptr), 2));
}

TEST(StringStreamTest, RoundTripThroughStringStreams)
{
    std::wstring storage;
    const std::wstring original = std::wstring(L"caf\u00E9 \u20AC ") + wchar_t(0x1F600);
    {
        StringOutputStream out(storage, UCS2Encoding);
        // The text has 8 characters, but U+1F600 needs two code units, so the count is 9. With 8,
        // readText would stop after the first half of the pair.
        const auto units = static_cast<std::int32_t>(original.size() + 1); // one pair
        // Four bytes fill exactly two characters of the storage, so the text after them starts on
        // a character boundary.
        out.write(reinterpret_cast<const char*>(&units), sizeof units);
        out << original;
    }
    StringInputStream in(storage);
    std::int32_t units = 0;
    ASSERT_EQ(in.read(reinterpret_cast<char*>(&units), sizeof units), 4u);
    std::wstring back;
    ASSERT_TRUE(in.readText(back, static_cast<unsigned>(units)));
    EXPECT_EQ(back, original);
}

} // namespace
} // namespace db
