// wxUtils::KQCheckBox and wxUtils::KQRadioBox: states, events and sizes,
// driven by real X clicks and keys.
#include "widgets/controls/KQCheckBox.h"
#include "widgets/controls/KQRadioBox.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <vector>

namespace wxUtils {
namespace kq_check_box_test {

class KQCheckBoxTest : public ::testing::Test {
protected:
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "boxes", wxPoint(60, 60), wxSize(300, 200)); }
    void TearDown() override { frame->Destroy(); }
    void show(wxWindow* window)
    {
        frame->Show();
        test::settleUntil([&] { return window->IsShownOnScreen(); });
        test::settleFor(200);
    }
    wxFrame* frame = nullptr;
    test::UserInput input;
};

TEST_F(KQCheckBoxTest, ClicksAdvanceTheStateAndEveryClickIsReported)
{
    auto* three = new KQCheckBox(frame, wxID_ANY, "Mixed", wxPoint(10, 10), wxSize(100, 16),
                                 KQCheckBox::KQCB_THREE_STATE);
    auto* readOnly = new KQCheckBox(frame, wxID_ANY, "Fixed", wxPoint(10, 40), wxSize(100, 16),
                                    KQCheckBox::KQCB_READ_ONLY);
    std::vector<KQCheckBox::State> reported;
    frame->Bind(wxUTILS_EVT_CHECKBOX_CHANGED, [&](KQCheckBoxEvent& e) { reported.push_back(e.getState()); });
    three->setState(KQCheckBox::Indeterminate);
    readOnly->setState(KQCheckBox::Indeterminate); // two-state: refused
    EXPECT_EQ(readOnly->getState(), KQCheckBox::Unchecked);
    EXPECT_TRUE(reported.empty()); // setState sends nothing
    show(three);

    input.click(*three, wxPoint(6, 6));
    EXPECT_EQ(three->getState(), KQCheckBox::Checked);
    input.click(*three, wxPoint(6, 6));
    EXPECT_EQ(three->getState(), KQCheckBox::Unchecked);
    input.click(*readOnly, wxPoint(6, 6));
    EXPECT_EQ(readOnly->getState(), KQCheckBox::Unchecked);
    EXPECT_EQ(reported, (std::vector<KQCheckBox::State>{KQCheckBox::Checked, KQCheckBox::Unchecked,
                                                         KQCheckBox::Unchecked}));

    // Pressed on the box, released over another window: nothing.
    input.simulator().MouseMove(test::screenPoint(*three, wxPoint(6, 6)));
    test::settleFor(100);
    input.simulator().MouseDown();
    test::settleFor(100);
    input.simulator().MouseMove(test::screenPoint(*frame, wxPoint(200, 150)));
    test::settleFor(100);
    input.simulator().MouseUp();
    test::settleFor(100);
    EXPECT_EQ(reported.size(), 3u);

    // Hovering the label does not highlight the box; the box does.
    input.simulator().MouseMove(test::screenPoint(*three, wxPoint(40, 6)));
    test::settleFor(100);
    EXPECT_FALSE(three->isHovered());
    input.simulator().MouseMove(test::screenPoint(*three, wxPoint(5, 6)));
    test::settleFor(100);
    EXPECT_TRUE(three->isHovered());
    test::saveScreenshot("KQCheckBox_hover");
}

TEST_F(KQCheckBoxTest, BestSizeIsTheBoxPlusSpacingPlusTheLabel)
{
    auto* box = new KQCheckBox(frame, wxID_ANY, "Enabled");
    const wxSize text = box->GetTextExtent("Enabled");
    EXPECT_EQ(box->GetBestSize(), wxSize(13 + 6 + text.x, std::max(13, text.y)));
    auto* bare = new KQCheckBox(frame, wxID_ANY, "");
    EXPECT_EQ(bare->GetBestSize(), wxSize(13, 13));
}

TEST_F(KQCheckBoxTest, RadioBoxSelectsByArrowsAndClicksAndReportsEachChoice)
{
    auto* radio = new KQRadioBox(frame, wxID_ANY, wxPoint(10, 10), wxSize(150, 42));
    for (int id : {5, 7, 9})
        radio->addRadioItem(id, wxString::Format("Item %d", id));
    EXPECT_EQ(radio->getSelected(), 5);
    EXPECT_EQ(radio->GetBestSize().y, 42);
    int out = 0;
    EXPECT_FALSE(radio->getPreviousID(5, out));
    EXPECT_TRUE(radio->getNextID(42, out));
    EXPECT_EQ(out, 5);
    std::vector<int> reported;
    frame->Bind(wxEVT_COMMAND_RADIOBOX_SELECTED, [&](wxCommandEvent&) { reported.push_back(radio->getSelected()); });
    show(radio);

    // The keys go to the window that has the focus: the pointer rests on
    // the box (an X server without a window manager gives the keyboard to
    // the window under it) and the box takes the focus before any key.
    input.simulator().MouseMove(test::screenPoint(*radio, wxPoint(100, 7)));
    frame->Raise();
    radio->SetFocus();
    test::settleUntil([&] { return wxWindow::FindFocus() == radio; });
    ASSERT_EQ(wxWindow::FindFocus(), radio);
    input.simulator().Char(WXK_UP); // from the first: nothing
    input.simulator().Char(WXK_DOWN);
    test::settleUntil([&] { return radio->getSelected() == 7; });
    EXPECT_EQ(radio->getSelected(), 7);
    EXPECT_EQ(reported, (std::vector<int>{7})) << "the up arrow from the first item chose nothing";
    input.click(*radio, wxPoint(30, 2 * 14 + 7));
    test::settleUntil([&] { return reported.size() >= 2; });
    input.click(*radio, wxPoint(30, 2 * 14 + 7)); // the selected one again: reported again
    test::settleUntil([&] { return reported.size() >= 3; });
    EXPECT_EQ(reported, (std::vector<int>{7, 9, 9}));
    test::saveScreenshot("KQRadioBox_selected");

    radio->setIsIndeterminate(true);
    radio->selectItem(5); // no event
    EXPECT_EQ(reported.size(), 3u);
}

} // namespace kq_check_box_test
} // namespace wxUtils
