// A ragdoll tried as a new user tries it: above the floor of a scene, a
// 60-joint character (a spine of twenty with a two-joint leg on every spine
// joint) is given physics by "AutoCreatePhysics", Simulation > Simulate is
// chosen from the menu bar, and the last frame is shown. The captured pose
// must hold together (every joint where its parent's frame puts it) and
// lie on the floor, and the picture must show the bodies where the
// viewport's camera projects the captured joints. Screenshots are kept.
#include "app/tests/ProgramRun.h"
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

constexpr Colour kBackground{64, 64, 64};
constexpr double kStartHeight = 0.6;

using Vec3 = std::array<double, 3>;

/// One captured physics joint: where it is, and where its parent's frame
/// places it (its rest offset carried by the parent's world matrix).
struct CapturedJoint {
    std::string parent;
    Vec3 position{};
    Vec3 anchor{};
};

/// The scene script: every character but the floor goes, the skeleton is
/// built above the floor and given physics.
const char* const kBuildRagdoll = R"(
local scene = app.scene()
for _, c in ipairs(scene:objectsByType("Character")) do
  if c:name() ~= "floor" then c:delete() end
end
local spine = scene:createObject("Joint"):setName("spine0"):setTranslation(scene:vector(-0.76, 0.6, 0))
local root = spine
for i = 0, 19 do
  if i > 0 then
    spine = spine:createObject("Joint"):setName("spine" .. i):setTranslation(scene:vector(0.08, 0, 0))
  end
  local side = (i % 2 == 0) and 0.12 or -0.12
  local leg = spine:createObject("Joint"):setName("leg" .. i):setTranslation(scene:vector(0, 0, side))
  leg:createObject("Joint"):setName("foot" .. i):setTranslation(scene:vector(0, 0, side))
end
root:select()
scene:run("AutoCreatePhysics")
local joints = 0
for _, j in ipairs(scene:objectsByType("PhysicsJoint")) do
  if j:name() ~= "floorJoint" then joints = joints + 1 end
end
app.log("BUILT " .. joints)
)";

/// Logs every physics joint of the ragdoll at the scene's current time
/// ("JOINT name parent x y z ax ay az"), and the active camera ("CAMERA
/// viewing-angle units" then its world matrix's twelve numbers, row by row).
const char* const kReportPose = R"(
local scene = app.scene()
local rest = {}
for _, j in ipairs(scene:objectsByType("Joint")) do
  if j:type() == "Joint" then rest[j:name()] = j:translation() end
end
local function f(v) return string.format("%.6f %.6f %.6f", v.x, v.y, v.z) end
for _, j in ipairs(scene:objectsByType("PhysicsJoint")) do
  if rest[j:name()] then
    local p = j:worldTranslation()
    local parent = j:parent()
    local anchor, parentName = p, "-"
    if parent:type() == "PhysicsJoint" then
      local m = parent:worldMatrix()
      local t = rest[j:name()]
      local x, y, z, o = m:xAxis(), m:yAxis(), m:zAxis(), m:translation()
      anchor = scene:vector(o.x + t.x * x.x + t.y * y.x + t.z * z.x,
                            o.y + t.x * x.y + t.y * y.y + t.z * z.y,
                            o.z + t.x * x.z + t.y * y.z + t.z * z.z)
      parentName = parent:name()
    end
    app.log("JOINT " .. j:name() .. " " .. parentName .. " " .. f(p) .. " " .. f(anchor))
  end
end
local cameraName = scene:activeCamera()
for _, c in ipairs(scene:objectsByType("Camera")) do
  if c:name() == cameraName then
    local m = c:worldMatrix()
    app.log(string.format("CAMERA %.7f %s ", c:attribute("ViewingAngle"):get(), scene:angularUnits()) .. f(m:xAxis()) .. " " ..
            f(m:yAxis()) .. " " .. f(m:zAxis()) .. " " .. f(m:translation()))
  end
end
)";

/// The text after `tag` of every log line holding it, from line `from` on.
std::vector<std::string> loggedAfter(const ProgramRun& program, const std::string& tag, int from = 0)
{
    std::vector<std::string> found;
    const std::vector<std::string> lines = program.logLines();
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < lines.size(); ++i)
        if (const std::size_t at = lines[i].find(tag); at != std::string::npos)
            found.push_back(lines[i].substr(at + tag.size()));
    return found;
}

