// The splitter's context menu and its lock to a notebook page's best size,
// and a sash drag by real X input.
#include "widgets/shell/KQNotebook.h"
#include "widgets/shell/KQSplitter.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>

#include <memory>
#include <vector>

namespace wxUtils {
namespace kq_splitter_menu_test {

/// A page that lets the splitter hold it at its best size.
class LockablePage : public KQWindow {
public:
    LockablePage(wxWindow* parent, int bestWidth) : KQWindow(parent, wxID_ANY), m_bestWidth(bestWidth) {}
    // Without this answer the menu would have no page to lock to.
    bool supportsLockToBestSize() const override { return true; }

protected:
    // A fixed size, so the sash position under a lock can be worked out exactly. In a vertical
    // split only the width counts.
    wxSize DoGetBestSize() const override { return {m_bestWidth, 50}; }

private:
    int m_bestWidth;
};

// Holds a 400 by 300 splitter between two empty notebooks, split at 0.3, so the sash starts at
// 120. The plain host window is there because a frame would stretch an only child to its client
// area and spoil these numbers.
class KQSplitterMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "splitter menu", wxPoint(40, 40), wxSize(460, 360));
        // Without an explicit top window wxWidgets takes the first in its list, which could be
        // another frame still waiting for its deferred destruction.
        wxTheApp->SetTopWindow(frame);
        host = new wxWindow(frame, wxID_ANY);
        splitter = new KQSplitter(host, wxID_ANY, wxDefaultPosition, wxSize(400, 300));
        splitter->SetSize(0, 0, 400, 300);
        left = new KQNotebook(splitter, wxID_ANY);
        right = new KQNotebook(splitter, wxID_ANY);
        // A failed assertion here makes GoogleTest skip the test body, so no test runs on an
        // unsplit splitter; TearDown still runs.
        ASSERT_TRUE(splitter->splitVertically(left, right, SASH_RELATIVE, 0.3f));
    }
    void TearDown() override { frame->Destroy(); }
    std::vector<wxString> labels()
    {
        // Built anew on each call, so the labels show the settings of that moment. The caller owns
        // the menu, and the label text comes without mnemonics or accelerators.
        const std::unique_ptr<wxMenu> menu(splitter->createContextMenu());
        std::vector<wxString> texts;
        for (const wxMenuItem* item : menu->GetMenuItems())
            if (!item->IsSeparator())
                texts.push_back(item->GetItemLabelText());
        return texts;
    }
    /// A command of the splitter's menu, as chosen from it over the splitter.
    void choose(int id)
    {
        wxMenu menu;
        // Sends the command without opening a popup, which would block until it is dismissed. The
        // invoking window ties the menu to the splitter and is set only for the time of the
        // command, as wxWidgets does around a real popup.
        menu.SetInvokingWindow(splitter);
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(&menu);
        splitter->GetEventHandler()->ProcessEvent(command);
        menu.SetInvokingWindow(nullptr);
    }
    static bool has(const std::vector<wxString>& texts, const wxString& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
    KQSplitter* splitter = nullptr;
    KQNotebook* left = nullptr;
    KQNotebook* right = nullptr;
};

TEST_F(KQSplitterMenuTest, SwapWindowsKeepsTheSashWhereItWas)
{
    EXPECT_EQ(splitter->getSashPosition(), 120);
    choose(KQSplitter::MENU_SWAP_WINDOWS);
    // The fraction is mirrored, 1 - 0.3 = 0.7, which puts the sash at 280. Both notebooks so keep
    // nearly their widths: the right one goes from 276 to 280, the left one from 120 to 116.
    EXPECT_FLOAT_EQ(splitter->getSashValue(), 0.7f);
    EXPECT_EQ(splitter->getWindow1(), right);
    EXPECT_EQ(splitter->getWindow2(), left);
    EXPECT_EQ(splitter->getDominantWindow(), SPLITTER_WINDOW_1);
    EXPECT_EQ(right->GetSize().x, 280);

    // A menu of another window is not the splitter's.
    wxCommandEvent foreign(wxEVT_MENU, KQSplitter::MENU_SWAP_WINDOWS);
    // Has no invoking window, so its command is ignored. Had it been handled, a second swap would
    // have brought the value back to 0.3.
    wxMenu other;
    foreign.SetEventObject(&other);
    splitter->GetEventHandler()->ProcessEvent(foreign);
    EXPECT_FLOAT_EQ(splitter->getSashValue(), 0.7f);
}

// Labels name what a choice would do, so they read as the opposite of the present state: "Disable
// Drag Resizing" means that dragging is on. The swap of the collapse direction is offered only
// once the splitter is collapsible.
TEST_F(KQSplitterMenuTest, TheMenuFollowsTheSplittersSettings)
{
    std::vector<wxString> texts = labels();
    EXPECT_TRUE(has(texts, "Enable Splitter Collapse"));
    EXPECT_FALSE(has(texts, "Swap Collapse Direction"));
    EXPECT_TRUE(has(texts, "Disable Drag Resizing"));
    EXPECT_TRUE(has(texts, "Collapse Left Notebook"));
    EXPECT_TRUE(has(texts, "Collapse Right Notebook"));

    choose(KQSplitter::MENU_TOGGLE_COLLAPSIBLE);
    choose(KQSplitter::MENU_TOGGLE_DRAGGING);
    choose(KQSplitter::MENU_TOGGLE_NOTEBOOK_2);
    EXPECT_TRUE(right->isCollapsed());
    texts = labels();
    EXPECT_TRUE(has(texts, "Disable Splitter Collapse"));
    EXPECT_TRUE(has(texts, "Swap Collapse Direction"));
    EXPECT_TRUE(has(texts, "Enable Drag Resizing"));
    EXPECT_TRUE(has(texts, "Expand Right Notebook"));
    EXPECT_FALSE(has(texts, "Enable Left Notebook Automatic Resize")); // no page to lock to

    // The side names follow the split direction, so the left notebook is now called the upper one.
    splitter->setSplitMode(wxHORIZONTAL);
    EXPECT_TRUE(has(labels(), "Collapse Upper Notebook"));
}

