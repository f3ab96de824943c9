// wxUtils::KQIconBar: scrolling by the arrow buttons and the wheel, selection
// by real clicks and by program, deleting, enabling, and the panel builder's
// maker; a screenshot of a bar with a selected slot.
#include "widgets/views/KQIconBar.h"

#include "widgets/controls/KQButton.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/windows/KQPanel.h"
#include "widgets/windows/PanelBuilder.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <vector>

namespace wxUtils {
namespace kq_icon_bar_test {

// The result is a plain 32 by 32 icon in one colour, so the three items of a bar can be told apart
// on screen.
wxBitmap swatch(unsigned char red, unsigned char green, unsigned char blue)
{
    wxImage image(32, 32);
    image.SetRGB(wxRect(0, 0, 32, 32), red, green, blue);
    return wxBitmap(image);
}

// Each test gets a fresh frame and host panel. makeBar() puts a shown bar on them and routes both
// of its event types into `events`, which the tests read to tell user input, which reports, from
// program calls, which stay silent.
class KQIconBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "icon bar", wxPoint(60, 60), wxSize(400, 300));
        host = new KQPanel(frame, wxID_ANY);
    }
    // Destroying a frame only queues it for deletion at idle time; the host and the bar go with it
    // as its children, so no test deletes them.
    void TearDown() override { frame->Destroy(); }

    /// A vertical bar 100 px high (the default) with three items, shown.
    KQIconBar* makeBar(unsigned long style = 0, const wxSize& size = wxSize(84, 100))
    {
        auto* bar = new KQIconBar(host, 7000, wxPoint(10, 10), size, style);
        // The tests compare exact pixel positions, so the bar is set to this size whatever the
        // constructor made of its size argument.
        bar->SetSize(size);
        // Each item carries the address of its own array element, which lets a test look an item
        // up by a pointer that no other item shares.
        bar->appendItem("Red", swatch(200, 40, 40), &userData[0]);
        bar->appendItem("Green", swatch(40, 200, 40), &userData[1]);
        bar->appendItem("Blue", swatch(40, 40, 200), &userData[2]);
        // The fields are copied out because the event object lives only as long as its dispatch.
        // The order in `events` is the order of arrival.
        bar->Bind(wxUTILS_EVT_ICONBAR_ITEM_SELECTED, [this](KQIconBarEvent& e) {
            events.push_back({e.GetEventType(), e.getItem(), e.GetEventObject(), e.GetId()});
        });
        bar->Bind(wxUTILS_EVT_ICONBAR_ITEM_DOUBLE_CLICKED, [this](KQIconBarEvent& e) {
            events.push_back({e.GetEventType(), e.getItem(), e.GetEventObject(), e.GetId()});
        });
        frame->Show();
        // Real clicks and screen positions need a window that is on screen, hence the wait before
        // the bar is handed out.
        test::settleUntil([&] { return bar->IsShownOnScreen(); });
        test::settleFor(150);
        return bar;
    }

    struct Seen {
        wxEventType type;
        KQIconBarItem_* item;
        wxObject* object;
        int id;
    };
    wxFrame* frame = nullptr;
    KQPanel* host = nullptr;
    // Only the addresses of these elements matter; their values are not read.
    int userData[3] = {};
    std::vector<Seen> events;
    test::UserInput input;
};

TEST_F(KQIconBarTest, ForwardClickMovesTheStripOneSlotAndButtonsFollowTheRoomLeft)
{
    KQIconBar* bar = makeBar();
    KQIconBarSlots* slots = bar->getSlots();
    // A slot is 84 by 64, so the strip of three is 192 high and the third slot starts at 2 * 64 =
    // 128.
    EXPECT_EQ(slots->GetSize().y, 3 * 64);
    EXPECT_EQ(bar->getItemBoundingBox(bar->getItemByIndex(2)), wxRect(0, 128, 84, 64));
    EXPECT_TRUE(bar->getForwardButton()->isEnabled());
    EXPECT_FALSE(bar->getBackButton()->isEnabled());

    // Viewport 76 high: forward twice reaches the end (76 < 192 - 128 fails).
    struct Step {
        KQButton* button;
        int slotsY;
        bool back;
        bool forward;
    };
    // The strip's y is the scroll offset negated. At -64 there are still 192 - 64 = 128 px to show
    // in 76, so forward stays enabled; at -128 only 64 are left and it goes off. Each row starts
    // where the one before it ended, so their order matters.
    const Step steps[] = {
        {bar->getForwardButton(), -64, true, true},
        {bar->getForwardButton(), -128, true, false},
        {bar->getBackButton(), -64, true, true},
        {bar->getBackButton(), 0, false, true},
    };
    for (const Step& step : steps) {
        input.click(*step.button, wxPoint(40, 6));
        EXPECT_EQ(slots->GetPosition().y, step.slotsY);
        EXPECT_EQ(bar->getBackButton()->isEnabled(), step.back) << step.slotsY;
        EXPECT_EQ(bar->getForwardButton()->isEnabled(), step.forward) << step.slotsY;
    }
    // Scrolling is not selecting: four arrow clicks must leave the record empty.
    EXPECT_TRUE(events.empty());

    // The wheel over the slots moves one slot per event and stops at the ends.
    const auto wheel = [&](int rotation) {
        // The event is handed straight to the slots' handler and processed before the call
        // returns, so the position can be checked without waiting.
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.SetEventObject(slots);
        slots->GetEventHandler()->ProcessEvent(event);
    };
    wheel(-120);
    EXPECT_EQ(slots->GetPosition().y, -64);
    // From -64 the first turn already reaches 0; the other two show that the strip does not move
    // past its start.
    for (int i = 0; i < 3; ++i)
        wheel(120);
    EXPECT_EQ(slots->GetPosition().y, 0);
    EXPECT_FALSE(bar->getBackButton()->isEnabled());
}

