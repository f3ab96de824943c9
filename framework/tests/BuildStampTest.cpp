/*
 * Checks how BuildStampParser turns the bytes of a stamp block into a BuildStampInfo, and that the
 * build step writes blocks the parser can read. Most tests assemble a block by hand with the Block
 * helper, whose calls chain in record order and must end with done(), because only done() writes
 * the real size word. The parser then fills an info object that starts with default texts and
 * numbers, so each test can tell fields that were read from fields left alone. The last test
 * stamps a copy of its own executable with the script, finds the marker in the copy's bytes and
 * parses what follows it.
 */
#include "framework/env/BuildStampParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace VEK {
namespace {

/// Builds a stamp block: size word, zero word, version, then records.
class Block {
public:
    // The first word is only a placeholder that done() overwrites; the header is 12 bytes long
    // before any record is added.
    explicit Block(int version) { word(0), word(0), word(version); }
    Block& word(std::int32_t value)
    {
        // Writes the low byte first, so 4711 (0x1267) becomes 67 12 00 00. The cast to unsigned
        // keeps the shifts well defined for negative values.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        return *this;
    }
    Block& tag(char t)
    {
        bytes.push_back(static_cast<std::uint8_t>(t));
        return *this;
    }
    Block& text(const std::string& s)
    {
        // The count includes the closing zero byte: "main" is written as 5, four letters and a 0,
        // and an empty string as 1 and a 0.
        word(static_cast<std::int32_t>(s.size() + 1));
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
        return *this;
    }
    /// Fixes the size word and pads to `reserved` bytes with zeros.
    const std::uint8_t* done(std::size_t reserved = 0)
    {
        // Taken before the padding, so the size word covers header and records but not the
        // reserved space. The returned pointer refers to this object's vector and is valid only
        // while the block lives and is not added to.
        const auto size = static_cast<std::uint32_t>(bytes.size());
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<std::uint8_t>(size >> (8 * i));
        if (bytes.size() < reserved)
            bytes.resize(reserved, 0);
        return bytes.data();
    }
    std::vector<std::uint8_t> bytes;
};

TEST(BuildStampTest, UnstampedKeepsDefaultsAndIsInvalid)
{
    const std::vector<std::uint8_t> block(BuildStampParser::BlockLength, 0);
    BuildStampInfo info;
    BuildStampParser parser(block.data(), info);
    EXPECT_EQ(parser.getBuildStampSize(), 0u);
    EXPECT_FALSE(parser.parse());
    EXPECT_FALSE(info.isValid());
    EXPECT_STREQ(info.getBuildDate(), L"Unknown date");
    EXPECT_STREQ(info.getBuildTime(), L"Unknown time");
    EXPECT_STREQ(info.getCodeline(), L"Unknown codeline");
    EXPECT_STREQ(info.getBuildHost(), L"Unknown build host");
    EXPECT_STREQ(info.getBuildSpec(), L"Untyped");
    EXPECT_STREQ(info.getBuildID(), L"");
    EXPECT_EQ(info.getRevisionNumber(), -1);
    EXPECT_EQ(info.getBuildNumber(), -1);
}

TEST(BuildStampTest, Version3ReadsEveryRecordInsideTheReservedSpace)
{
    Block b(3);
    b.tag('D').text("12/15/26").tag('T').text("04:20:00").tag('H').text("builder");
    b.tag('S').word(4711).text("main").tag('N').word(99).tag('I').text("RELEASE");
    b.tag('K').text("kalvora_3_0").tag('U').text("").tag('E');
    BuildStampInfo info;
    ASSERT_TRUE(BuildStampParser(b.done(BuildStampParser::BlockLength), info).parse());
    EXPECT_TRUE(info.isValid());
    EXPECT_EQ(info.getBuildStampVersion(), 3);
    EXPECT_STREQ(info.getBuildDate(), L"12/15/26");
    EXPECT_STREQ(info.getBuildTime(), L"04:20:00");
    EXPECT_STREQ(info.getBuildHost(), L"builder");
    EXPECT_EQ(info.getRevisionNumber(), 4711);
    EXPECT_STREQ(info.getCodeline(), L"main");
    EXPECT_EQ(info.getBuildNumber(), 99);
    EXPECT_STREQ(info.getBuildSpec(), L"RELEASE");
    EXPECT_STREQ(info.getBuildID(), L"kalvora_3_0");
    EXPECT_STREQ(info.getSkuID(), L""); // an empty string keeps the (empty) default
}

TEST(BuildStampTest, NoEndTagFailsButKeepsTheFieldsRead)
{
    Block b(3);
    // Both records are complete, but no 'E' follows. The parse must fail at the end of the 27
    // bytes, after the fields have already been stored.
    b.tag('H').text("host").tag('N').word(7);
    BuildStampInfo info;
    EXPECT_FALSE(BuildStampParser(b.done(), info).parse());
    EXPECT_STREQ(info.getBuildHost(), L"host");
    EXPECT_EQ(info.getBuildNumber(), 7);
}

TEST(BuildStampTest, RevisionRecordPerVersion)
{
    // The 'S' record differs by version: 1 has a string and the number, 2 a string, the number and
    // the codeline, 3 the number and the codeline. The leading string must be skipped without
    // ending up in any field checked here.
    struct Case {
        int version;
        bool leadingString;
        bool codeline;
        const wchar_t* expectedCodeline;
    };
    for (const Case& c : {Case{1, true, false, L"Unknown codeline"}, Case{2, true, true, L"branch"},
                          Case{3, false, true, L"branch"}}) {
        Block b(c.version);
        b.tag('S');
        if (c.leadingString)
            b.text("discarded");
        b.word(12);
        if (c.codeline)
            b.text("branch");
        b.tag('E');
        BuildStampInfo info;
        EXPECT_TRUE(BuildStampParser(b.done(), info).parse()) << c.version;
        EXPECT_EQ(info.getRevisionNumber(), 12) << c.version;
        EXPECT_STREQ(info.getCodeline(), c.expectedCodeline) << c.version;
    }
}

TEST(BuildStampTest, StringCountBeyondTheBlockFails)
{
    Block b(3);
    // Announces 1000 characters in a block of 18 bytes (12 header, tag, count, end tag). The
    // string must be refused as a whole, leaving the default host in place.
    b.tag('H').word(1000).tag('E');
    BuildStampInfo info;
    EXPECT_FALSE(BuildStampParser(b.done(), info).parse());
    EXPECT_STREQ(info.getBuildHost(), L"Unknown build host");
}

} // namespace
} // namespace VEK

