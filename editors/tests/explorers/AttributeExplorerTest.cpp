// The attribute explorer over the editors' test scene in a real window: the
// tree it builds from the selection, the per-type records behind it, the
// Lua attribute sets, and the item state kept across selection changes.
#include "editors/explorers/XAttributeExplorer.h"

#include "core/database/XChangeBlock.h"
#include "core/objects/XAttributeFlags.h"
#include "core/objects/XJoint.h"
#include "core/objects/XTransform.h"
#include "editors/tests/EditorFixture.h"
#include "framework/layouts/LayoutManager.h"
#include "database/attributes/AttributeDef.h"
#include "database/attributes/Attribute.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace AttributeExplorerTest {

using KQX::XObject;
using KQXUI::XAttributeExplorer;
using KQXUI::XSelectionData;
using wxUtils::TreeItem;

/// The explorer with its identifier made public.
class ExplorerProbe : public XAttributeExplorer {
public:
    using XAttributeExplorer::generateIdentifier;
    using XAttributeExplorer::XAttributeExplorer;
};

// Each test drives an explorer in a shown frame through the scene: it makes objects, selects them
// and reads the tree straight afterwards. The top level has one item per selected type, with
// attributes or Lua sets below it. Beside the tree the explorer keeps a record per type, which
// FindSelectionData answers, and several tests hold the two against each other. A selection
// rebuilds the items, so item pointers must be fetched again after each select.
class AttributeExplorerTest : public KQXUI::test::EditorFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the explorer's constructor takes the scene.
        EditorFixture::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "Explorer", wxDefaultPosition, wxSize(400, 500));
        host = new wxPanel(frame);
        explorer = new ExplorerProbe(scene());
        explorer->Create(host, nullptr);
        frame->Show();
    }
    void TearDown() override
    {
        // Destroying a frame only schedules its deletion, and its child windows go with it. The
        // yield lets that happen while the scene still exists, since the base class tears down
        // last.
        frame->Destroy();
        wxYield();
        EditorFixture::TearDown();
    }

    static std::vector<std::wstring> labels(const TreeItem* parent)
    {
        std::vector<std::wstring> texts;
        for (const TreeItem* item : parent->GetChildren())
            texts.push_back(item->GetLabel().ToStdWstring());
        return texts;
    }
    std::vector<std::wstring> topLabels() const { return labels(explorer->GetRoot()); }
    TreeItem* top(int index) const { return explorer->GetRoot()->GetChild(index); }
    /// The child of `parent` labelled so; null when none.
    static TreeItem* child(const TreeItem* parent, const std::wstring& label)
    {
        for (TreeItem* item : parent->GetChildren())
            if (item->GetLabel() == label)
                return item;
        return nullptr;
    }
    /// Adds an animatable custom float attribute to the object.
    void addAnimatableFloat(const XObject& object, const std::wstring& name)
    {
        KQX::XChangeBlock block(scene(), L"add " + name);
        // The parameter is const, so the attribute is added through a copy of the handle, which
        // names the same object.
        KQX::XObject target = object;
        const KQX::XAttribute added = target.AddFloatAttribute(name);
        // A fatal assertion in a helper leaves the helper, not the test that called it, so the
        // caller has to check the attribute again before relying on it.
        ASSERT_TRUE(added.IsValid());
        added.getAttribute()->getDef().turnOn(KQX::kAnimatableFlag);
    }

    wxFrame* frame = nullptr;
    wxPanel* host = nullptr;
    ExplorerProbe* explorer = nullptr;
};

TEST_F(AttributeExplorerTest, NothingSelectedShowsTheOneEmptyItem)
{
    EXPECT_EQ(topLabels(), std::vector<std::wstring>{L"No objects selected"}) << "as created";
    const XObject joint = make(KQX::XJoint::TypeID, L"j");
    select({joint});
    ASSERT_EQ(topLabels(), std::vector<std::wstring>{L"Joint: j"});
    select({});
    EXPECT_EQ(topLabels(), std::vector<std::wstring>{L"No objects selected"});
    // The placeholder is a real item, so a child count of one does not mean that something is
    // selected; the identifier -1 tells it apart from an object's item.
    EXPECT_EQ(XAttributeExplorer::ItemObjectID(top(0)), -1);
    EXPECT_TRUE(explorer->SelectionData().empty());
}

