// The group editors: trees that mirror the scene's group trees, their
// columns per kind, flags, colours, focus, context menus and activation,
// every edit one undo step; driven with real input where a user clicks.
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XObjectGroup.h"
#include "core/objects/XSelection.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverXML.h"
#include "database/streams/FileInputStream.h"
#include "database/streams/FileOutputStream.h"
#include "editors/groups/GroupTreeItemTypes.h"
#include "editors/groups/XGroupEditors.h"
#include "editors/tests/EditorFixture.h"
#include "framework/layouts/LayoutManager.h"
#include "platform/kqutils/StringUtils.h"
#include "widgets/menus/KQMenu.h"
#include "widgets/tests/GuiHarness.h"

#include <wx/frame.h>
#include <wx/sizer.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ObjectGroupEditorTest {

using KQX::XObject;
using KQX::XObjectGroup;
using KQXUI::XObjectGroupEditor;
using wxUtils::TreeItem;
namespace gui = wxUtils::test;

/// The protected tree operations opened for the tests.
template <class Editor>
class Probe : public Editor {
public:
    using Editor::Editor;
    using Editor::createTreeItems;
    using Editor::doReload;
};

// Three group editors stand side by side in one frame over the same scene. Tests change the scene
// or send an editor events, then compare the trees with the scene. SetUp makes the empty trees,
// buildDisplayTree fills the display kind, and the static helpers turn items and menus into short
// strings.
class ObjectGroupEditorTest : public KQXUI::test::EditorFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the editors below are constructed over its scene;
        // TearDown goes the opposite way.
        EditorFixture::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "groups", wxPoint(40, 40), wxSize(420, 360));
        // The sizer must be set before the first add(), which appends each editor to it.
        frame->SetSizer(new wxBoxSizer(wxHORIZONTAL));
        display = add(new Probe<KQXUI::XDisplayGroupEditor>(scene()));
        collision = add(new Probe<KQXUI::XCollisionGroupEditor>(scene()));
        selection = add(new Probe<KQXUI::XSelectionGroupEditor>(scene()));
        // The frame is not shown yet, so the sizer is run by hand to give the editors their sizes.
        frame->Layout();
        // The probes are three unrelated class types, so the casts to the common base let one list
        // hold them.
        for (XObjectGroupEditor* editor : {static_cast<XObjectGroupEditor*>(display),
                                           static_cast<XObjectGroupEditor*>(collision),
                                           static_cast<XObjectGroupEditor*>(selection)})
            editor->Reload();
    }
    void TearDown() override
    {
        frame->Destroy(); // deletes the editors' windows
        // Destroy only queues a frame for deletion, so pending events have to run here for the
        // windows to go before the base fixture ends.
        gui::settleFor(0);
        EditorFixture::TearDown();
    }
    // Returns the editor under its own type so that the fields keep access to what Probe opens. A
    // failed Create is an EXPECT because ASSERT cannot be used in a function that returns a value.
    template <class Editor>
    Editor* add(Editor* editor)
    {
        EXPECT_TRUE(editor->Create(frame, nullptr));
        frame->GetSizer()->Add(editor, 1, wxEXPAND);
        return editor;
    }

    // Asked from the scene on each call, so it is also right after newScene() has replaced the
    // scene.
    XObjectGroup displayRoot() { return scene().DisplayGroups(); }
    /// Labels of the item and its descendants, nested: "a(b,c(d))".
    static std::string shape(const TreeItem* item)
    {
        // A missing item gives "-", which differs from the empty string that the editor overload
        // gives for an empty tree.
        if (!item)
            return "-";
        std::string text(item->GetLabel().utf8_str());
        // A separator reads "--" whatever its label is, so the expected strings need not know that
        // label.
        if (item->IsSeparator())
            text = "--";
        if (item->GetChildCount() == 0)
            return text;
        text += "(";
        // Children are written in tree order, so a comparison of shapes also checks the order of
        // siblings.
        for (int i = 0; i < item->GetChildCount(); ++i)
            text += (i ? "," : "") + shape(item->GetChild(i));
        return text + ")";
    }
    static std::string shape(const XObjectGroupEditor& editor)
    {
        // The control's own root is skipped: its first child is the item of the scene's root
        // group.
        return editor.GetRoot()->GetChildCount() ? shape(editor.GetRoot()->GetChild(0)) : "";
    }
    static std::string typeOf(const TreeItem* item)
    {
        // A null item and an item of another class both fail the cast and give "-".
        const auto* navigator = dynamic_cast<const wxUtils::NavigatorTreeItem*>(item);
        return navigator ? std::string(navigator->getItemType()->getTypeName().utf8_str()) : "-";
    }
    /// The check states of columns 1 to 4, e.g. "2032".
    static std::string boxes(const TreeItem* item)
    {
        std::string out;
        // The first digit is column 1, so the "V" box is the second digit. As the tests use them,
        // 0 is no box, 1 unchecked, 2 checked and 3 indeterminate: "2122" is an item with only "V"
        // unchecked.
        for (int column = 1; column <= 4; ++column)
            out += char('0' + item->getColumnCheckboxState(column));
        return out;
    }
    static std::vector<std::string> entries(const wxUtils::KQMenu& menu)
    {
        std::vector<std::string> out;
        // Separators are kept as "--" so that one comparison covers the entries, their order and
        // their grouping.
        for (const wxUtils::KQMenuItem* entry : menu.getMenuItems())
            out.push_back(entry->isSeparator() ? "--" : std::string(entry->getText().utf8_str()));
        return out;
    }
    /// Runs a menu command on `on` (or on the focus item as it is).
    void runCommand(XObjectGroupEditor& editor, const XObjectGroup& on, XObjectGroupEditor::Command command,
                    bool focus = true)
    {
        // With focus false, `on` is not used at all and the command meets whatever focus an
        // earlier step left.
        if (focus)
            editor.SetFocusItem(editor.findTreeItemInMap(on));
        // The event goes straight to the editor without an open menu, and its handlers have run
        // when ProcessWindowEvent returns, so tests can check the result on the next line.
        wxCommandEvent event(wxEVT_MENU, editor.commandId(command));
        event.SetEventObject(&editor);
        editor.ProcessWindowEvent(event);
    }
    /// The screen point of a cell of an item's row.
    static wxPoint cellPoint(const XObjectGroupEditor& editor, const TreeItem& item, int column)
    {
        const wxUtils::KQScrollPanel* panel = editor.getScrollablePanel();
        // The name column is aimed 4 pixels into the text, because its text start moves with the
        // item's depth; other columns are hit in the middle.
        const int x = column == XObjectGroupEditor::NameColumn
                          ? item.getTextX() + 4
                          : editor.getColumnOffsetX(column) + editor.getColumnWidth(column) / 2;
        // Item positions are in the scrolled content, so they are turned into client and then
        // screen coordinates, which the mouse simulator needs.
        return panel->ClientToScreen(panel->logicalToClient(wxPoint(x, item.getY() + item.getHeight() / 2)));
    }
    void showAndSettle()
    {
        // Simulated mouse input goes to whatever is on the screen, so the frame is shown, raised
        // and given time before cells are clicked.
        frame->Show();
        frame->Raise();
        gui::settleFor(300);
    }
    /// A folder "legs" with groups "left" and "right", a group "arms" and a
    /// separator under the display root, made in one change.
    void buildDisplayTree()
    {
        // The block closes when the function returns, so tests look up tree items only after the
        // call.
        KQX::XChangeBlock block(scene(), L"groups");
        XObjectGroup root = displayRoot();
        legs = root.CreateChildFolder(L"legs");
        left = legs.CreateChildGroup(L"left");
        // Called on a group, not a folder, this puts the new one beside left, right after it. A
        // folder puts a new child first, so the calls here give left; left,right; arms,left,right;
        // and at last --,arms,left,right inside legs.
        right = left.CreateChildGroup(L"right");
        arms = legs.CreateChildGroup(L"arms");
        separator = legs.CreateChildSeparator();
        // Focused groups are what the tree shows as selected, so clearing them lets each test
        // start without a selection.
        root.ClearFocusGroups();
    }
    std::vector<std::wstring> selectedNames()
    {
        KQutils::Vector<XObject> objects;
        scene().Selection().Objects(objects);
        std::vector<std::wstring> names;
        for (const XObject& object : objects)
            names.push_back(object.Name());
        return names;
    }

    // The frame owns the editors as child windows, so the three pointers below are good only until
    // TearDown destroys it.
    wxFrame* frame = nullptr;
    Probe<KQXUI::XDisplayGroupEditor>* display = nullptr;
    Probe<KQXUI::XCollisionGroupEditor>* collision = nullptr;
    Probe<KQXUI::XSelectionGroupEditor>* selection = nullptr;
    // Empty until buildDisplayTree has run. They refer to groups in the scene, not to tree items,
    // so they stay usable when a tree is rebuilt.
    XObjectGroup legs, left, right, arms, separator;
};

