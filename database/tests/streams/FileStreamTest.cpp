/*
 * Exercises the file streams against real files in a temporary folder that each test gets for
 * itself. Reading is checked for position, empty files and paths that cannot be read. Writing is
 * checked as a replacement: new content goes to a temporary file beside the target and takes its
 * place when the stream is closed or destroyed, so a discarded or failed save must leave the old
 * file whole. Several tests therefore look at both the target and the list of names in the folder.
 */
#include "database/streams/FileInputStream.h"
#include "database/streams/FileOutputStream.h"
#include "database/streams/TextEncoding.h"
#include "database/tests/support/TestLogger.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace db {
namespace {

namespace fs = std::filesystem;
using test::TestLogger;

class FileStreamTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and that
        // string then holds the folder's real name.
        std::string pattern = (fs::temp_directory_path() / "kqdb-io-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path file(const char* name) const { return m_folder / name; }
    // Paths are UTF-8 on disk; no locale is involved.
    static std::wstring wide(const fs::path& p)
    {
        return wideFromUTF8(p.native().data(), p.native().size());
    }

    static void writeFile(const fs::path& p, const std::string& content)
    {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the caller goes on.
        std::ofstream(p, std::ios::binary) << content;
    }
    static std::string readFile(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Names in the folder, so that tests can see no temporary file is left.
    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order; sorting lets tests compare with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_folder;
};

TEST_F(FileStreamTest, MissingFileIsNotOkAndLogsItsNameAndTheReason)
{
    TestLogger logger;
    FileInputStream in(wide(file("missing.xml")), TextMode);
    EXPECT_FALSE(in.isOK());
    EXPECT_FALSE(in.isOpen());
    char buffer[4];
    EXPECT_EQ(in.read(buffer, 4), 0u);
    // A non-zero start shows that getData itself sets the size to 0 when it has nothing to give.
    unsigned size = 99;
    EXPECT_EQ(in.getData(size), nullptr);
    EXPECT_EQ(size, 0u);
    // One line in all: the failed opening is logged, and the reads after it add nothing.
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].text,
              L"KQDatabase : Cannot read '" + wide(file("missing.xml")) + L"': No such file or directory.");
    EXPECT_EQ(logger.lines[0].level, KQutils::BasicLogger::ERR);
}

TEST_F(FileStreamTest, FolderIsNotAFileToRead)
{
    TestLogger logger;
    FileInputStream in(wide(m_folder), BinaryMode);
    EXPECT_FALSE(in.isOK());
    EXPECT_TRUE(logger.contains(L"Cannot read '" + wide(m_folder) + L"': it is a folder, not a file."));
}

// A null pointer from getData does not by itself mean failure; isOK tells an empty file from one
// that could not be opened.
TEST_F(FileStreamTest, EmptyFileIsOkButHasNoData)
{
    writeFile(file("empty.dbb"), "");
    TestLogger logger;
    FileInputStream in(wide(file("empty.dbb")), BinaryMode);
    EXPECT_TRUE(in.isOK());
    char buffer[4];
    EXPECT_EQ(in.read(buffer, 4), 0u);
    unsigned size = 0;
    EXPECT_EQ(in.getData(size), nullptr);
    EXPECT_EQ(in.getUnreadData(size), nullptr);
    EXPECT_EQ(in.skip(4), 0u);
    EXPECT_TRUE(logger.lines.empty()) << "an empty file is no fault of the stream";
}

