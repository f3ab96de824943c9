// Rollups: heading clicks and drags by real X input, drop targets and
// insertion marks, reordering and its event, nested size propagation and
// the expand switches.
#include "widgets/shell/KQRollup.h"
#include "widgets/statemachine/GuiController.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <vector>

namespace wxUtils {
namespace kq_rollup_test {

// Builds a stack of three collapsed rollup sections in a real frame and checks how it answers
// clicks, drags and direct calls. The fixture nests frame, host, container and sections. Handlers
// on the host record the toggle, size and reorder events that come up from below, and the tests
// compare these records with section state and geometry. Tests that send input or measure
// positions call show() first, because both need a visible, laid-out window; the others work on
// the hidden frame. Where earlier steps may have added records, a test clears them before the step
// it judges.
class KQRollupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "rollups", wxPoint(50, 50), wxSize(320, 600));
        host = new KQPanel(frame, wxID_ANY);
        container = new KQRollupContainer(host, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(container, 0, wxEXPAND);
        host->SetSizer(sizer);
        for (const char* label : {"One", "Two", "Three"})
            sections.push_back(addSection(container, label, false));
        host->Bind(wxUTILS_EVT_ROLLUPSECTION_EXPANDCOLLAPSE,
                   [this](KQRollupSectionEvent& e) { toggled.push_back(e.GetEventObject()); });
        // Skip() lets the size event go on to the host's other handlers; without it this recorder
        // would swallow the event.
        host->Bind(wxUTILS_EVT_BEST_SIZE_CHANGING, [this](wxCommandEvent& e) {
            sizeChanges.push_back(e.GetEventObject());
            e.Skip();
        });
        // getReorderInfo fills both orders, but only the new one is kept for comparison.
        host->Bind(wxUTILS_EVT_ROLLUPSECTION_REORDERED, [this](KQRollupSectionEvent& e) {
            std::vector<KQRollupSection*> before, after;
            e.getReorderInfo(before, after);
            reorders.push_back(after);
        });
    }
    // Destroying the frame also destroys its child windows, so the raw pointers below need no
    // delete.
    void TearDown() override { frame->Destroy(); }

    // The page is a child of the section and 60 pixels high, which the height checks in the tests
    // rely on. The section gets its page before it joins the stack.
    KQRollupSection* addSection(KQRollupContainer* into, const char* label, bool expanded)
    {
        auto* section = new KQRollupSection(into, wxID_ANY, label);
        auto* page = new KQPanel(section, wxID_ANY, wxDefaultPosition, wxSize(-1, 60));
        section->setPage(page, expanded);
        into->add(section);
        return section;
    }
    void show()
    {
        host->Layout();
        frame->Show();
        // Input sent too early would miss the window, so this waits for it to be shown and then a
        // little longer for the X server to catch up.
        test::settleUntil([&] { return container->IsShownOnScreen(); });
        test::settleFor(200);
    }
    /// The container point at a fraction of a section's heading height.
    wxPoint headingPoint(KQRollupSection* section, float fraction) const
    {
        const wxWindow* heading = section->getHeading();
        // Section and heading positions are each relative to their parent, so their sum is in
        // container coordinates, the same that dragTargetAt takes. With a heading 20 pixels high,
        // 0.25 gives y 5 in its upper half and 0.75 gives y 15 in its lower half.
        return section->GetPosition() + heading->GetPosition() +
               wxPoint(20, static_cast<int>(heading->GetSize().y * fraction));
    }
    /// Presses on the heading, moves the pointer down by the given steps
    /// (each one motion) and releases where it ends.
    void pressMoveRelease(KQRollupSection* section, const std::vector<int>& steps, const wxPoint* releaseAt = nullptr)
    {
        wxUIActionSimulator& sim = input.simulator();
        // The simulator works in screen coordinates, hence the conversion. The pause after each
        // input lets it be handled before the next one; motions sent back to back could be merged
        // into one.
        wxPoint at = section->getHeading()->ClientToScreen(wxPoint(20, 6));
        sim.MouseMove(at);
        test::settleFor(80);
        sim.MouseDown();
        test::settleFor(80);
        for (int step : steps) {
            at.y += step;
            sim.MouseMove(at);
            test::settleFor(80);
        }
        if (releaseAt) {
            sim.MouseMove(container->ClientToScreen(*releaseAt));
            test::settleFor(80);
            // One more motion, a pixel to the right, so that the container also gets a move that
            // starts and ends at the drop point.
            sim.MouseMove(container->ClientToScreen(*releaseAt + wxPoint(1, 0)));
            test::settleFor(80);
        }
        sim.MouseUp();
        test::settleFor(150);
    }

