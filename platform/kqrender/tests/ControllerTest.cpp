// The controller's clicks: the selectable object under the pointer is
// reported to the scene with the selection mode the keys ask for.
#include "platform/kqrender/Controller.h"
#include "platform/kqrender/tests/RenderFixture.h"

#include "scenegraph/scene/SceneObserver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sg {
namespace controller_test {

using KQP::Vector3;

/// Records the selection reports and counts the other controller events.
struct SelectionRecorder : SceneObserver {
    struct Report {
        std::vector<int> items;
        std::vector<int> subItems;
        int mode;
    };
    // Copies both lists, so a report stays valid after the controller's call has returned, and the
    // tests can compare it later.
    void onControllerReportSelection(Scene*, std::vector<int>& items, std::vector<int>& subItems, int mode) override
    {
        reports.push_back({items, subItems, mode});
    }
    void onControllerReportCamera(Scene*) override { ++cameraReports; }
    void onControllerEnter(Scene*, int controller, int axis, bool, bool, bool) override
    {
        events.push_back("enter " + std::to_string(controller) + " " + std::to_string(axis));
    }
    void onControllerExit(Scene*, int controller, int axis) override
    {
        events.push_back("exit " + std::to_string(controller) + " " + std::to_string(axis));
    }
    // Sums the steps, so a test can compare the total with the whole length of a drag, however
    // many motion events it was split into.
    void onControllerTranslation(Scene*, const Vector3& step) override { moved = moved + step; }
    std::vector<Report> reports;
    int cameraReports = 0;
    std::vector<std::string> events;
    Vector3 moved{0.0f, 0.0f, 0.0f};
};

class ControllerTest : public test::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function only. Without this check
        // the set-up would go on without the context the base had asked for.
        if (HasFatalFailure())
            return;
        scene.observers.add(&recorder);
        camera = frontCamera(8.0f);
        viewport.setCamera(camera);
        left = placedBox(L"left", -1.5f, 0.0f);
        right = placedBox(L"right", 1.5f, 0.0f);
    }
    // The recorder is a member of this class and is destroyed before the scene, which belongs to
    // the base fixture. It is taken off the list here so that the scene does not keep a pointer to
    // a dead observer.
    void TearDown() override { scene.observers.remove(&recorder); }

    // The box keeps its own place at the origin of a holder, and the holder carries the
    // translation. The box is returned, not the holder, because the box's ID is what a pick should
    // report. With x = -1.5 and z = 0 the unit box spans -2 to -1 in x, and its front face lies at
    // z = 0.5.
    PrimitiveNode* placedBox(const wchar_t* name, float x, float z)
    {
        PrimitiveNode* shape = box(name, 1, 1, 1);
        auto* holder = make<TransformNode>(L"Transform", (std::wstring(name) + L"Holder").c_str());
        EXPECT_TRUE(holder->addChild(shape));
        holder->option<TransformNode::TranslationX>()->setValue(x);
        holder->option<TransformNode::TranslationZ>()->setValue(z);
        return shape;
    }
    /// The pixel of a world point.
    Vector3 pixelOf(const Vector3& world) const { return project(*camera, viewport, world); }
    /// Presses at one pixel and releases at another, with the keys given.
    bool click(const Vector3& at, bool shift = false, bool control = false, bool alt = false, int moved = 0)
    {
        MouseEvent down{MouseEvent::LeftDown, int(at.x), int(at.y), shift, control, alt};
        MouseEvent up{MouseEvent::LeftUp, int(at.x) + moved, int(at.y), shift, control, alt};
        const bool used = controller.handleEvent(down, viewport);
        // The release is handled first and the result of the press combined afterwards. The other
        // way round, a refused press would skip the release and leave the controller with half a
        // click.
        return controller.handleEvent(up, viewport) && used;
    }

    Controller controller{&renderer};
    SelectionRecorder recorder;
    CameraNode* camera = nullptr;
    PrimitiveNode* left = nullptr;
    PrimitiveNode* right = nullptr;
};

