/*
 * Tests the rules that the binary and XML savers and loaders share: the checks before work starts,
 * which members are written, how options change a load, and what a failed save does to a file.
 * Most trees come from the fixture's type definitions and travel through byte streams in memory;
 * the file tests add a temporary folder on top of the same fixture. Messages are checked through
 * the fixture's logger, which several tests clear between cases so that one case's lines do not
 * count for the next. For files, the outcome of a save is known only after both save() and close()
 * have answered.
 */
#include "database/streams/FileInputStream.h"
#include "database/streams/FileOutputStream.h"
#include "database/formats/LoaderBinary.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverBinary.h"
#include "database/formats/SaverXML.h"
#include "database/streams/TextEncoding.h"
#include "database/tests/support/TestLogger.h"
#include "database/tests/support/FormatTestTree.h"
#include "database/tests/support/PermissionsEnforced.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace db {
namespace {

using test::BytesInputStream;
using test::BytesOutputStream;
using test::member;

/// A stream that offers nothing.
class ClosedInputStream : public InputStream {
public:
    using InputStream::read;
    unsigned read(char*, unsigned) override { return 0; }
    const char* getData(unsigned& size) const override
    {
        size = 0;
        return nullptr;
    }
    // This answer is what the loaders are expected to report as "Stream is not OK to read from".
    bool isOK() const override { return false; }
};

// The writing counterpart: it reports itself unusable and refuses the bytes as well, so a saver
// that skipped the isOK() check would still not succeed.
class ClosedOutputStream : public OutputStream {
public:
    ClosedOutputStream() : OutputStream(UCS2Encoding) {}
    bool isOK() const override { return false; }
    using OutputStream::write;
    bool write(const char*, unsigned) override { return false; }
};

/// A compound whose XML value writer fails.
class FailingCompound : public test::TestCompound {
public:
    using TestCompound::TestCompound;
    // Fails without writing anything, which leaves the saver with a document that is begun but
    // cannot be completed.
    bool writeValueXML(XMLWriter&, SaverXML&, Attribute&) override { return false; }

private:
    // Ends the object by an explicit destructor call, which does not release its storage.
    void destruct() override { this->~FailingCompound(); }
};

class FailingCompoundDef : public test::TestCompoundDef {
public:
    FailingCompoundDef() : TestCompoundDef(L"Failing") { addInt(L"Level", 0, 0, 0, 1, 0, 9); }
    Attribute* makeAttribute(CompositeAttribute* parent, void*, bool loading) override
    {
        // The unnamed pointer parameter is ignored and the object always comes from new, so the
        // caller can hold it in a unique_ptr.
        return new FailingCompound(this, parent, loading);
    }
};

class LoaderSaverTest : public ::testing::Test {
protected:
    void SetUp() override { initLibrary(&logger, L"Kalvora", L"2.1.0"); }
    void TearDown() override { initLibrary(&logger, L"", L""); }

