// The scene explorer's tree follows the scene and its selection, renames,
// and offers its context menu, every edit one undo step.
#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransform.h"
#include "editors/explorers/XSceneExplorer.h"
#include "editors/explorers/XSceneExplorerItemTypes.h"
#include "editors/tests/EditorFixture.h"
#include "framework/app/VEKglobals.h"
#include "platform/kqutils/StringUtils.h"
#include "widgets/controls/KQScrollBar.h"
#include "widgets/mainloop/AppMainLoop.h"
#include "widgets/menus/KQMenu.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/views/KQScrollPanel.h"

#include <wx/frame.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace SceneExplorerTest {

using KQX::XObject;
using KQXUI::XSceneExplorer;
using wxUtils::TreeItem;

/// Lets every object enter sub-object edit mode 1.
class SubObjectController : public KQX::XObjectController {
public:
    // Modes 0 and 1 are accepted, and anything above 1 is refused.
    bool SupportsEditMode(int mode) const override { return mode <= 1; }
};

// Shows one explorer over the fixture's scene. The tests change the scene and read the tree, or
// act on the tree and read the scene, and the helpers turn both sides into short texts that are
// easy to compare.
class SceneExplorerTest : public KQXUI::test::EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "scene");
        // Constructed with the scene first and given its window by Create. From then on the frame
        // owns it, so the fixture does not delete it itself.
        explorer = new XSceneExplorer(scene());
        ASSERT_TRUE(explorer->Create(frame, nullptr));
    }
    void TearDown() override
    {
        frame->Destroy(); // deletes the explorer's window
        EditorFixture::TearDown();
    }

    // Gives null when the object has no item. The tests rely on that for objects that are deleted
    // or not shown in the tree.
    TreeItem* item(const XObject& object) const { return explorer->findTreeItemInMap(object.ObjectID()); }
    /// The labels of the item and its descendants, nested: "a(b,c(d))".
    static std::string shape(const TreeItem* item)
    {
        // A missing item becomes "-", so a comparison fails with a readable text instead of
        // following a null pointer.
        if (!item)
            return "-";
        std::string text(item->GetLabel().utf8_str());
        if (item->GetChildCount() == 0)
            return text;
        text += "(";
        for (int i = 0; i < item->GetChildCount(); ++i)
            text += (i ? "," : "") + shape(item->GetChild(i));
        return text + ")";
    }
    std::string shape(const XObject& object) const { return shape(item(object)); }
    /// The same with each item's children in label order (undo brings
    /// items back last among their siblings).
    static std::string sortedShape(const TreeItem* item)
    {
        if (!item)
            return "-";
        std::vector<std::string> children;
        for (const TreeItem* child : item->GetChildren())
            children.push_back(sortedShape(child));
        // The children's texts are already sorted inside, so sorting them here makes the whole
        // text independent of sibling order: a root with the children "d" and "a(c,b)" gives
        // "(a(b,c),d)" after its label.
        std::sort(children.begin(), children.end());
        std::string text(item->GetLabel().utf8_str());
        // The opening bracket comes with the first child and the closing one with the last, so a
        // leaf gets neither.
        for (std::size_t i = 0; i < children.size(); ++i)
            text += (i ? "," : "(") + children[i] + (i + 1 == children.size() ? ")" : "");
        return text;
    }
    static std::string typeOf(const TreeItem* item)
    {
        // The cast gives null for a null item as well as for an item of another class, and both
        // come out as "-". The caller can therefore pass the result of item() unchecked.
        const auto* navigator = dynamic_cast<const wxUtils::NavigatorTreeItem*>(item);
        return navigator ? std::string(navigator->getItemType()->getTypeName().utf8_str()) : "-";
    }
    /// The entries of the last context menu; sub menus as "label[...]".
    static std::vector<std::string> entries(const wxUtils::KQMenu& menu)
    {
        // Separators become "--", titles get a leading "#", and the entries of a sub menu are each
        // followed by ";". The sub menu "Children" with three entries reads "Children[Select
        // All;Expand All;Collapse All;]".
        std::vector<std::string> out;
        for (const wxUtils::KQMenuItem* entry : menu.getMenuItems()) {
            if (entry->isSeparator()) {
                out.push_back("--");
                continue;
            }
            std::string text(entry->getText().utf8_str());
            if (entry->isTitle())
                text = "#" + text;
            if (entry->isSubMenu()) {
                text += "[";
                for (const std::string& sub : entries(*entry->getSubMenu()))
                    text += sub + ";";
                text += "]";
            }
            out.push_back(text);
        }
        return out;
    }
    std::vector<std::string> menuFor(const XObject& object)
    {
        // The menu is read back from the explorer after the call, so no entry has to be clicked.
        // If there is no menu the list is empty.
        explorer->showContextMenu(item(object), wxPoint(5, 5));
        return explorer->lastContextMenu() ? entries(*explorer->lastContextMenu()) : std::vector<std::string>{};
    }
    void runCommand(const XObject& on, XSceneExplorer::Command command)
    {
        // The event carries only the command's id and not an object, so the item it is meant for
        // has to be focused first.
        explorer->SetFocusItem(item(on));
        wxCommandEvent event(wxEVT_MENU, explorer->commandId(command));
        event.SetEventObject(explorer);
        // Handled before the call returns, so the caller can check the outcome on the next line.
        explorer->ProcessWindowEvent(event);
    }
    std::vector<std::wstring> selectedNames()
    {
        // The names keep the order of the scene's selection, and most comparisons below depend on
        // that order.
        KQutils::Vector<XObject> selected;
        scene().Selection().Objects(selected);
        std::vector<std::wstring> names;
        for (const XObject& object : selected)
            names.push_back(object.Name());
        return names;
    }
    static std::wstring joined(const std::vector<std::wstring>& names)
    {
        std::wstring text;
        for (const std::wstring& name : names)
            text += name + L" ";
        return text;
    }
    std::vector<std::string> treeSelection() const
    {
        // The labels are in the order the tree reports its selection, which lets a test compare it
        // with the order of selecting.
        std::vector<std::string> labels;
        for (const TreeItem* selected : explorer->GetSelection())
            labels.emplace_back(selected->GetLabel().utf8_str());
        return labels;
    }

    /// The explorer shown in a 300 x 300 frame and its tree scrolled half
    /// way down; `scrolled` is the panel's scroll position then.
    void showScrolledHalfway(int& scrolled)
    {
        // The fixed size makes the tree much taller than its view. The function returns void
        // because ASSERT can only leave a void function, hence the reference parameter and the
        // ASSERT_NO_FATAL_FAILURE at the callers.
        frame->SetClientSize(300, 300);
        frame->Show();
        wxUtils::test::settleUntil([&] { return explorer->IsShownOnScreen(); });
        // Lets the layout finish before the scroll range is read; half of an unfinished range
        // would be some other place.
        wxUtils::test::settleFor(100);
        wxUtils::KQScrollBar* bar = explorer->getVerticalScrollBar();
        ASSERT_NE(bar, nullptr);
        bar->setScrollPosition(bar->getScrollRange() / 2, true);
        wxUtils::test::settleFor(100);
        // Read from the panel and not from the bar, as the tests later compare the panel's
        // position.
        scrolled = explorer->getScrollablePanel()->getScrollY();
        // More than the 300 pixels of the frame's height, so the rows that were in view at the top
        // are scrolled out.
        ASSERT_GT(scrolled, 300) << "the tree scrolled down";
    }

    wxFrame* frame = nullptr;
    XSceneExplorer* explorer = nullptr;
};

