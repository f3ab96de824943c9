// The directory watch: real file changes reach the observers on the GUI
// thread as one event each, a rename as one renamed event.
#include "widgets/tests/SettleUntil.h"
#include "widgets/watch/DirectoryWatch.h"

#include <gtest/gtest.h>

#include <wx/thread.h>

#include <filesystem>
#include <fstream>

namespace wxUtils {
namespace directory_watch_test {

namespace fs = std::filesystem;

// Watches a real temporary folder and compares what the observers hear as text. The recorder turns
// each callback into one line, so a test can check the kind, names and order of events by
// comparing strings. The fixture builds a new folder for each test, and heard lets the event loop
// run until a wanted line arrives. A test adds its observer, changes files and removes the
// observer again before leaving.
class RecordingObserver : public DirectoryWatchObserver {
public:
    void onWatchDirectory(const wxString& directory, unsigned int flags) override
    {
        add("watch " + directory + " " + std::to_string(flags));
    }
    void onUnwatchDirectory(const wxString& directory) override { add("unwatch " + directory); }
    void onDirectoryWatchStart() override { add("start"); }
    void onDirectoryWatchStop() override { add("stop"); }
    void onDirectoryWatchFileAdded(const wxString&, const wxString& file) override { add("added " + file); }
    void onDirectoryWatchFileRemoved(const wxString&, const wxString& file) override { add("removed " + file); }
    void onDirectoryWatchFileRenamed(const wxString&, const wxString& oldName, const wxString& newName) override
    {
        add("renamed " + oldName + " " + newName);
    }
    void onDirectoryWatchFileModified(const wxString&, const wxString& file) override { add("modified " + file); }

    std::vector<wxString> lines;
    // Once false it stays false, so one callback on another thread is enough to fail the check at
    // the end.
    bool allOnGuiThread = true;

private:
    void add(const wxString& line)
    {
        allOnGuiThread = allOnGuiThread && wxThread::IsMain();
        lines.push_back(line);
    }
};

class DirectoryWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's folders.
        m_root = fs::temp_directory_path() / ("kq-watch-" + std::to_string(::getpid()));
        // Clears what an earlier run with the same id may have left; a missing folder is no error.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "sub");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // any watch begins.
        std::ofstream(m_root / "old.txt") << "x";
    }
    void TearDown() override { fs::remove_all(m_root); }

    wxString root() const { return wxString::FromUTF8(m_root.string()); }

    /// Waits until the observer has a line equal to `line`.
    static bool heard(RecordingObserver& observer, const wxString& line)
    {
        test::settleUntil([&] {
            return std::find(observer.lines.begin(), observer.lines.end(), line) != observer.lines.end();
        });
        // Searches once more, so the result reflects the lines at the end of the wait, however it
        // ended.
        return std::find(observer.lines.begin(), observer.lines.end(), line) != observer.lines.end();
    }

    fs::path m_root;
};

TEST_F(DirectoryWatchTest, RenameIsOneEventOnTheGuiThread)
{
    DirectoryWatch watch;
    RecordingObserver observer;
    watch.addObserver(&observer);
    ASSERT_EQ(watch.watchDirectory(root(), 0), Success);
    // File changes wait for this line, since one made before the watch is in place could go
    // unreported.
    ASSERT_TRUE(heard(observer, "watch " + root() + " 0"));
    fs::rename(m_root / "old.txt", m_root / "new.txt");
    ASSERT_TRUE(heard(observer, "renamed old.txt new.txt"));
    std::ofstream(m_root / "made.txt") << "y";
    fs::remove(m_root / "new.txt");
    // Waiting for this later change gives stray events from the rename time to arrive before they
    // are counted.
    ASSERT_TRUE(heard(observer, "removed new.txt"));
    EXPECT_TRUE(heard(observer, "added made.txt"));
    EXPECT_EQ(std::count_if(observer.lines.begin(), observer.lines.end(),
                            [](const wxString& line) { return line.Contains("old.txt"); }),
              1)
        << "no removal and addition beside the rename";
    EXPECT_TRUE(observer.allOnGuiThread);
    // The observer is declared after the watch and so destroyed first; the watch must not keep a
    // pointer to it.
    watch.removeObserver(&observer);
}

TEST_F(DirectoryWatchTest, ResultsOfTheOperations)
{
    DirectoryWatch watch;
    EXPECT_TRUE(watch.isRunning());
    EXPECT_EQ(watch.start(), AlreadyRunning);
    EXPECT_EQ(watch.watchDirectory(root(), 0), Success);
    // Other flags do not make another entry: the path alone decides.
    EXPECT_EQ(watch.watchDirectory(root(), 1), AlreadyWatching);
    wxString backslashed = root();
    backslashed.Replace("/", "\\");
    EXPECT_EQ(watch.watchDirectory(backslashed, 0), AlreadyWatching) << "\\ names the same folder";
    // The upper-cased path does not exist on a case-sensitive file system, so it cannot be opened.
    EXPECT_EQ(watch.watchDirectory(root().Upper(), 0), CannotOpenDirectory) << "another case is another folder";
    EXPECT_EQ(watch.watchDirectory(root() + "/", 0), Success) << "a trailing / is another entry";
    EXPECT_EQ(watch.watchDirectory(root() + "/missing", 0), CannotOpenDirectory);
    EXPECT_EQ(watch.unwatchDirectory(root() + "/never"), NotWatching);
    EXPECT_EQ(watch.unwatchDirectory(root() + "/"), Success);
    // Dropping the entry with the slash leaves the plain one in place.
    EXPECT_TRUE(watch.isWatching(root()));
    EXPECT_EQ(watch.stop(), Success);
    EXPECT_EQ(watch.stop(), NotRunning);

    // Stopped: observers hear of a new directory before the call returns.
    RecordingObserver observer;
    watch.addObserver(&observer);
    EXPECT_EQ(watch.watchDirectory(root() + "/sub", 0), Success);
    // No waiting here: the line must already be there. It is also the only one, so a new observer
    // is not told of folders watched earlier.
    EXPECT_EQ(observer.lines, (std::vector<wxString>{"watch " + root() + "/sub 0"}));
    KQutils::Vector<DirectoryHandle*> handles;
    watch.getWatched(handles);
    // The entries outlive stop and keep the order in which they were added: the root, then sub.
    ASSERT_EQ(handles.size(), 2u);
    EXPECT_EQ(handles[1]->getPath(), root() + "/sub");
    watch.removeObserver(&observer);
}

TEST_F(DirectoryWatchTest, SubdirectoriesAreWatchedWithTheFlag)
{
    DirectoryWatch watch;
    RecordingObserver observer;
    watch.addObserver(&observer);
    ASSERT_EQ(watch.watchDirectory(root(), 1), Success);
    std::ofstream(m_root / "sub" / "inner.txt") << "z";
    // Names are relative to the watched root, even for files deeper down.
    EXPECT_TRUE(heard(observer, "added sub/inner.txt"));
    fs::create_directories(m_root / "later");
    // The file below is made only after the new folder was reported.
    ASSERT_TRUE(heard(observer, "added later"));
    std::ofstream(m_root / "later" / "deep.txt") << "z";
    EXPECT_TRUE(heard(observer, "added later/deep.txt"));
    watch.removeObserver(&observer);
}

} // namespace directory_watch_test
} // namespace wxUtils