    wxFrame* frame = nullptr;
    KQPanel* host = nullptr;
    KQRollupContainer* container = nullptr;
    // Keeps the order of creation even after a reorder, so sections[0] stays "One" wherever it is
    // in the stack.
    std::vector<KQRollupSection*> sections;
    // Sender addresses, only compared and never dereferenced.
    std::vector<wxObject*> toggled;
    std::vector<wxObject*> sizeChanges;
    std::vector<std::vector<KQRollupSection*>> reorders;
    test::UserInput input;
};

// The distance counts from the first motion after the press, not from the press itself. Steps {1,
// 4} end 5 pixels below the press but only 4 from the first motion, so they are a click; {1, 5}
// reach 5 and become a drag.
TEST_F(KQRollupTest, AClickWithoutAFivePixelMoveTogglesAndFivePixelsStartADrag)
{
    show();
    KQRollupSection* one = sections[0];
    pressMoveRelease(one, {1, 4}); // 4 pixels from the first move
    EXPECT_TRUE(one->isExpanded());
    EXPECT_TRUE(one->getPage()->IsShown());
    EXPECT_EQ(toggled, std::vector<wxObject*>{one});
    ASSERT_FALSE(sizeChanges.empty());
    // Only the last sender is checked, since one toggle may report more than one size change.
    EXPECT_EQ(sizeChanges.back(), one);
    test::settleFor(100);
    EXPECT_GT(one->GetSize().y, 60) << "the container relaid out around the page";
    test::saveScreenshot("rollup_expanded");

    toggled.clear();
    pressMoveRelease(one, {1, 5}); // a drag: released on the heading, no change
    EXPECT_TRUE(one->isExpanded()) << "a drag does not toggle";
    EXPECT_TRUE(toggled.empty());
    EXPECT_EQ(container->getController().getCurrentState(), 0u) << "back to waiting after the release";
    EXPECT_FALSE(container->HasCapture());
}

TEST_F(KQRollupTest, APanelInTheHeadingPassesItsClicksToTheHeading)
{
    KQRollupSection* two = sections[1];
    auto* control = new KQPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(40, 12));
    int panelPresses = 0;
    // Bound before the panel moves into the heading, so the zero count below shows that the
    // heading takes the press ahead of a handler that was already there.
    control->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) {
        ++panelPresses;
        e.Skip();
    });
    ASSERT_TRUE(two->addToHeading(control));
    EXPECT_EQ(control->GetParent(), two->getHeading());
    show();
    input.click(*control, wxPoint(20, 6));
    EXPECT_TRUE(two->isExpanded()) << "the click toggled the section";
    EXPECT_EQ(panelPresses, 0) << "the panel itself does not see it";
    control->Destroy(); // its handler takes itself off first
    test::settleFor(50);
    // Two pixels from the first motion is still a click. It must work after the panel is gone, and
    // it collapses what the first click expanded.
    pressMoveRelease(two, {1, 2});
    EXPECT_FALSE(two->isExpanded());
}

TEST_F(KQRollupTest, DroppingOnAHeadingsUpperHalfPutsTheSectionBeforeIt)
{
    show();
    const wxPoint upperThree = headingPoint(sections[2], 0.25f);
    // The drop asks for slot 2, in front of "Three". Slots are counted with the dragged section
    // still in place, so once "One" leaves index 0 it ends at index 1.
    pressMoveRelease(sections[0], {1, 6}, &upperThree);
    const std::vector<KQRollupSection*> expected = {sections[1], sections[0], sections[2]};
    ASSERT_EQ(reorders.size(), 1u);
    EXPECT_EQ(reorders[0], expected);
    EXPECT_EQ(container->getOrderIndex(sections[0]), 1);
    EXPECT_LT(sections[1]->GetPosition().y, sections[0]->GetPosition().y) << "laid out in the new order";
}

