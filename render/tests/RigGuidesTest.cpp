// Joint axes, joint limits and trajectories: lines checked where they
// project through the orthographic front camera (40 pixels a unit), in the
// colour the scene answers.
#include "render/tests/RenderFixture.h"
#include "render/tests/ScreenshotPNG.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "scenegraph/attributes/AnimationTypes.h"
#include "scenegraph/nodetypes/JointLimitNode.h"
#include "scenegraph/nodetypes/JointNode.h"
#include "scenegraph/nodetypes/TrajectoryNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace sg {
namespace rig_guides_test {

using KQP::Vector3;
using test::Colour;
using test::kBackground;
using test::kPrimarySelection;

const Colour kRed{255, 0, 0};
/// World units of one pixel.
constexpr float kPixel = 4.0f / 160.0f;

class RigGuidesTest : public test::RenderFixture {
protected:
    /// Expects the colour within a pixel of each point of `on` and the
    /// background at each point of `off`.
    void expectLines(CameraNode& camera, const std::vector<Vector3>& on, const std::vector<Vector3>& off,
                     const Colour& colour = kRed)
    {
        for (const Vector3& p : on)
            EXPECT_TRUE(showsNear(camera, p, colour)) << "no line at " << p.x << "," << p.y;
        for (const Vector3& p : off)
            EXPECT_TRUE(near(colourAt(camera, p), kBackground)) << "a line at " << p.x << "," << p.y;
    }
};

// "Show" draws the axes in every pass, "ShowSelected" only while the joint
// is selected (then in the selection colour), "Hide" never; the locator
// style "WireframeAxes" brings them too. The x and y axes run 24 pixels.
TEST_F(RigGuidesTest, JointAxesFollowTheirStyleAndTheSelection)
{
    CameraNode* camera = orthographicFront();
    auto* joint = make<JointNode>(L"Joint", L"joint");
    scene.colours[joint] = {1, 0, 0};
    const Vector3 onX(20 * kPixel, 0, 0), onY(0, 20 * kPixel, 0), beyondX(30 * kPixel, 0, 0);
    enum AxesStyle { ShowSelected, Show, Hide };
    const struct {
        int axesStyle;
        int locatorStyle;
        bool selected;
        bool shown;
        Colour colour;
    } cases[] = {
        {Show, JointAttributes::LocatorHidden, false, true, kRed},
        {ShowSelected, JointAttributes::LocatorHidden, false, false, kRed},
        {ShowSelected, JointAttributes::LocatorHidden, true, true, kPrimarySelection},
        {Hide, JointAttributes::LocatorHidden, true, false, kPrimarySelection},
        {Hide, JointAttributes::LocatorWireframeAxes, false, true, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.axesStyle << ", locator " << c.locatorStyle
                                        << (c.selected ? ", selected" : ""));
        joint->option<JointAttributes::AxesStyle>()->setValue(c.axesStyle);
        joint->option<JointAttributes::LocatorStyle>()->setValue(c.locatorStyle);
        joint->option<JointAttributes::LocatorRadius>()->setValue(0.05f); // circles well inside 20 pixels
        scene.selected.clear();
        if (c.selected)
            scene.selected.insert(joint);
        renderInto(viewport);
        if (c.shown)
            expectLines(*camera, {onX, onY}, {beyondX}, c.colour);
        else
            expectLines(*camera, {}, {onX, onY});
    }
}

/// A straight trajectory along x at height 0.5 through keys at -1.5, 0 and
/// 1.5, with timing handles at every quarter of its length.
TrajectoryNode* straightTrajectory(test::AnsweringScene& scene)
{
    auto* trajectory = dynamic_cast<TrajectoryNode*>(scene.makeNode(L"Trajectory", L"path"));
    scene.colours[trajectory] = {1, 0, 0};
    trajectory->option<TransformNode::TranslationY>()->setValue(0.5f);
    const Vector3 points[] = {{-1.5f, 0, 0}, {0, 0, 0}, {1.5f, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        TranslationKeyframeAttribute* key = trajectory->getTranslationKeyframes().add(false);
        key->m_orderIndex->setValue(i);
        key->m_translation->setValue(points[i]);
        key->m_interpolationType->setValue(static_cast<int>(KeyInterpolation::Linear));
    }
    trajectory->option<TrajectoryAttributes::TimingHandlesNumber>()->setValue(5);
    trajectory->option<TrajectoryAttributes::TimingCurveFirstKeyTime>()->setValue(0.0f);
    trajectory->option<TrajectoryAttributes::TimingCurveLastKeyTime>()->setValue(1.0f);
    return trajectory;
}

// A ball and socket's rim reaches "Swing1Angle" towards y and
// "Swing2Angle" towards z (seen from the front at their cosines along x);
// a hinge is the arc of "Swing1Angle" either side of x; the twist arc, seen
// along the limit's x axis, spans "TwistAngle" around "TwistOffset".
TEST_F(RigGuidesTest, JointLimitsShowTheirSwingAndTwist)
{
    using L = JointLimitAttributes;
    CameraNode* camera = orthographicFront();
    const float reach = 1.5f; // "DisplayScale" 10
    const auto polar = [&](float radius, float angle) {
        return Vector3(radius * std::cos(angle), radius * std::sin(angle), 0);
    };
    const struct {
        const char* name;
        int type;
        float swing1, swing2;
        bool twistActive;
        float twist, twistOffset;
        bool lookAlongX; // the limit turned so its x axis points away from the eye
        std::vector<Vector3> on, off;
    } cases[] = {
        {"ball and socket",
         L::BallSocket,
         0.5f,
         1.0f,
         false,
         0,
         0,
         false,
         {polar(reach, 0.5f), polar(reach, -0.5f), polar(reach * 0.5f, 0.5f), Vector3(reach * std::cos(1.0f), 0, 0)},
         {polar(reach, 1.0f), polar(reach * 0.5f, 1.2f)}},
        {"hinge",
         L::Hinge,
         1.0f,
         0.2f,
         false,
         0,
         0,
         false,
         {polar(reach, 1.0f), polar(reach, 0.0f), polar(reach, -0.6f), polar(reach * 0.5f, -1.0f)},
         {polar(reach, 1.3f), polar(reach * 0.5f, 0.5f)}},
        {"twist",
         L::BallSocket,
         0.1f,
         0.1f,
         true,
         1.0f,
         0.3f,
         true,
         {Vector3(0.75f * std::sin(0.3f), 0.75f * std::cos(0.3f), 0),
          Vector3(0.75f * std::sin(0.79f), 0.75f * std::cos(0.79f), 0),
          Vector3(0.375f * std::sin(-0.2f), 0.375f * std::cos(-0.2f), 0)},
         {Vector3(0.75f * std::sin(1.2f), 0.75f * std::cos(1.2f), 0),
          Vector3(0.75f * std::sin(-0.6f), 0.75f * std::cos(-0.6f), 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* limit = make<JointLimitNode>(L"JointLimit", L"limit");
        scene.colours[limit] = {1, 0, 0};
        limit->option<L::DisplayScale>()->setValue(10.0f);
        limit->option<L::LimitType>()->setValue(c.type);
        limit->option<L::Swing1Angle>()->setValue(c.swing1);
        limit->option<L::Swing2Angle>()->setValue(c.swing2);
        limit->option<L::TwistActive>()->setValue(c.twistActive);
        limit->option<L::TwistAngle>()->setValue(c.twist);
        limit->option<L::TwistOffset>()->setValue(c.twistOffset);
        if (c.lookAlongX) // x to -z, z to x: the y-z plane faces the eye
            limit->option<TransformNode::RotationY>()->setValue(1.5707963f);
        renderInto(viewport);
        expectLines(*camera, c.on, c.off);
        scene.hiddenClasses[0].insert(L"JointLimit"); // out of the next case's way
        renderInto(viewport);
        expectLines(*camera, {}, c.on);
        scene.hiddenClasses.clear();
        limit->getVisible().setValue(false);
    }
}

// "ShowFixedAxes" draws the limit's own axes and "ShowMovingAxes" those of
// the moving frame ("MovingOffsetMatrix" x "JointWorldMatrix"), as far out
// as the limit reaches: x red, y green, the moving ones lighter and in four
// dashes (gaps between them). The frames stand apart here and the limit is
// free (its swing cone collapses to a line along -x), so nothing else is
// drawn along the axes. Picking takes the axes for the limit.
TEST_F(RigGuidesTest, JointLimitShowsItsFixedAndMovingAxes)
{
    using L = JointLimitAttributes;
    CameraNode* camera = orthographicFront();
    auto* limit = make<JointLimitNode>(L"JointLimit", L"limit");
    scene.colours[limit] = {1, 0, 1};
    const float reach = 1.2f; // "DisplayScale" 8
    limit->option<L::DisplayScale>()->setValue(8.0f);
    limit->option<L::Swing1Active>()->setValue(false);
    limit->option<L::Swing2Active>()->setValue(false);
    limit->option<L::TwistActive>()->setValue(false);
    limit->option<TransformNode::TranslationX>()->setValue(-1.0f);
    limit->option<TransformNode::RotationZ>()->setValue(0.5f);
    limit->option<L::MovingOffsetZ>()->setValue(0.3f);
    KQP::Matrix34 joint(1);
    joint.rotationZ(-0.4f);
    joint.rows[3] = Vector3(0.6f, -0.7f, 0.0f);
    limit->option<L::JointWorldMatrix>()->setValue(joint);
    const KQP::Matrix34 fixed = limit->getWorldMatrix();
    const KQP::Matrix34 moving = limit->option<L::MovingOffsetMatrix>()->getValue() * joint;
    const auto along = [&](const KQP::Matrix34& frame, int axis, float fraction) {
        return frame.rows[3] + frame.rows[axis] * (reach * fraction);
    };
    const Colour kGreen{0, 255, 0}, kLightRed{255, 128, 128}, kLightGreen{128, 255, 128};
    // Fractions of the reach: the middles of the first two dashes and of
    // the gap between them (each a seventh), and beyond the end.
    const float dash0 = 0.5f / 7, gap = 1.5f / 7, dash1 = 2.5f / 7, beyond = 8.0f / 7;
    const struct {
        bool showFixed, showMoving;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fixed " << c.showFixed << ", moving " << c.showMoving);
        limit->option<L::ShowFixedAxes>()->setValue(c.showFixed);
        limit->option<L::ShowMovingAxes>()->setValue(c.showMoving);
        renderInto(viewport);
        for (int axis = 0; axis < 2; ++axis) {
            const Colour full = axis == 0 ? kRed : kGreen, light = axis == 0 ? kLightRed : kLightGreen;
            for (float fraction : {0.3f, 0.7f, 0.95f})
                EXPECT_EQ(showsNear(*camera, along(fixed, axis, fraction), full), c.showFixed)
                    << "fixed axis " << axis << " at " << fraction;
            for (float fraction : {dash0, dash1})
                EXPECT_EQ(showsNear(*camera, along(moving, axis, fraction), light), c.showMoving)
                    << "moving axis " << axis << " at " << fraction;
            EXPECT_TRUE(near(colourAt(*camera, along(moving, axis, gap)), kBackground)) << "moving axis " << axis;
            EXPECT_TRUE(near(colourAt(*camera, along(fixed, axis, beyond)), kBackground)) << "fixed axis " << axis;
            EXPECT_TRUE(near(colourAt(*camera, along(moving, axis, beyond)), kBackground)) << "moving axis " << axis;
        }
    }
    test::saveScreenshot("RigGuides_limitAxes", pixels, pixelsWidth, pixelsHeight);
    for (const auto& [frame, fraction] : {std::pair{fixed, 0.7f}, std::pair{moving, dash1}}) {
        const Vector3 pixel = project(*camera, viewport, along(frame, 0, fraction));
        EXPECT_EQ(renderer.pick(viewport, int(pixel.x), int(pixel.y)), limit);
    }
}

// A trajectory's path runs through its keys (a circle round each) and its
// timing handles sit along it as small crosses; the node's transform
// places all of it.
TEST_F(RigGuidesTest, TrajectoryShowsItsPathKeysAndTimingHandles)
{
    CameraNode* camera = orthographicFront();
    straightTrajectory(scene);
    const Vector3 points[] = {{-1.5f, 0, 0}, {0, 0, 0}, {1.5f, 0, 0}};
    renderInto(viewport);

    const Vector3 up(0, 0.5f, 0);
    const Vector3 keyRim(0, 4 * kPixel, 0), handleArm(0, 2 * kPixel, 0), clear(0, 8 * kPixel, 0);
    expectLines(*camera,
                {up + Vector3(-1.2f, 0, 0), up + Vector3(0.4f, 0, 0), up + points[0] + keyRim, up + points[1] - keyRim,
                 up + points[2] + keyRim, up + Vector3(-0.75f, 0, 0) + handleArm,
                 up + Vector3(0.75f, 0, 0) - handleArm},
                {up + Vector3(-0.4f, 0, 0) + handleArm, up + Vector3(-0.75f, 0, 0) + clear, Vector3(0.4f, 0, 0),
                 up + Vector3(1.8f, 0, 0)});
}

// Guides are drawn in the overlay passes, over the shapes in front of them:
// in the plain one in their own colour, selected in the selected one.
TEST_F(RigGuidesTest, GuidesShowOverShapesInTheOverlayPasses)
{
    CameraNode* camera = orthographicFront();
    TrajectoryNode* trajectory = straightTrajectory(scene);
    auto* holder = make<TransformNode>(L"Transform", L"inFront");
    PrimitiveNode* cube = box(L"cube", 1, 1, 1);
    ASSERT_TRUE(holder->addChild(cube));
    holder->option<TransformNode::TranslationZ>()->setValue(2.0f);
    scene.colours[cube] = {0, 0, 1};
    const Vector3 onPathInCube(0.3f, 0.5f, 0), cubeOnly(0.3f, -0.2f, 0);
    renderInto(viewport);
    EXPECT_TRUE(showsNear(*camera, onPathInCube, kRed));
    EXPECT_TRUE(near(colourAt(*camera, cubeOnly), Colour{0, 0, 255}));
    EXPECT_EQ(scene.passesSeen, (std::set<int>{PlainPass, BelowSelectedPass, SelectedPass, PlainOverlayPass,
                                               BelowSelectedOverlayPass, SelectedOverlayPass, SubObjectPass}));
    scene.selected.insert(trajectory);
    renderInto(viewport);
    EXPECT_TRUE(showsNear(*camera, onPathInCube, kPrimarySelection));
}

// In edit mode 1 a selected trajectory shows rings at its keys and crosses
// at its tangent points (one third of the way to a linear neighbour); in
// mode 2 crosses at its timing handles; each in the colour the scene
// answers for its index and kind. Mode 0 shows no sub-objects.
TEST_F(RigGuidesTest, TrajectorySubObjectsTakeTheColoursAnsweredForThem)
{
    CameraNode* camera = orthographicFront();
    TrajectoryNode* trajectory = straightTrajectory(scene);
    scene.selected.insert(trajectory);
    const Colour kGreen{0, 255, 0}, kBlue{0, 0, 255};
    scene.subObjectColours[{1, 0}] = {0, 0, 1}; // key 1, or timing handle 1
    scene.subObjectColours[{2, 1}] = {0, 0, 1}; // key 1's input tangent point
    const Vector3 up(0, 0.5f, 0), ring(0, 6 * kPixel, 0), arm(0, 4 * kPixel, 0);
    const struct {
        int editMode;
        std::vector<std::pair<Vector3, Colour>> shown;
        std::vector<Vector3> empty;
    } cases[] = {
        {0, {}, {up + Vector3(-1.5f, 0, 0) + ring, up + Vector3(-0.75f, 0, 0) + arm}},
        {1,
         {{up + Vector3(-1.5f, 0, 0) + ring, kGreen},
          {up + Vector3(0, 0, 0) + ring, kBlue},
          {up + Vector3(-0.5f, 0, 0) + arm, kBlue},
          {up + Vector3(0.5f, 0, 0) + arm, kGreen}},
         {up + Vector3(-0.75f, 0, 0) + arm}},
        {2,
         {{up + Vector3(-1.5f, 0, 0) + arm, kGreen}, {up + Vector3(-0.75f, 0, 0) + arm, kBlue}},
         {up + Vector3(0, 0, 0) + ring, up + Vector3(-0.5f, 0, 0) + arm}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editMode);
        scene.editMode = c.editMode;
        renderInto(viewport);
        for (const auto& [point, colour] : c.shown)
            EXPECT_TRUE(showsNear(*camera, point, colour)) << point.x << "," << point.y;
        for (const Vector3& point : c.empty)
            EXPECT_TRUE(near(colourAt(*camera, point), kBackground)) << point.x << "," << point.y;
    }
}

} // namespace rig_guides_test
} // namespace sg