TEST_F(SceneExplorerTest, EachKindOfObjectHasItsItemTypeAndOthersNone)
{
    // An empty item type stands for an object the tree does not show.
    const struct {
        const wchar_t* objectType;
        const char* itemType;
    } cases[] = {
        {L"Transform", "Transform"}, {L"Joint", "Joint"},     {L"Camera", "Camera"},
        {L"Shape", "Primitive"},     {L"PhysicsBody", "Shape"}, // a primitive's subtype is a plain shape
        {L"MatrixConversion", ""},
    };
    for (const auto& c : cases) {
        const XObject object = make(c.objectType, L"probe");
        // The wide name is copied character by character into a narrow string for the message,
        // which is enough for the plain ASCII names in the table.
        ASSERT_TRUE(object.IsValid()) << std::string(c.objectType, c.objectType + wcslen(c.objectType));
        EXPECT_EQ(std::string(XSceneExplorer::getNavigatorItemType(object).utf8_str()), c.itemType);
        // The first character tells an empty type from a real one. For MatrixConversion it is the
        // terminating zero, so "-" is expected, the text for a missing item.
        EXPECT_EQ(typeOf(item(object)), *c.itemType ? c.itemType : "-");
    }
    EXPECT_EQ(typeOf(explorer->GetRoot()), "Scene");
    EXPECT_EQ(explorer->GetRoot()->GetLabel(), "Scene");
}

TEST_F(SceneExplorerTest, RebuildLeavesOutOtherObjectsWithTheirSubtrees)
{
    const XObject top = make(L"Transform", L"trunk");
    const XObject joint = make(L"Joint", L"joint", top);
    const XObject layer = make(KQX::XMatrixConversion::TypeID, L"layer", top);
    ASSERT_EQ(layer.Parent(), top);
    // The scene now holds trunk with joint and layer below it, and hidden below layer. Layer has
    // no item type, which cuts hidden off from the rows above it.
    const XObject hidden = make(L"Shape", L"hidden", layer);
    ASSERT_EQ(hidden.Parent(), layer) << "a shape can hang under a non-transform";
    // Created under a parent without item: placed under the root.
    EXPECT_EQ(item(hidden)->GetParent(), explorer->GetRoot());

    // Closed by hand so that the last check can tell a kept state from a freshly expanded row.
    item(top)->Collapse();
    explorer->OnSceneLoaded(&scene());
    EXPECT_EQ(shape(top), "trunk(joint)");
    // It had a row under the root before the rebuild. The rebuild leaves out layer and what hangs
    // below it, so that row goes although the object itself is still in the scene.
    EXPECT_EQ(item(hidden), nullptr);
    EXPECT_EQ(item(layer), nullptr);
    EXPECT_EQ(item(joint)->GetParent(), item(top));
    // Every item is mapped to the object it shows.
    for (const XObject& object : {top, joint})
        EXPECT_EQ(explorer->findObjectInMap(item(object)), object);
    // The root is open after the rebuild, while the row closed above stays closed: the state is
    // kept row by row.
    EXPECT_TRUE(explorer->GetRoot()->IsExpanded());
    EXPECT_FALSE(item(top)->IsExpanded()) << "the rebuild of the same scene keeps a closed row closed";
}