TEST_F(AttributeExplorerTest, TypesAreTopItemsInAscendingOrderWithTheirSortedAttributes)
{
    const XObject transform = make(KQX::XTransform::TypeID, L"t");
    const XObject a = make(KQX::XJoint::TypeID, L"a");
    const XObject b = make(KQX::XJoint::TypeID, L"b");
    // The selection puts the later type first and b before a, against both name order and creation
    // order. That way sorted types and objects kept in selection order can each be told from a
    // coincidence.
    select({transform, b, a});
    ASSERT_EQ(topLabels(), (std::vector<std::wstring>{L"Joint: Multiple (2)", L"Transform: t"}))
        << "type order, whatever the selection order";

    const XSelectionData* joints = explorer->FindSelectionData(KQX::XJoint::TypeID);
    ASSERT_NE(joints, nullptr);
    EXPECT_EQ(joints->getObjectPathAt(0), b.Path()) << "objects in selection order";
    EXPECT_EQ(joints->getObjectNameAt(1), L"a");
    EXPECT_EQ(joints->getLabel(), L"Joint: Multiple (2)");

    // The joint item lists the record's names, sorted, each carrying the
    // first selected joint's identifier.
    const std::vector<std::wstring> names = labels(top(0));
    // An empty list would pass the sorting check and leave names[0] below without an element.
    ASSERT_FALSE(names.empty());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // This has to be fatal, as the loop uses the record's count to index the labels read from the
    // tree.
    ASSERT_EQ(static_cast<int>(names.size()), joints->getAttributeNameCount());
    for (int i = 0; i < joints->getAttributeNameCount(); ++i) {
        EXPECT_EQ(names[static_cast<std::size_t>(i)], joints->getAttributeNameAt(i));
        EXPECT_EQ(joints->getAttributePathCount(names[static_cast<std::size_t>(i)]), 2) << "both joints have it";
    }
    EXPECT_EQ(XAttributeExplorer::ItemObjectID(top(0)), b.ObjectID());
    EXPECT_EQ(XAttributeExplorer::ItemObjectID(top(0)->GetChild(0)), b.ObjectID());
    EXPECT_EQ(XAttributeExplorer::ItemObjectID(top(1)), transform.ObjectID());

    // With several types, identifiers carry the type.
    EXPECT_EQ(explorer->generateIdentifier(top(0)), L"Joint");
    // The identifier is built from the type and not from the top item's label: "Joint: Multiple
    // (2)" contributes just "Joint", so it stays the same whichever joints are selected.
    EXPECT_EQ(explorer->generateIdentifier(top(0)->GetChild(0)), L"Joint:" + names[0]);
    select({a});
    EXPECT_EQ(explorer->generateIdentifier(top(0)), L"") << "one type: the top item has none";
    // The strings in names are copies, so they outlive the tree they were read from, and a single
    // joint lists the same first attribute as the two did.
    EXPECT_EQ(explorer->generateIdentifier(top(0)->GetChild(0)), names[0]) << "one type: the bare label";
}

TEST_F(AttributeExplorerTest, AnAttributeOnlySomeObjectsHaveIsListedOnceWithTheirPathsOnly)
{
    const XObject a = make(KQX::XTransform::TypeID, L"a");
    const XObject b = make(KQX::XTransform::TypeID, L"b");
    const XObject c = make(KQX::XTransform::TypeID, L"c");
    // Only a and c get the attribute, which leaves a gap in the middle of the selection a, b, c.
    addAnimatableFloat(a, L"extra");
    addAnimatableFloat(c, L"extra");
    // The attribute added as "extra" is looked up as "Extra", the form that the tree and the
    // record use too.
    const KQX::XAttribute extra = a.Attribute(L"Extra");
    ASSERT_TRUE(extra.IsValid());
    // Checked before selecting, so that a missing item further down points to the explorer and not
    // to the set-up.
    ASSERT_TRUE(extra.IsAnimatable() && extra.IsVisible()) << extra.IsAnimatable() << extra.IsVisible();
    select({a, b, c});
    const XSelectionData* record = explorer->FindSelectionData(KQX::XTransform::TypeID);
    ASSERT_NE(record, nullptr);
    const std::vector<std::wstring> names = labels(top(0));
    ASSERT_EQ(std::count(names.begin(), names.end(), L"Extra"), 1) << "listed once";
    ASSERT_EQ(record->getAttributePathCount(L"Extra"), 2);
    EXPECT_EQ(record->getAttributePathAt(L"Extra", 0), a.Attribute(L"Extra").Path());
    // Path 1 is c's although c is third in the selection: the index runs over the objects that
    // have the attribute, with no place kept for b.
    EXPECT_EQ(record->getAttributePathAt(L"Extra", 1), c.Attribute(L"Extra").Path());
    EXPECT_EQ(record->getAttributePathAt(L"Extra", 2), L"");
    // Picks a name other than "Extra" as the counterpart; all three transforms have it, hence
    // three paths.
    EXPECT_EQ(record->getAttributePathCount(names[0] == L"Extra" ? names[1] : names[0]), 3);
}

