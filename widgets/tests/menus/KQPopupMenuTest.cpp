// wxUtils::KQPopupMenu: layout, choosing by real clicks and keys, sub menus
// opening after the hover delay, dismissal by an outside click, and the
// chain gone after idle; popupMenu of the base windows.
#include "widgets/menus/KQPopupMenu.h"

#include "widgets/tests/BuiltInScheme.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/views/KQScrollWindow.h"
#include "widgets/windows/KQDialog.h"
#include "widgets/windows/KQFrame.h"
#include "widgets/windows/KQWindow.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>

#include <vector>

namespace wxUtils {
namespace kq_popup_menu_test {

/// What reached the caller's handler, in order.
struct Received {
    wxEventType type;
    int id;
    int state;
    wxString text;
};

// Listens for four event types without an id filter, so one recorder serves any menu a test opens.
// The tests hand it to popupMenu as the receiver.
class Recorder : public wxEvtHandler {
public:
    Recorder()
    {
        for (const wxEventTypeTag<wxCommandEvent>* type :
             {&wxEVT_COMMAND_MENU_SELECTED, &wxUTILS_EVT_COMMAND_MENU_BUTTON_SELECTED, &wxUTILS_EVT_POPUP_OPENED,
              &wxUTILS_EVT_POPUP_DISMISSED})
            Bind(*type, [this](wxCommandEvent& event) {
                // The values are copied out because the event object is not kept after its
                // dispatch.
                events.push_back({event.GetEventType(), event.GetId(), event.GetInt(), event.GetString()});
                // Skipping lets the event travel on as if nobody had handled it, so recording does
                // not end its processing.
                event.Skip();
            });
    }
    int count(wxEventType type) const
    {
        int n = 0;
        for (const Received& r : events)
            n += r.type == type;
        return n;
    }
    std::vector<Received> events;
};

class KQPopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new KQFrame(nullptr, wxID_ANY, "popup owner", wxPoint(0, 0), wxSize(500, 400));
        // A child window belongs to its parent, so destroying the frame in TearDown also destroys
        // the owner.
        owner = new KQWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(500, 400));
        frame->Show();
        wxTheApp->SetTopWindow(frame);
        // Under GTK a window is not on screen the moment Show returns. Positions and simulated
        // input are of use only once it is.
        test::settleUntil([&] { return owner->IsShownOnScreen(); });
        test::settleFor(100);
    }
    void TearDown() override
    {
        // Popups are closed before the frame goes, and before the recorder they were given is
        // destroyed with the fixture.
        closeAll();
        frame->Destroy();
        // Destroy on a top-level window defers the deletion, so the event loop has to run before
        // the next test builds its frame.
        test::settleFor(50);
    }
    /// The shown popups over the owner, the first one first.
    std::vector<KQPopupMenu*> shownPopups(wxWindow* parent = nullptr) const
    {
        std::vector<KQPopupMenu*> found;
        for (wxWindow* child : (parent ? parent : owner)->GetChildren())
            if (auto* popup = dynamic_cast<KQPopupMenu*>(child)) {
                // A hidden popup is left out of the list, but its children are still searched. A
                // parent is added before its sub menus, which is why open can take the front entry
                // as the first popup.
                if (popup->IsShown())
                    found.push_back(popup);
                for (KQPopupMenu* sub : shownPopups(popup))
                    found.push_back(sub);
            }
        return found;
    }
    // Counts hidden popups too, unlike shownPopups. A zero here means that the windows are deleted
    // and not merely closed.
    int popupWindowCount(wxWindow* parent = nullptr) const
    {
        int count = 0;
        for (wxWindow* child : (parent ? parent : owner)->GetChildren())
            if (dynamic_cast<KQPopupMenu*>(child))
                count += 1 + popupWindowCount(child);
        return count;
    }
    /// Idle time: the closed popups are deleted.
    static void idle()
    {
        test::settleFor(50);
        wxTheApp->ProcessIdle();
    }
    void closeAll()
    {
        // The list is complete before the first Dismiss, so closing a parent cannot disturb the
        // loop. The pointers remain valid because closed popups are deleted at idle time, which
        // comes after the loop.
        for (KQPopupMenu* popup : shownPopups())
            popup->Dismiss(), popup->OnDismiss();
        idle();
    }
    KQPopupMenu* open(const KQMenu& menu, const wxPoint& at = wxPoint(40, 40))
    {
        // Without a window manager nobody makes the frame the active window.
        gdk_window_focus(gtk_widget_get_window(frame->GetHandle()), GDK_CURRENT_TIME);
        test::settleFor(50);
        // Goes through the owner's popupMenu, as a program would, with the position in the owner's
        // client coordinates.
        owner->popupMenu(menu, at, &recorder);
        test::settleFor(150);
        const auto popups = shownPopups();
        // Returns null if nothing is shown, so the tests assert on the result before using it.
        return popups.empty() ? nullptr : popups.front();
    }
    /// The centre of an item, in screen coordinates.
    static wxPoint itemCentre(const KQPopupMenu& popup, const KQMenuItem& item)
    {
        // The box is relative to the popup. The x lies a fixed 40 pixels in from the left, and
        // only y is centred: a box at y 30 with height 20 gives y 40.
        const wxRect box = item.getBBox();
        return popup.GetScreenPosition() + wxPoint(box.x + 40, box.y + box.height / 2);
    }
    /// The pointer glides there in small steps, as a hand moves it (a popup
    /// ignores the first motion after it opens).
    void glideTo(const wxPoint& screen)
    {
        const wxPoint from = wxGetMousePosition();
        for (int step = 1; step <= 4; ++step) {
            // Multiplying before the division keeps the steps even and makes the last one exact: a
            // distance of 10 gives offsets 2, 5, 7 and 10.
            input.simulator().MouseMove(from + (screen - from) * step / 4);
            // Running the loop after each step lets every motion be handled before the next one is
            // sent.
            test::settleFor(20);
        }
    }
    void clickAt(const wxPoint& screen)
    {
        glideTo(screen);
        test::settleFor(100);
        // The simulator clicks wherever the pointer is, so the glide and the pause must come
        // first.
        input.simulator().MouseClick();
        test::settleFor(150);
    }
    void key(int code, int modifiers = wxMOD_NONE)
    {
        // The key goes to whichever window has the focus, which is why open focuses the frame
        // beforehand.
        input.simulator().Char(code, modifiers);
        test::settleFor(120);
    }

    KQFrame* frame = nullptr;
    KQWindow* owner = nullptr;
    Recorder recorder;
    test::UserInput input;
};

