// The curve view with real X input: curves and their extrapolation painted,
// points and the slider dragged, pan and zoom ending in the range setters,
// zoom to fit and the context menu.
#include "editorcontrols/KQAnimationControl.h"

#include "widgets/nodecanvas/GuiNodeStates.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <cstdlib>

namespace wxUtils {
namespace kq_animation_control_test {

using Point = KQutils::KQPoint2D;

// A red curve whose polyline is fixed at construction. Keys created on it later do not alter that
// polyline, so a test chooses the painted line and the draggable points independently.
class TestCurve : public KQAnimationControlCurve {
public:
    TestCurve(std::wstring name, KQutils::Vector<Point> points, int post = ExtrapolateConstant, float gradient = 0)
        : m_name(std::move(name)), m_points(std::move(points)), m_post(post), m_gradient(gradient)
    {
    }

protected:
    std::wstring doGetName() override { return m_name; }
    // The reference points into this object, so it is valid for as long as the curve lives.
    const KQutils::Vector<Point>& doGetInterpolationPoints() override { return m_points; }
    wxColour doGetColour() override { return wxColour(255, 0, 0); }
    int doGetPostExtrapolation() override { return m_post; }
    float doGetPostGradient() override { return m_gradient; }

private:
    std::wstring m_name;
    KQutils::Vector<Point> m_points;
    int m_post;
    float m_gradient;
};

/// Records what the view asks of its owner.
class RecordingControl : public KQAnimationControl {
public:
    // The lock, dirty, pan and zoom hooks just count and do not call the base class.
    void doLock() override { ++locks; }
    void doUnlock() override { ++unlocks; }
    void doSetDirty() override { ++dirties; }
    void doOnPanEvent() override { ++pans; }
    void doOnZoomEvent() override { ++zooms; }
    void doSetHorzRangeStart(float value) override
    {
        // This setter counts and then forwards, because the view's range really has to change. The
        // other range setters are not counted, so rangeWrites stands for writes of the horizontal
        // start alone.
        ++rangeWrites;
        KQAnimationControl::doSetHorzRangeStart(value);
    }
    void onContextMenuShown(GuiNodeEvent& event) override
    {
        ++menus;
        menuAt = event.getPosition();
    }
    using KQAnimationControl::getBackgroundNode;
    using KQAnimationControl::getCurveMap;

    int locks = 0, unlocks = 0, dirties = 0, pans = 0, zooms = 0, rangeWrites = 0, menus = 0;
    Point menuAt;
};

class KQAnimationControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "curves", wxPoint(40, 40), wxSize(460, 360));
        // The frame would stretch its only child: the view lies on a host.
        auto* host = new wxWindow(frame, wxID_ANY);
        control = new RecordingControl;
        ASSERT_TRUE(control->Create(host));
        control->SetSize(0, 0, 400, 300);
        // 4 pixels a frame, 15 pixels a unit, value 10 at the top.
        ASSERT_TRUE(control->SetHorzRange(0, 100));
        ASSERT_TRUE(control->SetVertRange(-10, 10));
        frame->Show();
        test::settleUntil([&] { return control->IsShownOnScreen(); });
        test::settleFor(200);
        // Setting up the ranges may already have gone through the counting setter, so the count
        // starts again from here.
        control->rangeWrites = 0;
    }
    void TearDown() override
    {
        // A test that stops in the middle of a drag would leave the button pressed for the next
        // one, as the simulated pointer is shared by the whole display.
        input.MouseUp();
        frame->Destroy();
        test::settleFor(50);
    }
    /// Adds a curve with a point per key.
    GuiNode* addCurve(TestCurve* curve, const std::vector<Point>& keys = {})
    {
        // The curve gets its node before its keys are created, because the keys become children of
        // that node. pointOf relies on this and on the order in which they are added.
        GuiNode* node = control->getBackgroundNode()->CreateCurveNode(curve);
        for (const Point& key : keys) {
            auto* point = new KQAnimationControlPoint;
            point->SetPosition(key);
            curve->CreatePoint(point);
        }
        // The map finds the node by the curve's name, and the tests here give their curves
        // different names.
        control->getCurveMap().add(curve->GetName(), node);
        return node;
    }
    KQAnimationControlPoint* pointOf(GuiNode* curveNode, int index)
    {
        // The index follows the order of the keys passed to addCurve. The cast gives null if the
        // child holds something other than a point.
        return dynamic_cast<KQAnimationControlPoint*>(curveNode->getChild(index)->getData());
    }
    wxPoint screenOf(const Point& timeValue)
    {
        // The conversion uses the view's current ranges. With those from SetUp, (50, 0) lies at
        // pixel (200, 150); after a pan or zoom the same time and value land elsewhere, while a
        // screen point computed earlier stays put.
        const Point pixel = control->toPixel(timeValue);
        return control->ClientToScreen(wxPoint(static_cast<int>(pixel.x), static_cast<int>(pixel.y)));
    }
    void glide(const wxPoint& to)
    {
        // The pointer travels in five steps, so the control sees a series of motion events and not
        // one jump. A distance of (40, -60) becomes steps of (8, -12), and the fifth lands exactly
        // on the target.
        const wxPoint from = wxGetMousePosition();
        for (int step = 1; step <= 5; ++step) {
            input.MouseMove(from + (to - from) * step / 5);
            test::settleFor(30);
        }
    }
    void drag(const wxPoint& from, const wxPoint& to, int button = wxMOUSE_BTN_LEFT)
    {
        // The pauses let the control handle the move, the press and the release separately, before
        // the next event arrives.
        input.MouseMove(from);
        test::settleFor(80);
        input.MouseDown(button);
        test::settleFor(80);
        glide(to);
        input.MouseUp(button);
        test::settleFor(120);
    }
    /// Whether a pixel within one of (x, y) of the screenshot is near the colour.
    static bool colourNear(const wxImage& image, const wxPoint& at, const wxColour& colour)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const wxColour pixel = test::pixelAt(image, at.x + dx, at.y + dy);
                // The differences of the three channels are added up, which lets softened edges of
                // a line pass: (230, 30, 30) is 25 + 30 + 30 = 85 away from pure red and still
                // matches.
                if (std::abs(pixel.Red() - colour.Red()) + std::abs(pixel.Green() - colour.Green()) +
                        std::abs(pixel.Blue() - colour.Blue()) <
                    90)
                    return true;
            }
        return false;
    }

    wxFrame* frame = nullptr;
    RecordingControl* control = nullptr;
    wxUIActionSimulator input;
};

