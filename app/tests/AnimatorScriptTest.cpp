// An animator's rig script, from a file, through the program's own script
// path: a start-up script asks the new scene to load the scripts of a
// folder, which runs each file as one undo step. The script builds a leg,
// keys the knee and logs what it reads back; Edit > Undo, chosen from the
// keyboard as a user would, takes the whole file back.
#include "app/tests/ProgramRun.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

namespace animator_script_test {

using kalvora::test::ProgramRun;

/// The rig script: a hip with a knee and an ankle below it, a joint limit
/// on each, the knee turned 3 degrees a frame and keyed on five frames;
/// then what frame 12 reads.
const char* const kRigScript = R"(
local scene = app.scene()
local hip = scene:createObject("Joint"):setName("hip")
local knee = hip:createObject("Joint"):setName("knee"):setTranslation(scene:vector(0, -0.45, 0))
local ankle = knee:createObject("Joint"):setName("ankle"):setTranslation(scene:vector(0, -0.42, 0))
local function selectLeg()
  hip:select()
  knee:selectAppend()
  ankle:selectAppend()
end
selectLeg()
scene:run("CreateJointLimit")
-- The new limits are selected now; the keys go on the joints' rotation.
selectLeg()
scene:setActiveTool("RotateTool")
for _, f in ipairs({ 0, 6, 12, 18, 24 }) do
  scene:setTime(f)
  knee:setRotation(scene:vector(3 * f, 0, 0))
  scene:run("SetKey")
end
scene:setTime(12)
local r = knee:rotation()
scene:info(string.format("ANIMATOR: knee %.5f %.5f %.5f", r.x, r.y, r.z))
local p = ankle:worldTranslation()
scene:info(string.format("ANIMATOR: ankle %.6f %.6f %.6f", p.x, p.y, p.z))
local names = {}
for _, d in ipairs(hip:descendants()) do names[#names + 1] = d:name() end
scene:info("ANIMATOR: descendants " .. table.concat(names, " ") .. " .")
)";

/// The start-up script: at the first idle moment a new scene loads the
/// folder's scripts; the session ends once the joints are gone again.
const char* const kStartupScript = R"(
local function say(text) app.log("ANIMATOR: " .. text) end
local function joints() return #app.scene():objectsByType("Joint") end
local function waitForUndo()
  if joints() == 0 then say("undone") app.exit() else app.idleCallBack(waitForUndo) end
end
app.idleCallBack(function()
  app.newScene()
  app.scene():reloadScripts(app.path("Executable") .. "animator/")
  say("joints " .. joints())
  app.idleCallBack(waitForUndo)
end)
)";

std::string testName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

/// The three numbers after `label` in the log line that holds it.
std::vector<double> numbersAfter(const ProgramRun& program, const std::string& label)
{
    const int line = program.findLine(label);
    if (line < 0)
        return {};
    std::istringstream in(program.logLines()[static_cast<std::size_t>(line)].substr(
        program.logLines()[static_cast<std::size_t>(line)].find(label) + label.size()));
    std::vector<double> numbers(3);
    for (double& number : numbers)
        in >> number;
    return numbers;
}

/// Edit > Undo from the keyboard, as a user would (Alt+E, U); the keys go
/// to the window under the pointer, and the main window covers the
/// screen's centre.
void chooseEditUndo()
{
    const wxImage screen = kalvora::test::screenImage();
    kalvora::test::moveMouse(wxPoint(screen.GetWidth() / 2, screen.GetHeight() / 2));
    kalvora::test::pressKey('e', wxMOD_ALT);
    kalvora::test::pressKey('u');
}

TEST(ProgramAnimatorScript, TheRigScriptRunsAsOneUndoStep)
{
    ProgramRun program(testName(), KALVORA_STAGE_DIR);
    program.writeFile("animator/leg.lua", kRigScript);
    program.writeFile("scripts/startup_animator.lua", kStartupScript);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("ANIMATOR: joints"));
    EXPECT_GE(program.findLine("ANIMATOR: joints 3"), 0);

    const std::vector<double> knee = numbersAfter(program, "ANIMATOR: knee ");
    ASSERT_EQ(knee.size(), 3u);
    EXPECT_NEAR(knee[0], 36.0, 1e-3);
    EXPECT_NEAR(knee[1], 0.0, 1e-3);
    EXPECT_NEAR(knee[2], 0.0, 1e-3);

    // Row vectors: the ankle's offset turns with the knee's X rotation, then
    // the knee's own offset from the hip at the origin is added.
    const double angle = 36.0 * std::numbers::pi / 180.0;
    const double expected[] = {0.0, -0.45 - 0.42 * std::cos(angle), -0.42 * std::sin(angle)};
    const std::vector<double> ankle = numbersAfter(program, "ANIMATOR: ankle ");
    ASSERT_EQ(ankle.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(ankle[i], expected[i], 1e-4) << "component " << i;

    const int descendants = program.findLine("ANIMATOR: descendants ");
    ASSERT_GE(descendants, 0);
    const std::string line = program.logLines()[static_cast<std::size_t>(descendants)];
    EXPECT_NE(line.find(" knee "), std::string::npos) << line;
    EXPECT_NE(line.find(" ankle "), std::string::npos) << line;
    EXPECT_EQ(program.findLine("Error running"), -1);

    wxMilliSleep(1500); // let the window reach the screen
    EXPECT_TRUE(kalvora::test::saveScreenshot("kalvora-animator-leg"));

    // One step takes back the whole file.
    chooseEditUndo();
    const bool undone = program.waitForLog("ANIMATOR: undone", 30);
    EXPECT_TRUE(undone);
    EXPECT_EQ(program.wait(undone ? 120 : 1), undone ? 0 : -1);
}

