// dbui::Document: the life cycle of a document over a test database, its
// prompts answered through the message-box sink, its files in a temporary
// folder.

#include "dbui/Document.h"
#include "database/changes/PendingEdits.h"

#include "database/Library.h"
#include "database/tests/support/DatabaseTestTypes.h"
#include "database/tests/support/PermissionsEnforced.h"
#include "database/tests/support/TestLogger.h"
#include "widgets/shell/KQFileHistory2.h"
#include "widgets/windows/KQMessageBox.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace document_test {

namespace fs = std::filesystem;
using dbui::Document;

constexpr int Yes = 2, OK = 4, No = 8, Cancel = 16;

/// Records every message box and answers from a queue (Cancel when empty).
class AnsweringSink : public wxUtils::MessageBoxSink {
public:
    int show(const wxUtils::MessageBoxRequest& request) override
    {
        texts.push_back(request.text.ToStdWstring());
        styles.push_back(request.style);
        if (answers.empty())
            return Cancel;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<int> answers;
    std::vector<std::wstring> texts;
    std::vector<long> styles;
};

/// Records the observer calls as words.
class CallLog : public dbui::DocumentObserver {
public:
    void onDocumentCreated() override { calls.push_back("created"); }
    void onDocumentClosing() override { calls.push_back("closing"); }
    void onDocumentClosed() override { calls.push_back("closed"); }
    void onDocumentSaved() override { calls.push_back("saved"); }
    void onDocumentModified(bool) override { calls.push_back("modified"); }
    std::vector<std::string> calls;
};

/// The file dialogs answer with `chosen` (cancelled when empty); a load can
/// be made to leave a node behind and fail, a save to fail.
class TestDocument : public Document {
public:
    using Document::Document;
    using Document::writeDatabaseXML;

    int showFileOpenDialog(std::wstring& path) const override { return choose(path); }
    int showFileSaveAsDialog(std::wstring& path) const override { return choose(path); }
    bool loadFile(const std::wstring& path) override
    {
        if (partialLoad) {
            partialLoad(); // what a reader that stops half-way leaves behind
            return false;
        }
        return Document::loadFile(path);
    }
    bool saveFile(const std::wstring& path) override { return !failSaves && Document::saveFile(path); }

    std::wstring chosen;
    std::function<void()> partialLoad;
    bool failSaves = false;

private:
    int choose(std::wstring& path) const
    {
        path = chosen;
        return chosen.empty() ? 5101 : DialogAccepted;
    }
};

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// Runs `check` as an unprivileged user (in a child when the tests run as
/// root, where every file is writable) and answers its result.
int runUnprivileged(const std::function<int()>& check)
{
    if (::geteuid() != 0)
        return check();
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(::setuid(65534) == 0 ? check() : 100);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

class DocumentTest : public db::test::DatabaseFixture {
protected:
    DocumentTest() : sinkScope(sink)
    {
        char pattern[] = "/tmp/kalvora-document-XXXXXX";
        folder = ::mkdtemp(pattern);
        fs::permissions(folder, fs::perms(0755));
        db::initLibrary(&logger, L"Kalvora", L"3.0.0.1");
        document.observers.add(&calls);
    }
    ~DocumentTest() override
    {
        document.observers.remove(&calls);
        fs::remove_all(folder);
    }

    /// A committed change: a top-level group with weight 7.
    db::Node* change(const std::wstring& name = L"a")
    {
        db::Node* group = addGroup(name);
        weight(*group).setValue(7);
        return group;
    }
    std::wstring path(const std::string& name) const { return (folder / name).wstring(); }

    db::test::TestLogger logger;
    AnsweringSink sink;
    wxUtils::ScopedMessageBoxSink sinkScope;
    fs::path folder;
    TestDocument document{database, L"kvx"};
    CallLog calls;
};

TEST_F(DocumentTest, OperationsSetTitleFileAndTellObserversInOrder)
{
    EXPECT_EQ(document.getTitle(), L"No file open");
    ASSERT_EQ(document.createNew(), Document::Done);
    EXPECT_EQ(document.getTitle(), L"Unnamed");
    // The "New Document" block commits after the close; its undo step is gone.
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"closing", "closed", "modified", "created"}));
    EXPECT_EQ(database.getUndoStackSize(), 0);

    change();
    EXPECT_EQ(document.getTitleWithChangeIndicator(), L"Unnamed *");
    calls.calls.clear();
    ASSERT_EQ(document.save(path("scene.kvx")), Document::Done);
    EXPECT_EQ(document.getTitleWithChangeIndicator(), L"scene");
    EXPECT_EQ(document.getFilename(), path("scene.kvx"));

    ASSERT_EQ(document.open(path("scene.kvx")), Document::Done);
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"saved", "closing", "modified", "closed", "modified", "created"}));
    ASSERT_EQ(database.nodes().size(), 1u);
    EXPECT_EQ(weight(*database.nodes().getNode(0)).getValue(), 7);
    EXPECT_FALSE(document.hasChangedSinceLastSave());
    EXPECT_EQ(database.getUndoStackSize(), 0);

    calls.calls.clear();
    ASSERT_EQ(document.saveAs(path("copy.kvx")), Document::Done);
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"saved"}));
    EXPECT_EQ(document.getTitle(), L"copy");
    EXPECT_TRUE(sink.texts.empty()); // nothing asked: no changes, no file in the way
}

