// The controller's clicks, camera moves and manipulator drags: the
// selectable object under the pointer is reported to the scene with the
// selection mode the keys ask for; the handles of the move, rotate, scale
// and timing manipulators are drawn where they are hit, and their drags
// report enter, the steps or totals each tool reads and exit in one change
// block, or cancel.
#include "render/Controller.h"
#include "render/Manipulators.h"
#include "render/tests/RenderFixture.h"

#include "scenegraph/scene/SceneObserver.h"

#include <gtest/gtest.h>

#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace sg {
namespace controller_test {

using KQP::Vector3;

/// Records the selection reports and the other controller events; moves
/// `mover` (when set) by each translation, an edit in the drag's block, and
/// the manipulator of `follower` with it, as the program's scene does.
struct SelectionRecorder : SceneObserver {
    // Holds copies of both lists, because the callback gets them by reference from its caller and
    // the test reads them after the call has returned.
    struct Report {
        std::vector<int> items;
        std::vector<int> subItems;
        int mode;
    };
    void onControllerReportSelection(Scene*, std::vector<int>& items, std::vector<int>& subItems, int mode) override
    {
        reports.push_back({items, subItems, mode});
    }
    void onControllerReportCamera(Scene*) override { ++cameraReports; }
    void onControllerEnter(Scene*, int controller, int axis, bool, bool, bool) override
    {
        // The text is "enter", the tool's number and the handle, so a drag on the move tool's x
        // arrow reads "enter 3 0". Tests compare the whole vector, which checks the order of the
        // events as well as their presence.
        events.push_back("enter " + std::to_string(controller) + " " + std::to_string(axis));
    }
    void onControllerExit(Scene*, int controller, int axis) override
    {
        events.push_back("exit " + std::to_string(controller) + " " + std::to_string(axis));
    }
    void onControllerCancel(Scene*, int controller, int axis) override
    {
        events.push_back("cancel " + std::to_string(controller) + " " + std::to_string(axis));
    }
    void onControllerScaleEnter(Scene*) override { events.push_back("scale enter"); }
    void onControllerTranslation(Scene* scene, const Vector3& step) override
    {
        // The running sum equals the whole drag only for a tool that reports steps. The timing
        // tool reports the slide since the press, so its test reads the separate entries of
        // translations instead.
        moved = moved + step;
        translations.push_back(step);
        // A set keeps one entry per distinct depth. Comparing it with {1} therefore shows that no
        // recorded report came outside a block or inside a nested one.
        blockDepths.insert(scene->getChangeBlockDepth());
        if (mover)
            mover->option<TransformNode::TranslationX>()->setValue(
                mover->option<TransformNode::TranslationX>()->getValue() + step.x);
        if (follower) {
            // Row 3 of the frame is its position. Moving it by the same step as the node keeps the
            // manipulator on the object while the drag is still running.
            KQP::Matrix34 frame = follower->getCurrentTransform();
            frame.rows[3] += step;
            follower->setCurrentTransform(frame);
        }
    }
    using SceneObserver::onControllerRotation;
    void onControllerRotation(Scene* scene, float angle, const Vector3& axis) override
    {
        // Adding angle times axis gives a meaningful total only while the turns share one axis, as
        // they do in a drag on a single ring.
        turned = turned + axis * angle;
        ++rotations;
        blockDepths.insert(scene->getChangeBlockDepth());
    }
    void onControllerScale(Scene* scene, const Vector3& scale) override
    {
        // The scale is recorded but applied to no node, so a scale drag leaves the scene unedited
        // even when mover is set.
        scales.push_back(scale);
        blockDepths.insert(scene->getChangeBlockDepth());
    }
    std::vector<Report> reports;
    int cameraReports = 0;
    std::vector<std::string> events;
    Vector3 moved{0.0f, 0.0f, 0.0f};
    std::vector<Vector3> translations;
    Vector3 turned{0.0f, 0.0f, 0.0f}; ///< the sum of angle x axis
    int rotations = 0;
    std::vector<Vector3> scales;
    std::set<int> blockDepths; ///< the scene's block depth at each report
    // Neither pointer is owned. Both stay null except in the cancel test, so in the other tests a
    // drag reports its steps without changing a node.
    TransformNode* mover = nullptr;
    Controller* follower = nullptr;
};

/// Counts what the controller tells the window about drags.
struct DragViewport : GLViewport {
    // These callbacks keep the tool numbers in order, so a test can check which tool was reported
    // and that it was reported once.
    void onManipulatorActivated(int tool) override { activated.push_back(tool); }
    void onManipulatorDeactivated(int tool) override { deactivated.push_back(tool); }
    std::vector<int> activated;
    std::vector<int> deactivated;
};

// Sets up two viewports on one camera. Clicks and camera moves go through the inherited viewport,
// manipulator drags through dragView. pixelOf projects with the inherited viewport even for points
// sent to dragView, so the two must keep the same size and camera or the drag tests press in the
// wrong place.
class ControllerTest : public test::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // A fatal assertion in the base set-up returns only from that function, so the failure has
        // to be checked here before the scene and the renderer are used.
        if (HasFatalFailure())
            return;
        scene.observers.add(&recorder);
        camera = frontCamera(8.0f);
        viewport.setCamera(camera);
        // The unit boxes cover x from -2 to -1 and from 1 to 2, with their front faces at z = 0.5.
        // The gap between them gives the tests a place where a click hits nothing.
        left = placedBox(L"left", -1.5f, 0.0f);
        right = placedBox(L"right", 1.5f, 0.0f);
        dragView.initializeViewport(&scene, &renderer, &controller);
        dragView.resize(kWidth, kHeight);
        dragView.setCamera(camera);
    }
    // The scene belongs to the base fixture and outlives the members of this class, so the
    // recorder must be taken off its observer list before it is destroyed.
    void TearDown() override { scene.observers.remove(&recorder); }

    /// Shows the tool's manipulator on `frame` (the origin's by default).
    void showManipulator(int tool, const KQP::Matrix34& frame = KQP::Matrix34(1))
    {
        controller.setActiveToolIndex(tool);
        controller.setCurrentTransform(frame);
        // This leaves the manipulator visible whatever it was before. A test that wants it hidden
        // must call setVisibility(false) after this method, not before.
        controller.setVisibility(true);
    }
    /// Sends one event at a pixel to the drag viewport.
    bool send(MouseEvent::Type type, const Vector3& at)
    {
        // The casts drop the fraction, so a pointer position can be off by almost a pixel. The
        // looser tolerances on turns and scales leave room for that.
        return controller.handleEvent({type, int(at.x), int(at.y)}, dragView);
    }
    /// Presses the left button at `from`, moves through `path` and releases
    /// at its end.
    void drag(const Vector3& from, const std::vector<Vector3>& path)
    {
        EXPECT_TRUE(send(MouseEvent::LeftDown, from));
        for (const Vector3& at : path)
            EXPECT_TRUE(send(MouseEvent::Motion, at));
        // The release repeats the last position of the path, so it adds no movement of its own.
        // With an empty path the button goes up where it went down.
        EXPECT_TRUE(send(MouseEvent::LeftUp, path.empty() ? from : path.back()));
    }

    PrimitiveNode* placedBox(const wchar_t* name, float x, float z)
    {
        PrimitiveNode* shape = box(name, 1, 1, 1);
        // The position is set on a parent transform rather than on the box. The holders map leads
        // from a box to the node that moves it, which the cancel test needs.
        auto* holder = make<TransformNode>(L"Transform", (std::wstring(name) + L"Holder").c_str());
        EXPECT_TRUE(holder->addChild(shape));
        holder->option<TransformNode::TranslationX>()->setValue(x);
        holder->option<TransformNode::TranslationZ>()->setValue(z);
        holders[shape] = holder;
        return shape;
    }
    /// The pixel of a world point.
    Vector3 pixelOf(const Vector3& world) const { return project(*camera, viewport, world); }
    /// Presses at one pixel and releases at another, with the keys given.
    bool click(const Vector3& at, bool shift = false, bool control = false, bool alt = false, int moved = 0)
    {
        MouseEvent down{MouseEvent::LeftDown, int(at.x), int(at.y), shift, control, alt};
        // Only the release is shifted by moved, and no motion event is sent between the two. The
        // controller has to compare press and release positions to tell a click from a drag.
        MouseEvent up{MouseEvent::LeftUp, int(at.x) + moved, int(at.y), shift, control, alt};
        const bool used = controller.handleEvent(down, viewport);
        // The release is handled first and the press's result is tested afterwards. Written the
        // other way round, an unused press would skip the release and leave the controller with a
        // button still down.
        return controller.handleEvent(up, viewport) && used;
    }

    Controller controller{&renderer};
    DragViewport dragView;
    SelectionRecorder recorder;
    CameraNode* camera = nullptr;
    PrimitiveNode* left = nullptr;
    PrimitiveNode* right = nullptr;
    std::map<PrimitiveNode*, TransformNode*> holders;
};

