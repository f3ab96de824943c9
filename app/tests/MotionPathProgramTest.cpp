// A new user's first motion path, in the running program: a start-up
// script builds hips with two feet from "CreateJoint", keys a walk with
// "SetKey", runs "Characterize" and then "GenerateMotionPath"; the log
// shows the trajectory and its rider, which follows the hips, and a
// screenshot shows the path in the viewport.
#include "app/tests/ProgramRun.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace motion_path_program_test {

using kalvora::test::ProgramRun;

/// The walk: hips 1.8 above the ground moving 3 units along x over frames
/// 0 to 60 at 30 frames a second, the left foot stepping; each pose keyed
/// through "SetKey" on the selected joint with the move tool active. The session ends once the test
/// has taken its screenshot (the file "go" appears).
std::string startupScript(const std::string& go)
{
    return R"(
local function say(text) app.log("MOTIONPATH: " .. text) end
local function finish()
  if app.fileExists(")" +
           go + R"(") then say("end") app.exit() else app.idleCallBack(finish) end
end
local function keyAt(joint, frame, x, y, z)
  app.scene():setTime(frame)
  joint:select()
  joint:setTranslation(app.scene():vector(x, y, z))
  app.scene():run("SetKey")
end
app.idleCallBack(function()
  local scene = app.scene()
  scene:setFrameRate(30)
  scene:setStartTime(0)
  scene:setEndTime(60)
  local hips = scene:run("CreateJoint")[1]:setName("Hips")
  local left = scene:run("CreateJoint")[1]:setName("LeftFoot")
  hips:select()
  local right = scene:run("CreateJoint")[1]:setName("RightFoot")
  left:setTranslation(scene:vector(0, -1.8, 0.1))
  right:setTranslation(scene:vector(0, -1.8, -0.1))
  -- "SetKey" keys the channels of the active tool.
  scene:setActiveTool("MoveTool")
  keyAt(hips, 0, 0, 1.8, 0)
  keyAt(hips, 60, 3, 1.8, 0)
  keyAt(left, 0, -0.1, -1.8, 0.1)
  keyAt(left, 30, 0.1, -1.8, 0.1)
  keyAt(left, 60, -0.1, -1.8, 0.1)
  left:select()
  scene:run("Characterize")
  say("characters " .. #scene:objectsByType("Character"))
  scene:run("GenerateMotionPath")
  say("trajectories " .. #scene:objectsByType("Trajectory"))
  local rider = nil
  for _, transform in ipairs(scene:objectsByType("Transform")) do
    if transform:name() == "motionFilterTrajectoryTM" then rider = transform end
  end
  if rider then
    for _, frame in ipairs({ 0, 30, 60 }) do
      scene:setTime(frame)
      local at = rider:worldTranslation()
      local h = hips:worldTranslation()
      say(string.format("rider %d %.4f %.4f hips %.4f %.4f", frame, at.x, at.z, h.x, h.z))
    end
  end
  scene:setTime(30)
  say("up")
  finish()
end)
)";
}

std::string testName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

/// The number after `label` in the log line that holds it; -1 when none.
int countAfter(const ProgramRun& program, const std::string& label)
{
    const int line = program.findLine(label);
    if (line < 0)
        return -1;
    const std::string text = program.logLines()[static_cast<std::size_t>(line)];
    return std::atoi(text.substr(text.find(label) + label.size()).c_str());
}

TEST(ProgramMotionPath, ANewUsersWalkGetsAPathWhoseRiderFollowsTheHips)
{
    ProgramRun program(testName(), KALVORA_STAGE_DIR);
    const std::string go = (program.root() / "go").string();
    program.writeFile("scripts/startup_motionpath.lua", startupScript(go));
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("MOTIONPATH: up", 120));
    EXPECT_EQ(program.findLine("Error running"), -1);
    EXPECT_EQ(countAfter(program, "MOTIONPATH: trajectories "), 1);

    int riderLines = 0;
    for (const std::string& line : program.logLines()) {
        const std::size_t at = line.find("MOTIONPATH: rider ");
        if (at == std::string::npos)
            continue;
        ++riderLines;
        std::istringstream in(line.substr(at + 18));
        int frame = 0;
        double riderX = 0, riderZ = 0, hipsX = 0, hipsZ = 0;
        std::string word;
        in >> frame >> riderX >> riderZ >> word >> hipsX >> hipsZ;
        EXPECT_NEAR(riderX, hipsX, 0.1) << line;
        EXPECT_NEAR(riderZ, hipsZ, 0.1) << line;
    }
    EXPECT_EQ(riderLines, 3) << "the rider transform was made";

    wxMilliSleep(1500); // let the window reach the screen
    EXPECT_TRUE(kalvora::test::saveScreenshot("kalvora-motion-path"));
    std::ofstream(go) << "go\n";
    EXPECT_EQ(program.wait(120), 0);
}

} // namespace motion_path_program_test
