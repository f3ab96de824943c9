// The node canvas window driven through real X input: middle-drag panning
// (cancelled by a right release), Alt right-drag zooming with the scale
// types and the press-point rule, the drag of a node that blocks panning,
// and nodes painted where their transforms put them.
#include "widgets/nodecanvas/GuiNodeManager.h"
#include "widgets/nodecanvas/GuiNodeWindow.h"
#include "widgets/statemachine/GuiController.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/tests/nodecanvas/NodeCanvasTestData.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/graphics.h>

namespace wxUtils {
namespace gui_node_window_test {

using KQutils::KQPoint2D;
using test::PlacedNodeData;

// Sets up a canvas in its own frame and drives it with simulated mouse and keyboard input, then
// reads the result back from the transform, the controller state, the node state manager or a
// screenshot. Each test calls `open` first, because the canvas pointer stays null until then. The
// helpers take client coordinates and let the event loop run after each input, so a check sees the
// input already handled. The drawing and hit-test overrides share one node size and one child
// order, which keeps the painted picture and the reaction to the pointer in step.
constexpr float NodeWidth = 40;
constexpr float NodeHeight = 30;

/// Rectangles of one colour each, hit where they are drawn.
class RectangleCanvas : public GuiNodeWindowGdiPlus {
public:
    using GuiNodeWindowGdiPlus::GuiNodeWindowGdiPlus;
    using GuiNodeWindowGdiPlus::doRender;
    wxColour getBackgroundColour() const override { return wxColour(20, 20, 20); }
    void doRender(wxGraphicsContext& context) override
    {
        // Children are drawn from first to last, so a later child covers an earlier one;
        // `doPointHitTest` walks the other way for that reason. Coordinates are node origins with
        // no pan or scale applied here.
        for (int i = 0; i < getNodeManager()->getRoot()->getNumChildren(); ++i) {
            const GuiNode* node = getNodeManager()->getRoot()->getChild(i);
            // The colour belongs to the child index, not to the node: a node that is brought on
            // top takes the colour of its new place.
            context.SetBrush(wxBrush(colours.at(static_cast<std::size_t>(i % colours.size()))));
            // Without an outline the filled area alone decides where a node ends, which the pixel
            // checks next to the edge depend on.
            context.SetPen(*wxTRANSPARENT_PEN);
            context.DrawRectangle(node->getOrigin().x, node->getOrigin().y, NodeWidth, NodeHeight);
        }
    }
    GuiNode* doPointHitTest(const KQPoint2D& point) override
    {
        // Runs from the last child down so that the topmost of two overlapping nodes wins.
        for (int i = getNodeManager()->getRoot()->getNumChildren() - 1; i >= 0; --i) {
            GuiNode* node = getNodeManager()->getRoot()->getChild(i);
            const KQPoint2D o = node->getOrigin();
            // The left and top edges count and the right and bottom ones do not: a node at x 20 is
            // hit from 20 up to, but not including, 60.
            if (point.x >= o.x && point.x < o.x + NodeWidth && point.y >= o.y && point.y < o.y + NodeHeight)
                return node;
        }
        return nullptr;
    }
    std::vector<wxColour> colours{wxColour(220, 40, 40), wxColour(40, 200, 60)};
};

class GuiNodeWindowTest : public ::testing::Test {
protected:
    void open(unsigned long style = 0)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "canvas", wxPoint(50, 50), wxSize(420, 320));
        canvas = new RectangleCanvas(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
        GuiNodeManager& manager = *canvas->getNodeManager();
        // Both nodes share this one drag machine. It is built on the canvas's own state manager,
        // the one the tests ask for the active node and the captured state.
        auto* drag = new LeftClickDragDropStateMachine(manager.getStateManager());
        manager.registerStateMachine(0, drag);
        manager.setRoot(new GuiNode);
        manager.getRoot()->addChild(new GuiNode(new PlacedNodeData(20, 20), nullptr, drag));
        manager.getRoot()->addChild(new GuiNode(new PlacedNodeData(100, 60), nullptr, drag));
        canvas->setPanType(GuiNodeWindowBase::PAN_XY);
        canvas->setScaleType(GuiNodeWindowBase::SCALE_XY);
        frame->Show();
        // Simulated input goes to whatever is on the screen at that point, so the window has to be
        // showing before a test moves the pointer.
        test::settleUntil([&] { return canvas->IsShownOnScreen(); });
        test::settleFor(200);
    }
    // A frame's `Destroy` is deferred, so the loop runs once more to let it go before the next
    // test opens its window. The canvas goes with the frame as its child.
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        test::settleFor(50);
    }
    GuiNodeTransform& transform() { return *canvas->getNodeManager()->getTransform(); }
    wxUIActionSimulator& sim() { return input.simulator(); }
    void moveTo(int x, int y)
    {
        sim().MouseMove(test::screenPoint(*canvas, wxPoint(x, y)));
        test::settleFor(60);
    }
    void press(int button)
    {
        sim().MouseDown(button);
        test::settleFor(60);
    }
    void release(int button)
    {
        sim().MouseUp(button);
        test::settleFor(60);
    }
    /// A drag with `button` from one client point to another, in steps.
    void drag(int button, wxPoint from, wxPoint to, bool alt = false)
    {
        moveTo(from.x, from.y);
        // Alt goes down once the pointer is in place and before the button, and comes up only
        // after the button, so the whole drag is made with Alt held.
        if (alt) {
            sim().KeyDown(WXK_ALT);
            test::settleFor(40);
        }
        press(button);
        // Intermediate points give the canvas a series of motion events instead of one jump.
        // Multiplying before dividing makes the last step land exactly on `to`: 200 to 300 gives
        // 225, 250, 275, 300.
        for (int step = 1; step <= 4; ++step)
            moveTo(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
        release(button);
        if (alt) {
            sim().KeyUp(WXK_ALT);
            test::settleFor(40);
        }
    }
    unsigned controllerState() const { return canvas->getPanZoomController()->getCurrentState(); }

    wxFrame* frame = nullptr;
    RectangleCanvas* canvas = nullptr;
    test::UserInput input;
};

TEST_F(GuiNodeWindowTest, MiddleDragPansByPixelsOverScale)
{
    open();
    struct Case {
        int panType;
        wxPoint to;
        KQPoint2D pan;
    };
    const Case cases[] = {
        {GuiNodeWindowBase::PAN_XY, {300, 150}, {50, 0}}, // 100 pixels right at scale 2
        {GuiNodeWindowBase::PAN_X, {200, 250}, {0, 0}},   // vertical movement, horizontal pan only
        {GuiNodeWindowBase::PAN_Y, {200, 250}, {0, 50}},
    };
    for (const Case& c : cases) {
        // The cases share one canvas, so scale and pan are put back before each drag; otherwise
        // the pan of one case would add to the next.
        transform().setScaleX(2);
        transform().setScaleY(2);
        transform().setPanX(0);
        transform().setPanY(0);
        canvas->setPanType(c.panType);
        drag(wxMOUSE_BTN_MIDDLE, {200, 150}, c.to);
        EXPECT_FLOAT_EQ(transform().getPanX(), c.pan.x) << "pan type " << c.panType;
        EXPECT_FLOAT_EQ(transform().getPanY(), c.pan.y) << "pan type " << c.panType;
        EXPECT_EQ(controllerState(), 0u);
    }
}

TEST_F(GuiNodeWindowTest, RightReleaseDuringAPanRestoresTheStartPan)
{
    open();
    transform().setPanX(7);
    moveTo(150, 150);
    press(wxMOUSE_BTN_MIDDLE);
    moveTo(230, 190);
    EXPECT_EQ(controllerState(), 1u);
    // 80 pixels at scale 1 on top of the start pan of 7 give 87. The later check for 7, not 0,
    // shows that the cancel returns to the pan at the press.
    EXPECT_FLOAT_EQ(transform().getPanX(), 87);
    press(wxMOUSE_BTN_RIGHT);
    release(wxMOUSE_BTN_RIGHT);
    // The middle button is still down here: the cancel itself ends the pan and brings the
    // controller back to state 0. The release at the end only frees the button.
    EXPECT_FLOAT_EQ(transform().getPanX(), 7);
    EXPECT_FLOAT_EQ(transform().getPanY(), 0);
    EXPECT_EQ(controllerState(), 0u);
    release(wxMOUSE_BTN_MIDDLE);
}

TEST_F(GuiNodeWindowTest, ZoomDragsFollowTheScaleTypeAndStayAtOrBelowOneWhenLimited)
{
    open();
    struct Case {
        int scaleType;
        KQPoint2D scale;
    };
    // From (100, 50) to (200, 150): factors 2 and 3.
    const Case cases[] = {
        {GuiNodeWindowBase::SCALE_XY, {2, 3}},
        {GuiNodeWindowBase::SCALE_X, {2, 1}},
        {GuiNodeWindowBase::SCALE_UNIFORM, {2, 2}},
        {GuiNodeWindowBase::SCALE_UNIFORM_LIMITED, {1, 1}},
    };
    // Each factor is the end coordinate over the press coordinate, 200 / 100 and 150 / 50. The
    // uniform type applies 2 to both axes although the vertical factor is 3, and the limited one
    // stays at 1.
    for (const Case& c : cases) {
        transform().setScaleX(1);
        transform().setScaleY(1);
        canvas->setScaleType(c.scaleType);
        drag(wxMOUSE_BTN_RIGHT, {100, 50}, {200, 150}, true);
        EXPECT_NEAR(transform().getScaleX(), c.scale.x, 1e-4) << "scale type " << c.scaleType;
        EXPECT_NEAR(transform().getScaleY(), c.scale.y, 1e-4) << "scale type " << c.scaleType;
    }
    // Limited: shrinking is allowed, growing past 1 never.
    drag(wxMOUSE_BTN_RIGHT, {200, 200}, {100, 100}, true);
    // The limited type from the last case is still set, and the scale starts at 1: 100 / 200 gives
    // 0.5. The next drag has factors of 7.8 and 5.6, which would take 0.5 well past 1 without the
    // limit.
    EXPECT_NEAR(transform().getScaleX(), 0.5, 1e-4);
    drag(wxMOUSE_BTN_RIGHT, {50, 50}, {390, 280}, true);
    EXPECT_LE(transform().getScaleX(), 1.0f);
    EXPECT_LE(transform().getScaleY(), 1.0f);
    // With scale type 0 an Alt right drag goes to the nodes and zooms nothing.
    const float before = transform().getScaleX();
    canvas->setScaleType(GuiNodeWindowBase::SCALE_NONE);
    drag(wxMOUSE_BTN_RIGHT, {100, 50}, {200, 150}, true);
    EXPECT_FLOAT_EQ(transform().getScaleX(), before);
    EXPECT_EQ(controllerState(), 0u);
}

TEST_F(GuiNodeWindowTest, ZoomAboutThePressPointKeepsItUnderThePointer)
{
    open(GuiNodeWindowBase::GUINODE_ZOOM_ABOUT_PRESS_POINT);
    transform().setPanX(-30);
    transform().setPanY(10);
    const wxPoint pressed(120, 80);
    // Taken before the zoom starts. After each move this canvas point must still map to the pixel
    // where the button went down, not to where the pointer has gone.
    const KQPoint2D canvasPoint = transform().convertScreenToGui(pressed);
    moveTo(pressed.x, pressed.y);
    sim().KeyDown(WXK_ALT);
    press(wxMOUSE_BTN_RIGHT);
    // The first two positions enlarge and the last one shrinks, 90 / 120 and 60 / 80 both being
    // 0.75. The tolerance of one pixel allows for rounding to whole screen points.
    for (const wxPoint at : {wxPoint(160, 100), wxPoint(240, 160), wxPoint(90, 60)}) {
        moveTo(at.x, at.y);
        const wxPoint now = transform().convertGuiToScreen(canvasPoint);
        EXPECT_NEAR(now.x, pressed.x, 1) << "at " << at.x;
        EXPECT_NEAR(now.y, pressed.y, 1) << "at " << at.x;
    }
    // Guards the loop above: had no zoom taken place, the point would have stayed put as well.
    EXPECT_NE(transform().getScaleX(), 1.0f);
    release(wxMOUSE_BTN_RIGHT);
    sim().KeyUp(WXK_ALT);
    test::settleFor(40);
}

TEST_F(GuiNodeWindowTest, ZoomDragFromTheLeftEdgeLeavesThatAxisAlone)
{
    open();
    // A press at x 0 leaves no coordinate to divide by, so the horizontal scale has to stay at 1,
    // while the vertical one becomes 100 / 50 = 2.
    drag(wxMOUSE_BTN_RIGHT, {0, 50}, {80, 100}, true);
    EXPECT_FLOAT_EQ(transform().getScaleX(), 1);
    EXPECT_NEAR(transform().getScaleY(), 2, 1e-4);
}

TEST_F(GuiNodeWindowTest, DraggedNodeFollowsThePointerAndBlocksPanning)
{
    open();
    // Fetched before the drag, since dragging moves the node from index 0 to index 1.
    GuiNode* first = canvas->getNodeManager()->getRoot()->getChild(0);
    moveTo(30, 30); // inside the first node
    ASSERT_EQ(canvas->getNodeManager()->getStateManager()->getActiveNode(), first);
    press(wxMOUSE_BTN_LEFT);
    moveTo(60, 50);
    ASSERT_NE(canvas->getNodeManager()->getStateManager()->getCapturedState(), nullptr);
    // The pointer went from (30, 30) to (60, 50), so the origin moves by (30, 20) from (20, 20).
    EXPECT_EQ(first->getOrigin(), (KQPoint2D{50, 40}));
    EXPECT_EQ(canvas->getNodeManager()->getRoot()->getChild(1), first) << "brought on top";
    press(wxMOUSE_BTN_MIDDLE);
    // The left drag goes on while the middle button is down: another (100, 40) takes the origin to
    // (150, 80), checked at the end, and the pan stays 0.
    moveTo(160, 90);
    EXPECT_EQ(controllerState(), 0u);
    EXPECT_FLOAT_EQ(transform().getPanX(), 0);
    release(wxMOUSE_BTN_MIDDLE);
    release(wxMOUSE_BTN_LEFT);
    EXPECT_EQ(canvas->getNodeManager()->getStateManager()->getCapturedState(), nullptr);
    EXPECT_EQ(first->getOrigin(), (KQPoint2D{150, 80}));
}

TEST_F(GuiNodeWindowTest, NodesArePaintedWhereTheirTransformsPutThem)
{
    open();
    transform().setScaleX(1.5f);
    transform().setScaleY(2);
    transform().setPanX(10);
    transform().setPanY(-5);
    canvas->Refresh();
    test::settleFor(300);
    const wxImage screen = test::saveScreenshot("node-canvas-transformed");
    for (int i = 0; i < 2; ++i) {
        const GuiNode* node = canvas->getNodeManager()->getRoot()->getChild(i);
        const KQPoint2D centre = node->getOrigin() + KQPoint2D{NodeWidth / 2, NodeHeight / 2};
        const wxPoint at = canvas->ClientToScreen(transform().convertGuiToScreen(centre));
        // Colour index and child index agree because nothing was dragged in this test. The second
        // probe lies 2 canvas units past the right edge, 3 pixels at scale 1.5.
        EXPECT_EQ(test::pixelAt(screen, at.x, at.y), canvas->colours[static_cast<std::size_t>(i)]) << "node " << i;
        // Just outside the scaled right edge lies the background.
        const wxPoint beyond = canvas->ClientToScreen(
            transform().convertGuiToScreen(node->getOrigin() + KQPoint2D{NodeWidth + 2, NodeHeight / 2}));
        EXPECT_EQ(test::pixelAt(screen, beyond.x, beyond.y), canvas->getBackgroundColour()) << "node " << i;
    }
}

} // namespace gui_node_window_test
} // namespace wxUtils