TEST_F(ControllerTest, AClickReportsThePickedObjectWithTheModeOfTheKeys)
{
    const int leftID = left->getRuntimeID();
    const int rightID = right->getRuntimeID();
    // The points lie in the plane of the boxes' front faces. For example x = 1.3 is inside the
    // right box's range of 1 to 2, while x = 0 falls in the gap and y = 2 lies above both boxes.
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
        recorder.reports.clear();
        EXPECT_TRUE(click(pixelOf(c.world), c.shift, c.control));
        // A click on nothing must still produce one report, with an empty list and the mode of the
        // keys. The check is fatal because the next lines index the first report.
        ASSERT_EQ(recorder.reports.size(), 1u);
        EXPECT_EQ(recorder.reports[0].items, c.items) << c.world.x << "," << c.world.y;
        EXPECT_TRUE(recorder.reports[0].subItems.empty());
        EXPECT_EQ(recorder.reports[0].mode, c.mode);
    }
}

TEST_F(ControllerTest, OnlyVisibleSelectableObjectsNearestTheEyeArePicked)
{
    // The third box stands two units behind the left one. With the eye at z = 8, the ray through
    // (-1.5, 0, 0.5) reaches its front face at z = -1.5 near x = -1.9, still within its range of
    // -2 to -1, so one pixel covers both boxes.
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
        // Both filters are set anew in each round, so an unselectable box or a hidden class from
        // one case cannot decide the result of the next.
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
    // One pixel beyond the slop makes a drag, while a release exactly at the slop, tried last,
    // still counts as a click. The limit itself is therefore inclusive.
    EXPECT_TRUE(click(onLeft, false, false, false, Controller::kClickSlop + 1)); // a drag
    EXPECT_TRUE(click(onLeft, false, false, true));                              // Alt: the camera's
    // With no button down the controller must return false, which tells the caller that the event
    // was not used.
    EXPECT_FALSE(controller.handleEvent({MouseEvent::LeftUp, 10, 10}, viewport)); // no press before
    EXPECT_FALSE(controller.handleEvent({MouseEvent::Motion, 10, 10}, viewport));
    EXPECT_TRUE(recorder.reports.empty());
    EXPECT_TRUE(click(onLeft, false, false, false, Controller::kClickSlop)); // still a click
    EXPECT_EQ(recorder.reports.size(), 1u);
}