// Skips and reads move one shared position. Of ten bytes, 4 are skipped and 2 read, so skip(100)
// can pass over just the last 4 and returns that number.
TEST_F(FileStreamTest, UnreadDataAndSkipFollowThePosition)
{
    writeFile(file("bytes.dbb"), "0123456789");
    FileInputStream in(wide(file("bytes.dbb")), BinaryMode);
    ASSERT_TRUE(in.isOK());
    unsigned size = 0;
    const char* unread = in.getUnreadData(size);
    ASSERT_NE(unread, nullptr);
    EXPECT_EQ(std::string(unread, size), "0123456789");
    EXPECT_EQ(in.skip(4), 4u);
    unread = in.getUnreadData(size);
    ASSERT_NE(unread, nullptr);
    EXPECT_EQ(std::string(unread, size), "456789");
    char two[2] = {};
    ASSERT_EQ(in.read(two, 2), 2u);
    EXPECT_EQ(std::string(two, 2), "45");
    EXPECT_EQ(in.skip(100), 4u);
    EXPECT_EQ(in.getUnreadData(size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(in.read(two, 2), 0u);
}

TEST_F(FileStreamTest, WrittenFileReadsBack)
{
    const fs::path path = file("caf\xC3\xA9.xml"); // a non-ASCII file name (UTF-8)
    {
        FileOutputStream out(wide(path), TextMode, UTF8Encoding);
        ASSERT_TRUE(out.isOK());
        // Narrow text goes out as it is, while wide text is converted to UTF-8: two bytes for
        // U+00E9, three for U+20AC and four for U+1F600.
        out << "<a>" << L"\u00E9\u20AC" << std::wstring(1, wchar_t(0x1F600)) << "</a>\n";
        EXPECT_TRUE(out.close());
        // A finished stream counts as not OK even though closing it succeeded, so the result of
        // close is what tells whether the save worked.
        EXPECT_FALSE(out.isOK());
        EXPECT_FALSE(out.write("x", 1));
    }
    const std::string expected = "<a>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</a>\n";
    EXPECT_EQ(readFile(path), expected);

    FileInputStream in(wide(path), TextMode);
    ASSERT_TRUE(in.isOK());
    unsigned size = 0;
    // Looking at the whole content must not move the read position, as the loop below still
    // expects to get it from the start.
    const char* data = in.getData(size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, size), expected);
    std::string chunks;
    // The 17 bytes are no multiple of 5, so the loop has to cope with a short last read, and a
    // piece may end inside a UTF-8 sequence.
    char buffer[5];
    while (const unsigned n = in.read(buffer, sizeof buffer))
        chunks.append(buffer, n);
    EXPECT_EQ(chunks, expected);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{path.filename().string()});
}

TEST_F(FileStreamTest, PreviousFileStaysUntilOutputIsFinished)
{
    const fs::path path = file("scene.xml");
    writeFile(path, "old content");
    {
        FileOutputStream out(wide(path), TextMode, UTF8Encoding);
        ASSERT_TRUE(out.isOK());
        out << "new content";
        // Read while the stream is still open: what was written so far must not be visible under
        // the target's name.
        EXPECT_EQ(readFile(path), "old content");
    } // the destructor finishes the file
    EXPECT_EQ(readFile(path), "new content");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"scene.xml"});
}

TEST_F(FileStreamTest, DiscardKeepsPreviousFile)
{
    const fs::path path = file("scene.xml");
    writeFile(path, "old content");
    FileOutputStream out(wide(path), BinaryMode, UCS2Encoding);
    out << "half a fi";
    // The stream lives until the end of the test, so the checks below show that discard itself
    // removes the temporary file, without waiting for the destructor.
    out.discard();
    EXPECT_FALSE(out.isOK());
    EXPECT_FALSE(out.close());
    EXPECT_EQ(readFile(path), "old content");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"scene.xml"});
}

// Regression: a save that ran out of space used to leave a truncated file in
// place of the previous one and still report success.
TEST_F(FileStreamTest, FailedWritesReportFailureAndKeepPreviousFile)
{
    const fs::path path = file("scene.xml");
    // Longer than the limit set below and made of another letter than the new data, so a cut or
    // mixed file cannot pass for the old one. It has to be written before the limit applies.
    const std::string old(10000, 'o');
    writeFile(path, old);

    // Simulate a full disk: files may not grow beyond 4 KiB.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Growing a file past the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write call fails with an error instead, as on a full disk.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Just the soft limit is lowered; with the hard limit unchanged, an unprivileged process may
    // raise it again afterwards.
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    TestLogger logger;
    bool closed = true;
    {
        FileOutputStream out(wide(path), TextMode, UTF8Encoding);
        const std::string chunk(1000, 'n');
        // Writes 64 * 1000 = 64000 bytes against a limit of 4096. The single results are ignored
        // on purpose: a failure on the way must still be reported by close.
        for (int i = 0; i < 64; ++i)
            out.write(chunk.data(), static_cast<unsigned>(chunk.size()));
        closed = out.close();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler belong to the whole process, so both are put back before the checks. The
    // limit goes first, so that no write can meet it with the default handler in place.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(closed);
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"scene.xml"});
    EXPECT_TRUE(logger.contains(L"KQDatabase : Failed to write file '"));
}

