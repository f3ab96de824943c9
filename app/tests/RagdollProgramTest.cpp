// A ragdoll tried as a new user tries it: above the floor of a scene, a
// 60-joint character (a spine of twenty with a two-joint leg on every spine
// joint) is given physics by "AutoCreatePhysics", Simulation > Simulate is
// chosen from the menu bar, and the last frame is shown. The captured pose
// must hold together (every joint where its parent's frame puts it) and
// lie on the floor, and the picture must show the bodies where the
// viewport's camera projects the captured joints. Screenshots are kept.
#include "app/tests/ProgramRun.h"
#include "app/tests/RagdollProgram.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ragdoll_program_test {

using namespace kalvora::test;

TEST(ProgramRagdoll, ASixtyJointCharacterFallsOntoTheFloorInOnePieceAndIsDrawnWhereItLies)
{
    ProgramRun program("ProgramRagdoll.ASixtyJointCharacterFalls", KALVORA_STAGE_DIR);
    std::filesystem::path scene;
    ASSERT_TRUE(startWithSceneAndRemote(program, "box-above-floor.kvx", scene));
    RemoteSnippets remote(program, 120);
    ASSERT_TRUE(remote("app.openScene('" + scene.string() + "')"));
    ASSERT_TRUE(remote(kBuildRagdoll));
    const std::vector<std::string> built = loggedAfter(program, "BUILT ");
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(built.back(), "60") << "the character's physics half has its 60 joints";
    wxRect viewport;
    wxImage start;
    ASSERT_NO_FATAL_FAILURE(simulateFromTheViewport(program, 180, viewport, start));
    saveScreenshot("ragdoll-0-start");

    // The user goes to the last frame; the captured pose is read there.
    ASSERT_TRUE(remote("app.scene():setTime(app.scene():endTime())"));
    const wxImage last = drawnScreen(program);
    saveScreenshot("ragdoll-1-last-frame");
    const int reportFrom = static_cast<int>(program.logLines().size());
    ASSERT_TRUE(remote(kReportPose));
    ASSERT_TRUE(remote(kReportCamera));

    const std::map<std::string, ReportedJoint> joints = readJoints(program, "JOINT ", reportFrom);
    ASSERT_EQ(joints.size(), 60u);
    int rooted = 0;
    for (const auto& [name, joint] : joints) {
        rooted += joint.parent == "-";
        EXPECT_LT(distance(joint.first, joint.second), 0.02) << name << " stays where its parent holds it";
        EXPECT_LT(joint.first[1], 0.25) << name << " is no longer at the starting height " << kStartHeight;
        EXPECT_GT(joint.first[1], -0.05) << name << " has not gone through the floor";
        EXPECT_LT(std::max(std::abs(joint.first[0]), std::abs(joint.first[2])), 1.0) << name << " lies on the floor";
    }
    EXPECT_EQ(rooted, 1);

    // The picture: each bone's middle (between a joint and its parent)
    // projects onto pixels of a body.
    const std::vector<std::string> cameraLines = loggedAfter(program, "CAMERA ", reportFrom);
    ASSERT_EQ(cameraLines.size(), 1u) << "the viewport's camera is reported";
    ViewportCamera camera;
    camera.viewport = viewport;
    ASSERT_TRUE(readCamera(cameraLines.front(), camera)) << cameraLines.front();
    for (const std::string& bone : bonesNotDrawn(joints, camera, last, &ReportedJoint::first))
        ADD_FAILURE() << "the bone ending at " << bone << " is not drawn";
    // Where the spine started (its first, middle and last joints), bodies
    // were drawn before the run and none are now; the character's
    // kinematic joints, which no physics moves, stay drawn there in blue.
    for (const double x : {-0.76, 0.0, 0.76}) {
        const wxPoint at = camera.project(Vec3{x, kStartHeight, 0.0});
        ASSERT_TRUE(viewport.Contains(at)) << "the starting place is in view";
        EXPECT_GT(bodyPixelsAround(start, at, 3), 0) << "a body was drawn at " << x << " before the run";
        EXPECT_EQ(bodyPixelsAround(last, at, 6), 0) << "no body is left at " << x << " at the starting height";
    }
}

} // namespace ragdoll_program_test