TEST_F(AttributeExplorerTest, LuaAttributeSetsGroupTheItemsAndSkipEmptySets)
{
    // For each type name the script gives a function that returns a list of sets, each a label
    // followed by its attributes. An attribute is a plain name or a {name, label} pair. The script
    // has to run before the selection, because the tree is built when the selection changes.
    runLua(L"AttributeEditor = { AttributeSets = { Joint = function() return { "
           L"{ 'Rotation', { 'RotateX', { 'RotateY', 'Yaw' } } }, { '', { 'Visibility' } }, { 'Empty', {} }, "
           L"{ 'Display', { 'ShowAxis' } } } end } }");
    const XObject joint = make(KQX::XJoint::TypeID, L"j");
    const XObject transform = make(KQX::XTransform::TypeID, L"t");
    select({joint, transform});
    ASSERT_EQ(topLabels().size(), 2u);
    // The script returns four sets and two of them get an item; "Empty", for one, has no
    // attributes to list.
    EXPECT_EQ(labels(top(0)), (std::vector<std::wstring>{L"Rotation", L"Display"}));
    // The pair's own label, "Yaw", does not appear: RotateY shows under its display name like the
    // plain entries.
    EXPECT_EQ(labels(top(0)->GetChild(0)), (std::vector<std::wstring>{L"Rotate X", L"Rotate Y"}))
        << "names as display names, a {name, label} entry by its name";
    EXPECT_EQ(XAttributeExplorer::ItemObjectID(top(0)->GetChild(0)), -1) << "set items carry no object";
    EXPECT_EQ(XAttributeExplorer::ItemObjectID(top(0)->GetChild(0)->GetChild(0)), joint.ObjectID());
    EXPECT_GT(top(1)->GetChildCount(), 0) << "a type without sets gets the flat list";
    // In the flat list the attributes lie directly under the type, so the first child has no
    // children of its own.
    EXPECT_EQ(top(1)->GetChild(0)->GetChildCount(), 0);
}

TEST_F(AttributeExplorerTest, TheShippedSetsNameRealAttributesAndListEveryChannel)
{
    // The program's own attribute sets, from the source tree.
    const std::filesystem::path file =
        std::filesystem::path(__FILE__).parent_path() / "../../../scripts/Attributes/AttributeSets.lua";
    // The path starts from __FILE__, so the test needs the source tree where it was compiled; the
    // three steps up lead from editors/tests/explorers to the root.
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    // Each byte becomes one wide character, so the script must be plain ASCII to arrive unchanged.
    runLua(std::wstring(script.begin(), script.end()));

    const XObject holder = make(KQX::XTransform::TypeID, L"holder");
    // The joint and the transform are made with an empty parent handle, the physics body under
    // holder.
    for (const auto& [type, parent] : std::vector<std::pair<std::wstring, XObject>>{
             {KQX::XJoint::TypeID, {}}, {KQX::XTransform::TypeID, {}}, {L"PhysicsBody", holder}}) {
        const XObject object = make(type, L"probe", parent);
        ASSERT_TRUE(object.IsValid()) << type;
        select({object});
        ASSERT_EQ(explorer->GetRoot()->GetChildCount(), 1) << type;
        std::set<std::wstring> shown, existing;
        // Labels are collected only from the second level. A type that fell back to the flat list
        // has nothing there, so shown stays empty and the assertion below reports the missing
        // sets.
        for (const TreeItem* set : top(0)->GetChildren())
            for (const TreeItem* item : set->GetChildren())
                shown.insert(item->GetLabel().ToStdWstring());
        ASSERT_FALSE(shown.empty()) << type << " has no sets";
        // Takes in all attributes of the object, not just those in the record, and by display
        // name, because that is what the items are labelled with.
        for (int i = 0; i < object.AttributeCount(); ++i)
            existing.insert(object.Attribute(i).DisplayName());
        for (const std::wstring& label : shown)
            EXPECT_TRUE(existing.count(label)) << type << ": the sets name no attribute \"" << label << "\"";
        const XSelectionData* record = explorer->FindSelectionData(object.ObjectType());
        ASSERT_NE(record, nullptr);
        // The opposite direction to the loop above: that one finds set entries without an
        // attribute, this one finds channels that no set lists.
        for (int i = 0; i < record->getAttributeNameCount(); ++i)
            EXPECT_TRUE(shown.count(record->getAttributeNameAt(i)))
                << type << ": the channel \"" << record->getAttributeNameAt(i) << "\" is in no set";
    }
}

