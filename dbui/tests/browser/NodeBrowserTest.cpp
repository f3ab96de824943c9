// The node browser: the tree's context menu by item (a table), copying to
// the right-clicked node's parent in one step, dynamic attributes, the
// "Create" entries kept apart from the fixed commands, loading and saving
// with their messages, Delete, and a real click showing the node in the
// inspector.

#include "database/attributes/DoubleAttribute.h"
#include "database/base/ProductIdentity.h"
#include "database/changes/Database.h"
#include "database/nodes/NodeContainer.h"
#include "database/nodes/Registry.h"
#include "dbui/browser/NodeBrowser.h"
#include "dbui/browser/NodeBrowserTreeControl.h"
#include "dbui/browser/NodeInspector.h"
#include "dbui/tests/widgets/WidgetFixture.h"
#include "widgets/menus/KQMenu.h"
#include "widgets/views/KQScrollPanel.h"
#include "widgets/windows/KQMessageBox.h"

#include <wx/filename.h>

#include <filesystem>
#include <fstream>

namespace dbui::test {
namespace node_browser_test {

using wxUtils::TreeItem;
using Texts = std::vector<wxString>;

/// The browser's tree with the file dialog answered by the test.
class AnsweredTree : public NodeBrowserTreeControl {
public:
    using NodeBrowserTreeControl::NodeBrowserTreeControl;
    // Set by a test before it runs a load or save command; the path is handed over as if picked in
    // the dialog.
    std::wstring answer;
    wxString askedCaption;

protected:
    // Replaces the dialog for both loading and saving, so no modal window blocks the test. The
    // caption is kept to show which command asked.
    std::wstring chooseFile(const wxString& caption, const wxString&, bool) override
    {
        askedCaption = caption;
        return answer;
    }
};

/// Records every message box and answers OK.
class RecordingSink : public wxUtils::MessageBoxSink {
public:
    int show(const wxUtils::MessageBoxRequest& request) override
    {
        // Caption and text are joined, as in "Load from file: Load failed", so one comparison
        // checks both.
        shown.push_back(request.caption + ": " + request.text);
        return 4;
    }
    Texts shown;
};

// Adds to the widget fixture a tree that needs no dialogs, recorded message boxes, and helpers
// that build a context menu and run its entries by text. The product identity and the temporary
// folder are undone in the destructor.
class NodeBrowserTest : public WidgetFixture {
protected:
    NodeBrowserTest() : sinkScope(sink)
    {
        // The identity the program gives the database library at start-up;
        // XML files carry it and loads compare it.
        previousProduct = db::getProductID();
        previousVersion = db::getProductVersion();
        db::setProductIdentity(L"kalvora", L"1.0");
    }
    // The identity is set through global functions and would carry over into other tests, so the
    // earlier one is put back. Removing the folder is no error when a test never created it.
    ~NodeBrowserTest() override
    {
        db::setProductIdentity(previousProduct, previousVersion);
        std::filesystem::remove_all(folder);
    }

    // The result is dereferenced unchecked, so the node must have a "Children" container.
    static db::NodeContainer& children(db::Node& node) { return *attr(node, L"Children").asNodeContainer(); }
    // The node is made first and then joins the parent's container. The pointer returned is the
    // key for finding its tree item with getItem. Adding is not wrapped in a change block, so
    // tests that count steps clear the history afterwards.
    db::Node* addChild(db::Node& parent, const std::wstring& name)
    {
        db::Node* child = thingDef.makeNode(name, nullptr, false);
        children(parent).add(child);
        return child;
    }
    // The tree belongs to the fixture's window. Expanding everything makes nested nodes visible,
    // so that their labels have a place to click.
    AnsweredTree& makeTree(db::Database& shown)
    {
        auto* tree = new AnsweredTree(panel, wxID_ANY, wxDefaultPosition, wxSize(400, 300));
        tree->setDatabase(&shown);
        tree->ExpandAll(tree->GetRoot());
        place(*tree, 1);
        return *tree;
    }
    // Builds the menu without opening it. An entry that has no text comes back as an empty string.
    static Texts menuTexts(AnsweredTree& tree, TreeItem* item)
    {
        wxUtils::KQMenu menu(-1);
        tree.buildContextMenu(menu, item);
        Texts texts;
        for (wxUtils::KQMenuItem* entry : menu.getMenuItems())
            texts.push_back(entry->getText());
        return texts;
    }
    /// Builds the item's menu and runs the entry of that text (in a sub-menu when given).
    static void choose(AnsweredTree& tree, TreeItem* item, const wxString& text, const wxString& subMenu = {})
    {
        wxUtils::KQMenu menu(-1);
        // Building the menu also records the item as the tree's context item, so this must come
        // just before runCommand, which is given nothing but the entry's id.
        tree.buildContextMenu(menu, item);
        wxUtils::KQMenu* holder = &menu;
        if (!subMenu.empty()) {
            wxUtils::KQMenuItem* sub = menu.findItemByText(subMenu, false);
            // A failed ASSERT returns from this helper only; the calling test goes on and fails
            // again in its own checks.
            ASSERT_NE(sub, nullptr) << subMenu;
            holder = sub->getSubMenu();
        }
        wxUtils::KQMenuItem* entry = holder->findItemByText(text, false);
        ASSERT_NE(entry, nullptr) << text;
        tree.runCommand(entry->getID());
    }
    // The container is named by the caller because it differs by node: "Nodes" on the database
    // root, "Children" on the nodes below it. The names come in container order.
    static Texts childNames(db::Node& node, const std::wstring& container)
    {
        Texts names;
        db::NodeContainer& nodes = *attr(node, container).asNodeContainer();
        for (unsigned i = 0; i < nodes.getAttributeCount(); ++i)
            names.push_back(nodes.getAttribute(i)->getName());
        return names;
    }
    std::wstring path(const std::string& name) const { return (folder / name).wstring(); }

