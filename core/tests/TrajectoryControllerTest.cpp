// The trajectory controller: picks and drop-off weights of keys and tangent
// points, their colours, the manipulator frames, moves of keys and loose
// tangent points in the trajectory's axes, swirls and bends, scale steps
// that count from the gesture's start (timing included), and timing slides
// and scales through the timing tool.

#include "core/tests/TrajectoryFixture.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTool.h"
#include "scenegraph/scene/Scene.h"

#include <algorithm>
#include <numbers>
#include <vector>

namespace KQX::test {
namespace trajectory_controller_test {

class TrajectoryControllerTest : public TrajectoryFixture {
protected:
    /// Six coupled spline keys 0.15 apart along x (0 to 0.75).
    XTrajectory makeRow()
    {
        std::vector<XVector3> positions;
        for (int k = 0; k < 6; ++k)
            positions.emplace_back(0.15f * k, 0.0f, 0.0f);
        return makeSpline(positions, XVector3(0.05f, 0.0f, 0.0f));
    }
    /// Selects the trajectory alone in edit mode `mode` with those
    /// sub-objects picked, and lets its controller weigh them.
    XTrajectoryController& pick(XTrajectory& t, int mode, const std::vector<int>& subObjects)
    {
        edit([&] {
            XSelection selection = scene().Selection();
            selection.Select(t);
            scene().ChangeEditMode(mode);
            for (int s : subObjects)
                selection.AppendSubObject(s);
        });
        auto* controller = dynamic_cast<XTrajectoryController*>(scene().FindObjectController(t));
        EXPECT_NE(controller, nullptr);
        object = t;
        controller->UpdateWeights(scene(), object);
        return *controller;
    }
    XTrajectoryController& controller(const XTrajectory& t)
    {
        return *dynamic_cast<XTrajectoryController*>(scene().FindObjectController(t));
    }
    /// One scale-tool gesture on the picks: entry, a step of each factor on
    /// all three axes, exit.
    void scaleGesture(const std::vector<float>& factors)
    {
        scene().SetActiveTool(XSceneSettings::ScaleToolIndex);
        XScaleTool tool = scene().ScaleTool();
        tool.Enter();
        for (float factor : factors) {
            tool.ScaleX().SetFloat(factor);
            tool.ScaleY().SetFloat(factor);
            tool.ScaleZ().SetFloat(factor);
            tool.Run();
        }
        tool.Exit();
    }
    /// Undoes every step made since the undo stack held `steps`.
    void undoTo(int steps)
    {
        while (scene().SceneGraph()->getUndoStackSize() > steps)
            scene().Undo();
    }

