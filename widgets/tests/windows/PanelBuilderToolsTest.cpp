// PanelBuilder's tool bar, tool title, bordered window, static box sizers
// and switchable panel makers.
#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQStaticBox.h"
#include "widgets/controls/KQStaticText.h"
#include "widgets/controls/KQSwitchablePanel.h"
#include "widgets/shell/KQToolBar.h"
#include "widgets/shell/KQToolPanels.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/windows/PanelBuilder.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

namespace wxUtils {
namespace panel_builder_tools_test {

// Gives each test a fresh frame with one panel in it. The builders work on the panel, so the frame
// can also hold windows that lie outside the builder's reach.
class PanelBuilderToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "builder tools", wxPoint(30, 30), wxSize(400, 400));
        root = new KQPanel(frame, wxID_ANY);
    }
    // Destroying the frame takes its child windows with it, so the root panel needs no call of its
    // own.
    void TearDown() override { frame->Destroy(); }
    wxFrame* frame = nullptr;
    KQPanel* root = nullptr;
};

TEST_F(PanelBuilderToolsTest, ToolbarHoldsItsToolsAndIsRealisedWhenItEnds)
{
    // The client area of a 400 wide frame depends on the platform's decorations. The explicit size
    // gives the bar a known width to fill.
    root->SetSize(0, 0, 400, 400);
    PanelBuilder builder(root, 5);
    builder.beginVSizer();
    KQToolBar* bar = builder.beginToolbar(0, wxEXPAND);
    EXPECT_EQ(builder.getParentWindow(), bar);
    KQButton* tool = builder.addButton("Run");
    KQToolBarSeparator* separator = builder.addSeparator();
    // The height of 80 is there to be ignored: the check below expects a least height of 19.
    KQToolTitlePanel* title = builder.addToolTitlePanel("Title", 0, 0, wxSize(300, 80));
    builder.endToolbar();
    builder.endSizer();

    EXPECT_EQ(bar->GetName(), "KQToolBar");
    EXPECT_EQ(bar->getOrientation(), wxHORIZONTAL);
    // The casts give the braced list one element type; three different pointer types would not
    // compile.
    for (wxWindow* window : {static_cast<wxWindow*>(tool), static_cast<wxWindow*>(separator),
                             static_cast<wxWindow*>(title)}) {
        EXPECT_EQ(window->GetParent(), bar);
        // GetItem does not search nested sizers by default, so a hit means the window lies
        // directly in the bar's sizer.
        wxSizerItem* item = bar->GetSizer()->GetItem(window);
        ASSERT_NE(item, nullptr) << "in the bar's own sizer";
        EXPECT_EQ(item->GetBorder(), 4);
        EXPECT_EQ(item->GetFlag() & wxALL, wxTOP | wxLEFT);
    }
    EXPECT_EQ(separator->GetName(), "KQToolBarSeparator");
    EXPECT_EQ(separator->GetSize(), wxSize(10, 22));
    EXPECT_EQ(title->GetName(), "KQToolTitlePanel");
    EXPECT_EQ(title->GetMinSize().y, 19) << "the size argument is not used";
    // The bar has no border of its own, so it fills all 400 pixels of the root; the builder's
    // border of 5 would leave 390.
    EXPECT_EQ(bar->GetSize(), wxSize(400, bar->GetSizer()->GetMinSize().y)) << "as high as its tools";
}

TEST_F(PanelBuilderToolsTest, StaticSizersWindowsWithBorderAndSwitchablePanels)
{
    PanelBuilder builder(root, 3);
    builder.beginVSizer();
    // The call returns the box and not its sizer, so the test reaches the sizer through the text
    // placed inside it.
    KQStaticBox* box = builder.beginStaticVSizer("Group", 0, wxEXPAND);
    KQStaticText* inBox = builder.addStaticText("inside");
    builder.endSizer();
    KQStaticBox* row = builder.beginStaticHSizer("Row");
    builder.endSizer();
    // Made as a child of the frame on purpose, so that the move into the edge panel shows as a
    // change of parent.
    auto* stray = new wxWindow(frame, wxID_ANY);
    wxWindow* framed = builder.addWindowWithBorder(stray, 1, wxEXPAND);
    KQSwitchablePanel* pages = builder.beginSwitchablePanel(1, wxEXPAND);
    // Two ways to make a page: a panel opened and closed, and a widget added directly. Both must
    // end up in the page list.
    KQPanel* first = builder.beginPanel();
    builder.endPanel();
    KQStaticText* last = builder.addStaticText("last");
    builder.endSwitchablePanel();
    builder.endSizer();

    EXPECT_TRUE(box->HasFlag(KQStaticBox::KQSB_LINE_ONLY));
    EXPECT_EQ(box->GetName(), "KQStaticBox");
    auto* boxSizer = dynamic_cast<KQStaticBoxSizer*>(inBox->GetContainingSizer());
    ASSERT_NE(boxSizer, nullptr);
    EXPECT_EQ(boxSizer->getStaticBox(), box);
    EXPECT_EQ(boxSizer->GetOrientation(), wxVERTICAL);
    ASSERT_NE(row->GetContainingSizer(), nullptr);
    EXPECT_EQ(dynamic_cast<wxBoxSizer*>(row->GetContainingSizer())->GetOrientation(), wxHORIZONTAL);

    EXPECT_EQ(framed, stray);
    wxWindow* edge = stray->GetParent();
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->GetName(), "KQToolEdgePanel");
    EXPECT_EQ(edge->GetParent(), root);
    // Two borders are involved: the 1 passed in surrounds the window inside the edge panel, and
    // the builder's 3 surrounds the edge panel inside the root's sizer.
    EXPECT_EQ(edge->GetSizer()->GetItem(stray)->GetBorder(), 1);
    EXPECT_EQ(root->GetSizer()->GetItem(edge, true)->GetBorder(), 3);

    EXPECT_EQ(pages->GetName(), "KQSwitchablePanel");
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(pages->getPages(), (std::vector<wxWindow*>{first, last})) << "its children are its pages";
    EXPECT_EQ(first->GetContainingSizer(), pages->GetSizer()) << "placed by the panel, not the builder";
    EXPECT_EQ(pages->getCurrentWindow(), last) << "the last child shows";
    EXPECT_FALSE(first->IsShown());
    // Ending the switchable panel must restore the parent that was current before it began.
    EXPECT_EQ(builder.getParentWindow(), root);
}

} // namespace panel_builder_tools_test
} // namespace wxUtils