    std::wstring previousProduct;
    std::wstring previousVersion;
    // Must stay declared before sinkScope, which is constructed with it: members are destroyed in
    // reverse order, so the sink outlives the scope that uses it.
    RecordingSink sink;
    wxUtils::ScopedMessageBoxSink sinkScope;
    // The process id keeps test runs at the same time out of each other's files. This only forms
    // the path; the loading and saving test creates the folder.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("kalvora-node-browser-" + std::to_string(::getpid()));
};

TEST_F(NodeBrowserTest, TheContextMenuOffersWhatTheItemAllows)
{
    AnsweredTree& tree = makeTree(database);
    TreeItem* root = tree.GetRoot();
    const Texts rootMenu = menuTexts(tree, root);
    // The "Create" sub-menu is named after the container it fills: "Create Nodes" on the root,
    // "Create Children" on A.
    for (const wxString entry : {"Load From File", "Save As &XML", "Save As &Binary", "Add Dynamic Attribute",
                                 "Create Nodes", "Copy database path to clipboard"})
        EXPECT_NE(std::find(rootMenu.begin(), rootMenu.end(), entry), rootMenu.end()) << entry;
    // The root stands for the database itself, so it offers no command that deletes, copies or
    // renames a node.
    for (const wxString entry : {"&Delete", "&Copy", "&Rename"})
        EXPECT_EQ(std::find(rootMenu.begin(), rootMenu.end(), entry), rootMenu.end()) << entry;

    tree.SelectExclusively(tree.getItem(a));
    const Texts nodeMenu = menuTexts(tree, tree.getItem(a));
    EXPECT_EQ(Texts(nodeMenu.begin(), nodeMenu.begin() + 3), (Texts{"&Delete", "&Copy", "&Rename"}));
    EXPECT_EQ(std::find(nodeMenu.begin(), nodeMenu.end(), "Load From File"), nodeMenu.end());
    EXPECT_NE(std::find(nodeMenu.begin(), nodeMenu.end(), "Create Children"), nodeMenu.end());
    // A is still selected from above, which is why "&Rename" is offered although no item was
    // clicked.
    EXPECT_EQ(menuTexts(tree, nullptr), (Texts{"&Rename", ""})) << "empty space, one item selected";
    EXPECT_EQ(tree.getContextItem(), nullptr);
}

TEST_F(NodeBrowserTest, CopyPutsEveryCopyUnderTheClickedNodesParentInOneStep)
{
    db::Node* x = addChild(*a, L"x");
    // Adding x must not count, as the copy is expected to be the only step.
    database.clearUndoHistory();
    AnsweredTree& tree = makeTree(database);
    tree.SelectExclusively(tree.getItem(x));
    tree.Select(tree.getItem(c), true); // different parents
    // B is clicked but not selected. The selection, x and C, decides what is copied, while B only
    // decides where the copies go.
    choose(tree, tree.getItem(b), "&Copy");
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(lastUndo(), L"Copy nodes");
    const Texts top = childNames(database, L"Nodes");
    // A, B and C plus two copies make five. The copy of x does not go to its own parent, so A
    // still has one child.
    ASSERT_EQ(top.size(), 5u) << "both copies beside B";
    EXPECT_EQ(childNames(*a, L"Children"), (Texts{"x"}));
    EXPECT_EQ(tree.GetRoot()->GetChildCount(), 5);
    // One undo must remove both copies, since they were made in a single step.
    database.undo();
    EXPECT_EQ(childNames(database, L"Nodes"), (Texts{"A", "B", "C"}));
}

TEST_F(NodeBrowserTest, ARealRightClickOffersTheMenuAndCopyRunsFromIt)
{
    db::Node* x = addChild(*a, L"x");
    database.clearUndoHistory();
    AnsweredTree& tree = makeTree(database);
    // The click points come from label rectangles, so the tree is painted and given time to settle
    // before they are read.
    tree.Refresh(false);
    tree.Update();
    wxUtils::test::settleFor(100);
    // Aims 4 pixels inside the left edge of the label at half its height: a label at (20, 40) that
    // is 16 high gives (24, 48).
    const auto pointOf = [&](db::Node* node) {
        const wxRect label = tree.getItem(node)->GetLabelBoundingRect();
        return wxPoint(label.x + 4, label.y + label.height / 2);
    };
    rightClick(*tree.getScrollablePanel(), pointOf(&database));
    const Texts rootMenu = shownMenuTexts(tree);
    EXPECT_NE(std::find(rootMenu.begin(), rootMenu.end(), "Load From File"), rootMenu.end());
    EXPECT_EQ(std::find(rootMenu.begin(), rootMenu.end(), "&Delete"), rootMenu.end());
    // Closes the first menu, so that the next right click reaches the tree.
    pressKey(WXK_ESCAPE);

    tree.SelectExclusively(tree.getItem(x));
    tree.Select(tree.getItem(c), true);
    rightClick(*tree.getScrollablePanel(), pointOf(c)); // a selected item: the selection stays
    wxUtils::test::saveScreenshot("node-browser-context-menu");
    const Texts nodeMenu = shownMenuTexts(tree);
    ASSERT_FALSE(nodeMenu.empty());
    EXPECT_EQ(nodeMenu.front(), "&Delete");
    chooseMenuItem(tree, "&Copy");
    wxUtils::test::settleFor(100);
    // C sits directly under the root, so the copy of x lands there too: three nodes plus two
    // copies.
    EXPECT_EQ(childNames(database, L"Nodes").size(), 5u) << "both copies beside C";
    EXPECT_EQ(childNames(*a, L"Children"), (Texts{"x"}));
    EXPECT_EQ(lastUndo(), L"Copy nodes");
}

TEST_F(NodeBrowserTest, DynamicAttributesAndCreateEntriesAddToTheNode)
{
    AnsweredTree& tree = makeTree(database);
    choose(tree, tree.getItem(a), "Double", "Add Dynamic Attribute");
    // The attribute's name is "Dynamic" plus the menu text without its spaces, so "Int Array"
    // below gives "DynamicIntArray".
    db::Attribute* added = a->findAttribute(L"DynamicDouble");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->getAttributeType(), db::AT_DOUBLE);
    EXPECT_EQ(added->asDouble()->getValue(), 0.0);
    choose(tree, tree.getItem(a), "Int Array", "Add Dynamic Attribute");
    EXPECT_NE(a->findAttribute(L"DynamicIntArray"), nullptr);