    test::TestLogger logger;
    // Nodes made from these definitions are held by locals of the tests, which are gone before the
    // fixture's members are destroyed.
    test::FormatTypes types;
};

TEST_F(LoaderSaverTest, FirstChecksLogTheirMessages)
{
    std::unique_ptr<Node> item(types.item.makeNode(L"A", nullptr, false));
    BytesOutputStream out(UCS2Encoding);
    SaverBinary saver(out, 0);
    EXPECT_FALSE(saver.save(nullptr));
    EXPECT_TRUE(logger.contains(L"Saver::save() failed. Null attribute passed in"));
    ClosedOutputStream closed;
    SaverXML closedSaver(closed, 0);
    EXPECT_FALSE(closedSaver.save(*item));
    EXPECT_TRUE(logger.contains(L"File is not OK to write to"));

    ClosedInputStream nothing;
    LoaderBinary binary(nothing, 0, nullptr);
    EXPECT_EQ(binary.load(), nullptr);
    LoaderXML xml(nothing, 0, nullptr);
    EXPECT_FALSE(xml.load(*item));
    // One line from each loader: the binary one asked to make a new node, the XML one asked to
    // fill an existing one.
    EXPECT_EQ(logger.count(L"Stream is not OK to read from"), 2);

    // A null target fails without touching the stream.
    BytesInputStream in("anything");
    LoaderBinary untouched(in, 0, nullptr);
    // Cleared so that the check for an empty log covers only the load with the null target.
    logger.lines.clear();
    EXPECT_FALSE(untouched.load(static_cast<Attribute*>(nullptr)));
    EXPECT_TRUE(logger.lines.empty());
    char c = 0;
    // The first byte is still the 'a' of "anything", so the loader consumed nothing.
    EXPECT_EQ(in.read(&c, 1), 1u);
    EXPECT_EQ(c, 'a');
}

// An exclude strategy: returning true leaves the attribute out, here by name alone.
bool excludeLabels(Attribute* a) { return a->getName() == L"Label"; }

TEST_F(LoaderSaverTest, ExclusionRules)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    BytesOutputStream out(UTF8Encoding);
    SaverXML saver(out, 0);
    Attribute& weight = member(*scene, L"Weight");
    Attribute& label = member(*scene, L"Label");
    EXPECT_FALSE(saver.isExcluded(&weight));
    // Excluding twice and then removing once must leave nothing behind, so the exclusions behave
    // as a set and not as a counter.
    saver.exclude(&weight, true);
    saver.exclude(&weight, true);
    EXPECT_TRUE(saver.isExcluded(&weight));
    saver.exclude(&weight, false);
    EXPECT_FALSE(saver.isExcluded(&weight)); // added once, removed once
    // The strategy is asked in addition to the explicit exclusions; label was never passed to
    // exclude(), and setting nullptr below brings it back.
    saver.setExcludeStrategy(excludeLabels);
    EXPECT_TRUE(saver.isExcluded(&label));
    saver.setExcludeStrategy(nullptr);
    EXPECT_FALSE(saver.isExcluded(&label));
    // A referenced attribute is left out with no strategy at all.
    weight.setReferenced(true);
    EXPECT_TRUE(saver.isExcluded(&weight));

    // Node members: excluded and default static ones are skipped, dynamic
    // ones always written; compound members skip defaults only.
    Node& first = *member(*scene, L"Children").asNodeContainer()->getNode(0);
    // Even at its default value Extra must be written, because it is dynamic: a loader could not
    // know from the type that the member exists.
    member(first, L"Extra").asInt()->setToDefaultValue();
    EXPECT_FALSE(saver.shouldWriteMember(*scene, weight));
    EXPECT_TRUE(saver.shouldWriteMember(first, member(first, L"Extra")));
    EXPECT_FALSE(saver.shouldWriteMember(first, member(first, L"Title")));
    CompositeAttribute& settings = *member(*scene, L"Settings").asComposite();
    EXPECT_TRUE(saver.shouldWriteMember(settings, member(settings, L"Level")));
    EXPECT_FALSE(saver.shouldWriteMember(settings, member(settings, L"Mode")));

    // The saved attribute itself is written even when excluded.
    ASSERT_TRUE(saver.save(weight));
    EXPECT_NE(out.bytes.find("<Weight type=\"int\">42</Weight>"), std::string::npos);
    {
        // A second saver shows the effect of the option alone: Mode, skipped above for being at
        // its default, is now to be written.
        BytesOutputStream all(UTF8Encoding);
        SaverXML allSaver(all, SaverWriteDefaults);
        EXPECT_TRUE(allSaver.shouldWriteMember(settings, member(settings, L"Mode")));
    }
}

