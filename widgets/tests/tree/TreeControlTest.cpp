// wxUtils::TreeControl and TreeItem: the layout of rows, labels and images,
// navigation over the visible items, hit parts, the selection and its
// grouped events, structure changes (reparenting, deleting), searching,
// scrolling an item into view, check-box events, and a painted three-level
// tree with images, check boxes and a swatch column.
#include "widgets/tree/TreeControl.h"

#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/imaglist.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace wxUtils {
namespace tree_control_test {

using TC = TreeControl;

/// A 16-pixel image list of solid squares in distinct colours.
wxImageList* makeImages()
{
    // The squares get the indexes 0 red, 1 green and 2 blue in the order they are added; the paint
    // test counts on index 1 being green.
    auto* images = new wxImageList(16, 16, true);
    for (const wxColour& colour : {wxColour(200, 40, 40), wxColour(40, 160, 40), wxColour(40, 40, 200)}) {
        wxImage image(16, 16);
        image.SetRGB(wxRect(0, 0, 16, 16), colour.Red(), colour.Green(), colour.Blue());
        images->Add(wxBitmap(image));
    }
    return images;
}

/// A row taller than the others.
struct TallItem : TreeItem {
    using TreeItem::TreeItem;
    // Well above a text row, so a hit test that assumed one common row height would answer wrongly
    // around this item.
    int getMinimumHeight() const override { return 40; }
};

// Gives the cases a tree in a real frame, named items to address and a plain-text log of the
// events the tree sends. A case makes a tree, fills it, changes it, and then either calls layOut()
// to read coordinates without a paint or show() to have it painted. The item pointers in the map
// stay valid only as long as the tree and the items themselves, so cases that build several trees
// clear the map in between.
class TreeControlTest : public ::testing::Test {
protected:
    // The tree goes into a plain host window because a frame with a single child stretches that
    // child to its client area, which would undo the 400 by 300 size the cases count with.
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "tree", wxPoint(30, 30), wxSize(460, 360));
        host = new wxWindow(frame, wxID_ANY);
    }
    // Destroying the frame takes the host and the trees still in it along, so a case need not
    // destroy its last tree.
    void TearDown() override { frame->Destroy(); }
    TC* makeTree(long style)
    {
        auto* tree = new TC(host, wxID_ANY, wxPoint(0, 0), wxSize(400, 300), style);
        // Sets the exact size again after construction, since the pixel checks and the column at x
        // 399 depend on it.
        tree->SetSize(0, 0, 400, 300);
        for (auto type : {wxUTILS_EVT_TREE_ITEM_SELECTED, wxUTILS_EVT_TREE_ITEM_DESELECTED,
                          wxUTILS_EVT_TREE_SEL_CHANGED, wxUTILS_EVT_TREE_CHECKBOX_STATE_CHANGING,
                          wxUTILS_EVT_TREE_CHECKBOX_STATE_CHANGED})
            tree->Bind(type, [this](TreeEvent& event) {
                // An entry is a kind followed by the item's label: selecting a gives "+a",
                // deselecting it "-a", and its check box "changinga" and then "checkeda".
                std::string name = event.GetEventType() == wxUTILS_EVT_TREE_ITEM_SELECTED     ? "+"
                                   : event.GetEventType() == wxUTILS_EVT_TREE_ITEM_DESELECTED ? "-"
                                   : event.GetEventType() == wxUTILS_EVT_TREE_SEL_CHANGED     ? "changed"
                                   : event.GetEventType() == wxUTILS_EVT_TREE_CHECKBOX_STATE_CHANGING
                                       ? "changing"
                                       : "checked";
                // The selection change is expected as a bare "changed": it closes a group of item
                // events and names no item itself.
                if (event.GetItem())
                    name += event.GetItem()->GetLabel().ToStdString();
                events.push_back(name);
                // The veto comes after the entry is logged, so a vetoed event still shows up in
                // the list.
                if (vetoChecks)
                    event.Veto();
            });
        return tree;
    }
    /// root ─ a (a1, a2) ─ b ─ c (c1 (c11))
    TreeItem* fill(TC* tree)
    {
        // The root is set before children are added, and a, b and c are made before the loops that
        // look them up: indexing the map with a name not yet made would yield a null parent.
        auto* root = new TreeItem("root", *tree);
        tree->SetRoot(root);
        for (const char* name : {"a", "b", "c"})
            root->AddChild(items[name] = new TreeItem(name, *tree));
        for (const char* name : {"a1", "a2"})
            items["a"]->AddChild(items[name] = new TreeItem(name, *tree));
        items["c"]->AddChild(items["c1"] = new TreeItem("c1", *tree));
        items["c1"]->AddChild(items["c11"] = new TreeItem("c11", *tree));
        items["root"] = root;
        return root;
    }
    // Computes the places of the rows directly, with a device context of the panel that scrolls.
    // Positions can then be read without showing the frame or waiting for a paint; it must be
    // called again after a change that moves rows.
    void layOut(TC* tree)
    {
        wxClientDC dc(tree->getScrollablePanel());
        tree->computeBounds(dc);
    }
    void show()
    {
        frame->Show();
        // Being mapped by the window system comes some time after Show(). The further 200 ms let
        // the first paints run, so a case that resets its counters afterwards does not count them.
        test::settleUntil([&] { return frame->IsShownOnScreen(); });
        test::settleFor(200);
    }
    std::string visibleLabels(TC* tree)
    {
        std::string out;
        // Walks the tree by its own forward navigation, so it checks GetNextVisibleItem() as well
        // as the order. A space follows each label, the last one too, which is why the expected
        // texts end in a space.
        for (TreeItem* item = tree->GetFirstVisibleItem(); item; item = tree->GetNextVisibleItem(item))
            out += item->GetLabel().ToStdString() + " ";
        return out;
    }

    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
    // Looks items up by the label they were created with; the key stays the same when a case
    // changes the label, as with c1 renamed to "Joint".
    std::map<std::string, TreeItem*> items;
    std::vector<std::string> events;
    bool vetoChecks = false;
};

