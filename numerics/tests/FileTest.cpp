/*
 * Exercises the File stream class, the whole-file helpers, alignUp and the replaceable memory
 * hooks. The stream tests create or open a path, transfer and seek, then close, checking the
 * reported mode along the way. TempPath supplies names for files that get written, and
 * unwritablePath a name on which opening, creating, reading and writing must fail. The hook tests
 * share one process-wide hook table and a static call counter, so their fixture puts the defaults
 * back after each test.
 */
#include "numerics/dense/File.h"
#include "NumericsTestUtil.h"
#include "numerics/dense/MemoryHooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using KQP::File;
using KQPTest::TempPath;

// A close whose flush fails (the full device refuses every write) reports
// the failure and still lets the stream go: keeping it would close freed
// memory later (the sanitizers catch that).
TEST(FileTest, AFailedCloseStillReleasesTheStream)
{
    File f;
    ASSERT_TRUE(f.open("/dev/full", File::Write));
    // Eight bytes fit in the stream's buffer, so the write counts as complete; the device's
    // refusal only shows when close flushes them.
    EXPECT_EQ(f.write("buffered", 8), 8u);
    EXPECT_FALSE(f.close());
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(f.mode(), File::Closed);
    EXPECT_FALSE(f.close());
    EXPECT_FALSE(f.open(nullptr, File::Read));
}

TEST(FileTest, CreateWriteReadBack)
{
    TempPath path("data.bin");
    File f;
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(f.mode(), File::Closed);
    ASSERT_TRUE(f.create(path.c_str(), File::Write));
    EXPECT_EQ(f.mode(), File::Writing);
    EXPECT_TRUE(f.isOpen());
    EXPECT_EQ(f.write("hello world", 11), 11u);
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(f.isOpen());
    EXPECT_FALSE(f.close()) << "closing a closed file fails";

    ASSERT_TRUE(f.open(path.c_str(), File::Read));
    EXPECT_EQ(f.mode(), File::Reading);
    char buffer[16] = {};
    // The second argument picks the origin: 0 for the start, 1 for the current position, 2 for the
    // end. Offset 6 in "hello world" is the "w".
    EXPECT_TRUE(f.seek(6, 0));
    EXPECT_EQ(f.read(buffer, 5), 5u);
    EXPECT_STREQ(buffer, "world");
    // Five back from the end of 11 bytes is offset 6, and one further is 7, so only the four bytes
    // "orld" remain for the 16-byte read.
    EXPECT_TRUE(f.seek(-5, 2));
    EXPECT_TRUE(f.seek(1, 1));
    EXPECT_EQ(f.read(buffer, 16), 4u) << "short reads report the count";
    EXPECT_FALSE(f.seek(0, 3));
    EXPECT_FALSE(f.seek(0, -1));
    EXPECT_TRUE(f.close());
}

TEST(FileTest, CreateForReadingAndWriting)
{
    TempPath path("rw.bin");
    File f;
    ASSERT_TRUE(f.create(path.c_str(), File::Read | File::Write));
    EXPECT_EQ(f.mode(), File::ReadWrite);
    EXPECT_EQ(f.write("abc", 3), 3u);
    // The write left the position at 3; without going back to the start the read would not find
    // "abc".
    ASSERT_TRUE(f.seek(0, 0));
    char buffer[4] = {};
    EXPECT_EQ(f.read(buffer, 3), 3u);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_TRUE(f.close());

    // Opening an existing file with Write alone gives ReadWrite, whereas create with Write alone
    // gives Writing, so the mode is not a plain copy of the flags.
    ASSERT_TRUE(f.open(path.c_str(), File::Write));
    EXPECT_EQ(f.mode(), File::ReadWrite);
    EXPECT_TRUE(f.close());
}

TEST(FileTest, FailuresLeaveTheFileClosed)
{
    File f;
    EXPECT_FALSE(f.open(KQPTest::unwritablePath().c_str(), File::Read));
    EXPECT_EQ(f.mode(), File::Closed);
    EXPECT_FALSE(f.create(KQPTest::unwritablePath().c_str(), File::Write));
    EXPECT_EQ(f.mode(), File::Closed);
    // Transfers on a closed file do nothing instead of using a null stream.
    char buffer[4];
    EXPECT_EQ(f.write("x", 1), 0u);
    EXPECT_EQ(f.read(buffer, 4), 0u);
    EXPECT_FALSE(f.seek(0, 0));
}

TEST(WholeFileTest, WriteReadSizeAndExistence)
{
    TempPath path("whole.bin");
    EXPECT_FALSE(KQP::fileExists(path.c_str()));
    EXPECT_EQ(KQP::fileSize(path.c_str()), -1);
    EXPECT_EQ(KQP::writeFile(path.c_str(), "0123456789", 10), 10);
    EXPECT_TRUE(KQP::fileExists(path.c_str()));
    EXPECT_EQ(KQP::fileSize(path.c_str()), 10);
    char buffer[4] = {};
    // Asking for fewer bytes than the file holds returns the number asked for. The fourth buffer
    // byte stays zero and ends the string.
    EXPECT_EQ(KQP::readFile(path.c_str(), buffer, 3), 3);
    EXPECT_STREQ(buffer, "012");
    EXPECT_EQ(KQP::readFile(KQPTest::unwritablePath().c_str(), buffer, 3), -1);
    EXPECT_EQ(KQP::writeFile(KQPTest::unwritablePath().c_str(), buffer, 3), -1);
}

