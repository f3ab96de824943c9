// Path, file and string functions.

#include "widgets/utils/PathUtils.h"

#include "widgets/utils/DirectoryTraversal.h"

#include <gtest/gtest.h>

#include <wx/list.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace path_utils_test {

namespace fs = std::filesystem;

// One row of a result table. The function under test has already run by the time a row exists,
// because `result` is computed while the array is being initialised; the loop afterwards only
// compares.
struct TextCase {
    const char* what;
    wxString result;
    wxString expected;
};

// Takes the path by value because the function under test edits its argument in place: the copy
// lets a table row pass a literal and get the edited text back as an expression. The other
// by-value helpers here work the same way.
wxString directoryKey(wxString path)
{
    wxUtils::MakeDirectoryNameConsistent(path);
    return path;
}

wxString replaced(wxString text, const wxString& find, const wxString& replace, bool caseSensitive)
{
    wxUtils::searchAndReplaceString(text, find, replace, caseSensitive);
    return text;
}

wxString quoted(wxString text)
{
    wxUtils::ensureStringQuoted(text);
    return text;
}

wxString withoutIllegal(wxString text)
{
    wxUtils::RemoveIllegalCharsFromFilename(text);
    return text;
}

// The expansion is delivered through an output argument, so this wrapper turns it into a return
// value that fits a table row.
wxString tabsExpanded(const wxString& in, int size)
{
    wxString out;
    wxUtils::expandTabs(in, out, size);
    return out;
}