TEST_F(ObjectGroupEditorTest, EachKindShowsTheColumnsItsPolicyDrives)
{
    // One row per editor, so that all three kinds go through the same checks.
    struct Row {
        const XObjectGroupEditor* editor;
        const char* shownHeaders; // the headers of the shown columns, "|"-joined
        std::wstring type;
    };
    // The rows are the program's own three editors over a new scene.
    const Row rows[] = {{collision, "|A|V|Name", L"CollisionGroup"},
                        {display, "|V|S|E|Name", L"DisplayGroup"},
                        {selection, "|V|Name", L"SelectionGroup"}};
    for (const Row& row : rows) {
        std::string shown;
        for (unsigned column = 0; column < row.editor->getColumnCount(); ++column)
            if (row.editor->isColumnShown(column)) {
                wxString header;
                row.editor->getColumnHeaderText(column, header);
                // Column 0 adds no bar and each later shown column adds one, so an empty header in
                // column 0 leaves the leading bar: "", then "|A", "|V" and "|Name" make
                // "|A|V|Name".
                shown += (shown.empty() && column == 0 ? "" : "|") + std::string(header.utf8_str());
            }
        EXPECT_EQ(shown, row.shownHeaders) << std::string(row.type.begin(), row.type.end());
        EXPECT_EQ(row.editor->GroupType(), row.type);
        EXPECT_EQ(row.editor->getColumnWidth(0), 28);
        // The four box columns exist in each editor even where its policy hides them, so their
        // fixed width is checked for all four in every row.
        for (int column = 1; column <= 4; ++column) {
            EXPECT_EQ(row.editor->getColumnWidth(column), 20);
            EXPECT_FALSE(row.editor->getColumnAllowResize(column));
        }
        // Only the name column, which also carries the tree's expansion boxes and indents, may be
        // resized by the user.
        EXPECT_TRUE(row.editor->getColumnAllowResize(5));
        EXPECT_EQ(row.editor->getTreeControlColumnIndex(), 5);
        // A new scene: the root group alone, a folder.
        ASSERT_EQ(row.editor->GetRoot()->GetChildCount(), 1);
        EXPECT_EQ(typeOf(row.editor->GetRoot()->GetChild(0)), "ObjectGroupFolderType");
    }
    // Addresses are compared: the editor must hand out the one static policy of its class, not an
    // equal copy.
    EXPECT_EQ(&display->Policy(), &KQXUI::XDisplayGroupEditor::GroupPolicy);
}