TEST(WholeFileTest, ReadWholeFileRoundsTheSizeUp)
{
    TempPath path("ten.bin");
    ASSERT_EQ(KQP::writeFile(path.c_str(), "0123456789", 10), 10);
    void* buffer = nullptr;
    int64_t size = 0;
    // The return value is the file's own length, 10, while size receives that length rounded up to
    // the alignment, 16.
    EXPECT_EQ(KQP::readWholeFile(path.c_str(), buffer, size, 16), 10);
    EXPECT_EQ(size, 16);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer) % 16, 0u);
    EXPECT_EQ(std::memcmp(buffer, "0123456789", 10), 0);
    // The buffer belongs to the caller and goes back through the hook-based deallocate, not
    // through free.
    KQP::deallocate(buffer);
}

TEST(WholeFileTest, EmptyOrMissingFilesFail)
{
    TempPath path("empty.bin");
    ASSERT_EQ(KQP::writeFile(path.c_str(), "", 0), 0);
    void* buffer = nullptr;
    // Starting from 5 proves that the failing call itself stores -1.
    int64_t size = 5;
    EXPECT_EQ(KQP::readWholeFile(path.c_str(), buffer, size, 16), -1);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(buffer, nullptr);
    // An empty file and a missing one both give -1, so fileSize cannot tell them apart.
    EXPECT_EQ(KQP::fileSize(path.c_str()), -1);
    size = 5;
    EXPECT_EQ(KQP::readWholeFile(KQPTest::unwritablePath().c_str(), buffer, size, 16), -1);
    EXPECT_EQ(size, -1);
}

TEST(AlignUpTest, RoundsToTheAlignment)
{
    // The next multiple of 8 after 13 is 16; values already on a multiple, zero included, stay as
    // they are.
    EXPECT_EQ(KQP::alignUp(13, 8), 16u);
    EXPECT_EQ(KQP::alignUp(16, 8), 16u);
    EXPECT_EQ(KQP::alignUp(0, 4), 0u);
    EXPECT_EQ(KQP::alignUp(1, 1), 1u);
}

// Restores the default hooks after each test so that no test sees hooks
// another one installed.
class MemoryHooksTest : public ::testing::Test {
protected:
    void TearDown() override { KQP::setDefaultMemoryHooks(); }

    // Hooks are plain function pointers without a context argument, so the count has to be static;
    // tests reset it before they measure.
    static inline int calls = 0;
    static void* countingAllocate(uint32_t size)
    {
        ++calls;
        return std::malloc(size);
    }
    // The alignment is ignored, so this hook suits only requests that malloc's own alignment
    // meets, such as the 8 used below.
    static void* countingAllocateAligned(uint32_t size, uint32_t)
    {
        ++calls;
        return std::malloc(size);
    }
    static void* countingAllocateZeroed(uint32_t size)
    {
        ++calls;
        return std::calloc(size, 1);
    }
    static void countingDeallocate(void* p)
    {
        ++calls;
        std::free(p);
    }
    static void* countingCopy(void* d, const void* s, uint32_t n)
    {
        ++calls;
        return std::memmove(d, s, n);
    }
};

// Regression: the hook table used to start empty, so any helper called
// before a program installed hooks called through a null pointer.
TEST_F(MemoryHooksTest, DefaultsWorkBeforeAnyHookIsInstalled)
{
    void* p = KQP::allocate(40);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    KQP::deallocate(p);

    void* a = KQP::allocateAligned(100, 64);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 64, 0u);
    KQP::deallocate(a);

    // 33 is one more than a multiple of 16, so clearing in whole blocks alone would miss the last
    // byte.
    auto* z = static_cast<unsigned char*>(KQP::allocateZeroed(33));
    ASSERT_NE(z, nullptr);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(z[i], 0);
    char dst[6] = {};
    EXPECT_EQ(KQP::copyMemory(dst, "hello", 6), dst);
    EXPECT_STREQ(dst, "hello");
    KQP::deallocate(z);

    EXPECT_EQ(KQP::allocateAligned(16, 3), nullptr) << "alignment must be a power of two";
}

TEST_F(MemoryHooksTest, InstalledHooksReceiveEveryCall)
{
    KQP::setMemoryHooks(&countingAllocate, &countingAllocateAligned, &countingAllocateZeroed, &countingDeallocate,
                        &countingCopy);
    calls = 0;
    void* a = KQP::allocate(8);
    void* b = KQP::allocateAligned(8, 8);
    void* c = KQP::allocateZeroed(8);
    KQP::copyMemory(a, c, 8);
    KQP::deallocate(a);
    KQP::deallocate(b);
    KQP::deallocate(c);
    // Three allocations, one copy and three releases make 7. The blocks are released while the
    // counting hooks are still installed, so that malloc's memory goes back to free.
    EXPECT_EQ(calls, 7);

    KQP::setDefaultMemoryHooks();
    calls = 0;
    KQP::deallocate(KQP::allocate(8));
    EXPECT_EQ(calls, 0);
}

} // namespace