// Text sizes are measured once per text, boldness and font: after any change
// the rows lie where a tree measuring everything afresh puts them.
TEST_F(TreeControlTest, RowsLaidOutWithKeptTextSizesLieWhereAFreshlyMeasuredTreePutsThem)
{
    struct Row {
        std::string label;
        bool bold;
    };
    // Builds a tree from the row descriptions alone, so that a fresh tree can be made to match the
    // kept one at any step.
    const auto build = [&](TC* tree, const std::vector<Row>& rows) {
        auto* root = new TreeItem("root", *tree);
        tree->SetRoot(root);
        std::vector<TreeItem*> made;
        for (const Row& row : rows) {
            // Starts a new branch at the root after three rows and otherwise nests under the row
            // before. The five rows become a > bb > ccc and d > eeeee, so the comparison covers
            // three levels below the root.
            TreeItem* parent = made.empty() || made.size() % 3 == 0 ? root : made.back();
            made.push_back(new TreeItem(row.label, *tree));
            parent->AddChild(made.back());
            made.back()->setBold(row.bold);
        }
        return made;
    };
    const auto rects = [&](TC* tree, const std::vector<TreeItem*>& made) {
        // The rectangles come in the order the items were made, not in row order, so two trees
        // built from the same rows compare index by index.
        layOut(tree);
        std::vector<wxRect> out;
        for (const TreeItem* item : made)
            out.push_back(item->GetLabelBoundingRect());
        return out;
    };
    std::vector<Row> rows = {{"a", false}, {"bb", false}, {"ccc", true}, {"d", false}, {"eeeee", false}};
    show();
    TC* kept = makeTree(0);
    const std::vector<TreeItem*> keptItems = build(kept, rows);
    // This first layout measures the texts before anything changes. Without it the kept tree would
    // have no earlier sizes that a later step could wrongly reuse.
    rects(kept, keptItems);
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // A step changes the description and the kept tree together, and the changes add up: after the
    // third step the first row is still bold and the second still has its long label. The last
    // step sets a label to the text it already has, by then in the fixed-width font.
    const Step steps[] = {
        {"a longer label", [&] { rows[1].label = "a much longer label"; keptItems[1]->SetLabel(rows[1].label); }},
        {"bold", [&] { rows[0].bold = true; keptItems[0]->setBold(true); }},
        {"not bold", [&] { rows[2].bold = false; keptItems[2]->setBold(false); }},
        {"a shorter label", [&] { rows[4].label = "e"; keptItems[4]->SetLabel(rows[4].label); }},
        {"fixed-width font", [&] { kept->setKQStyle(TC::KQTR_FIXED_WIDTH_FONT); }},
        {"the same text again", [&] { keptItems[3]->SetLabel(rows[3].label); }},
    };
    // Stays set once the font step has run, because the kept tree keeps that font for the steps
    // after it.
    long freshStyle = 0;
    for (const Step& step : steps) {
        step.change();
        if (std::strcmp(step.what, "fixed-width font") == 0)
            freshStyle = TC::KQTR_FIXED_WIDTH_FONT;
        TC* fresh = makeTree(freshStyle);
        const std::vector<TreeItem*> freshItems = build(fresh, rows);
        EXPECT_EQ(rects(kept, keptItems), rects(fresh, freshItems)) << step.what;
        // Only the kept tree lives on between steps; the fresh one is dropped so that its
        // successor again starts without measured sizes.
        fresh->Destroy();
    }
}

TEST_F(TreeControlTest, LabelsImagesAndRowsAreLaidOutByLevel)
{
    struct Case {
        bool image;
        long style;
        int rootText, childText, childX;
    };
    // A level is 18 pixels deep: the root starts at 5 and its child at 23. The expansion box moves
    // the text from 5 to 21; an image moves it on to 43 with boxes, but from 5 to just 21 without
    // them. The child's text lies 18 further right in each case, as 39 beside 21.
    for (const Case& c : {Case{false, 0, 21, 39, 23}, Case{true, 0, 43, 61, 23},
                          Case{true, TC::KQTR_NO_EXPANSION_BOXES, 5 + 16, 23 + 16, 23},
                          Case{false, TC::KQTR_NO_EXPANSION_BOXES, 5, 23, 23}}) {
        TC* tree = makeTree(c.style);
        // Both kinds of case get the image list. Assigning it alone must not shift the text; the
        // index set below does.
        tree->AssignImageList(makeImages(), 0);
        fill(tree);
        if (c.image)
            for (auto& [name, item] : items)
                item->SetImageIndex(0);
        layOut(tree);
        const TreeItem& root = *items["root"];
        const TreeItem& a = *items["a"];
        EXPECT_EQ(root.getX(), 5);
        EXPECT_EQ(root.getTextX(), c.rootText) << c.image << " " << c.style;
        EXPECT_EQ(a.getX(), c.childX);
        EXPECT_EQ(a.getTextX(), c.childText) << c.image << " " << c.style;
        EXPECT_GE(root.getHeight(), 17);
        // Rows touch without a gap, so a child's top is its parent's top plus the parent's height.
        EXPECT_EQ(a.getY(), root.getY() + root.getHeight());
        // The root and its seven descendants, all expanded by default.
        EXPECT_EQ(tree->getVisibleItemCount(), 8);
        if (c.style == 0) {
            // The box is 9 by 9 and set about the middle of the row. For a row 17 high its top is
            // (17 + 1) / 2 - 5 + 1 = 5 pixels below the row's.
            EXPECT_EQ(a.GetExpansionBoxRect(), wxRect(23, a.getY() + (a.getHeight() + 1) / 2 - 5 + 1, 9, 9));
        }
        tree->Destroy();
        // The pointers belong to the tree just destroyed; the next round fills the map again.
        items.clear();
    }

    // A separator is 8 high and starts at x 0; a hidden root takes no row.
    TC* tree = makeTree(TC::KQTR_HIDE_ROOT);
    fill(tree);
    items["b"]->SetIsSeparator(true);
    layOut(tree);
    EXPECT_EQ(items["b"]->getHeight(), 8);
    EXPECT_EQ(items["b"]->getX(), 0);
    // With the root hidden, its first child takes the top row.
    EXPECT_EQ(items["a"]->getY(), 0);
    EXPECT_EQ(tree->getVisibleItemCount(), 7);
}

