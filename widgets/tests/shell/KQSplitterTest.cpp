// The splitter in a real window: where the sash goes for each mode,
// collapsing and its event, the grip click and a sash drag.
#include "widgets/shell/KQSplitter.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <vector>

namespace wxUtils {
namespace kq_splitter_test {

class KQSplitterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "splitter", wxDefaultPosition, wxSize(600, 500));
        // A frame sizes its only child to its client area: the splitter
        // sits in a plain window, at the size the cases count with.
        host = new wxWindow(frame, wxID_ANY);
        splitter = new KQSplitter(host, wxID_ANY, wxDefaultPosition, wxSize(400, 300));
        splitter->SetSize(0, 0, 400, 300);
        left = new wxWindow(splitter, wxID_ANY);
        right = new wxWindow(splitter, wxID_ANY);
        for (const auto type : {wxUTILS_EVT_SPLITTER_COLLAPSE_STATE_CHANGED, wxUTILS_EVT_SPLITTER_SASH_POS_CHANGED})
            splitter->Bind(type, [this](KQSplitterEvent& event) { events.push_back(event); });
        frame->Show(); // the sash drag captures the mouse
    }
    void TearDown() override { frame->Destroy(); }
    void mouse(wxEventType type, int x, int y)
    {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetEventObject(splitter);
        splitter->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
    KQSplitter* splitter = nullptr;
    wxWindow* left = nullptr;
    wxWindow* right = nullptr;
    std::vector<KQSplitterEvent> events;
};

TEST_F(KQSplitterTest, SashFollowsModeValueAndDominantWindowWithinItsLimits)
{
    struct Case {
        SashMode mode;
        float value;
        SplitterWindow dominant;
        int leftWidth;
    };
    // 400 pixels wide, sash 4: values are kept within [4, 396] pixels.
    const Case cases[] = {
        {SASH_RELATIVE, 0.5f, SPLITTER_WINDOW_2, 200}, {SASH_RELATIVE, 0.25f, SPLITTER_WINDOW_2, 100},
        {SASH_RELATIVE, 1.5f, SPLITTER_WINDOW_2, 396}, {SASH_ABSOLUTE, 100.0f, SPLITTER_WINDOW_2, 300},
        {SASH_ABSOLUTE, 100.0f, SPLITTER_WINDOW_1, 100}, {SASH_ABSOLUTE, 1.0f, SPLITTER_WINDOW_1, 4},
        // Beyond the window: held at the width minus the sash, from either side.
        {SASH_ABSOLUTE, 5000.0f, SPLITTER_WINDOW_1, 396}, {SASH_ABSOLUTE, 5000.0f, SPLITTER_WINDOW_2, 4},
    };
    for (const Case& c : cases) {
        splitter->setDominantWindow(c.dominant);
        ASSERT_TRUE(splitter->splitVertically(left, right, c.mode, c.value));
        EXPECT_EQ(left->GetSize(), wxSize(c.leftWidth, 300)) << "mode " << c.mode << " value " << c.value;
        EXPECT_EQ(right->GetPosition().x, c.leftWidth + 4);
        EXPECT_EQ(right->GetSize().x, 400 - 4 - c.leftWidth);
        EXPECT_FLOAT_EQ(splitter->getSashValue(), c.value); // stored unclamped
    }
    ASSERT_TRUE(splitter->splitHorizontally(left, right, SASH_RELATIVE, 0.5f));
    EXPECT_EQ(left->GetSize(), wxSize(400, 150));
    EXPECT_EQ(right->GetPosition().y, 154);
}

TEST_F(KQSplitterTest, SplitRefusesMissingOrForeignWindows)
{
    wxWindow* stranger = new wxWindow(host, wxID_ANY);
    EXPECT_FALSE(splitter->splitVertically(left, nullptr));
    EXPECT_FALSE(splitter->splitVertically(left, stranger));
    EXPECT_FALSE(splitter->isSplit());
    ASSERT_TRUE(splitter->splitVertically(left, right));
    EXPECT_FALSE(splitter->unsplit(stranger));
    EXPECT_TRUE(splitter->unsplit(left)); // window 2 takes window 1's place
    EXPECT_EQ(splitter->getWindow1(), right);
    EXPECT_FALSE(left->IsShown());
    EXPECT_EQ(right->GetSize(), wxSize(400, 300));
}

TEST_F(KQSplitterTest, CollapsingPutsTheSideToNothingAndTellsEveryRequest)
{
    ASSERT_TRUE(splitter->splitVertically(left, right));
    splitter->setCollapsed(true, true); // not collapsible: ignored, no event
    EXPECT_FALSE(splitter->isCollapsed());
    EXPECT_TRUE(events.empty());

    splitter->setCollapsableSplitter(true); // sash 8
    splitter->setCollapsed(true, true);
    EXPECT_TRUE(splitter->isWindowCollapsed(right));
    EXPECT_FALSE(splitter->isWindowCollapsed(left));
    EXPECT_EQ(left->GetSize().x, 392);
    EXPECT_EQ(right->GetSize().x, 0);
    splitter->setCollapsed(true, true); // unchanged: still told
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[1].isCollapsed());
    EXPECT_EQ(events[1].GetEventType(), wxUTILS_EVT_SPLITTER_COLLAPSE_STATE_CHANGED);

    splitter->setWindowToCollapse(SPLITTER_WINDOW_1);
    splitter->updateWindowSizes();
    EXPECT_EQ(left->GetSize().x, 0);
    EXPECT_EQ(right->GetPosition().x, 8);
    EXPECT_EQ(right->GetSize().x, 392);

    splitter->setCollapsableSplitter(false); // also expands
    EXPECT_FALSE(splitter->isCollapsed());
}

TEST_F(KQSplitterTest, GripClickTogglesAndASashDragMovesTheSash)
{
    splitter->setCollapsableSplitter(true);
    ASSERT_TRUE(splitter->splitVertically(left, right));
    // The sash spans x 200..207; the grip is the middle 80 pixels of it.
    mouse(wxEVT_LEFT_UP, 203, 150);
    EXPECT_TRUE(splitter->isCollapsed());
    mouse(wxEVT_LEFT_DOWN, 392, 20); // no drag while collapsed
    mouse(wxEVT_LEFT_UP, 300, 20);
    EXPECT_TRUE(splitter->isCollapsed());
    mouse(wxEVT_LEFT_UP, 395, 150);
    ASSERT_FALSE(splitter->isCollapsed());

    events.clear();
    mouse(wxEVT_LEFT_DOWN, 203, 20); // on the sash, off the grip
    mouse(wxEVT_MOTION, 150, 20);
    mouse(wxEVT_LEFT_UP, 103, 20);
    EXPECT_FLOAT_EQ(splitter->getSashValue(), 0.25f);
    EXPECT_EQ(left->GetSize().x, 100);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].GetEventType(), wxUTILS_EVT_SPLITTER_SASH_POS_CHANGED);
    EXPECT_FLOAT_EQ(events[0].getSashValue(), 0.25f);
}

} // namespace kq_splitter_test
} // namespace wxUtils