TEST(PathUtilsTest, TextFunctionsGiveTheirDocumentedForms)
{
    // The expected forms fix details callers may rely on: "C:\\Temp" gains a trailing slash, while
    // "a/B/" already has one and must not get a second. For tabs, "a" ends at column 1, so a stop
    // size of 4 adds three spaces; "abcd" ends exactly on a stop, so the tab adds four.
    const TextCase cases[] = {
        {"directory key", directoryKey("C:\\Temp"), "c:/temp/"},
        {"directory key keeps one slash", directoryKey("a/B/"), "a/b/"},
        {"empty directory key", directoryKey(""), ""},
        {"extension", wxUtils::GetConsistentFilenameExtension("Scene.XML"), "xml"},
        {"last extension", wxUtils::GetConsistentFilenameExtension("archive.tar.GZ"), "gz"},
        {"no extension", wxUtils::GetConsistentFilenameExtension("README"), ""},
        {"replacements are not searched again", replaced("aaa", "a", "aa", true), "aaaaaa"},
        {"case-insensitive replace", replaced("One one ONE", "one", "1", false), "1 1 1"},
        {"case-sensitive replace", replaced("One one ONE", "one", "1", true), "One 1 ONE"},
        {"empty find changes nothing", replaced("abc", "", "x", true), "abc"},
        {"quoted", quoted("a b"), "\"a b\""},
        {"one quote stays", quoted("\""), "\""},
        {"half quoted", quoted("\"a"), "\"a\""},
        {"empty stays empty", quoted(""), ""},
        {"illegal characters", withoutIllegal("my notes: list.txt"), "mynoteslist.txt"},
        {"tabs to the next stop", tabsExpanded("a\tb", 4), "a   b"},
        {"a tab at a stop is a whole stop", tabsExpanded("abcd\te", 4), "abcd    e"},
        {"strip", wxUtils::stripCharactersFromString("a-b_c-d", "-_"), "abcd"},
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it; `what` names
    // the row that failed.
    for (const TextCase& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST(PathUtilsTest, PredicatesAndSearches)
{
    EXPECT_FALSE(wxUtils::isPathValid("c:\\data\\a?.txt"));
    // The two escaped bytes are the UTF-8 form of a single letter outside ASCII. Together with the
    // next check this shows that such a letter makes a path invalid, while a space does not.
    EXPECT_FALSE(wxUtils::isPathValid(wxString::FromUTF8("/data/m\xC3\xBCsli.txt")));
    EXPECT_TRUE(wxUtils::isPathValid("/data/a b.txt"));
    // The check looks at characters, not at number syntax: "1e+-." is no number, yet it is
    // accepted because each character may occur in one.
    EXPECT_TRUE(wxUtils::isNumeric("1e+-."));
    EXPECT_FALSE(wxUtils::isNumeric("12a"));
    // An empty string has no offending character, so it passes.
    EXPECT_TRUE(wxUtils::isAlpha(""));
    EXPECT_TRUE(wxUtils::isAlphaNumeric("abc123"));
    EXPECT_FALSE(wxUtils::isAlphaNumeric("abc 123"));
    // The search starts at index 1, past the match at 0. Ignoring case, the next match is "ABC" at
    // index 3; with case respected there is none, and the result is `npos` narrowed to unsigned
    // int.
    EXPECT_EQ(wxUtils::findNextSubString("abcABC", "abc", 1, false), 3u);
    EXPECT_EQ(wxUtils::findNextSubString("abcABC", "abc", 1, true), static_cast<unsigned int>(wxString::npos));
}

TEST(PathUtilsTest, ListsFromDelimitersAndLines)
{
    wxStringList pieces;
    // Empty pieces are dropped. The text has five fields, "", "x", "", "y" and "", of which two
    // remain.
    wxUtils::splitDelimitedString(";x;;y;", pieces, L';');
    // Must be an ASSERT: the next lines index into the list.
    ASSERT_EQ(pieces.GetCount(), 2u);
    EXPECT_EQ(wxString(pieces[0]), "x");
    EXPECT_EQ(wxString(pieces[1]), "y");

    struct LinesCase {
        const char* text;
        std::vector<wxString> lines;
    };
    // Unlike the delimiter split, empty lines are kept. A newline ends a line instead of opening
    // another, so "a\nb\n" gives two lines and "\n" gives one empty line. Only "\n" is a break; a
    // "\r" before it stays in the text.
    const LinesCase cases[] = {
        {"", {}},
        {"a\nb\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"a\r\nb", {"a\r", "b"}},
    };
    for (const LinesCase& c : cases) {
        KQutils::Vector<wxString> lines;
        wxUtils::BreakMultiLineStringIntoList(c.text, lines);
        EXPECT_EQ(std::vector<wxString>(lines.begin(), lines.end()), c.lines) << c.text;
    }
}

// Builds a small real folder tree for each test. `tree` is what the tests walk and delete;
// `outside` is its sibling, reachable from `tree` only through a link, and its file shows whether
// a walk left the tree.
class PathUtilsFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        m_root = fs::temp_directory_path() / ("kq-path-utils-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left if it ended before
        // TearDown.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "tree" / "sub" / "deeper");
        fs::create_directories(m_root / "tree" / ".svn");
        fs::create_directories(m_root / "outside");
        for (const char* file : {"tree/a.txt", "tree/b.dat", "tree/sub/c.txt", "tree/sub/deeper/d.txt",
                                 "tree/.svn/e.txt", "tree/.hidden.txt", "outside/keep.txt"})
            std::ofstream(m_root / file) << "x";
        // The bait for link-following code: entering `tree/sub/link` would lead to
        // `outside/keep.txt`.
        fs::create_directory_symlink(m_root / "outside", m_root / "tree" / "sub" / "link");
    }
    void TearDown() override { fs::remove_all(m_root); }

    wxString path(const char* relative) const { return wxString::FromUTF8((m_root / relative).string()); }

    fs::path m_root;
};

TEST_F(PathUtilsFolderTest, EnumerationSkipsHiddenAndSvnFoldersAndLinks)
{
    KQutils::Vector<wxString> files;
    wxUtils::EnumerateFilesRecursively(path("tree"), "*.txt", files);
    std::vector<wxString> names;
    // Cutting off the root makes the names independent of where the temporary folder lies.
    for (const wxString& file : files)
        names.push_back(file.Mid(path("tree").length()));
    // Sorted because this test is about which files are found, not about their order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<wxString>{"/a.txt", "/sub/c.txt", "/sub/deeper/d.txt"}));
}

// Regression: the removal used to offer each folder before its contents,
// leaving emptied folders and the root behind.
TEST_F(PathUtilsFolderTest, RecursiveRemovalDeletesDepthFirstAndNeverFollowsLinks)
{
    // With false the root folder itself survives, emptied of hidden entries and of `.svn` too; the
    // second call, with true, removes the root as well.
    wxUtils::RecursiveRemoveDirectory(path("tree"), false);
    EXPECT_TRUE(fs::exists(m_root / "tree"));
    EXPECT_TRUE(fs::is_empty(m_root / "tree"));
    EXPECT_TRUE(fs::exists(m_root / "outside" / "keep.txt")) << "the link was followed";

    wxUtils::RecursiveRemoveDirectory(path("tree"), true);
    EXPECT_FALSE(fs::exists(m_root / "tree"));
}

/// Stops the walk at the first file it is offered.
class StopAtFirstFile : public wxDirTraverser {
public:
    wxDirTraverseResult OnFile(const wxString&) override
    {
        ++files;
        return wxDIR_STOP;
    }
    // Folders let the walk go on, so only a file can end it, even when a folder is met first.
    wxDirTraverseResult OnDir(const wxString&) override { return wxDIR_CONTINUE; }
    // Stays at 1 only if no further file is offered after the stop.
    int files = 0;
};

TEST_F(PathUtilsFolderTest, TraversersOfferLinksAsFilesAndNeverEnterThem)
{
    // Contains the letters of ".svn" in another case and not as the whole name, so it must not be
    // skipped.
    fs::create_directories(m_root / "tree" / "Keep.SVN");
    std::ofstream(m_root / "tree" / "Keep.SVN" / "f.txt") << "x";
    const int all = wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN;

    KQutils::Vector<wxString> files;
    wxUtils::FileEnumerator enumerator(files);
    EXPECT_TRUE(wxUtils::traverseWithoutLinks(path("tree"), enumerator, "", all));
    // Not sorted here, so the comparison also fixes the order of delivery: by name with capitals
    // before small letters, "Keep.SVN" ahead of "a.txt", and files and folders mixed.
    std::vector<wxString> names;
    for (const wxString& file : files)
        names.push_back(file.Mid(path("tree").length()));
    // Hidden entries are offered with the hidden flag; only ".svn" in that
    // exact case is skipped; the link is listed itself, its target not.
    EXPECT_EQ(names, (std::vector<wxString>{"/.hidden.txt", "/Keep.SVN/f.txt", "/a.txt", "/b.dat", "/sub/c.txt",
                                            "/sub/deeper/d.txt", "/sub/link"}));

    StopAtFirstFile stopper;
    // False covers both a walk that the traverser stopped and, below, a root that does not exist.
    EXPECT_FALSE(wxUtils::traverseWithoutLinks(path("tree"), stopper, "", all));
    EXPECT_EQ(stopper.files, 1);
    EXPECT_FALSE(wxUtils::traverseWithoutLinks(path("missing"), stopper, "", all));

    // Folders are offered before their contents: the deletion keeps the
    // ones that were not empty yet until asked to remove them.
    wxUtils::DirectoryDeletionTraverser deletion;
    EXPECT_TRUE(wxUtils::traverseWithoutLinks(path("tree"), deletion, "", all));
    EXPECT_TRUE(fs::is_directory(m_root / "tree" / "sub" / "deeper"));
    EXPECT_TRUE(fs::is_empty(m_root / "tree" / "sub" / "deeper"));
    // `symlink_status` looks at the link itself, so a link left dangling would be noticed as well.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_root / "tree" / "sub" / "link")));
    EXPECT_TRUE(fs::exists(m_root / "outside" / "keep.txt")) << "the link was followed";
    deletion.removeEmptiedFolders();
    // Empty means that `.svn` and its file went too, although the enumerator above left them out.
    EXPECT_TRUE(fs::is_empty(m_root / "tree"));
}

TEST_F(PathUtilsFolderTest, PathPartsAndPermissions)
{
    // The directory part keeps its trailing slash, so directory and file name joined give the
    // whole path again; a path that ends in a slash has an empty file name.
    EXPECT_EQ(wxUtils::GetDirectoryFromPathname(path("tree/a.txt")), path("tree/"));
    EXPECT_EQ(wxUtils::GetFilenameFromPathname(path("tree/a.txt")), "a.txt");
    EXPECT_EQ(wxUtils::GetFilenameFromPathname(path("tree/")), "");
    EXPECT_EQ(wxUtils::GetDirectoryFromPathname(""), "");

    // A relative folder is refused, whereas an absolute one is created together with its missing
    // parents.
    EXPECT_FALSE(wxUtils::ensureDirectoryExists("relative/folder"));
    EXPECT_TRUE(wxUtils::ensureDirectoryExists(path("made/two/levels")));
    EXPECT_TRUE(fs::is_directory(m_root / "made" / "two" / "levels"));

    // The flag tells whether the file may be written: false leaves read permission alone for
    // owner, group and others, and true gives the owner write permission back.
    wxUtils::MakeFileReadOnly(path("tree/a.txt"), false);
    EXPECT_EQ(fs::status(m_root / "tree" / "a.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    wxUtils::MakeFileReadOnly(path("tree/a.txt"), true);
    EXPECT_NE(fs::status(m_root / "tree" / "a.txt").permissions() & fs::perms::owner_write, fs::perms::none);

    // The path is edited in place. The separator after the base goes too, although the base is
    // passed without one, and `makeAbsolute` puts it back.
    wxString relative = path("tree/sub/c.txt");
    wxUtils::makeRelative(relative, path("tree"));
    EXPECT_EQ(relative, "sub/c.txt");
    EXPECT_EQ(wxUtils::makeAbsolute("sub/c.txt", path("tree")), path("tree/sub/c.txt"));
    EXPECT_EQ(wxUtils::makeAbsolute("", ""), "");
}

TEST(PathUtilsTest, ProgramAndLibraryPaths)
{
    // On Linux `/proc/self/exe` is a link to the running program, which gives an independent
    // answer to compare with.
    EXPECT_EQ(wxUtils::GetExecutablePathname(), wxString::FromUTF8(fs::read_symlink("/proc/self/exe").string()));
    wxString library;
    // The library is asked for by its bare name; the "lib" prefix and ".so" suffix appear only in
    // the path found.
    EXPECT_TRUE(wxUtils::GetDllPathname(L"kqwidgets", library));
    EXPECT_TRUE(library.EndsWith("/libkqwidgets.so")) << library;
    EXPECT_FALSE(wxUtils::GetDllPathname(L"nothing-of-that-name", library));
}

} // namespace path_utils_test