// The test binary carries an (unstamped) block like the program's.
#include "framework/env/BuildStampBlock.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

VEK_DEFINE_BUILD_STAMP();

namespace VEK {
namespace {

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty vector, which the caller notices when the marker
    // is not found.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(BuildStampTest, ExecutableBlockIsUnstampedUntilTheBuildStepStampsIt)
{
    BuildStampInfo unstamped;
    EXPECT_FALSE(BuildStampParser(VEK_BUILD_STAMP_BLOCK, unstamped).parse());

    // The script works on a copy because Linux refuses to write to an executable that is running.
    // The process id in the name keeps parallel test runs from sharing a copy.
    const auto copy = std::filesystem::temp_directory_path() / ("vekstamp" + std::to_string(getpid()));
    std::filesystem::copy_file("/proc/self/exe", copy, std::filesystem::copy_options::overwrite_existing);
    const std::string command = std::string(PYTHON_EXECUTABLE) + " " + STAMP_SCRIPT + " " + copy.string() +
                                " --build-id kalvora_3_0_0_1 --revision 4711 --codeline main --build-number 9";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<std::uint8_t> image = readBytes(copy);
    std::filesystem::remove(copy);

    // Read from the block itself: a second copy of the marker text in the
    // binary would make the stamp ambiguous.
    const std::string marker(const_cast<const char*>(vekBuildStamp), BuildStampParser::MarkerLength);
    const auto at = std::search(image.begin(), image.end(), marker.begin(), marker.end());
    ASSERT_NE(at, image.end());
    // The parser is given a bare pointer without a length, so a whole block must be present after
    // the marker before it may read there.
    ASSERT_GE(image.end() - at, static_cast<std::ptrdiff_t>(marker.size() + BuildStampParser::BlockLength));
    BuildStampInfo info;
    BuildStampParser parser(&*(at + static_cast<std::ptrdiff_t>(marker.size())), info);
    EXPECT_LE(parser.getBuildStampSize(), BuildStampParser::BlockLength);
    ASSERT_TRUE(parser.parse());
    EXPECT_STREQ(info.getBuildID(), L"kalvora_3_0_0_1");
    EXPECT_EQ(info.getRevisionNumber(), 4711);
    EXPECT_STREQ(info.getCodeline(), L"main");
    EXPECT_EQ(info.getBuildNumber(), 9);
    // The command line names no build spec, so this is the value the script writes by itself.
    EXPECT_STREQ(info.getBuildSpec(), L"RELEASE");
}

} // namespace
} // namespace VEK