    XObject object;
};

// The renderer's picks reach the selection through the select tool: in the
// keys mode and in the timing-handles mode a pick replaces (0), adds (1) or
// toggles (2) sub-objects, and the trajectory stays the selected object.
TEST_F(TrajectoryControllerTest, TheSelectToolPicksKeysAndTimingHandlesInTheirEditModes)
{
    XTrajectory keys = makeRow();
    XTrajectory timed;
    makeTimedStraightPath(timed, XVector3(1, 0, 0));
    struct Pick {
        std::vector<int> subItems;
        int mode;
        std::vector<int> picked;
    };
    const std::vector<Pick> picks = {
        {{2}, 0, {2}}, {{2, 3}, 2, {3}}, {{4}, 1, {3, 4}}, {{5, 1}, 0, {1, 5}}, {{-1}, 1, {1, 5}},
    };
    for (auto [t, mode] : {std::pair{keys, 1}, std::pair{timed, 2}}) {
        SCOPED_TRACE(testing::Message() << "edit mode " << mode);
        pick(t, mode, {});
        ASSERT_EQ(scene().Selection().EditMode(), mode);
        for (const Pick& p : picks) {
            std::vector<int> items, subItems = p.subItems;
            scene().onControllerReportSelection(nullptr, items, subItems, p.mode);
            for (int s = 0; s < 7; ++s)
                EXPECT_EQ(scene().Selection().IsSelectedSubObject(s),
                          std::find(p.picked.begin(), p.picked.end(), s) != p.picked.end())
                    << "sub-object " << s << " after a pick of mode " << p.mode;
            EXPECT_EQ(scene().Selection().Count(), 1);
            EXPECT_EQ(scene().Selection().Object(0), t);
        }
    }
}

TEST_F(TrajectoryControllerTest, WithoutDropOffOnlyThePickedKeyMovesWithItsPointsAndLoosePointsMoveAlone)
{
    XTrajectory t = makeRow();
    edit([&] { t.SetRotationEulerAngles(XVector3(0.0f, 0.0f, std::numbers::pi_v<float> / 2.0f)); });
    controller(t).DropoffEnabled().SetBoolean(false);
    // Key 2, the input point of key 2 (sub-object 6 + 4) and the output
    // point of key 4 (6 + 9).
    XTrajectoryController& c = pick(t, 1, {2, 10, 15});
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(c.Weight(scene(), object, k, XTrajectoryController::ControlPoint), k == 2 ? 1.0f : 0.0f) << k;
    const std::vector<XVector3> before = keyPoints(t);

    // World y is the trajectory's x after its quarter turn about z.
    edit([&] { c.onMoveToolRun(scene(), object, XVector3(0.0f, 1.0f, 0.0f)); });
    const auto moved = [](const XVector3& v) { return XVector3(v.X() + 1.0f, v.Y(), v.Z()); };
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        expectNear(position(t, k), k == 2 ? moved(before[3 * k + 1]) : before[3 * k + 1]);
    }
    // Key 2's points moved once, with the key; key 4's picked point alone.
    expectNear(inputPoint(t, 2), moved(before[6]));
    expectNear(outputPoint(t, 2), moved(before[8]));
    expectNear(outputPoint(t, 4), moved(before[14]));
}

TEST_F(TrajectoryControllerTest, CurveDropOffWeighsNeighboursWithinRangeAndBlendsTheirColour)
{
    XTrajectory t = makeRow();
    XTrajectoryController& c = pick(t, 1, {2});
    ASSERT_TRUE(c.DropoffEnabled().Boolean());
    ASSERT_EQ(c.DropoffRange().Float(), 0.2f);
    ASSERT_EQ(c.DropoffMode().Enumeration(), 0) << "CurveDropoff";
    // 0.15 along the curve is t = 0.75 of the range: (1/4)^3 + 3 (3/4)(1/4)^2.
    const float expected[6] = {0.0f, 0.15625f, 1.0f, 0.15625f, 0.0f, 0.0f};
    const XColour base(0.75f, 0.0f, 0.75f, 1.0f);
    const XColour& picked = XScene::PrimarySelectionColour;
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const float w = c.Weight(scene(), object, k, XTrajectoryController::ControlPoint);
        EXPECT_NEAR(w, expected[k], 1e-3f);
        if (expected[k] == 0.0f) {
            EXPECT_EQ(w, 0.0f) << "beyond the range";
        }
        XColour colour;
        c.RenderColour(scene(), object, picked, k, colour, XTrajectoryController::ControlPoint);
        EXPECT_FLOAT_EQ(colour.Red, (1 - w) * base.Red + w * picked.Red);
        EXPECT_FLOAT_EQ(colour.Green, (1 - w) * base.Green + w * picked.Green);
        EXPECT_FLOAT_EQ(colour.Blue, (1 - w) * base.Blue + w * picked.Blue);
        EXPECT_FLOAT_EQ(colour.Alpha, 1.0f);
        // A tangent point weighs what its key weighs.
        EXPECT_EQ(c.Weight(scene(), object, 2 * k + 1, XTrajectoryController::TangentsPoint), w);
    }
    expectNear(c.SubObjectToolFrame(scene(), object, 0.01f).Translation(), XVector3(0.3f, 0, 0));
}

