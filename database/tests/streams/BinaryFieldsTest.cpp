/*
 * Holds the binary field readers and writers to exact bytes, exact log lines and the number of
 * bytes consumed. Two table tests cover single fields in both directions, with a full stream for
 * the writes and short or negative data for the reads. Two further tests run one input through two
 * routes and require the same outcome: a run of floats against single reads, and a string in
 * memory against one read through the stream. A TestLogger made before the calls collects the
 * lines they log.
 */
#include "database/streams/BinaryFields.h"

#include "database/base/Log.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/tests/support/FormatTestTree.h"
#include "database/tests/support/TestLogger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace db {
namespace {

using test::BytesInputStream;
using test::BytesOutputStream;

std::wstring logged(const wchar_t* message) { return std::wstring(kLogPrefix) + message; }

std::wstring shown(char c) { return std::wstring(1, static_cast<wchar_t>(c)); }
std::wstring shown(const std::wstring& s) { return s; }
// Takes the remaining types. bool lands here as an exact match rather than converting to char, and
// to_wstring promotes it to int, so true becomes 1; floating values get six decimals, as in
// 1.500000.
template <typename Number>
std::wstring shown(Number n)
{
    return std::to_wstring(n);
}

using Read = std::function<bool(InputStream&, std::wstring&)>;

/// The field read of `read`, giving the value read as text.
template <typename Value>
Read readAs(bool (*read)(InputStream&, Value&))
{
    return [read](InputStream& stream, std::wstring& text) {
        // Initialised because the value is turned into text even when the read fails.
        Value value{};
        const bool ok = read(stream, value);
        text = shown(value);
        return ok;
    };
}

TEST(BinaryFieldsTest, WritesLittleEndianFieldsAndNamesTheValueThatFailed)
{
    struct Case {
        const char* what;
        std::function<bool(OutputStream&)> write;
        std::string bytes;
        const wchar_t* failure;
    };
    // Bytes that contain zeros are given with their length, since a plain literal would end at the
    // first zero. In the string row U+1F600 takes two UTF-16 units, D83D and DE00, so the count is
    // 3 and not 2. The byte E9 must be logged as U+00E9, that is, without sign extension.
    const Case cases[] = {
        {"char", [](OutputStream& s) { return BinaryFields::writeChar(s, 'N'); }, "N", L"Failed to write char 'N'"},
        {"char above 0x7F", [](OutputStream& s) { return BinaryFields::writeChar(s, '\xE9'); }, "\xE9",
         L"Failed to write char '\u00E9'"},
        {"true", [](OutputStream& s) { return BinaryFields::writeBool(s, true); }, std::string(1, '\1'),
         L"Failed to write bool '1'"},
        {"false", [](OutputStream& s) { return BinaryFields::writeBool(s, false); }, std::string(1, '\0'),
         L"Failed to write bool '0'"},
        {"int", [](OutputStream& s) { return BinaryFields::writeInt(s, -7); }, "\xF9\xFF\xFF\xFF",
         L"Failed to write int '-7'"},
        {"count", [](OutputStream& s) { return BinaryFields::writeCount(s, 0x01020304); }, "\x04\x03\x02\x01",
         L"Failed to write int '16909060'"},
        {"string: its count fails", [](OutputStream& s) { return BinaryFields::writeString(s, L"a\U0001F600"); },
         std::string("\x03\0\0\0a\0\x3D\xD8\x00\xDE", 10), L"Failed to write int '3'"},
        {"float", [](OutputStream& s) { return BinaryFields::writeFloat(s, 1.5f); }, std::string("\0\0\xC0\x3F", 4),
         L"Failed to write float '1.500000'"},
        {"double", [](OutputStream& s) { return BinaryFields::writeDouble(s, -2.25); },
         std::string("\0\0\0\0\0\0\x02\xC0", 8), L"Failed to write double '-2.250000'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestLogger logger;
        BytesOutputStream whole(UCS2Encoding);
        EXPECT_TRUE(c.write(whole));
        EXPECT_EQ(whole.bytes, c.bytes);
        // The second argument limits the bytes the stream takes; with 0 the first write of the
        // field already fails.
        BytesOutputStream full(UCS2Encoding, 0);
        EXPECT_FALSE(c.write(full));
        // Exactly one line: when the count of a string fails, the string adds no message of its
        // own.
        ASSERT_EQ(logger.lines.size(), 1u);
        EXPECT_EQ(logger.lines[0].text, logged(c.failure));
    }
    // The count goes out and the text does not: the string is named.
    test::TestLogger logger;
    BytesOutputStream full(UCS2Encoding, 4);
    EXPECT_FALSE(BinaryFields::writeString(full, L"ab"));
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].text, logged(L"Failed to write string 'ab'"));
    BytesOutputStream empty(UCS2Encoding, 4);
    EXPECT_TRUE(BinaryFields::writeString(empty, L""));
    EXPECT_EQ(empty.bytes, std::string(4, '\0'));
}