TEST_F(SceneExplorerTest, TheTreeFollowsCreationRemovalReparentingAndRenaming)
{
    const XObject a = make(L"Transform", L"a");
    const XObject b = make(L"Transform", L"b", a);
    const XObject c = make(L"Joint", L"c", b);
    const XObject d = make(L"Transform", L"d");
    EXPECT_EQ(shape(a), "a(b(c))");

    {
        KQX::XChangeBlock block(scene(), L"move");
        // The handles are const, so a temporary copy makes the change; it refers to the same
        // object. Both edits share one block, so the tree has to take a move and a rename from a
        // single commit.
        XObject(c).SetParent(d);
        XObject(b).SetName(L"bee");
    }
    EXPECT_EQ(shape(a), "a(bee)");
    EXPECT_EQ(shape(d), "d(c)");

    // Removing a parent keeps its children: their items move up.
    {
        KQX::XChangeBlock block(scene(), L"remove");
        // At this point d holds only c, which was moved there above.
        scene().RemoveObjects(d.Path());
    }
    EXPECT_EQ(item(d), nullptr);
    ASSERT_NE(item(c), nullptr);
    // The parent is compared through its text: c now hangs directly under the root.
    EXPECT_EQ(shape(item(c)->GetParent()), shape(explorer->GetRoot()));
    EXPECT_EQ(explorer->findObjectInMap(item(c)), c);

    // Deleting takes the whole branch.
    {
        KQX::XChangeBlock block(scene(), L"delete");
        // Only b is still below a, as c has left the branch, so these two rows are the ones that
        // must go.
        scene().DeleteObjects(a.Path());
    }
    EXPECT_EQ(item(a), nullptr);
    EXPECT_EQ(item(b), nullptr);
}

TEST_F(SceneExplorerTest, ANewSceneRebuildsTheTreeFromItsFixedObjects)
{
    const XObject a = make(L"Transform", L"a");
    make(L"Joint", L"b", a);
    // Selected so that the new scene also has a selection to drop, which the check for an empty
    // tree selection needs.
    select({a});
    newScene(); // its commit deletes every object, the root's too
    ASSERT_NE(explorer->GetRoot(), nullptr);
    EXPECT_EQ(explorer->findObjectInMap(explorer->GetRoot()), scene().Origin());
    // With its child b the old row would read "a(b)", so finding "a(" would mean that the old
    // branch survived.
    EXPECT_EQ(shape(explorer->GetRoot()).find("a("), std::string::npos);
    EXPECT_TRUE(explorer->GetSelection().empty());
    // Every mapped item is in the tree and shows its object's name.
    std::size_t inTree = 0;
    // Walks the rows one after another until there is none left. The root is the exception in the
    // comparison, because it shows "Scene" and not the name of its object.
    for (TreeItem* item = explorer->GetRoot(); item; item = explorer->GetNextItem(item), ++inTree)
        EXPECT_EQ(item == explorer->GetRoot() ? wxString("Scene") : wxString(explorer->findObjectInMap(item).Name()),
                  item->GetLabel());
    // The walk proves that each row has an object; equal counts prove the reverse, that no map
    // entry is left for a row that is gone.
    EXPECT_EQ(inTree, explorer->mappedItemCount());
}

TEST_F(SceneExplorerTest, ADeletionInAnotherSceneLeavesThisTreeAlone)
{
    const XObject mine = make(L"Transform", L"mine");
    KQX::test::SecondScene other;
    // Declared outside the block because the handle is needed after the commit, for its identifier
    // and for the deletion.
    XObject twin;
    {
        KQX::XChangeBlock block(other.scene(), L"make");
        twin = other.scene().CreateObject(L"Transform");
    }
    // Scenes read from one binary file keep the file's identifiers, so two
    // open scenes can hold objects with the same one; the other scene's
    // object takes this one's identifier as such a load gives it.
    twin.getNode()->setRuntimeID(mine.ObjectID());
    // Without equal identifiers the deletion below could not touch this tree at all, and the test
    // would pass without testing anything.
    ASSERT_EQ(twin.ObjectID(), mine.ObjectID());
    {
        KQX::XChangeBlock block(other.scene(), L"delete");
        twin.Delete();
    }
    // Makes sure the deletion took place before the surviving row is taken as proof.
    ASSERT_FALSE(twin.IsValid());
    ASSERT_NE(item(mine), nullptr);
    EXPECT_EQ(item(mine)->GetLabel(), "mine");
}