    // A node type whose TypeID is the id of "&Delete": its entry creates, it never deletes.
    wxUtils::KQMenu menu(-1);
    tree.buildContextMenu(menu, tree.getItem(a));
    // The id is taken from a built menu, so the clash holds whatever number the command has.
    const int deleteId = menu.findItemByText("&Delete", false)->getID();
    db::test::TestNodeDef clash(deleteId, L"Clash");
    // The registry is shared by the whole process and clash is a local variable, so the definition
    // is unregistered again below. choose builds a new menu, which therefore includes the new
    // type.
    db::Registry::getInstance().registerNodeDef(clash, L"test", L"Clash");
    // Delete works on the selection. With B selected, an entry mistaken for "&Delete" would remove
    // B and show in the names checked below.
    tree.SelectExclusively(tree.getItem(b));
    choose(tree, tree.getItem(a), "Clash", "Create Children");
    db::Registry::getInstance().unregisterNodeDef(clash);
    EXPECT_EQ(childNames(database, L"Nodes"), (Texts{"A", "B", "C"})) << "nothing deleted";
    ASSERT_EQ(children(*a).getAttributeCount(), 1u);
    EXPECT_EQ(children(*a).getAttribute(0)->asNode()->getClassID(), L"Clash");
    EXPECT_EQ(tree.getItem(a)->GetChildCount(), 1);
    children(*a).getAttribute(0)->remove(); // before its definition goes
}

TEST_F(NodeBrowserTest, LoadingAndSavingReportWhatTheyDid)
{
    std::filesystem::create_directories(folder);
    AnsweredTree& tree = makeTree(database);
    // No such file was written, so the refusal rests on the name alone: the upper-case extension
    // is not accepted, while ".xml" is below.
    tree.answer = path("a.XML");
    choose(tree, tree.GetRoot(), "Load From File");
    EXPECT_EQ(tree.askedCaption, "Load from file");
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown.back().EndsWith(": Can't load files of that type")) << sink.shown.back();

    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded.
    std::ofstream(folder / "broken.xml") << "<not a database";
    tree.answer = path("broken.xml");
    choose(tree, tree.GetRoot(), "Load From File");
    EXPECT_EQ(sink.shown.back(), "Load from file: Load failed");

