// wxUtils::KQScrollBar: range, thumb and position clamping and snapping, the
// events, the geometry of both orientations, and the auto-repeat of a held
// arrow under real X input.
#include "widgets/controls/KQScrollBar.h"
#include "widgets/controls/ScrollBarInterface.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <algorithm>
#include <vector>

namespace wxUtils {
namespace kq_scroll_bar_test {

class KQScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "scroll bar", wxPoint(50, 50), wxSize(400, 400));
        host = new wxWindow(frame, wxID_ANY); // the frame sizes its only child, not the bars
    }
    void TearDown() override { frame->Destroy(); }
    KQScrollBar* makeBar(unsigned long style, const wxSize& size = wxSize(17, 200))
    {
        auto* bar = new KQScrollBar(host, wxID_ANY, wxPoint(0, 0), size, style);
        bar->SetSize(size);
        return bar;
    }
    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
};

TEST_F(KQScrollBarTest, RangeThumbAndPositionAreClampedAndSnapped)
{
    KQScrollBar* bar = makeBar(KQScrollBar::KQSB_VERTICAL);
    EXPECT_EQ(bar->getScrollRange(), 1);
    EXPECT_EQ(bar->getScrollThumbSize(), 1);
    EXPECT_EQ(bar->getScrollRate(), 10);

    bar->setScrollRange(20, 10, false);
    EXPECT_EQ(bar->getScrollThumbSize(), 10);
    EXPECT_EQ(bar->getScrollRange(), 10);
    EXPECT_FALSE(bar->isEnabled());
    bar->setScrollRange(0, 0, false);
    EXPECT_EQ(bar->getScrollRange(), 1);
    EXPECT_EQ(bar->getScrollThumbSize(), 1);

    bar->setScrollStepClamp(-16);
    EXPECT_EQ(bar->getScrollRate(), 16);
    bar->setScrollRange(40, 100, false);
    EXPECT_EQ(bar->getScrollThumbSize(), 32);
    EXPECT_EQ(bar->getScrollRange(), 96);
    EXPECT_TRUE(bar->isEnabled());
    struct Case {
        int asked;
        int stored;
    };
    for (const Case& c : {Case{50, 48}, Case{70, 64}, Case{-5, 0}, Case{63, 48}}) {
        bar->setScrollPosition(c.asked, false);
        EXPECT_EQ(bar->getScrollPosition(), c.stored) << c.asked;
    }

    bar->setScrollRate(3); // the clamp wins
    EXPECT_EQ(bar->getScrollRate(), 16);
    bar->setScrollStepClamp(0);
    for (const Case& rate : {Case{-7, 7}, Case{0, 1}}) {
        bar->setScrollRate(rate.asked);
        EXPECT_EQ(bar->getScrollRate(), rate.stored);
    }
}

TEST_F(KQScrollBarTest, ProportionalBarKeepsTheRelativePlace)
{
    KQScrollBar* bar = makeBar(KQScrollBar::KQSB_VERTICAL | KQScrollBar::KQSB_PROPORTIONAL);
    bar->setScrollRange(20, 100, false);
    bar->setScrollPosition(40, false);
    bar->setScrollRange(20, 180, false);
    EXPECT_EQ(bar->getScrollPosition(), 80);

    KQScrollBar* plain = makeBar(KQScrollBar::KQSB_VERTICAL);
    plain->setScrollRange(20, 100, false);
    plain->setScrollPosition(40, false);
    plain->setScrollRange(20, 180, false);
    EXPECT_EQ(plain->getScrollPosition(), 40);
}

TEST_F(KQScrollBarTest, PositionEventComesBeforeTheAlwaysSentRangeEvent)
{
    KQScrollBar* bar = makeBar(KQScrollBar::KQSB_VERTICAL);
    bar->setScrollRange(10, 100, false);
    bar->setScrollPosition(80, false);
    std::vector<std::vector<int>> seen; // type marker, deltas
    bar->Bind(wxUTILS_SCROLLBAR_POSITION_CHANGED, [&](KQScrollBarEvent& e) {
        seen.push_back({0, e.getPosition(), e.getPositionDelta()});
    });
    bar->Bind(wxUTILS_SCROLLBAR_RANGE_AND_THUMB_CHANGED, [&](KQScrollBarEvent& e) {
        seen.push_back({1, e.getRangeDelta(), e.getThumbSizeDelta()});
    });
    bar->setScrollRange(20, 50, false); // position 80 -> 30
    bar->setScrollRange(20, 50, false); // nothing changes: range event only, zero deltas
    bar->setScrollPosition(30, false);  // same position: nothing
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{0, 30, -50}, {1, -50, 10}, {1, 0, 0}}));
}