TEST_F(TreeControlTest, NavigationWalksVisibleItemsAndSkipsAHiddenRoot)
{
    TC* tree = makeTree(0);
    fill(tree);
    // Hides c11, the last item of the tree, so the last visible item and the last item differ from
    // here on.
    items["c1"]->Collapse();
    EXPECT_EQ(visibleLabels(tree), "root a a1 a2 b c c1 ");
    EXPECT_EQ(tree->GetLastVisibleItem(nullptr), items["c1"]);
    // The step back from b enters the expanded branch before it and ends on that branch's last
    // visible item, a2, not on a itself.
    EXPECT_EQ(tree->GetPreviousVisibleItem(items["b"]), items["a2"]);
    EXPECT_EQ(tree->GetPreviousVisibleItem(items["a"]), items["root"]);
    EXPECT_EQ(tree->GetPreviousVisibleItem(items["root"]), nullptr);
    EXPECT_EQ(tree->GetNextItem(items["c1"]), items["c11"]); // whatever the expansion
    EXPECT_TRUE(items["c11"]->IsHidden());

    tree->hideRoot(true);
    EXPECT_EQ(visibleLabels(tree), "a a1 a2 b c c1 ");
    EXPECT_EQ(tree->GetPreviousVisibleItem(items["a"]), nullptr);
    // The hidden root is the one label that starts with "ro", so no match shows that the search
    // leaves it out.
    EXPECT_EQ(tree->MatchItem("ro", nullptr, true), nullptr);
    // A search that starts at an item tests that item first: "A" matches a1 by its beginning,
    // without regard to case, and the search goes no further.
    EXPECT_EQ(tree->MatchItem("A", items["a1"], true), items["a1"]);
    // The second argument asks for equal case and the third for the whole label. "C1" finds c1
    // until case counts, and "1" as a part of a label finds a1, the first in tree order.
    EXPECT_EQ(tree->FindItem("C1", false, true, nullptr), items["c1"]);
    EXPECT_EQ(tree->FindItem("C1", true, true, nullptr), nullptr);
    EXPECT_EQ(tree->FindItem("1", false, false, nullptr), items["a1"]);
    items["c1"]->SetLabel("Joint");
    EXPECT_EQ(tree->MatchItem("joint", nullptr, true), items["c1"]) << "the label's case counts neither";
    items["c1"]->SetLabel("c1");
    // User data is a pointer, but the search takes a number, so small numbers are stored as
    // pointers here; they are compared and not followed.
    items["root"]->SetUserData(reinterpret_cast<void*>(intptr_t{7}));
    items["b"]->SetUserData(reinterpret_cast<void*>(intptr_t{9}));
    // The hidden root carries the 7 and is passed over here too.
    EXPECT_EQ(tree->FindItemByUserData(7), nullptr);
    EXPECT_EQ(tree->FindItemByUserData(9), items["b"]);

    tree->CollapseAll(nullptr);
    // A hidden root stays expanded when everything is collapsed; there would be no row left to
    // open it from.
    EXPECT_TRUE(items["root"]->IsExpanded());
    EXPECT_EQ(visibleLabels(tree), "a b c ");
    // Opens c and the c1 below it, while a stays collapsed.
    tree->ExpandAll(items["c"]);
    EXPECT_EQ(visibleLabels(tree), "a b c c1 c11 ");
}

TEST_F(TreeControlTest, SelectionEventsComeInGroupsWithOneChange)
{
    TC* tree = makeTree(TC::KQTR_MULTIPLE_SELECTION);
    fill(tree);
    // A call to Select() is a group of its own, so two calls give two "changed" entries. With
    // multiple selection the second one adds b and leaves a selected.
    tree->Select(items["a"], true);
    tree->Select(items["b"], true);
    EXPECT_EQ(events, (std::vector<std::string>{"+a", "changed", "+b", "changed"}));

    events.clear();
    tree->SetSelection({items["c"], items["a1"], items["c1"]});
    // The old selection is taken back from its newest item, b before a; the new items follow in
    // the order given, and a single "changed" ends the whole exchange.
    EXPECT_EQ(events, (std::vector<std::string>{"-b", "-a", "+c", "+a1", "+c1", "changed"}));
    // The first item of the list passed in counts as the selected one, although a1 stands above it
    // in the tree.
    EXPECT_EQ(tree->GetSelectedItem(), items["c"]);

    events.clear();
    {
        // Holds events back until the end of the block. Leaving the block sends nothing either:
        // the log is still empty after it.
        KQTreeControlSelectionEventDisabler quiet(tree);
        tree->ClearSelection();
        tree->Select(items["b"], true);
    }
    EXPECT_TRUE(events.empty());
    tree->Select(items["a"], true); // the next change reports everything once
    // b, selected in silence, gets no late "+b"; the entry for a and one "changed" are what
    // arrives.
    EXPECT_EQ(events, (std::vector<std::string>{"+a", "changed"}));

    events.clear();
    tree->SelectExclusively(items["a"]);
    // An item that is to remain the only one is deselected with the rest and selected again, so a
    // appears with both signs.
    EXPECT_EQ(events, (std::vector<std::string>{"-a", "-b", "+a", "changed"}));
    events.clear();
    // With a already the sole selection nothing is done, and false is returned. The log further
    // down confirms it: it holds just the events of the first ClearSelection(), as the second
    // finds nothing to clear.
    EXPECT_FALSE(tree->SelectExclusively(items["a"]));
    tree->ClearSelection();
    tree->ClearSelection();
    EXPECT_EQ(events, (std::vector<std::string>{"-a", "changed"}));

    // A range in visible order, whichever end comes first.
    layOut(tree);
    events.clear();
    // Given from b up to a1, the range covers a1, a2 and b, three rows in visible order.
    EXPECT_TRUE(tree->SelectRange(items["b"], items["a1"], true));
    EXPECT_EQ(tree->GetSelectedItemCount(), 3);
    EXPECT_EQ(events.back(), "changed");
    EXPECT_EQ(std::count(events.begin(), events.end(), "changed"), 1);

    // Children of selected items are left out of what a drag carries.
    tree->Select(items["a"], true);
    // a1 and a2 go along with their selected parent a, so a and b remain; a comes first although
    // it was selected last.
    EXPECT_EQ(tree->GetSelectionWithoutChildren(), (TC::ItemList{items["a"], items["b"]}));
}