TEST(BinaryFieldsTest, ReadsFieldsBackAndLogsShortOrNegativeData)
{
    struct Case {
        const char* what;
        std::string bytes;
        Read read;
        const wchar_t* value;   // what was read, as text
        const wchar_t* failure; // null: the read succeeds
    };
    const Read readChar = readAs(&BinaryFields::readChar);
    const Read readBool = readAs(&BinaryFields::readBool);
    const Read readInt = readAs(&BinaryFields::readInt);
    const Read readCount = readAs(&BinaryFields::readCount);
    const Read readString = readAs(&BinaryFields::readString);
    const Read readFloat = readAs(&BinaryFields::readFloat);
    const Read readDouble = readAs(&BinaryFields::readDouble);
    // Counts and lengths below zero are refused although all four bytes are there, with the
    // message of a failed int: FE FF FF FF is -2. A length of 3 needs 6 bytes of text, so the row
    // with 2 fails on the string and not on the count. The value column is compared just where the
    // read succeeds.
    const Case cases[] = {
        {"char", "N", readChar, L"N", nullptr},
        {"no char", "", readChar, L"", L"Failed to read char"},
        {"any non-zero byte is true", "\x02", readBool, L"1", nullptr},
        {"no bool", "", readBool, L"", L"Failed to read bool"},
        {"int", "\xF9\xFF\xFF\xFF", readInt, L"-7", nullptr},
        {"short int", "\1\2\3", readInt, L"", L"Failed to read int"},
        {"count", std::string("\x04\0\0\0", 4), readCount, L"4", nullptr},
        {"negative count", "\xFF\xFF\xFF\xFF", readCount, L"", L"Failed to read int"},
        {"string", std::string("\x03\0\0\0a\0\x3D\xD8\x00\xDE", 10), readString, L"a\U0001F600", nullptr},
        {"negative string length", "\xFE\xFF\xFF\xFF", readString, L"", L"Failed to read int"},
        {"string shorter than its count", std::string("\x03\0\0\0a\0", 6), readString, L"", L"Failed to read string"},
        {"float", std::string("\0\0\xC0\x3F", 4), readFloat, L"1.500000", nullptr},
        {"short float", std::string(2, '\0'), readFloat, L"", L"Failed to read float"},
        {"double", std::string("\0\0\0\0\0\0\x02\xC0", 8), readDouble, L"-2.250000", nullptr},
        {"short double", std::string(7, '\0'), readDouble, L"", L"Failed to read double"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestLogger logger;
        BytesInputStream in(c.bytes);
        std::wstring value;
        EXPECT_EQ(c.read(in, value), c.failure == nullptr);
        if (c.failure) {
            ASSERT_EQ(logger.lines.size(), 1u);
            EXPECT_EQ(logger.lines[0].text, logged(c.failure));
        } else {
            EXPECT_TRUE(logger.lines.empty());
            EXPECT_EQ(value, c.value);
        }
    }
}

// A run of floats read at once must give what reading them one by one
// gives: the values, the floats stored before a short read, the log line
// and the bytes consumed, for runs within one buffer and across several.
TEST(BinaryFieldsTest, FloatRunsReadAsFloatsReadOneByOne)
{
    std::string bytes;
    // Gives 0.5, -1.25, -3.0 and so on: 40 distinct values, 160 bytes, all exact in a float, so a
    // value in the wrong place shows.
    for (int i = 0; i < 40; ++i) {
        const float value = static_cast<float>(i) * -1.75f + 0.5f;
        char raw[4];
        std::memcpy(raw, &value, 4);
        // The stream is little-endian whatever the machine.
        std::uint32_t word = 0;
        std::memcpy(&word, raw, 4);
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<char>((word >> (8 * b)) & 0xFF));
    }
    // Short data may end inside a float: 30 bytes are 7 floats and 2 bytes, 101 are 25 and 1. 37
    // floats from 160 bytes leave 12 bytes over.
    const struct {
        unsigned count;
        std::size_t available; // bytes in the stream
    } cases[] = {{3, 12}, {12, 48}, {12, 30}, {20, 80}, {37, 160}, {37, 101}, {20, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " floats from " << c.available << " bytes");
        const std::string data = bytes.substr(0, c.available);
        // 9.0 is not among the values written, the largest of which is 0.5, so slots that a short
        // read left alone can be told apart and must be the same ones in both vectors.
        std::vector<float> alone(c.count, 9.0f);
        std::vector<float> run(c.count, 9.0f);
        test::TestLogger aloneLog;
        BytesInputStream aloneIn(data);
        bool aloneOK = true;
        for (unsigned i = 0; i < c.count && aloneOK; ++i)
            aloneOK = BinaryFields::readFloat(aloneIn, alone[i]);
        // One logger serves both routes, so the lines of the single reads are copied and cleared
        // before the run is read.
        const std::vector<test::TestLogger::Line> aloneLines = aloneLog.lines;
        aloneLog.lines.clear();
        BytesInputStream runIn(data);
        EXPECT_EQ(BinaryFields::readFloats(runIn, run.data(), c.count), aloneOK);
        EXPECT_EQ(run, alone);
        ASSERT_EQ(aloneLog.lines.size(), aloneLines.size());
        for (std::size_t i = 0; i < aloneLines.size(); ++i)
            EXPECT_EQ(aloneLog.lines[i].text, aloneLines[i].text);
        char rest[256];
        // The buffer exceeds the 160 bytes of the longest stream, so one read can take all that is
        // left, and equal counts mean that both routes consumed the same.
        EXPECT_EQ(runIn.read(rest, sizeof rest), aloneIn.read(rest, sizeof rest)) << "bytes left";
    }
}