TEST_F(KQPopupMenuTest, LayoutFollowsItemsSeparatorsAndBitmaps)
{
    // The line height is asked from the menu code, so the expected heights hold for any font.
    const int line = menuLineHeight();
    wxBitmap bitmap(16, 16);
    struct Case {
        const char* name;
        std::vector<char> kinds; // i item, s separator, b item with a 16-pixel bitmap
        int height;
        int textLeft;
        int bitmapLeft;
    };
    // A height is one line per item, 1 pixel per separator and 2 more: with a line of 20 the first
    // two rows expect 43 and the third 42. One item with a 16-pixel bitmap moves the labels of the
    // whole menu from 30 to 48.
    const Case cases[] = {
        {"two items, separator between", {'i', 's', 'i'}, 2 * line + 1 + 2, 30, 0},
        {"trailing separator adds a pixel", {'i', 'i', 's'}, 2 * line + 1 + 2, 30, 0},
        {"bitmaps move the labels", {'b', 'i'}, 2 * line + 2, 48, 27},
    };
    for (const Case& c : cases) {
        KQMenu menu;
        for (char kind : c.kinds) {
            // The item is added in the initializer of the else-if, so it is created for 'i' as
            // well as 'b'; the condition decides only about the bitmap.
            if (kind == 's')
                menu.addSeparator();
            else if (KQMenuItem* item = menu.add(-1, "Item"); kind == 'b')
                item->setBitmap(&bitmap);
        }
        KQPopupMenu* popup = open(menu);
        ASSERT_NE(popup, nullptr) << c.name;
        EXPECT_EQ(popup->GetClientSize().y, c.height) << c.name;
        EXPECT_EQ(popup->getTextLeft() + 5, c.textLeft + 5) << c.name << ": labels start 5 px after the text left";
        EXPECT_EQ(popup->getBitmapLeft(), c.bitmapLeft) << c.name;
        // The next round must start without a shown popup, because open returns the first one it
        // finds.
        closeAll();
    }
}

