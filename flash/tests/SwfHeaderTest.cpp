// SWF frame sizes from headers, plain and compressed, and the headers that
// are refused (wrong signature, too short for their rectangle).
#include "flash/SwfHeader.h"
#include "flash/tests/SwfTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <sys/stat.h>

namespace SwfHeaderTest {

using namespace wxUtils::swf;
using swf_test::Bytes;
using swf_test::rectBytes;
using swf_test::swfFile;

// Calls the overload that reads from memory, so most cases need no file.
std::optional<wxSize> frameOf(const Bytes& bytes) { return readSwfFrameSize(bytes.data(), bytes.size()); }

// The edges are in twips and n is their field width in bits; width and height are the expected
// pixels.
struct SizeCase {
    const char* name;
    int n, xMin, xMax, yMin, yMax;
    int width, height;
};

// Size is the distance between the edges divided by 20, rounded down: -200 to 10800 is 11000 twips
// or 550 pixels, and 11019 / 20 = 550.95 gives 550. With n = 0 the fields take no bits, and the
// empty rectangle is still a valid size.
TEST(SwfHeaderTest, FrameSizeIsTheRectangleInPixelsForBothSignatures)
{
    const SizeCase cases[] = {
        {"550 x 400", 15, 0, 11000, 0, 8000, 550, 400},
        {"n = 0", 0, 0, 0, 0, 0, 0, 0},
        {"negative left edge", 15, -200, 10800, 0, 8000, 550, 400},
        {"widest field", 31, -1000000, 1000000, 0, 20, 100000, 1},
        {"odd twips truncate", 16, 0, 11019, 0, 8039, 550, 401},
    };
    for (const SizeCase& c : cases) {
        const Bytes rect = rectBytes(c.n, c.xMin, c.xMax, c.yMin, c.yMax);
        // The same rectangle goes through both the plain and the zlib path and must give the same
        // size.
        for (const char* signature : {"FWS", "CWS"}) {
            const std::optional<wxSize> size = frameOf(swfFile(signature, rect));
            ASSERT_TRUE(size) << c.name << " " << signature;
            EXPECT_EQ(*size, wxSize(c.width, c.height)) << c.name << " " << signature;
        }
    }
}

// The signature is compared letter by letter and case matters, so "fws" is refused as well.
TEST(SwfHeaderTest, OtherSignaturesAndShortFilesAreRefused)
{
    const Bytes rect = rectBytes(15, 0, 11000, 0, 8000);
    for (const char* signature : {"FWX", "AWS", "FXS", "CWX", "fws"})
        EXPECT_FALSE(frameOf(swfFile(signature, rect))) << signature;
    // The size must be checked before the data is touched, as the pointer is null here.
    EXPECT_FALSE(isSwfSignature(nullptr, 0));

    // Three bytes of signature only; a header without rectangle.
    EXPECT_FALSE(frameOf(Bytes{'F', 'W', 'S'}));
    // Eight bytes with a correct signature: one short of the first rectangle byte.
    EXPECT_FALSE(frameOf(Bytes{'C', 'W', 'S', 9, 0, 0, 0, 0}));
    // 20 bytes whose rectangle claims 5 + 4 x 31 bits: more than the 12 bytes there are.
    Bytes truncated = swfFile("FWS", rectBytes(31, 0, 11000, 0, 8000));
    // Whole, the file has 29 bytes: 8 of header, 17 for the 129 bits and 4 more. The cut leaves 96
    // bits of rectangle data.
    truncated.resize(20);
    EXPECT_FALSE(frameOf(truncated));
    // The same rectangle whole reads.
    EXPECT_TRUE(frameOf(swfFile("FWS", rectBytes(31, 0, 11000, 0, 8000))));
    // A compressed header that inflates to less than its rectangle.
    Bytes packed = swfFile("CWS", rectBytes(31, 0, 11000, 0, 8000));
    // Leaves 4 bytes of the zlib stream, so inflating stops long before 17 bytes are out.
    packed.resize(12);
    EXPECT_FALSE(frameOf(packed));
}

// The values fit 16 signed bits, so they are refused for their order and not for overflow. Equal
// edges are allowed, as the n = 0 case above shows.
TEST(SwfHeaderTest, RectanglesWhoseEdgesAreCrossedAreRefused)
{
    struct EdgeCase {
        const char* name;
        int xMin, xMax, yMin, yMax;
    };
    const EdgeCase cases[] = {
        {"left edge right of the right edge", 11000, 0, 0, 8000},
        {"top edge below the bottom edge", 0, 11000, 8000, 0},
        {"both crossed", 20, -20, 20, -20},
    };
    for (const EdgeCase& c : cases)
        for (const char* signature : {"FWS", "CWS"})
            EXPECT_FALSE(frameOf(swfFile(signature, rectBytes(16, c.xMin, c.xMax, c.yMin, c.yMax))))
                << c.name << " " << signature;
}

// The first 3 bits are 101; the next 7 take the remaining 10011 of byte 0 and 01 of byte 1. Ten
// bits read leave the position at byte 1, bit 2.
TEST(SwfHeaderTest, BitsAreReadHighestFirstAcrossBytes)
{
    const std::uint8_t bytes[] = {0b10110011, 0b01000000};
    BitPosition position;
    EXPECT_EQ(readSwfBits(bytes, position, 3), 0b101u);
    EXPECT_EQ(readSwfBits(bytes, position, 7), 0b1001101u);
    EXPECT_EQ(position.byte, 1);
    EXPECT_EQ(position.bit, 2);
}

TEST(SwfHeaderTest, MappedFilesReadWriteAndCloseAndMissingFilesFail)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("swfheader-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const wxString path((folder / "movie.swf").wstring());
    {
        // The inner scope ends the writable mapping before the file is opened again for reading.
        MappedFile writable;
        ASSERT_TRUE(writable.mapFileForReading(path, false, 4));
        ASSERT_NE(writable.writableData(), nullptr);
        // Fills three of the four bytes; the size check below still expects 4, the size asked for
        // and not the bytes written.
        std::copy_n("FWS", 3, writable.writableData());
    }
    MappedFile file;
    ASSERT_TRUE(file.mapFileForReading(path, true));
    EXPECT_EQ(file.size(), 4u);
    EXPECT_TRUE(isSwfSignature(file.data(), file.size()));
    // A read-only mapping offers no pointer for writing.
    EXPECT_EQ(file.writableData(), nullptr);
    EXPECT_TRUE(file.close());
    EXPECT_FALSE(file.isMapped());

    // Covers the overload that takes a path, from mapping through inflating to the size.
    swf_test::writeBytes(folder / "real.swf", swfFile("CWS", rectBytes(15, 0, 11000, 0, 8000)));
    EXPECT_EQ(readSwfFrameSize(wxString((folder / "real.swf").wstring())), wxSize(550, 400));
    // The closed object is used again: a failed mapping leaves it ready for the next attempt.
    EXPECT_FALSE(file.mapFileForReading(wxString((folder / "missing.swf").wstring()), true));
    EXPECT_FALSE(file.mapFileForReading(wxString(folder.wstring()), true)); // a folder
    // A pipe without a writer would hold the reader for ever: refused at once.
    const std::filesystem::path pipe = folder / "pipe.swf";
    // mkfifo fails when the name exists, for instance after an interrupted run.
    std::filesystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(file.mapFileForReading(wxString(pipe.wstring()), true));
    EXPECT_FALSE(readSwfFrameSize(wxString(pipe.wstring())));
    std::filesystem::remove_all(folder);
}

} // namespace SwfHeaderTest