TEST_F(SceneExplorerTest, ARenameShowsTheNameTheObjectReallyGets)
{
    const XObject first = make(L"Transform", L"first");
    XObject second = make(L"Transform", L"second");
    // Unique among siblings: the core alters the typed name.
    wxUtils::TreeEvent end(wxUtils::wxUTILS_EVT_TREE_END_LABEL_EDIT);
    end.SetItem(item(second));
    end.SetLabel("first");
    explorer->SetFocusItem(item(second));
    const int steps = undoSteps();
    explorer->ProcessWindowEvent(end);
    // The sibling already owns the name "first", so the object ends up with another one. The label
    // must show that name and not the typed text.
    EXPECT_NE(second.Name(), L"first");
    EXPECT_EQ(item(second)->GetLabel(), wxString(second.Name()));
    EXPECT_EQ(undoSteps(), steps + 1);

    // Refused: an object whose class does not rename keeps its name.
    const XObject camera = scene().PerspectiveCamera();
    ASSERT_NE(item(camera), nullptr);
    ASSERT_FALSE(camera.SupportsRenaming());
    const std::wstring before = camera.Name();
    // The same event is used again with another item and label.
    end.SetItem(item(camera));
    end.SetLabel("renamed");
    explorer->ProcessWindowEvent(end);
    EXPECT_EQ(camera.Name(), before);
    // The label has to fall back to the old name too, or the row would show a name the object does
    // not have.
    EXPECT_EQ(item(camera)->GetLabel(), wxString(before));
}

TEST_F(SceneExplorerTest, SelectionGoesBothWaysAndSnapsBackInSubObjectMode)
{
    const XObject a = make(L"Transform", L"a");
    const XObject b = make(L"Joint", L"b");
    // Selected in the reverse of the order they were made in, which shows that the tree keeps the
    // order of selecting and not that of its rows.
    select({b, a});
    EXPECT_EQ(treeSelection(), (std::vector<std::string>{"b", "a"}));

    // A click in the tree selects in the scene, one undo step.
    const int steps = undoSteps();
    explorer->SelectExclusively(item(b));
    EXPECT_EQ(selectedNames(), std::vector<std::wstring>{L"b"});
    EXPECT_EQ(undoSteps(), steps + 1);

    // In sub-object edit mode the tree takes the scene's selection back.
    scene().Register(b.SgNodeTypeID(), new SubObjectController);
    {
        // Joint b is still the selected object here, and the controller registered for its type is
        // the one that accepts mode 1.
        KQX::XChangeBlock block(scene(), L"mode");
        scene().Selection().SetEditMode(1);
    }
    // If the mode were not entered, the click below would be an ordinary selection and the test
    // would check the wrong case.
    ASSERT_TRUE(scene().Selection().IsSubObjectEditMode());
    // The tree first selects a and then has to return to b. Both sides are checked, since either
    // could keep the refused selection.
    explorer->SelectExclusively(item(a));
    EXPECT_EQ(selectedNames(), std::vector<std::wstring>{L"b"});
    EXPECT_EQ(treeSelection(), std::vector<std::string>{"b"});
}

TEST_F(SceneExplorerTest, TheSelectionSectionNeedsTwoSelectedObjects)
{
    const XObject parent = make(L"Transform", L"parent");
    const XObject child = make(L"Joint", L"child", parent);
    const XObject other = make(L"Transform", L"other");
    // The part of the menu that belongs to the clicked object. The branch entries under "Children"
    // are there because this object has a child.
    const std::vector<std::string> own = {"#parent", "Copy Path", "Rename", "Remove", "Delete", "Select All",
                                          "--", "Children[Select All;Expand All;Collapse All;]"};

    select({parent});
    EXPECT_EQ(menuFor(parent), own);

    select({parent, other});
    // With two objects selected the object's own entries stay the same, and the section for the
    // selection is added below them.
    std::vector<std::string> both = own;
    both.insert(both.end(), {"#Selection", "Expand All", "Reparent All", "--", "Delete All"});
    EXPECT_EQ(menuFor(parent), both);

    // A leaf has no branch menu; the scene's fixed objects refuse to move
    // and to go, so the commands that would move them are left out.
    select({child, scene().PerspectiveCamera()});
    EXPECT_EQ(menuFor(child), (std::vector<std::string>{"#child", "Copy Path", "Rename", "Remove", "Delete",
                                                        "Select All", "#Selection", "Expand All"}));
}

