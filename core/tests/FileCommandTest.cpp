// Importing and exporting by command: the offered file types, the hand-over
// to the translators, the options' defaults, and a quiet main loop while
// the dialog is open.

#include "core/tests/CommandFixture.h"

#include "core/commands/XFileChooser.h"
#include "core/commands/XFileCommands.h"
#include "core/objects/XModule.h"
#include "core/seams/MainLoop.h"
#include "platform/kqutils/StringUtils.h"
#include "widgets/mainloop/AppMainLoop.h"

namespace KQX::test {
namespace file_command_test {

/// Answers with a set path (or a cancel) and records what it was asked.
class RecordingChooser : public XFileChooser {
public:
    // Writes the preset answer to `path` even when it reports a cancel, so a command that ignored
    // the return value would still find a usable file. Each call adds one entry to all four record
    // lists, so the same index in each describes the same dialog.
    bool Choose(const std::wstring& title, const std::wstring& wildcard, bool save, std::wstring& path) override
    {
        titles.push_back(title);
        wildcards.push_back(wildcard);
        saves.push_back(save);
        // Sampled during the call because the hold is gone once the command returns. A false can
        // also mean that no main loop is set, so only true proves a hold.
        heldTicks.push_back(MainLoopEntry() && MainLoopEntry()->ticksHeld());
        path = answer;
        return chosen;
    }
    std::wstring answer;
    bool chosen = true;
    std::vector<std::wstring> titles;
    std::vector<std::wstring> wildcards;
    std::vector<bool> saves;
    std::vector<bool> heldTicks;
};

class FileCommandTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        InstallFileChooser(&chooser);
    }
    void TearDown() override
    {
        // Uninstalled before the fixture goes, since the installed pointer refers to a member that
        // is destroyed with it.
        InstallFileChooser(nullptr);
        CommandFixture::TearDown();
    }
    // Hands the same pointer back so that a test can set the filter after registering; the dialog
    // still offers it, as the list is put together when the command runs.
    TestTranslator* add(TestTranslator* translator)
    {
        XModule(app().Settings()).Register(translator);
        return translator;
    }

    RecordingChooser chooser;
};

TEST_F(FileCommandTest, WithoutTranslatorsOnlyAllFilesIsOfferedAndNothingImports)
{
    chooser.answer = L"/tmp/walk.unknown";
    EXPECT_FALSE(run(L"ImportFile").IsValid());
    ASSERT_EQ(chooser.wildcards.size(), 1u);
    EXPECT_EQ(chooser.wildcards[0], L"All Files (*.*)|*.*");
    EXPECT_EQ(chooser.titles[0], L"Import File");
    EXPECT_FALSE(chooser.saves[0]);
    EXPECT_EQ(logger.count(L"Unable to import the file at \"/tmp/walk.unknown\""), 1);
}

TEST_F(FileCommandTest, EachDirectionOffersItsTranslatorsAndHandsOverTheChosenFile)
{
    TestTranslator* reader = add(new TestTranslator(L"TAKE2.EXT", true, false));
    reader->filter = L"Takes (*.take2.ext)|*.take2.ext";
    TestTranslator* writer = add(new TestTranslator(L"OBJ", false, true));
    writer->filter = L"Objects (*.obj)|*.obj";

    // The folder has a full stop too. Cutting the whole path at its first one would give
    // "0/walk.take2.ext", and cutting at the last would give "ext"; only the file name's first
    // gives "take2.ext", which matches the key TAKE2.EXT whatever the case.
    chooser.answer = L"/tmp/v1.0/walk.take2.ext";
    run(L"ImportFile");
    EXPECT_EQ(reader->calls, std::vector<std::wstring>{L"import /tmp/v1.0/walk.take2.ext"})
        << "the key is the text after the file name's first full stop";
    chooser.answer = L"/tmp/walk.obj";
    run(L"ExportFile");
    EXPECT_EQ(writer->calls, std::vector<std::wstring>{L"export /tmp/walk.obj"});
    EXPECT_EQ(chooser.wildcards, (std::vector<std::wstring>{L"All Files (*.*)|*.*|" + reader->filter,
                                                            L"All Files (*.*)|*.*|" + writer->filter}));
    EXPECT_EQ(chooser.titles[1], L"Export File");
    EXPECT_TRUE(chooser.saves[1]) << "a save dialog, which asks before replacing a file";

    // The answer still holds /tmp/walk.obj, so an export that overlooked the cancel would show up
    // as a second call.
    chooser.chosen = false;
    run(L"ExportFile");
    EXPECT_EQ(writer->calls.size(), 1u) << "a cancelled dialog exports nothing";
    EXPECT_EQ(logger.countContaining(L"Unable to"), 0);
}

TEST_F(FileCommandTest, ImportOptionsStartAtCreateMetresDegrees)
{
    // The qualification is needed: the variable being declared already hides the fixture's
    // function of the same name inside its own initialiser.
    const XImportFile options(CommandFixture::options(L"ImportFile"));
    EXPECT_EQ(options.ImportMode().EnumerationString(0), L"Create");
    EXPECT_EQ(options.LinearUnits().EnumerationString(0), L"Metres");
    EXPECT_EQ(options.AngularUnits().EnumerationString(0), L"Degrees");
    EXPECT_FALSE(options.Characterize().Boolean());
    EXPECT_TRUE(options.ResetTimeline().Boolean());
    const XExportFile exporting(CommandFixture::options(L"ExportFile"));
    EXPECT_EQ(exporting.LinearUnits().EnumerationString(0), L"Metres");
    EXPECT_FALSE(exporting.ExportSelected().Boolean());
}

TEST_F(FileCommandTest, TheMainLoopTicksNoClientWhileTheDialogIsOpen)
{
    wxUtils::AppMainLoop loop;
    MainLoopEntry() = &loop;
    run(L"ImportFile");
    EXPECT_FALSE(loop.ticksHeld()) << "released after the dialog";
    // Cleared before `loop` leaves scope, or the entry would keep pointing at a dead object. The
    // check above is an EXPECT, so its failure cannot skip this line.
    MainLoopEntry() = nullptr;
    EXPECT_EQ(chooser.heldTicks, std::vector<bool>{true});
}

TEST_F(FileCommandTest, CopyAndPasteChangeNothing)
{
    for (const wchar_t* name : {L"Copy", L"Paste"}) {
        // Seeded with an object so that the empty check below proves the run cleared the list.
        results = {scene().Origin()};
        EXPECT_FALSE(run(name).IsValid());
        EXPECT_TRUE(results.empty());
    }
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_TRUE(scenePaths().empty());
}

} // namespace file_command_test
} // namespace KQX::test