class KQIconBarPaintTest : public KQIconBarTest, public ::testing::WithParamInterface<test::Scheme> {};

TEST_P(KQIconBarPaintTest, RealClicksSelectOnceAndDoubleClickReportsTheSelectedItem)
{
    const test::SchemeUnderTest scheme(GetParam());
    // In a horizontal bar the slots advance by their width, and 3 * 84 = 252 fits into 300, so
    // there is nothing to scroll.
    KQIconBar* bar = makeBar(KQIconBar::KQICONBAR_HORIZONTAL, wxSize(300, 64));
    KQIconBarSlots* slots = bar->getSlots();
    EXPECT_EQ(slots->GetSize().x, 3 * 84);
    EXPECT_FALSE(bar->getForwardButton()->isEnabled()); // all three fit

    // x = 124 lies in the second slot, which covers 84 to 167.
    input.click(*slots, wxPoint(84 + 40, 30)); // "Green"
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, wxUTILS_EVT_ICONBAR_ITEM_SELECTED);
    EXPECT_EQ(events[0].item, bar->getItemByIndex(1));
    EXPECT_EQ(events[0].object, bar);
    EXPECT_EQ(events[0].id, 7000);
    EXPECT_EQ(bar->getSelectedItemIndex(), 1);

    // Without the pause the two clicks could count as one double click, and its event would hide
    // whether a plain second click is silent.
    test::settleFor(700);                      // past the double-click time
    input.click(*slots, wxPoint(84 + 40, 30)); // the selected one again: nothing
    EXPECT_EQ(events.size(), 1u);

    // A double click on an unselected item: selected on the first release,
    // then the double click.
    test::settleFor(700);
    // The simulated double click happens wherever the pointer is, so it is moved first, to x = 178
    // in the third slot (168 to 251).
    input.simulator().MouseMove(test::screenPoint(*slots, wxPoint(2 * 84 + 10, 10)));
    test::settleFor(100);
    input.simulator().MouseDblClick();
    test::settleFor(200);
    // One event from the first click plus two from this double click: its second release must not
    // report the selection again.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].type, wxUTILS_EVT_ICONBAR_ITEM_SELECTED);
    EXPECT_EQ(events[2].type, wxUTILS_EVT_ICONBAR_ITEM_DOUBLE_CLICKED);
    EXPECT_EQ(events[2].item, bar->getItemByIndex(2));

    // Beyond the last slot: nothing.
    test::settleFor(700);
    // x = 257 is past the 252 px strip but still inside the 300 px bar.
    input.click(*slots, wxPoint(3 * 84 + 5, 30));
    EXPECT_EQ(events.size(), 3u);

    bar->SetFocus();
    test::settleFor(150);
    const wxImage shot = test::saveScreenshot("icon_bar_selected-" + test::schemeName(GetParam()));
    ASSERT_TRUE(shot.IsOk());
    // The selected slot's frame is filled with the selected background.
    const wxPoint inSlot = test::screenPoint(*slots, wxPoint(2 * 84 + 4, 50));
    const GUIServices& services = *GUIServices::getInstance();
    EXPECT_EQ(test::pixelAt(shot, inSlot.x, inSlot.y), services.getDialogSelectedBackgroundColour());
    // This is the same offset within the first slot, so the two pixels differ only by their slot's
    // selection.
    const wxPoint otherSlot = test::screenPoint(*slots, wxPoint(4, 50));
    EXPECT_EQ(test::pixelAt(shot, otherSlot.x, otherSlot.y), services.getDialogDarkerTintColour());
    // If a scheme gave both colours the same value, the two pixel checks above would prove
    // nothing.
    EXPECT_NE(services.getDialogSelectedBackgroundColour(), services.getDialogDarkerTintColour())
        << "the selected slot stands out";
}

INSTANTIATE_TEST_SUITE_P(Schemes, KQIconBarPaintTest, ::testing::ValuesIn(test::kSchemes), test::schemeRowName);

