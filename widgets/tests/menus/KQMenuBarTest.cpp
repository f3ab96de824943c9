// wxUtils::KQMenuBar and KQMenuBarFocusHelper tried as a user would: Alt
// and a letter from a text field, a lone Alt tap, keys along the bar, and
// clicks on its entries, with real X input and an application-wide event
// filter feeding the helper's controller (as the program's does).
#include "widgets/menus/KQMenuBar.h"

#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/menus/KQPopupMenu.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/windows/KQFrame.h"
#include "widgets/windows/PanelBuilder.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/eventfilter.h>

namespace wxUtils {
namespace kq_menu_bar_test {

/// The program's application filter in small: every event goes first to
/// the application-wide controller's current state.
class ApplicationFilter : public wxEventFilter {
public:
    // wx keeps a pointer to the filter, so the destructor has to take it out of the chain before
    // the object goes.
    explicit ApplicationFilter(GuiController& controller) : m_controller(controller) { wxEvtHandler::AddFilter(this); }
    ~ApplicationFilter() override { wxEvtHandler::RemoveFilter(this); }
    // Event_Processed ends the event here and its window never sees it; Event_Skip lets normal
    // handling go on.
    int FilterEvent(wxEvent& event) override { return m_controller.OnEvent(event) ? Event_Processed : Event_Skip; }

private:
    GuiController& m_controller;
};

// Builds a frame with a three-entry menu bar above a text field for each test. The helpers send
// input and then wait, because X delivers it asynchronously and a check made at once would see the
// old state.
class KQMenuBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file.add(8001, "&New");
        file.add(8002, "&Open");
        recent.add(8003, "&Last");
        file.addSubMenuByRef(&recent, "&Recent");
        edit.add(8101, "&Copy");
        help.add(8201, "&About");
        frame = new KQFrame(nullptr, wxID_ANY, "menu bar", wxPoint(0, 0), wxSize(500, 300));
        PanelBuilder builder(frame, 0);
        builder.beginVSizer();
        bar = builder.addMenuBar(0, wxEXPAND);
        field = builder.addTextBox(0, wxEXPAND);
        builder.endSizer();
        // The entries refer to the fixture's own menus, which lets the tests compare getMenu()
        // with the address of a member.
        bar->getMenu().addSubMenuByRef(&file, "&File");
        bar->getMenu().addSubMenuByRef(&edit, "&Edit");
        bar->getMenu().addSubMenuByRef(&help, "&Help");
        // The helper needs the finished bar, so the application-wide controller gets its state
        // only now, although the filter has been installed since the fixture was constructed.
        global.registerState(0, new KQMenuBarFocusHelper(bar, global));
        global.setCurrentState(0, nullptr);
        frame->Bind(wxEVT_COMMAND_MENU_SELECTED, [this](wxCommandEvent& event) { chosen.push_back(event.GetId()); });
        frame->Show();
        wxTheApp->SetTopWindow(frame);
        test::settleUntil([&] { return field->IsShownOnScreen(); });
        // Without a window manager nobody makes the frame the active window.
        gdk_window_focus(gtk_widget_get_window(frame->GetHandle()), GDK_CURRENT_TIME);
        test::settleFor(100);
    }
    // The popup is dealt with while the bar and its frame still exist; the menus are fixture
    // members and outlive this function.
    void TearDown() override
    {
        bar->popupMenu(nullptr);
        test::settleFor(50);
        wxTheApp->ProcessIdle();
        frame->Destroy();
        test::settleFor(50);
    }
    KQMenuItem* entry(int index) const { return bar->getMenu().getItemByIndex(index); }
    void key(int code, int modifiers = wxMOD_NONE)
    {
        input.simulator().Char(code, modifiers);
        test::settleFor(150);
    }
    /// Alt pressed and released alone.
    void tapAlt()
    {
        // Nothing else is pressed between down and up, which is what makes this a lone tap; the
        // wait lets the press be handled first.
        input.simulator().KeyDown(WXK_ALT);
        test::settleFor(50);
        input.simulator().KeyUp(WXK_ALT);
        test::settleFor(150);
    }
    void glideTo(const wxPoint& screen)
    {
        const wxPoint from = wxGetMousePosition();
        for (int step = 1; step <= 4; ++step) {
            // Moves in quarters so that the windows see motion and not one jump. Multiplying
            // before dividing makes the last step land exactly on the target: an offset of 102
            // gives 102 * 4 / 4 = 102.
            input.simulator().MouseMove(from + (screen - from) * step / 4);
            test::settleFor(20);
        }
        test::settleFor(100);
    }
    wxPoint entryCentre(int index) const
    {
        const wxRect box = entry(index)->getBBox();
        // The entries' boxes start at y 0 in the bar, so half the height is the middle without
        // adding box.y.
        return bar->ClientToScreen(wxPoint(box.x + box.width / 2, box.height / 2));
    }
    KQPopupMenu* openPopup() const
    {
        KQPopupMenu* popup = bar->getPoppedUpMenu();
        // A popup that exists but is hidden counts as closed here; a test that cares about the
        // bar's own pointer asks getPoppedUpMenu().
        return popup && popup->IsShown() ? popup : nullptr;
    }