// A string whose bytes all lie in memory is decoded from there: it must read
// as through the stream's reads, with the same text, log line and bytes
// left, for texts of one chunk and of several and for short data.
TEST(BinaryFieldsTest, StringsInMemoryReadAsStringsReadThroughTheStream)
{
    const auto units = [](std::initializer_list<char16_t> text) {
        std::string bytes;
        for (char16_t unit : text) {
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
        return bytes;
    };
    const auto count = [](std::int32_t n) {
        std::string bytes;
        // Shifting the unsigned form gives the two's complement bytes of a negative count: -2
        // becomes FE FF FF FF.
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(n) >> (8 * b)) & 0xFF));
        return bytes;
    };
    // 3000 units, a surrogate pair across the first 2048.
    std::string longText;
    // Units 2047 and 2048 are the two halves of U+1F600, so a decoder that treats blocks of 2048
    // units separately would see two lone surrogates. The rest cycles through a to z.
    for (int i = 0; i < 3000; ++i)
        longText += i == 2047 ? units({0xD83D}) : i == 2048 ? units({0xDE00}) : units({static_cast<char16_t>(L'a' + i % 26)});
    // The tail after some texts shows whether a read stops at the end of its string. In the odd
    // row a count of 2 needs 4 bytes and finds 3. The huge count asks for 4294967294 bytes, more
    // than a signed 32-bit int holds, so it exercises the size calculation as well as the short
    // data.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", count(0) + "tail"},
        {"text", count(3) + units({u'a', u'<', u'z'}) + "tail"},
        {"surrogate pair", count(3) + units({u'a', 0xD83D, 0xDE00})},
        {"lone surrogate", count(2) + units({0xD800, u'b'})},
        {"several chunks", count(3000) + longText + "tail"},
        {"shorter than its count", count(3) + units({u'a'})},
        {"odd byte short", count(2) + units({u'a'}) + "x"},
        {"negative count", count(-2) + units({u'a', u'b'})},
        {"huge count", count(0x7FFFFFFF) + units({u'a', u'b'})},
        {"count cut short", std::string("\x02\0", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryBlock block;
        ASSERT_TRUE(block.ensureSpace(static_cast<unsigned>(c.bytes.size()) + 1));
        std::memcpy(block.getInsertionPoint(), c.bytes.data(), c.bytes.size());
        block.incrementUsedSize(static_cast<unsigned>(c.bytes.size()));
        MemoryInputStream inMemory(block);
        BytesInputStream throughReads(c.bytes);
        struct Outcome {
            bool ok = false;
            std::wstring text;
            std::vector<std::wstring> lines;
            std::string rest;
        } outcomes[2];
        InputStream* streams[2] = {&inMemory, &throughReads};
        for (int i = 0; i < 2; ++i) {
            test::TestLogger logger;
            outcomes[i].ok = BinaryFields::readString(*streams[i], outcomes[i].text);
            for (const auto& line : logger.lines)
                outcomes[i].lines.push_back(line.text);
            char b = 0;
            // Draining byte by byte compares the content of what is left as well as its length, so
            // a failed read has to stop at the same position on both routes.
            while (streams[i]->read(&b, 1) == 1)
                outcomes[i].rest += b;
        }
        EXPECT_EQ(outcomes[0].ok, outcomes[1].ok);
        EXPECT_EQ(outcomes[0].text, outcomes[1].text);
        EXPECT_EQ(outcomes[0].lines, outcomes[1].lines);
        EXPECT_EQ(outcomes[0].rest, outcomes[1].rest);
    }
}

} // namespace
} // namespace db
