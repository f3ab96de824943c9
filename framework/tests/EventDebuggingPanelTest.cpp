// The "Events" panel: one row per known event type; a real click on a
// "Block" box blocks the type, scoped blockers nest on top of it, and
// changes made by code show in the boxes without being sent back.
#include "framework/tests/WindowManagerFixture.h"
#include "framework/windows/wxEventDebuggingPanel.h"
#include "widgets/list/KQListControl.h"
#include "widgets/list/KQListItem.h"
#include "widgets/tests/GuiHarness.h"

#include <wx/frame.h>
#include <wx/sizer.h>

namespace VEK::testing {
namespace event_debugging_panel_test {

/// Counts the notifications of one type.
struct CountingObserver : EventInfoWxObserver {
    explicit CountingObserver(int watched) : type(watched) {}
    // The flag is ignored, so a block and its release each add one; notices for other types add
    // nothing.
    void onWxEventBlocked(int t, bool) override { blocks += t == type ? 1 : 0; }
    void onWxEventLoggingEnabled(int t, bool) override { logs += t == type ? 1 : 0; }
    int type;
    int blocks = 0;
    int logs = 0;
};

// Puts the panel into a shown frame on top of the window manager fixture. Tests address a row by
// event type and let rowOf find its position, so they don't depend on the order of the types.
class EventDebuggingPanelTest : public WindowManagerFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the panel is constructed with the window manager it makes.
        WindowManagerFixture::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "events", wxPoint(0, 0), wxSize(500, 400));
        panel = new wxEventDebuggingPanel(windows.get());
        ASSERT_TRUE(panel->Create(frame, wxID_ANY));
        frame->Show();
        // Real clicks and check box rectangles need a panel that is on screen, so the set-up waits
        // for that and then lets remaining events run.
        wxUtils::test::settleUntil([&] { return panel->IsShownOnScreen(); });
        wxUtils::test::settleFor(200);
    }
    void TearDown() override
    {
        // Destroy only queues a top-level window for deletion. The settling lets that happen
        // before the base takes away the window manager the panel was given.
        frame->Destroy();
        wxUtils::test::settleFor(50);
        WindowManagerFixture::TearDown();
    }
    bool boxChecked(int type, int column) const
    {
        return panel->getList()->isItemCheckedByIndex(panel->rowOf(type), column);
    }
    /// A real click on the type's box in that column.
    void clickBox(int type, int column)
    {
        wxUtils::KQListControl& list = *panel->getList();
        const wxRect box = list.getItemByIndex(panel->rowOf(type))->cells[column].checkBoxRect;
        // A fatal assertion leaves only this helper, not the test, so the caller still has to
        // check that the click had an effect.
        ASSERT_FALSE(box.IsEmpty());
        // The click goes to the middle of the box: one at (10, 4) of 16 x 16 is hit at (18, 12),
        // counted from the scrollable panel.
        input.click(*list.getScrollablePanel(), box.GetPosition() + wxPoint(box.width / 2, box.height / 2));
    }

    wxFrame* frame = nullptr;
    wxEventDebuggingPanel* panel = nullptr;
    wxUtils::test::UserInput input;
};

TEST_F(EventDebuggingPanelTest, OneRowPerKnownTypeUnblockedAndUnlogged)
{
    KQutils::Vector<EventInfoWx*> records;
    windows->getRegisteredWxEvents(records);
    // Fatal, because the loop below uses the row number as an index into the records.
    ASSERT_EQ(panel->getList()->getItemCount(), static_cast<int>(records.size()));
    for (int row = 0; row < panel->getList()->getItemCount(); ++row) {
        EXPECT_EQ(panel->getList()->getItemTextByIndex(row, 0), records[row]->getName()) << "slot order";
        EXPECT_FALSE(panel->getList()->isItemCheckedByIndex(row, wxEventDebuggingPanel::BlockColumn));
        EXPECT_FALSE(panel->getList()->isItemCheckedByIndex(row, wxEventDebuggingPanel::LogColumn));
    }
    wxUtils::test::saveScreenshot("event-debugging-panel");
}

TEST_F(EventDebuggingPanelTest, BlockTickedThenAScopedBlockerNestsOnTop)
{
    const int type = wxEVT_CHAR;
    EventInfoWx& record = *windows->lookupWxEventInfo(type);
    // The row may lie outside the visible part of the list, where a real click can't reach it.
    panel->getList()->ensureVisible(panel->getList()->getItemByIndex(panel->rowOf(type)));
    wxUtils::test::settleFor(200);
    clickBox(type, wxEventDebuggingPanel::BlockColumn);
    ASSERT_TRUE(record.isBlocked()) << "the real click blocked the type";
    EXPECT_TRUE(boxChecked(type, wxEventDebuggingPanel::BlockColumn));
    {
        wxGlobalEventBlocker blocker(type); // count 2
        EXPECT_TRUE(record.isBlocked());
    }
    EXPECT_TRUE(record.isBlocked()) << "the panel's block stays";
    EXPECT_TRUE(boxChecked(type, wxEventDebuggingPanel::BlockColumn));

    // Blocked twice, unblockAll takes one away, silently.
    windows->blockWxEvent(type, true);
    // Registered after the second block, so the counter sees only what follows. unblockAllWxEvents
    // takes the count from 2 to 1; the type stays blocked and no notice is due.
    CountingObserver observer(type);
    windows->registerEventInfoWxObserver(&observer);
    windows->unblockAllWxEvents();
    EXPECT_TRUE(record.isBlocked());
    EXPECT_EQ(observer.blocks, 0);
    EXPECT_TRUE(boxChecked(type, wxEventDebuggingPanel::BlockColumn));

    // The last release unchecks the box.
    windows->blockWxEvent(type, false);
    // This release takes the count from 1 to 0, and only now do the record and the box change.
    EXPECT_FALSE(record.isBlocked());
    EXPECT_FALSE(boxChecked(type, wxEventDebuggingPanel::BlockColumn));
    // The observer lives on the stack and must be taken out before it goes out of scope.
    windows->unregisterEventInfoWxObserver(&observer);
}

TEST_F(EventDebuggingPanelTest, AChangeFromCodeShowsWithoutFeedingBack)
{
    const int type = wxEVT_PAINT;
    CountingObserver observer(type);
    windows->registerEventInfoWxObserver(&observer);
    windows->enableWxEventLogging(type, true);
    EXPECT_TRUE(boxChecked(type, wxEventDebuggingPanel::LogColumn));
    // The one notice comes from the call above. A second would mean that the panel had answered
    // its own box update with another change.
    EXPECT_EQ(observer.logs, 1) << "the panel sent nothing back";
    EXPECT_TRUE(windows->lookupWxEventInfo(type)->shouldLog());
    windows->unregisterEventInfoWxObserver(&observer);
}

} // namespace event_debugging_panel_test
} // namespace VEK::testing
