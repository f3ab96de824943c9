// PanelBuilder's notebooks, pages and locked splitters: pages are the
// notebook's (the first selected), widgets go into the open page, and a
// locked splitter holds its side at the best size.
#include "widgets/controls/KQStaticText.h"
#include "widgets/shell/KQNotebook.h"
#include "widgets/shell/KQSplitter.h"
#include "widgets/windows/KQPanel.h"
#include "widgets/windows/PanelBuilder.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

namespace wxUtils {
namespace panel_builder_notebook_test {

// Drives PanelBuilder through nested begin and end calls and checks where the windows made in
// between end up. While a page is open it is the parent of new widgets; while a splitter is open,
// the notebooks begun in it become its sides. Each begin is matched by its end in reverse order,
// and the checks start once the outermost sizer is closed.
TEST(PanelBuilderNotebookTest, PagesBelongToTheNotebookAndHoldWhatIsMadeInThem)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "builder notebook", wxPoint(30, 30), wxSize(300, 300));
    auto* panel = new wxWindow(frame, wxID_ANY);
    PanelBuilder builder(panel, 4);
    // With no notebook open the call returns null, and the builder stays usable for everything
    // that follows.
    EXPECT_EQ(builder.beginNotebookPage("nowhere"), nullptr); // no notebook open
    builder.beginVSizer(1, wxEXPAND);
    KQNotebook* notebook = builder.beginNotebook(1, wxEXPAND);
    KQPanel* first = builder.beginNotebookPage("First");
    builder.beginVSizer(1, wxEXPAND);
    KQStaticText* label = builder.addStaticText("in the first page");
    builder.endSizer();
    builder.endNotebookPage();
    KQPanel* second = builder.beginNotebookPage("Second");
    builder.endNotebookPage();
    builder.endNotebook();
    builder.endSizer();

    EXPECT_EQ(notebook->GetName(), "KQNotebook");
    EXPECT_EQ(notebook->GetParent(), panel);
    EXPECT_EQ(notebook->numberOfWindows(), 2);
    EXPECT_EQ(notebook->getTitle(second), "Second");
    // Adding the second page leaves the selection on the first.
    EXPECT_EQ(notebook->getSelectedWindow(), first);
    EXPECT_EQ(label->GetParent(), first);
    EXPECT_TRUE(notebook->getCanBeFloating(first));
    EXPECT_FALSE(notebook->getCanBeClosed(first));
    ASSERT_TRUE(panel->GetSizer());
    // The argument true makes the search descend into nested sizers, so the next check rules the
    // page out at any depth.
    EXPECT_TRUE(panel->GetSizer()->GetItem(notebook, true));
    EXPECT_FALSE(panel->GetSizer()->GetItem(first, true)); // pages place themselves
    frame->Destroy();
}

TEST(PanelBuilderNotebookTest, LockedSplittersHoldTheirSideAndCollapseParamsApply)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "builder splitters", wxPoint(30, 30), wxSize(300, 300));
    auto* panel = new wxWindow(frame, wxID_ANY);
    PanelBuilder builder(panel, 0);
    builder.beginVSizer(1, wxEXPAND);
    KQSplitter* locked = builder.beginHSplitterLocked(1, wxEXPAND, wxSize(200, 200), 0, SPLITTER_WINDOW_1);
    // Two empty notebooks serve as the two sides; the splitter only needs a window for each.
    builder.beginNotebook(0, 0, wxSize(100, 60));
    builder.endNotebook();
    builder.beginNotebook(0, 0, wxSize(100, 60));
    builder.endNotebook();
    // No splitter is named, so this call has to come before endSplitter, while the locked one is
    // still open.
    builder.setCollapseParams(SPLITTER_WINDOW_2, true);
    builder.endSplitter();
    builder.endSizer();

    EXPECT_TRUE(locked->isSplit());
    EXPECT_EQ(locked->getSplitMode(), wxHORIZONTAL);
    EXPECT_TRUE(locked->isLockingToBestSize());
    EXPECT_EQ(locked->getDominantWindow(), SPLITTER_WINDOW_1);
    EXPECT_TRUE(locked->isCollapsableSplitter());
    // The second side starts collapsed, yet isSplit above is still true: collapsing a side does
    // not undo the split.
    EXPECT_TRUE(locked->isWindowCollapsed(locked->getWindow2()));
    frame->Destroy();
}

} // namespace panel_builder_notebook_test
} // namespace wxUtils