TEST_F(KQPopupMenuTest, ClicksChooseItemsOrTheirButtons)
{
    KQMenu menu;
    KQMenuItem* check = menu.addChecked(7001, "Check", false);
    KQMenuItem* manual = menu.addCheckedNoAutoToggle(7002, "Manual", true);
    menu.add(7003, "Plain");
    struct Case {
        int index;
        int id;
        int reported;
    };
    // The copy shown by the popup toggles; the caller's menu stays.
    const Case cases[] = {{0, 7001, 1}, {1, 7002, 1}, {2, 7003, 0}};
    // Check starts off and toggles, so it reports 1. Manual starts on and does not toggle, so it
    // reports 1 as well. Plain has no check state and reports 0.
    for (const Case& c : cases) {
        recorder.events.clear();
        KQPopupMenu* popup = open(menu);
        ASSERT_NE(popup, nullptr);
        // The item is taken from the popup's menu, since the boxes belong to the copy that was
        // laid out and not to the caller's menu.
        clickAt(itemCentre(*popup, *popup->getMenu()->getItemByIndex(c.index)));
        ASSERT_EQ(recorder.count(wxEVT_COMMAND_MENU_SELECTED), 1) << c.id;
        // The command is the last event because the dismissal is sent before it. In the opposite
        // order, back() would be the dismissal.
        const Received& chosen = recorder.events.back();
        EXPECT_EQ(chosen.id, c.id);
        EXPECT_EQ(chosen.state, c.reported) << c.id;
        EXPECT_EQ(recorder.count(wxUTILS_EVT_POPUP_DISMISSED), 1) << "the popup closed before the command";
        EXPECT_TRUE(shownPopups().empty());
        idle();
    }
    // Both of the caller's items keep the state they were created with, although the first click
    // reported a toggled one.
    EXPECT_FALSE(check->isChecked());
    EXPECT_TRUE(manual->isChecked());

    // A right click, or a click on an item's small button, sends the button
    // event and leaves the popup open.
    menu.add(7004, "Pinned", false, true);
    recorder.events.clear();
    KQPopupMenu* popup = open(menu);
    ASSERT_NE(popup, nullptr);
    glideTo(itemCentre(*popup, *popup->getMenu()->getItemByIndex(2)));
    input.simulator().MouseClick(wxMOUSE_BTN_RIGHT);
    test::settleFor(150);
    const wxRect pinned = popup->getMenu()->getItemByIndex(3)->getBBox();
    // The small button sits at the right end of the item, so the click goes 11 pixels in from the
    // right edge: x 109 in a popup 120 wide.
    clickAt(popup->ClientToScreen(wxPoint(popup->GetClientSize().x - 11, pinned.y + pinned.height / 2)));
    ASSERT_EQ(recorder.count(wxUTILS_EVT_COMMAND_MENU_BUTTON_SELECTED), 2);
    // The recorder was cleared before open, so index 0 also requires that showing the first popup
    // sends no event of its own.
    EXPECT_EQ(recorder.events[0].id, 7003);
    EXPECT_EQ(recorder.events[1].id, 7004);
    EXPECT_EQ(recorder.count(wxEVT_COMMAND_MENU_SELECTED), 0);
    EXPECT_EQ(shownPopups().size(), 1u);
}