TEST_F(ControllerTest, AClickReportsThePickedObjectWithTheModeOfTheKeys)
{
    const int leftID = left->getRuntimeID();
    const int rightID = right->getRuntimeID();
    // The points lie on the plane of the boxes' front faces, z = 0.5. The right box spans 1 to 2
    // in x, so 1.3 is still on it, while x = 0 falls in the gap between the boxes. A click on
    // nothing must still give a report, with an empty list and the mode of its keys.
    const struct {
        Vector3 world;
        bool shift, control;
        std::vector<int> items;
        int mode;
    } cases[] = {
        {Vector3(-1.5f, 0, 0.5f), false, false, {leftID}, 0},  // replace
        {Vector3(1.5f, 0.3f, 0.5f), true, false, {rightID}, 1}, // Shift adds
        {Vector3(1.3f, 0, 0.5f), false, true, {rightID}, 2},    // Ctrl toggles
        {Vector3(0, 0, 0.5f), false, false, {}, 0},             // nothing there
        {Vector3(0, 2.0f, 0.5f), false, true, {}, 2},
    };
    for (const auto& c : cases) {
        // Cleared before each click, so the size check below proves that one click gives exactly
        // one report.
        recorder.reports.clear();
        EXPECT_TRUE(click(pixelOf(c.world), c.shift, c.control));
        ASSERT_EQ(recorder.reports.size(), 1u);
        EXPECT_EQ(recorder.reports[0].items, c.items) << c.world.x << "," << c.world.y;
        EXPECT_TRUE(recorder.reports[0].subItems.empty());
        EXPECT_EQ(recorder.reports[0].mode, c.mode);
    }
}

TEST_F(ControllerTest, OnlyVisibleSelectableObjectsNearestTheEyeArePicked)
{
    // Placed so that the same pixel meets both boxes. Seen from an eye at z = 8, the ray through
    // (-1.5, 0, 0.5) moves 0.2 in x per unit of depth and reaches this box's front face, at z =
    // -1.5, at x = -1.9, inside its -2 to -1.
    PrimitiveNode* behind = placedBox(L"behind", -1.5f, -2.0f);
    const Vector3 onLeft = pixelOf(Vector3(-1.5f, 0, 0.5f));
    const struct {
        const char* what;
        std::set<RenderableNode*> unselectable;
        bool hideShapes;
        std::vector<int> items;
    } cases[] = {
        {"the nearer box", {}, false, {left->getRuntimeID()}},
        {"through an unselectable box", {left}, false, {behind->getRuntimeID()}},
        {"nothing selectable", {left, behind}, false, {}},
        {"shapes hidden in this viewport", {}, true, {}},
    };
    for (const auto& c : cases) {
        // Both settings are written anew for every case, so nothing hidden or made unselectable by
        // one case is left for the next. Index 0 stands for the fixture's own viewport.
        scene.unselectable = c.unselectable;
        scene.hiddenClasses[0].clear();
        if (c.hideShapes)
            scene.hiddenClasses[0].insert(L"Primitive");
        recorder.reports.clear();
        click(onLeft);
        ASSERT_EQ(recorder.reports.size(), 1u) << c.what;
        EXPECT_EQ(recorder.reports[0].items, c.items) << c.what;
    }
}

TEST_F(ControllerTest, DragsAltClicksAndStrayReleasesReportNoSelection)
{
    const Vector3 onLeft = pixelOf(Vector3(-1.5f, 0, 0.5f));
    // The slop is inclusive: a release kClickSlop pixels from the press still selects, and one
    // pixel more makes it a drag. The drag and the Alt click are used by the controller although
    // they report no selection, whereas a release or motion without a press is left to others and
    // returns false.
    EXPECT_TRUE(click(onLeft, false, false, false, Controller::kClickSlop + 1)); // a drag
    EXPECT_TRUE(click(onLeft, false, false, true));                              // Alt: the camera's
    EXPECT_FALSE(controller.handleEvent({MouseEvent::LeftUp, 10, 10}, viewport)); // no press before
    EXPECT_FALSE(controller.handleEvent({MouseEvent::Motion, 10, 10}, viewport));
    EXPECT_TRUE(recorder.reports.empty());
    EXPECT_TRUE(click(onLeft, false, false, false, Controller::kClickSlop)); // still a click
    // The list is not cleared in this test, so this counts everything since its start. It also
    // shows that the earlier silence did not come from a recorder that hears nothing.
    EXPECT_EQ(recorder.reports.size(), 1u);
}

/// Presses `type` with Alt at the viewport's centre, moves by (dx, dy) in
/// two steps and releases.
void altDrag(Controller& controller, GLViewport& viewport, MouseEvent::Type down, MouseEvent::Type up, int dx, int dy)
{
    // Starts from the centre so that there is room for the drag on each side. For (60, 20) the
    // motions go to +30, +10 and then +60, +20, and the release comes at the last point, so it
    // adds no movement of its own. Alt is held in all four events.
    const int x = int(viewport.getWidth() / 2);
    const int y = int(viewport.getHeight() / 2);
    EXPECT_TRUE(controller.handleEvent({down, x, y, false, false, true}, viewport));
    EXPECT_TRUE(controller.handleEvent({MouseEvent::Motion, x + dx / 2, y + dy / 2, false, false, true}, viewport));
    EXPECT_TRUE(controller.handleEvent({MouseEvent::Motion, x + dx, y + dy, false, false, true}, viewport));
    EXPECT_TRUE(controller.handleEvent({up, x + dx, y + dy, false, false, true}, viewport));
}