/// Presses `type` with Alt at the viewport's centre, moves by (dx, dy) in
/// two steps and releases.
void altDrag(Controller& controller, GLViewport& viewport, MouseEvent::Type down, MouseEvent::Type up, int dx, int dy)
{
    // Positions are absolute, so the second motion carries the whole offset and not another half.
    // A drag by (60, 20) passes through (30, 10) and ends at (60, 20), giving two motions and so
    // two camera reports.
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
    // The orbit distance equals the camera's distance from the origin, which makes the origin the
    // point the camera turns about. The checks on the centre's pixel depend on this.
    camera->option<CameraAttributes::OrbitDistance>()->setValue(8.0f);
    // The position is read from the world matrix at each call, so the same lambda gives the eye
    // before and after a move.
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
        // The stack is not empty at this point, since building the scene may have filled it. The
        // test compares sizes instead of expecting zero.
        const int steps = scene.getUndoStackSize();
        recorder.cameraReports = 0;
        altDrag(controller, viewport, c.down, c.up, c.dx, c.dy);
        EXPECT_EQ(recorder.cameraReports, 2) << "each step is reported";
        recorder.cameraReports = 0;
        EXPECT_EQ(scene.getUndoStackSize(), steps) << "moving the camera is no edit of the scene";
        EXPECT_EQ(scene.getChangeBlockDepth(), 0);
        EXPECT_GT(eye().distanceTo(before), 0.1f);
        const Vector3 centreAfter = pixelOf(centre);
        if (std::string(c.what) == "orbit") {
            EXPECT_NEAR(eye().distanceTo(centre), distanceBefore, 1e-3f) << "the distance to the centre stays";
            EXPECT_NEAR(centreAfter.x, centreBefore.x, 0.5f) << "the centre stays in the middle";
            EXPECT_NEAR(centreAfter.y, centreBefore.y, 0.5f);
            EXPECT_LT(eye().x, -0.5f) << "dragging right turns the scene right: the eye swings left";
        } else if (std::string(c.what) == "pan") {
            // A pan of 40 pixels must carry the origin's image 40 pixels as well, which holds only
            // if the pan is scaled to the depth of the orbit centre.
            EXPECT_NEAR(centreAfter.x, centreBefore.x + float(c.dx), 1.0f) << "the scene follows the pointer";
            EXPECT_NEAR(centreAfter.y, centreBefore.y, 0.5f);
        } else {
            // Starting 8 units away, 50 pixels downwards must take the eye more than 12 units from
            // the centre.
            EXPECT_GT(eye().distanceTo(centre), distanceBefore * 1.5f) << "dragging down moves away";
        }
        // The move comes back with one undo.
        // Back to the start for the next case.
        camera->setTransformFromMatrix34(start);
        // The transform does not carry the orbit distance, so it is put back separately. Otherwise
        // a zoom that changed it would shift the centre of the next move.
        camera->option<CameraAttributes::OrbitDistance>()->setValue(8.0f);
    }
    const float distance = eye().distanceTo(centre);
    // The wheel needs neither Alt nor a pressed button. The report counter was cleared after the
    // last drag, so the single report expected below belongs to this notch.
    EXPECT_TRUE(controller.handleEvent({MouseEvent::Wheel, 10, 10, false, false, false, 1.0f}, viewport));
    EXPECT_LT(eye().distanceTo(centre), distance) << "a notch away from the user comes closer";
    EXPECT_EQ(recorder.cameraReports, 1);
}

