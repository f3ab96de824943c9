// The scene's side of manipulation: choosing the tool by name and index,
// toggling its orientation, showing the manipulator with a selection, the controller's reports turned into tool runs (and the timing
// ratio's division by a previous scale of 0), entering and leaving a
// manipulation, the weights and the edit-mode request.

#include "core/tests/SceneTreeFixture.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XSelection.h"

#include <cmath>
#include <string>
#include <vector>

namespace KQX::test {
namespace scene_tools_test {

/// Offers sub-object mode 1 for every object.
class SubObjectController : public XObjectController {
public:
    // The comparison has no lower bound, so 0 and negative modes are accepted as well as 1, and 2
    // is the first mode refused.
    bool SupportsEditMode(int mode) const override { return mode <= 1; }
};

/// Opens the scene's protected steps to the tests.
struct OpenScene : XScene {
    using XScene::TransformCache;
};

// The active tool lives in two places: the enumeration in the scene's settings, read by
// storedTool(), and the index held by the manipulator's controller. The accessors ask the scene
// afresh on each call, so a test can change one side and compare it with the other without holding
// a stale value.
class SceneToolsTest : public SceneTreeFixture {
protected:
    sg::Controller& controller() { return scene().Controller(); }
    int storedTool() { return scene().SceneSettings().ActiveTool().Enumeration(); }
    sg::Scene* graph() { return scene().SceneGraph(); }
    int undoSteps() { return scene().SceneGraph()->getUndoStackSize(); }
};

TEST_F(SceneToolsTest, ToolsAreChosenByExactNameOrIndexInSettingsAndController)
{
    struct Case {
        std::wstring name;
        int expected;
    };
    // The loop below starts from tool 1 so that a name which matches nothing can be told from one
    // that selects tool 0.
    scene().SetActiveTool(1u);
    // The order of the rows matters, because a name that is not an exact match leaves the tool as
    // it was. "movetool" expects the 1 set above, and "Move" expects the 3 left by "MoveTool"
    // before it. Moving either row changes its expected value.
    const Case cases[] = {
        {L"movetool", 1}, {L"MoveTool", 3}, {L"Move", 3}, {L"TimingTool", 6}, {L"NullTool", 0}, {L"CameraTool", 2},
    };
    for (const Case& c : cases) {
        scene().SetActiveTool(c.name);
        EXPECT_EQ(storedTool(), c.expected) << c.name;
        EXPECT_EQ(controller().getActiveToolIndex(), c.expected) << c.name;
        EXPECT_EQ(scene().ActiveToolName(), XScene::ToolName(c.expected)) << c.name;
    }
    // Index 5 is accepted and 7 is ignored, so the tool stays at 5 and is not clamped to a nearby
    // entry or reset to 0.
    scene().SetActiveTool(5u);
    scene().SetActiveTool(7u);
    EXPECT_EQ(scene().ActiveToolIndex(), 5);
    EXPECT_EQ(scene().ActiveToolName(), L"ScaleTool");
    // A stored value outside the table reads as "NullTool" by name.
    scene().SceneSettings().ActiveTool().SetEnumeration(9);
    EXPECT_EQ(scene().ActiveToolName(), L"NullTool");
}

TEST_F(SceneToolsTest, OrientationTogglesOnlyForMoveAndRotate)
{
    // With the scale tool active the toggle must not reach the move tool, whose orientation stays
    // at 2. The active orientation then reads 0, because the scale tool has none of its own to
    // offer.
    scene().SetActiveTool(L"ScaleTool");
    scene().MoveTool().Orientation().SetEnumeration(2);
    scene().ToggleActiveToolOrientation();
    EXPECT_EQ(scene().MoveTool().Orientation().Enumeration(), 2);
    EXPECT_EQ(scene().ActiveToolOrientation(), 0u);

    scene().SetActiveTool(L"MoveTool");
    EXPECT_EQ(scene().ActiveToolOrientation(), 2u);
    // Starting from 2, the first toggle gives 1, and after that the value swaps between 1 and 0.
    // The toggle therefore never brings 2 back; only setting the enumeration does.
    const int expected[] = {1, 0, 1};
    for (int orientation : expected) {
        scene().ToggleActiveToolOrientation();
        EXPECT_EQ(scene().ActiveToolOrientation(), static_cast<unsigned>(orientation));
    }
    scene().SetActiveTool(L"RotateTool");
    // The rotate tool keeps its own orientation, so it is set here rather than inherited from the
    // move tool's last toggle. Toggling takes it from 1 to 0.
    scene().RotateTool().Orientation().SetEnumeration(1);
    scene().ToggleActiveToolOrientation();
    EXPECT_EQ(scene().RotateTool().Orientation().Enumeration(), 0);
}

TEST_F(SceneToolsTest, ManipulatorIsShownOnlyWithASelection)
{
    // Where it is placed is the selection's tool frames' business.
    scene().Selection().Clear();
    // The manipulator is made visible by hand first, so the update has something to turn off when
    // it finds the selection empty.
    controller().setVisibility(true);
    scene().UpdateActiveToolTransform();
    EXPECT_FALSE(controller().isVisible());

    XTransform a(make(L"a"));
    a.Attribute(L"TranslationX").SetFloat(3.0f);
    scene().SetActiveTool(L"MoveTool");
    // Nothing calls UpdateActiveToolTransform() here: selecting is enough to show the manipulator
    // and to move the tool frame to the object's x of 3.
    scene().Selection().Select(a);
    EXPECT_TRUE(controller().isVisible()) << "the selection's commit places it";
    EXPECT_NEAR(scene().ActiveToolFrame().Translation().X(), 3.0f, 1e-5f);
    // Deleting the selected object also empties the selection, which hides the manipulator again
    // without a further call.
    scene().DeleteSelection();
    EXPECT_FALSE(scene().Selection().HasSelection());
    EXPECT_FALSE(controller().isVisible());
}

TEST_F(SceneToolsTest, TimingScaleReportsGiveTheRatioToThePreviousReport)
{
    scene().SetActiveTool(L"TimingTool");
    // Entering sets the remembered scale to 1, which the first report is measured against. The
    // last lines of the test check that same reset.
    scene().onControllerScaleEnter(graph());
    struct Step {
        float y;
        float scale;
    };
    // A report after a y of 0 has no finite ratio and reports no change.
    const Step steps[] = {{2.0f, 1.0f}, {3.0f, 0.5f}, {0.0f, -1.0f}, {5.0f, 0.0f}, {10.0f, 1.0f}};
    // Each result is the new y divided by the previous y, minus 1: 2/1 - 1 = 1, 3/2 - 1 = 0.5 and
    // 0/3 - 1 = -1. The 5 follows a 0, so it gives 0, but it is still remembered, and so the last
    // step gives 10/5 - 1 = 1.
    for (const Step& step : steps) {
        scene().onControllerScale(graph(), KQP::Vector3{1.0f, step.y, 1.0f});
        const float scale = scene().TimingTool().Scale().Float();
        EXPECT_TRUE(std::isfinite(scale)) << step.y;
        EXPECT_FLOAT_EQ(scale, step.scale) << step.y;
        // A scale report leaves the slide at 0, so one run of the timing tool either scales or
        // slides.
        EXPECT_EQ(scene().TimingTool().Slide().Float(), 0.0f);
        EXPECT_EQ(scene().ControllerScale().Y(), step.y);
    }
    scene().onControllerScaleEnter(graph());
    EXPECT_EQ(scene().ControllerScale().Y(), 1.0f);
}

TEST_F(SceneToolsTest, ReportsRunOnlyTheToolsTheyConcern)
{
    scene().SetActiveTool(L"ScaleTool");
    scene().onControllerScale(graph(), KQP::Vector3{2.0f, 3.0f, 4.0f});
    EXPECT_EQ(scene().ScaleTool().ScaleZ().Float(), 4.0f);

    scene().SetActiveTool(L"RotateTool");
    // The count is taken after the tool change, so the comparison below covers the translation
    // report alone. With the rotate tool active that report must neither reach the move tool nor
    // add an undo step.
    const int before = undoSteps();
    scene().onControllerTranslation(graph(), KQP::Vector3{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(scene().MoveTool().TranslationX().Float(), 0.0f);
    EXPECT_EQ(undoSteps(), before);

    // A rotation report runs the rotate tool whatever tool is active.
    scene().SetActiveTool(L"MoveTool");
    // This form passes the angle and the axis separately.
    scene().onControllerRotation(graph(), 0.5f, KQP::Vector3{0.0f, 1.0f, 0.0f});
    EXPECT_FLOAT_EQ(scene().RotateTool().RotationAngle().Float(), 0.5f);
    // This form packs both into one vector whose length is the angle and whose direction is the
    // axis: (0, 0, 0.25) becomes 0.25 about (0, 0, 1).
    scene().onControllerRotation(graph(), KQP::Vector3{0.0f, 0.0f, 0.25f}, 0);
    EXPECT_NEAR(scene().RotateTool().RotationAngle().Float(), 0.25f, 1e-5f);
    EXPECT_NEAR(scene().RotateTool().RotationAxis().Vector().Z(), 1.0f, 1e-5f);

    // Move: the translation; timing: the slide along the manipulator's x
    // axis, here turned a quarter about z so that world y is its x.
    scene().onControllerTranslation(graph(), KQP::Vector3{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(scene().MoveTool().TranslationY().Float(), 2.0f);
    scene().SetActiveTool(L"TimingTool");
    XMatrix turned;
    turned.SetRotationAxisAngle(XVector3(0.0f, 0.0f, 1.0f), 1.5707964f);
    controller().setCurrentTransform(turned.AsMatrix());
    scene().onControllerTranslation(graph(), KQP::Vector3{0.0f, 2.0f, 0.0f});
    // The movement of 2 along world y lies wholly on the turned x axis, so the slide has size 2.
    // Its sign depends on which way the quarter turn goes, and the test leaves that open by taking
    // the absolute value.
    EXPECT_NEAR(std::fabs(scene().TimingTool().Slide().Float()), 2.0f, 1e-5f);
    EXPECT_EQ(scene().TimingTool().Scale().Float(), 0.0f);

    std::vector<int> items = {4, 7};
    std::vector<int> subItems = {1};
    scene().onControllerReportSelection(graph(), items, subItems, 2);
    KQutils::Vector<int> stored;
    scene().SelectTool().Items().Integers(stored);
    // The items are copied into a std::vector only so that they can be compared with the list that
    // was reported.
    EXPECT_EQ(std::vector<int>(stored.begin(), stored.end()), items);
    EXPECT_EQ(scene().SelectTool().SelectionMode().Integer(), 2);
}

TEST_F(SceneToolsTest, EnterAndExitOfManipulatingToolsOnlyLoadAndClearTheCaches)
{
    const XObject a = make(L"a");
    scene().Selection().Select(a);
    // TransformCache is protected in XScene. OpenScene's using declaration makes the name
    // accessible, and the member pointer it yields can be applied to the ordinary scene object.
    // The result is bound by reference, so the checks below see the cache as it changes.
    const auto& cache = (scene().*(&OpenScene::TransformCache))();
    const KQP::Vector3 dragged(2.0f, 3.0f, 4.0f);
    const KQP::Vector3 unit(1.0f, 1.0f, 1.0f);
    // Exact comparison is enough here, since the expected scales are assigned values and not
    // computed ones.
    const auto scaleIs = [this](const KQP::Vector3& expected) {
        const KQP::Vector3& scale = controller().getRelativeScale();
        return scale.x == expected.x && scale.y == expected.y && scale.z == expected.z;
    };
    // A scale other than 1 serves as a marker: while it survives, no reset has taken place.
    controller().setRelativeScale(dragged);
    // Tools 0, 1 and 2 do not count as manipulating, so entering with them must neither fill the
    // cache nor touch the scale.
    for (int tool : {0, 1, 2}) {
        scene().onControllerEnter(graph(), tool, 0, false, false, false);
        EXPECT_TRUE(cache.empty()) << tool;
        EXPECT_TRUE(scaleIs(dragged)) << tool;
    }
    // Tool 3 loads the cache with the selected object and hands that object to the move and timing
    // tools alike, although only one tool was entered.
    scene().onControllerEnter(graph(), 3, 0, false, false, false);
    EXPECT_EQ(cache.count(a.ObjectID()), 1u);
    EXPECT_EQ(scene().MoveTool().Objects().size(), 1u);
    EXPECT_EQ(scene().TimingTool().Objects().size(), 1u);
    EXPECT_TRUE(scaleIs(unit)) << "entering resets the scale";
    // The marker is set again because entering has just reset it. Leaving with tool 2 must then
    // keep both the marker and the cache, and leaving with tool 3 must clear both.
    controller().setRelativeScale(dragged);
    scene().onControllerExit(graph(), 2, 0);
    EXPECT_FALSE(cache.empty());
    EXPECT_TRUE(scaleIs(dragged));
    scene().onControllerExit(graph(), 3, 0);
    EXPECT_TRUE(cache.empty());
    EXPECT_TRUE(scaleIs(unit)) << "leaving resets the scale";
}

TEST_F(SceneToolsTest, CancelRollsBackTheOpenBlockForManipulatingToolsOnly)
{
    const XObject a = make(L"a");
    // The block is deliberately left open, since an open block is what the cancel rolls back.
    // Cancelling with tool 2 keeps the 5, and cancelling with tool 3 returns the attribute to 0.
    scene().BeginChangeBlock();
    a.Attribute(L"TranslationX").SetFloat(5.0f);
    scene().onControllerCancel(graph(), 2, 0);
    EXPECT_EQ(a.Attribute(L"TranslationX").Float(), 5.0f);
    scene().onControllerCancel(graph(), 3, 0);
    EXPECT_EQ(a.Attribute(L"TranslationX").Float(), 0.0f);
}

TEST_F(SceneToolsTest, WeightsAndEditModeRequestFollowTheSelection)
{
    const XObject a = make(L"a");
    scene().Register(-1, new SubObjectController);
    scene().Selection().Select(a);
    scene().SetActiveTool(L"SelectTool");
    scene().ChangeEditMode(1);
    // Only sub-object 2 is appended, so it weighs 1 and its neighbour 1 weighs 0.
    scene().Selection().AppendSubObject(2);
    EXPECT_EQ(scene().ActiveToolWeight(2, 0), 1.0f);
    EXPECT_EQ(scene().ActiveToolWeight(1, 0), 0.0f);
    // The variable starts at -1, a value the checks never expect, so a request that answered true
    // without writing the mode would be noticed.
    int mode = -1;
    EXPECT_TRUE(scene().SceneGraph()->requestClientEditMode(mode));
    EXPECT_EQ(mode, 1);
    // Going back to mode 0 drops the selected sub-objects, and the next request reports the new
    // mode.
    scene().ChangeEditMode(0);
    EXPECT_EQ(scene().Selection().SubObjectCount(), 0);
    EXPECT_TRUE(scene().SceneGraph()->requestClientEditMode(mode));
    EXPECT_EQ(mode, 0);
}

TEST_F(SceneToolsTest, OpeningTheSceneReappliesTheStoredTool)
{
    scene().SetActiveTool(L"RotateTool");
    // The controller is changed behind the settings' back, so the two disagree until Open() copies
    // the stored tool, 4, into the controller.
    controller().setActiveToolIndex(0);
    scene().Open();
    EXPECT_EQ(controller().getActiveToolIndex(), 4);
    EXPECT_EQ(scene().ActiveToolIndex(), 4);
}

} // namespace scene_tools_test
} // namespace KQX::test
