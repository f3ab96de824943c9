/*
 * Checks how a node turns a file name into the file's text, and which files it refuses. Setting
 * Filename dirties FileOut, and the file is opened when FileOut is next read. A missing or refused
 * file leaves the previous text in place; the difference is that a refusal is logged and a missing
 * file is not. The fixture lays out real files in a temporary folder, one part belonging to the
 * scene and one outside it.
 */
#include "scenegraph/nodetypes/FileOpenNode.h"

#include "scenegraph/base/FileAccess.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sg {
namespace file_open_node_test {

namespace fs = std::filesystem;

TEST(FileOpenNodeType, GoldenTable)
{
    const test::GoldenRow rows[] = {
        {8, L"Filename", db::AT_STRING, 0, 0, 0, 0, 0, {}, L""},
        {9, L"FileOut", db::AT_STRING, 0, 0, 0, 0, 0, {}, L""},
    };
    const test::GoldenType types[] = {{FileOpenNode::Def, L"FileOpen", &Node::Def, rows}};
    test::expectGoldenTypes(types);

    FileOpenNode node;
    std::vector<db::Attribute*> affected;
    // This dependency is what makes a new name dirty the text.
    node.getAffectedAttributes(node.option<FileOpenNode::Filename>(), affected);
    EXPECT_EQ(affected, std::vector<db::Attribute*>{node.option<FileOpenNode::FileOut>()});
}

/// A made-up folder for the scene and one outside it, removed afterwards.
class FileOpenNodeTest : public test::OptionNodeFixture {
protected:
    FileOpenNodeTest()
    {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string.
        std::string pattern = (fs::temp_directory_path() / "kalvora-fileopen-XXXXXX").string();
        root = fs::path(::mkdtemp(pattern.data()));
        sceneFolder = root / "scene";
        outside = root / "elsewhere";
        fs::create_directories(sceneFolder);
        fs::create_directories(outside);
        // Relative names are resolved against this folder.
        scene.setFolder(sceneFolder.wstring());
        node = make<FileOpenNode>(L"FileOpen");
    }
    ~FileOpenNodeTest() override
    {
        // The project folders are static state shared by the whole process; left set, they would
        // open files to later tests.
        FileAccess::setProjectFolders({});
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    static void write(const fs::path& path, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // the node reads. Binary mode keeps "\r\n" as written.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::wstring read(const std::wstring& name)
    {
        node->option<FileOpenNode::Filename>()->setValue(name);
        return node->option<FileOpenNode::FileOut>()->getValue();
    }

    fs::path root, sceneFolder, outside;
    FileOpenNode* node = nullptr;
    test::SceneLogger logger;
};

TEST_F(FileOpenNodeTest, ReadsTheTextWithLineEndsJoinedUpToTheFirstZeroByte)
{
    struct Case {
        std::string bytes;
        std::wstring text;
    };
    // A carriage return is dropped before a line feed but kept when alone. The zero byte needs the
    // explicit length 5, since the plain literal would end at "ab". Byte 0xE9 becomes the single
    // character U+00E9, so bytes map one to one and are not decoded as UTF-8.
    const Case cases[] = {
        {"a\r\nb", L"a\nb"},
        {"one\ntwo\r", L"one\ntwo\r"},
        {std::string("ab\0cd", 5), L"ab"},
        {"\xe9t\xe9", L"\u00e9t\u00e9"},
        {"", L""},
    };
    for (const Case& c : cases) {
        write(sceneFolder / "notes.txt", c.bytes);
        // The cases share one file name; emptying it first makes the next setValue a real change
        // that dirties the output.
        node->option<FileOpenNode::Filename>()->setValue(L"");
        EXPECT_EQ(read(L"notes.txt"), c.text);
    }
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(FileOpenNodeTest, AMissingFileOrEmptyNameKeepsThePreviousText)
{
    // Nothing has been read yet, so the text kept is the empty default.
    EXPECT_EQ(read(L"absent.txt"), L"");
    write(sceneFolder / "notes.txt", "kept");
    EXPECT_EQ(read((sceneFolder / "notes.txt").wstring()), L"kept");
    EXPECT_EQ(read(L"absent.txt"), L"kept");
    EXPECT_EQ(read(L""), L"kept");
    EXPECT_TRUE(logger.lines.empty()) << "a missing file is not reported";
}

TEST_F(FileOpenNodeTest, TheFileIsReadWhenTheOutputIsNextNeeded)
{
    write(sceneFolder / "notes.txt", "first");
    node->option<FileOpenNode::Filename>()->setValue(L"notes.txt");
    write(sceneFolder / "notes.txt", "second");
    EXPECT_EQ(node->option<FileOpenNode::FileOut>()->getValue(), L"second");
}

TEST_F(FileOpenNodeTest, RefusesWhatIsNotARegularFileInsideAnAllowedFolderAndLogsIt)
{
    write(sceneFolder / "notes.txt", "before");
    ASSERT_EQ(read(L"notes.txt"), L"before");
    // Opening a pipe for reading normally blocks until a writer appears, so a node that simply
    // opened it would hang the test.
    ASSERT_EQ(::mkfifo((sceneFolder / "pipe").c_str(), 0600), 0);
    write(outside / "secret.txt", "secret");
    // The link itself lies in the scene folder; it is refused for where it leads.
    fs::create_symlink(outside / "secret.txt", sceneFolder / "link.txt");
    fs::create_directories(sceneFolder / "big");
    // The comma expression first creates the file, then yields its path to be grown to one byte
    // over the limit.
    fs::resize_file((write(sceneFolder / "big" / "huge.bin", "x"), sceneFolder / "big" / "huge.bin"),
                    FileAccess::kMaxFileBytes + 1);

    struct Case {
        std::wstring name;
        const wchar_t* reason;
    };
    // "/dev/zero" is not a regular file either, yet the expected reason is its location.
    const Case cases[] = {
        {L"pipe", L"not a regular file"},
        {(outside / "secret.txt").wstring(), L"outside"},
        {L"../elsewhere/secret.txt", L"outside"},
        {L"link.txt", L"outside"},
        {L"big/huge.bin", L"larger than"},
        {L"/dev/zero", L"outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        logger.lines.clear();
        // Returns to the good file so that each case begins with "before" and a changed name.
        node->option<FileOpenNode::Filename>()->setValue(L"notes.txt");
        node->option<FileOpenNode::FileOut>()->getValue();
        EXPECT_EQ(read(c.name), L"before");
        EXPECT_EQ(logger.count(c.reason), 1);
    }
}

TEST_F(FileOpenNodeTest, AProjectFolderOpensFilesOutsideTheScenesOwn)
{
    write(outside / "shared.txt", "shared");
    EXPECT_EQ(read((outside / "shared.txt").wstring()), L"");
    FileAccess::setProjectFolders({outside.wstring()});
    // The other spelling of the same file changes the name, so the output is read afresh. From the
    // scene folder, ".." leads to the project folder.
    EXPECT_EQ(read(L"../elsewhere/shared.txt"), L"shared");
}

TEST_F(FileOpenNodeTest, ARelativeNameInASceneWithoutAFolderIsRefused)
{
    scene.setFolder(L"");
    // The file exists in the former scene folder, which shows that the old folder is no longer
    // searched.
    write(sceneFolder / "notes.txt", "text");
    EXPECT_EQ(read(L"notes.txt"), L"");
    EXPECT_EQ(logger.count(L"relative name"), 1);
}

} // namespace file_open_node_test
} // namespace sg