/// Holds a weight for a node, written in a block of its own when asked, as
/// a text page holds its typing until it pauses.
class HeldWeight final : public db::PendingEdits {
public:
    void applyPendingEdits() override
    {
        if (!node || held == 0)
            return;
        db::ChangeBlock block(pendingEditsDatabase(), L"Typing");
        db::test::DatabaseFixture::weight(*node).setValue(held);
        held = 0;
    }
    db::Node* node = nullptr;
    int held = 0;
};

// A save writes what is still held, and the save prompt of a close counts
// it as a change, though the database has not heard of it yet.
TEST_F(DocumentTest, EditsHeldOutsideTheDatabaseAreSavedAndAskedAbout)
{
    HeldWeight page;
    page.node = change();
    page.holdPendingEditsOf(&database);
    ASSERT_EQ(document.save(path("held.kvx")), Document::Done);

    page.held = 8;
    sink.answers = {Cancel};
    EXPECT_EQ(document.closeIfAllowed(), Document::Cancelled) << "the close asked first";
    EXPECT_EQ(sink.texts, std::vector<std::wstring>{L"Would you like to save your changes?"});
    EXPECT_EQ(weight(*page.node).getValue(), 8);

    page.held = 9;
    ASSERT_EQ(document.save(path("held.kvx")), Document::Done);
    EXPECT_FALSE(document.hasChangedSinceLastSave());
    ASSERT_EQ(document.open(path("held.kvx")), Document::Done);
    ASSERT_EQ(database.nodes().size(), 1u);
    EXPECT_EQ(weight(*database.nodes().getNode(0)).getValue(), 9) << "the held weight is in the file";
}

