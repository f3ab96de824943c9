/*
 * Drives the logger's capture of descriptor 1: text sent there by printf, std::cout, raw writes,
 * Lua's print and a child process has to come back as log lines marked " (StdOut): ". The tests
 * redirect, write, then flush or restore, and compare the collected lines afterwards. A flush
 * hands over complete lines, while restoring also hands over a last line that has no newline.
 * Descriptor 1 and stdio's buffer belong to the whole process, so the order of fflush, flush and
 * restore decides where a text ends up.
 */
#include "framework/app/VEKCommonApp.h"
#include "framework/tests/FrameworkFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

// Each test that leads descriptor 1 into the log restores it before its
// expectations, so GoogleTest's own output reaches the terminal again.

namespace VEK {
namespace std_out_pipe_test {
using StdOutPipeTest = testing::FrameworkTest;

// Loops because write() may accept only part of the bytes. A failed ASSERT leaves just this
// helper, so the calling test carries on and still reaches its restore.
void writeAll(int descriptor, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        ASSERT_GT(written, 0);
        done += static_cast<std::size_t>(written);
    }
}

// For /proc/self/fd the iterator's own open directory is listed as well, so a count is meaningful
// only against another count taken the same way.
std::size_t entriesOf(const char* folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

std::vector<std::string> stdOut(std::initializer_list<std::string> texts)
{
    std::vector<std::string> lines;
    for (const std::string& text : texts)
        lines.push_back(" (StdOut): " + text);
    return lines;
}

TEST_F(StdOutPipeTest, EverythingWrittenToDescriptorOneBecomesStdOutLinesInOrder)
{
    logger().clearLog();
    ASSERT_TRUE(logger().redirectStandardOutput());
    std::printf("hello\n");
    std::fflush(stdout);
    std::cout << "a" << std::endl; // logged at once, after the line already in the pipe
    // The expected line is a bare "x": the carriage return goes together with the newline.
    writeAll(STDOUT_FILENO, "x\r\n");
    // Lua's print joins its arguments with a tab, hence "from\tlua" below.
    run("print('from', 'lua')");
    // The child inherits descriptor 1, so its echo lands in the same pipe, behind the text already
    // written.
    const int status = scripts().execute(L"echo child", false, true);
    // With no newline yet, this text must stay out of the flushed lines and appear only once the
    // restore ends the stream.
    writeAll(STDOUT_FILENO, "unfinished");
    logger().flushStandardOutput();
    // Copied before the restore, which would add "unfinished" and hide a flush that delivers too
    // much.
    const std::vector<std::string> flushed = logLines();
    logger().restoreStandardOutput();

    EXPECT_EQ(status, 0);
    EXPECT_EQ(flushed, stdOut({"hello", "a", "x", "from\tlua", "child"}));
    EXPECT_EQ(logLines(), stdOut({"hello", "a", "x", "from\tlua", "child", "unfinished"}));
}

TEST_F(StdOutPipeTest, BurstLargerThanThePipeBufferNeitherBlocksNorLosesLines)
{
    std::string burst;
    // The numbered lines take 102 to 105 bytes each, 208,890 in all. With the long line and its
    // newline the burst is 308,891 bytes, far more than Linux's usual 64 KiB pipe holds, so it
    // gets through only if something reads meanwhile.
    for (int i = 0; i < 2000; ++i)
        burst += "line " + std::to_string(i) + std::string(95, '.') + "\n";
    const std::string longLine(100000, 'z'); // longer than the pipe's buffer on its own
    burst += longLine + "\n";
    logger().clearLog();
    ASSERT_TRUE(logger().redirectStandardOutput());
    // Written without blocking, so a pipe nobody drains fails the test
    // instead of hanging it: the writer waits for room at most ten seconds.
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    // O_NONBLOCK belongs to the open pipe end and not to the descriptor number, so any duplicate
    // of it changes too. The saved flags go back before the restore.
    fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::size_t done = 0;
    while (done < burst.size() && std::chrono::steady_clock::now() < deadline) {
        const ssize_t written = ::write(STDOUT_FILENO, burst.data() + done, burst.size() - done);
        // A full pipe makes write() return -1, and a partly full one may take fewer bytes than
        // asked; done advances only by what was accepted.
        if (written > 0)
            done += static_cast<std::size_t>(written);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    fcntl(STDOUT_FILENO, F_SETFL, flags);
    logger().restoreStandardOutput();

    ASSERT_EQ(done, burst.size()) << "the pipe stayed full";

    const std::vector<std::string> lines = logLines();
    // 2000 numbered lines plus the long one, which must arrive as a single entry and not in
    // pieces.
    ASSERT_EQ(lines.size(), 2001u);
    EXPECT_EQ(lines[0], " (StdOut): line 0" + std::string(95, '.'));
    EXPECT_EQ(lines[1999], " (StdOut): line 1999" + std::string(95, '.'));
    EXPECT_EQ(lines[2000], " (StdOut): " + longLine);
}

TEST_F(StdOutPipeTest, RestoringPutsDescriptorOneBackAndLeaksNothing)
{
    // Both baselines are taken before the test opens anything of its own, so the final counts
    // match only if everything opened since has been closed.
    const std::size_t descriptors = entriesOf("/proc/self/fd");
    const std::size_t threads = entriesOf("/proc/self/task");
    // Descriptor 1 leads to a file of the test's while it runs.
    std::fflush(stdout);
    // Keeps the real output reachable, since the dup2 below makes descriptor 1 refer to the file.
    const int testOutput = dup(STDOUT_FILENO);
    const std::filesystem::path target = folder / "stdout.txt";
    const int file = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDOUT_FILENO);
    ::close(file);

    logger().clearLog();
    // The results are kept for later because an expectation failing here would print into the
    // test's file.
    bool redirected[3] = {};
    for (int round = 0; round < 2; ++round) {
        redirected[round] = logger().redirectStandardOutput();
        // No fflush follows, so the restore itself has to push stdio's buffer into the pipe before
        // it switches back. Otherwise "inside 0" would turn up in the file.
        std::printf("inside %d\n", round);
        logger().restoreStandardOutput();
        logger().restoreStandardOutput(); // a second restore does nothing
        std::printf("after %d\n", round);
        std::fflush(stdout);
    }
    {
        Logger local; // its destructor restores
        // This text goes to the local logger, so it must show up neither in the file nor in the
        // fixture's log.
        redirected[2] = local.redirectStandardOutput();
        std::printf("to a logger without options\n");
    }
    std::printf("after destruction\n");
    std::fflush(stdout);
    // Counts the threads while redirected and restores again before descriptor 1 gets the real
    // output back.
    const std::size_t threadsWhileRedirected = [&] {
        logger().redirectStandardOutput();
        const std::size_t count = entriesOf("/proc/self/task");
        logger().restoreStandardOutput();
        return count;
    }();
    // Replacing descriptor 1 also closes its hold on the file, and closing the duplicate next
    // brings the descriptor count back to the baseline.
    dup2(testOutput, STDOUT_FILENO);
    ::close(testOutput);

    EXPECT_TRUE(redirected[0] && redirected[1] && redirected[2]);
    EXPECT_EQ(testing::readFile(target), "after 0\nafter 1\nafter destruction\n");
    EXPECT_EQ(logLines(), stdOut({"inside 0", "inside 1"}));
    EXPECT_EQ(threadsWhileRedirected, threads + 1); // the reader
    EXPECT_EQ(entriesOf("/proc/self/task"), threads);
    EXPECT_EQ(entriesOf("/proc/self/fd"), descriptors);
}

// The handler prints while it handles a printed line. If its own output raised the event again it
// would feed itself without end; instead two printed lines give two calls and four log lines.
TEST_F(StdOutPipeTest, StdOutHandlerThatPrintsRaisesNoSecondEvent)
{
    run("heard = 0 function echo(text) heard = heard + 1; print('echo ' .. text) end");
    scripts().addFunctionToEvent(L"LOG_STDOUT", L"echo");
    logger().clearLog();
    ASSERT_TRUE(logger().redirectStandardOutput());
    std::printf("one\n");
    std::fflush(stdout);
    logger().flushStandardOutput();
    std::printf("two\n");
    std::fflush(stdout);
    logger().log(KQutils::BasicLogger::Info, L"three"); // "two" is logged first
    logger().restoreStandardOutput();

    EXPECT_EQ(global("heard"), "2");
    std::vector<std::string> expected = stdOut({"one", "echo one", "two", "echo two"});
    expected.push_back(" (Info): three");
    EXPECT_EQ(logLines(), expected);
}

// Gives the last test an application object whose pending events it can process by hand, without a
// running main loop.
class TestApp : public VEKCommonApp {
public:
    void onMainFrameClosing() override {}
};

TEST_F(StdOutPipeTest, WaitingLinesAreLoggedFromTheEventLoop)
{
    TestApp app; // wxTheApp while it lives
    logger().clearLog();
    ASSERT_TRUE(logger().redirectStandardOutput());
    std::printf("no other message follows\n");
    std::fflush(stdout);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Nothing here logs or flushes, so the line can arrive only through an event handled by
    // ProcessPendingEvents(). The deadline turns a lost event into a failure instead of a hang.
    while (logLines().empty() && std::chrono::steady_clock::now() < deadline) {
        app.ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Copied before the restore, which delivers waiting lines too and would mask a missing event.
    const std::vector<std::string> lines = logLines();
    logger().restoreStandardOutput();
    // The app is a local object, so the global pointer is cleared before it goes out of scope.
    wxApp::SetInstance(nullptr);
    EXPECT_EQ(lines, stdOut({"no other message follows"}));
}

} // namespace std_out_pipe_test
} // namespace VEK