TEST_F(TreeControlTest, SingleSelectionReplacesAndRefusesRanges)
{
    // Without the multiple selection style the tree holds one selected item at a time.
    TC* tree = makeTree(TC::KQTR_HIDE_ROOT);
    fill(tree);
    // The call reports success even though the root stays unselected.
    EXPECT_TRUE(tree->Select(items["root"], true)); // the hidden root: nothing changes
    EXPECT_FALSE(items["root"]->IsSelected());
    tree->Select(items["a"], true);
    events.clear();
    tree->Select(items["b"], true);
    // Replacing the item is one group: the old item goes, the new one comes, and one "changed"
    // follows.
    EXPECT_EQ(events, (std::vector<std::string>{"-a", "+b", "changed"}));
    EXPECT_FALSE(tree->SelectRange(items["a"], items["c"], false));
    EXPECT_FALSE(tree->Select(nullptr, true));
}

TEST_F(TreeControlTest, StructureChangesKeepListsAndReferencesSound)
{
    TC* tree = makeTree(TC::KQTR_MULTIPLE_SELECTION);
    fill(tree);
    EXPECT_FALSE(items["a1"]->Reparent(items["a"], nullptr)); // its parent already
    // Accepting this move would make c a descendant of itself and cut the branch off from the
    // root.
    EXPECT_FALSE(items["c"]->Reparent(items["c11"], nullptr)); // its own descendant
    EXPECT_FALSE(items["c"]->Reparent(nullptr, nullptr));
    EXPECT_TRUE(items["a1"]->Reparent(items["b"], nullptr));
    EXPECT_EQ(items["a"]->GetChildCount(), 1);
    // a2 has become the first child of a, so its link back to a1 must be gone as well.
    EXPECT_EQ(items["a2"]->GetPreviousSibling(), nullptr);
    EXPECT_EQ(items["a1"]->GetParent(), items["b"]);

    // a2 is a child of a, so it gives no place among a's own siblings; the order becomes b, c, a.
    items["a"]->Reorder(items["a2"]); // not a sibling: to the end
    EXPECT_EQ(items["root"]->GetLastChild(), items["a"]);
    EXPECT_EQ(items["c"]->GetNextSibling(), items["a"]);

    // An item deleted directly leaves its parent's list and the selection
    // silently; the tree walks on without it.
    tree->Select(items["c1"], true);
    events.clear();
    // c11 vanishes from the walk with its parent. The map still holds the old pointer under c1,
    // which must not be used from here on.
    delete items["c1"];
    EXPECT_EQ(items["c"]->GetChildCount(), 0);
    EXPECT_EQ(tree->GetSelectedItemCount(), 0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(visibleLabels(tree), "root b a1 c a a2 ");
    layOut(tree);
    // root, b, a1, c, a and a2 remain.
    EXPECT_EQ(tree->getVisibleItemCount(), 6);

    tree->Select(items["b"], true);
    // Detaches the children without deleting them and leaves the selection of b alone.
    items["b"]->RemoveAllChildren();
    EXPECT_TRUE(items["b"]->IsSelected());
    delete items["a1"]; // taken out, so the caller deletes it
    // The root's children stood as b, c, a, so the sort has something to move.
    tree->SortChildren(items["root"], TC::CompareTreeItemsAlphabetically, true);
    EXPECT_EQ(visibleLabels(tree), "root a a2 b c ");
    EXPECT_TRUE(tree->DeleteAllItems());
    EXPECT_EQ(tree->GetRoot(), nullptr);
    // b was still selected before the call; deleting the items must take it out of the selection,
    // or the list would point to a deleted item.
    EXPECT_EQ(tree->GetSelectedItemCount(), 0);
}

// Insertions and moves relink only the neighbours they touch; after each
// one the links agree with the list, as a relink of every child makes them.
TEST_F(TreeControlTest, SiblingLinksAgreeWithTheListAfterEveryChange)
{
    TC* tree = makeTree(0);
    auto* root = new TreeItem("root", *tree);
    tree->SetRoot(root);
    auto* other = new TreeItem("other", *tree);
    root->AddChild(other);
    std::vector<TreeItem*> made;
    // Compares the links of a child with its neighbours in the list: null before the first and
    // after the last, and the given parent as the owner. An empty list passes.
    const auto linksAgree = [](const TreeItem& parent) {
        const TreeItem::ItemList& list = parent.GetChildren();
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i]->GetPreviousSibling() != (i > 0 ? list[i - 1] : nullptr) ||
                list[i]->GetNextSibling() != (i + 1 < list.size() ? list[i + 1] : nullptr) ||
                list[i]->GetParent() != &parent)
                return false;
        }
        return true;
    };
    // Sixty steps run through the six kinds of change ten times, on a list that grows, so that
    // front, middle and end insertions meet differing neighbours.
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(step);
        auto* item = new TreeItem("item " + std::to_string(step), *tree);
        // A reference to the root's own list and not a copy: front(), back() and the size are
        // those after the changes already made in this step.
        const TreeItem::ItemList& list = root->GetChildren();
        switch (step % 6) {
        case 0: root->AddChild(item); break;
        case 1: root->InsertChild(item, list.front()); break;
        case 2: root->InsertChild(item, list[list.size() / 2]); break;
        case 3: root->InsertChild(item, other->GetFirstChild()); break; // not a child of root: appended
        case 4:
            root->AddChild(item);
            made[made.size() / 2]->Reorder(list.front()); // to the front
            made.front()->Reorder(nullptr);               // to the end
            break;
        case 5:
            other->AddChild(item);
            // Moves the new item out of one list and into the middle of another, before the root's
            // second child, so both lists have links to mend.
            item->Reparent(root, list[1]);
            // The new item is not in made yet, so back() is the item of the step before.
            made.back()->Remove(); // out of the list, still alive
            delete made.back();
            // Takes over the slot of the deleted item, so that later steps do not reorder a
            // dangling pointer.
            made.back() = new TreeItem("again", *tree);
            root->InsertChild(made.back(), list.back());
            break;
        }
        made.push_back(item);
        // Stops at the first step that breaks a link; the trace above names the step.
        ASSERT_TRUE(linksAgree(*root));
        ASSERT_TRUE(linksAgree(*other));
    }
    // The item other and one more child per step: a step of the last kind adds two and removes
    // one.
    EXPECT_EQ(root->GetChildCount(), 61);
}