TEST_F(AttributeExplorerTest, ExpandedAndSelectedStateFollowsTheIdentifierAcrossSelections)
{
    runLua(L"AttributeEditor = { AttributeSets = { Joint = function() return { "
           L"{ 'Rotation', { 'RotateX' } }, { 'Display', { 'ShowAxis' } } } end } }");
    const XObject a = make(KQX::XJoint::TypeID, L"a");
    const XObject b = make(KQX::XJoint::TypeID, L"b");
    const XObject t = make(KQX::XTransform::TypeID, L"t");
    const XObject u = make(KQX::XTransform::TypeID, L"u");
    // Looks the item up anew on each call, since every selection change replaces the items and a
    // kept pointer would go stale.
    const auto rotation = [&] { return child(top(0), L"Rotation"); };

    select({a});
    ASSERT_NE(rotation(), nullptr);
    ASSERT_TRUE(rotation()->IsExpanded()) << "items are made expanded";
    rotation()->Collapse();
    // Collapsed and selected are both different from the state of a new item, so finding them
    // after the next selection means that they were carried over.
    explorer->Select(rotation(), true);
    select({b});
    // Confirms that the tree now belongs to b; otherwise the checks below could pass on a's old
    // items.
    ASSERT_EQ(topLabels(), std::vector<std::wstring>{L"Joint: b"});
    EXPECT_FALSE(rotation()->IsExpanded()) << "one joint to another keeps the set closed";
    EXPECT_TRUE(rotation()->IsSelected());
    // The sibling set shows that the state goes to the matching identifier only.
    EXPECT_FALSE(child(top(0), L"Display")->IsSelected());

    // Two types: the identifiers change to "Joint:Rotation"; nothing matches.
    select({a, t});
    EXPECT_TRUE(rotation()->IsExpanded());
    EXPECT_FALSE(rotation()->IsSelected());
    // Between selections of both types the typed identifiers match.
    rotation()->Collapse();
    // Both objects change but both types stay, so "Joint:Rotation" names the set before and after,
    // and the collapse is carried over.
    select({b, u});
    EXPECT_FALSE(rotation()->IsExpanded());
}

TEST_F(AttributeExplorerTest, SelectionChangesAreIgnoredWhileThePaneIsHidden)
{
    VEK::LayoutManager layout; // layouts in memory only
    layout.init(frame);
    // A second explorer in a pane of its own, because the fixture's was created without a layout
    // manager.
    auto* pane = new wxPanel(frame);
    ASSERT_TRUE(layout.addWindow(pane, "Explorer"));
    auto* hidden = new XAttributeExplorer(scene());
    hidden->Create(pane, &layout);
    const XObject joint = make(KQX::XJoint::TypeID, L"j");

    ASSERT_TRUE(layout.showWindow("Explorer", false));
    select({joint});
    EXPECT_EQ(labels(hidden->GetRoot()), std::vector<std::wstring>{L"No objects selected"});
    // The records stay empty along with the tree, so neither half moves ahead of the other while
    // the pane is hidden.
    EXPECT_TRUE(hidden->SelectionData().empty());
    ASSERT_TRUE(layout.showWindow("Explorer", true));
    // The joint is still selected from the time the pane was hidden. Clearing the selection first
    // makes the next call a real change for the explorer to act on.
    select({});
    select({joint});
    EXPECT_EQ(labels(hidden->GetRoot()), std::vector<std::wstring>{L"Joint: j"});
    // The layout manager is local and is gone before TearDown destroys the frame it was given, so
    // it is ended here while its windows still exist.
    layout.term();
}

} // namespace AttributeExplorerTest