TEST_F(ObjectGroupEditorTest, AGroupOfOneKindChangesOnlyItsOwnEditorAndALoadShowsTheLoadedGroups)
{
    // The other two trees are recorded before the change, since they must come out of it the same.
    const std::string collisionBefore = shape(*collision);
    const std::string selectionBefore = shape(*selection);
    buildDisplayTree();
    // The root's label is read from the scene rather than written into the expected strings.
    const std::string root(KQutils::wstringToString(displayRoot().Label().String()));
    // The four groups are siblings in legs, in the order that their creation left them.
    EXPECT_EQ(shape(*display), root + "(legs(--,arms,left,right))");
    EXPECT_EQ(typeOf(display->findTreeItemInMap(legs)), "ObjectGroupFolderType");
    EXPECT_EQ(typeOf(display->findTreeItemInMap(arms)), "ObjectGroupType");
    EXPECT_EQ(typeOf(display->findTreeItemInMap(separator)), "ObjectGroupSeparatorType");
    EXPECT_EQ(shape(*collision), collisionBefore);
    EXPECT_EQ(shape(*selection), selectionBefore);

    // Saved, replaced by a new scene, opened again: each tree shows the
    // scene it was loaded from.
    const std::wstring file = KQutils::stringToWstring(testing::TempDir()) + L"group-editor-scene.xml";
    {
        db::FileOutputStream stream(file, static_cast<db::FileOpenMode>(0), static_cast<db::OutputStreamEncoding>(1));
        db::SaverXML saver(stream, 0);
        ASSERT_TRUE(saver.save(scene().SceneGraph()));
        // The result is checked because a failed write may show only on closing, and the file must
        // be complete before it is read below.
        ASSERT_TRUE(stream.close());
    }
    // The group handles of the fixture belong to the scene replaced here, so from now on only
    // shapes are compared.
    newScene();
    // Just the root is left, which proves that the groups seen after the load come from the file.
    EXPECT_EQ(shape(*display), root);
    {
        // Clearing and loading share one block, so the editors need not follow the empty state
        // between them.
        KQX::XChangeBlock block(scene(), L"load");
        // Removes the new scene's own content, so that the loaded graph takes its place instead of
        // joining it.
        scene().SceneGraph()->Clear();
        db::FileInputStream stream(file, static_cast<db::FileOpenMode>(0));
        db::LoaderXML loader(stream, 0, nullptr);
        ASSERT_TRUE(loader.load(scene().SceneGraph()));
    }
    // Called after the block has closed, when the loaded graph is complete.
    scene().Open();
    // The input stream ended with the scope above; Windows would refuse to remove a file that is
    // still open.
    std::filesystem::remove(std::filesystem::path(file));
    EXPECT_EQ(shape(*display), root + "(legs(--,arms,left,right))");
    EXPECT_EQ(shape(*collision), collisionBefore);
    EXPECT_EQ(shape(*selection), selectionBefore);
}