TEST_F(TreeControlTest, CheckBoxEventsFollowEveryChangeEvenVetoed)
{
    TC* tree = makeTree(0);
    tree->addColumn(1, "On");
    fill(tree);
    vetoChecks = true;
    // The veto is noted by the handler but does not hold the change back: the item ends up checked
    // and the second event arrives as well.
    tree->setItemChecked(items["a"], 1, true);
    tree->setItemChecked(items["a"], 1, true); // no change, both events again
    EXPECT_EQ(events, (std::vector<std::string>{"changinga", "checkeda", "changinga", "checkeda"}));
    EXPECT_TRUE(tree->isItemChecked(items["a"], 1));
    events.clear();
    tree->setItemCheckState(items["a"], 5, KQColumnItemAttr::CheckStateChecked);
    // The tree has no column 5. The announcing event still goes out, but no completed change
    // follows it.
    EXPECT_EQ(events, (std::vector<std::string>{"changinga"}));
    // Asking about no item gives the state for no check box.
    EXPECT_EQ(tree->getItemCheckState(nullptr, 1), KQColumnItemAttr::CheckStateNone);
}

// The mouse-move hit test follows only the laid-out rows and stops below the
// point; it must answer as testing every item does, also where collapsed
// items keep the places of an earlier layout under rows now shown there.
TEST_F(TreeControlTest, RowHitTestAgreesWithTestingEveryItem)
{
    for (long style : {0L, static_cast<long>(TC::KQTR_HIDE_ROOT)}) {
        TC* tree = makeTree(style);
        tree->addColumn(1, "On");
        fill(tree);
        // A tall row and a separator: rows of other heights than the rest.
        items["b"]->AddChild(items["tall"] = new TallItem("tall", *tree));
        // Places the separator before c1, between two ordinary rows.
        items["c"]->InsertChild(items["line"] = new TreeItem("", *tree), items["c1"]);
        items["line"]->SetIsSeparator(true);
        for (const char* name : {"root", "a", "b", "c", "c1"})
            items[name]->Expand();
        // Gives b a box in the second column, so the two tests must also agree on the part hit
        // there.
        tree->setItemChecked(items["b"], 1, false);
        layOut(tree);
        // Collapsing comes after a first layout on purpose: without one, a1 and a2 would have no
        // old places that could be mistaken for rows.
        items["a"]->Collapse(); // a1 and a2 keep their old rows, now b's and c's
        layOut(tree);
        ASSERT_EQ(items["tall"]->getHeight(), 40);
        std::set<const TreeItem*> hit;
        // Steps of 3 pixels are finer than the 8-pixel separator, so no row is missed. The points
        // start above the first row and end below the last; the x values run from the left margin
        // to beyond the 400-pixel width.
        for (int y = -4; y < 240; y += 3)
            for (int x : {2, 12, 30, 120, tree->getColumnX(1) + 3, 399, 420}) {
                // No part is expected to be preset: both start at -1, so if one of the tests left
                // its value unset while the other wrote one, they would differ.
                int fastPart = -1;
                int allPart = -1;
                TreeItem* fast = tree->itemHitTest(wxPoint(x, y), &fastPart);
                EXPECT_EQ(fast, tree->itemHitTestWalkingAll(wxPoint(x, y), &allPart)) << style << " " << x << "," << y;
                EXPECT_EQ(fastPart, allPart) << style << " " << x << "," << y;
                // Points off the rows put a null pointer into the set, which counts as one entry.
                // With the root shown that is 8 rows and the null, 9 in all; hiding the root
                // leaves 8.
                hit.insert(fast);
            }
        EXPECT_EQ(hit.count(items["a1"]), 0u);
        EXPECT_EQ(hit.size(), style ? 8u : 9u) << style; // each shown row, and nothing
        tree->Destroy();
        items.clear();
    }
}