TEST_F(TrajectoryControllerTest, ScaleStepsCountFromTheGestureStart)
{
    // The same gesture once with steps 2 then 3, once with 3 alone.
    std::vector<std::vector<XVector3>> results;
    for (const std::vector<float>& steps : {std::vector<float>{2.0f, 3.0f}, std::vector<float>{3.0f}}) {
        XTrajectory t = makeRow();
        pick(t, 1, {2, 3});
        scaleGesture(steps);
        results.push_back(keyPoints(t));
        EXPECT_NEAR(position(t, 3).X(), 0.375f + 3.0f * 0.075f, 1e-4f) << "key 3 lies 0.075 from the pivot";
    }
    expectSamePoints(results[0], results[1]);
}

TEST_F(TrajectoryControllerTest, RotationsSwirlAboutTheManipulatorOrBendTowardsTheChosenTip)
{
    const XVector3 axis(0.0f, 0.0f, 1.0f);
    const float angle = 0.5f;
    const XVector3 angles = XMatrix(axis, angle).RotationEulerAngles();
    struct Case {
        const char* what;
        int mode, side;
    };
    std::vector<std::vector<XVector3>> bends;
    for (const Case& c : {Case{"swirl", XTrajectoryController::Swirl, XTrajectoryController::EndTip},
                          Case{"bend at the start", XTrajectoryController::Bend, XTrajectoryController::StartTip},
                          Case{"bend at the end", XTrajectoryController::Bend, XTrajectoryController::EndTip}}) {
        SCOPED_TRACE(c.what);
        XTrajectory turned = makeRow();
        XTrajectory direct = makeRow();
        controller(turned).RotationMode().SetEnumeration(c.mode);
        controller(turned).BentSide().SetEnumeration(c.side);
        XTrajectoryController& ctl = pick(turned, 1, {2, 3});
        scene().SetActiveTool(XSceneSettings::RotateToolIndex);
        const XMatrix pivot = scene().ActiveToolFrame();
        expectNear(pivot.Translation(), XVector3(0.375f, 0, 0));
        const std::vector<XVector3> before = keyPoints(turned);
        edit([&] { ctl.onRotateToolRun(scene(), object, axis, angle); });

        KQutils::Vector<float> weights;
        direct.ComputeTranslationWeights({2, 3}, XDropOff(0.2f), weights);
        if (c.mode == XTrajectoryController::Swirl)
            direct.RotateTranslationKeyframePosition_interactive(weights, pivot, angles);
        else
            direct.BendTranslationKeyframePosition_interactive(weights, angles,
                                                               c.side == XTrajectoryController::EndTip);
        expectSamePoints(keyPoints(turned), keyPoints(direct));
        EXPECT_NE(keyPoints(turned), before);
        if (c.mode == XTrajectoryController::Bend)
            bends.push_back(keyPoints(turned));
    }
    ASSERT_EQ(bends.size(), 2u);
    EXPECT_NE(bends[0], bends[1]) << "the two tips bend differently";
}

TEST_F(TrajectoryControllerTest, WithoutDropOffRotatingAndScalingChangeNothing)
{
    XTrajectory t = makeRow();
    controller(t).DropoffEnabled().SetBoolean(false);
    XTrajectoryController& c = pick(t, 1, {2, 3});
    const std::vector<XVector3> before = keyPoints(t);
    edit([&] {
        c.onScaleToolEnter(scene(), object);
        c.onScaleToolRun(scene(), object, XVector3(3.0f, 3.0f, 3.0f));
        c.onRotateToolRun(scene(), object, XVector3(0.0f, 0.0f, 1.0f), 1.0f);
    });
    expectSamePoints(keyPoints(t), before);
}

/// A straight sampled path along y of length 4, seven timing handles one
/// time unit apart at arc lengths h / 6, and a sampled timing curve with a
/// key every third of a time unit at arc length t / 6.
class TrajectoryTimingControllerTest : public TrajectoryControllerTest {
protected:
    void SetUp() override
    {
        TrajectoryControllerTest::SetUp();
        timing = makeTimedStraightPath(t, XVector3(0, 1, 0));
        controller(t).DropoffEnabled().SetBoolean(false);
    }
    std::vector<float> outputs() const
    {
        KQutils::Vector<float> out;
        timing.KeyframeOutputValues().Floats(out);
        return {out.begin(), out.end()};
    }
    /// One timing gesture: entry, the steps (slide, scale), exit.
    void gesture(const std::vector<std::pair<float, float>>& steps)
    {
        scene().SetActiveTool(XSceneSettings::TimingToolIndex);
        XTimingTool tool = scene().TimingTool();
        tool.Enter();
        for (auto [slide, scale] : steps) {
            tool.Slide().SetFloat(slide);
            tool.Scale().SetFloat(scale);
            tool.Run();
        }
        tool.Exit();
    }