TEST_F(KQIconBarTest, ProgramSelectionAndDeletionSendNothing)
{
    KQIconBar* bar = makeBar();
    KQIconBarSlots* slots = bar->getSlots();
    struct Case {
        int index;
        int selected;
    };
    // The order gives the -1 results their meaning: -1 comes while item 2 is selected and 3 while
    // item 0 is, so both must clear an existing selection, not just fail to make one.
    for (const Case& c : {Case{2, 2}, Case{-1, -1}, Case{0, 0}, Case{3, -1}}) {
        bar->selectItemByIndex(c.index);
        EXPECT_EQ(bar->getSelectedItemIndex(), c.selected) << c.index;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(bar->isItemSelected(bar->getItemByIndex(i)), i == c.selected) << c.index;
    }
    EXPECT_EQ(bar->getItemByUserData(&userData[1]), bar->getItemByIndex(1));
    EXPECT_EQ(bar->getItemByUserData(nullptr), nullptr);

    // Deleting the selected item selects the first and scrolls back.
    bar->selectItemByIndex(1);
    // The strip is scrolled to -64 first; otherwise the return to 0 after the deletion could not
    // be seen.
    input.click(*bar->getForwardButton(), wxPoint(40, 6));
    ASSERT_EQ(slots->GetPosition().y, -64);
    bar->deleteSelectedItem();
    EXPECT_EQ(bar->getItemCount(), 2);
    EXPECT_EQ(bar->getSelectedItemIndex(), 0);
    // The flag kept in the item must agree with the index the bar reports.
    EXPECT_TRUE(bar->getItemByIndex(0)->m_selected);
    EXPECT_EQ(slots->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(bar->getItemBoundingBox(bar->getItemByIndex(1)), wxRect(0, 64, 84, 64)); // "Blue" moved up
    EXPECT_EQ(slots->GetSize().y, 128);
    EXPECT_FALSE(bar->getBackButton()->isEnabled());

    // Deleting an unselected item keeps the selection.
    bar->deleteItemByIndex(1);
    EXPECT_EQ(bar->getSelectedItemIndex(), 0);
    bar->deleteItemByIndex(5); // ignored
    bar->deleteItem(nullptr);
    EXPECT_EQ(bar->getItemCount(), 1);
    // This removes the last item, so there is no first one to fall back to and the selection
    // becomes null.
    bar->deleteSelectedItem();
    EXPECT_EQ(bar->getItemCount(), 0);
    EXPECT_EQ(bar->getSelectedItem(), nullptr);
    // Checked at the end, this covers each selection, deletion and arrow click of the test so far.
    EXPECT_TRUE(events.empty());

    // Null items answer empty values.
    EXPECT_EQ(bar->getItemLabel(nullptr), wxString());
    EXPECT_EQ(bar->getItemBoundingBox(nullptr), wxRect());
    EXPECT_FALSE(bar->getItemIcon(nullptr).IsOk());
    EXPECT_EQ(bar->getItemUserData(nullptr), nullptr);
    EXPECT_FALSE(bar->isItemSelected(nullptr));
}

TEST_F(KQIconBarTest, DisablingDisablesBothArrowsAndEnablingRestoresOnlyUsefulOnes)
{
    KQIconBar* bar = makeBar();
    bar->enable(false);
    EXPECT_FALSE(bar->getForwardButton()->isEnabled());
    EXPECT_FALSE(bar->getBackButton()->isEnabled());
    EXPECT_FALSE(bar->getSlots()->isEnabled());
    // Enabling must work out the arrows anew: at offset 0 there is room ahead (192 against 76) but
    // none behind, so back stays off.
    bar->enable(true);
    EXPECT_TRUE(bar->getForwardButton()->isEnabled());
    EXPECT_FALSE(bar->getBackButton()->isEnabled());
    EXPECT_TRUE(bar->getSlots()->isEnabled());

    // Growing the bar until all fit disables forward.
    bar->SetSize(84, 250);
    test::settleFor(100);
    EXPECT_FALSE(bar->getForwardButton()->isEnabled());
}

TEST_F(KQIconBarTest, PanelBuilderMakesANamedBarInTheCurrentSizer)
{
    PanelBuilder builder(host, 3);
    builder.beginVSizer();
    KQIconBar* bar = builder.addIconBar(1, wxEXPAND, wxSize(300, 64), KQIconBar::KQICONBAR_HORIZONTAL);
    builder.endSizer();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetName(), "KQIconBar");
    EXPECT_EQ(bar->GetParent(), host);
    EXPECT_TRUE(bar->hasKQStyle(KQIconBar::KQICONBAR_HORIZONTAL));
    EXPECT_TRUE(bar->getSlots()->isHorizontal());
    ASSERT_NE(host->GetSizer(), nullptr);
    // The search is recursive, so the bar is also found if its sizer is nested inside the host's.
    EXPECT_NE(host->GetSizer()->GetItem(bar, true), nullptr);
}

} // namespace kq_icon_bar_test
} // namespace wxUtils
