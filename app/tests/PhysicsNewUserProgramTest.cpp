// Physics tried as a new user tries it, in one run of the staged program:
// a standing figure of plain joints gets its physics half from Physics >
// Auto Create Physics, its drives are switched on in the "Attributes" pane
// (the row found by typing its name, Return toggles it for every selected
// physics joint), Physics > Add Floor adds the floor and Simulation >
// Simulate runs the new scene's three seconds. At 1 s, 2 s and 3 s the
// figure must hold together and hold its pose, stand on or lie on the floor
// (not through it, not thrown about) and be drawn where its joints are; it
// comes to rest (no joint moves 2 cm in the last second), and the run logs
// its frame rate against real time. Then a
// long run is started and File > New chosen in the middle of it, and again
// with File > Open: each ends the run first (logged), and the scene that
// follows has its own time range, not the run's, and stands at its start.
// Screenshots are kept.
#include "app/tests/ProgramRun.h"
#include "app/tests/RagdollProgram.h"
#include "app/tests/ProgramWaits.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace physics_new_user_program_test {

using namespace kalvora::test;

/// A figure standing with its feet a little above the floor's height, arms
/// out: hips, a spine of four to the head, two arms and two legs.
const char* const kBuildFigure = R"(
local scene = app.scene()
local function joint(name, parent, x, y, z)
  local made = parent and parent:createObject("Joint") or scene:createObject("Joint")
  return made:setName(name):setTranslation(scene:vector(x, y, z))
end
local hips = joint("hips", nil, 0, 1.0, 0)
local chest = joint("chest", joint("spine", hips, 0, 0.15, 0), 0, 0.2, 0)
joint("headEnd", joint("head", joint("neck", chest, 0, 0.2, 0), 0, 0.12, 0), 0, 0.15, 0)
for _, side in ipairs({{"l", 1}, {"r", -1}}) do
  local s, d = side[1], side[2]
  local arm = joint(s .. "Arm", chest, 0.15 * d, 0.15, 0)
  joint(s .. "Hand", joint(s .. "Forearm", arm, 0.28 * d, 0, 0), 0.25 * d, 0, 0)
  local leg = joint(s .. "UpLeg", hips, 0.1 * d, -0.05, 0)
  joint(s .. "Toe", joint(s .. "Foot", joint(s .. "Leg", leg, 0, -0.43, 0), 0, -0.42, 0), 0, -0.05, 0.12)
end
hips:select()
app.log("FIGURE " .. #scene:objectsByType("Joint"))
)";
constexpr std::size_t kFigureJoints = 20;
/// "<physics joints> <driven> <bodies>" as kReportPhysics logs it: a body
/// per joint with a child (the five end joints have none), one more with
/// the floor.
std::string physicsReport(std::size_t driven, bool floor)
{
    return std::to_string(kFigureJoints) + " " + std::to_string(driven) + " " + std::to_string(floor ? 16 : 15);
}

/// Counts the physics joints, those with their drive on, and floors.
const char* const kReportPhysics = R"(
local scene = app.scene()
local joints, driven = 0, 0
for _, j in ipairs(scene:objectsByType("PhysicsJoint")) do
  if j:name() ~= "floorJoint" then
    joints = joints + 1
    if j:attribute("DriveEnabled"):get() then driven = driven + 1 end
  end
end
app.log("PHYSICS " .. joints .. " " .. driven .. " " .. #scene:objectsByType("PhysicsBody"))
)";