/// Where the manipulators stand in the drag tests: below and left of the
/// view's centre, so every handle stays inside the small image.
const Vector3 kFrameOrigin(-1.2f, -1.4f, 0.0f);

KQP::Matrix34 frameAt(const Vector3& origin)
{
    KQP::Matrix34 frame(1);
    frame.rows[3] = origin;
    // The assignment above replaces the whole row, so w is set again to keep the row a position in
    // the matrix, whatever the assigned vector held there.
    frame.rows[3].w = 1.0f;
    return frame;
}

TEST_F(ControllerTest, EachToolsHandlesAreDrawnOverTheSceneWhereTheyAreHit)
{
    const Vector3 origin = pixelOf(kFrameOrigin);
    const float a = Controller::kArrowPixels;
    // This is the x and the y offset of a point at 45 degrees on a circle of radius kRingPixels,
    // about 0.707 of the radius.
    const float diagonal = kRingPixels * std::numbers::sqrt2_v<float> / 2.0f; // 45 degrees round a ring
    // The rings are circles of kRingPixels across the view at the origin's
    // depth; those about x and y are seen slanted, nearer the eye.
    const float unitsPerPixel = 1.0f / (pixelOf(kFrameOrigin + Vector3(1, 0, 0)).x - origin.x);
    const float d = std::numbers::sqrt2_v<float> / 2.0f;
    // Takes a unit direction, finds the ring's point in world space, projects it and returns the
    // offset from the origin's pixel. Going through the projection accounts for perspective, which
    // a plain pixel offset would miss for the slanted rings.
    const auto onRing = [&](const Vector3& direction) {
        return pixelOf(kFrameOrigin + direction * (kRingPixels * unitsPerPixel)) - origin;
    };
    const test::Colour red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, cyan{0, 230, 230};
    /// Whether the colour shows within a pixel of the probe.
    const auto showsAround = [this](const Vector3& at, const test::Colour& colour) {
        // Handles are thin and the probe is cut to whole pixels, so the 3 x 3 pixels around it are
        // searched rather than the one pixel alone.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (near(this->at(int(at.x) + dx, int(at.y) + dy), colour))
                    return true;
        return false;
    };
    struct Case {
        const char* what;
        int tool;
        // Pixel y grows downwards, so a point up the y axis has a negative offset here.
        Vector3 offset; ///< pixels from the frame's origin
        int handle;     ///< hit there; -1 none
        test::Colour colour;
        // Kept apart from handle because the two can differ: inside the hollow end of the timing
        // tool's y handle the press hits, yet the handle's colour does not show.
        bool drawn; ///< whether the handle's colour shows there
    };
    using C = Controller;
    for (const Case& c : {
             Case{"move x arrow", C::MoveTool, Vector3(0.75f * a, 0, 0), 0, red, true},
             Case{"move x arrow's head", C::MoveTool, Vector3(a - 3, 0, 0), 0, red, true},
             Case{"move y arrow", C::MoveTool, Vector3(0, -0.5f * a, 0), 1, green, true},
             Case{"past the x arrow's tip", C::MoveTool, Vector3(a + 8, 0, 0), -1, red, false},
             Case{"beside the arrows", C::MoveTool, Vector3(30, 20, 0), -1, red, false},
             Case{"behind the x arrow", C::MoveTool, Vector3(-30, 0, 0), -1, red, false},
             Case{"z ring", C::RotateTool, Vector3(diagonal, -diagonal, 0), 2, blue, true},
             Case{"x ring", C::RotateTool, onRing(Vector3(0, d, d)), 0, red, true},
             Case{"y ring", C::RotateTool, onRing(Vector3(d, 0, d)), 1, green, true},
             Case{"inside the rings", C::RotateTool, Vector3(20, -20, 0), -1, blue, false},
             Case{"outside the rings", C::RotateTool, Vector3(diagonal + 10, -diagonal - 10, 0), -1, blue, false},
             Case{"scale x line", C::ScaleTool, Vector3(0.5f * a, 0, 0), 0, red, true},
             Case{"scale x end", C::ScaleTool, Vector3(a + 2, 2, 0), 0, red, true},
             Case{"scale y end", C::ScaleTool, Vector3(2, -a - 2, 0), 1, green, true},
             Case{"scale centre", C::ScaleTool, Vector3(3, 3, 0), C::kUniformScaleHandle, cyan, true},
             Case{"beside the scale handles", C::ScaleTool, Vector3(30, 20, 0), -1, red, false},
             Case{"timing x arrow", C::TimingTool, Vector3(0.75f * a, 0, 0), C::kSlideHandle, red, true},
             Case{"timing y line", C::TimingTool, Vector3(0, -0.5f * a, 0), C::kTimeScaleHandle, green, true},
             Case{"inside the hollow y end", C::TimingTool, Vector3(2, -a - 2, 0), C::kTimeScaleHandle, green, false},
             Case{"no z handle for timing", C::TimingTool, Vector3(-20, 20, 0), -1, blue, false},
         }) {
        showManipulator(c.tool, frameAt(kFrameOrigin));
        // The frame must be drawn before the probe, which reads pixels of the last image. The hit
        // test below uses the same position, so drawing and hitting are held to the same geometry.
        renderInto(dragView);
        const Vector3 probe = origin + c.offset;
        EXPECT_EQ(showsAround(probe, c.colour), c.drawn) << c.what;
        EXPECT_EQ(controller.hitHandle(dragView, int(probe.x), int(probe.y)), c.handle) << c.what;
    }

    // Hidden, or a tool without a manipulator: nothing drawn, nothing hit.
    const Vector3 onArrow = origin + Vector3(0.75f * a, 0, 0);
    // The first round hides a tool that has handles, the second shows a tool that has none.
    // showManipulator turns visibility on, hence the second call to setVisibility.
    for (bool visible : {false, true}) {
        showManipulator(visible ? Controller::SelectTool : Controller::MoveTool, frameAt(kFrameOrigin));
        controller.setVisibility(visible);
        renderInto(dragView);
        EXPECT_FALSE(showsAround(onArrow, red)) << visible;
        EXPECT_EQ(controller.hitHandle(dragView, int(onArrow.x), int(onArrow.y)), -1) << visible;
    }

    // A frame behind the eye has no pixels: no handles.
    showManipulator(C::ScaleTool, frameAt(Vector3(0, 0, 9)));
    // The camera looks down -z from z = 8, so a frame at z = 9 lies behind it and projecting it
    // would give meaningless pixels.
    EXPECT_TRUE(manipulatorHandles(controller, dragView).empty());

    // The scale handles and the time scale handle show the relative scale.
    struct Shown {
        int tool;
        Vector3 scale;
        // The probes sit a few pixels to the side of the axis line. With x scaled by 1.5 the
        // longer line still runs past the unscaled end, and a probe on the line itself would find
        // its colour there.
        Vector3 end, plainEnd; ///< a side of the end's square, scaled and not
        test::Colour colour;
    };
    for (const Shown& c :
         {Shown{C::ScaleTool, Vector3(1.5f, 1, 1), Vector3(1.5f * a + 2, 2, 0), Vector3(a + 2, 2, 0), red},
          Shown{C::TimingTool, Vector3(1, 0.5f, 1), Vector3(4, -0.5f * a, 0), Vector3(4, -a, 0), green}}) {
        showManipulator(c.tool, frameAt(kFrameOrigin));
        controller.setRelativeScale(c.scale);
        renderInto(dragView);
        EXPECT_TRUE(showsAround(origin + c.end, c.colour)) << c.tool;
        // The end must have moved, not been drawn a second time at its unscaled place.
        EXPECT_FALSE(showsAround(origin + c.plainEnd, c.colour)) << c.tool;
    }
}