    tree.answer = path("root.xml");
    choose(tree, tree.GetRoot(), "Save As &XML");
    EXPECT_EQ(sink.shown.back(), "Save as XML: Save succeeded");
    // The sub-folder is never created, so the file cannot be written and the failure message
    // appears.
    tree.answer = path("missing-folder/root.xml");
    choose(tree, tree.GetRoot(), "Save As &XML");
    EXPECT_EQ(sink.shown.back(), "Save as XML: Save failed");
    // Saves only A, not the whole database. The file is used again below for the opener.
    tree.answer = path("a.dbb");
    choose(tree, tree.getItem(a), "Save As &Binary");
    EXPECT_EQ(sink.shown.back(), "Save as binary: Save succeeded");

    // The saved root loaded into an empty database reproduces it.
    db::test::TestDatabase empty(dbDef);
    tree.setDatabase(&empty);
    tree.answer = path("root.xml");
    choose(tree, tree.GetRoot(), "Load From File");
    // The newest message is still the one from the binary save, which shows that the load added
    // none.
    EXPECT_EQ(sink.shown.back(), "Save as binary: Save succeeded") << "no message for a load that worked";
    EXPECT_EQ(childNames(empty, L"Nodes"), (Texts{"A", "B", "C"}));
    EXPECT_EQ(tree.GetRoot()->GetChildCount(), 3);

    // A document's database is opened by its document, in either form; other
    // databases load as before.
    std::vector<std::wstring> opened;
    // Returning true means that the opener has dealt with the file, and false leaves the loading
    // to the tree. It captures the local list by reference, so it must not run after this test
    // body ends.
    tree.setDocumentOpener([&](db::Database& target, const std::wstring& file) {
        if (&target != &database)
            return false;
        opened.push_back(file);
        return true;
    });
    db::test::TestDatabase other(dbDef);
    tree.setDatabase(&other);
    // The answer is still "root.xml". The opener declines this database, so the tree loads the
    // file itself and nothing is recorded.
    choose(tree, tree.GetRoot(), "Load From File");
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(childNames(other, L"Nodes"), (Texts{"A", "B", "C"}));
    tree.setDatabase(&database);
    // For the document's database both the binary and the XML file go to the opener, with the full
    // path and in the order chosen.
    for (const char* name : {"a.dbb", "root.xml"}) {
        tree.answer = path(name);
        choose(tree, tree.GetRoot(), "Load From File");
    }
    EXPECT_EQ(opened, (std::vector<std::wstring>{path("a.dbb"), path("root.xml")}));
    tree.setDatabase(nullptr);
}

TEST_F(NodeBrowserTest, DeleteKeyDeletesTheSelectionAndAClickShowsTheNodeInTheInspector)
{
    auto* browser = new NodeBrowser(panel, wxID_ANY, wxDefaultPosition, wxSize(500, 800));
    browser->setDatabase(&database);
    place(*browser, 1);
    NodeBrowserTreeControl& tree = *browser->getTreeControl();
    // As with the right clicks, the label must be painted before its rectangle can be used as a
    // target.
    tree.Refresh(false);
    tree.Update();
    wxUtils::test::settleFor(100);
    const wxRect label = tree.getItem(b)->GetLabelBoundingRect();
    click(*tree.getScrollablePanel(), wxPoint(label.x + 4, label.y + label.height / 2));
    wxUtils::test::settleFor(100);
    // Only the tree was clicked, so the inspector must have received the node through the browser
    // that joins the two.
    EXPECT_EQ(browser->getInspector()->getNodes(), (NodeInspector::NodeList{b}));
    EXPECT_FALSE(browser->getInspector()->getHolders().empty());
    wxUtils::test::saveScreenshot("node-browser-one-node");

    // The key goes to the focused window, so this relies on the click before it to have put the
    // focus and the selection on B.
    pressKey(WXK_DELETE);
    EXPECT_EQ(childNames(database, L"Nodes"), (Texts{"A", "C"}));
    EXPECT_EQ(lastUndo(), L"Delete nodes");
    // Deleting B moves the selection on to C, and the inspector follows instead of holding on to
    // the deleted node.
    EXPECT_EQ(browser->getInspector()->getNodes(), (NodeInspector::NodeList{c})) << "the next node is selected";
}

} // namespace node_browser_test
} // namespace dbui::test