TEST_F(ObjectGroupEditorTest, HiddenEditorsAndTransientChangesChangeNothing)
{
    VEK::LayoutManager layout;
    layout.init(frame);
    // A fourth editor is needed because the fixture's own were created without a layout, and only
    // a layout can report a window as hidden.
    auto* docked = new Probe<KQXUI::XDisplayGroupEditor>(scene());
    ASSERT_TRUE(docked->Create(frame, &layout));
    ASSERT_TRUE(layout.addWindow(docked, "Display Groups"));
    ASSERT_TRUE(layout.showWindow("Display Groups", true));
    // Filled while shown, so the tree holds a real state that the hidden phase could spoil.
    docked->Reload();
    ASSERT_TRUE(layout.showWindow("Display Groups", false));
    ASSERT_FALSE(docked->IsVisible());
    const std::string before = shape(*docked);
    buildDisplayTree();
    EXPECT_EQ(shape(*docked), before) << "hidden";
    // Even a direct notice of a loaded scene must leave a hidden tree as it is.
    docked->OnSceneLoaded(&scene());
    EXPECT_EQ(shape(*docked), before) << "hidden";

    ASSERT_TRUE(layout.showWindow("Display Groups", true));
    ASSERT_TRUE(docked->IsVisible());
    // The test reloads by hand, so it makes no claim about showing the window refreshing the tree.
    docked->Reload();
    const std::string shown = shape(*docked);
    // Shows that the new groups do change the shape, so the two equal results above came from
    // being hidden.
    EXPECT_NE(shown, before);
    {
        // The third argument makes the block transient. The group is really created in it, yet the
        // tree must not follow.
        KQX::XChangeBlock block(scene(), L"drag", true);
        displayRoot().CreateChildGroup(L"transient");
    }
    EXPECT_EQ(shape(*docked), shown) << "a transient change";
    // The layout is a local object while the frame lives on until TearDown, so it is ended here
    // before it goes out of scope.
    layout.term();
}

