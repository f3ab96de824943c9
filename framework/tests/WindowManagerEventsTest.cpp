// The window manager's table of toolkit event types: registration by name,
// nested blocks, logging switches and the observers that follow them.
#include "framework/tests/WindowManagerFixture.h"
#include "widgets/controls/KQCheckBox.h"
#include "widgets/controls/KQComboBox.h"
#include "widgets/list/KQListEvent.h"
#include "widgets/shell/KQNotebookBase.h"
#include "widgets/shell/KQSplitter.h"
#include "widgets/tree/TreeEvent.h"

#include <wx/event.h>

#include <string>
#include <vector>

namespace VEK::testing {
namespace window_manager_events_test {

using WindowManagerEventsTest = WindowManagerFixture;

/// Records every notification as "B<type>:<flag>" or "L<type>:<flag>".
struct RecordingObserver : EventInfoWxObserver {
    void onWxEventBlocked(int type, bool blocked) override { calls.push_back(line('B', type, blocked)); }
    void onWxEventLoggingEnabled(int type, bool enabled) override { calls.push_back(line('L', type, enabled)); }
    // Static so that the expectations build their entries with the same format: line('B', 42,
    // true) gives "B42:1".
    static std::string line(char kind, int type, bool flag)
    {
        return kind + std::to_string(type) + ":" + (flag ? "1" : "0");
    }
    std::vector<std::string> calls;
};

TEST_F(WindowManagerEventsTest, KnownTypesAreRegisteredUnderTheirConstantsNames)
{
    struct Case {
        int type;
        const wchar_t* name;
    };
    // The registered name is not always the constant's spelling: wxEVT_BUTTON is stored under its
    // longer command name, and wxEVT_CHILD_FOCUS as "wxEVT_CHILD_SET_FOCUS". A fresh record must
    // be neither blocked nor logged.
    const Case cases[] = {
        {wxUtils::wxUTILS_EVT_SPLITTER_SASH_POS_CHANGED, L"wxUTILS_EVT_SPLITTER_SASH_POS_CHANGED"},
        {wxUtils::wxUTILS_EVT_LC_ITEM_SELECTED, L"wxUTILS_EVT_LC_ITEM_SELECTED"},
        {wxUtils::wxUTILS_EVT_TREE_KEY_DOWN, L"wxUTILS_EVT_TREE_KEY_DOWN"},
        {wxUtils::wxUTILS_EVT_NBK_TAB_CHOICE_CHANGE, L"wxUTILS_EVT_NBK_TAB_CHOICE_CHANGE"},
        {wxUtils::wxUTILS_EVT_CB_CHANGED, L"wxUTILS_EVT_CB_CHANGED"},
        {wxUTILS_EVT_CHECKBOX_CHANGED, L"wxUTILS_EVT_CHECKBOX_CHANGED"},
        {wxEVT_BUTTON, L"wxEVT_COMMAND_BUTTON_CLICKED"},
        {wxEVT_MENU, L"wxEVT_COMMAND_MENU_SELECTED"},
        {wxEVT_CHILD_FOCUS, L"wxEVT_CHILD_SET_FOCUS"},
        {wxEVT_SIZE, L"wxEVT_SIZE"},
        {wxEVT_NC_PAINT, L"wxEVT_NC_PAINT"},
    };
    for (const Case& c : cases) {
        const EventInfoWx* record = windows->lookupWxEventInfo(c.type);
        ASSERT_NE(record, nullptr) << c.type;
        EXPECT_EQ(record->getName(), c.name);
        EXPECT_EQ(record->getType(), c.type);
        EXPECT_FALSE(record->isBlocked());
        EXPECT_FALSE(record->shouldLog());
    }
    KQutils::Vector<EventInfoWx*> all;
    windows->getRegisteredWxEvents(all);
    // The exact number of types a new manager registers, so adding or removing one there means
    // changing it here. It is checked before this test registers a type of its own.
    EXPECT_EQ(all.size(), 88u);
    // Strictly rising types also prove that no type is listed twice.
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_LT(all[i - 1]->getType(), all[i]->getType()); // slot order

    // Outside the 2000 slots: no record, and no registration.
    for (const int outside : {wxEVT_FIRST - 1, wxEVT_FIRST + 2000, -5})
        EXPECT_EQ(windows->lookupWxEventInfo(outside), nullptr) << outside;
    // Slots run from wxEVT_FIRST to wxEVT_FIRST + 1999, so an offset of 2000 is the first one
    // refused and 1999 the last one accepted.
    EXPECT_FALSE(windows->registerWxEvent(wxEVT_FIRST + 2000, L"beyond"));
    EXPECT_TRUE(windows->registerWxEvent(wxEVT_FIRST + 1999, L"last"));
    EXPECT_EQ(windows->lookupWxEventInfo(wxEVT_FIRST + 1999)->getName(), L"last");
}

// Blocking is a count per type, and it goes 1, 2, 3, 2, 1, 0 here. Observers hear just the steps
// from 0 to 1 and from 1 to 0.
TEST_F(WindowManagerEventsTest, BlocksNestAndObserversHearOnlyWhenTheTypeTurns)
{
    RecordingObserver observer;
    windows->registerEventInfoWxObserver(&observer);
    windows->registerEventInfoWxObserver(&observer); // kept once
    const int size = wxEVT_SIZE;
    EventInfoWx* record = windows->lookupWxEventInfo(size);

    windows->blockWxEvent(size, true);
    windows->blockWxEvent(size, true); // count 2
    {
        // The scoped blocker adds to the same count as blockWxEvent() and takes its share back at
        // the closing brace.
        const wxGlobalEventBlocker scoped(size); // count 3
        EXPECT_TRUE(record->isBlocked());
    }
    EXPECT_TRUE(record->isBlocked()); // the scoped block's end leaves 2
    // Lowers the count by one instead of clearing it, so a type blocked twice stays blocked after
    // a single call.
    windows->unblockAllWxEvents();     // 1: still blocked
    EXPECT_TRUE(record->isBlocked());
    windows->blockWxEvent(size, false); // 0: free
    EXPECT_FALSE(record->isBlocked());
    // The count stays at 0 and observers hear nothing. If it went negative, a later block would
    // fail to take effect.
    windows->blockWxEvent(size, false); // nothing below 0
    windows->blockWxEvent(wxEVT_FIRST + 1998, true); // no record: nothing
    // Constructing and destroying a blocker for a type without a record must both be harmless; the
    // destructor runs when the test ends.
    const wxGlobalEventBlocker unknown(wxEVT_FIRST + 1998);

    // Exactly two entries: a second registration that counted would double each, and notifying on
    // every call would add more.
    EXPECT_EQ(observer.calls, (std::vector<std::string>{RecordingObserver::line('B', size, true),
                                                        RecordingObserver::line('B', size, false)}));
    // The manager lives until TearDown while the observer is a local, so it has to be withdrawn
    // before the test returns.
    windows->unregisterEventInfoWxObserver(&observer);
}

// Unlike blocking, logging is a plain switch with no count, and observers are told on each call
// even if the value stays the same.
TEST_F(WindowManagerEventsTest, LoggingSwitchesTellTheObserversChangedOrNot)
{
    RecordingObserver observer;
    windows->registerEventInfoWxObserver(&observer);
    windows->enableWxEventLogging(wxEVT_PAINT, true);
    windows->enableWxEventLogging(wxEVT_PAINT, true); // unchanged: still told
    EXPECT_TRUE(windows->lookupWxEventInfo(wxEVT_PAINT)->shouldLog());
    EXPECT_EQ(observer.calls, (std::vector<std::string>{RecordingObserver::line('L', wxEVT_PAINT, true),
                                                        RecordingObserver::line('L', wxEVT_PAINT, true)}));

    observer.calls.clear();
    // Reaches every registered type, including those whose logging was already off, and tells the
    // observer once per type in slot order.
    windows->logAllWxEvents(false);
    KQutils::Vector<EventInfoWx*> all;
    windows->getRegisteredWxEvents(all);
    // Must hold before the loop, which indexes calls by the position in all.
    ASSERT_EQ(observer.calls.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_FALSE(all[i]->shouldLog());
        EXPECT_EQ(observer.calls[i], RecordingObserver::line('L', all[i]->getType(), false));
    }

    windows->unregisterEventInfoWxObserver(&observer);
    observer.calls.clear();
    // The switch still works, but after the withdrawal nothing may be recorded.
    windows->enableWxEventLogging(wxEVT_PAINT, true);
    EXPECT_TRUE(observer.calls.empty());
}

} // namespace window_manager_events_test
} // namespace VEK::testing
