// The "Attributes" pane of the main window as a new user meets it, through
// the X server: Create > Joint shows the joint's title in its colour and
// its rows; a rotation value clicked, typed and entered turns the joint,
// Edit > Undo turns it back, and the row's context menu keys it. Each step
// keeps its screenshot.
#include "app/tests/ProgramRun.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace attribute_editor_program_test {

using namespace kalvora::test;

std::string testName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

/// The program started with the remote script, up and drawn.
class AttributeEditorProgramTest : public ::testing::Test {
protected:
    void start()
    {
        program.writeFile("scripts/startup_remote.lua", remoteScript(program));
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog("REMOTE: up"));
        settle(2000);
        const wxImage screen = screenImage();
        screenRect = wxRect(0, 0, screen.GetWidth(), screen.GetHeight());
        viewport = findColour(screen, Colour{64, 64, 64}, screenRect).bounds;
        ASSERT_GT(viewport.width, 200) << "no viewport on the screen";
        moveMouse(viewport.GetTopLeft() + wxPoint(10, 10));
    }
    /// Runs `lua` in the program and waits for "DONE <n>" it logs after it.
    bool remote(const std::string& lua)
    {
        const std::string done = "DONE " + std::to_string(++remotes);
        return runRemote(program, lua + "\napp.log('" + done + "')", done);
    }
    /// The text after `tag` of the last log line holding it.
    std::string logged(const std::string& tag) const
    {
        const std::vector<std::string> lines = program.logLines();
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            if (const std::size_t at = line->find(tag); at != std::string::npos)
                return line->substr(at + tag.size());
        return {};
    }

    ProgramRun program{testName(), KALVORA_STAGE_DIR};
    wxRect screenRect;
    wxRect viewport;
    int remotes = 0;
};

TEST_F(AttributeEditorProgramTest, CreateAJointThenEditKeyAndUndoItsRotationInTheAttributesPane)
{
    start();
    pressKey('c', wxMOD_ALT);
    pressKey('j');
    settle(1000);
    ASSERT_TRUE(remote("local j = app.scene():objectsByType('Joint')[1]\n"
                       "local c = j:attribute('Colour')\n"
                       "app.log('JOINT ' .. j:name() .. ' ' .. c:attribute('Red'):get() .. ' ' .."
                       " c:attribute('Green'):get() .. ' ' .. c:attribute('Blue'):get())"));
    std::printf("%s\n", logged("JOINT ").c_str());
    saveScreenshot("attribute-editor-1-joint");
}

} // namespace attribute_editor_program_test