TEST_F(TreeControlTest, HitPartsAndEnsureVisibleScrollToRowBoundaries)
{
    struct Overshoot {
        int overshoot, delta;
    };
    // With rows of 17, an overshoot of a row or more is carried one row further, 17 to 34 and 30
    // to 47. A smaller one, 5, gives 7, and the same distance upwards gives the same with a minus
    // sign.
    for (const Overshoot& o : {Overshoot{5, 7}, Overshoot{30, 47}, Overshoot{-5, -7}, Overshoot{17, 34},
                               Overshoot{0, 0}})
        EXPECT_EQ(TC::scrollDeltaForOvershoot(o.overshoot, 17), o.delta) << o.overshoot;

    TC* tree = makeTree(0);
    tree->addColumn(1, "On");
    fill(tree);
    show();
    layOut(tree);
    const TreeItem& a = *items["a"];
    // The middle of the row is taken from the measured height, so the points hit whatever the
    // font.
    const int middle = a.getY() + a.getHeight() / 2;
    int part = 0;
    // The same row answers with a different part by x: 1 on the expansion box, 2 on the label and
    // 4 on a check box.
    EXPECT_EQ(tree->itemHitTest(wxPoint(a.getX() + 4, middle), &part), &a);
    EXPECT_EQ(part, 1);
    EXPECT_EQ(tree->itemHitTest(wxPoint(a.getTextX() + 2, middle), &part), &a);
    EXPECT_EQ(part, 2);
    EXPECT_EQ(tree->itemHitTest(wxPoint(items["a1"]->getX() + 4, items["a1"]->getY() + 8), &part), items["a1"]);
    EXPECT_NE(part, 1); // a leaf never reports the box
    // Unchecked is a state too, and gives a's cell in column 1 a box that can be hit.
    tree->setItemChecked(items["a"], 1, false);
    EXPECT_EQ(tree->itemHitTest(wxPoint(tree->getColumnX(1) + 3, middle), &part), &a);
    EXPECT_EQ(part, 4);
    EXPECT_EQ(tree->itemHitTest(wxPoint(10, 5000), &part), nullptr);

    // Many rows: the last one scrolls into view at the next paint.
    for (int i = 0; i < 40; ++i)
        items["b"]->AddChild(new TreeItem(wxString::Format("row %d", i), *tree));
    TreeItem* last = items["b"]->GetLastChild();
    // The target is hidden when it is asked for, so EnsureVisible() has to open b and lay the rows
    // out before it can know where to scroll.
    items["b"]->Collapse();
    tree->EnsureVisible(last);
    test::settleFor(200);
    EXPECT_TRUE(items["b"]->IsExpanded());
    KQScrollPanel* panel = tree->getScrollablePanel();
    // Item positions count from the top of the whole tree; taking off the scroll offset gives the
    // place within the panel. The row must fit completely, not just touch the view.
    const int top = last->getY() - panel->getScrollY();
    EXPECT_GE(top, 0);
    EXPECT_LE(top + last->getHeight(), panel->GetClientSize().y);
    EXPECT_GT(panel->getScrollY(), 0);
}

// Inherits the tree fixture and runs its cases once per colour scheme.
class TreeControlPaintTest : public TreeControlTest, public ::testing::WithParamInterface<test::Scheme> {};

TEST_P(TreeControlPaintTest, PaintsAThreeLevelTreeWithImagesCheckBoxesAndSwatches)
{
    // Made before the tree and kept to the end of the case, so that the tree is created, painted
    // and compared under the same scheme.
    const test::SchemeUnderTest scheme(GetParam());
    TC* tree = makeTree(TC::KQTR_MULTIPLE_SELECTION);
    tree->addColumn(1, "Visible");
    tree->addColumn(2, "Colour");
    // Fixed widths make the pixel positions below predictable: column 1 covers x 200 to 239 and
    // column 2 x 240 to 299, with the middle of its swatch at 200 + 40 + 30 = 270.
    tree->setColumnAutosize(1, false);
    tree->setColumnWidth(1, 40);
    tree->setColumnAutosize(2, false);
    tree->setColumnWidth(2, 60);
    tree->AssignImageList(makeImages(), 0);
    fill(tree);
    for (auto& [name, item] : items) {
        item->setNumberOfColumns();
        // The length of the name picks image, check and colour. "a" gives image 1, a checked box
        // and red 60; "a1" image 2, unchecked and 120; "c11" image 0 and 180; "root" image 4 % 3 =
        // 1 and 240.
        item->SetImageIndex(static_cast<int>(name.size() % 3));
        tree->setItemChecked(item, 1, name.size() == 1);
        item->setColumnColour(2, wxColour(static_cast<unsigned char>(60 * name.size()), 90, 170));
    }
    tree->setColumnAutosize(0, false);
    tree->setColumnWidth(0, 200);
    tree->Select(items["a1"], true);
    items["c1"]->Collapse();
    show();
    const wxImage shot = test::saveScreenshot("tree-three-levels-" + test::schemeName(GetParam()));
    KQScrollPanel* panel = tree->getScrollablePanel();
    // Turns panel positions into screen positions for the screenshot. The seven rows fit into the
    // panel, so no scroll offset has to be taken off.
    const wxPoint origin = panel->ClientToScreen(wxPoint(0, 0));
    const GUIServices& services = *GUIServices::getInstance();
    // The band of a1 is sampled at x 190, near the end of the 200-pixel column and clear of the
    // short label, and 2 pixels below the top of the row.
    const TreeItem& a1 = *items["a1"];
    // The selected row's band, the image of the root and a swatch's fill.
    EXPECT_EQ(test::pixelAt(shot, origin.x + 190, origin.y + a1.getY() + 2),
              tree->HasFocus() ? services.getControlSelectedBackgroundColour()
                               : services.getControlSelectedUnfocusedColour());
    const wxRect image = items["root"]->GetImageRect();
    // The root has image 1, the green square; 8 pixels in from its corner is its middle.
    EXPECT_EQ(test::pixelAt(shot, origin.x + image.x + 8, origin.y + image.y + 8), wxColour(40, 160, 40));
    const TreeItem& b = *items["b"];
    EXPECT_EQ(test::pixelAt(shot, origin.x + 200 + 40 + 30, origin.y + b.getY() + b.getHeight() / 2),
              wxColour(60, 90, 170));
}

INSTANTIATE_TEST_SUITE_P(Schemes, TreeControlPaintTest, ::testing::ValuesIn(test::kSchemes), test::schemeRowName);

/// Counts the rows it draws.
struct CountedItem : TreeItem {
    CountedItem(const wxString& label, TreeControl& tree, int& drawn) : TreeItem(label, tree), m_drawn(drawn) {}
    void DrawTreeItem(wxDC& dc) override
    {
        ++m_drawn;
        // Draws the row as usual after counting, since the pictures are compared as well.
        TreeItem::DrawTreeItem(dc);
    }
    // A reference to the case's counter, which has to outlive the items.
    int& m_drawn;
};

