// The panel builder: sizers, placement borders, containers and the
// installation of the outermost sizer.
#include "widgets/controls/KQStaticText.h"
#include "widgets/shell/KQSplitter.h"
#include "widgets/shell/KQToolBar.h"
#include "widgets/tests/SettleUntil.h"
#include "widgets/windows/KQPanel.h"
#include "widgets/windows/PanelBuilder.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/sizer.h>

namespace wxUtils {
namespace panel_builder_test {

/// Border and flags of the sizer item holding `window`.
wxSizerItem* itemOf(wxWindow* window)
{
    // A window placed in no sizer gives null here, so the table check reports the case by name
    // instead of failing on a missing item.
    wxSizer* sizer = window->GetContainingSizer();
    return sizer ? sizer->GetItem(window) : nullptr;
}

TEST(PanelBuilderTest, DialogIsFittedWhenItsSizerClosesAndAFrameLaidOut)
{
    // The starting size is far from the fitted one, so a dialog that was not fitted cannot pass
    // the check by chance.
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "built", wxDefaultPosition, wxSize(600, 500));
    {
        // The block ends the builder's life before the checks, so they read only what the window
        // itself keeps.
        PanelBuilder builder(dialog, 5);
        builder.beginVSizer();
        builder.addStaticText("one", 0, 0, wxSize(120, 30));
        builder.endSizer();
    }
    EXPECT_NE(dialog->GetSizer(), nullptr);
    // 120 + 2 x 5 = 130 wide and 30 + 2 x 5 = 40 high.
    EXPECT_EQ(dialog->GetClientSize(), wxSize(130, 40)) << "fitted: 120 x 30 and a border of 5";

    auto* frame = new wxFrame(nullptr, wxID_ANY, "built", wxDefaultPosition, wxSize(600, 500));
    {
        PanelBuilder builder(frame, 5);
        builder.beginVSizer();
        builder.addStaticText("one", 1, wxEXPAND, wxSize(120, 30));
        builder.endSizer();
    }
    EXPECT_EQ(frame->GetSize(), wxSize(600, 500)) << "a frame keeps its size";
    wxWindow* text = frame->GetChildren().front();
    // The text asks for a height of 30 only, so more than 100 shows that its proportion of 1 was
    // applied in the 500 high frame.
    EXPECT_GT(text->GetSize().y, 100) << "laid out over the frame";
    dialog->Destroy();
    frame->Destroy();
}

TEST(PanelBuilderTest, PlacementBordersFollowTheContainer)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "borders");
    PanelBuilder builder(frame, 6);
    // This must come before the first beginVSizer, while there is still no sizer to take the
    // spacer.
    EXPECT_EQ(builder.addSpacer(10), nullptr) << "no sizer open";
    builder.beginVSizer();
    KQStaticText* plain = builder.addStaticText("plain");
    KQPanel* toolbar = builder.beginToolbar();
    EXPECT_EQ(builder.getParentWindow(), toolbar);
    builder.beginHSizer();
    KQStaticText* tool = builder.addStaticText("tool");
    // The panel is closed at once so that the next two are made in the tool bar again and not
    // inside it. The table below compares it with a panel from addPanel, which gets a different
    // border.
    KQPanel* opened = builder.beginPanel();
    builder.endPanel();
    KQPanel* added = builder.addPanel();
    KQPanel* borderless = builder.addPanel(0, 0, wxDefaultSize, PanelBuilder::NoBorderStyle);
    // Ends mirror the begins: the row inside the tool bar closes first, then the tool bar, and
    // only then is the frame the parent again and the outer column open for the stretch spacer.
    builder.endSizer();
    builder.endToolbar();
    EXPECT_EQ(builder.getParentWindow(), frame);
    EXPECT_NE(builder.addStretchSpacer(), nullptr);
    builder.endSizer();

    // One row for each placed window, with the border width and the sides its sizer item must
    // have.
    struct Case {
        const char* what;
        wxWindow* window;
        int border;
        int sides;
    };
    const Case cases[] = {
        {"a widget: the builder's border", plain, 6, wxALL},
        {"a tool bar: none", toolbar, 0, wxALL},
        {"a widget in a tool bar: 4 at top and left", tool, 4, wxTOP | wxLEFT},
        {"a panel opened in a tool bar: none", opened, 0, wxALL},
        {"a panel added in a tool bar: 4", added, 4, wxTOP | wxLEFT},
        {"a panel added with the no-border style", borderless, 0, wxALL},
    };
    for (const Case& c : cases) {
        wxSizerItem* item = itemOf(c.window);
        ASSERT_NE(item, nullptr) << c.what;
        EXPECT_EQ(item->GetBorder(), c.border) << c.what;
        // The mask keeps only the four side bits, so alignment or expand flags cannot disturb the
        // comparison. Items with a border of 0 still carry wxALL.
        EXPECT_EQ(item->GetFlag() & wxALL, c.sides) << c.what;
    }
    EXPECT_EQ(plain->GetName(), "KQStaticText");
    EXPECT_EQ(toolbar->GetName(), "KQToolBar");
    frame->Destroy();
}