TEST_F(ControllerTest, AltDragsAndTheWheelMoveTheCameraInReportedTransientSteps)
{
    const Vector3 centre(0.0f, 0.0f, 0.0f);
    // Set to the eye's distance from the origin, so that the point the camera orbits is the
    // world's centre, which the checks below measure against.
    camera->option<CameraAttributes::OrbitDistance>()->setValue(8.0f);
    // Row 3 of the world matrix holds the translation, here the position of the eye.
    const auto eye = [this] { return Vector3(camera->getWorldMatrix().rows[3]); };
    const KQP::Matrix34 start = camera->getLocalMatrix().getValue();
    struct Case {
        const char* what;
        MouseEvent::Type down, up;
        int dx, dy;
    };
    for (const Case& c : {Case{"orbit", MouseEvent::LeftDown, MouseEvent::LeftUp, 60, 20},
                          Case{"pan", MouseEvent::MiddleDown, MouseEvent::MiddleUp, 40, 0},
                          Case{"zoom out", MouseEvent::RightDown, MouseEvent::RightUp, 0, 50}}) {
        SCOPED_TRACE(c.what);
        const Vector3 before = eye();
        const Vector3 centreBefore = pixelOf(centre);
        const float distanceBefore = before.distanceTo(centre);
        const int steps = scene.getUndoStackSize();
        recorder.cameraReports = 0;
        altDrag(controller, viewport, c.down, c.up, c.dx, c.dy);
        // Two motions give two reports. A third would mean that the press or the release had moved
        // the camera as well.
        EXPECT_EQ(recorder.cameraReports, 2) << "each step is reported";
        recorder.cameraReports = 0;
        EXPECT_EQ(scene.getUndoStackSize(), steps) << "moving the camera is no edit of the scene";
        EXPECT_EQ(scene.getChangeBlockDepth(), 0);
        // Guards the checks that follow: a camera that had not moved at all would also keep its
        // distance and its centre, and would pass most of the orbit case.
        EXPECT_GT(eye().distanceTo(before), 0.1f);
        const Vector3 centreAfter = pixelOf(centre);
        if (std::string(c.what) == "orbit") {
            EXPECT_NEAR(eye().distanceTo(centre), distanceBefore, 1e-3f) << "the distance to the centre stays";
            EXPECT_NEAR(centreAfter.x, centreBefore.x, 0.5f) << "the centre stays in the middle";
            EXPECT_NEAR(centreAfter.y, centreBefore.y, 0.5f);
            EXPECT_LT(eye().x, -0.5f) << "dragging right turns the scene right: the eye swings left";
        } else if (std::string(c.what) == "pan") {
            EXPECT_NEAR(centreAfter.x, centreBefore.x + float(c.dx), 1.0f) << "the scene follows the pointer";
            EXPECT_NEAR(centreAfter.y, centreBefore.y, 0.5f);
        } else {
            EXPECT_GT(eye().distanceTo(centre), distanceBefore * 1.5f) << "dragging down moves away";
        }
        // The move comes back with one undo.
        // Back to the start for the next case.
        camera->setTransformFromMatrix34(start);
        // Put back together with the matrix, so each case, and the wheel check after the loop,
        // starts from the same eye and the same orbit distance.
        camera->option<CameraAttributes::OrbitDistance>()->setValue(8.0f);
    }
    const float distance = eye().distanceTo(centre);
    EXPECT_TRUE(controller.handleEvent({MouseEvent::Wheel, 10, 10, false, false, false, 1.0f}, viewport));
    EXPECT_LT(eye().distanceTo(centre), distance) << "a notch away from the user comes closer";
    // The loop sets the count to zero after each drag, so this one report comes from the wheel.
    EXPECT_EQ(recorder.cameraReports, 1);
}