// A paint draws the rows in view, not every child of a shown parent below
// it, and the rows it draws look as when the children below are not there.
TEST_F(TreeControlTest, PaintingSkipsChildrenBelowTheAreaAndDrawsTheSameRows)
{
    test::TestColourScheme scheme;
    int drawn = 0;
    // Shows a tree with the given number of children, checks how many rows a repaint draws and
    // returns a picture of its upper rows.
    const auto picture = [&](int children) {
        TC* tree = makeTree(0);
        auto* root = new CountedItem("root", *tree, drawn);
        tree->SetRoot(root);
        for (int i = 0; i < children; ++i)
            root->AddChild(new CountedItem("child " + std::to_string(i), *tree, drawn));
        show();
        // Forgets the rows drawn while the window came up, so that the forced repaint is what gets
        // counted.
        drawn = 0;
        tree->Refresh(false);
        tree->Update();
        test::settleFor(200);
        // The rows that fit and two more, for one cut off at the edge and one beyond it. A panel
        // 280 high with rows of 17 would allow 16 + 2 = 18.
        const int rows = tree->getScrollablePanel()->GetClientSize().y / tree->getItemHeight() + 2;
        EXPECT_LE(drawn, rows) << children << " children";
        KQScrollPanel* panel = tree->getScrollablePanel();
        // Leaves out 20 pixels at the right edge, where the scroll bars of the two trees may
        // differ with the length of the list, and compares the upper part of the rows.
        const wxRect area(panel->ClientToScreen(wxPoint(0, 0)), wxSize(panel->GetClientSize().x - 20, rows * 10));
        const wxImage shot = test::saveScreenshot("tree-rows-" + std::to_string(children));
        const wxImage part = shot.GetSubImage(area);
        // Makes room for the next tree, which takes the same place in the host; otherwise the two
        // would overlap in the second screenshot.
        tree->Destroy();
        return part;
    };
    // Thirty children already reach below the panel, so both pictures show a list that goes on
    // past the lower edge.
    const wxImage few = picture(30);
    const wxImage many = picture(600);
    // The comparison below takes its length from the first picture, three bytes per pixel, so the
    // second must be equally large.
    ASSERT_EQ(few.GetSize(), many.GetSize());
    EXPECT_EQ(std::memcmp(few.GetData(), many.GetData(), std::size_t(few.GetWidth()) * few.GetHeight() * 3), 0);
}

/// Records the label of every row it draws.
struct RecordedItem : TreeItem {
    RecordedItem(const wxString& label, TreeControl& tree, std::vector<TreeItem*>& drawn)
        : TreeItem(label, tree), m_drawn(drawn)
    {
    }
    void DrawTreeItem(wxDC& dc) override
    {
        // Keeps the item and not just a count, so the case can check where the drawn rows lie.
        m_drawn.push_back(this);
        TreeItem::DrawTreeItem(dc);
    }
    std::vector<TreeItem*>& m_drawn;
};

// Bringing an item into view costs one paint, and that paint already draws
// the rows at their new place: down a long list, into a collapsed branch
// (laid out again first), back to the top, and an item already in view.
TEST_F(TreeControlTest, EnsureVisiblePaintsOnceWithTheRowsAtTheirNewPlace)
{
    TC* tree = makeTree(0);
    std::vector<TreeItem*> drawn;
    const auto row = [&](TreeItem* parent, const std::string& label) {
        auto* item = new RecordedItem(label, *tree, drawn);
        parent->AddChild(item);
        return item;
    };
    auto* root = new RecordedItem("root", *tree, drawn);
    tree->SetRoot(root);
    std::vector<TreeItem*> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back(row(root, "row " + std::to_string(i)));
    TreeItem* branch = row(root, "branch");
    std::vector<TreeItem*> leaves;
    for (int i = 0; i < 30; ++i)
        leaves.push_back(row(branch, "leaf " + std::to_string(i)));
    // Collapsed before the first layout, so asking for a leaf forces the branch open and the rows
    // to be placed anew.
    branch->Collapse();
    // A fixed column width: no horizontal bar comes or goes with the rows,
    // which would resize the page (and paint it again).
    tree->setColumnAutosize(0, false);
    tree->setColumnWidth(0, 200);
    KQScrollPanel* panel = tree->getScrollablePanel();
    int paints = 0;
    panel->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        // Passes the event on to the panel's own paint handler; without it the paint would be
        // counted but nothing drawn.
        event.Skip();
    });
    show();

    // The cases build on one another: each starts at the scroll position the last one left. Row 3
    // is in view because row 0 was brought to the top just before.
    const struct {
        const char* name;
        TreeItem* item;
        bool scrolls;
    } cases[] = {
        {"down the list", rows[150], true},
        {"into a collapsed branch", leaves[20], true},
        {"back to the top", rows[0], true},
        {"already in view", rows[3], false},
    };
    for (const auto& c : cases) {
        const int scrolledFrom = panel->getScrollY();
        drawn.clear();
        paints = 0;
        tree->EnsureVisible(c.item);
        // Carries out the waiting paint at once, so the rows recorded up to here belong to the
        // first paint.
        tree->Update();
        // Copied before the pause, as a later paint would add its rows to the same list.
        const std::vector<TreeItem*> firstPaint = drawn;
        test::settleFor(200);
        // Checked after the pause, so a second, delayed paint would be noticed. The item already
        // in view is expected to cost one paint as well.
        EXPECT_EQ(paints, 1) << c.name;
        EXPECT_EQ(panel->getScrollY() != scrolledFrom, c.scrolls) << c.name;
        const int top = panel->getScrollY();
        const int bottom = top + panel->GetClientSize().y;
        EXPECT_GE(c.item->getY(), top) << c.name;
        EXPECT_LE(c.item->getY() + c.item->getHeight(), bottom) << c.name;
        // The first paint drew the item and the rows at the new place (with
        // the row just beyond either edge, where the connectors run).
        EXPECT_NE(std::find(firstPaint.begin(), firstPaint.end(), c.item), firstPaint.end()) << c.name;
        // The tolerance of one row at either end.
        const int edge = tree->getItemHeight();
        for (const TreeItem* item : firstPaint)
            EXPECT_TRUE(item->getY() + item->getHeight() > top - edge && item->getY() < bottom + edge)
                << c.name << ": " << item->GetLabel() << " drawn out of view";
    }
    EXPECT_TRUE(branch->IsExpanded());
}