TEST_F(ControllerTest, PressingBesideTheHandlesOrWithoutAManipulatorPicksInstead)
{
    // The right box's face runs from x = 1 to 2 and y = -0.5 to 0.5, so this point is on it near
    // the lower left corner. It lies within the rings but on no handle.
    const Vector3 onRightBox = pixelOf(Vector3(1.1f, -0.4f, 0.5f)); // inside the rings
    const Vector3 onXHandle = pixelOf(kFrameOrigin) + Vector3(0.75f * Controller::kArrowPixels, 0, 0);
    struct Case {
        int tool;
        bool visible;
        Vector3 at;
        std::vector<int> items;
    };
    for (const Case& c : {Case{Controller::MoveTool, true, onRightBox, {right->getRuntimeID()}},
                          Case{Controller::RotateTool, true, onRightBox, {right->getRuntimeID()}},
                          Case{Controller::ScaleTool, true, onRightBox, {right->getRuntimeID()}},
                          Case{Controller::TimingTool, true, onRightBox, {right->getRuntimeID()}},
                          Case{Controller::ScaleTool, false, onXHandle, {}},
                          Case{Controller::SelectTool, true, onXHandle, {}}}) {
        showManipulator(c.tool, frameAt(kFrameOrigin));
        controller.setVisibility(c.visible);
        recorder.reports.clear();
        // A move of one pixel stays within the click slop, so a press that takes no handle must
        // end as a pick. If it did take one, enter and exit events would appear instead.
        drag(c.at, {c.at + Vector3(1, 0, 0)});
        EXPECT_TRUE(recorder.events.empty()) << c.tool << " " << c.visible;
        ASSERT_EQ(recorder.reports.size(), 1u) << c.tool << " " << c.visible;
        EXPECT_EQ(recorder.reports[0].items, c.items) << c.tool << " " << c.visible;
        EXPECT_TRUE(dragView.activated.empty());
    }
}