TEST_F(SceneExplorerTest, EveryEditingCommandIsOneUndoStep)
{
    const XObject top = make(L"Transform", L"trunk");
    const XObject joint = make(L"Joint", L"joint", top);
    const XObject second = make(L"Joint", L"second");
    const XObject target = make(L"Transform", L"target");

    // Each case names the item the command runs on, a selection to make beforehand and a check of
    // the outcome. The check is a function because it has to read the scene after the command has
    // run.
    const struct {
        XSceneExplorer::Command command;
        XObject on;
        std::function<void()> selectFirst;
        std::function<bool()> done;
    } cases[] = {
        {XSceneExplorer::SelectCommand, joint, [] {}, [&] { return selectedNames() == std::vector<std::wstring>{L"joint"}; }},
        {XSceneExplorer::DeselectCommand, joint, [&] { select({joint, top}); },
         [&] { return selectedNames() == std::vector<std::wstring>{L"trunk"}; }},
        {XSceneExplorer::SelectTypeCommand, joint, [] {},
         [&] {
             // The order in which objects of one type are selected is left open. With both end
             // iterators given, is_permutation also refuses lists of unequal length, so a third
             // selected object would fail.
             const std::vector<std::wstring> names = selectedNames(), joints = {L"joint", L"second"};
             return std::is_permutation(names.begin(), names.end(), joints.begin(), joints.end());
         }},
        {XSceneExplorer::BranchSelectCommand, top, [] {},
         [&] { return selectedNames() == std::vector<std::wstring>{L"trunk", L"joint"}; }},
        {XSceneExplorer::BranchDeselectCommand, top, [&] { select({second, top, joint}); },
         [&] { return selectedNames() == std::vector<std::wstring>{L"second"}; }},
        {XSceneExplorer::SelectionReparentCommand, target, [&] { select({second, top}); },
         [&] { return second.Parent() == target && top.Parent() == target; }},
        {XSceneExplorer::SelectionDeleteCommand, top, [&] { select({second, target}); },
         [&] { return !second.IsValid() && !target.IsValid(); }},
        {XSceneExplorer::RemoveCommand, top, [] {}, [&] { return !top.IsValid() && joint.Parent() == scene().Origin(); }},
        {XSceneExplorer::DeleteCommand, top, [] {}, [&] { return !top.IsValid() && !joint.IsValid(); }},
    };
    for (const auto& c : cases) {
        // The number is added because labels repeat: the menu has one "Select All" for the
        // object's type and another for its branch.
        SCOPED_TRACE(std::string(XSceneExplorer::CommandLabels[c.command].utf8_str()) + " #" +
                     std::to_string(c.command));
        // Taken before the command and compared after Undo. The sorted form is needed because
        // restored rows come back last among their siblings.
        const std::string before = sortedShape(explorer->GetRoot());
        c.selectFirst();
        // Counted after the preparation, since a selection made there can be an undo step of its
        // own. The single Undo below then takes back just the command.
        const int steps = undoSteps();
        runCommand(c.on, c.command);
        EXPECT_TRUE(c.done()) << "selected: " << KQutils::wstringToString(joined(selectedNames()));
        EXPECT_EQ(undoSteps(), steps + 1);
        // Undone, the scene and its tree are as they were.
        scene().Undo();
        EXPECT_EQ(sortedShape(explorer->GetRoot()), before);
    }
}

TEST_F(SceneExplorerTest, BranchCommandsExpandWithoutAnUndoStep)
{
    const XObject top = make(L"Transform", L"trunk");
    const XObject middle = make(L"Transform", L"middle", top);
    make(L"Joint", L"leaf", middle);
    // Opening and closing rows is the tree's own state and no edit of the scene, so the count must
    // be the same at the end.
    const int steps = undoSteps();
    runCommand(top, XSceneExplorer::BranchExpandCommand);
    EXPECT_TRUE(item(top)->IsExpanded());
    // The nested row is checked as well, since the command has to reach the whole branch and not
    // just the clicked row.
    EXPECT_TRUE(item(middle)->IsExpanded());
    runCommand(top, XSceneExplorer::BranchCollapseCommand);
    EXPECT_FALSE(item(top)->IsExpanded());
    EXPECT_FALSE(item(middle)->IsExpanded());
    EXPECT_EQ(undoSteps(), steps);
}

