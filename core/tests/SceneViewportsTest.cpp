// The viewport settings object and the scene's viewport operations: the
// defaults of a new scene, index validation, cameras and modes pushed into
// the render viewports, colour-mode names, the object-type filter as undo
// steps, and zoom to fit.

#include "core/tests/SceneTreeFixture.h"
#include "core/tests/RenderViewportProbe.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XRenderObject.h"
#include "scenegraph/nodetypes/CameraNode.h"

#include <memory>
#include <string>
#include <vector>

namespace KQX::test {
namespace scene_viewports_test {

// Tests compare the settings object, which holds one entry per viewport, with the state of the
// renderer's own viewports. settings() makes a new handle on each call, which matters where the
// number of handles is being tested.
class SceneViewportsTest : public SceneTreeFixture {
protected:
    XViewportSettings settings() { return scene().ViewportSettings(); }
    sg::Renderer& renderer() { return scene().Renderer(); }
    std::vector<std::wstring> hidden(int viewport)
    {
        // The filter holds one list of strings per viewport and names the types that are hidden,
        // so an empty list means that everything is shown.
        return settings().DisplayFilter().Attribute(viewport).Strings();
    }
    int undoSteps() { return scene().SceneGraph()->getUndoStackSize(); }
};

TEST_F(SceneViewportsTest, NewSceneHasTheDefaultSettingsOfFourViewports)
{
    const XViewportSettings s = settings();
    // A failed assertion ends the test here, since the reads below need a valid settings object.
    ASSERT_TRUE(s.IsValid());
    const wchar_t* cameras[] = {L"perspective", L"top", L"front", L"side"};
    for (int viewport = 0; viewport < XScene::ViewportCount; ++viewport) {
        EXPECT_EQ(s.Camera().String(viewport), cameras[viewport]);
        EXPECT_EQ(s.DisplayMode().EnumerationString(viewport), L"XRay");
        EXPECT_EQ(s.ColourMode().Integer(viewport), 0);
        EXPECT_EQ(s.HeadsUpMode().EnumerationString(viewport), L"Standard");
        EXPECT_TRUE(hidden(viewport).empty());
    }
    // Each per-viewport array must have exactly one entry for each viewport.
    for (const XAttribute& perViewport : {s.Camera(), s.ColourMode(), s.DisplayMode(), s.HeadsUpMode(),
                                          s.DisplayFilter()})
        EXPECT_EQ(perViewport.ArraySize(), XScene::ViewportCount);

    // Validity needs an object of the right type: an empty handle fails, and so does one made from
    // the selection object.
    EXPECT_FALSE(XViewportSettings().IsValid());
    EXPECT_FALSE(XViewportSettings(scene().Selection()).IsValid());
}

TEST_F(SceneViewportsTest, DefinitionUnregistersOnlyWhenOneHandleIsLeft)
{
    {
        // The extra handle lives only in this inner scope. While it exists the definition must
        // refuse to go, and once the scope has ended it may.
        const XViewportSettings extra = settings();
        EXPECT_FALSE(XViewportSettings::Definition.CanUnregister());
    }
    // The scene's own handle is the one left.
    EXPECT_TRUE(XViewportSettings::Definition.CanUnregister());
}

TEST_F(SceneViewportsTest, IndicesOutsideTheRangeMeanTheActiveViewport)
{
    FourViewportProbes window(scene());
    scene().SetActiveViewportIndex(2);
    EXPECT_EQ(scene().ActiveViewportIndex(), 2);
    // Leaving the index out means viewport 0, not the active one: 0 gets the new camera and the
    // active viewport 2 keeps "front".
    scene().SetActiveCamera(L"one");
    EXPECT_EQ(scene().ActiveCamera(0), L"one");
    EXPECT_EQ(scene().ActiveCamera(2), L"front");
    // The valid range is 0 to 3, so -1 and 4 are the nearest values outside it. Both writing and
    // reading with them must land on viewport 2, and the camera name differs per pass so that a
    // leftover from the first cannot satisfy the second.
    for (int outside : {-1, 4}) {
        scene().SetActiveCamera(L"cam" + std::to_wstring(outside), outside);
        EXPECT_EQ(scene().ActiveCamera(2), L"cam" + std::to_wstring(outside));
        EXPECT_EQ(scene().ActiveCamera(outside), L"cam" + std::to_wstring(outside));
    }
    EXPECT_EQ(scene().ActiveCamera(3), L"side");
}

TEST_F(SceneViewportsTest, CamerasAndDisplayModesReachTheRenderViewports)
{
    // The probes take render viewports in the order they are made, so the first answers to index 0
    // and the second to index 1.
    RenderViewportProbe first(scene());
    RenderViewportProbe second(scene());
    scene().SetActiveCamera(L"top", 1);
    // A viewport without a camera gives "none", which fails the comparison instead of
    // dereferencing null.
    const auto cameraOf = [](const sg::GLViewport& viewport) {
        return viewport.getCamera() ? viewport.getCamera()->getName() : std::wstring(L"none");
    };
    EXPECT_EQ(cameraOf(first), L"perspective");
    EXPECT_EQ(cameraOf(second), L"top");
    // These are the defaults in number form: 1 is "XRay" as a display mode and "Standard" as a
    // heads-up mode.
    EXPECT_EQ(second.getDisplayMode(), 1);
    EXPECT_EQ(second.getHeadsUpMode(), 1);

    struct Case {
        int before;
        int after;
    };
    // Toggling swaps 0 and 1. Each case checks the stored setting and the render viewport, as both
    // must follow.
    for (const Case& c : {Case{1, 0}, Case{0, 1}}) {
        scene().SetActiveDisplayMode(static_cast<unsigned>(c.before), 1);
        EXPECT_EQ(second.getDisplayMode(), c.before);
        scene().ToggleActiveDisplayMode(1);
        EXPECT_EQ(settings().DisplayMode().Enumeration(1), c.after);
        EXPECT_EQ(second.getDisplayMode(), c.after);
    }
    scene().SetActiveDisplayMode(L"XRay");
    EXPECT_EQ(scene().ActiveDisplayMode(0), L"XRay");
    EXPECT_EQ(first.getDisplayMode(), 1);
    // A missing render viewport is skipped.
    scene().SetActiveCamera(L"side", 3);
    // Setting a camera for viewport 3 must not create a render viewport for it.
    EXPECT_EQ(renderer().getViewportCount(), 2);
}

TEST_F(SceneViewportsTest, ColourModesByNameAndValue)
{
    struct Case {
        std::wstring name;
        int stored;
        std::wstring read;
    };
    const Case cases[] = {
        {L"SelectionGroup", 2, L"SelectionGroup"},
        {L"selectiongroup", 0, L"Object"},
        {L"CollisionGroup", 3, L"CollisionGroup"},
        {L"DisplayGroup", 1, L"DisplayGroup"},
    };
    // The order matters: "selectiongroup" comes right after a case that stored 2, so reading 0
    // shows that an unmatched name resets the mode to "Object". Unmatched tool names, by contrast,
    // leave the active tool as it was.
    for (const Case& c : cases) {
        scene().SetActiveColourMode(c.name, 1);
        EXPECT_EQ(settings().ColourMode().Integer(1), c.stored) << c.name;
        EXPECT_EQ(scene().ActiveColourMode(1), c.read) << c.name;
    }
    // A numeric mode is stored without a range check, and a value that has no name reads as
    // "Object". Viewport 0 stays at 0 throughout, because every change names viewport 1.
    scene().SetActiveColourMode(static_cast<XColourMode>(7), 1);
    EXPECT_EQ(settings().ColourMode().Integer(1), 7);
    EXPECT_EQ(scene().ActiveColourMode(1), L"Object");
    EXPECT_EQ(settings().ColourMode().Integer(0), 0);
}

TEST_F(SceneViewportsTest, EachFilterChangeIsOneUndoStep)
{
    const int start = undoSteps();
    scene().HideObjectType(L"Joint", 1);
    scene().HideObjectType(L"Joint", 1);
    // Hiding the same type twice leaves a single entry.
    EXPECT_EQ(hidden(1), std::vector<std::wstring>{L"Joint"});
    EXPECT_FALSE(scene().IsObjectTypeShown(L"Joint", 1));
    // Type names are matched with their case, so "joint" counts as shown although "Joint" is
    // hidden.
    EXPECT_TRUE(scene().IsObjectTypeShown(L"joint", 1));
    EXPECT_TRUE(scene().IsObjectTypeShown(L"Joint", 0));
    // Toggling a type that is shown hides it, and its name goes to the end of the list.
    scene().ToggleObjectTypeShown(L"Camera", 1);
    EXPECT_EQ(hidden(1), (std::vector<std::wstring>{L"Joint", L"Camera"}));
    // The second hide changed nothing, so its block stored no step.
    EXPECT_EQ(undoSteps(), start + 2);
    // The steps come off in reverse order: first "Camera" returns, then "Joint". One redo then
    // hides "Joint" alone.
    scene().Undo();
    EXPECT_EQ(hidden(1), std::vector<std::wstring>{L"Joint"});
    scene().Undo();
    EXPECT_TRUE(hidden(1).empty());
    scene().Redo();
    EXPECT_EQ(hidden(1), std::vector<std::wstring>{L"Joint"});

    // A list that holds a type twice loses both entries on one show.
    settings().DisplayFilter().Attribute(2).AddString(L"Grid");
    settings().DisplayFilter().Attribute(2).AddString(L"Light");
    settings().DisplayFilter().Attribute(2).AddString(L"Grid");
    // The count is taken after the list has been filled by hand, so only the show is measured.
    // Removing both "Grid" entries must cost one step.
    const int before = undoSteps();
    scene().ShowObjectType(L"Grid", 2);
    EXPECT_EQ(hidden(2), std::vector<std::wstring>{L"Light"});
    EXPECT_EQ(undoSteps(), before + 1);

    scene().HideAllObjectTypes(3);
    const std::vector<std::wstring> all = hidden(3);
    // Hiding everything writes one entry for each registered type definition, so the two counts
    // must agree.
    EXPECT_EQ(all.size(), scene().ObjectTypeDefinitions().size());
    EXPECT_FALSE(scene().IsObjectTypeShown(L"Transform", 3));
    scene().ShowAllObjectTypes(3);
    EXPECT_TRUE(hidden(3).empty());
}

TEST_F(SceneViewportsTest, ZoomToFitFramesTheSelectionElseEverythingVisible)
{
    XRenderObject a(make(L"a", L"Transform", scene().Origin()));
    XRenderObject b(make(L"b", L"Transform", scene().Origin()));
    a.Attribute(L"TranslationX").SetFloat(-5.0f);
    b.Attribute(L"TranslationX").SetFloat(7.0f);
    XBoundingBox all;
    XBoundingBox selected;
    scene().ComputeBoundingBox(all, selected);
    // Nothing is selected yet, so that box stays invalid, while the box of everything visible
    // covers both objects.
    EXPECT_FALSE(selected.IsValid());
    ASSERT_TRUE(all.IsValid());
    const float everyMin = all.AsBoundingBox().getMinimum().x;
    const float everyMax = all.AsBoundingBox().getMaximum().x;
    // The limits are one-sided because the box may reach beyond the two positions.
    EXPECT_LE(everyMin, -5.0f);
    EXPECT_GE(everyMax, 7.0f);

    // The active view's camera frames the selection: b's centre lands in the
    // middle of the view, a (beside it) outside.
    RenderViewportProbe view(scene(), L"front");
    // The camera is dereferenced below, so the test stops here if the view has none.
    ASSERT_NE(view.getCamera(), nullptr);
    scene().Selection().Select(b);
    scene().ZoomToFit();
    const sg::CameraNode& camera = *view.getCamera();
    // Maps a point on the world x axis to pixels in the view, going through the camera's local
    // space.
    const auto pixelOf = [&](float x) {
        return camera.convertLocalToScreen(view, camera.convertWorldToLocal(KQP::Vector3(x, 0.0f, 0.0f)));
    };
    // The middle of the view is at (200, 150), and the 40 pixels of slack leave room for the exact
    // framing. Object a, 12 units away along x, must fall beyond the left edge, at a negative x.
    EXPECT_NEAR(pixelOf(7.0f).x, 200.0f, 40.0f) << "b";
    EXPECT_NEAR(pixelOf(7.0f).y, 150.0f, 40.0f) << "b";
    EXPECT_LT(pixelOf(-5.0f).x, 0.0f) << "a";

    // A hierarchy shown off hides its subtree, selected or not.
    b.ShowHierarchy().SetBoolean(false);
    XBoundingBox allAgain;
    XBoundingBox selectedAgain;
    scene().ComputeBoundingBox(allAgain, selectedAgain);
    // Object b is still selected, yet hidden objects are left out of both boxes. The selection's
    // box is therefore invalid, and the other one no longer reaches b's position at 7.
    EXPECT_FALSE(selectedAgain.IsValid());
    EXPECT_LT(allAgain.AsBoundingBox().getMaximum().x, 6.0f);
}

} // namespace scene_viewports_test
} // namespace KQX::test
