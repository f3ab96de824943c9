// The simulation tried as a new user tries it: in the staged program, a
// character given physics by "AutoCreatePhysics", then Simulation > Simulate
// chosen from the menu bar with the keyboard: the time moves one frame per
// main-loop tick, Edit > Undo is refused while it runs, Simulation > Stop
// ends it, and Edit > Undo afterwards takes the whole run back. A
// screenshot shows the open Simulation menu.
#include "app/tests/ProgramRun.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace simulation_program_test {

using kalvora::test::ProgramRun;

/// The scene times the program logged ("SIM: time <t>") from line `from` on.
std::vector<double> loggedTimes(const ProgramRun& program, int from = 0)
{
    std::vector<double> times;
    const std::vector<std::string> lines = program.logLines();
    for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i) {
        const std::size_t at = lines[i].find("SIM: time ");
        if (at != std::string::npos)
            times.push_back(std::atof(lines[i].c_str() + at + 10));
    }
    return times;
}

/// Opens the menu of the menu bar whose mnemonic is `menu`, then chooses
/// its item with the mnemonic `item` (a short wait between, as a user).
void chooseFromMenu(wxUIActionSimulator& keys, int menu, int item)
{
    keys.Char(menu, wxMOD_ALT);
    wxMilliSleep(400);
    keys.Char(item);
    wxMilliSleep(400);
}

TEST(ProgramSimulation, SimulateFromTheMenuStepsAFramePerTickAndStops)
{
    ProgramRun program("ProgramSimulation.SimulateFromTheMenu", KALVORA_STAGE_DIR);
    const std::string go = (program.root() / "go").string();
    program.writeFile("scripts/startup_simulation.lua", R"(
local function say(text) app.log("SIM: " .. text) end
local function finish()
  if app.fileExists(")" + go + R"(") then say("end " .. app.scene():time()) app.exit()
  else app.idleCallBack(finish) end
end
app.idleCallBack(function()
  local scene = app.scene()
  local root = nil
  for i = 1, 4 do
    local made = scene:run("CreateJoint")
    root = root or made[1]
  end
  scene:select(root)
  scene:run("AutoCreatePhysics")
  local frame = (scene:endTime() - scene:startTime()) / 180
  scene:setEndTime(scene:endTime() * 10)
  scene:addEventHandler("OnSceneTimeChanged", function()
    say("time " .. string.format("%.6f", app.scene():time()))
  end)
  say("up " .. #scene:objectsByType("PhysicsJoint") .. " " .. string.format("%.6f", frame))
  finish()
end)
)");
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("SIM: up"));
    const std::vector<std::string> lines = program.logLines();
    const int upLine = program.findLine("SIM: up");
    std::string up = lines[upLine].substr(lines[upLine].find("SIM: up ") + 8);
    const int physicsJoints = std::atoi(up.c_str());
    const double frame = std::atof(up.substr(up.find(' ') + 1).c_str());
    EXPECT_EQ(physicsJoints, 4) << "AutoCreatePhysics made the character's physics half";
    wxMilliSleep(1500); // let the window reach the screen

    wxUIActionSimulator keys;
    keys.MouseMove(100, 100); // the pointer over the window gives it the keyboard
    // Simulation > Simulate; a busy machine may show the window late, so
    // the keys are tried again (as a user would) until the run starts.
    bool started = false;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        keys.Char(WXK_ESCAPE);
        wxMilliSleep(300);
        keys.Char('s', wxMOD_ALT);
        wxMilliSleep(800);
        EXPECT_TRUE(kalvora::test::saveScreenshot("kalvora-simulation-menu"));
        keys.Char('s'); // Simulate
        for (int wait = 0; wait < 25 && !started; ++wait) {
            wxMilliSleep(200);
            started = !loggedTimes(program).empty();
        }
    }
    ASSERT_TRUE(started) << "Simulation > Simulate started a run";
    // About 60 frames a second; a loaded machine may tick more slowly.
    std::vector<double> running = loggedTimes(program);
    for (int wait = 0; wait < 100 && running.size() < 20u; ++wait) {
        wxMilliSleep(150);
        running = loggedTimes(program);
    }
    ASSERT_GE(running.size(), 20u) << "about 60 frames a second";
    for (std::size_t i = 1; i < running.size(); ++i)
        EXPECT_NEAR(running[i] - running[i - 1], frame, frame * 1e-3) << "one frame per tick, at " << i;

    const int beforeUndo = static_cast<int>(program.logLines().size());
    chooseFromMenu(keys, 'e', 'u'); // Edit > Undo: refused while simulating
    wxMilliSleep(300);
    const std::vector<double> afterUndo = loggedTimes(program, beforeUndo);
    ASSERT_FALSE(afterUndo.empty()) << "the run goes on";
    EXPECT_GT(afterUndo.back(), running.back());
    for (std::size_t i = 1; i < afterUndo.size(); ++i)
        EXPECT_GT(afterUndo[i], afterUndo[i - 1]) << "the time never went back";

    chooseFromMenu(keys, 's', 't'); // Simulation > Stop
    // A loaded machine may serve the menu late: the time must come to stand
    // (no new frame for 800 ms) within a few seconds, and stay.
    std::vector<double> stopped = loggedTimes(program);
    bool standing = false;
    for (int wait = 0; wait < 10 && !standing; ++wait) {
        wxMilliSleep(800);
        const std::vector<double> now = loggedTimes(program);
        standing = now.size() == stopped.size();
        stopped = now;
    }
    EXPECT_TRUE(standing) << "the time stands after Stop";
    EXPECT_GE(stopped.back(), afterUndo.back());

    chooseFromMenu(keys, 'e', 'u'); // Edit > Undo takes the whole run back
    wxMilliSleep(500);
    const std::vector<double> undone = loggedTimes(program);
    ASSERT_GT(undone.size(), stopped.size());
    EXPECT_NEAR(undone.back(), 0.0, 1e-9);

    std::ofstream(go) << "go";
    ASSERT_EQ(program.wait(), 0);
    EXPECT_GE(program.findLine("SIM: end 0"), 0);
    // The core's command runner logs a missing node "-1" for the plain
    // commands it makes without one ("Stop"); nothing else may fail.
    for (const std::string& line : program.logLines()) {
        const bool error = line.find("(ERR)") != std::string::npos;
        EXPECT_TRUE(!error || line.find("with the id \"-1\"") != std::string::npos) << line;
    }
}

} // namespace simulation_program_test