    // Members are destroyed in reverse order, so the File menu goes before the Recent menu it
    // refers to.
    KQMenu recent;
    KQMenu file;
    KQMenu edit;
    KQMenu help;
    // The frame is released through Destroy() in TearDown, and the bar and the field go with it as
    // its children; none of them may be deleted here.
    KQFrame* frame = nullptr;
    KQMenuBar* bar = nullptr;
    KQSimpleTextCtrl* field = nullptr;
    GuiController global{"GlobalController", nullptr};
    // Declared after the controller it refers to, so the filter is unhooked before the controller
    // is destroyed.
    ApplicationFilter filter{global};
    std::vector<int> chosen;
    test::UserInput input;
};

TEST_F(KQMenuBarTest, AltAndALetterOpensTheMenuBelowItsEntryAndClosingGivesTheFocusBack)
{
    input.click(*field, wxPoint(20, 8));
    ASSERT_EQ(wxWindow::FindFocus(), field);
    key('f', wxMOD_ALT);
    KQPopupMenu* popup = openPopup();
    ASSERT_NE(popup, nullptr) << "Alt+F opens the File menu";
    EXPECT_EQ(popup->getMenu(), &file) << "the bar's own menu, not a copy";
    const wxRect box = entry(0)->getBBox();
    // GetBottom() is y + height - 1, so the popup starts on the entry's last pixel row: a box 20
    // high at y 0 puts it at 19.
    EXPECT_EQ(popup->GetScreenPosition(), bar->ClientToScreen(wxPoint(box.x, box.GetBottom())));
    EXPECT_EQ(bar->getHightlightItem(), entry(0));
    test::saveScreenshot("KQMenuBar_file");

    key(WXK_ESCAPE);
    EXPECT_EQ(openPopup(), nullptr);
    EXPECT_EQ(bar->getHightlightItem(), nullptr);
    EXPECT_EQ(wxWindow::FindFocus(), field) << "the focus is back in the text field";

    // Opened again, a letter chooses its item; its command reaches the frame.
    key('f', wxMOD_ALT);
    ASSERT_NE(openPopup(), nullptr);
    key('o');
    EXPECT_EQ(chosen, std::vector<int>{8002});
    EXPECT_EQ(openPopup(), nullptr);
    EXPECT_EQ(wxWindow::FindFocus(), field);

    // A choice in a sub menu closes the whole chain and the bar hears of it.
    key('f', wxMOD_ALT);
    key('r');
    ASSERT_NE(openPopup(), nullptr);
    ASSERT_NE(openPopup()->getCurrentSubMenu(), nullptr) << "the letter opened the sub menu";
    key('l');
    // The list is not cleared between choices, so the 8002 from the step before is still in front.
    EXPECT_EQ(chosen, (std::vector<int>{8002, 8003}));
    // Asks for the pointer itself, since openPopup() would also return null for a popup that is
    // merely hidden.
    EXPECT_EQ(bar->getPoppedUpMenu(), nullptr);
    EXPECT_EQ(bar->getController().getCurrentState(), KQMenuBar::Hovering);
    EXPECT_EQ(wxWindow::FindFocus(), field);
}