/// Counts the calls that reach it.
struct VisitedItem : TreeItem {
    VisitedItem(const wxString& label, TreeControl& tree, int& visits) : TreeItem(label, tree), m_visits(visits) {}
    // Counts visits, also ones that end without drawing a row, and so shows how far a paint walks
    // through the tree.
    void Draw(wxDC& dc, int top, int bottom, int right) override
    {
        ++m_visits;
        TreeItem::Draw(dc, top, bottom, right);
    }
    int& m_visits;
};

// Scrolled to the end, a paint does not walk into the branches above the
// area; the last rows are drawn as before.
TEST_F(TreeControlTest, PaintingScrolledDownSkipsTheBranchesAboveTheArea)
{
    test::TestColourScheme scheme;
    TC* tree = makeTree(0);
    int leafVisits = 0;
    auto* root = new TreeItem("root", *tree);
    tree->SetRoot(root);
    TreeItem* last = nullptr;
    // Thirty groups of twenty leaves. The groups are plain items and are not counted; last ends up
    // as the final leaf of the final group.
    for (int g = 0; g < 30; ++g) {
        auto* group = new TreeItem("group " + std::to_string(g), *tree);
        root->AddChild(group);
        for (int i = 0; i < 20; ++i)
            group->AddChild(last = new VisitedItem("leaf " + std::to_string(i), *tree, leafVisits));
    }
    show();
    // The scrolling takes effect with a paint, so the repaint and pause below must come before the
    // position is checked.
    tree->EnsureVisible(last);
    tree->Refresh(false);
    tree->Update();
    test::settleFor(200);
    ASSERT_GT(tree->getScrollablePanel()->getScrollY(), 0) << "scrolled down";
    // Starts the count once the tree stands at its end, leaving out the paints that brought it
    // there.
    leafVisits = 0;
    tree->Refresh(false);
    tree->Update();
    test::settleFor(200);
    const int rows = tree->getScrollablePanel()->GetClientSize().y / tree->getItemHeight() + 2;
    // The leaves of the group in view and of the one before it at most.
    EXPECT_GT(leafVisits, 0);
    // Walking the whole tree would visit 600 leaves. The allowance is the rows of the view plus
    // one further group of 20.
    EXPECT_LE(leafVisits, rows + 20);
    const wxImage shot = test::saveScreenshot("tree-scrolled-down");
    KQScrollPanel* panel = tree->getScrollablePanel();
    const wxPoint origin = panel->ClientToScreen(wxPoint(0, 0));
    const GUIServices& services = *GUIServices::getInstance();
    // The last leaf's label is drawn: its row holds text-coloured pixels.
    const wxRect label = last->GetLabelBoundingRect();
    // Counts the pixels of the label's rectangle that differ from the background; more than 10 are
    // taken as text.
    int inked = 0;
    for (int x = label.x; x < label.GetRight(); ++x)
        for (int y = label.y; y < label.GetBottom(); ++y)
            inked += test::pixelAt(shot, origin.x + x, origin.y + y - panel->getScrollY()) !=
                     services.getControlBackgroundColour();
    EXPECT_GT(inked, 10);
}

// A long list of siblings scrolled to its middle: the paint visits the
// siblings in view (and the one its connector starts from), not the list.
TEST_F(TreeControlTest, PaintingALongListVisitsOnlyTheSiblingsInView)
{
    test::TestColourScheme scheme;
    TC* tree = makeTree(0);
    int visits = 0;
    auto* root = new TreeItem("root", *tree);
    tree->SetRoot(root);
    std::vector<TreeItem*> siblings;
    // With 2000 siblings a walk over the whole list would far exceed the limit below, and the item
    // at 1000 has long stretches both above and below the view.
    for (int i = 0; i < 2000; ++i) {
        siblings.push_back(new VisitedItem("sibling " + std::to_string(i), *tree, visits));
        root->AddChild(siblings.back());
    }
    show();
    TreeItem* middle = siblings[1000];
    tree->EnsureVisible(middle);
    tree->Refresh(false);
    tree->Update();
    test::settleFor(200);
    KQScrollPanel* panel = tree->getScrollablePanel();
    ASSERT_GT(panel->getScrollY(), 0) << "scrolled down";
    // Reset after the scrolling has settled, so that the next repaint alone is measured.
    visits = 0;
    tree->Refresh(false);
    tree->Update();
    test::settleFor(200);
    const int rows = panel->GetClientSize().y / tree->getItemHeight() + 2;
    EXPECT_GT(visits, 0);
    // One more than the usual allowance, for the sibling above the view where the connector
    // begins.
    EXPECT_LE(visits, rows + 1);
    // Every row in view is drawn: each holds text-coloured pixels.
    const wxImage shot = test::saveScreenshot("tree-long-list-middle");
    const wxPoint origin = panel->ClientToScreen(wxPoint(0, 0));
    const GUIServices& services = *GUIServices::getInstance();
    int inkedRows = 0, rowsInView = 0;
    for (TreeItem* item : siblings) {
        const wxRect label = item->GetLabelBoundingRect();
        const int top = label.y - panel->getScrollY();
        // Rows cut by the upper or lower edge are passed over: part of their label lies outside
        // the panel and cannot be read from the screenshot.
        if (top < 0 || label.GetBottom() - panel->getScrollY() >= panel->GetClientSize().y)
            continue;
        ++rowsInView;
        int inked = 0;
        for (int x = label.x; x < label.GetRight(); ++x)
            for (int y = label.y; y < label.GetBottom(); ++y)
                inked += test::pixelAt(shot, origin.x + x, origin.y + y - panel->getScrollY()) !=
                         services.getControlBackgroundColour();
        // Adds one for a row with more than 10 pixels off the background colour, so the total
        // counts rows and not pixels.
        inkedRows += inked > 10;
    }
    // Keeps the comparison below from passing with no rows at all, where 0 would equal 0.
    EXPECT_GT(rowsInView, 5);
    EXPECT_EQ(inkedRows, rowsInView);
}

} // namespace tree_control_test
} // namespace wxUtils
