// PanelBuilder's tree and list makers: named, framed in an edge panel that
// is placed in the current sizer with the builder's border; a list's row
// hint sets its least height.
#include "widgets/list/KQListControl.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/tree/TreeControl.h"
#include "widgets/windows/PanelBuilder.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

namespace wxUtils {
namespace panel_builder_views_test {

TEST(PanelBuilderViewsTest, TreeAndListArePlacedLikeOtherWidgets)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "builder views", wxPoint(30, 30), wxSize(300, 400));
    auto* panel = new wxWindow(frame, wxID_ANY);
    PanelBuilder builder(panel, 6);
    builder.beginVSizer(1, wxEXPAND);
    TreeControl* tree = builder.addTreeControl(1, wxEXPAND, wxSize(200, 120), TreeControl::KQTR_HIDE_ROOT);
    KQListControl* list = builder.addListControl(0, wxEXPAND, wxSize(200, -1), 0, 4);
    builder.endSizer();

    EXPECT_EQ(tree->GetName(), "Tree Control");
    ASSERT_TRUE(tree->GetParent());
    EXPECT_EQ(tree->GetParent()->GetName(), "KQToolEdgePanel");
    EXPECT_EQ(tree->GetParent()->GetParent(), panel);
    EXPECT_TRUE(tree->IsRootHidden());
    EXPECT_EQ(list->GetName(), "KQListControl");
    ASSERT_TRUE(list->GetParent());
    EXPECT_EQ(list->GetParent()->GetName(), "KQToolEdgePanel");
    EXPECT_EQ(list->GetParent()->GetParent(), panel);
    EXPECT_EQ(list->GetMinSize().y, list->getMinimumHeightForNoVerticalScrollbar(4));
    ASSERT_TRUE(panel->GetSizer());
    wxSizerItem* treeItem = panel->GetSizer()->GetItem(tree->GetParent(), true);
    ASSERT_TRUE(treeItem);
    EXPECT_EQ(treeItem->GetBorder(), 6);
    EXPECT_EQ(treeItem->GetProportion(), 1);
    frame->Destroy();
}

} // namespace panel_builder_views_test
} // namespace wxUtils