double distance(const Vec3& a, const Vec3& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

/// The viewport's perspective camera: the picture's pixel of a world point,
/// as the renderer's projection (vertical viewing angle, looking down the
/// camera's -Z) maps it onto the viewport's rectangle.
struct ViewportCamera {
    double viewingAngle = 0.0;
    std::array<Vec3, 4> rows{}; ///< x, y, z axes and the eye, in world space
    wxRect viewport;

    wxPoint project(const Vec3& world) const
    {
        Vec3 d{world[0] - rows[3][0], world[1] - rows[3][1], world[2] - rows[3][2]};
        double local[3];
        for (int axis = 0; axis < 3; ++axis)
            local[axis] = d[0] * rows[axis][0] + d[1] * rows[axis][1] + d[2] * rows[axis][2];
        const double f = 1.0 / std::tan(viewingAngle * 0.5);
        const double aspect = double(viewport.width) / double(viewport.height);
        const double ndcX = f / aspect * local[0] / -local[2];
        const double ndcY = f * local[1] / -local[2];
        return wxPoint(viewport.x + int(std::lround((1.0 + ndcX) * 0.5 * viewport.width)),
                       viewport.y + int(std::lround((1.0 - ndcY) * 0.5 * viewport.height)));
    }
};

/// The pixels around `at` (a square of `half` each way) drawn in a body's
/// colour: the bodies are drawn green and teal, where green is well above
/// red and not below blue (the floor and the joints are drawn blue, the
/// grid black on grey).
int bodyPixelsAround(const wxImage& image, const wxPoint& at, int half)
{
    int count = 0;
    for (int y = std::max(at.y - half, 0); y <= std::min(at.y + half, image.GetHeight() - 1); ++y)
        for (int x = std::max(at.x - half, 0); x <= std::min(at.x + half, image.GetWidth() - 1); ++x) {
            const int red = image.GetRed(x, y);
            const int green = image.GetGreen(x, y);
            count += green > red + 40 && green >= image.GetBlue(x, y);
        }
    return count;
}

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
    settle(2000);
    const wxImage start = screenImage();
    saveScreenshot("ragdoll-0-start");
    const wxRect viewport = findColour(start, kBackground, wxRect(0, 0, start.GetWidth(), start.GetHeight())).bounds;
    ASSERT_GT(viewport.width, 200) << "no viewport on the screen";

    const SimulatedRun run = simulateFromTheMenu(program, viewport.GetTopLeft() + wxPoint(10, 10), 180);
    ASSERT_TRUE(run.started) << "Simulation > Simulate started a run";
    ASSERT_NEAR(run.latest, run.end, 1e-3) << "the run reached the scene's end";

    // The user goes to the last frame; the captured pose is read there.
    ASSERT_TRUE(remote("app.scene():setTime(app.scene():endTime())"));
    settle(1500);
    const wxImage last = screenImage();
    saveScreenshot("ragdoll-1-last-frame");
    const int reportFrom = static_cast<int>(program.logLines().size());
    ASSERT_TRUE(remote(kReportPose));

    std::map<std::string, CapturedJoint> joints;
    for (const std::string& line : loggedAfter(program, "JOINT ", reportFrom)) {
        std::istringstream in(line);
        std::string name;
        CapturedJoint joint;
        in >> name >> joint.parent;
        for (double& value : joint.position)
            in >> value;
        for (double& value : joint.anchor)
            in >> value;
        ASSERT_FALSE(in.fail()) << line;
        joints[name] = joint;
    }
    ASSERT_EQ(joints.size(), 60u);
    int rooted = 0;
    for (const auto& [name, joint] : joints) {
        rooted += joint.parent == "-";
        EXPECT_LT(distance(joint.position, joint.anchor), 0.02) << name << " stays where its parent holds it";
        EXPECT_LT(joint.position[1], 0.25) << name << " is no longer at the starting height " << kStartHeight;
        EXPECT_GT(joint.position[1], -0.05) << name << " has not gone through the floor";
        EXPECT_LT(std::max(std::abs(joint.position[0]), std::abs(joint.position[2])), 1.0) << name << " lies on the floor";
    }
    EXPECT_EQ(rooted, 1);

    // The picture: each bone's middle (between a joint and its parent)
    // projects onto pixels of a body.
    const std::vector<std::string> cameraLines = loggedAfter(program, "CAMERA ", reportFrom);
    ASSERT_EQ(cameraLines.size(), 1u) << "the viewport's camera is reported";
    ViewportCamera camera;
    camera.viewport = viewport;
    std::istringstream in(cameraLines.front());
    std::string angularUnits;
    in >> camera.viewingAngle >> angularUnits;
    ASSERT_TRUE(angularUnits == "Degrees" || angularUnits == "Radians") << cameraLines.front();
    if (angularUnits == "Degrees")
        camera.viewingAngle *= std::acos(-1.0) / 180.0;
    for (Vec3& row : camera.rows)
        for (double& value : row)
            in >> value;
    ASSERT_FALSE(in.fail()) << cameraLines.front();
    int bonesOffThePicture = 0;
    for (const auto& [name, joint] : joints) {
        if (joint.parent == "-")
            continue;
        const Vec3& parent = joints.at(joint.parent).position;
        const Vec3 middle{(joint.position[0] + parent[0]) / 2, (joint.position[1] + parent[1]) / 2,
                          (joint.position[2] + parent[2]) / 2};
        const wxPoint at = camera.project(middle);
        const bool drawn = viewport.Contains(at) && bodyPixelsAround(last, at, 3) > 0;
        bonesOffThePicture += !drawn;
        EXPECT_TRUE(drawn) << "the bone ending at " << name << " is drawn at " << at.x << "," << at.y;
    }
    EXPECT_EQ(bonesOffThePicture, 0);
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