TEST_F(KQPopupMenuTest, KeysMoveChooseTitlesAndSkipDisabledLetters)
{
    KQMenu menu;
    KQMenuItem* title = menu.addTitle("Title");
    menu.add(7101, "&Alpha");
    menu.add(7102, "&Beta")->enable(false);
    KQPopupMenu* popup = open(menu);
    ASSERT_NE(popup, nullptr);
    // The letter of a disabled item highlights it and chooses nothing.
    key('b');
    EXPECT_EQ(recorder.count(wxEVT_COMMAND_MENU_SELECTED), 0);
    // The second half needs a fresh popup, without the highlight that the letter left behind.
    closeAll();

    popup = open(menu);
    ASSERT_NE(popup, nullptr);
    key(WXK_HOME);
    // Ids are compared, not pointers, because the popup shows a copy of the menu with items of its
    // own.
    EXPECT_EQ(popup->getHighlightItem()->getID(), title->getID());
    key(WXK_DOWN);
    EXPECT_EQ(popup->getHighlightItem()->getID(), 7101);
    // Up goes from Alpha back to the title, so Return acts on a title instead of an ordinary item.
    key(WXK_UP);
    key(WXK_RETURN);
    ASSERT_EQ(recorder.count(wxEVT_COMMAND_MENU_SELECTED), 1);
    EXPECT_EQ(recorder.events.back().id, title->getID()) << "Return on a title sends its id";
    EXPECT_TRUE(shownPopups().empty());
}

TEST_F(KQPopupMenuTest, TheHighlightedItemIsReadableInTheProgramsBuiltInScheme)
{
    // The program's built-in scheme: white control background, white
    // selected text on a blue selected background.
    const test::BuiltInScheme programScheme;

    KQMenu menu;
    menu.add(7201, "&Alpha");
    menu.add(7202, "&Beta");
    KQPopupMenu* popup = open(menu);
    ASSERT_NE(popup, nullptr);
    key(WXK_DOWN);
    ASSERT_NE(popup->getHighlightItem(), nullptr);
    // Update paints what is pending at once, and the wait after it lets the result reach the
    // screen before the screenshot.
    popup->Update();
    test::settleFor(100);
    wxRect box = popup->getHighlightItem()->getBBox();
    box.SetPosition(box.GetPosition() + popup->GetScreenPosition());
    // Leaves out the outer 3 pixels on each side, so a border does not count: 100 by 20 becomes 94
    // by 14.
    box.Deflate(3);
    const wxImage screen = test::saveScreenshot("popup-menu-highlight-built-in-scheme");
    int blue = 0, white = 0;
    for (int y = box.y; y < box.GetBottom(); ++y)
        for (int x = box.x; x < box.GetRight(); ++x) {
            const wxColour pixel(screen.GetRed(x, y), screen.GetGreen(x, y), screen.GetBlue(x, y));
            // Each comparison adds 0 or 1. The background must match exactly, while white is a
            // range, because smoothed text has mixed colours at its edges.
            blue += pixel == wxColour(49, 106, 197);
            white += pixel.Red() > 230 && pixel.Green() > 230 && pixel.Blue() > 230;
        }
    closeAll();
    // More than half of the pixels must be blue, 658 of 94 by 14, which leaves room for the text.
    EXPECT_GT(blue, box.width * box.height / 2) << "the highlight is not drawn in the selected background";
    EXPECT_GT(white, 10) << "no selected text on the highlight";
}

