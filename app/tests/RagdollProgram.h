#pragma once
/// \file
/// What the ragdoll program tests share: the 60-joint character's scene
/// script, log lines read back, and the viewport's camera that maps a world
/// point to the picture's pixel, with a count of the pixels drawn in a
/// body's colour around it.

#include "app/tests/ProgramRun.h"
#include "app/tests/ProgramWaits.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kalvora::test {

using Vec3 = std::array<double, 3>;

/// The height the character's spine starts at.
constexpr double kStartHeight = 0.6;

/// The scene script: every character but the floor goes, the skeleton is
/// built above the floor and given physics.
inline const char* const kBuildRagdoll = R"(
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

/// Logs every physics joint of a character built of plain joints at the
/// scene's current time: "JOINT name parent x y z ax ay az", its place and
/// where its parent's frame puts it ("-" and its place for the root).
inline const char* const kReportPose = R"(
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
)";

/// The text after `tag` of every log line holding it, from line `from` on.
inline std::vector<std::string> loggedAfter(const ProgramRun& program, const std::string& tag, int from = 0)
{
    std::vector<std::string> found;
    const std::vector<std::string> lines = program.logLines();
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < lines.size(); ++i)
        if (const std::size_t at = lines[i].find(tag); at != std::string::npos)
            found.push_back(lines[i].substr(at + tag.size()));
    return found;
}

inline double distance(const Vec3& a, const Vec3& b)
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
inline int bodyPixelsAround(const wxImage& image, const wxPoint& at, int half)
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

/// Reads a "CAMERA viewing-angle units x-axis y-axis z-axis eye" report
/// (see the tests' pose scripts) into `camera`; false when it cannot.
inline bool readCamera(const std::string& line, ViewportCamera& camera)
{
    std::istringstream in(line);
    std::string angularUnits;
    in >> camera.viewingAngle >> angularUnits;
    if (angularUnits != "Degrees" && angularUnits != "Radians")
        return false;
    if (angularUnits == "Degrees")
        camera.viewingAngle *= std::acos(-1.0) / 180.0;
    for (Vec3& row : camera.rows)
        for (double& value : row)
            in >> value;
    return !in.fail();
}

/// The Lua lines that log the active camera as readCamera reads it.
inline const char* const kReportCamera = R"(
local scene = app.scene()
local function f(v) return string.format("%.6f %.6f %.6f", v.x, v.y, v.z) end
local cameraName = scene:activeCamera()
for _, c in ipairs(scene:objectsByType("Camera")) do
  if c:name() == cameraName then
    local m = c:worldMatrix()
    app.log(string.format("CAMERA %.7f %s ", c:attribute("ViewingAngle"):get(), scene:angularUnits()) .. f(m:xAxis()) .. " " ..
            f(m:yAxis()) .. " " .. f(m:zAxis()) .. " " .. f(m:translation()))
  end
end
)";

/// A joint of a "TAG name parent x y z x y z" report: its parent's name
/// ("-" for the root) and the two points.
struct ReportedJoint {
    std::string parent;
    Vec3 first{};
    Vec3 second{};
};

/// The joints reported with `tag` from log line `from` on, by name; a
/// malformed line fails the test.
inline std::map<std::string, ReportedJoint> readJoints(const ProgramRun& program, const std::string& tag, int from)
{
    std::map<std::string, ReportedJoint> joints;
    for (const std::string& line : loggedAfter(program, tag, from)) {
        std::istringstream in(line);
        std::string name;
        ReportedJoint joint;
        in >> name >> joint.parent;
        for (double& value : joint.first)
            in >> value;
        for (double& value : joint.second)
            in >> value;
        EXPECT_FALSE(in.fail()) << line;
        joints[name] = joint;
    }
    return joints;
}

/// The bones (from a joint's point to its parent's, `point` choosing which
/// of the two) whose middle the camera projects outside the viewport or
/// onto no pixel of a body in `image`, each named with where it fell.
inline std::vector<std::string> bonesNotDrawn(const std::map<std::string, ReportedJoint>& joints,
                                              const ViewportCamera& camera, const wxImage& image,
                                              Vec3 ReportedJoint::*point)
{
    std::vector<std::string> missing;
    for (const auto& [name, joint] : joints) {
        if (joint.parent == "-")
            continue;
        const Vec3& a = joint.*point;
        const Vec3& b = joints.at(joint.parent).*point;
        const wxPoint at = camera.project(Vec3{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2});
        if (!camera.viewport.Contains(at) || bodyPixelsAround(image, at, 3) == 0)
            missing.push_back(name + " at " + std::to_string(at.x) + "," + std::to_string(at.y));
    }
    return missing;
}

/// After the scene is built: waits for the screen to settle, finds the
/// viewport by its background (`viewport`, and the picture in `before`),
/// chooses Simulation > Simulate and waits, at most `seconds`, for the run
/// to reach the scene's end.
inline void simulateFromTheViewport(const ProgramRun& program, int seconds, wxRect& viewport, wxImage& before)
{
    before = windowShown(program);
    viewport = findViewport(before);
    ASSERT_GT(viewport.width, 200) << "no viewport on the screen";
    const SimulatedRun run = simulateFromTheMenu(program, viewport.GetTopLeft() + wxPoint(10, 10), seconds);
    ASSERT_TRUE(run.started) << "Simulation > Simulate started a run";
    ASSERT_NEAR(run.latest, run.end, 1e-3) << "the run reached the scene's end";
}

} // namespace kalvora::test