// The rows a user opened stay open whatever is edited, and come back open
// when Undo brings their objects back.
TEST_F(SceneExplorerTest, ExpandedRowsStayExpandedAcrossEditsUndoAndRedo)
{
    // Objects by identifier: Undo of a removal brings back a new node under
    // the same identifier, which the handles of the old one do not follow.
    const int trunk = make(L"Transform", L"trunk").ObjectID();
    const int middle = make(L"Transform", L"middle", scene().Object(trunk)).ObjectID();
    make(L"Joint", L"leaf", scene().Object(middle));
    const int spare = make(L"Joint", L"spare", scene().Object(trunk)).ObjectID();
    const int other = make(L"Transform", L"other").ObjectID();
    make(L"Joint", L"otherLeaf", scene().Object(other));
    const int closed = make(L"Transform", L"closed").ObjectID();
    make(L"Joint", L"closedLeaf", scene().Object(closed));
    // Looked up again at each use, so that a case run after an Undo gets the node that now carries
    // the identifier.
    const auto object = [this](int id) { return scene().Object(id); };
    // Per row: "+" open, "0" closed, "-" gone with its object.
    const std::vector<int> rows = {trunk, middle, other, closed};
    const auto expanded = [&] {
        std::string text;
        for (const int id : rows) {
            // The object is tested before its row. A live object without a row gives "missing",
            // which matches none of the expected texts, while "+ - + 0 " reads as: middle is gone,
            // trunk and other are open, closed is closed.
            const TreeItem* row = explorer->findTreeItemInMap(id);
            text += !object(id).IsValid() ? "- " : !row ? "missing " : row->IsExpanded() ? "+ " : "0 ";
        }
        return text;
    };
    // Returns a function that makes the edit later, when its case runs. The label and the change
    // are therefore captured by value; the parameters themselves are gone by then.
    const auto edit = [this](const wchar_t* label, std::function<void()> change) {
        return [this, label, change] {
            KQX::XChangeBlock block(scene(), label);
            change();
        };
    };
    const struct {
        const char* name;
        std::function<void()> change;
        const char* after;
    } cases[] = {
        {"create at the top", edit(L"create", [&] { scene().CreateObject(L"Transform"); }), "+ + + 0 "},
        {"create in an open row", edit(L"create", [&] { scene().CreateObject(L"Joint", object(middle)); }), "+ + + 0 "},
        {"rename an open row", edit(L"rename", [&] { object(middle).SetName(L"centre"); }), "+ + + 0 "},
        {"reparent into an open row", edit(L"move", [&] { object(spare).SetParent(object(other)); }), "+ + + 0 "},
        {"reparent an open row", edit(L"move", [&] { object(middle).SetParent(object(other)); }), "+ + + 0 "},
        {"delete another object", edit(L"delete", [&] { scene().DeleteObjects(object(spare).Path()); }), "+ + + 0 "},
        {"remove an open row", edit(L"remove", [&] { scene().RemoveObjects(object(middle).Path()); }), "+ - + 0 "},
        {"delete an open branch", edit(L"delete", [&] { scene().DeleteObjects(object(trunk).Path()); }), "- - + 0 "},
    };
    // (The tree scrolled to each object as it was made and selected.)
    select({});
    // Starts from a known state, in which trunk, middle and other are open and closed is not. The
    // closed row shows that an edit does not simply open everything.
    explorer->CollapseAll(nullptr);
    for (const int id : {trunk, middle, other})
        explorer->findTreeItemInMap(id)->Expand();
    const std::string before = expanded();
    // The table's expectations are written against this start, so the cases make no sense without
    // it.
    ASSERT_EQ(before, "+ + + 0 ");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(expanded(), c.after) << "after the edit";
        // The second cycle starts from rows that Undo and Redo have already rebuilt once, which
        // would reveal a state remembered for one restoration only.
        for (int cycle = 0; cycle < 2; ++cycle) {
            scene().Undo();
            EXPECT_EQ(expanded(), before) << "undone, cycle " << cycle;
            scene().Redo();
            EXPECT_EQ(expanded(), c.after) << "redone, cycle " << cycle;
        }
        // The last Redo left the edit in place, so it is undone once more. The next case relies on
        // the starting state, hence the ASSERT.
        scene().Undo();
        ASSERT_EQ(expanded(), before) << "undone at last";
    }
}

// A tree scrolled halfway down stays where the user left it while objects
// the selection does not hold are edited, undone and redone.
TEST_F(SceneExplorerTest, TheScrollPositionStaysAcrossEditsUndoAndRedo)
{
    std::vector<int> rows;
    // Eighty rows make the tree several times taller than the 300 pixel view, so there is a long
    // way to scroll.
    for (int i = 0; i < 80; ++i)
        rows.push_back(make(L"Transform", L"row" + std::to_wstring(i)).ObjectID());
    // A row near the top is selected; the user scrolls away from it.
    select({scene().Object(rows[2])});
    int scrolled = 0;
    ASSERT_NO_FATAL_FAILURE(showScrolledHalfway(scrolled));
    const auto object = [this](int id) { return scene().Object(id); };
    // Runs the change at once, unlike the helper of the same name in the test before, so the
    // change may be taken by reference. The cases wrap the call in a function to put it off.
    const auto edit = [this](const wchar_t* label, const std::function<void()>& change) {
        KQX::XChangeBlock block(scene(), label);
        change();
    };
    // The cases build on each other and nothing is reset between them: "undo" takes back the
    // deletion of the last row and "redo" repeats it, and the last two do the same with the rename
    // of the selected row.
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"create", [&] { edit(L"create", [&] { scene().CreateObject(L"Transform"); }); }},
        {"rename", [&] { edit(L"rename", [&] { object(rows[40]).SetName(L"renamed"); }); }},
        {"reparent", [&] { edit(L"move", [&] { object(rows[45]).SetParent(object(rows[44])); }); }},
        {"delete", [&] { edit(L"delete", [&] { scene().DeleteObjects(object(rows[79]).Path()); }); }},
        {"undo", [&] { scene().Undo(); }},
        {"redo", [&] { scene().Redo(); }},
        {"move the selected row's object",
         [&] { edit(L"move", [&] { object(rows[2]).Attribute(L"TranslationX").SetFloat(3.0f); }); }},
        {"rename the selected row", [&] { edit(L"rename", [&] { object(rows[2]).SetName(L"chosen"); }); }},
        {"undo of the rename", [&] { scene().Undo(); }},
        {"redo of the rename", [&] { scene().Redo(); }},
    };
    for (const auto& c : cases) {
        c.change();
        // Gives a delayed layout or scroll the time to happen, so that a jump shows in the
        // position read next.
        wxUtils::test::settleFor(100);
        EXPECT_EQ(explorer->getScrollablePanel()->getScrollY(), scrolled) << c.name;
    }
}