TEST_F(FileStreamTest, UnwritableTargetsGiveStreamThatIsNotOk)
{
    TestLogger logger;
    FileOutputStream inMissingFolder(wide(file("no/such/folder/x.xml")), TextMode, UTF8Encoding);
    EXPECT_FALSE(inMissingFolder.isOK());
    EXPECT_FALSE(inMissingFolder.write("x", 1));
    FileOutputStream onFolder(wide(m_folder), TextMode, UTF8Encoding);
    EXPECT_FALSE(onFolder.isOK());

    // The folder is writable here, so a rename could replace the locked file regardless of its
    // mode. The stream has to respect the permissions of the target itself.
    if (::geteuid() != 0) { // root may write anything
        const fs::path readOnly = file("locked.xml");
        writeFile(readOnly, "keep");
        fs::permissions(readOnly, fs::perms::owner_read);
        FileOutputStream out(wide(readOnly), TextMode, UTF8Encoding);
        EXPECT_FALSE(out.isOK());
        EXPECT_EQ(readFile(readOnly), "keep");
    }
}

// Fault guarded: when the folder took no temporary file, a writable target
// used to be truncated and written in place, so a failure destroyed it.
TEST_F(FileStreamTest, WritableFileInAnUnwritableFolderIsRefusedAndKept)
{
    // The target is made writable for everyone and the folder for no one, so a refusal can come
    // just from the folder.
    const fs::path target = file("scene.xml");
    writeFile(target, "keep");
    ::chmod(target.c_str(), 0666);
    ::chmod(m_folder.c_str(), 0555);
    // Root writes anywhere: check as an unprivileged user in a child.
    const pid_t child = ::fork();
    // The child leaves through _exit in each branch, so it never returns into the test framework
    // and TearDown does not delete the folder under the parent. Code 100 marks a failure to give
    // up root, 1 a stream that was not refused.
    if (child == 0) {
        if (::geteuid() == 0 && ::setuid(65534) != 0)
            ::_exit(100);
        FileOutputStream out(wide(target), TextMode, UTF8Encoding);
        const bool refused = !out.isOK() && !out.write("new", 3) && !out.close();
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(m_folder.c_str(), 0700);
    // The folder has its write permission back by now, which TearDown needs to remove what is in
    // it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(target), "keep");
}

// A save killed half-way leaves its temporary file; the next save of that
// file removes it, but never the temporary file of a save still running.
TEST_F(FileStreamTest, NextSaveRemovesTemporariesOfKilledSaves)
{
    const fs::path target = file("scene.xml");
    // A child that has exited and been waited for supplies a process number that no longer belongs
    // to a running process.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string abandoned = ".scene.xml.tmp-" + std::to_string(gone) + "-1";
    // The parent process is still running, so its number stands for a save in progress.
    const std::string running = ".scene.xml.tmp-" + std::to_string(::getppid()) + "-7";
    // Carries the ended process's number but belongs to another target, so saving scene.xml must
    // leave it alone.
    const std::string other = ".other.xml.tmp-" + std::to_string(gone) + "-1";
    for (const std::string& name : {abandoned, running, other})
        writeFile(m_folder / name, "partial");
    {
        FileOutputStream out(wide(target), TextMode, UTF8Encoding);
        out << "new";
        ASSERT_TRUE(out.close());
    }
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{other, running, "scene.xml"}));
}

// Putting a new file in place would by itself replace the link with a plain file and bring the new
// file's own mode. The stream must write through to the link's target and carry over its mode,
// here 0640.
TEST_F(FileStreamTest, ReplacingKeepsPermissionsAndSymbolicLinks)
{
    const fs::path real = file("real.xml");
    const fs::path link = file("link.xml");
    writeFile(real, "old");
    ::chmod(real.c_str(), 0640);
    fs::create_symlink(real, link);
    {
        FileOutputStream out(wide(link), TextMode, UTF8Encoding);
        out << "new";
        ASSERT_TRUE(out.close());
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(real), "new");
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

} // namespace
} // namespace db