TEST(PanelBuilderTest, SplitterChildrenLandInNoSizerAndAreSplit)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "split", wxDefaultPosition, wxSize(400, 300));
    PanelBuilder builder(frame, 2);
    builder.beginVSizer();
    // The last argument is the sash position as a fraction; the checks below expect it back as
    // 0.25 in the relative mode.
    KQSplitter* splitter = builder.beginVSplitter(1, wxEXPAND, wxDefaultSize, 0, 0.25f);
    KQPanel* left = builder.addPanel();
    KQPanel* right = builder.addPanel();
    // The splitter positions its two windows itself, so the builder must not also hand them to the
    // sizer that is still open around it.
    EXPECT_EQ(left->GetContainingSizer(), nullptr);
    EXPECT_EQ(right->GetContainingSizer(), nullptr);
    builder.endSplitter();
    EXPECT_TRUE(splitter->isSplit());
    EXPECT_EQ(splitter->getSashMode(), SASH_RELATIVE);
    // The order of creation decides the sides: the first panel made becomes window 1 and the
    // second window 2.
    EXPECT_EQ(splitter->getWindow1(), left);
    EXPECT_EQ(splitter->getWindow2(), right);
    EXPECT_EQ(splitter->getSplitMode(), wxVERTICAL);
    EXPECT_FLOAT_EQ(splitter->getSashValue(), 0.25f);
    EXPECT_EQ(builder.getParentWindow(), frame);
    builder.endSizer();
    // Only the splitter's children stay out of sizers; the splitter itself belongs to the outer
    // column, which is the frame's sizer once endSizer has closed it.
    EXPECT_EQ(splitter->GetContainingSizer(), frame->GetSizer());
    frame->Destroy();
}

TEST(PanelBuilderTest, FlexGridColumnsGrowAndUnmatchedEndsAreIgnored)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "grid");
    PanelBuilder builder(frame, 3);
    // Both calls come before any begin, so a builder that popped its stack blindly would lose the
    // frame as parent here.
    builder.endSizer();   // nothing open: ignored
    builder.endPanel();   // the root stays
    EXPECT_EQ(builder.getParentWindow(), frame);
    wxFlexGridSizer* grid = builder.beginFlexGridSizer(2, 2);
    // Indices count from 0, so this is the second of the two columns. The call applies to the grid
    // that is open, so it has to come before endSizer.
    builder.columnExpands(1, 1);
    builder.rowExpands(0);
    EXPECT_TRUE(grid->IsColGrowable(1));
    EXPECT_TRUE(grid->IsRowGrowable(0));
    // No gap was passed, so the builder's border of 3 becomes the gap between the columns.
    EXPECT_EQ(grid->GetHGap(), 3);
    builder.endSizer();
    frame->Destroy();
}

} // namespace panel_builder_test
} // namespace wxUtils