/// The keying script: a hip, knee and ankle chain with a joint limit on
/// each, every limit's twist set to 60, the knee's X rotation keyed on
/// every frame from 0 to 24 (3 degrees a frame) and the hip's at 0 and 24;
/// then what the keys and frame 12 read.
const char* const kKeyScript = R"(
local scene = app.scene()
local hip = scene:createObject("Joint"):setName("hip")
local knee = hip:createObject("Joint"):setName("knee")
local ankle = knee:createObject("Joint"):setName("ankle")
hip:select()
knee:selectAppend()
ankle:selectAppend()
scene:run("CreateJointLimit")
local limits = scene:objectsByType("JointLimit")
for _, limit in ipairs(limits) do limit:attribute("TwistAngle"):set(60) end
local rx = knee:attribute("RotationX")
for f = 0, 24 do rx:createKey(f, 3 * f) end
hip:attribute("RotationX"):createKey(0, 0):createKey(24, 10)
scene:setTime(12)
scene:info("KEYS: count " .. rx:keyCount())
scene:info("KEYS: x " .. rx:keyAtIndex(13):x())
scene:info("KEYS: y " .. rx:keyAtIndex(13):y())
scene:info("KEYS: value " .. rx:get())
scene:info("KEYS: limits " .. #limits .. " twist " .. limits[1]:attribute("TwistAngle"):get())
)";

/// The start-up script for it: the session ends once the knee has lost
/// its curve again.
const char* const kKeyStartupScript = R"(
local function say(text) app.log("KEYS: " .. text) end
local function knee()
  for _, joint in ipairs(app.scene():objectsByType("Joint")) do
    if joint:name() == "knee" then return joint end
  end
end
local function waitForUndo()
  local k = knee()
  if not k or not k:attribute("RotationX"):isAnimated() then say("undone") app.exit()
  else app.idleCallBack(waitForUndo) end
end
app.idleCallBack(function()
  app.newScene()
  app.scene():reloadScripts(app.path("Executable") .. "keys/")
  say("animated " .. tostring(knee():attribute("RotationX"):isAnimated()))
  app.idleCallBack(waitForUndo)
end)
)";

/// The number after `label` in the log line that holds it; NaN without one.
double numberAfter(const ProgramRun& program, const std::string& label)
{
    const int line = program.findLine(label);
    if (line < 0)
        return std::nan("");
    const std::string text = program.logLines()[static_cast<std::size_t>(line)];
    return std::stod(text.substr(text.find(label) + label.size()));
}

TEST(ProgramAnimatorScript, KeysAndAttributesReadBackInFramesAndDegrees)
{
    ProgramRun program(testName(), KALVORA_STAGE_DIR);
    program.writeFile("keys/knee.lua", kKeyScript);
    program.writeFile("scripts/startup_keys.lua", kKeyStartupScript);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("KEYS: animated"));
    EXPECT_GE(program.findLine("KEYS: animated true"), 0);
    EXPECT_EQ(program.findLine("Error running"), -1);

    const struct {
        const char* label;
        double expected;
    } reads[] = {{"KEYS: count ", 25},
                 {"KEYS: x ", 12},
                 {"KEYS: y ", 36},
                 {"KEYS: value ", 36},
                 {"KEYS: limits 3 twist ", 60}};
    for (const auto& read : reads)
        EXPECT_NEAR(numberAfter(program, read.label), read.expected, 1e-3) << read.label;

    // One Edit > Undo from the keyboard takes the whole file back.
    wxMilliSleep(1500);
    chooseEditUndo();
    const bool undone = program.waitForLog("KEYS: undone", 30);
    EXPECT_TRUE(undone);
    EXPECT_EQ(program.wait(undone ? 120 : 1), undone ? 0 : -1);
}

} // namespace animator_script_test