TEST_F(ControllerTest, ADragOnTheMoveArrowReportsTheDistanceAlongItsAxis)
{
    showManipulator(Controller::MoveTool);
    const Vector3 origin = pixelOf(Vector3(0, 0, 0));
    const Vector3 unitX = pixelOf(Vector3(1, 0, 0));
    const float pixelsPerUnit = unitX.x - origin.x;
    const Vector3 onArrow = origin + Vector3(30, 0, 0);
    const int steps = scene.getUndoStackSize();
    // The offsets are measured from the press: 20 pixels and then 50 along x. The sideways 7 and 3
    // pixels are there to show that movement across the arrow is dropped.
    drag(onArrow, {onArrow + Vector3(20, 7, 0), onArrow + Vector3(50, 3, 0)});
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"enter 3 0", "exit 3 0"}));
    EXPECT_EQ(recorder.translations.size(), 2u) << "each step is reported";
    // The two steps are worth 20 and 30 pixels and add up to 50. Reports of the total since the
    // press would add up to 70 and fail here.
    EXPECT_NEAR(recorder.moved.x, 50.0f / pixelsPerUnit, 1e-3f) << "the steps add up to the drag";
    EXPECT_EQ(recorder.moved.y, 0.0f) << "only along the arrow";
    EXPECT_EQ(recorder.moved.z, 0.0f);
    EXPECT_EQ(recorder.blockDepths, std::set<int>{1}) << "inside the drag's block";
    EXPECT_TRUE(recorder.reports.empty()) << "a drag selects nothing";
    // No mover is set, so the drag's block closes without an edit in it and must leave the undo
    // stack as it was.
    EXPECT_EQ(scene.getUndoStackSize(), steps) << "nothing changed: no undo step";
    EXPECT_EQ(scene.getChangeBlockDepth(), 0);
    EXPECT_EQ(dragView.activated, std::vector<int>{Controller::MoveTool});
    EXPECT_EQ(dragView.deactivated, std::vector<int>{Controller::MoveTool});
}

TEST_F(ControllerTest, ARotateDragReportsTheStepsOfThePointersTurnSoTheRingFollowsIt)
{
    const Vector3 origin = pixelOf(kFrameOrigin);
    const float r = kRingPixels;
    const float d = r * std::numbers::sqrt2_v<float> / 2.0f;
    // A quarter turn anticlockwise on screen, from 45 to 135 degrees.
    const Vector3 start = origin + Vector3(d, -d, 0);
    // The pointer passes through 90 degrees and ends at 135, which makes two steps of 45 degrees
    // each.
    const std::vector<Vector3> path{origin + Vector3(0, -r, 0), origin + Vector3(-d, -d, 0)};
    KQP::Matrix34 away = frameAt(kFrameOrigin); // z pointing away from the eye
    // Negating the x and z rows is a half turn about y. The frame stays right-handed while its z
    // axis points away from the eye.
    away.rows[0] = Vector3(-1, 0, 0);
    away.rows[2] = Vector3(0, 0, -1);
    for (const KQP::Matrix34& frame : {frameAt(kFrameOrigin), away}) {
        SCOPED_TRACE(frame.rows[2].z);
        recorder.events.clear();
        recorder.turned = Vector3(0, 0, 0);
        recorder.rotations = 0;
        showManipulator(Controller::RotateTool, frame);
        drag(start, path);
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"enter 4 2", "exit 4 2"}));
        EXPECT_EQ(recorder.rotations, 2) << "one report a step";
        // About the world z axis (the eye looks down -z): anticlockwise on
        // screen is a positive turn about +z, whichever way the axis points.
        EXPECT_NEAR(recorder.turned.x, 0.0f, 1e-4f);
        EXPECT_NEAR(recorder.turned.y, 0.0f, 1e-4f);
        // Two steps of 45 degrees sum to a quarter turn, about 1.571. Totals would sum to 45 + 90
        // = 135 degrees. The tolerance covers pointer positions cut to whole pixels.
        EXPECT_NEAR(recorder.turned.z, std::numbers::pi_v<float> / 2.0f, 0.05f) << "steps, not totals";
        EXPECT_EQ(recorder.blockDepths, std::set<int>{1});
        EXPECT_EQ(scene.getChangeBlockDepth(), 0);
    }
}

