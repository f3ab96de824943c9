// The timeline with real X input: drags of the current frame and of the
// playback range, each one operation begun and ended exactly once, also
// when the mouse capture goes elsewhere; the marker painted at its frame,
// the ruler's ticks at every frame.
#include "editorcontrols/KQTimelineControl.h"

#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/settings.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace wxUtils {
namespace kq_timeline_control_test {

class RecordingTimeline : public KQTimelineControl {
public:
    /// Records what the control handles of the pointer from now on, so that a
    /// test waits for its input to arrive instead of sleeping a guess. Bound
    /// after `Create`: the handlers bound last hear the events first.
    void watchPointer()
    {
        Bind(wxEVT_MOTION, &RecordingTimeline::seen, this);
        Bind(wxEVT_LEFT_DOWN, &RecordingTimeline::seen, this);
        Bind(wxEVT_LEFT_DCLICK, &RecordingTimeline::seen, this);
        Bind(wxEVT_LEFT_UP, &RecordingTimeline::seen, this);
    }
    void seen(wxMouseEvent& event)
    {
        pointer = event.GetPosition();
        leftDown = event.LeftIsDown() || event.ButtonDown(wxMOUSE_BTN_LEFT) || event.ButtonDClick(wxMOUSE_BTN_LEFT);
        if (event.GetEventType() == wxEVT_LEFT_UP)
            leftDown = false;
        event.Skip();
    }
    void onOperationBegin() override { log.push_back('b'); }
    void onOperationDuring() override { log.push_back('d'); }
    void onOperationEnd() override { log.push_back('e'); }
    /// 'b' once first, 'e' once last, only 'd' between.
    bool onePairedOperation() const
    {
        return log.size() >= 2 && log.front() == 'b' && log.back() == 'e' &&
               log.find_first_not_of('d', 1) == log.size() - 1;
    }
    std::string log;
    wxPoint pointer{-1, -1}; ///< client point of the last mouse event handled
    bool leftDown = false;   ///< the left button, as the last such event had it
};

class KQTimelineControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "timeline", wxPoint(40, 40), wxSize(460, 120));
        // The frame would stretch its only child: the timeline lies on a host.
        auto* host = new wxWindow(frame, wxID_ANY);
        timeline = new RecordingTimeline;
        ASSERT_TRUE(timeline->Create(host));
        timeline->watchPointer();
        // 400 usable pixels for frames 0..100: frame f at x = 8 + 4 f.
        timeline->SetSize(0, 0, 416, 40);
        frame->Show();
        test::settleUntil([&] { return timeline->IsShownOnScreen(); });
        test::settleFor(200);
    }
    void TearDown() override
    {
        input.MouseUp();
        frame->Destroy();
        test::settleFor(50);
    }
    wxPoint at(float f, int y) { return timeline->ClientToScreen(wxPoint(static_cast<int>(8 + 4 * f), y)); }
    int bandY() { return timeline->doGetRulerHeight() + 5; }
    /// Lets the toolkit run until the control has handled what `handled`
    /// asks (at most 20 s: only a lost event takes that long).
    template <typename Handled>
    void waitUntil(Handled handled)
    {
        for (int round = 0; round < 10 && !handled(); ++round)
            test::settleUntil(handled);
    }
    /// Moves the pointer to the screen point `to` and waits until the
    /// control has handled the move.
    void moveTo(const wxPoint& to)
    {
        if (wxGetMousePosition() == to)
            return; // the X server reports no move
        input.MouseMove(to);
        const wxPoint client = timeline->ScreenToClient(to);
        waitUntil([&] { return timeline->pointer == client; });
    }
    void press(const wxPoint& where)
    {
        // A press soon after the one before (the cases' first presses lie on
        // one point, and so may the last of one test and the first of the
        // next) is a double click, which starts no drag.
        const int doubleClick = std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC), 500);
        const auto since = std::chrono::steady_clock::now() - lastPress;
        const int waited = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
        if (waited <= doubleClick)
            test::settleFor(doubleClick + 100 - waited);
        moveTo(where);
        input.MouseDown();
        waitUntil([&] { return timeline->leftDown; });
        lastPress = std::chrono::steady_clock::now();
    }
    void glide(const wxPoint& to)
    {
        const wxPoint from = wxGetMousePosition();
        for (int step = 1; step <= 4; ++step)
            moveTo(from + (to - from) * step / 4);
    }
    void release()
    {
        input.MouseUp();
        waitUntil([&] { return !timeline->leftDown; });
    }

    wxFrame* frame = nullptr;
    RecordingTimeline* timeline = nullptr;
    wxUIActionSimulator input;
    /// When the last press was handled, by any test of the suite.
    static inline std::chrono::steady_clock::time_point lastPress{};
};

TEST_F(KQTimelineControlTest, DraggingTheRulerSetsTheFrameInOneOperation)
{
    struct Case {
        const char* name;
        bool snap;
        float to;
        float frame;
    };
    const Case cases[] = {
        {"snapped to the nearest whole frame", true, 50.25f, 50},
        {"rounded, not truncated", true, 50.75f, 51},
        {"free without snapping", false, 62.25f, 62.25f},
        {"held inside the range", true, 103, 100},
    };
    for (const Case& c : cases) {
        timeline->log.clear();
        timeline->doSetSnapToFrames(c.snap);
        press(at(20, 5));
        EXPECT_EQ(timeline->currentDrag(), KQTimelineControl::DragFrame) << c.name;
        glide(at(c.to, 5));
        release();
        EXPECT_FLOAT_EQ(timeline->doGetFrame(), c.frame) << c.name;
        EXPECT_TRUE(timeline->onePairedOperation()) << c.name << ": " << timeline->log;
        EXPECT_EQ(timeline->currentDrag(), KQTimelineControl::DragNone);
    }
}