TEST_F(KQSplitterMenuTest, ASecondSelectablePageEndsTheLockWithTheSashWhereItWasLocked)
{
    auto* page = new LockablePage(right, 150);
    right->add(page, "lockable");
    EXPECT_TRUE(has(labels(), "Enable Right Notebook Automatic Resize"));
    choose(KQSplitter::MENU_LOCK_NOTEBOOK_2);
    ASSERT_TRUE(splitter->isLockingToBestSize());
    // Window 2 keeps its best width: 400 - sash 4 - 150.
    EXPECT_EQ(splitter->getSashPosition(), 246);
    // While the lock holds the sash, the menu does not offer to disable dragging.
    EXPECT_FALSE(has(labels(), "Disable Drag Resizing"));
    EXPECT_TRUE(has(labels(), "Disable Right Notebook Automatic Resize"));

    right->add(new wxWindow(right, wxID_ANY), "second");
    right->hide(page, false); // the next notebook event reaches the splitter
    EXPECT_FALSE(splitter->isLockingToBestSize());
    EXPECT_EQ(splitter->getSashPosition(), 246);
    // The sash stays at 246 although its mode is relative again, which makes it about 246 / 400 =
    // 0.615 of the width.
    EXPECT_EQ(splitter->getSashMode(), SASH_RELATIVE);

    // Events of a notebook on neither side leave a lock alone.
    auto* page2 = new LockablePage(left, 100);
    left->add(page2, "lockable");
    // Locking window 1 puts the sash right at the page's best width of 100; the sash's own 4
    // pixels only count when window 2 is locked.
    splitter->tryToLockToBestSize(true, SPLITTER_WINDOW_1, false);
    ASSERT_TRUE(splitter->isLockingToBestSize());
    EXPECT_EQ(splitter->getSashPosition(), 100);
    // A child of the host rather than of the splitter, so adding a page to it must not disturb the
    // lock.
    auto* elsewhere = new KQNotebook(host, wxID_ANY);
    elsewhere->add(new wxWindow(elsewhere, wxID_ANY), "x");
    EXPECT_TRUE(splitter->isLockingToBestSize());
    splitter->tryToLockToBestSize(false, SPLITTER_WINDOW_1, false);
    EXPECT_FALSE(splitter->isLockingToBestSize());
    EXPECT_EQ(splitter->getSashPosition(), 100);
}

// Reuses the fixture and its numbers, run once for each colour scheme.
class KQSplitterPaintTest : public KQSplitterMenuTest, public ::testing::WithParamInterface<test::Scheme> {};

TEST_P(KQSplitterPaintTest, ASashDragByRealInputMovesTheSash)
{
    const test::SchemeUnderTest scheme(GetParam());
    // SetUp has built the windows before the scheme is chosen, so the frame has to be switched
    // over to it.
    GUIServices::getInstance()->changeColourScheme(frame);
    std::vector<float> moved;
    splitter->Bind(wxUTILS_EVT_SPLITTER_SASH_POS_CHANGED,
                   [&](KQSplitterEvent& event) { moved.push_back(event.getSashValue()); });
    frame->Show();
    test::settleUntil([&] { return splitter->IsShownOnScreen(); });
    test::settleFor(200);
    test::UserInput input;
    wxUIActionSimulator& mouse = input.simulator();
    // The sash covers x 120 to 123, so the press lands one pixel inside it. That offset is kept
    // during the drag: a pointer at 201 leaves the sash at 200.
    mouse.MouseMove(test::screenPoint(*splitter, wxPoint(121, 40)));
    test::settleFor(80);
    mouse.MouseDown();
    test::settleFor(80);
    for (int x = 131; x <= 201; x += 10) {
        mouse.MouseMove(test::screenPoint(*splitter, wxPoint(x, 40)));
        test::settleFor(30);
    }
    EXPECT_TRUE(splitter->isTracking());
    // Taken before the release, because the tracker line is on screen only while the drag lasts.
    const wxImage shot = test::saveScreenshot("KQSplitter_tracker-" + test::schemeName(GetParam()));
    const wxPoint tracker = test::screenPoint(*splitter, wxPoint(201, 40));
    EXPECT_EQ(test::pixelAt(shot, tracker.x, tracker.y), *wxBLACK); // the line over the left notebook
    // Beside it the notebook shows through, and the line stands out from it.
    const wxPoint beside = test::screenPoint(*splitter, wxPoint(195, 40));
    EXPECT_TRUE(test::reads(GetParam(), *wxBLACK, test::pixelAt(shot, beside.x, beside.y)))
        << test::pixelAt(shot, beside.x, beside.y).GetAsString();
    EXPECT_EQ(splitter->getSashPosition(), 120); // moved only on release
    mouse.MouseUp();
    test::settleFor(80);
    EXPECT_FALSE(splitter->isTracking());
    EXPECT_EQ(splitter->getSashPosition(), 200);
    EXPECT_EQ(left->GetSize().x, 200);
    // One event for the whole drag, sent on release and not for each of the eight motions. Its
    // value is 200 / 400 = 0.5.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_FLOAT_EQ(moved[0], 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Schemes, KQSplitterPaintTest, ::testing::ValuesIn(test::kSchemes), test::schemeRowName);

} // namespace kq_splitter_menu_test
} // namespace wxUtils