// The main window brings a pane up to date when it shows it or switches
// layouts (as the first pane shown from the Window menu does): the tree of
// the same scene keeps its open rows and its scroll position.
TEST_F(SceneExplorerTest, BroughtUpToDateTheTreeKeepsItsOpenRowsAndItsScrollPosition)
{
    // Filler that makes the tree tall enough to be scrolled.
    for (int i = 0; i < 60; ++i)
        make(L"Transform", L"row" + std::to_wstring(i));
    const XObject trunk = make(L"Transform", L"trunk");
    const XObject middle = make(L"Transform", L"middle", trunk);
    make(L"Joint", L"leaf", middle);
    const XObject other = make(L"Transform", L"other");
    make(L"Joint", L"otherLeaf", other);
    select({});
    // Everything is closed first and then just the root, trunk and middle are opened. Other stays
    // closed although it has a child, as the counterpart in the checks below.
    explorer->CollapseAll(nullptr);
    explorer->GetRoot()->Expand();
    item(trunk)->Expand();
    item(middle)->Expand();
    int scrolled = 0;
    ASSERT_NO_FATAL_FAILURE(showScrolledHalfway(scrolled));

    // Called with the scene already shown, so the state of the tree is to be kept; opening a file
    // further down is the opposite case.
    explorer->OnSceneLoaded(&scene());
    wxUtils::test::settleFor(100);
    // The item is looked up again after the call, because a rebuild may have replaced the row.
    ASSERT_NE(item(trunk), nullptr);
    EXPECT_TRUE(item(trunk)->IsExpanded());
    EXPECT_TRUE(item(middle)->IsExpanded());
    EXPECT_FALSE(item(other)->IsExpanded());
    EXPECT_EQ(explorer->getScrollablePanel()->getScrollY(), scrolled);

    // A scene opened starts collapsed, though it has the same objects.
    const std::wstring trunkPath = trunk.Path();
    saveAndOpen(L"scene-explorer-rows.xml");
    wxUtils::test::settleFor(100);
    ASSERT_NE(explorer->findTreeItemInMap(trunkPath), nullptr);
    EXPECT_FALSE(explorer->findTreeItemInMap(trunkPath)->IsExpanded());
    // The root is the exception: its children are in view from the start.
    EXPECT_TRUE(explorer->GetRoot()->IsExpanded());
}

TEST_F(SceneExplorerTest, WithAMainLoopALoadAndTheRepaintsWaitForItsRedraw)
{
    wxUtils::AppMainLoop loop;
    // Set before the second explorer is created, so that this one works with a main loop from its
    // creation on.
    VEK::gVEK.mainLoop = &loop;
    struct Restore {
        // Declared after the loop and so destroyed before it: the global pointer is cleared while
        // the loop still exists, also when an ASSERT leaves the test early.
        ~Restore() { VEK::gVEK.mainLoop = nullptr; }
    } restore;
    // A second explorer over the same scene, also owned by the frame. The one made in SetUp was
    // created without this loop.
    auto* deferred = new XSceneExplorer(scene());
    ASSERT_TRUE(deferred->Create(frame, nullptr));
    EXPECT_FALSE(deferred->isRefreshPending());

    // Changes reach the items at once; the one repaint waits for the redraw.
    const XObject a = make(L"Transform", L"a");
    const XObject b = make(L"Joint", L"b", a);
    select({b});
    // The row exists before any redraw, so code that looks up an item right after an edit finds
    // it; only the painting is put off.
    EXPECT_NE(deferred->findTreeItemInMap(b.ObjectID()), nullptr);
    EXPECT_TRUE(deferred->isRefreshPending());
    loop.redraw();
    EXPECT_FALSE(deferred->isRefreshPending());

    // A load only marks the rebuild; changes meanwhile wait for it.
    deferred->OnSceneLoaded(&scene());
    EXPECT_TRUE(deferred->isRebuildPending());
    const XObject c = make(L"Transform", L"c");
    // While a rebuild is pending the change adds no row of its own. The rebuild reads the whole
    // scene, so the new object is picked up there.
    EXPECT_EQ(deferred->findTreeItemInMap(c.ObjectID()), nullptr);
    // One redraw settles both: the rebuild is made and no repaint is left over for a further pass.
    loop.redraw();
    EXPECT_FALSE(deferred->isRebuildPending());
    EXPECT_FALSE(deferred->isRefreshPending());
    ASSERT_NE(deferred->findTreeItemInMap(c.ObjectID()), nullptr);
    EXPECT_TRUE(deferred->findTreeItemInMap(a.ObjectID())->IsExpanded()) << "rebuilt from the same scene: kept open";
    // Checked first, because the next line asks for the one selected item.
    ASSERT_EQ(deferred->GetSelectedItemCount(), 1) << "the scene's selection taken over";
    EXPECT_EQ(deferred->GetSelectedItem(), deferred->findTreeItemInMap(b.ObjectID()));
}