TEST_F(KQScrollBarTest, GeometryOfBothOrientations)
{
    KQScrollBar* vertical = makeBar(KQScrollBar::KQSB_VERTICAL, wxSize(100, 200));
    EXPECT_EQ(vertical->GetSize(), wxSize(17, 200)); // as thick as the style says
    vertical->setScrollRange(100, 1000, false);
    vertical->setScrollPosition(450, false);
    const sbi::ScrollBarInterface& v = vertical->getInterface();
    EXPECT_EQ(v.getDecreaseButtonRect(), wxRect(0, 0, 17, 18));
    EXPECT_EQ(v.getIncreaseButtonRect(), wxRect(0, 182, 17, 18));
    EXPECT_EQ(v.getTrackRect(), wxRect(0, 18, 17, 164));
    EXPECT_EQ(v.getThumbRect(), wxRect(0, 18 + 67, 17, 30));
    EXPECT_EQ(v.getPageDecreaseRect(), wxRect(0, 18, 17, 67));
    EXPECT_EQ(v.getPageIncreaseRect(), wxRect(0, 115, 17, 67));
    EXPECT_EQ(v.hitTest(wxPoint(5, 90)), sbi::HotThumb);
    EXPECT_EQ(v.hitTest(wxPoint(5, 190)), sbi::HotIncreaseButton);
    EXPECT_EQ(v.hitTest(wxPoint(5, 150)), sbi::HotPageIncrease);

    KQScrollBar* horizontal = makeBar(0, wxSize(200, 40));
    EXPECT_EQ(horizontal->GetSize(), wxSize(200, 17));
    horizontal->setScrollRange(100, 1000, false);
    horizontal->setScrollPosition(450, false);
    EXPECT_EQ(horizontal->getInterface().getThumbRect(), wxRect(85, 0, 30, 17));

    KQScrollBar* shortBar = makeBar(KQScrollBar::KQSB_VERTICAL, wxSize(17, 20));
    EXPECT_EQ(shortBar->getInterface().getDecreaseButtonRect().height, 11);
    EXPECT_EQ(shortBar->getInterface().getIncreaseButtonRect(), wxRect(0, 10, 17, 10));

    KQScrollBar* thin = makeBar(KQScrollBar::KQSB_VERTICAL | KQScrollBar::KQSB_THIN, wxSize(30, 200));
    EXPECT_EQ(thin->GetSize().x, 10);
    EXPECT_EQ(thin->GetMinSize(), wxSize(10, 0));
    EXPECT_EQ(thin->getInterface().getTrackRect(), wxRect(0, 0, 10, 200));
    thin->setScrollRange(10, 100, false);
    thin->setScrollPosition(90, false); // thumb at the end: the start pages, it has no button
    EXPECT_EQ(thin->getInterface().hitTest(wxPoint(5, 1)), sbi::HotPageDecrease);
}

TEST_F(KQScrollBarTest, HeldArrowStepsAtOnceAfterTheDelayAndThenRepeatedly)
{
    KQScrollBar* bar = makeBar(KQScrollBar::KQSB_VERTICAL);
    bar->setScrollRange(10, 100000, false);
    bar->setScrollRate(1);
    std::vector<wxLongLong> steps;
    bar->Bind(wxUTILS_SCROLLBAR_POSITION_CHANGED, [&](KQScrollBarEvent&) { steps.push_back(wxGetLocalTimeMillis()); });
    frame->Show();
    test::settleUntil([&] { return bar->IsShownOnScreen(); });
    test::settleFor(200);

    test::UserInput input;
    input.simulator().MouseMove(test::screenPoint(*bar, wxPoint(8, 190)));
    test::settleFor(100);
    const wxLongLong pressed = wxGetLocalTimeMillis();
    input.simulator().MouseDown();
    test::settleFor(1000);
    input.simulator().MouseUp();
    const long held = (wxGetLocalTimeMillis() - pressed).ToLong();
    test::settleFor(100);
    const int afterRelease = bar->getScrollPosition();
    test::settleFor(200);

    ASSERT_GE(steps.size(), 6u) << "held " << held << " ms";
    // One step at once, the second once the initial delay has run from the
    // press, still while the button is held (each step is recorded after its
    // synchronous repaint, which a sanitised build on a loaded machine makes
    // slow: 832 ms has been seen for the nominal 400).
    EXPECT_LT((steps[0] - pressed).ToLong(), 250);
    EXPECT_GE((steps[1] - pressed).ToLong(), 390);
    EXPECT_LT((steps[1] - pressed).ToLong(), held);
    // Then one step per repeat interval: the typical gap is 50 ms (a late
    // tick may be followed closely by the next one), and never more steps
    // than the hold had intervals.
    std::vector<long> gaps;
    for (size_t i = 2; i < steps.size(); ++i)
        gaps.push_back((steps[i] - steps[i - 1]).ToLong());
    std::sort(gaps.begin(), gaps.end());
    EXPECT_GE(gaps[gaps.size() / 2], 40);
    EXPECT_LE(gaps[gaps.size() / 2], 80);
    EXPECT_LE(steps.size(), 2 + static_cast<size_t>((held - 390) / 40) + 1) << "held " << held << " ms";
    EXPECT_EQ(bar->getScrollPosition(), static_cast<int>(steps.size())); // one rate per step
    EXPECT_EQ(bar->getScrollPosition(), afterRelease); // the release ends it
    test::saveScreenshot("KQScrollBar_held");
}

} // namespace kq_scroll_bar_test
} // namespace wxUtils
