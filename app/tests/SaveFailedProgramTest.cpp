// Saves that must lose nothing, in the staged program through the X server.
// File > Save As into a folder the user may not write to: the file dialog
// takes the name as typed, the save fails, and the status bar names the
// file and the system's reason in the user's words; the scene keeps its
// objects, its unsaved mark and its previous file name, and the folder
// stays empty. The first File > Save of an unnamed scene, given a name
// whose file with the extension exists: the program asks, and the answer
// that declines keeps the old file byte for byte (the same run starts over
// a configuration file with a nameless entry, which the log reports).
#include "app/tests/ProgramWindowTest.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace save_failed_program_test {

using namespace kalvora::test;
namespace fs = std::filesystem;

class SaveFailedProgramTest : public ProgramWindowTest {
protected:
    /// The main window's status text and its title, one logged line.
    std::string statusAndTitle()
    {
        EXPECT_TRUE(remote("local frame = ui.getWindow('MainFrame')\n"
                           "app.log('STATUS ' .. frame:getStatusText(1) .. ' | ' .. frame:getTitle() .. ' | ' ..\n"
                           "        #app.scene():objectsByType('Joint'))"));
        return logged("STATUS ");
    }
};

TEST_F(SaveFailedProgramTest, SaveAsIntoAReadOnlyFolderSaysWhichFileAndWhyAndLosesNothing)
{
    // The tests may run as root, who writes anywhere; the program here
    // meets the folder's permissions as a user does. The file dialog and
    // the message wait for the user (an unattended run chooses no file).
    program.setPermissionsEnforced(true);
    program.setUnattended(false);
    startProgram();
    ASSERT_TRUE(createJointsFromTheMenu(2));
    const fs::path folder = program.root() / "read-only";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string file = (folder / "walk.kvx").string();

    // File > Save As, then the name typed into the dialog as a user would.
    ASSERT_TRUE(chooseFromMenuBar(program, 'f', 'a'));
    // The toolkit's own file chooser and message box run loops of their
    // own, which do not read the program's inbox: they are waited for on
    // the screen.
    ASSERT_TRUE(dialogTakesTheKeys("Save as"));
    sendText(file);
    stillScreen();
    EXPECT_TRUE(saveScreenshot("save-failed-0-typed"));
    sendKey(WXK_RETURN);
    const std::string said = "Saving failed: '" + file + "' could not be written (Permission denied).";
    const bool said_ = program.waitForLog("Message box 'Kalvora': " + said, 60);
    saveScreenshot("save-failed-1-message");
    ASSERT_TRUE(said_) << program.logTail();
    EXPECT_TRUE(waitUntil([] { return windowTitle("Save as").empty(); })) << "the dialog stayed";
    stillScreen();
    EXPECT_TRUE(saveScreenshot("save-failed-1-message"));
    sendKey(WXK_RETURN); // OK: the program answers once the box is closed
    drawnScreen(program);
    EXPECT_TRUE(saveScreenshot("save-failed-2-status-bar"));

    EXPECT_EQ(statusAndTitle(), "Saving failed (Permission denied): 'walk.kvx' in '" + folder.string() +
                                    "' | Kalvora 3.0.0.1  -  Untitled * | 2")
        << "the status bar names the file and the reason; the scene is kept, unsaved";
    EXPECT_LT(program.findLine("not OK"), 0) << "nothing internal is said";
    EXPECT_TRUE(fs::is_empty(folder)) << "no file and no temporary file is left";
    fs::permissions(folder, fs::perms::owner_all);

    // The same scene then saves where the user may write.
    const std::string writable = (program.root() / "walk.kvx").string();
    ASSERT_TRUE(remote("app.saveSceneAs('" + writable + "')"));
    EXPECT_TRUE(fs::is_regular_file(writable));
    const std::string after = statusAndTitle();
    EXPECT_EQ(after.substr(after.find(" | ")), " | Kalvora 3.0.0.1  -  walk.kvx | 2");
}

TEST_F(SaveFailedProgramTest, TheFirstSaveAsksBeforeReplacingTheFileItsNameGivesAndNoKeepsIt)
{
    program.setUnattended(false); // the dialog and the question wait for the user
    // A configuration entry without a name is said in the log: a message
    // box for it came before the program's own and held the start.
    program.writeFile("config/Corvantis/kalvora-3.0.0.1.conf", "[Session]\n=nameless\n");
    const std::string old = "<?xml version=\"1.0\"?>\n<!-- yesterday's walk -->\n";
    program.writeFile("walk.kvx", old);
    const fs::path file = program.root() / "walk.kvx";
    const auto bytes = [&file] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    startProgram();
    EXPECT_GE(program.findLine("(Warn): The configuration file '" +
                               (program.root() / "config/Corvantis/kalvora-3.0.0.1.conf").string() +
                               "' has 1 entry without a name; it is left out."),
              0)
        << program.logTail(60);
    ASSERT_TRUE(createJointsFromTheMenu(2));

    // File > Save, the name typed without its extension, Return in the name field.
    ASSERT_TRUE(chooseFromMenuBar(program, 'f', 's'));
    ASSERT_TRUE(dialogTakesTheKeys("Save as"));
    sendText((program.root() / "walk").string());
    stillScreen();
    sendKey(WXK_RETURN);
    const std::string question =
        "Message box 'Kalvora': " + file.string() + " already exists.  Are you sure you want to overwrite it?";
    const bool asked = program.waitForLog(question, 60);
    stillScreen();
    saveScreenshot("save-over-0-question");
    ASSERT_TRUE(asked) << program.logTail();
    EXPECT_TRUE(windowTitle("Save as").empty()) << "Return saved from the name field";

    // The answer that declines (Escape: Cancel) keeps the old file whole.
    sendKey(WXK_ESCAPE);
    drawnScreen(program);
    EXPECT_TRUE(saveScreenshot("save-over-1-kept"));
    EXPECT_EQ(bytes(), old);
    ASSERT_TRUE(remote("app.log('SCENE ' .. ui.getWindow('MainFrame'):getTitle() .. ' | ' ..\n"
                       "        #app.scene():objectsByType('Joint'))"));
    EXPECT_EQ(logged("SCENE "), "Kalvora 3.0.0.1  -  Untitled * | 2") << "the scene stays, unsaved and unnamed";
}

} // namespace save_failed_program_test