// Fault guarded: a failed open used to close the open document first and
// leave it empty (or with what the reader had read so far), without a word.
// Now the document stays as it was and a message names the file and why.
TEST_F(DocumentTest, FailedOpenLeavesTheDocumentAsItWasAndSaysWhy)
{
    wxUtils::KQFileHistory2 history(nullptr, wxString(), 10);
    document.setFileHistory(&history);
    change(L"kept");
    ASSERT_EQ(document.save(path("mine.kvx")), Document::Done);
    change(L"unsaved");
    std::ofstream(folder / "broken.kvx") << "<?xml version=\"1.0\"?><Corvantis product=";
    std::ofstream(folder / "notes.kvx") << "Just some notes.\n";
    std::ofstream(folder / "empty.kvx") << "";
    std::string other = readBytes(folder / "mine.kvx");
    ASSERT_NE(other.find("product=\"Kalvora\""), std::string::npos) << other;
    other.replace(other.find("product=\"Kalvora\""), 17, "product=\"KALVORA\"");
    std::ofstream(folder / "other.kvx") << other;
    fs::create_directory(folder / "folder.kvx");
    const struct {
        const char* file;
        bool partial;
        const wchar_t* reason; ///< part of the message; empty: the parser's own words
    } cases[] = {
        {"missing.kvx", false, L"the file does not exist"},
        {"folder.kvx", false, L"it is a folder, not a file"},
        {"broken.kvx", false, L""},
        {"notes.kvx", false, L""},
        {"empty.kvx", false, L":\nXML loading failed: the document is empty."},
        {"other.kvx", false, L"It is for a different product (KALVORA)."},
        // A reader that stops without a word; no program's name is known here.
        {"broken.kvx", true, L":\nit is no document of this program."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.partial ? " partial" : ""));
        if (c.partial)
            document.partialLoad = [this] { addGroup(L"halfRead"); };
        sink.texts.clear();
        sink.answers = {No, OK}; // the save prompt, then the failure's message
        EXPECT_EQ(document.open(path(c.file)), Document::LoadFailed);
        document.partialLoad = nullptr;
        ASSERT_EQ(sink.texts.size(), 2u);
        EXPECT_EQ(sink.texts[1].rfind(L"Cannot open '" + path(c.file) + L"':\n", 0), 0u) << sink.texts[1];
        EXPECT_NE(sink.texts[1].find(c.reason), std::wstring::npos) << sink.texts[1];
        EXPECT_TRUE(logger.contains(L"Cannot open '" + path(c.file) + L"': "));
        EXPECT_EQ(document.getTitle(), L"mine");
        EXPECT_EQ(document.getFilename(), path("mine.kvx"));
        ASSERT_EQ(database.nodes().size(), 2u);
        EXPECT_EQ(database.nodes().getNode(1)->getName(), L"unsaved");
        EXPECT_EQ(weight(*database.nodes().getNode(1)).getValue(), 7);
        EXPECT_TRUE(document.hasChangedSinceLastSave()) << "the unsaved change is still unsaved";
        EXPECT_EQ(history.getFileCount(), 1);
    }
    // Saved, the restored content is what the file holds.
    ASSERT_EQ(document.save(), Document::Done);
    EXPECT_FALSE(document.hasChangedSinceLastSave());
    ASSERT_EQ(document.open(path("mine.kvx")), Document::Done);
    EXPECT_EQ(database.nodes().size(), 2u);
}

TEST_F(DocumentTest, SavesRoundTripAndRepeatByteForByte)
{
    db::Node* group = change();
    label(*group) = L"ünïcode \"quoted\" <tag>";
    scratch(*group).setValue(9);
    ASSERT_EQ(document.save(path("first.kvx")), Document::Done);
    ASSERT_EQ(document.save(path("second.kvx")), Document::Done);
    EXPECT_EQ(readBytes(folder / "first.kvx"), readBytes(folder / "second.kvx"));

    // Reloaded into another database, the content saves to the same bytes.
    db::test::TestDatabase other(dbDef);
    TestDocument reader(other, L"kvx");
    ASSERT_EQ(reader.open(path("first.kvx")), Document::Done);
    ASSERT_EQ(reader.save(path("reloaded.kvx")), Document::Done);
    EXPECT_EQ(readBytes(folder / "reloaded.kvx"), readBytes(folder / "first.kvx"));

    // An excluded attribute is left out of the file and loads as its default.
    const auto excludeScratch = [](db::Attribute* a) { return a->getName() == L"Scratch"; };
    ASSERT_TRUE(document.writeDatabaseXML(path("excluded.kvx"), +excludeScratch));
    ASSERT_EQ(reader.open(path("excluded.kvx")), Document::Done);
    db::Node& loaded = *other.nodes().getNode(0);
    EXPECT_EQ(scratch(loaded).getValue(), 0); // its default
    EXPECT_EQ(weight(loaded).getValue(), 7);
    EXPECT_EQ(label(loaded).getValue(), label(*group).getValue());
}