TEST_F(ObjectGroupEditorTest, FlagBoxesFollowOwnAndParentFlagsAndSeparatorsShowAColourOnly)
{
    buildDisplayTree();
    // Used only up to the first change below; after that the items are looked up again, since the
    // tree is rebuilt from the scene.
    TreeItem* legsItem = display->findTreeItemInMap(legs);
    // All four digits count, although the display editor hides column 1: a hidden column still has
    // a state.
    EXPECT_EQ(boxes(display->findTreeItemInMap(arms)), "2222");
    EXPECT_FALSE(legsItem->getColumnColour(0).IsOk()) << "a folder has no colour";
    EXPECT_EQ(boxes(legsItem), "2222");
    EXPECT_EQ(boxes(display->findTreeItemInMap(separator)), "0000");
    const KQX::XColour colour = separator.GroupColour();
    // Channels run from 0 to 1 and are cut off, not rounded, when scaled: 0.5 gives 127.
    EXPECT_EQ(display->findTreeItemInMap(separator)->getColumnColour(0),
              wxColour(int(colour.Red * 255.0f), int(colour.Green * 255.0f), int(colour.Blue * 255.0f)));

    {
        // Each change has its own scope, so it is closed before the next one starts and before the
        // boxes are read.
        KQX::XChangeBlock block(scene(), L"hide arms");
        arms.IsVisible().SetBoolean(false);
    }
    {
        KQX::XChangeBlock block(scene(), L"hide legs");
        legs.IsVisible().SetBoolean(false);
    }
    // The folder's own box unchecked; its visible children indeterminate,
    // an invisible child stays unchecked; their own flags are untouched.
    EXPECT_EQ(boxes(display->findTreeItemInMap(legs)), "2122");
    EXPECT_EQ(boxes(display->findTreeItemInMap(left)), "2322");
    EXPECT_EQ(boxes(display->findTreeItemInMap(arms)), "2122");
    EXPECT_TRUE(left.IsVisible().Boolean());
}

TEST_F(ObjectGroupEditorTest, ClickingABoxOrEditingAColourIsOneStepAndAColourKeepsItsAlpha)
{
    buildDisplayTree();
    showAndSettle();
    TreeItem* leftItem = display->findTreeItemInMap(left);
    // The item is dereferenced later, so a failed lookup has to stop the test.
    ASSERT_NE(leftItem, nullptr);
    // Both left and right selected: one click on left's "V" hides both.
    display->SetSelection({leftItem, display->findTreeItemInMap(right)});
    gui::settleFor(100);
    // Read after the selection, because selecting is an undo step of its own.
    const int steps = undoSteps();
    gui::UserInput input;
    // The item is looked up again instead of using leftItem, which a rebuild after the selection
    // may have replaced.
    input.simulator().MouseMove(cellPoint(*display, *display->findTreeItemInMap(left),
                                          XObjectGroupEditor::IsVisibleColumn));
    // The pause lets the move arrive first, so that the click lands on the box.
    gui::settleFor(100);
    input.simulator().MouseClick();
    gui::settleFor(300);
    EXPECT_FALSE(left.IsVisible().Boolean());
    EXPECT_FALSE(right.IsVisible().Boolean());
    EXPECT_TRUE(arms.IsVisible().Boolean());
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(boxes(display->findTreeItemInMap(left)), "2122") << "rebuilt from the scene";
    // One undo brings back both flags, which proves that the two edits share a step.
    scene().Undo();
    EXPECT_TRUE(left.IsVisible().Boolean());
    EXPECT_TRUE(right.IsVisible().Boolean());

    // A picked colour, as the swatch's editor leaves it, is stored opaque.
    TreeItem* armsItem = display->findTreeItemInMap(arms);
    // The colour is put on the item first, because the event names just the item and the column
    // and the handler has to read the colour from there.
    armsItem->setColumnColour(0, wxColour(255, 0, 51));
    wxUtils::TreeEvent picked(wxUtils::wxUTILS_EVT_TREE_COLOUR_SWATCH_CHANGED, display->GetId());
    picked.SetItem(armsItem);
    picked.setColumn(0);
    const int beforeColour = undoSteps();
    display->ProcessWindowEvent(picked);
    gui::settleFor(50);
    const KQX::XColour stored = arms.GroupColour();
    // Bytes are divided by 255: 255 gives 1, 0 gives 0 and 51 gives 0.2.
    EXPECT_FLOAT_EQ(stored.Red, 1.0f);
    EXPECT_FLOAT_EQ(stored.Green, 0.0f);
    EXPECT_FLOAT_EQ(stored.Blue, 0.2f);
    EXPECT_FLOAT_EQ(stored.Alpha, 1.0f);
    EXPECT_EQ(undoSteps(), beforeColour + 1);
}