TEST_F(ControllerTest, ADragOnTheMoveArrowReportsTheDistanceAlongItsAxis)
{
    controller.setActiveToolIndex(Controller::MoveTool);
    controller.setCurrentTransform(KQP::Matrix34(1));
    const Vector3 origin = pixelOf(Vector3(0, 0, 0));
    const Vector3 unitX = pixelOf(Vector3(1, 0, 0));
    // The scale at the depth of the manipulator's origin. Under a perspective camera it holds for
    // that depth only, which is why it is measured between two projected points there.
    const float pixelsPerUnit = unitX.x - origin.x;
    const int x = int(origin.x + 30.0f);
    const int y = int(origin.y);
    EXPECT_EQ(controller.hitMoveArrow(viewport, x, y), -1) << "hidden";
    controller.setVisibility(true);
    struct Hit {
        Vector3 at;
        int axis;
    };
    // Pixel y grows downwards, so the y arrow is met at -30. The misses are a point 20 pixels
    // beside the x arrow, one on the far side of the origin, where no arrow runs, and one 5 pixels
    // past the tip.
    for (const Hit& h : {Hit{origin + Vector3(30, 0, 0), 0}, Hit{origin + Vector3(0, -30, 0), 1},
                         Hit{origin + Vector3(30, 20, 0), -1}, Hit{origin + Vector3(-30, 0, 0), -1},
                         Hit{origin + Vector3(Controller::kArrowPixels + 5, 0, 0), -1}})
        EXPECT_EQ(controller.hitMoveArrow(viewport, int(h.at.x), int(h.at.y)), h.axis) << h.at.x << "," << h.at.y;

    const int steps = scene.getUndoStackSize();
    EXPECT_TRUE(controller.handleEvent({MouseEvent::LeftDown, x, y}, viewport));
    EXPECT_TRUE(controller.handleEvent({MouseEvent::Motion, x + 20, y + 7}, viewport));
    EXPECT_TRUE(controller.handleEvent({MouseEvent::Motion, x + 50, y + 3}, viewport));
    EXPECT_TRUE(controller.handleEvent({MouseEvent::LeftUp, x + 50, y + 3}, viewport));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"enter 3 0", "exit 3 0"}));
    // The steps must be differences between motions. They are 20 and then 30 pixels and add up to
    // 50; offsets counted from the press would add up to 20 + 50 = 70. The 7 and 3 pixels of
    // sideways drift must leave y and z at exactly zero.
    EXPECT_NEAR(recorder.moved.x, 50.0f / pixelsPerUnit, 1e-3f);
    EXPECT_EQ(recorder.moved.y, 0.0f) << "only along the arrow";
    EXPECT_EQ(recorder.moved.z, 0.0f);
    EXPECT_TRUE(recorder.reports.empty()) << "a drag selects nothing";
    EXPECT_EQ(scene.getUndoStackSize(), steps) << "nothing changed: no undo step";
    EXPECT_EQ(scene.getChangeBlockDepth(), 0);
}

TEST_F(ControllerTest, TheMoveManipulatorIsDrawnAsThreeArrowsOverTheScene)
{
    viewport.initializeViewport(&scene, &renderer, &controller);
    viewport.setCamera(camera);
    controller.setActiveToolIndex(Controller::MoveTool);
    KQP::Matrix34 frame(1);
    frame.rows[3] = Vector3(-1.5f, 0.0f, 0.5f); // on the left box's front face
    // The assignment above replaced the whole row, so w is set to 1 again, as the translation row
    // of the matrix needs.
    frame.rows[3].w = 1.0f;
    controller.setCurrentTransform(frame);
    const Vector3 origin = pixelOf(Vector3(-1.5f, 0.0f, 0.5f));
    // When drawn is false, the expected colour is the one that must not be found at the point,
    // whatever else is seen there.
    struct Case {
        const char* what;
        bool visible;
        int tool;
        Vector3 at;
        test::Colour expected;
        bool drawn;
    };
    const Vector3 alongX = origin + Vector3(Controller::kArrowPixels * 0.75f, 0, 0);
    const Vector3 alongY = origin + Vector3(0, -Controller::kArrowPixels * 0.75f, 0);
    for (const Case& c : {Case{"x arrow", true, Controller::MoveTool, alongX, {255, 0, 0}, true},
                          Case{"y arrow", true, Controller::MoveTool, alongY, {0, 255, 0}, true},
                          Case{"past its tip", true, Controller::MoveTool,
                               origin + Vector3(Controller::kArrowPixels + 6, 0, 0), {255, 0, 0}, false},
                          Case{"hidden", false, Controller::MoveTool, alongX, {255, 0, 0}, false},
                          Case{"another tool", true, Controller::RotateTool, alongX, {255, 0, 0}, false}}) {
        // Both are set in every case, so the order of the cases does not matter.
        controller.setVisibility(c.visible);
        controller.setActiveToolIndex(c.tool);
        renderInto(viewport);
        EXPECT_EQ(near(at(int(c.at.x), int(c.at.y)), c.expected), c.drawn) << c.what;
        if (c.drawn) {
            // What is drawn and what can be grabbed must agree. A red component in the expected
            // colour means the x arrow, axis 0; the other arrow drawn here is the green one, axis
            // 1.
            EXPECT_EQ(controller.hitMoveArrow(viewport, int(c.at.x), int(c.at.y)), c.expected[0] ? 0 : 1) << c.what;
        }
    }
}

} // namespace controller_test
} // namespace sg