TEST_F(ControllerTest, AScaleDragReportsTheScaleSinceThePressAndShowsIt)
{
    const Vector3 origin = pixelOf(kFrameOrigin);
    const float a = Controller::kArrowPixels;
    struct Case {
        const char* what;
        Vector3 press;
        std::vector<Vector3> path;
        int handle;
        std::vector<Vector3> scales;
    };
    // Scales are counted from the press: on the x handle 30 pixels give 1.5 and 60 give 2, with
    // the sideways movement ignored. In the last case the pointer crosses the centre, where the
    // scale stops at kSmallestScale instead of reaching zero or turning negative.
    for (const Case& c : {
             Case{"x end", Vector3(a, 0, 0), {Vector3(a + 30, 0, 0), Vector3(a + 60, 3, 0)}, 0,
                  {Vector3(1.5f, 1, 1), Vector3(2, 1, 1)}},
             Case{"y end", Vector3(0, -a, 0), {Vector3(0, -a - 30, 0)}, 1, {Vector3(1, 1.5f, 1)}},
             Case{"centre", Vector3(1, 1, 0), {Vector3(31, -10, 0)}, Controller::kUniformScaleHandle,
                  {Vector3(1.5f, 1.5f, 1.5f)}},
             Case{"x end past the centre", Vector3(a, 0, 0), {Vector3(-a, 0, 0)}, 0,
                  {Vector3(Controller::kSmallestScale, 1, 1)}},
         }) {
        SCOPED_TRACE(c.what);
        recorder.events.clear();
        recorder.scales.clear();
        showManipulator(Controller::ScaleTool, frameAt(kFrameOrigin));
        // Puts the tool's scale back to 1, so that what one case leaves shown does not stretch the
        // handles the next case presses on.
        controller.resetActiveToolScale();
        // The events are sent one by one instead of through drag(), because the shown scale is
        // checked while the button is still down.
        EXPECT_TRUE(send(MouseEvent::LeftDown, origin + c.press));
        for (const Vector3& at : c.path)
            EXPECT_TRUE(send(MouseEvent::Motion, origin + at));
        // Fatal, since the loop below indexes both vectors by the same counter and back() needs at
        // least one entry.
        ASSERT_EQ(recorder.scales.size(), c.scales.size());
        for (size_t i = 0; i < c.scales.size(); ++i)
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(recorder.scales[i][axis], c.scales[i][axis], 0.02f) << i << " " << axis;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(controller.getRelativeScale()[axis], recorder.scales.back()[axis]) << "shown";
        EXPECT_TRUE(send(MouseEvent::LeftUp, origin + c.path.back()));
        const std::string handle = std::to_string(c.handle);
        // "scale enter" must come once, straight after the enter event, even for the first case
        // with its two motions.
        EXPECT_EQ(recorder.events,
                  (std::vector<std::string>{"enter 5 " + handle, "scale enter", "exit 5 " + handle}));
        EXPECT_EQ(recorder.blockDepths, std::set<int>{1});
        EXPECT_EQ(scene.getChangeBlockDepth(), 0);
    }
}

TEST_F(ControllerTest, TimingDragsReportTheSlideAlongXAndTheTimeScaleAlongY)
{
    const Vector3 origin = pixelOf(kFrameOrigin);
    const float pixelsPerUnit = pixelOf(kFrameOrigin + Vector3(1, 0, 0)).x - origin.x;
    const float a = Controller::kArrowPixels;
    showManipulator(Controller::TimingTool, frameAt(kFrameOrigin));

    const Vector3 onArrow = origin + Vector3(0.75f * a, 0, 0);
    drag(onArrow, {onArrow + Vector3(20, 0, 0), onArrow + Vector3(40, 5, 0)});
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"enter 6 0", "exit 6 0"}));
    ASSERT_EQ(recorder.translations.size(), 2u);
    // The whole slide each time: the scene slides from the timing it had at
    // the press.
    EXPECT_NEAR(recorder.translations[0].x, 20.0f / pixelsPerUnit, 1e-3f);
    // The second report is 40 pixels' worth and not another 20. A listener that added these up, as
    // it may for the move tool, would slide too far.
    EXPECT_NEAR(recorder.translations[1].x, 40.0f / pixelsPerUnit, 1e-3f);
    EXPECT_EQ(recorder.translations[1].y, 0.0f);
    EXPECT_TRUE(recorder.scales.empty());

    recorder.events.clear();
    const Vector3 onYLine = origin + Vector3(0, -0.5f * a, 0);
    // The press is halfway up the line, yet 30 pixels again give 1.5, as they do from the x end in
    // the scale test. The factor follows the distance moved and not the ratio of the pointer's two
    // positions.
    drag(onYLine, {onYLine + Vector3(0, -15, 0), onYLine + Vector3(3, -30, 0)});
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"enter 6 1", "scale enter", "exit 6 1"}));
    ASSERT_EQ(recorder.scales.size(), 2u);
    EXPECT_NEAR(recorder.scales[1].y, 1.5f, 0.02f) << "the factor since the press";
    EXPECT_EQ(recorder.scales[1].x, 1.0f);
    EXPECT_EQ(recorder.scales[1].z, 1.0f);
    // The two entries are left from the slide above, as translations is not cleared between the
    // drags.
    EXPECT_EQ(recorder.translations.size(), 2u) << "no slide";
    EXPECT_EQ(controller.getRelativeScale()[1], recorder.scales[1].y) << "shown";
    EXPECT_EQ(recorder.blockDepths, std::set<int>{1});
}