TEST_F(ObjectGroupEditorTest, TheTreeSelectionIsTheGroupsFocusBothWays)
{
    buildDisplayTree();
    const int steps = undoSteps();
    // Two items selected in one call have to cost a single undo step, not one for each.
    display->SetSelection({display->findTreeItemInMap(arms), display->findTreeItemInMap(left)});
    EXPECT_EQ(undoSteps(), steps + 1);
    KQutils::Vector<XObject> focused;
    displayRoot().FocusGroups(focused);
    std::vector<std::wstring> labels;
    for (const XObject& group : focused)
        labels.push_back(XObjectGroup(group).Label().String());
    // Sorted because the order of the focused groups is not part of what is checked.
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"arms", L"left"}));

    // A reload makes the items anew, so the selection can only return from the focus kept in the
    // scene.
    display->Reload();
    std::vector<std::string> selected;
    for (const TreeItem* item : display->GetSelection())
        selected.emplace_back(item->GetLabel().utf8_str());
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<std::string>{"arms", "left"})) << "kept over a reload";
}

TEST_F(ObjectGroupEditorTest, TypeNamesReadAsWords)
{
    // A space goes between a small letter and a capital after it: "DisplayGroup" splits at y-G,
    // while "IKHandle" has only capitals before its H and stays whole. Names of one and no letters
    // cover the ends.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"DisplayGroup", L"Display Group"}, {L"IKHandle", L"IKHandle"}, {L"CollisionGroup", L"Collision Group"},
        {L"X", L"X"},                         {L"", L""},                 {L"lowerCase", L"lower Case"}};
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(XObjectGroupEditor::convertToDisplayName(name), shown) << KQutils::wstringToString(name);
    buildDisplayTree();
    // The words follow the kind of group, not the label given to it, and a separator is worded
    // like a group. The number is not the place among siblings: arms is at index 1 in legs but
    // reads 3.
    EXPECT_EQ(display->getGroupLabel(legs), L"Folder 1");
    EXPECT_EQ(display->getGroupLabel(arms), L"Display Group 3");
    EXPECT_EQ(display->getGroupLabel(separator), L"Display Group 0");
}