TEST_F(KQAnimationControlTest, CurvesArePaintedWithTheirExtrapolation)
{
    // Constant before (0, 0), linear after (60, 4) with slope 0.1.
    addCurve(new TestCurve(L"ramp", {{20, 0}, {60, 4}}, ExtrapolateLinear, 0.1f));
    control->Refresh();
    test::settleFor(200);
    const wxImage shot = test::saveScreenshot("animation-control-curve");
    const wxColour red(255, 0, 0);
    struct Case {
        const char* where;
        Point timeValue;
        bool onCurve;
    };
    // Time 40 is halfway between the points at 20 and 60, so the ramp has the value 2 there. Past
    // the last point the slope gives 4 + 0.1 * (90 - 60) = 7. The last two rows make sure that red
    // is not simply found everywhere.
    const Case cases[] = {
        {"between the keys", {40, 2}, true},
        {"held before the first key", {8, 0}, true},
        {"following the slope after the last", {90, 7}, true},
        {"nothing above the held part", {8, 5}, false},
        {"nothing under the slope", {90, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colourNear(shot, screenOf(c.timeValue), red), c.onCurve) << c.where;
}

TEST_F(KQAnimationControlTest, DraggingAPointMovesTheSelectionInsideOneLock)
{
    GuiNode* curve = addCurve(new TestCurve(L"keys", {{0, 0}, {100, 0}}), {{50, 0}, {80, -2}});
    control->Refresh();
    test::settleFor(100);
    // Ctrl+clicks select both keys; dragging one moves both.
    for (const Point& key : {Point{80, -2}, Point{50, 0}}) {
        // The pointer settles on the key before Ctrl goes down, and Ctrl is held just for the
        // click, so the drag that follows runs without a modifier.
        input.MouseMove(screenOf(key));
        test::settleFor(80);
        input.KeyDown(WXK_CONTROL);
        input.MouseClick();
        input.KeyUp(WXK_CONTROL);
        test::settleFor(120);
    }
    ASSERT_EQ(control->getSelectedPoints().size(), 2u);
    test::settleFor(600); // the press that follows is no double click

    drag(screenOf({50, 0}), screenOf({60, 4}));
    // The drag covers 40 pixels to the right and 60 up, which is 10 frames and 4 units. The
    // tolerances allow about two pixels across and three down.
    const Point moved = pointOf(curve, 0)->GetPosition();
    EXPECT_NEAR(moved.x, 60, 0.5);
    EXPECT_NEAR(moved.y, 4, 0.2);
    // The second key is compared with the distance the first one really moved, not with a fixed
    // target. If the first goes from (50, 0) to (60, 4), the second goes from (80, -2) to (90, 2).
    const Point follower = pointOf(curve, 1)->GetPosition();
    EXPECT_NEAR(follower.x - 80, moved.x - 50, 1e-3) << "the other selected key moves by the same step";
    EXPECT_NEAR(follower.y + 2, moved.y, 1e-3);
    // The drag consists of several motion events, yet it takes one lock and marks the data dirty
    // once. The counters were not reset after the two clicks, so these numbers also show that
    // selecting takes no lock.
    EXPECT_EQ(control->locks, 1);
    EXPECT_EQ(control->unlocks, 1);
    EXPECT_EQ(control->dirties, 1);

    // A press on empty canvas clears the selection.
    input.MouseMove(screenOf({20, 8}));
    test::settleFor(60);
    input.MouseClick();
    test::settleFor(100);
    EXPECT_TRUE(control->getSelectedPoints().empty());
}

TEST_F(KQAnimationControlTest, TheSliderDragsAlongTimeAndSnaps)
{
    control->getBackgroundNode()->CreateSliderNode(new KQAnimationControlSlider);
    control->doSetSliderPosition(30);
    control->doSetHorzSnapEnabled(true);
    control->doSetHorzSnapTolerance(5);
    control->Refresh();
    test::settleFor(100);
    // The path also runs from value 3 down to -3, so the drag is not purely horizontal, but the
    // slider's time is what gets compared.
    drag(screenOf({30, 3}), screenOf({46, -3}));
    EXPECT_FLOAT_EQ(control->doGetSliderPosition(), 45) << "46 snaps to the 5-frame step";
    // Only the balance is checked here, not how many locks the drag took.
    EXPECT_EQ(control->locks, control->unlocks);
}

TEST_F(KQAnimationControlTest, PanAndZoomEndInTheRangeSetters)
{
    // The middle button drags the view 40 pixels right and 30 down.
    const wxPoint start = screenOf({50, 0});
    drag(start, start + wxPoint(40, 30), wxMOUSE_BTN_MIDDLE);
    control->Refresh();
    test::settleFor(100);
    // At 4 pixels a frame, 40 pixels to the right bring 10 earlier frames into view: 0..100
    // becomes -10..90. At 15 pixels a unit, 30 pixels down add 2 units at the top: -10..10 becomes
    // -8..12.
    EXPECT_NEAR(control->GetHorzRangeStart(), -10, 0.3);
    EXPECT_NEAR(control->GetHorzRangeEnd(), 90, 0.3);
    EXPECT_NEAR(control->GetVertRangeStart(), -8, 0.1);
    EXPECT_NEAR(control->GetVertRangeEnd(), 12, 0.1);
    EXPECT_GT(control->rangeWrites, 0);
    EXPECT_GT(control->pans, 0);

    // Alt and the right button zoom; the ranges follow.
    const float width = control->GetHorzRangeEnd() - control->GetHorzRangeStart();
    // Alt goes down before the press and comes up after the release, so the whole drag counts as a
    // zoom. The start is still the old screen point, which lies over time 40 now that the view has
    // been panned.
    input.KeyDown(WXK_ALT);
    drag(start, start + wxPoint(100, 0), wxMOUSE_BTN_RIGHT);
    input.KeyUp(WXK_ALT);
    control->Refresh();
    test::settleFor(100);
    // Dragging right has to narrow the visible time by more than a tenth; the exact zoom factor is
    // left open.
    EXPECT_LT(control->GetHorzRangeEnd() - control->GetHorzRangeStart(), width * 0.9f);
    EXPECT_GT(control->zooms, 0);
}

TEST_F(KQAnimationControlTest, ZoomToFitFramesEveryCurve)
{
    control->ZoomToFit();
    EXPECT_FLOAT_EQ(control->GetHorzRangeStart(), 0) << "no curves: the ranges stay";
    addCurve(new TestCurve(L"a", {{10, -2}, {30, 8}}));
    addCurve(new TestCurve(L"b", {{20, 0}}), {{50, 1}});
    control->ZoomToFit();
    // The times run from 10 to 50, where 50 comes from the key of the second curve and not from a
    // polyline. A margin of 5 percent of 40 adds 2 on each side, giving 8..52. The values run from
    // -2 to 8, and 5 percent of 10 gives -2.5..8.5.
    EXPECT_FLOAT_EQ(control->GetHorzRangeStart(), 8);
    EXPECT_FLOAT_EQ(control->GetHorzRangeEnd(), 52);
    EXPECT_FLOAT_EQ(control->GetVertRangeStart(), -2.5f);
    EXPECT_FLOAT_EQ(control->GetVertRangeEnd(), 8.5f);
    EXPECT_FALSE(control->SetHorzRange(5, 5)) << "an empty range is refused";

    control->getBackgroundNode()->DeleteCurveNodes();
    // The map refers to the nodes that were just deleted, so it is emptied along with them.
    control->getCurveMap().clear();
    EXPECT_EQ(control->getBackgroundNode()->getNode()->getNumChildren(), 0);
}

TEST_F(KQAnimationControlTest, ARightClickAsksForTheContextMenu)
{
    input.MouseMove(screenOf({25, 5}));
    test::settleFor(80);
    input.MouseClick(wxMOUSE_BTN_RIGHT);
    test::settleFor(120);
    // The press and the release together have to ask for one menu, not one each.
    ASSERT_EQ(control->menus, 1);
    EXPECT_NEAR(control->menuAt.x, 25, 0.3) << "canvas x is time";
    EXPECT_NEAR(control->menuAt.y, -5, 0.1) << "canvas y is the value turned over";
}

} // namespace kq_animation_control_test
} // namespace wxUtils
