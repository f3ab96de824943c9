// A ragdoll that follows its kinematic skeleton, tried as a new user tries
// it: the 60-joint character above the floor gets its physics half from
// "AutoCreatePhysics" with physics constraints, which are switched on with
// a stiffness of 10,000 (no force or torque limit); Simulation > Simulate
// runs under gravity and the user looks at the middle frame. The captured
// joints must stay on their kinematic joints at the starting height, and
// the picture must show the capsules along the kinematic bones' projected
// positions, not on the floor. Screenshots are kept.
#include "app/tests/ProgramRun.h"
#include "app/tests/RagdollProgram.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace following_ragdoll_program_test {

using namespace kalvora::test;

/// "AutoCreatePhysics" is to make a physics constraint per joint (the
/// option box's switch, set through the Python module).
const char* const kAskForConstraints = R"(
app.scene():runPython("import kqx\nkqx.app.settings().object('AutoCreatePhysics').PhysicsConstraints = True\n")
)";

/// Every physics constraint on, in force mode, stiffness 10,000 and damping
/// 200 for rotation and translation, without limits.
const char* const kStiffenConstraints = R"(
local count = 0
for _, c in ipairs(app.scene():objectsByType("PhysicsConstraint")) do
  c:attribute("ConstraintEnabled"):set(true)
  c:attribute("ConstraintMode"):set(0)
  for _, name in ipairs({"TranslationStiffness", "RotationStiffness"}) do c:attribute(name):set(10000) end
  for _, name in ipairs({"TranslationDamping", "RotationDamping"}) do c:attribute(name):set(200) end
  c:attribute("ForceLimit"):set(0)
  c:attribute("TorqueLimit"):set(0)
  count = count + 1
end
app.log("CONSTRAINTS " .. count)
)";

/// Logs each physics joint beside its kinematic joint at the current time:
/// "FOLLOW name kinematic-parent kx ky kz px py pz" ("-" for the root).
const char* const kReportFollowing = R"(
local scene = app.scene()
local kinematic = {}
for _, j in ipairs(scene:objectsByType("Joint")) do
  if j:type() == "Joint" then kinematic[j:name()] = j end
end
local function f(v) return string.format("%.6f %.6f %.6f", v.x, v.y, v.z) end
for _, j in ipairs(scene:objectsByType("PhysicsJoint")) do
  local k = kinematic[j:name()]
  if k then
    local parent = k:parent()
    local parentName = parent:type() == "Joint" and parent:name() or "-"
    app.log("FOLLOW " .. j:name() .. " " .. parentName .. " " .. f(k:worldTranslation()) .. " " ..
            f(j:worldTranslation()))
  end
end
)";

TEST(ProgramRagdoll, ConstrainedToItsSkeletonItHoldsThePoseUnderGravityAndIsDrawnThere)
{
    ProgramRun program("ProgramRagdoll.ConstrainedToItsSkeleton", KALVORA_STAGE_DIR);
    std::filesystem::path scene;
    ASSERT_TRUE(startWithSceneAndRemote(program, "box-above-floor.kvx", scene));
    RemoteSnippets remote(program, 120);
    ASSERT_TRUE(remote("app.openScene('" + scene.string() + "')"));
    ASSERT_TRUE(remote(kAskForConstraints));
    ASSERT_TRUE(remote(kBuildRagdoll));
    ASSERT_TRUE(remote(kStiffenConstraints));
    const std::vector<std::string> constraints = loggedAfter(program, "CONSTRAINTS ");
    ASSERT_FALSE(constraints.empty());
    EXPECT_EQ(constraints.back(), "60") << "a constraint per physics joint";
    wxRect viewport;
    wxImage start;
    ASSERT_NO_FATAL_FAILURE(simulateFromTheViewport(program, 240, viewport, start));

    ASSERT_TRUE(remote("local s = app.scene() s:setTime((s:startTime() + s:endTime()) / 2)"));
    const wxImage middle = drawnScreen(program);
    saveScreenshot("ragdoll-following-middle-frame");
    const int reportFrom = static_cast<int>(program.logLines().size());
    ASSERT_TRUE(remote(kReportFollowing));
    ASSERT_TRUE(remote(kReportCamera));

    // first: the kinematic joint, second: the simulated one.
    const std::map<std::string, ReportedJoint> joints = readJoints(program, "FOLLOW ", reportFrom);
    ASSERT_EQ(joints.size(), 60u);
    for (const auto& [name, joint] : joints) {
        EXPECT_LT(distance(joint.second, joint.first), 0.02) << name << " stays on its kinematic joint";
        EXPECT_GT(joint.second[1], kStartHeight - 0.05) << name << " has not fallen";
    }

    const std::vector<std::string> cameraLines = loggedAfter(program, "CAMERA ", reportFrom);
    ASSERT_EQ(cameraLines.size(), 1u) << "the viewport's camera is reported";
    ViewportCamera camera;
    camera.viewport = viewport;
    ASSERT_TRUE(readCamera(cameraLines.front(), camera)) << cameraLines.front();
    // Each kinematic bone's middle is drawn as a body; the floor below the
    // character's middle shows none.
    for (const std::string& bone : bonesNotDrawn(joints, camera, middle, &ReportedJoint::first))
        ADD_FAILURE() << "the kinematic bone ending at " << bone << " is not drawn as a body";
    const wxPoint floor = camera.project(Vec3{0.0, 0.05, 0.3});
    ASSERT_TRUE(viewport.Contains(floor));
    EXPECT_EQ(bodyPixelsAround(middle, floor, 4), 0) << "nothing lies on the floor in front of the character";
}

} // namespace following_ragdoll_program_test