TEST_F(DocumentTest, ReadOnlyTargetIsRefusedAndNothingChanges)
{
    ASSERT_EQ(document.save(path("mine.kvx")), Document::Done);
    std::ofstream(folder / "locked.kvx") << "kept";
    fs::permissions(folder / "locked.kvx", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    change();
    const std::wstring locked = path("locked.kvx");
    // Each check answers a bit of its own when it fails.
    const int failures = runUnprivileged([&] {
        int bits = 0;
        bits |= document.save(locked) == Document::Cancelled ? 0 : 1;
        bits |= document.saveAs(locked) == Document::Cancelled ? 0 : 2;
        bits |= sink.texts == std::vector<std::wstring>(2, L"Cannot write to '" + locked + L"' (Permission denied).")
                    ? 0
                    : 4;
        bits |= !logger.lines.empty() &&
                        logger.lines.back().text == L"Saving failed (Permission denied): 'locked.kvx' in '" +
                                                        folder.wstring() + L"'"
                    ? 0
                    : 64;
        bits |= sink.styles.front() == (OK | 1 | 0x800) ? 0 : 8; // OK, centred, information icon added
        bits |= document.getFilename() == path("mine.kvx") && document.getTitle() == L"mine" ? 0 : 16;
        bits |= document.hasChangedSinceLastSave() ? 0 : 32;
        return bits;
    });
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(readBytes(folder / "locked.kvx"), "kept");
}

// Fault guarded: a save used to truncate the old file before writing, so a
// save that failed half-way destroyed the previous version.
TEST_F(DocumentTest, SaveThatFailsHalfWayKeepsThePreviousFile)
{
    for (int i = 0; i < 40; ++i)
        change(L"node" + std::to_wstring(i));
    ASSERT_EQ(document.save(path("scene.kvx")), Document::Done);
    const std::string previous = readBytes(folder / "scene.kvx");
    change(L"extra");
    // Files may grow to 1 kB only: the new content cannot be written.
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool failed = document.save() == Document::SaveFailed;
        ::_exit(failed && document.hasChangedSinceLastSave() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readBytes(folder / "scene.kvx"), previous);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1); // no temporary left
}