TEST_F(ControllerTest, ACancelledDragIsRolledBackAndItsReleasesDoNothing)
{
    const Vector3 origin = pixelOf(kFrameOrigin);
    const float a = Controller::kArrowPixels;
    TransformNode* holder = holders[left];
    const auto holderX = [holder] { return holder->option<TransformNode::TranslationX>()->getValue(); };
    // With these two set, a move drag edits the scene and shifts the manipulator, so the cancel
    // has something to undo in both places.
    recorder.mover = holder;
    recorder.follower = &controller;
    struct Case {
        const char* what;
        int tool;
        bool rightButton; ///< else cancelDrag
        std::vector<std::string> events;
    };
    for (const Case& c : {Case{"move, right button", Controller::MoveTool, true, {"enter 3 0", "cancel 3 0"}},
                          Case{"scale, Escape", Controller::ScaleTool, false,
                               {"enter 5 0", "scale enter", "cancel 5 0"}}}) {
        SCOPED_TRACE(c.what);
        recorder.events.clear();
        dragView.deactivated.clear();
        showManipulator(c.tool, frameAt(kFrameOrigin));
        const int steps = scene.getUndoStackSize();
        // The scale tool is pressed at the end of its x handle and the move tool on the arrow's
        // shaft. Both are handle 0, as the expected events show.
        const Vector3 press = origin + Vector3(c.tool == Controller::ScaleTool ? a : 0.75f * a, 0, 0);
        EXPECT_FALSE(controller.cancelDrag()) << "no drag yet";
        EXPECT_TRUE(send(MouseEvent::LeftDown, press));
        EXPECT_TRUE(send(MouseEvent::Motion, press + Vector3(30, 0, 0)));
        if (c.tool == Controller::MoveTool) {
            // Confirms that the drag did edit the node. Without it, the later check that the
            // holder is back at -1.5 would pass even if nothing had moved.
            EXPECT_GT(holderX(), -1.5f) << "moved in the drag";
        }
        if (c.rightButton) {
            // The right button goes down while the left is still held, and the controller takes
            // that press as the cancel.
            EXPECT_TRUE(send(MouseEvent::RightDown, press));
        } else {
            EXPECT_TRUE(controller.cancelDrag());
        }
        EXPECT_EQ(recorder.events, c.events);
        // The window hears that the tool is no longer active after a cancel too, although the
        // scene gets a cancel event and no exit.
        EXPECT_EQ(dragView.deactivated, std::vector<int>{c.tool});
        EXPECT_EQ(scene.getChangeBlockDepth(), 0) << "the cancel closed the block";
        EXPECT_EQ(holderX(), -1.5f) << "back where it was";
        EXPECT_EQ(controller.getRelativeScale()[0], 1.0f) << "the manipulator back as it was";
        // The follower had moved this frame with the object, so the cancel must restore the
        // controller's own transform besides rolling back the scene.
        EXPECT_EQ(controller.getCurrentTransform().rows[3].x, kFrameOrigin.x);

        // What follows the cancel reports nothing, and no release is left to
        // open the window's menu.
        const size_t translations = recorder.translations.size();
        // The left button is still held as far as the user is concerned. Its remaining motions and
        // its release are reported as used, but nothing reaches the scene.
        EXPECT_TRUE(send(MouseEvent::Motion, press + Vector3(50, 0, 0)));
        EXPECT_FALSE(controller.cancelDrag());
        EXPECT_TRUE(send(MouseEvent::LeftUp, press + Vector3(50, 0, 0)));
        if (c.rightButton) {
            // The right button's release is consumed because its press was the cancel. This
            // happens once: the same release sent again further down is refused.
            EXPECT_TRUE(send(MouseEvent::RightUp, press));
        }
        EXPECT_EQ(recorder.events, c.events);
        EXPECT_EQ(recorder.translations.size(), translations);
        EXPECT_EQ(scene.getUndoStackSize(), steps) << "no undo step";
        EXPECT_EQ(scene.getChangeBlockDepth(), 0);
        EXPECT_FALSE(send(MouseEvent::RightUp, press)) << "an unused release again";
    }
    // The next press starts afresh.
    drag(origin + Vector3(0.75f * a, 0, 0), {origin + Vector3(0.75f * a + 20, 0, 0)});
    // The last case left the scale tool active, so this press lands on its x line. A closing exit
    // event shows that the earlier cancel does not swallow a new drag.
    EXPECT_EQ(recorder.events.back(), "exit 5 0");
}

} // namespace controller_test
} // namespace sg