TEST_F(KQPopupMenuTest, SubMenuOpensAfterTheHoverDelayAndEmptyOnesNever)
{
    KQMenu sub;
    sub.add(7201, "Inner");
    KQMenu empty;
    KQMenu menu;
    menu.add(7200, "First");
    KQMenuItem* subItem = menu.addSubMenu(sub, "More");
    KQMenuItem* emptyItem = menu.addSubMenu(empty, "Nothing");
    KQPopupMenu* popup = open(menu);
    ASSERT_NE(popup, nullptr);
    // A sub menu's item carries the menu's id, and copying keeps it, so the id leads from the
    // caller's item to the one on screen.
    KQMenuItem* shownSub = popup->getMenu()->findItem(subItem->getID(), false);
    KQMenuItem* shownEmpty = popup->getMenu()->findItem(emptyItem->getID(), false);

    // Starting on an ordinary item uses up the first motion, which the popup ignores, and makes
    // the later highlight a real change.
    glideTo(itemCentre(*popup, *popup->getMenu()->getItemByIndex(0)));
    test::settleFor(100);
    input.simulator().MouseMove(itemCentre(*popup, *shownSub)); // one motion onto the item
    // The delay runs from the motion that highlighted the item.
    test::settleUntil([&] { return popup->getHighlightItem() == shownSub; });
    // Started once the highlight has been seen, so the time the motion took to arrive is not
    // measured.
    wxStopWatch clock;
    test::settleUntil([&] { return clock.Time() > 300; });
    EXPECT_EQ(popup->getCurrentSubMenu(), nullptr) << "not before the delay";
    test::settleUntil([&] { return popup->getCurrentSubMenu() != nullptr; });
    const long opened = clock.Time();
    ASSERT_NE(popup->getCurrentSubMenu(), nullptr);
    // Narrows the check above: a sub menu that opened at 350 ms would pass the look at 300 and
    // fail here.
    EXPECT_GE(opened, 420);
    EXPECT_LE(opened, 1200);
    EXPECT_EQ(recorder.count(wxUTILS_EVT_POPUP_OPENED), 1);
    test::saveScreenshot("KQPopupMenu_submenu");
    EXPECT_EQ(shownPopups().size(), 2u);

    // Back over the parent: the pointer is handed back, the sub menu stays
    // until another sub menu opens.
    glideTo(itemCentre(*popup, *shownEmpty));
    // The wait must outlast the hover delay, or a missing sub menu could just mean that the delay
    // is still running.
    test::settleFor(800);
    EXPECT_EQ(popup->getHighlightItem(), shownEmpty);
    // The open item names the entry whose turn came last, even when its menu is empty and no popup
    // exists for it.
    EXPECT_EQ(popup->getOpenItem(), shownEmpty);
    EXPECT_EQ(popup->getCurrentSubMenu(), nullptr) << "the empty menu opens nothing";
    EXPECT_EQ(recorder.count(wxUTILS_EVT_POPUP_OPENED), 1) << "and sends nothing";
}

TEST_F(KQPopupMenuTest, ChoosingInASubMenuClosesTheChainWhichIsGoneAfterIdle)
{
    KQMenu sub;
    sub.add(7301, "Inner");
    KQMenu menu;
    KQMenuItem* subItem = menu.addSubMenu(sub, "More");
    KQPopupMenu* popup = open(menu);
    ASSERT_NE(popup, nullptr);
    clickAt(itemCentre(*popup, *popup->getMenu()->findItem(subItem->getID(), false)));
    // The pointer stays usable after the choice closes the chain, since deletion waits for idle
    // time.
    KQPopupMenu* child = popup->getCurrentSubMenu();
    ASSERT_NE(child, nullptr) << "a click opens the sub menu at once";
    clickAt(itemCentre(*child, *child->getMenu()->getItemByIndex(0)));
    // The recorder was given only to the first popup, so a command from the sub menu has to be
    // passed along to the same receiver.
    ASSERT_EQ(recorder.count(wxEVT_COMMAND_MENU_SELECTED), 1) << "the sub menu's command reaches the caller";
    EXPECT_EQ(recorder.events.back().id, 7301);
    EXPECT_TRUE(shownPopups().empty());
    idle();
    EXPECT_EQ(popupWindowCount(), 0) << "no popup window is left after idle";
}

TEST_F(KQPopupMenuTest, AnOutsideClickDismisses)
{
    KQMenu menu;
    menu.add(7401, "Only");
    KQPopupMenu* popup = open(menu);
    ASSERT_NE(popup, nullptr);
    test::saveScreenshot("KQPopupMenu_open");
    // This point lies inside the 500 by 400 owner but clear of the one-item popup opened at (40,
    // 40).
    clickAt(owner->ClientToScreen(wxPoint(400, 300)));
    EXPECT_TRUE(shownPopups().empty());
    EXPECT_EQ(recorder.count(wxUTILS_EVT_POPUP_DISMISSED), 1);
    EXPECT_EQ(recorder.count(wxEVT_COMMAND_MENU_SELECTED), 0);
    idle();
    EXPECT_EQ(popupWindowCount(), 0);
}