// Fault guarded: answering Yes to the save prompt and then failing to save
// used to close anyway and drop the changes.
TEST_F(DocumentTest, SavePromptAnswersDecideWhetherChangesMayGo)
{
    const struct {
        const char* name;
        std::deque<int> answers;
        std::wstring saveAsChoice;
        bool failSave;
        Document::ErrorCode result;
        std::vector<std::wstring> shown;
    } cases[] = {
        {"no", {No}, L"", false, Document::Done, {L"Would you like to save your changes?"}},
        {"cancel", {Cancel}, L"", false, Document::Cancelled, {L"Would you like to save your changes?"}},
        {"yes, saved", {Yes}, L"kept.kvx", false, Document::Done, {L"Would you like to save your changes?"}},
        {"yes, save-as cancelled", {Yes}, L"", false, Document::Cancelled, {L"Would you like to save your changes?"}},
        {"yes, save failed",
         {Yes, OK},
         L"kept.kvx",
         true,
         Document::Cancelled,
         {L"Would you like to save your changes?",
          L"Saving failed: '" + path("kept.kvx") + L"' could not be written (write failed)."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        document.close();
        change();
        sink.texts.clear();
        sink.answers = c.answers;
        document.chosen = c.saveAsChoice.empty() ? L"" : path("kept.kvx");
        document.failSaves = c.failSave;
        EXPECT_EQ(document.createNew(), c.result);
        EXPECT_EQ(sink.texts, c.shown);
        const bool kept = c.result == Document::Cancelled;
        EXPECT_EQ(database.nodes().size(), kept ? 1u : 0u);
        EXPECT_EQ(document.getTitle(), kept ? L"No file open" : L"Unnamed");
        EXPECT_EQ(document.hasChangedSinceLastSave(), kept);
    }
    EXPECT_EQ(sink.styles.back(), 0x100); // "Saving failed": warning icon
}

TEST_F(DocumentTest, OpenAndSaveAsAskBeforeTheirDialogsAreActed)
{
    change();
    document.chosen.clear(); // the open dialog is cancelled: no save prompt
    EXPECT_EQ(document.open(), Document::Cancelled);
    EXPECT_TRUE(sink.texts.empty());

    // A name given by a caller is asked about before it is overwritten.
    std::ofstream(folder / "there.kvx") << "old";
    sink.answers = {Cancel};
    EXPECT_EQ(document.saveAs(path("there.kvx")), Document::Cancelled);
    EXPECT_EQ(sink.texts.back(), path("there.kvx") + L" already exists.  Are you sure you want to overwrite it?");
    EXPECT_EQ(sink.styles.back(), 0x15 | 0x800);
    EXPECT_EQ(readBytes(folder / "there.kvx"), "old");

    // Fault guarded: a name from the dialog, which confirmed the overwrite
    // itself, used to be asked about a second time.
    sink.texts.clear();
    document.chosen = path("there.kvx");
    EXPECT_EQ(document.saveAs(L""), Document::Done);
    EXPECT_TRUE(sink.texts.empty());
    EXPECT_EQ(document.getFilename(), path("there.kvx"));

    // ... unless the extension was added to it: that name was never asked about.
    document.chosen = path("there");
    sink.answers = {Cancel};
    EXPECT_EQ(document.saveAs(L""), Document::Cancelled);
    EXPECT_EQ(sink.texts.size(), 1u);
}

// Fault guarded: Save As of a name without extension used to write the bare
// name while the title promised the extension; a failed Save As showed no
// message.
// The first Save of an unnamed scene added the extension to the name typed
// and wrote over a file of that name without asking: it asks as Save As
// does, from File > Save and from the save prompt of a close alike. Cancel
// keeps the old file byte for byte and the scene unsaved.
TEST_F(DocumentTest, TheFirstSaveAsksBeforeReplacingAFileTheExtensionNames)
{
    const std::string old = "<?xml version=\"1.0\"?>\n<!-- the walk of yesterday -->\n";
    const std::wstring question = path("walk.kvx") + L" already exists.  Are you sure you want to overwrite it?";
    const std::pair<const char*, std::function<Document::ErrorCode()>> saves[] = {
        {"File > Save", [&] { return document.save(); }},
        {"the save prompt of a close", [&] { return document.closeIfAllowed(); }},
    };
    for (const auto& [way, save] : saves) {
        SCOPED_TRACE(way);
        std::ofstream(folder / "walk.kvx", std::ios::binary) << old;
        ASSERT_EQ(document.createNew(), Document::Done);
        change();
        document.chosen = path("walk");
        const bool prompt = std::string(way) != "File > Save";
        sink.texts.clear();
        sink.answers = prompt ? std::deque<int>{Yes, Cancel} : std::deque<int>{Cancel};
        EXPECT_EQ(save(), Document::Cancelled);
        ASSERT_FALSE(sink.texts.empty());
        EXPECT_EQ(sink.texts.back(), question);
        EXPECT_EQ(readBytes(folder / "walk.kvx"), old);
        EXPECT_TRUE(document.hasChangedSinceLastSave());
        EXPECT_TRUE(document.getFilename().empty());

        sink.texts.clear();
        sink.answers = prompt ? std::deque<int>{Yes, OK} : std::deque<int>{OK};
        EXPECT_EQ(save(), Document::Done);
        EXPECT_EQ(sink.texts.back(), question);
        EXPECT_NE(readBytes(folder / "walk.kvx"), old);
        EXPECT_FALSE(document.hasChangedSinceLastSave());
    }
    // A name typed with its extension was asked about by the dialog itself.
    ASSERT_EQ(document.createNew(), Document::Done);
    change();
    document.chosen = path("walk.kvx");
    sink.texts.clear();
    EXPECT_EQ(document.save(), Document::Done);
    EXPECT_TRUE(sink.texts.empty());
}

TEST_F(DocumentTest, SaveAsAddsTheExtensionAndEveryFailedSaveSaysSo)
{
    change();
    document.chosen = path("plain");
    ASSERT_EQ(document.saveAs(L""), Document::Done);
    EXPECT_TRUE(fs::exists(folder / "plain.kvx"));
    EXPECT_FALSE(fs::exists(folder / "plain"));
    EXPECT_EQ(document.getFilename(), path("plain.kvx"));
    ASSERT_EQ(document.saveAs(path("given")), Document::Done);
    EXPECT_TRUE(fs::exists(folder / "given.kvx"));
    ASSERT_EQ(document.saveAs(path("named.xml")), Document::Done);
    EXPECT_TRUE(fs::exists(folder / "named.xml")) << "an extension of its own stays";

    document.failSaves = true;
    change(L"b");
    const std::pair<std::function<Document::ErrorCode()>, std::wstring> saves[] = {
        {[&] { return document.save(); }, path("named.xml")},
        {[&] { return document.saveAs(path("other.kvx")); }, path("other.kvx")},
        {[&] {
             document.chosen = path("chosen.kvx");
             return document.saveAs(L"");
         },
         path("chosen.kvx")},
    };
    for (const auto& [save, file] : saves) {
        sink.texts.clear();
        sink.answers = {OK};
        EXPECT_EQ(save(), Document::SaveFailed);
        EXPECT_EQ(sink.texts,
                  std::vector<std::wstring>{L"Saving failed: '" + file + L"' could not be written (write failed)."});
        EXPECT_EQ(document.getFilename(), path("named.xml"));
        EXPECT_TRUE(document.hasChangedSinceLastSave());
    }
}

// A failed save names the file and the system's reason, in the message and
// as the last error (the status bar's text), with nothing internal; Save As
// onto a pipe (which would block until a reader comes) or a device is refused.
TEST_F(DocumentTest, AFailedSaveSaysWhyAndPipesAreRefused)
{
    change();
    fs::create_directory(folder / "read-only");
    fs::permissions(folder / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
    const struct {
        std::wstring folder;
        std::wstring reason;
    } failures[] = {
        {path("missing"), L"No such file or directory"},
        {path("read-only"), L"Permission denied"},
    };
    for (const auto& [where, reason] : failures) {
        const std::wstring file = where + L"/scene.kvx";
        SCOPED_TRACE(file);
        const std::wstring said = L"Saving failed: '" + file + L"' could not be written (" + reason + L").";
        sink.answers = {OK};
        logger.lines.clear();
        {
            db::test::PermissionsEnforced asAUser;
            EXPECT_EQ(document.saveAs(file), Document::SaveFailed);
        }
        EXPECT_EQ(sink.texts.back(), said);
        ASSERT_FALSE(logger.lines.empty());
        EXPECT_EQ(logger.lines.back().text, L"Saving failed (" + reason + L"): 'scene.kvx' in '" + where + L"'");
        EXPECT_EQ(logger.count(L"not OK"), 0);
        EXPECT_TRUE(document.hasChangedSinceLastSave());
    }
    EXPECT_TRUE(fs::is_empty(folder / "read-only"));
    fs::permissions(folder / "read-only", fs::perms::owner_all);

    ASSERT_EQ(::mkfifo((folder / "pipe.kvx").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", folder / "device.kvx");
    for (const std::wstring& target : {path("pipe.kvx"), path("device.kvx")}) {
        sink.texts.clear();
        sink.answers = {Yes, OK}; // overwrite? yes
        EXPECT_EQ(document.saveAs(target), Document::Cancelled);
        EXPECT_EQ(sink.texts.back(), L"Cannot save to '" + target + L"': it is not a regular file.");
        EXPECT_TRUE(document.hasChangedSinceLastSave());
    }
}

// File names with accents, CJK characters and spaces save and open; so do
// names that are not UTF-8 (their bytes carried as U+DC80..U+DCFF), under
// exactly their bytes.
TEST_F(DocumentTest, NamesBeyondAsciiSaveAndOpen)
{
    const std::wstring names[] = {L"scène été.kvx", L"場面.kvx", L"with space.kvx", L"dossier é/inside.kvx",
                                  L"sc\xDCE8ne \xDCFF.kvx"};
    fs::create_directory(folder / fs::path(std::u8string(u8"dossier é")));
    for (const std::wstring& name : names) {
        SCOPED_TRACE(::testing::PrintToString(name));
        document.close();
        change(L"n" + std::to_wstring(name.size()));
        ASSERT_EQ(document.saveAs(path("") + name), Document::Done);
        EXPECT_TRUE(sink.texts.empty());
        ASSERT_EQ(document.open(path("") + name), Document::Done);
        EXPECT_EQ(database.nodes().size(), 1u);
        EXPECT_EQ(document.getFilename(), path("") + name);
    }
    EXPECT_TRUE(fs::is_regular_file(folder / "sc\xE8ne \xFF.kvx"));
}

// Fault guarded: the recovery file of a document without a file used to be
// ".recovery" in whatever the working folder was. Every recovery file lies
// in the user's state folder; documents of the same name in two folders
// keep theirs apart.
TEST_F(DocumentTest, RecoveryFilesLieInTheUsersStateFolder)
{
    const char* previous = std::getenv("XDG_STATE_HOME");
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    ASSERT_EQ(document.createNew(), Document::Done);
    change();
    EXPECT_EQ(document.getCrashRecoveryFilename(), (folder / "state" / "unnamed.kvx.recovery").wstring());
    EXPECT_EQ(document.saveAfterCrash(), Document::Done);
    EXPECT_TRUE(fs::exists(folder / "state" / "unnamed.kvx.recovery"));

    std::set<std::wstring> recoveries;
    for (const char* sub : {"a", "b"}) {
        fs::create_directory(folder / sub);
        change();
        ASSERT_EQ(document.saveAs((folder / sub / "scene.kvx").wstring()), Document::Done);
        change();
        const std::wstring recovery = document.getCrashRecoveryFilename();
        EXPECT_EQ(fs::path(recovery).parent_path(), folder / "state");
        EXPECT_EQ(fs::path(recovery).filename().wstring().rfind(L"scene.kvx.", 0), 0u) << recovery;
        EXPECT_TRUE(recovery.ends_with(L".recovery")) << recovery;
        recoveries.insert(recovery);
        EXPECT_EQ(document.saveAfterCrash(), Document::Done);
        EXPECT_TRUE(fs::exists(recovery));
        EXPECT_FALSE(fs::exists(folder / sub / "scene.kvx.recovery"));
    }
    EXPECT_EQ(recoveries.size(), 2u);
    if (previous)
        ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
}

TEST_F(DocumentTest, RecentFilesOpenAndFailedEntriesAreRemovedOnYes)
{
    EXPECT_EQ(document.openRecent(0), Document::LoadFailed); // no history
    wxUtils::KQFileHistory2 history(nullptr, wxString(), 10);
    document.setFileHistory(&history);
    change();
    ASSERT_EQ(document.save(path("good.kvx")), Document::Done);
    history.addToHistory(path("gone.kvx"));
    history.addToHistory(path("alsogone.kvx"));
    EXPECT_EQ(document.getMostRecentFile(), path("alsogone.kvx"));

    const struct {
        int answer;
        std::vector<std::wstring> left;
    } cases[] = {
        {No, {path("alsogone.kvx"), path("gone.kvx"), path("good.kvx")}},
        {Yes, {path("alsogone.kvx"), path("good.kvx")}},
    };
    for (const auto& c : cases) {
        sink.answers = {c.answer};
        EXPECT_EQ(document.openRecent(1), Document::LoadFailed);
        EXPECT_EQ(sink.texts.back(), L"File '" + path("gone.kvx") +
                                         L"' could not be loaded: the file does not exist.\n"
                                         L"Remove from recent files list?");
        std::vector<std::wstring> left;
        for (int i = 0; i < history.getFileCount(); ++i)
            left.push_back(history.getFile(i).ToStdWstring());
        EXPECT_EQ(left, c.left);
    }
    EXPECT_EQ(document.openRecent(5), Document::LoadFailed);
    EXPECT_EQ(document.openRecent(1), Document::Done);
    EXPECT_EQ(document.getTitle(), L"good");
    EXPECT_EQ(history.getFile(0), path("good.kvx"));
}

/// Removes itself when first told of a change.
class LeavingObserver : public dbui::DocumentObserver {
public:
    explicit LeavingObserver(Document& doc) : document(doc) {}
    void onDocumentModified(bool) override
    {
        ++heard;
        document.observers.remove(this, 1);
    }
    Document& document;
    int heard = 0;
};

TEST_F(DocumentTest, ObserverLeavingDuringANotificationSkipsNoOther)
{
    LeavingObserver leaving(document);
    CallLog after;
    document.observers.remove(&calls);
    document.observers.add(&leaving);
    document.observers.add(&after);
    document.observers.add(&calls);
    change();
    change(L"b");
    EXPECT_EQ(leaving.heard, 1);
    EXPECT_EQ(after.calls, (std::vector<std::string>(4, "modified"))); // two commits each: add, then the value
    EXPECT_EQ(calls.calls, after.calls);
    document.observers.remove(&after);
}

} // namespace document_test