TEST_F(LoaderSaverTest, KeepValuesOptionKeepsUnmentionedMembers)
{
    std::unique_ptr<Node> source(types.item.makeNode(L"Src", nullptr, false));
    member(*source, L"Count").asInt()->setValue(3);
    BytesOutputStream out(UCS2Encoding);
    SaverBinary saver(out, 0);
    ASSERT_TRUE(saver.save(*source)); // Title is at its default: not written

    // The cast gives both list entries the type int, which the braced list needs to deduce its
    // element type.
    for (int options : {0, int(LoaderKeepValues)}) {
        std::unique_ptr<Node> target(types.item.makeNode(L"T", nullptr, false));
        member(*target, L"Title").asString()->setValue(L"mine");
        BytesInputStream in(out.bytes);
        LoaderBinary loader(in, options, nullptr);
        ASSERT_TRUE(loader.load(*target));
        EXPECT_EQ(member(*target, L"Count").asInt()->getValue(), 3);
        // The stream holds Count but not Title. With options 0 the target is reset first, so
        // "mine" becomes "untitled"; with LoaderKeepValues a member the stream does not mention
        // keeps its value.
        EXPECT_EQ(member(*target, L"Title").asString()->getValue(), options ? L"mine" : L"untitled");
        EXPECT_TRUE(loader.hasOption(LoaderKeepValues) == (options != 0));
    }
}

TEST_F(LoaderSaverTest, ReferenceResolutionFollowsTheOptions)
{
    // A pointer into a node the save excludes: its path does not resolve in
    // the loaded tree.
    std::unique_ptr<Node> scene = test::buildScene(types);
    Node* alien = member(*scene, L"Children").asNodeContainer()->find(L"Alien");
    ASSERT_NE(alien, nullptr);
    BytesOutputStream out(UCS2Encoding);
    SaverBinary saver(out, 0);
    // Only the node is left out. Focus, which points to it, is still saved with its path, and that
    // path leads nowhere after the load.
    saver.exclude(alien, true);
    ASSERT_TRUE(saver.save(*scene));

    struct Case {
        int options;
        bool loads;
        bool messageLogged;
    };
    // By default the unresolved pointer is logged and the load succeeds; strict turns the same
    // finding into a failure. With resolution switched off nothing is looked up, so strict has
    // nothing to object to and no message appears.
    for (const Case c : {Case{0, true, true}, Case{LoaderStrictReferences, false, true},
                         Case{LoaderNoReferenceResolution | LoaderStrictReferences, true, false}}) {
        SCOPED_TRACE(c.options);
        logger.lines.clear();
        BytesInputStream in(out.bytes);
        LoaderBinary loader(in, c.options, nullptr);
        // The resolver is there even when the options tell the loader not to resolve.
        ASSERT_NE(loader.getReferenceResolver(), nullptr);
        std::unique_ptr<Node> loaded(loader.load());
        EXPECT_EQ(loaded != nullptr, c.loads);
        EXPECT_EQ(logger.contains(L"Attribute expected, but was NULL"), c.messageLogged);
        if (loaded) {
            // In both cases that load, the pointer ends up null and not dangling.
            EXPECT_EQ(member(*loaded, L"Focus").asPointer()->getValue(), nullptr);
        }
    }

    // A load into an existing node fails under strict references too.
    std::unique_ptr<Node> target(types.scene.makeNode(L"T", nullptr, false));
    BytesInputStream in(out.bytes);
    LoaderBinary loader(in, LoaderStrictReferences, nullptr);
    EXPECT_FALSE(loader.load(*target));
}

class FileSaveTest : public LoaderSaverTest {
protected:
    void SetUp() override
    {
        LoaderSaverTest::SetUp();
        // The process ID keeps test processes running at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("kqdb-format-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        LoaderSaverTest::TearDown();
    }
    // Reads the file byte for byte. A file that cannot be opened gives an empty string, so a lost
    // target also fails the comparison with "previous content".
    std::string contents(const std::filesystem::path& p)
    {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::wstring widePath(const std::filesystem::path& p) { return wideFromUTF8(p.c_str(), p.native().size()); }

    std::filesystem::path folder;
};

TEST_F(FileSaveTest, SavedFilesLoadBack)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    const auto dbb = folder / "scene.dbb";
    {
        // The inner block ends the output stream before the file is opened for reading.
        FileOutputStream file(widePath(dbb), BinaryMode, UCS2Encoding);
        SaverBinary saver(file, 0);
        ASSERT_TRUE(saver.save(*scene));
        // close() has its own result, since an error can still turn up after the last write.
        ASSERT_TRUE(file.close());
    }
    FileInputStream in(widePath(dbb), BinaryMode);
    LoaderBinary loader(in, 0, nullptr);
    std::unique_ptr<Node> loaded(loader.load());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->compare(*scene));
}