/// The scene's times and its keyed curves: "SCENE time start end
/// playback-start playback-end physics-joints".
const char* const kReportScene = R"(
local s = app.scene()
app.log(string.format("SCENE %.4f %.4f %.4f %.4f %.4f %d", s:time(), s:startTime(), s:endTime(),
        s:playbackStartTime(), s:playbackEndTime(), #s:objectsByType("PhysicsJoint")))
)";

/// The joints' pose at the current time, checked: each where its parent's
/// frame puts it, above the floor, near where it started (not thrown
/// about), and the figure's shape held by its drives (hips to head and hand
/// to hand as built). `lowest` is the lowest joint's height.
void expectHeldTogether(const std::map<std::string, ReportedJoint>& joints, const std::string& when, double& lowest)
{
    ASSERT_EQ(joints.size(), kFigureJoints) << when;
    lowest = 10.0;
    for (const auto& [name, joint] : joints) {
        EXPECT_LT(distance(joint.first, joint.second), 0.02) << when << ": " << name << " stays on its parent";
        EXPECT_GT(joint.first[1], -0.03) << when << ": " << name << " is not below the floor";
        EXPECT_LT(joint.first[1], 1.9) << when << ": " << name << " is not thrown up";
        EXPECT_LT(std::hypot(joint.first[0], joint.first[2]), 2.0) << when << ": " << name << " is not thrown away";
        lowest = std::min(lowest, joint.first[1]);
    }
    const auto span = [&](const char* a, const char* b) { return distance(joints.at(a).first, joints.at(b).first); };
    EXPECT_NEAR(span("hips", "headEnd"), 0.82, 0.82 * 0.1) << when << ": the drives hold the back straight";
    EXPECT_NEAR(span("lHand", "rHand"), 1.36, 1.36 * 0.1) << when << ": the drives hold the arms out";
    EXPECT_NEAR(span("hips", "lFoot"), 0.90, 0.90 * 0.1) << when << ": the drives hold the legs straight";
}

/// Simulation > Simulate from the menu bar, as simulateFromTheMenu does it
/// but for a run that is not waited for: true once the scene's time moves
/// (a "TIME" line after log line `from`).
bool startRunFromTheMenu(const ProgramRun& program, int from)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_TRUE(keyAndSync(program, WXK_ESCAPE));
        EXPECT_TRUE(keyAndSync(program, 's', wxMOD_ALT));
        EXPECT_TRUE(keyAndSync(program, 's'));
        for (int wait = 0; wait < 25; ++wait) {
            settle(200);
            if (!loggedAfter(program, "TIME ", from).empty())
                return true;
        }
    }
    return false;
}

/// Logs "TIME <time>" whenever the scene's time changes (a scene's handlers
/// may go with it: each new scene gets its own).
const char* const kLogTimes = "app.scene():addEventHandler('OnSceneTimeChanged', function()\n"
                              "  app.log(string.format('TIME %.6f', app.scene():time()))\n"
                              "end)\n";

/// The physics joints' rows sorted by label put "Drive Enabled" 8 rows
/// below "Angular Damping", the first.
constexpr int kDriveEnabledRow = 8;

/// Makes the scene ten times as long (30 s) for a run that is not waited for.
const char* const kLengthen = "local s = app.scene() s:setEndTime(s:endTime() * 10) s:setPlaybackEndTime(s:endTime())";

/// A new scene's times as kReportScene logs them, in frames (24 a second):
/// at 0, from 0 to 3 s, playing all of it, without physics.
const std::string kNewSceneTimes = "0.0000 0.0000 72.0000 0.0000 72.0000 0";

const std::string kStopped = "The simulation run was stopped before the scene was replaced.";

/// Waits for the question whether to save the changes (asked after log
/// line `from`) and answers No with its key, as the user does.
void declineToSave(const ProgramRun& program, int from)
{
    bool asked = false;
    for (int wait = 0; wait < 80 && !asked; ++wait) {
        settle(250);
        asked = program.findLine("Would you like to save your changes?", from) >= 0;
    }
    ASSERT_TRUE(asked) << "the changes of the run are offered for saving";
    stillScreen();
    saveScreenshot("physics-new-user-save-question");
    // The question is the toolkit's message box: the program answers once
    // the key closed it and the command went on.
    EXPECT_TRUE(keyAndSync(program, 'n', wxMOD_ALT));
}