TEST_F(KQTimelineControlTest, TheEndsAndTheBandMoveThePlaybackRange)
{
    // The ends' handles: each stops at the other end.
    struct Case {
        const char* name;
        float start, end; ///< the range before the drag
        float from, to;
        KQTimelineControl::DragTarget handle;
        float startAfter, endAfter;
    };
    const Case cases[] = {
        {"the end, from a new control's range", 0, 100, 100, 80, KQTimelineControl::DragPlaybackEnd, 0, 80},
        {"the start", 0, 80, 0, 10, KQTimelineControl::DragPlaybackStart, 10, 80},
        {"the start past the end stops at the end", 10, 80, 10, 95, KQTimelineControl::DragPlaybackStart, 80, 80},
        {"the end before the start stops at the start", 10, 80, 80, 2, KQTimelineControl::DragPlaybackEnd, 10, 10},
    };
    for (const Case& c : cases) {
        timeline->doSetPlaybackStartFrame(c.start);
        timeline->doSetPlaybackEndFrame(c.end);
        press(at(c.from, bandY()));
        EXPECT_EQ(timeline->currentDrag(), c.handle) << c.name;
        glide(at(c.to, bandY()));
        release();
        EXPECT_FLOAT_EQ(timeline->doGetPlaybackStartFrame(), c.startAfter) << c.name;
        EXPECT_FLOAT_EQ(timeline->doGetPlaybackEndFrame(), c.endAfter) << c.name;
    }

    // The band between the ends: its length kept, held inside the whole range.
    timeline->doSetPlaybackStartFrame(10);
    timeline->doSetPlaybackEndFrame(80);
    timeline->log.clear();
    press(at(40, bandY()));
    EXPECT_EQ(timeline->currentDrag(), KQTimelineControl::DragPlaybackRange);
    glide(at(98, bandY()));
    release();
    EXPECT_FLOAT_EQ(timeline->doGetPlaybackStartFrame(), 30);
    EXPECT_FLOAT_EQ(timeline->doGetPlaybackEndFrame(), 100);
    EXPECT_TRUE(timeline->onePairedOperation()) << timeline->log;
}

TEST_F(KQTimelineControlTest, ALostCaptureEndsTheOperation)
{
    press(at(10, 5));
    glide(at(30, 5));
    ASSERT_TRUE(timeline->HasCapture());
    // The system takes the mouse away in the middle of the drag.
    wxMouseCaptureLostEvent lost(timeline->GetId());
    lost.SetEventObject(timeline);
    timeline->GetEventHandler()->ProcessEvent(lost);
    EXPECT_TRUE(timeline->onePairedOperation()) << timeline->log;
    EXPECT_EQ(timeline->currentDrag(), KQTimelineControl::DragNone);
    EXPECT_FALSE(timeline->HasCapture());
    // What the mouse does afterwards belongs to no operation.
    const std::string ended = timeline->log;
    glide(at(60, 5));
    release();
    EXPECT_EQ(timeline->log, ended);
    EXPECT_FLOAT_EQ(timeline->doGetFrame(), 30);
}

TEST_F(KQTimelineControlTest, TheMarkerIsPaintedAtTheFrame)
{
    timeline->doSetFrame(25);
    timeline->Refresh();
    test::settleFor(150);
    const wxImage shot = test::saveScreenshot("timeline-control");
    const wxPoint marker = at(25, timeline->doGetRulerHeight() - 2);
    const wxColour pixel = test::pixelAt(shot, marker.x, marker.y);
    EXPECT_NEAR(pixel.Red(), 240, 12);
    EXPECT_NEAR(pixel.Green(), 140, 12);
    EXPECT_NEAR(pixel.Blue(), 40, 12);
    const wxColour away = test::pixelAt(shot, at(60, 0).x, marker.y);
    EXPECT_NE(away, pixel);
    // The ruler's frame numbers read on it (without a colour manager the
    // control draws in the colours the program starts with). The ruler is
    // the commonest colour where the numbers are.
    const wxRect labels(at(0, 1), wxSize(200, timeline->doGetRulerHeight() - 10));
    std::map<unsigned long, int> counts;
    test::countPixels(shot, labels, [&](const wxColour& p) { return ++counts[p.GetRGB()] > 0; });
    const auto commonest = std::max_element(counts.begin(), counts.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
    ASSERT_NE(commonest, counts.end());
    wxColour ruler;
    ruler.SetRGB(static_cast<wxUint32>(commonest->first));
    EXPECT_GT(test::countPixels(shot, labels, [&](const wxColour& p) { return test::readable(p, ruler); }), 15)
        << "the frame numbers do not read on the ruler " << ruler.GetAsString();
    // Each frame has its short tick at the ruler's foot (frames lie 4
    // pixels apart here), with the ruler between the ticks.
    const int tickRow = timeline->doGetRulerHeight() - 2;
    for (float f : {3.0f, 7.0f, 11.0f, 94.0f}) {
        const wxPoint tick = at(f, tickRow), between = at(f + 0.5f, tickRow);
        EXPECT_NE(test::pixelAt(shot, tick.x, tick.y), ruler) << "no tick at frame " << f;
        EXPECT_EQ(test::pixelAt(shot, between.x, between.y), ruler) << "a tick after frame " << f;
    }
}

} // namespace kq_timeline_control_test
} // namespace wxUtils