// A save that fails must report it and keep the file it was to replace.
TEST_F(FileSaveTest, FailedSaveKeepsThePreviousFile)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    const auto target = folder / "scene.dbb";
    {
        // Written in a block of its own so that the text is flushed and the file closed before the
        // saver opens the same path.
        std::ofstream f(target, std::ios::binary);
        f << "previous content";
    }
    {
        // The binary saver refuses a text stream after the file was opened.
        FileOutputStream file(widePath(target), BinaryMode, UTF8Encoding);
        SaverBinary saver(file, 0);
        EXPECT_FALSE(saver.save(*scene));
        // The refused save carries over to the file: close() answers false, and the old content
        // stays in place.
        EXPECT_FALSE(file.close());
    }
    EXPECT_EQ(contents(target), "previous content");
    {
        // An attribute whose writer fails after the document has begun.
        FailingCompoundDef def;
        // Declared after def, so the attribute is destroyed before the definition it refers to.
        std::unique_ptr<Attribute> failing(def.makeAttribute(nullptr, nullptr, false));
        FileOutputStream file(widePath(target), TextMode, UTF8Encoding);
        SaverXML saver(file, 0);
        EXPECT_FALSE(saver.save(*failing));
        EXPECT_FALSE(file.close());
    }
    EXPECT_EQ(contents(target), "previous content");
    // No temporary file is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
        ++entries;
    // The one entry is scene.dbb itself.
    EXPECT_EQ(entries, 1);
}

// A save that cannot write its file says which file and the system's reason,
// in the words a user reads in the status bar; nothing internal.
TEST_F(FileSaveTest, ASaveThatCannotWriteNamesTheFileAndTheSystemsReason)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    const std::filesystem::path readOnly = folder / "read-only";
    std::filesystem::create_directories(readOnly);
    // Read and execute allow listing and entering the folder, but without write no file can be
    // created in it.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Each case fails for a different system reason, and the expected text is the system's own
    // wording. The device /dev/full can be opened but refuses data with "No space left on device",
    // so that failure comes from writing and not from opening.
    const struct {
        const char* name;
        std::filesystem::path target;
        std::wstring reason;
    } cases[] = {
        {"in a missing folder", folder / "missing" / "scene.kvx", L"No such file or directory"},
        {"in a read-only folder", readOnly / "scene.kvx", L"Permission denied"},
        {"on a full disk", "/dev/full", L"No space left on device"},
        {"the file is a folder", readOnly, L"Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logger.lines.clear();
        {
            // Permission bits do not bind the superuser, so the read-only case depends on their
            // being enforced even when the tests run as root.
            test::PermissionsEnforced asAUser;
            FileOutputStream file(widePath(c.target), TextMode, UTF8Encoding);
            SaverXML saver(file, 0);
            // The failure may show in save() or only in close(), when buffered data goes out;
            // either one satisfies the check. If save() fails, close() is not called here.
            EXPECT_FALSE(saver.save(*scene) && file.close());
            EXPECT_EQ(file.failureReason(), c.reason);
            // Closing again must repeat the failure without logging it a second time, which the
            // count of 1 below confirms.
            EXPECT_FALSE(file.close());
        }
        // The last error is the one a status bar shows, logged once however
        // often the save is given up.
        ASSERT_FALSE(logger.lines.empty());
        EXPECT_EQ(logger.lines.back().level, KQutils::BasicLogger::ERR);
        EXPECT_EQ(logger.lines.back().text,
                  L"KQDatabase : Failed to write file '" + widePath(c.target) + L"': " + c.reason);
        EXPECT_EQ(logger.count(L"Failed to write file"), 1);
        // The general "File is not OK to write to" must not join the message that names the file
        // and the reason.
        EXPECT_EQ(logger.count(L"not OK"), 0);
    }
    EXPECT_TRUE(std::filesystem::is_empty(readOnly)) << "no temporary file is left";
    // Gives write access back, without which TearDown could not delete anything left inside this
    // folder.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
}

} // namespace
} // namespace db