TEST(ProgramPhysicsNewUser, AutoCreatePhysicsDrivesFromTheAttributesPaneAFloorAndARunThenNewAndOpenEndARun)
{
    ProgramRun program("ProgramPhysicsNewUser.AutoCreatePhysicsDrivesFloorRun", KALVORA_STAGE_DIR);
    program.setUnattended(false); // the user answers the question whether to save
    std::filesystem::path sceneFile;
    ASSERT_TRUE(startWithSceneAndRemote(program, "box-above-floor.kvx", sceneFile));
    RemoteSnippets remote(program, 120);
    ASSERT_TRUE(remote(kBuildFigure));
    EXPECT_EQ(program.lastLogged("FIGURE "), std::to_string(kFigureJoints));
    const wxImage screen = windowShown(program);
    wxRect viewport = findViewport(screen);
    ASSERT_GT(viewport.width, 200) << "no viewport on the screen";
    sendMove(viewport.GetTopLeft() + wxPoint(10, 10));

    // Physics > Auto Create Physics on the selected figure, then every
    // physics joint selected.
    ASSERT_TRUE(chooseFromMenuBar(program, 'p', 'a'));
    ASSERT_TRUE(sync(program));
    ASSERT_TRUE(remote("app.scene():selectType('PhysicsJoint')"));
    ASSERT_TRUE(remote(kReportPhysics));
    EXPECT_EQ(program.lastLogged("PHYSICS "), physicsReport(0, false))
        << "a physics joint per joint, a body per bone, no drive on";
    // The panes are filled now: the viewport is where its grey is left.
    viewport = findViewport(drawnScreen(program));
    saveScreenshot("physics-new-user-1-auto-created");
    ASSERT_GT(viewport.width, 200) << "no viewport on the screen";

    // The "Attributes" pane right of the viewport, under its title bar (the
    // joints' colour blended 60 % over mid grey): its one section opened,
    // its first row clicked, "drive enabled" typed to find the row and
    // Return to toggle it for every selected joint.
    ASSERT_TRUE(remote("local c = app.scene():objectsByType('PhysicsJoint')[1]:attribute('Colour')\n"
                       "app.log('COLOUR ' .. math.floor(c:attribute('Red'):get() * 255) .. ' ' .."
                       " math.floor(c:attribute('Green'):get() * 255) .. ' ' .."
                       " math.floor(c:attribute('Blue'):get() * 255))"));
    int red = 0, green = 0, blue = 0;
    ASSERT_EQ(std::sscanf(program.lastLogged("COLOUR ").c_str(), "%d %d %d", &red, &green, &blue), 3);
    const Colour bar{int(128 * 0.4f + red * 0.6f), int(128 * 0.4f + green * 0.6f), int(128 * 0.4f + blue * 0.6f)};
    const wxRect right(viewport.GetRight() + 1, 0, screen.GetWidth() - viewport.GetRight() - 1, screen.GetHeight());
    screenWhen([&](const wxImage& now) { return findColour(now, bar, right, 2).count > 1000; });
    const ColourPixels title = findColour(drawnScreen(program), bar, right, 2);
    ASSERT_GT(title.count, 1000) << "no title bar in the physics joints' colour right of the viewport";
    ASSERT_TRUE(clickAndSync(program, wxPoint(title.bounds.x + 30, title.bounds.GetBottom() + 14)));
    ASSERT_TRUE(clickAndSync(program, wxPoint(title.bounds.x + 30, title.bounds.GetBottom() + 30)));
    const RowBand first = selectedBand(drawnScreen(program), title.bounds.x + 3, title.bounds.GetBottom() + 20);
    ASSERT_GT(first.pitch(), 10) << "no selected row";
    ASSERT_TRUE(clickAndSync(program, wxPoint(title.bounds.x + 30, first.centreOf(kDriveEnabledRow))));
    drawnScreen(program);
    saveScreenshot("physics-new-user-2-drive-row");
    ASSERT_TRUE(keyAndSync(program, WXK_RETURN));
    EXPECT_EQ(loggedOnceItIs(program, kReportPhysics, "PHYSICS ", physicsReport(kFigureJoints, false)),
              physicsReport(kFigureJoints, false))
        << "every selected physics joint's drive is on";
    drawnScreen(program);
    saveScreenshot("physics-new-user-3-drives-on");

    // Physics > Add Floor, then Simulation > Simulate over the new scene's
    // three seconds.
    sendMove(viewport.GetTopLeft() + wxPoint(10, 10));
    ASSERT_TRUE(chooseFromMenuBar(program, 'p', 'f'));
    EXPECT_EQ(loggedOnceItIs(program, kReportPhysics, "PHYSICS ", physicsReport(kFigureJoints, true)),
              physicsReport(kFigureJoints, true))
        << "the floor's body is added";
    wxRect shown;
    wxImage start;
    ASSERT_NO_FATAL_FAILURE(simulateFromTheViewport(program, 240, shown, start));
    saveScreenshot("physics-new-user-4-start");
    ASSERT_TRUE(remote(kReportCamera));
    ViewportCamera camera;
    camera.viewport = viewport; // the floor now covers the viewport's grey
    ASSERT_TRUE(readCamera(program.lastLogged("CAMERA "), camera));

    // The run's frame rate, as the log gives it at its end.
    ASSERT_TRUE(program.waitForLog("Simulation: ", 30)) << "the run logs its frame rate";
    const int ranAt = program.findLine("Simulation: ", 0);
    ASSERT_GE(ranAt, 0);
    const std::string rate = program.logLines()[std::size_t(ranAt)];
    long frames = 0;
    double paced = 0.0, simulating = 0.0, unpaced = 0.0, displaying = 0.0;
    ASSERT_EQ(std::sscanf(rate.c_str() + rate.find("Simulation: "),
                          "Simulation: %ld frames in %*f s, %*f frames a second (%lf x real time); a frame's "
                          "simulation %lf ms (%lf x real time), its display %lf ms.",
                          &frames, &paced, &simulating, &unpaced, &displaying),
              5)
        << rate;
    EXPECT_EQ(frames, 181) << "the new scene's three seconds at 60 frames a second";
    EXPECT_GT(paced, 0.0) << rate;
    EXPECT_GT(simulating, 0.0) << rate;
    EXPECT_NEAR(unpaced, 1000.0 / 60.0 / simulating, 0.01 * unpaced) << "the ratio follows the time: " << rate;
    EXPECT_GT(displaying, 0.0) << "Play During Simulation is a new scene's default: " << rate;
    std::printf("%s\n", rate.c_str());

    // The user looks at 1 s, 2 s and 3 s.
    double lowest[3] = {0.0, 0.0, 0.0};
    const double times[3] = {1.0, 2.0, 3.0};
    std::map<std::string, ReportedJoint> looked[3];
    for (int i = 0; i < 3; ++i) {
        const std::string when = std::to_string(int(times[i])) + " s";
        // The script's times are in frames: a third of the three seconds, then all.
        ASSERT_TRUE(remote("local s = app.scene() s:setTime(s:startTime() + (s:endTime() - s:startTime()) * " +
                           std::to_string(int(times[i])) + " / 3)"));
        const wxImage picture = drawnScreen(program);
        saveScreenshot("physics-new-user-" + std::to_string(5 + i) + "-at-" + std::to_string(int(times[i])) + "s");
        const int from = static_cast<int>(program.logLines().size());
        ASSERT_TRUE(remote(kReportPose));
        looked[i] = readJoints(program, "JOINT ", from);
        expectHeldTogether(looked[i], when, lowest[i]);
        for (const std::string& bone : bonesNotDrawn(looked[i], camera, picture, &ReportedJoint::first))
            ADD_FAILURE() << when << ": the bone ending at " << bone << " is not drawn";
    }
    EXPECT_LT(lowest[2], 0.12) << "at 3 s the figure is on the floor";
    for (const auto& [name, joint] : looked[2]) {
        if (looked[1].count(name)) {
            EXPECT_LT(distance(joint.first, looked[1].at(name).first), 0.02)
                << name << " is at rest: it moves less than 2 cm from 2 s to 3 s";
        }
    }

    // A long run, and File > Open in the middle of it (the file chosen
    // through the script function the menu item calls): the run ends first,
    // the user declines to save the run's keys, and the file opens at its
    // start with its own times.
    ASSERT_TRUE(remote(kLengthen));
    int from = static_cast<int>(program.logLines().size());
    ASSERT_TRUE(startRunFromTheMenu(program, from)) << "Simulation > Simulate started a long run";
    settle(1000); // a time span: the run goes on for a second
    sendRemote(program, "app.openScene('" + sceneFile.string() + "')");
    ASSERT_TRUE(program.waitForLog(kStopped, 30)) << "File > Open ended the run" << program.logTail(60);
    ASSERT_NO_FATAL_FAILURE(declineToSave(program, from));
    ASSERT_TRUE(remote(kReportScene));
    const std::string opened = program.lastLogged("SCENE ");
    EXPECT_EQ(opened.substr(0, 7), "0.0000 ") << "the opened scene at its start: " << opened;
    EXPECT_EQ(opened.find("720.0000"), std::string::npos) << "the file's own range, not the run's: " << opened;
    EXPECT_NE(opened.substr(opened.rfind(' ')), " 0") << "the file's physics joints: " << opened;

    // A long run in the opened scene, and File > New in the middle of it.
    from = static_cast<int>(program.logLines().size());
    ASSERT_TRUE(remote(std::string(kLogTimes) + kLengthen));
    ASSERT_TRUE(startRunFromTheMenu(program, from)) << "a run in the opened scene";
    settle(1000); // a time span: the run goes on for a second
    // File > New; a machine busy with the run may take the keys late. The
    // item is not waited on through the inbox: it ends in the toolkit's
    // message box, whose own loop does not read it.
    bool stopped = false;
    for (int attempt = 0; attempt < 3 && !stopped; ++attempt) {
        EXPECT_TRUE(keyAndSync(program, WXK_ESCAPE));
        EXPECT_TRUE(keyAndSync(program, 'f', wxMOD_ALT));
        sendKey('n');
        for (int wait = 0; wait < 40 && !stopped; ++wait) {
            settle(250);
            stopped = program.findLine(kStopped, from) >= 0;
        }
    }
    ASSERT_TRUE(stopped) << "File > New ended the run";
    ASSERT_NO_FATAL_FAILURE(declineToSave(program, from));
    // The new scene's times, and a second later the same: no run goes on.
    for (int look = 0; look < 2; ++look) {
        settle(1000); // a time span: a run that went on would move the times
        ASSERT_TRUE(remote(kReportScene));
        EXPECT_EQ(program.lastLogged("SCENE "), kNewSceneTimes) << "a new scene's times";
    }
    saveScreenshot("physics-new-user-8-new-scene");
}

} // namespace physics_new_user_program_test