TEST_F(KQRollupTest, DropTargetsAndTheirInsertionMarks)
{
    show();
    const int below = container->GetClientSize().y + 3;
    struct Case {
        const char* what;
        int dragged;
        wxPoint at;
        // The slot to insert at, from 0 to 3 for three sections, or -1 when the drop would change
        // nothing. For the section at index 1, slots 1 and 2 both mean where it already is.
        int target;
    };
    const Case cases[] = {
        {"upper half of a heading: before it", 0, headingPoint(sections[2], 0.25f), 2},
        {"lower half: after it", 0, headingPoint(sections[2], 0.75f), 3},
        {"on the page's area: after it", 2, sections[0]->GetPosition() + wxPoint(20, sections[0]->GetSize().y - 2), 1},
        {"itself: no change", 1, headingPoint(sections[1], 0.25f), -1},
        {"just after itself: no change", 1, headingPoint(sections[0], 0.75f), -1},
        {"the first above the container: no change", 0, wxPoint(20, -4), -1},
        {"another above the container: the front", 2, wxPoint(20, -4), 0},
        {"the last below the container: no change", 2, wxPoint(20, below), -1},
        {"another below: the end", 0, wxPoint(20, below), 3},
        {"beside the container: none", 0, wxPoint(-5, -4), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(container->dragTargetAt(c.at, sections[static_cast<size_t>(c.dragged)]), c.target) << c.what;

    // A slot is marked on the bottom of the section before it, so slot 2 lights up the section at
    // index 1. Slot 0 has no section before it and uses the container's own top edge.
    container->showInsertionPoint(2);
    EXPECT_TRUE(sections[1]->getPageHolder()->isHighlightBottom());
    container->showInsertionPoint(0);
    EXPECT_TRUE(container->isTopHighlighted());
    container->clearHighlights();
    EXPECT_FALSE(container->isTopHighlighted());
    EXPECT_FALSE(sections[1]->getPageHolder()->isHighlightBottom());
}

TEST_F(KQRollupTest, ReorderingRefusesWhatChangesNothingAndReportsTheOrders)
{
    EXPECT_FALSE(container->reorderSection(sections[1], 1)) << "its own index";
    EXPECT_FALSE(container->reorderSection(sections[1], 5)) << "past the count plus 1";
    // A child window of the container that was never passed to add(): being a child does not make
    // it a member.
    auto* stranger = new KQRollupSection(container, wxID_ANY, "Stranger");
    EXPECT_FALSE(container->reorderSection(stranger, 0)) << "not in the container";
    std::vector<KQRollupSection*> shortOrder = {sections[0]};
    EXPECT_FALSE(container->setSectionOrder(shortOrder));
    // The right length but with one non-member, while shortOrder holds only members but too few of
    // them. Each is refused as a whole and sends no event.
    std::vector<KQRollupSection*> foreign = {sections[0], sections[1], stranger};
    EXPECT_FALSE(container->setSectionOrder(foreign));
    EXPECT_TRUE(reorders.empty());

    // Slot 3 lies behind the last of three sections; after the move the section has index 2.
    ASSERT_TRUE(container->reorderSection(sections[0], 3)); // to the end
    const std::vector<KQRollupSection*> expected = {sections[1], sections[2], sections[0]};
    ASSERT_EQ(reorders.size(), 1u);
    EXPECT_EQ(reorders[0], expected);
    EXPECT_EQ(container->getRollupSection(2), sections[0]);
    EXPECT_EQ(container->getRollupSection(L"Two"), sections[1]);
    EXPECT_EQ(container->getRollupSection(L"two"), nullptr) << "labels match case-sensitively";
    EXPECT_EQ(container->getRollupSection(7), nullptr);
}

TEST_F(KQRollupTest, ANestedExpandRelaysTheOuterStackAndTheOuterSectionReportsUpwards)
{
    // An outer section whose page is a container holding a collapsed section.
    auto* outer = new KQRollupSection(container, wxID_ANY, "Outer");
    // Created as a child of the outer section because it serves as that section's page.
    auto* inner = new KQRollupContainer(outer, wxID_ANY);
    KQRollupSection* nested = addSection(inner, "Nested", false);
    outer->setPage(inner, true);
    container->add(outer);
    show();
    EXPECT_EQ(nested->getParentContainer(), inner);
    EXPECT_EQ(inner->getTopmostContainer(), container);
    EXPECT_EQ(inner->getLayoutWindow(), host);
    const int outerBefore = outer->GetSize().y;

    // Drops what building and showing the stack reported, so only the nested expansion is judged.
    sizeChanges.clear();
    nested->expand(true);
    test::settleFor(100);
    ASSERT_FALSE(sizeChanges.empty());
    EXPECT_EQ(sizeChanges.back(), outer) << "the outer section's own event reaches the host";
    for (wxObject* sender : sizeChanges)
        EXPECT_NE(sender, nested) << "the nested section's event stops at the outer section";
    // The nested page is 60 pixels high; asking for more than 50 leaves some room in the layout.
    EXPECT_GT(outer->GetSize().y, outerBefore + 50) << "the outer container was laid out again";
}

TEST_F(KQRollupTest, CanExpandFalseCollapsesAndExpandThenDoesNothing)
{
    KQRollupSection* one = sections[0];
    one->expand(true);
    ASSERT_TRUE(one->isExpanded());
    toggled.clear();
    // Forbidding expansion also collapses an open section, and this collapse sends its own toggle
    // event. The refused expand() that follows sends none, so the count stays at 1.
    one->setCanExpand(false);
    EXPECT_FALSE(one->isExpanded());
    EXPECT_FALSE(one->getPage()->IsShown());
    EXPECT_EQ(toggled, std::vector<wxObject*>{one});
    one->expand(true);
    EXPECT_FALSE(one->isExpanded());
    EXPECT_EQ(toggled.size(), 1u);

    // Allowed again first, so that only the disable switch can be what refuses the next expand().
    one->setCanExpand(true);
    one->setDisableExpand(true);
    one->expand(true);
    EXPECT_FALSE(one->isExpanded()) << "expansion disabled";

    auto* empty = new KQRollupSection(container, wxID_ANY, "Empty");
    empty->setEmptyPage();
    container->add(empty);
    toggled.clear();
    empty->expand(true);
    EXPECT_FALSE(empty->isExpanded());
    EXPECT_TRUE(toggled.empty()) << "no page, no event";
}

// A page made on the section's page holder (nothing to move) ends as one
// made elsewhere and moved there: same parent, place, size, look and shown
// state, expanded and collapsed.
TEST_F(KQRollupTest, APageMadeOnItsHolderEndsAsAMovedOne)
{
    for (const bool expanded : {true, false}) {
        SCOPED_TRACE(expanded ? "expanded" : "collapsed");
        auto* moved = new KQRollupSection(container, wxID_ANY, "Moved");
        auto* movedPage = new KQPanel(moved, wxID_ANY, wxDefaultPosition, wxSize(-1, 40));
        moved->setPage(movedPage, expanded);
        container->add(moved);
        auto* made = new KQRollupSection(container, wxID_ANY, "Made");
        auto* madePage = new KQPanel(made->getPageHolder(), wxID_ANY, wxDefaultPosition, wxSize(-1, 40));
        made->setPage(madePage, expanded);
        container->add(made);
        show();
        EXPECT_EQ(movedPage->GetParent(), moved->getPageHolder());
        EXPECT_EQ(madePage->GetParent(), made->getPageHolder());
        EXPECT_EQ(madePage->IsShown(), movedPage->IsShown());
        EXPECT_EQ(madePage->IsShown(), expanded);
        EXPECT_EQ(madePage->GetRect(), movedPage->GetRect());
        EXPECT_EQ(made->GetSize(), moved->GetSize());
        EXPECT_EQ(madePage->GetBackgroundColour(), movedPage->GetBackgroundColour());
        EXPECT_EQ(madePage->GetForegroundColour(), movedPage->GetForegroundColour());
        EXPECT_EQ(madePage->GetFont(), movedPage->GetFont());
    }
}

} // namespace kq_rollup_test
} // namespace wxUtils