TEST_F(KQMenuBarTest, KeysMoveAlongTheBarWithWrapAndOpenItsMenus)
{
    input.click(*field, wxPoint(20, 8));
    // The typed letter matters: the first tap after it must be ignored, and the second, with no
    // typing in between, must work.
    input.type("x");
    tapAlt();
    EXPECT_EQ(wxWindow::FindFocus(), field) << "a tap right after typing leaves the focus";
    tapAlt();
    ASSERT_EQ(wxWindow::FindFocus(), bar) << "a second tap moves it to the bar";
    EXPECT_EQ(bar->getHightlightItem(), entry(0));
    EXPECT_TRUE(bar->getRenderShortcutHints());
    test::saveScreenshot("KQMenuBar_hints");

    struct Step {
        int key;
        int modifiers;
        int highlighted;
    };
    // Each row starts from the entry the row before it reached, beginning at entry 0, so the order
    // cannot be changed freely. With three entries, Left from 0 gives 2 and Tab from 2 gives 0.
    const Step steps[] = {
        {WXK_RIGHT, wxMOD_NONE, 1}, {WXK_RIGHT, wxMOD_NONE, 2}, {WXK_RIGHT, wxMOD_NONE, 0}, // wraps
        {WXK_LEFT, wxMOD_NONE, 2},  {WXK_TAB, wxMOD_NONE, 0},   {WXK_TAB, wxMOD_SHIFT, 2},
        {WXK_HOME, wxMOD_NONE, 0},  {WXK_END, wxMOD_NONE, 2},
    };
    for (const Step& step : steps) {
        key(step.key, step.modifiers);
        EXPECT_EQ(bar->getHightlightItem(), entry(step.highlighted)) << "key " << step.key;
    }
    // The End key left entry 2 highlighted, so Down opens the Help menu.
    key(WXK_DOWN);
    KQPopupMenu* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getMenu(), &help);
    // In the open menu Right moves to the next entry's menu, wrapping.
    key(WXK_RIGHT);
    // Fetched again because the bar now shows another menu; the earlier pointer may no longer be
    // valid.
    popup = openPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getMenu(), &file);
    // One Escape closes the menu and also leaves the bar, although the bar had the focus before
    // the menu opened.
    key(WXK_ESCAPE);
    EXPECT_EQ(openPopup(), nullptr);
    EXPECT_EQ(wxWindow::FindFocus(), field) << "the bar gives the focus back to where it came from";
}

TEST_F(KQMenuBarTest, AClickLeavesTheMenuOpenAndASecondClickClosesIt)
{
    glideTo(entryCentre(1));
    input.simulator().MouseClick();
    test::settleFor(200);
    KQPopupMenu* popup = openPopup();
    ASSERT_NE(popup, nullptr) << "click and release leave the menu open";
    EXPECT_EQ(popup->getMenu(), &edit);
    EXPECT_EQ(bar->getController().getCurrentState(), KQMenuBar::MenuPoppedUp);

    // Sliding along the bar switches menus.
    glideTo(entryCentre(0));
    popup = openPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getMenu(), &file);

    // The pointer rests on File, whose menu opened by sliding, so this click falls on the entry of
    // the open menu.
    input.simulator().MouseClick();
    test::settleFor(200);
    EXPECT_EQ(openPopup(), nullptr) << "a second click closes it";
    EXPECT_EQ(bar->getController().getCurrentState(), KQMenuBar::Hovering);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(KQMenuBarTest, EntriesAreMeasuredWithTheirMarksAndEmptyMenusOpenNothing)
{
    KQMenu empty;
    bar->getMenu().addSubMenuByRef(&empty, "E&mpty");
    // The entry was added after the bar was set up, so the boxes are measured again before they
    // are compared.
    bar->computeBounds(nullptr);
    int width = 0;
    bar->GetTextExtent("&File", &width, nullptr, nullptr, nullptr, &bar->getFont());
    // GetTextExtent() measures the & like any other character, so the mark is part of the width. A
    // text 30 pixels wide gives a box of 50, and the next entry starts at x 50.
    EXPECT_EQ(entry(0)->getBBox(), wxRect(0, 0, width + 20, bar->GetBestSize().y));
    EXPECT_EQ(entry(1)->getBBox().x, width + 20);

    int opened = 0;
    bar->Bind(wxUTILS_EVT_POPUP_OPENED, [&](wxCommandEvent&) { ++opened; });
    bar->popupMenu(entry(3));
    // An entry with an empty menu still takes the highlight; only the popup and its event stay
    // away.
    EXPECT_EQ(bar->getHightlightItem(), entry(3));
    EXPECT_EQ(bar->getPoppedUpMenu(), nullptr);
    EXPECT_EQ(opened, 0);
    bar->popupMenu(entry(0));
    // Also proves that the handler is bound, so the zero above really means that no event was
    // sent.
    EXPECT_EQ(opened, 1);
}

} // namespace kq_menu_bar_test
} // namespace wxUtils