    XTrajectory t;
    XAnimation timing;
};

TEST_F(TrajectoryTimingControllerTest, SlidesAreAbsoluteFromTheGestureStartAndScalesPivotOnTheHandle)
{
    pick(t, 2, {3});
    const std::vector<float> start = outputs();
    gesture({{0.0f, 0.0f}});
    EXPECT_EQ(outputs(), start) << "a step of neither slide nor scale";

    gesture({{0.05f, 0.0f}, {0.1f, 0.0f}});
    const std::vector<float> twice = outputs();
    edit([&] { timing.KeyframeOutputValues().SetFloat(KQutils::Vector<float>(start.begin(), start.end())); });
    gesture({{0.1f, 0.0f}});
    EXPECT_EQ(outputs(), twice);
    EXPECT_NEAR(outputs()[9] - start[9], 0.1f, 1e-6f) << "the key on the handle";

    // The timing tool's frame put the pivot on handle 3 (arc length 0.5):
    // the key there stays, its neighbour (weight 7/9) moves away from it.
    edit([&] { timing.KeyframeOutputValues().SetFloat(KQutils::Vector<float>(start.begin(), start.end())); });
    gesture({{0.0f, 0.5f}});
    EXPECT_NEAR(outputs()[9], start[9], 1e-6f);
    EXPECT_NEAR(outputs()[10], start[10] + (start[10] - 0.5f) * (7 / 9.0f) * 0.5f, 1e-5f);
}

TEST_F(TrajectoryTimingControllerTest, ScaleStepsRestoreTheTimingThatSmartEditingRewrote)
{
    controller(t).DropoffEnabled().SetBoolean(true);
    pick(t, 1, {1, 2});
    const std::vector<float> start = outputs();
    const int undoSteps = scene().SceneGraph()->getUndoStackSize();
    scaleGesture({2.0f, 3.0f});
    const std::vector<float> twice = outputs();
    const std::vector<XVector3> twiceKeys = keyPoints(t);
    ASSERT_NE(twice, start) << "the longer path changed the timing";
    undoTo(undoSteps);
    ASSERT_EQ(outputs(), start);
    scaleGesture({3.0f});
    const std::vector<float> once = outputs();
    ASSERT_EQ(once.size(), twice.size());
    for (std::size_t k = 0; k < once.size(); ++k)
        EXPECT_NEAR(once[k], twice[k], 1e-6f) << k;
    expectSamePoints(keyPoints(t), twiceKeys);
}

TEST_F(TrajectoryTimingControllerTest, TheTimingFramePointsAlongTheTravelEvenAtTheEnd)
{
    edit([&] { t.SetTranslation(XVector3(1.0f, 0.0f, 0.0f)); });
    struct Case {
        int handle;
        XVector3 place;
    };
    for (const Case& c : {Case{3, XVector3(1, 2, 0)}, Case{6, XVector3(1, 4, 0)}}) {
        SCOPED_TRACE(c.handle);
        XTrajectoryController& controller = pick(t, 2, {c.handle});
        const XMatrix frame = controller.SubObjectToolFrame(scene(), object, XScene::SubObjectFrameStep);
        expectNear(frame.Translation(), c.place, 1e-4f);
        expectNear(frame.XAxis(), XVector3(0, 1, 0), 1e-4f);
        EXPECT_TRUE(controller.SubObjectToolFrameWorldAligned(scene(), object, 0.01f).IsEqual(frame));
    }
}

} // namespace trajectory_controller_test
} // namespace KQX::test