TEST_F(ObjectGroupEditorTest, TheContextMenuOffersWhatTheItemsKindAllows)
{
    buildDisplayTree();
    // Each display menu starts with these creation entries; the cases list only what follows them.
    const std::vector<std::string> creation{"--", "New Display Group", "New Folder", "New Separator"};
    const auto with = [&](std::vector<std::string> rest) {
        std::vector<std::string> all = creation;
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    // The root cannot be moved, renamed or deleted, a folder has no item commands, and a separator
    // has neither a name to edit nor objects to select.
    const std::pair<XObjectGroup, std::vector<std::string>> cases[] = {
        {displayRoot(), with({"--", "Select"})},
        {legs, with({"--", "Move Up", "Move Down", "--", "Rename", "Delete", "--", "Select"})},
        {arms, with({"--", "Move Up", "Move Down", "--", "Rename", "Delete", "--", "Add Selected Items",
                     "Remove Selected Items", "Clear Items", "--", "Select"})},
        {separator, with({"--", "Move Up", "Move Down", "--", "Delete"})},
    };
    // The menu's group stays the focus over a rebuild before the choice
    // (the right click's selection change rebuilds the tree).
    display->showContextMenu(display->findTreeItemInMap(legs), wxPoint(5, 5));
    display->Reload();
    // The empty group is ignored because focus is false, so the new folder lands in legs only if
    // the menu's focus outlived the reload.
    runCommand(*display, XObjectGroup(), XObjectGroupEditor::NewFolderCommand, false);
    // Four children from buildDisplayTree and the new one.
    EXPECT_EQ(legs.ChildGroupCount(), 5) << "a folder made inside legs";
    for (const auto& [group, expected] : cases) {
        // Items are looked up in each round, because the folder made above has changed the tree.
        display->showContextMenu(display->findTreeItemInMap(group), wxPoint(5, 5));
        ASSERT_NE(display->lastContextMenu(), nullptr);
        EXPECT_EQ(entries(*display->lastContextMenu()), expected) << KQutils::wstringToString(group.Label().String());
        EXPECT_EQ(display->GetFocusItem(), display->findTreeItemInMap(group));
    }
    collision->showContextMenu(collision->GetRoot()->GetChild(0), wxPoint(5, 5));
    // Entry 0 is the leading separator, so entry 1 is the first command, worded after the editor's
    // own kind.
    EXPECT_EQ(entries(*collision->lastContextMenu())[1], "New Collision Group");
}

TEST_F(ObjectGroupEditorTest, CommandsEditTheFocusedOrSelectedGroupsInOneStepEach)
{
    buildDisplayTree();
    const XObject a = make(L"Joint", L"a");
    const XObject b = make(L"Joint", L"b");
    select({a, b});
    display->SetSelection({display->findTreeItemInMap(arms)});

    // Counted after the objects, the scene selection and the tree selection are in place, so that
    // only the commands add to it.
    int steps = undoSteps();
    runCommand(*display, arms, XObjectGroupEditor::AddSelectedItemsCommand);
    EXPECT_EQ(arms.ObjectCount(), 2);
    EXPECT_EQ(undoSteps(), ++steps);
    select({b});
    // Read again, since the scene selection has just been changed outside the commands.
    steps = undoSteps();
    // Only b is selected, so a stays in arms and is what the next command must select.
    runCommand(*display, arms, XObjectGroupEditor::RemoveSelectedItemsCommand);
    EXPECT_EQ(arms.ObjectCount(), 1);
    EXPECT_EQ(undoSteps(), ++steps);
    runCommand(*display, arms, XObjectGroupEditor::SelectCommand);
    EXPECT_EQ(selectedNames(), (std::vector<std::wstring>{L"a"}));
    // The count rises by exactly one without being read again, so moving the focus in runCommand
    // costs no step.
    EXPECT_EQ(undoSteps(), ++steps);
    runCommand(*display, arms, XObjectGroupEditor::ClearItemsCommand);
    EXPECT_EQ(arms.ObjectCount(), 0);
    EXPECT_EQ(undoSteps(), ++steps);

    // A new group goes into the focused group's folder, after it; the tree
    // follows.
    runCommand(*display, arms, XObjectGroupEditor::NewGroupCommand);
    EXPECT_EQ(legs.ChildGroupCount(), 5);
    // The separator is at 0 and arms stays at 1, so the new group went in behind it at 2.
    EXPECT_EQ(legs.ChildGroupIndex(arms), 1);
    EXPECT_EQ(display->findTreeItemInMap(legs)->GetChildCount(), 5);
    runCommand(*display, arms, XObjectGroupEditor::MoveUpCommand);
    // One step up swaps arms with the separator, from 1 to 0.
    EXPECT_EQ(legs.ChildGroupIndex(arms), 0);
    EXPECT_EQ(display->findTreeItemInMap(legs)->GetChild(0)->GetLabel(), "arms");

    display->SetSelection({display->findTreeItemInMap(arms), display->findTreeItemInMap(separator)});
    steps = undoSteps();
    // The focused group is part of the selection, so the command takes both selected groups: five
    // children become three.
    runCommand(*display, arms, XObjectGroupEditor::DeleteCommand);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(legs.ChildGroupCount(), 3);
    // The handle of a deleted group may still be looked up and finds nothing.
    EXPECT_EQ(display->findTreeItemInMap(arms), nullptr);
}

TEST_F(ObjectGroupEditorTest, RenamingToNothingKeepsTheLabel)
{
    buildDisplayTree();
    display->SetFocusItem(display->findTreeItemInMap(arms));
    // The order matters: the empty text has to leave "arms" before "hands" replaces it.
    for (const auto& [typed, kept] : {std::pair{"", "arms"}, std::pair{"hands", "hands"}}) {
        wxUtils::TreeEvent end(wxUtils::wxUTILS_EVT_TREE_END_LABEL_EDIT, display->GetId());
        // Looked up in each round, since a rename may rebuild the items.
        end.SetItem(display->findTreeItemInMap(arms));
        end.SetLabel(typed);
        display->ProcessWindowEvent(end);
        EXPECT_EQ(arms.Label().String(), KQutils::stringToWstring(kept));
        EXPECT_EQ(display->findTreeItemInMap(arms)->GetLabel(), kept);
    }
}

TEST_F(ObjectGroupEditorTest, DoubleClickingAGroupSelectsItsObjectsAndAFolderOnlyToggles)
{
    buildDisplayTree();
    const XObject a = make(L"Joint", L"a");
    const XObject b = make(L"Joint", L"b");
    const XObject c = make(L"Joint", L"c");
    {
        KQX::XChangeBlock block(scene(), L"fill");
        arms.AddObject(a, KQXUI::XDisplayGroupEditor::GroupPolicy);
        arms.AddObject(b, KQXUI::XDisplayGroupEditor::GroupPolicy);
    }
    // c is not in arms, so the check below fails unless the double click replaces the scene
    // selection.
    select({c});
    // arms is selected beforehand, so the press of the double click changes no focus and the whole
    // gesture costs one step.
    display->SetSelection({display->findTreeItemInMap(arms)});
    showAndSettle();
    gui::saveScreenshot("group-editors");

    const int steps = undoSteps();
    gui::UserInput input;
    input.simulator().MouseMove(cellPoint(*display, *display->findTreeItemInMap(arms), XObjectGroupEditor::NameColumn));
    gui::settleFor(100);
    input.simulator().MouseDblClick();
    gui::settleFor(300);
    EXPECT_EQ(selectedNames(), (std::vector<std::wstring>{L"a", L"b"}));
    ASSERT_EQ(display->GetSelection().size(), 1u);
    EXPECT_EQ(display->GetSelection().front()->GetLabel(), "arms") << "the tree selection stays";
    EXPECT_EQ(undoSteps(), steps + 1);

    const int beforeFolder = undoSteps();
    TreeItem* legsItem = display->findTreeItemInMap(legs);
    // The double click toggles, so the folder has to start open for it to end closed.
    ASSERT_TRUE(legsItem->IsExpanded());
    input.simulator().MouseMove(cellPoint(*display, *legsItem, XObjectGroupEditor::NameColumn));
    gui::settleFor(100);
    input.simulator().MouseDblClick();
    gui::settleFor(300);
    EXPECT_FALSE(display->findTreeItemInMap(legs)->IsExpanded());
    EXPECT_FALSE(legs.IsExpanded().Boolean()) << "kept in the group, as the expansion box does";
    EXPECT_EQ(selectedNames(), (std::vector<std::wstring>{L"a", L"b"})) << "the scene selection stays";
    // Unlike arms, legs was not selected before, so its first press adds a step.
    EXPECT_EQ(undoSteps(), beforeFolder + 2) << "the press's focus step and the expansion";
}

} // namespace ObjectGroupEditorTest
