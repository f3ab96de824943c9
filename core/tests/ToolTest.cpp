// The interactive tools and the object controllers: collecting the
// selection, running only in interactive mode, the select tool's modes,
// the orientations of a move step, cumulative scaling from the cached entry
// state, the timing step's arguments, and the default controller's answers.

#include "core/tests/SceneTreeFixture.h"
#include "core/tests/RenderViewportProbe.h"

#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTool.h"
#include "scenegraph/nodetypes/GroupNodes.h"

#include <numbers>
#include <utility>
#include <vector>

namespace KQX::test {
namespace tool_test {
// Runs the interactive tools against a small scene and checks what they do to the selection, the
// transforms and the tool frame. Most tests follow the same path: select objects, let Enter
// collect them and their controllers, write the step into the tool's attributes, then call Run,
// which hands the step to the controllers. Enter has to follow the selection and any controller
// registration, since it takes both as they are at that moment. A recording controller takes the
// place of the default one where a test needs to see the arguments of a call instead of its
// effect.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

void expectVector(const XVector3& v, float x, float y, float z)
{
    // Exact equality would fail after a quarter turn, because the cosine of a float half pi is a
    // tiny number and not zero.
    EXPECT_NEAR(v.X(), x, 1e-5f);
    EXPECT_NEAR(v.Y(), y, 1e-5f);
    EXPECT_NEAR(v.Z(), z, 1e-5f);
}

/// Opens the scene's protected cache loading to the tests, standing in for
/// the start of a manipulation.
struct ManipulationCaches : XScene {
    using XScene::loadTransformCache;
};

/// A controller that records the timing steps and answers a fixed weight.
class RecordingController : public XObjectController {
public:
    // A weight other than 0 lets a test tell this controller's answer from the 0 that a tool gives
    // without a controller.
    float Weight(XScene&, XObject&, int, int) const override { return 0.25f; }
    void UpdateWeights(XScene&, XObject&) override { ++weightUpdates; }
    // Mode 1 is accepted on top of object mode 0, so a selection can enter a sub-object mode with
    // this controller registered.
    bool SupportsEditMode(int mode) const override { return mode <= 1; }
    std::vector<std::pair<float, float>> timingSteps;
    int weightUpdates = 0;
    int subObjectMoves = 0;

protected:
    // Counts the step and moves nothing, so an object that stays in place shows that the object
    // handler was not run as well.
    void onMoveToolRunSubObject(XScene&, XObject&, const XVector3&) override { ++subObjectMoves; }
    void onTimingToolRunObject(XScene&, XObject&, float slide, float scale) override
    {
        timingSteps.emplace_back(slide, scale);
    }
};

// Prepares a scene in which physics bodies can be created as the shape children of transforms, and
// gives the tests short ways to reach the selection and the transform caches.
class ToolTest : public SceneTreeFixture {
protected:
    void SetUp() override
    {
        SceneTreeFixture::SetUp();
        scene().CoreModule().Register(new XPhysicsBodyDef);
    }
    XTransform transform(const std::wstring& name)
    {
        XTransform t(scene().CreateObject(XTransform::TypeID));
        t.SetName(name);
        return t;
    }
    XSelection selection() { return scene().Selection(); }
    // Naming the member through the derived struct passes the access check, while the pointer's
    // type still belongs to XScene, so it can be called on the plain scene without a cast.
    void loadCaches() { (scene().*(&ManipulationCaches::loadTransformCache))(); }
};

TEST_F(ToolTest, EnterCollectsEachSelectedObjectOnceWithoutTheRoot)
{
    XMoveTool tool = scene().MoveTool();
    // With nothing selected there is no first controller to ask, so the weight is 0 and updating
    // the weights must simply return.
    tool.Enter();
    EXPECT_TRUE(tool.Objects().empty());
    EXPECT_EQ(tool.ToolWeight(0, 0), 0.0f);
    tool.UpdateToolWeights();

    const XTransform a = transform(L"a");
    const XTransform b = transform(L"b");
    {
        XChangeBlock block(scene(), L"select");
        // Writing to the node's entity list directly puts the origin and a second entry for a into
        // the selection, whatever XSelection's own methods would do with them. The cast is
        // unchecked and relies on the selection's node being a group node.
        auto& entities = static_cast<sg::GroupNode*>(selection().getNode())->getEntities();
        for (const XObject& object : {XObject(scene().Origin()), XObject(a), XObject(b), XObject(a)})
            entities.add(object.getNode(), false);
    }
    ASSERT_EQ(selection().Count(), 4);
    tool.Enter();
    // Four entries, origin, a, b and a, shrink to two: the origin is dropped, and the repeated a
    // keeps its first place.
    ASSERT_EQ(tool.Objects().size(), 2u);
    EXPECT_EQ(tool.Objects()[0], a);
    EXPECT_EQ(tool.Objects()[1], b);
    // The controllers run parallel to the objects, so the same index refers to the same object in
    // both lists.
    EXPECT_EQ(tool.Controllers()[0], scene().FindObjectController(a));

    // A second Enter rebuilds from the present selection.
    selection().Select(b);
    tool.Enter();
    ASSERT_EQ(tool.Objects().size(), 1u);
    EXPECT_EQ(tool.Objects()[0], b);
    const XMoveTool copy = tool;
    EXPECT_EQ(copy.Objects().size(), 1u) << "a copy keeps the lists";
}

TEST_F(ToolTest, WeightsComeFromTheFirstObjectsController)
{
    XTransform a = transform(L"a");
    auto* recording = new RecordingController;
    // Registered before Enter, which looks the controller up. The test goes on reading through the
    // raw pointer, so the controller must stay alive in the scene until the test ends.
    scene().Register(a.SgNodeTypeID(), recording);
    selection().Select(a);
    XRotateTool tool = scene().RotateTool();
    tool.Enter();
    EXPECT_EQ(recording->weightUpdates, 1) << "Enter updates the weights";
    EXPECT_EQ(tool.ToolWeight(3, 1), 0.25f);
    // The select tool has not been entered, so it answers 0 although the selected object's
    // controller would say 0.25.
    EXPECT_EQ(scene().SelectTool().ToolWeight(3, 1), 0.0f);
}

TEST_F(ToolTest, RunOutsideInteractiveModeChangesNothingAndOpensNoBlock)
{
    XTransform a = transform(L"a");
    selection().Select(a);
    XMoveTool tool = scene().MoveTool();
    tool.TranslationX().SetFloat(1.0f);
    tool.Enter();
    scene().Play();
    // The probe is made after Play, so repaints caused by the selection or by the start of
    // playback are not in its count.
    RenderViewportProbe view(scene());
    tool.Run();
    // Checked before Stop, so that a repaint caused by leaving playback cannot be mistaken for one
    // from the run.
    EXPECT_EQ(view.repaints, 0);
    scene().Stop();
    expectVector(a.LocalTranslation(), 0.0f, 0.0f, 0.0f);

    const int repaintsBefore = view.repaints;
    // No second Enter is needed: the collected lists last through playback. Ending at 1 and not 2
    // also shows that the earlier run left no pending step.
    tool.Run();
    expectVector(a.LocalTranslation(), 1.0f, 0.0f, 0.0f);
    expectVector(scene().ActiveToolFrame().Translation(), 1.0f, 0.0f, 0.0f);
    EXPECT_GT(view.repaints, repaintsBefore) << "an interactive run repaints the views";
}

TEST_F(ToolTest, SelectToolAppliesPicksByMode)
{
    XTransform a = transform(L"a");
    XTransform b = transform(L"b");
    XObject shape = scene().CreateObject(XPhysicsBody::TypeID, a);
    XSelectTool tool = scene().SelectTool();
    // Replaces the whole pick list before each run; without the Clear, the ids of earlier picks
    // would be applied again. Enter is not called, as the select tool works from these ids.
    auto pick = [&](int mode, std::vector<int> ids) {
        tool.SelectionMode().SetInteger(mode);
        tool.Items().Clear();
        for (int id : ids)
            tool.Items().AddInteger(id);
        tool.Run();
    };

    // The shape comes first in the list, so the transform wins by its kind and not by its
    // position.
    pick(0, {shape.ObjectID(), a.ObjectID()});
    EXPECT_EQ(selection().Count(), 1);
    EXPECT_TRUE(selection().IsSelected(a)) << "the transform wins over its shape";
    pick(0, {shape.ObjectID()});
    EXPECT_TRUE(selection().IsSelected(shape)) << "shapes alone are selected";
    EXPECT_EQ(selection().Count(), 1);

    // Mode 1 adds to the selection: the shape stays, a joins it, and the id -7 adds nothing, which
    // makes two.
    pick(1, {a.ObjectID(), -7});
    EXPECT_EQ(selection().Count(), 2);
    // Mode 2 toggles each pick: a was selected and goes out, b was not and comes in, so the
    // selection is now the shape and b.
    pick(2, {a.ObjectID(), b.ObjectID()});
    EXPECT_FALSE(selection().IsSelected(a));
    EXPECT_TRUE(selection().IsSelected(b));

    pick(3, {a.ObjectID()});
    EXPECT_TRUE(scene().DynamicSelection().IsSelected(a));
    EXPECT_FALSE(selection().IsSelected(a)) << "mode 3 leaves the ordinary selection";
    EXPECT_EQ(selection().Count(), 2);
    // A second pick in mode 3 replaces the dynamic selection instead of adding to it.
    pick(3, {b.ObjectID()});
    EXPECT_FALSE(scene().DynamicSelection().IsSelected(a));
    EXPECT_TRUE(scene().DynamicSelection().IsSelected(b));
}

TEST_F(ToolTest, MoveStepsRunInWorldOrAlongEachObjectsAxes)
{
    XTransform a = transform(L"a");
    XTransform b = transform(L"b");
    // The quarter turn about z points a's x axis along world +y, and the one about y points b's x
    // axis along world -z. The different directions make a step along object axes distinct from a
    // world step.
    a.SetRotationAxisAngle(XVector3(0.0f, 0.0f, 1.0f), kHalfPi);
    b.SetRotationAxisAngle(XVector3(0.0f, 1.0f, 0.0f), kHalfPi);
    selection().Select(a).Append(b);
    XMoveTool tool = scene().MoveTool();
    tool.Enter();
    tool.TranslationX().SetFloat(2.0f);

    tool.Run();
    expectVector(a.WorldTranslation(), 2.0f, 0.0f, 0.0f);
    expectVector(b.WorldTranslation(), 2.0f, 0.0f, 0.0f);

    // Along the manipulator's x axis, run along each object's own x axis.
    tool.Orientation().SetEnumeration(ObjectToolOrientation);
    // The same step of 2 now adds (0, 2, 0) to a and (0, 0, -2) to b, on top of the 2 along world
    // x from the first run.
    tool.Run();
    expectVector(a.WorldTranslation(), 2.0f, 2.0f, 0.0f);
    expectVector(b.WorldTranslation(), 2.0f, 0.0f, -2.0f);

    // A turned manipulator: a world step along its x axis is one unit along
    // it. (Every commit puts the manipulator back on the selection, so it is
    // turned after the step's values are written.)
    tool.TranslationX().SetFloat(0.0f);
    tool.TranslationY().SetFloat(1.0f);
    // In the turned frame, world +y is the manipulator's x axis, so the step (0, 1, 0) becomes (1,
    // 0, 0) and is run along a's x axis, taking a from (2, 2, 0) to (2, 3, 0). Without that
    // conversion the step would follow a's y axis, world -x, and end at (1, 2, 0).
    scene().RotateActiveTool(kHalfPi, XVector3(0.0f, 0.0f, 1.0f));
    tool.Run();
    expectVector(a.WorldTranslation(), 2.0f, 3.0f, 0.0f);
}

TEST_F(ToolTest, ControllersEditTheTransformThatCarriesTheObject)
{
    XTransform a = transform(L"a");
    XObject shape = scene().CreateObject(XPhysicsBody::TypeID, a);
    XObject settings = scene().SceneSettings();
    // A transform answers for itself, a shape is answered by its parent transform, and an object
    // without a transform gives an invalid handle that callers must test.
    EXPECT_EQ(XObjectController::AsTransform(a), a);
    EXPECT_EQ(XObjectController::AsTransform(shape), a);
    EXPECT_FALSE(XObjectController::AsTransform(settings).IsValid());

    XObjectController* controller = scene().FindObjectController(shape);
    ASSERT_NE(controller, nullptr);
    controller->onMoveToolRun(scene(), shape, XVector3(0.0f, 1.0f, 0.0f));
    expectVector(a.WorldTranslation(), 0.0f, 1.0f, 0.0f);
    // The settings object has no transform to move, so this call only has to return; the rotation
    // after it works on the shape as usual.
    controller->onMoveToolRun(scene(), settings, XVector3(0.0f, 1.0f, 0.0f));
    controller->onRotateToolRun(scene(), shape, XVector3(0.0f, 0.0f, 1.0f), kHalfPi);
    expectVector(a.WorldMatrix().Matrix().XAxis(), 0.0f, 1.0f, 0.0f);

    for (auto [mode, supported] : {std::pair{0, true}, {1, false}, {2, false}}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(controller->SupportsEditMode(mode), supported);
    }
    // Starts at half grey and half alpha, so that opaque black can only come from the call.
    XColour colour(0.5f, 0.5f, 0.5f, 0.5f);
    controller->RenderColour(scene(), shape, XColour(1.0f, 0.0f, 0.0f, 1.0f), 0, colour, 0);
    EXPECT_EQ(colour.Red + colour.Green + colour.Blue, 0.0f);
    EXPECT_EQ(colour.Alpha, 1.0f);
    EXPECT_TRUE(controller->SubObjectToolFrame(scene(), shape, 0.01f).IsIdentity());
}

TEST_F(ToolTest, ScaleStepsApplyToTheScaleTheGestureBeganWith)
{
    XTransform a = transform(L"a");
    XTransform uncached = transform(L"uncached");
    selection().Select(a);
    // Loaded while only a is selected, so the object appended afterwards has no cached entry
    // state.
    loadCaches();
    selection().Append(uncached);

    XScaleTool tool = scene().ScaleTool();
    tool.Enter();
    // Each factor multiplies the cached scale of 1, not the current one: the steps give 2 and then
    // 3, where compounding would give 6.
    for (float factor : {2.0f, 3.0f}) {
        tool.ScaleX().SetFloat(factor);
        tool.ScaleY().SetFloat(factor);
        tool.ScaleZ().SetFloat(factor);
        tool.Run();
    }
    expectVector(a.LocalScale(), 3.0f, 3.0f, 3.0f);
    // Without a cached state there is no scale to start from, and the object is left as it was.
    expectVector(uncached.LocalScale(), 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(scene().Controller().getRelativeScale().x, 3.0f);

    // A factor of 1 returns to the starting scale; applied to the current scale it would have left
    // 3.
    tool.ScaleX().SetFloat(1.0f);
    tool.ScaleY().SetFloat(1.0f);
    tool.ScaleZ().SetFloat(1.0f);
    tool.Run();
    expectVector(a.LocalScale(), 1.0f, 1.0f, 1.0f);
}

TEST_F(ToolTest, TimingStepsHandSlideFirstThenScale)
{
    XTransform a = transform(L"a");
    auto* recording = new RecordingController;
    scene().Register(a.SgNodeTypeID(), recording);
    selection().Select(a);
    XTimingTool tool = scene().TimingTool();
    tool.Enter();
    tool.Slide().SetFloat(0.5f);
    tool.Scale().SetFloat(0.0f);
    tool.Run();
    // Slide is set back to 0, or the second step would carry the earlier 0.5 along with the scale.
    tool.Slide().SetFloat(0.0f);
    tool.Scale().SetFloat(2.0f);
    tool.Run();
    // Each step has one value at zero, so swapped arguments would show up as (0, 0.5) and (2, 0).
    const std::vector<std::pair<float, float>> expected{{0.5f, 0.0f}, {0.0f, 2.0f}};
    EXPECT_EQ(recording->timingSteps, expected);
}

TEST_F(ToolTest, NewToolsHoldTheirDefaults)
{
    EXPECT_EQ(scene().SelectTool().SelectionMode().Integer(), 0);
    EXPECT_EQ(scene().MoveTool().Orientation().Enumeration(), XMoveTool::DefaultOrientation);
    expectVector(scene().RotateTool().RotationAxis().Vector(), 1.0f, 0.0f, 0.0f);
    // This scale is a factor, so its neutral value is 1, while the timing tool's scale starts at
    // 0.
    EXPECT_EQ(scene().ScaleTool().ScaleY().Float(), 1.0f);
    EXPECT_EQ(scene().TimingTool().Scale().Float(), 0.0f);
    EXPECT_FALSE(scene().MoveTool().SupportsDeletion());
    EXPECT_FALSE(scene().MoveTool().SupportsSelection());
}

TEST_F(ToolTest, SubObjectModesFollowTheControllerAndTakeTheSubObjectHandlers)
{
    XTransform a = transform(L"a");
    selection().Select(a);
    selection().SetEditMode(1);
    EXPECT_EQ(selection().EditMode(), 0) << "the default controller offers object mode only";

    auto* recording = new RecordingController;
    // The new registration takes over for this node type at once, so the same request that was
    // refused above now succeeds.
    scene().Register(a.SgNodeTypeID(), recording);
    selection().SetEditMode(1);
    ASSERT_EQ(selection().EditMode(), 1);
    XMoveTool tool = scene().MoveTool();
    tool.Enter();
    tool.TranslationY().SetFloat(1.0f);
    tool.Run();
    // In a sub-object mode Run goes to the sub-object handler. The object handler, which this
    // controller does not override, would have moved a to (0, 1, 0).
    EXPECT_EQ(recording->subObjectMoves, 1);
    expectVector(a.LocalTranslation(), 0.0f, 0.0f, 0.0f);
}

} // namespace tool_test
} // namespace KQX::test