TEST_F(KQPopupMenuTest, NearTheRightEdgeASubMenuOpensOnTheLeftOfItsParent)
{
    KQMenu sub;
    sub.add(7601, "An inner entry");
    KQMenu menu;
    KQMenuItem* subItem = menu.addSubMenu(sub, "More");
    // GetRight is the last column inside the screen, so 1 is added: a screen 1920 wide gives 1919,
    // then 1920.
    const int screenRight = wxDisplay(0u).GetGeometry().GetRight() + 1;
    KQPopupMenu* popup = open(menu, owner->ScreenToClient(wxPoint(screenRight - 150, 100)));
    ASSERT_NE(popup, nullptr);
    // If the menu were wider than 150 it would have been moved itself, and the expected place of
    // the sub menu would mean nothing.
    ASSERT_EQ(popup->GetScreenPosition().x, screenRight - 150) << "the menu itself fits";
    popup->showSubMenu(popup->getMenu()->findItem(subItem->getID(), false));
    KQPopupMenu* child = popup->getCurrentSubMenu();
    ASSERT_NE(child, nullptr);
    // The place is counted from the screen edge and not from the parent's x: on 1920, a child of
    // 120 and a parent of 100 give 1700.
    EXPECT_EQ(child->GetScreenPosition().x, screenRight - child->GetSize().x - popup->GetSize().x);
}

TEST_F(KQPopupMenuTest, EveryBaseWindowShowsMenusAndNotEmptyOnes)
{
    KQMenu menu;
    menu.add(7501, "Entry");
    KQMenu empty;

    owner->popupMenu(empty, wxPoint(10, 10), &recorder);
    test::settleFor(100);
    EXPECT_EQ(popupWindowCount(), 0) << "an empty menu shows nothing";

    auto* scroll = new KQScrollWindow(owner, wxID_ANY, wxPoint(0, 0), wxSize(200, 150),
                                      KQScrollWindow::KQSW_VERTICAL_SCROLLBAR);
    scroll->getScrollablePanel()->setScrollSize(wxSize(200, 600));
    scroll->Layout();
    // The content is 600 high in a view of 150, so an offset of 100 is within range once the size
    // is set and laid out.
    scroll->getScrollablePanel()->setScrollY(100, true);
    test::settleFor(100);
    // popupMenu of the scroll window takes a content point. At offset 100, y 130 appears at y 30
    // of the panel, and the popup becomes a child of that panel.
    scroll->popupMenu(menu, wxPoint(20, 130), &recorder);
    test::settleFor(150);
    KQPopupMenu* fromScroll = nullptr;
    for (wxWindow* child : scroll->getScrollablePanel()->GetChildren())
        if (auto* popup = dynamic_cast<KQPopupMenu*>(child))
            fromScroll = popup;
    ASSERT_NE(fromScroll, nullptr) << "the scrolled panel opens it";
    EXPECT_EQ(fromScroll->GetScreenPosition(), scroll->getScrollablePanel()->ClientToScreen(wxPoint(20, 30)))
        << "content point 130 at scroll 100";
    fromScroll->Dismiss();

    auto* dialog = new KQDialog(frame, wxID_ANY, "dialog", wxPoint(100, 100), wxSize(200, 150));
    dialog->Show();
    test::settleUntil([&] { return dialog->IsShownOnScreen(); });
    dialog->popupMenu(menu, wxPoint(5, 5), &recorder);
    frame->popupMenu(menu, wxPoint(5, 5), &recorder);
    test::settleFor(150);
    int shown = 0;
    // The element type is spelled out because dialog and frame have different pointer types, from
    // which no common list type could be deduced.
    for (wxWindow* parent : std::vector<wxWindow*>{dialog, frame})
        for (wxWindow* child : parent->GetChildren())
            if (auto* popup = dynamic_cast<KQPopupMenu*>(child); popup && popup->IsShown()) {
                ++shown;
                popup->Dismiss();
            }
    EXPECT_EQ(shown, 2);
    // The dismissed popups are deleted here, before the dialog that is the parent of one of them
    // is destroyed.
    idle();
    dialog->Destroy();
}

} // namespace kq_popup_menu_test
} // namespace wxUtils