TEST_F(SceneExplorerTest, AMissingIconFileGivesABlankIcon)
{
    // The type name matches no icon, so the fallback has to supply an image that can be drawn.
    const KQXUI::SceneExplorerItemType type(explorer, "NoSuchKind");
    const wxImage icon = type.getTypeIcon(wxUtils::TreeControl::TreeItemExpanded);
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetSize(), wxSize(16, 16));
    // The alpha values may be read only if the image has an alpha channel. With all of them 0 the
    // icon is fully transparent and keeps the usual 16 by 16 space.
    ASSERT_TRUE(icon.HasAlpha());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(icon.GetAlpha(x, y), 0);
}

/// The explorer's rows on screen: the scrolled panel's area of a screenshot.
wxImage shownRows(const XSceneExplorer& explorer, const std::string& name)
{
    const wxUtils::KQScrollPanel* panel = explorer.getScrollablePanel();
    // The panel's corner is turned into screen coordinates because the area is cut out of a
    // picture of the screen. The window therefore has to be shown and painted before this is
    // called.
    const wxRect area(panel->ClientToScreen(wxPoint(0, 0)), panel->GetClientSize());
    return wxUtils::test::saveScreenshot(name).GetSubImage(area);
}

// Bringing a page of a long expanded tree into view paints it once, and
// that paint shows what a full repaint at the new place shows: down to the
// middle, to the last row, back to the top, to a row deep in a chain.
TEST_F(SceneExplorerTest, APageScrolledIntoViewShowsTheRowsOfAFullRepaint)
{
    // Forty chains of a transform with four joints, each joint below the one before, give 200
    // rows. Index 0 of a chain is its transform and index 4 its deepest joint.
    std::vector<std::vector<XObject>> chains;
    for (int t = 0; t < 40; ++t) {
        std::vector<XObject> chain{make(L"Transform", L"transform" + std::to_wstring(t))};
        for (int j = 0; j < 4; ++j)
            chain.push_back(make(L"Joint", L"joint" + std::to_wstring(j), chain.back()));
        chains.push_back(chain);
    }
    frame->SetClientSize(320, 400);
    // The explorer is fitted to the frame by hand before the frame is shown.
    explorer->SetSize(frame->GetClientSize());
    frame->Show();
    wxUtils::test::settleUntil([&] { return frame->IsShownOnScreen(); });
    // Every chain has to be open, or the deep rows used as targets below would not be on display.
    explorer->ExpandAll(explorer->GetRoot());
    explorer->Refresh(false);
    explorer->Update();
    wxUtils::test::settleFor(200);

    const wxUtils::KQScrollPanel* panel = explorer->getScrollablePanel();
    // The order matters, as each page is reached from the one before: a jump down, one to the end,
    // a long one back up and a shorter one down again.
    const struct {
        const char* name;
        TreeItem* row;
    } pages[] = {
        {"middle", item(chains[20][4])},
        {"last", item(chains[39][4])},
        {"top", item(chains[0][0])},
        {"deep", item(chains[10][3])},
    };
    for (const auto& page : pages) {
        ASSERT_NE(page.row, nullptr) << page.name;
        explorer->EnsureVisible(page.row);
        // Paints only what the scrolling itself made invalid. A Refresh or a wait before the
        // screenshot could add a second paint and hide rows the first one left wrong.
        explorer->Update();
        const wxImage once = shownRows(*explorer, std::string("explorer-scrolled-") + page.name);
        // The row's place in the whole tree less the scrolled distance gives its place in the
        // view: a row at 1000 with 700 scrolled away stands at 300. It has to fit with its full
        // height, so a row cut off at either edge fails.
        const int top = page.row->getY() - panel->getScrollY();
        EXPECT_GE(top, 0) << page.name;
        EXPECT_LE(top + page.row->getHeight(), panel->GetClientSize().y) << page.name;

        // Repaints the whole explorer at the same scroll position, which gives the picture to
        // compare with.
        explorer->Refresh(false);
        explorer->Update();
        wxUtils::test::settleFor(100);
        const wxImage full = shownRows(*explorer, std::string("explorer-repainted-") + page.name);
        // The comparison below takes its length from the first picture, so the sizes have to agree
        // or it would read past the end of the second.
        ASSERT_EQ(once.GetSize(), full.GetSize());
        // wxImage stores three bytes per pixel, so the width times the height times 3 covers the
        // whole picture. The width is widened first so that the product is computed as
        // std::size_t.
        EXPECT_EQ(std::memcmp(once.GetData(), full.GetData(), std::size_t(once.GetWidth()) * once.GetHeight() * 3), 0)
            << page.name << ": the scrolling paint showed other rows than a full repaint";
    }
}

} // namespace SceneExplorerTest
