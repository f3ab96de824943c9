// The selection handle: the order and uniqueness of the selected objects,
// one undo step per edit, edit modes and sub-objects, the hierarchy walks,
// the queries, and the selection's ties to its own scene.

#include "core/tests/CoreTestSupport.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransform.h"
#include "core/objects/XTypedObjectImpl.h"
#include "scenegraph/nodetypes/LightNode.h"
#include "scenegraph/scene/Node.h"

#include <functional>

namespace KQX {

// Checks the selection handle through its public calls, comparing the names it yields, the undo
// depth and the recorded change requests with expected values. The fixtures share one handle,
// `selection`: one fixture creates a selection object in a bare scene, the other takes the one a
// new scene already has. Definitions are registered before objects are made, and step counts are
// read after the nodes exist, so that only selection edits are counted. Two tests use a probe
// database of their own instead, to control which edit modes are supported and which objects are
// editable. The light-node class declared here supplies objects that refuse selection.
class XUnselectable;
class XUnselectableDef;
// The type name is a named array because a string literal can't be passed directly as a template
// argument.
inline constexpr wchar_t UnselectableTypeName[] = L"Unselectable";
using XUnselectableTable =
    XTypedTable<XUnselectable, XTransform, XUnselectableDef, UnselectableTypeName, XNodeTypeList<sg::LightNode>>;

/// A transform class that refuses selection, registered for light nodes.
class XUnselectable : public XTypedObject<XUnselectableTable> {
public:
    using XTypedObject::XTypedObject;

protected:
    // This one answer makes the selection pass over an object: appending it adds nothing, the
    // hierarchy walks step past it, and selecting it alone leaves the selection empty.
    bool supportsSelection() const override { return false; }
};
class XUnselectableDef : public XTypedDef<XUnselectableTable> {};

// Explicit instantiation emits the members of both templates for this table here. It has to stand
// in a namespace that encloses the templates, so it comes before `test` is opened.
template class XTypedObject<XUnselectableTable>;
template class XTypedDef<XUnselectableTable>;

namespace test {
namespace selection_test {

using Names = std::vector<std::wstring>;

/// A plain document that supports edit mode 1 only (and records its commits).
/// Offers every sub-object edit mode, as the controllers of the kinds of
/// objects that have sub-objects do; the scene asks the controller.
class SubObjectController : public XObjectController {
public:
    // With this controller registered for a node type, SetEditMode(2) takes effect on objects of
    // that type, which the undo table below needs for its sub-object steps.
    bool SupportsEditMode(int) const override { return true; }
};

class ModeOneDatabase : public ProbeDatabase {
public:
    // The database decides here whatever the object is, so with one object selected SetEditMode(2)
    // leaves the mode at 0 while SetEditMode(1) is accepted.
    bool querySupportsEditMode(const XObject&, int mode) const override { return mode == 1; }
};

/// Registers the definitions the selection tests use with `database`.
void registerDefinitions(XDatabase& database)
{
    // Must run before createSelection and before a test makes nodes, because the handles and their
    // selection rules come from these definitions.
    database.CoreModule().Register(new XSelectionDef);
    database.CoreModule().Register(new XTransformDef);
    database.CoreModule().Register(new XPrimitiveDef);
    database.CoreModule().Register(new XUnselectableDef);
}

/// A new selection object of the database, made as the document makes it.
XSelection createSelection(XDatabase& database)
{
    // The block stays open until the returned handle has been constructed, since locals are
    // destroyed after the return value is made. The creation is therefore closed off before the
    // caller starts counting steps.
    XChangeBlock block(database, L"create");
    return XSelection(database.CreateObject(XSelection::TypeID));
}

/// The names of the selected objects, in selection order ("-" for an entry
/// that names nothing).
Names names(const XSelection& target)
{
    // Objects fills the vector in entry order. Writing "-" for an invalid entry keeps its position
    // visible, so a comparison fails on a dangling entry instead of silently missing it.
    KQutils::Vector<XObject> objects;
    target.Objects(objects);
    Names out;
    for (const XObject& object : objects)
        out.push_back(object.IsValid() ? object.Name() : L"-");
    return out;
}

/// What the selection tests share on top of an application fixture:
/// `selection` is the selection under test.
template <class Base>
class SelectionFixture : public Base {
protected:
    /// A transform of the active scene (top level without a parent); one
    /// named "locked..." is of a class that refuses selection.
    XObject transform(const std::wstring& name, const XObject& parent = XObject())
    {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test: "lockedA" and "locked3" become light nodes, "unlocked" would become a Transform.
        const bool locked = name.rfind(L"locked", 0) == 0;
        return XObject(this->makeNode(this->scene(), name, parent.getNode(),
                                      locked ? sg::LightNode::ClassID : L"Transform"));
    }
    // Reads the undo stack of the scene that is active at the time of the call, so two counts can
    // be compared only if no other scene was activated in between. The `this->` is needed because
    // members of a template-dependent base aren't found by plain lookup.
    int undoSteps() { return this->scene().SceneGraph()->getUndoStackSize(); }

    // Filled by the derived fixture's SetUp. The handle stays bound to the scene it came from,
    // even after AddScene makes scene() return another one.
    XSelection selection;
};

/// A selection object of its own in a scene that holds only what a test
/// makes.
class SelectionTest : public SelectionFixture<CoreFixture> {
protected:
    void SetUp() override
    {
        // The base has to set up first, because the two calls after it already use scene().
        SelectionFixture::SetUp();
        registerDefinitions(scene());
        selection = createSelection(scene());
    }
};

/// The scene's own selection in a scene made new with its fixed objects.
class SceneSelectionTest : public SelectionFixture<SceneFixture> {
protected:
    void SetUp() override
    {
        SelectionFixture::SetUp();
        scene().CoreModule().Register(new XUnselectableDef);
        // This is the scene's own selection object, fetched and not created, which is what makes
        // the checks on deletion and renaming meaningful.
        selection = scene().Selection();
    }
};

TEST_F(SelectionTest, ObjectKeepsItsPlaceAndEachEditIsOneUndoStep)
{
    ASSERT_TRUE(selection.IsValid());
    const XObject a = transform(L"a");
    const XObject b = transform(L"b");
    // Counted once both nodes exist, so that the differences below belong to the selection edits
    // alone.
    const int start = undoSteps();

    selection.Select(a);
    EXPECT_EQ(undoSteps(), start + 1);
    selection.Append(b);
    EXPECT_EQ(undoSteps(), start + 2);
    selection.Append(a);
    EXPECT_EQ(names(selection), (Names{L"a", L"b"})) << "b stays the most recently selected";
    EXPECT_EQ(undoSteps(), start + 2) << "appending a selected object changes nothing";

    // The first undo takes back Append(b) and not the later Append(a), because that call left no
    // step behind.
    scene().SceneGraph()->Undo();
    EXPECT_EQ(names(selection), Names{L"a"});
    scene().SceneGraph()->Undo();
    EXPECT_EQ(names(selection), Names{});
}

// Each mutator that changes the selection is one undo step, and undoing the
// steps one by one walks back through the same states.
TEST_F(SelectionTest, EveryChangingEditIsOneUndoStepAndUndoesAsOne)
{
    const XObject a = transform(L"a");
    const XObject b = transform(L"b");
    const XObject c = transform(L"c");
    makeNode(scene(), L"box", a.getNode(), L"Primitive");
    // Registered for the node type that a, b and c share. Without it the scene would not find
    // sub-object modes supported, and the steps from "enter a sub-object mode" on would change
    // nothing.
    scene().Register(a.SgNodeTypeID(), new SubObjectController);
    // Flattens what an undo step must restore into one comparable list: the names, then the mode,
    // then a "#n" for each selected sub-object. Looking at indices 0 to 7 is enough because the
    // table uses only 5 and 6.
    const auto state = [this] {
        Names out = names(selection);
        out.push_back(std::to_wstring(selection.EditMode()));
        for (int index = 0; index < 8; ++index)
            if (selection.IsSelectedSubObject(index))
                out.push_back(L"#" + std::to_wstring(index));
        return out;
    };

    // The rows run in sequence and each depends on the state left by the one before, so they can't
    // be reordered freely. For example, "select all" gives a, b, c and box, the type filter leaves
    // a, b and c, their children give box alone, and its parent is a. That single object is what
    // the sub-object mode then needs.
    const struct {
        const char* label;
        std::function<void()> edit;
    } edits[] = {
        {"select a path", [&] { selection.Select(a.Path()); }},
        {"select paths", [&] { selection.Select(Names{b.Path(), c.Path()}); }},
        {"select objects", [&] { selection.Select(KQutils::Vector<XObject>{a, b}); }},
        {"append paths", [&] { selection.Append(Names{c.Path()}); }},
        {"deselect an object", [&] { selection.Deselect(a); }},
        {"deselect a path", [&] { selection.Deselect(b.Path()); }},
        {"deselect paths", [&] { selection.Deselect(Names{c.Path()}); }},
        {"select all", [&] { selection.SelectAll(); }},
        {"select by type", [&] { selection.SelectByType(L"Transform", IsObjectType); }},
        {"select the children", [&] { selection.SelectChild(); }},
        {"select the parents", [&] { selection.SelectParent(); }},
        {"enter a sub-object mode",
         [&] {
             // SetEditMode is called inside a block opened here, while the other rows call the
             // selection bare and rely on each call being a step by itself.
             XChangeBlock block(scene(), L"mode");
             selection.SetEditMode(2);
         }},
        {"append a sub-object", [&] { selection.AppendSubObject(5); }},
        {"append another", [&] { selection.AppendSubObject(6); }},
        {"deselect a sub-object", [&] { selection.DeselectSubObject(5); }},
        {"clear the sub-objects", [&] { selection.ClearSubObjects(); }},
        {"clear", [&] { selection.Clear(); }},
    };
    // Starts with the state before the first edit, so 17 edits give 18 states and the last undo
    // also has something to be compared with.
    std::vector<Names> history{state()};
    for (const auto& e : edits) {
        SCOPED_TRACE(e.label);
        const int before = undoSteps();
        e.edit();
        EXPECT_EQ(undoSteps(), before + 1);
        EXPECT_NE(state(), history.back()) << "each edit of the table changes the selection";
        history.push_back(state());
    }
    // Drops the current state, since the first undo must arrive at the one before it. One state
    // then remains per edit, and the loop stops before it would undo the making of the nodes.
    history.pop_back();
    while (!history.empty()) {
        ASSERT_TRUE(scene().SceneGraph()->canUndo());
        scene().SceneGraph()->Undo();
        EXPECT_EQ(state(), history.back());
        history.pop_back();
    }
}

TEST_F(SelectionTest, InvalidObjectsUnknownPathsAndForeignObjectsAreSkippedSilently)
{
    const XObject a = transform(L"a");
    const XObject b = transform(L"b");
    const XObject locked = transform(L"lockedLight");
    // Keeps a reference to the first scene, because scene() returns the added one from the next
    // line on. The foreign object is therefore made in the second scene.
    XScene& first = scene();
    app().AddScene();
    const XObject foreign(makeNode(scene(), L"c", nullptr, L"Transform"));
    // Taken after the scenes and objects are made, so that only lines logged by the selection
    // calls would count.
    const std::size_t lines = logger.lines.size();

    // Selecting an invalid object or an unknown path does not clear: a survives two such Select
    // calls and two ignored appends.
    selection.Select(a).Select(XObject()).Select(L"nowhere").Append(L"nowhere").Append(foreign);
    EXPECT_EQ(names(selection), Names{L"a"});
    selection.Append(Names{L"nowhere", b.Path(), a.Path()});
    EXPECT_EQ(names(selection), (Names{L"a", L"b"}));
    selection.Select(Names{b.Path(), L"nowhere", locked.Path(), a.Path()});
    EXPECT_EQ(names(selection), (Names{L"b", L"a"}));
    // The repeated a is taken once, at its first position, so five entries come down to a and b.
    selection.Select(KQutils::Vector<XObject>{a, XObject(), foreign, a, b});
    EXPECT_EQ(names(selection), (Names{L"a", L"b"}));
    EXPECT_EQ(logger.lines.size(), lines) << "nothing is logged";

    // The contrast with the chain above: an object that exists but refuses selection replaces the
    // old selection with nothing, whether it is given as an object or as a path.
    selection.Select(locked);
    EXPECT_EQ(names(selection), Names{}) << "a valid object that refuses selection still clears";
    selection.Select(a).Select(locked.Path());
    EXPECT_EQ(names(selection), Names{});
    EXPECT_EQ(&selection.Database(), &first);
}

TEST_F(SelectionTest, EditModeHoldsOnlyWhileOneObjectIsSelected)
{
    ModeOneDatabase document;
    document.Register();
    registerDefinitions(document);
    XSelection modes = createSelection(document);
    const XObject mesh(makeNode(document, L"mesh", nullptr, L"Transform"));
    const XObject other(makeNode(document, L"other", nullptr, L"Transform"));
    // Wraps a mode change in a block on `document`. The other edits in this test are called
    // without one.
    const auto edit = [&document](const std::function<void()>& change) {
        XChangeBlock block(document, L"edit");
        change();
    };

    modes.Select(mesh);
    edit([&] { modes.SetEditMode(2); });
    EXPECT_EQ(modes.EditMode(), 0) << "a mode the object does not support";
    edit([&] { modes.SetEditMode(1); });
    EXPECT_EQ(modes.EditMode(), 1);
    EXPECT_TRUE(modes.IsSubObjectEditMode(mesh));
    EXPECT_FALSE(modes.IsSubObjectEditMode(other));
    EXPECT_FALSE(modes.HasSelection()) << "no sub-object selected although one object is";

    // The second 4 is a duplicate, -1 is refused, and 7 is added and taken out again, which leaves
    // 4 alone and a count of 1.
    modes.AppendSubObject(4).AppendSubObject(4).AppendSubObject(-1).AppendSubObject(7).DeselectSubObject(7);
    EXPECT_EQ(modes.SubObjectCount(), 1);
    EXPECT_TRUE(modes.IsSelectedSubObject(4));
    EXPECT_TRUE(modes.HasSelection());

    // Object operations that need object mode change nothing and open no block.
    const std::size_t commits = document.requests.size();
    // Each of these would empty or move the selection in object mode. In mode 1 they return early,
    // which the unchanged number of requests shows as well as the unchanged names.
    modes.Deselect(mesh.Path()).Deselect(mesh).Deselect(Names{mesh.Path()}).SelectNext().SelectParent();
    EXPECT_EQ(names(modes), Names{L"mesh"});
    EXPECT_EQ(modes.EditMode(), 1);
    EXPECT_EQ(document.requests.size(), commits);

    // A second object ends the sub-object mode at once, and 4 no longer reads as selected because
    // the mode is 0.
    modes.Append(other);
    EXPECT_EQ(modes.Count(), 2);
    EXPECT_EQ(modes.EditMode(), 0);
    EXPECT_FALSE(modes.IsSelectedSubObject(4));
    // Neither call takes effect with two objects selected. The count of 1 is the 4 left over from
    // mode 1: Append keeps it stored, and 5 is not added to it. The next Select is what empties
    // the list.
    modes.AppendSubObject(5);
    edit([&] { modes.SetEditMode(1); });
    EXPECT_EQ(modes.SubObjectCount(), 1) << "sub-object edits and modes wait for one object";
    EXPECT_EQ(modes.EditMode(), 0);

    modes.Select(mesh);
    EXPECT_EQ(modes.EditMode(), 0) << "every select resets the mode";
    EXPECT_EQ(modes.SubObjectCount(), 0);
    edit([&] { modes.SetEditMode(1); });
    modes.AppendSubObject(3).ClearSubObjects();
    EXPECT_EQ(modes.SubObjectCount(), 0);
    modes.AppendSubObject(3);
    // Going back to mode 0 through SetEditMode drops the sub-objects, unlike leaving the mode
    // through Append above.
    edit([&] { modes.SetEditMode(0); });
    EXPECT_EQ(modes.SubObjectCount(), 0);
    EXPECT_TRUE(modes.IsObjectEditMode());
    document.Unregister();
}

TEST_F(SelectionTest, HierarchyWalksReplaceEachObjectByItsCandidate)
{
    // Siblings follow the order of creation, so root holds c1, c2, locked3, c4 and ring holds
    // lockedA, lockedB, last. The expected results of the sibling walks depend on this order.
    const XObject root = transform(L"root");
    const XObject c1 = transform(L"c1", root);
    const XObject c2 = transform(L"c2", root);
    transform(L"locked3", root);
    const XObject c4 = transform(L"c4", root);
    const XObject g1 = transform(L"g1", c1);
    const XObject ring = transform(L"ring");
    transform(L"lockedA", ring);
    transform(L"lockedB", ring);
    const XObject last = transform(L"last", ring);

    using Walk = XSelection& (XSelection::*)();
    // From c2, next passes over locked3 and reaches c4; from c4 it wraps around to c1. From `last`
    // it wraps past lockedA and lockedB and ends where it began. Objects without a candidate drop
    // out if another object has one, but if none has, the selection stays as it was.
    const struct {
        const char* label;
        KQutils::Vector<XObject> start;
        Walk walk;
        Names expected;
    } cases[] = {
        {"two siblings give their parent once", {c1, c2}, &XSelection::SelectParent, {L"root"}},
        {"first child; a leaf drops out", {c2, c1}, &XSelection::SelectChild, {L"g1"}},
        {"no candidate keeps the selection", {g1}, &XSelection::SelectChild, {L"g1"}},
        {"a top-level object has no parent", {root}, &XSelection::SelectParent, {L"root"}},
        {"next skips what refuses selection", {c2}, &XSelection::SelectNext, {L"c4"}},
        {"next wraps to the first child", {c4}, &XSelection::SelectNext, {L"c1"}},
        {"previous wraps to the last child", {c1}, &XSelection::SelectPrevious, {L"c4"}},
        {"previous skips what refuses selection", {c4}, &XSelection::SelectPrevious, {L"c2"}},
        {"an only child has no sibling", {g1}, &XSelection::SelectNext, {L"g1"}},
        {"candidates in the order of their objects", {c1, c2}, &XSelection::SelectNext, {L"c2", L"c4"}},
        {"siblings that all refuse lead back", {last}, &XSelection::SelectNext, {L"last"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        selection.Select(c.start);
        // Read after Select, so that setting up the case isn't charged to the walk. The check
        // below allows zero steps because some cases end with the selection they started from.
        const int before = undoSteps();
        (selection.*c.walk)();
        EXPECT_EQ(names(selection), c.expected);
        EXPECT_LE(undoSteps(), before + 1) << "a walk is at most one undo step";
    }
}

TEST_F(SelectionTest, QueriesReadTheEntriesInOrder)
{
    const XObject a = transform(L"a");
    const XObject b = transform(L"b");
    const XObject box(makeNode(scene(), L"box", a.getNode(), L"Primitive"));
    const XObject c = transform(L"c");
    selection.Select(KQutils::Vector<XObject>{a, box, b});

    EXPECT_EQ(selection.Count(), 3);
    EXPECT_EQ(selection.Path(-1), L"");
    EXPECT_EQ(selection.Path(3), L"");
    EXPECT_EQ(selection.Path(1), box.Path());
    EXPECT_EQ(selection.Paths(), (Names{a.Path(), box.Path(), b.Path()}));
    EXPECT_EQ(selection.Object(2), b);
    // An entry's object is what its path resolves to (out of range: empty).
    const auto objectsAgreeWithTheirPaths = [&] {
        // Runs from -1 to Count() inclusive, so one index beyond each end is checked along with
        // the real entries.
        for (int i = -1; i <= selection.Count(); ++i)
            EXPECT_EQ(selection.Object(i), scene().Object(selection.Path(i))) << "entry " << i;
    };
    objectsAgreeWithTheirPaths();
    EXPECT_TRUE(selection.IsSelected(box));
    EXPECT_FALSE(selection.IsSelected(c));
    EXPECT_FALSE(selection.IsSelected(XObject()));

    // Starts with an unselected object to show that Objects replaces the contents of the vector
    // and does not add to them.
    KQutils::Vector<XObject> out{c};
    selection.Objects(L"Transform", out);
    EXPECT_EQ(out, (KQutils::Vector<XObject>{a, b}));
    selection.Objects(L"", out);
    EXPECT_EQ(out.size(), 3u);

    // With IsObjectType the name must be the object's own type; SupportsObjectType also accepts a
    // base type, so "RenderObject" finds a, the first entry that qualifies. "Shape" finds nothing
    // although box is selected, whereas SelectByType with that name picks such a box in the next
    // test.
    const struct {
        const wchar_t* type;
        XComparisonMode mode;
        XObject expected;
    } firsts[] = {
        {L"Transform", IsObjectType, a},       {L"RenderObject", IsObjectType, XObject()},
        {L"RenderObject", SupportsObjectType, a}, {L"Shape", SupportsObjectType, XObject()},
    };
    for (const auto& f : firsts) {
        SCOPED_TRACE(f.type);
        EXPECT_EQ(selection.Object(f.type, f.mode), f.expected);
    }

    {
        // The inner scope closes the block before the checks. Since b is const, the deletion goes
        // through a temporary copy of the handle.
        XChangeBlock block(scene(), L"delete");
        XObject(b).Delete();
    }
    EXPECT_EQ(selection.Paths(), (Names{a.Path(), box.Path()})) << "a deleted object has no path";
    objectsAgreeWithTheirPaths();
}

TEST_F(SelectionTest, SelectAllTakesTransformsThenShapesAndSelectByTypeFollowsTheMode)
{
    const XObject t1 = transform(L"t1");
    makeNode(scene(), L"box", t1.getNode(), L"Primitive");
    transform(L"lockedT");
    makeNode(scene(), L"plain");
    transform(L"t2");

    // Two passes explain the order: box sits under t1 and was made before t2, yet it comes after
    // both transforms. The locked transform and the plain node are left out.
    selection.SelectAll();
    EXPECT_EQ(names(selection), (Names{L"t1", L"t2", L"box"}));

    const struct {
        const wchar_t* type;
        XComparisonMode mode;
        Names expected;
    } cases[] = {
        {L"Transform", IsObjectType, {L"t1", L"t2"}},
        {L"Shape", IsObjectType, {L"box"}},
        {L"RenderObject", SupportsObjectType, {L"t1", L"box", L"t2"}},
        {L"RenderObject", IsObjectType, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        selection.SelectByType(c.type, c.mode);
        EXPECT_EQ(names(selection), c.expected);
    }
}

TEST_F(SelectionTest, EachEditNotifiesOnceAndALockedSelectionKeepsItsEntries)
{
    ProbeDatabase probe;
    probe.Register();
    registerDefinitions(probe);
    // Here the selection object itself becomes locked, not an object it holds. It is made by name
    // because notEditable below refers to it as "sel".
    XSelection locked(XObject(makeNode(probe, L"sel", nullptr, L"Selection")));
    const XObject a(makeNode(probe, L"a", nullptr, L"Transform"));
    const XObject b(makeNode(probe, L"b", nullptr, L"Transform"));
    // Discards the requests made while setting up, so that the three chained edits account for
    // exactly three entries.
    probe.requests.clear();
    locked.Select(a).Append(b).Deselect(b);
    ASSERT_EQ(names(locked), Names{L"a"});
    EXPECT_EQ(probe.requests, Names(3, L"pre-commit this final")) << "one change notification per edit";

    // From here on edits are refused but still open their blocks: Select, Append, Clear and
    // SelectAll add four requests to the earlier three, which gives 7.
    probe.notEditable.insert(L"sel");
    locked.Select(b).Append(b).Clear();
    locked.SelectAll();
    EXPECT_EQ(names(locked), Names{L"a"});
    EXPECT_EQ(probe.requests.size(), 7u) << "each call is still one (empty) change block";
    locked.AppendSubObject(1).DeselectSubObject(1);
    EXPECT_EQ(probe.requests.size(), 7u) << "sub-object edits outside a sub-object mode open no block";
    probe.Unregister();
}

// Each scene's own selection is protected even while another scene is
// active, and the entries of an inactive scene's selection resolve in that
// scene, not in the active one (which may hold an object at the same path).
TEST_F(SceneSelectionTest, SelectionStaysWithItsOwnScene)
{
    XScene& first = scene();
    const XSelection dynamic = first.DynamicSelection();
    ASSERT_TRUE(selection.IsValid());
    ASSERT_TRUE(dynamic.IsValid());

    app().AddScene();
    ASSERT_NE(&scene(), &first);
    // Registered before New, which makes the scene's fixed objects, among them the selection
    // fetched next.
    registerSceneDefinitions(scene());
    scene().New();
    const XSelection activeSelection = scene().Selection();
    // Made in the first scene while the second is active; transform() on the line after next uses
    // the active one. Both objects end up with the same path, so a lookup in the wrong scene would
    // still find an object.
    const XObject arm(makeNode(first, L"arm", nullptr, L"Transform"));
    selection.Select(arm);
    const XObject otherArm = transform(L"arm");
    ASSERT_EQ(otherArm.Path(), arm.Path());

    // Comparing the database and the node tells the two arms apart, which comparing paths could
    // not do.
    const XObject resolved = selection.Object(0);
    EXPECT_EQ(&resolved.Database(), &first);
    EXPECT_EQ(resolved.getNode(), arm.getNode());

    EXPECT_FALSE(selection.SupportsDeletion());
    EXPECT_FALSE(selection.SupportsRenaming());
    EXPECT_FALSE(activeSelection.SupportsDeletion());
    EXPECT_TRUE(dynamic.SupportsDeletion()) << "a second selection object is no system object";
    EXPECT_TRUE(dynamic.SupportsRenaming());
}

TEST_F(SceneSelectionTest, SceneObjectsSelectThroughTheirScenesSelection)
{
    XSceneObject a(transform(L"a"));
    XSceneObject b(transform(L"b"));
    XSceneObject locked(transform(L"locked"));
    // Fetched to show at the end that selecting through an object changes the scene's main
    // selection and leaves this second one empty.
    const XSelection dynamic = scene().DynamicSelection();
    ASSERT_TRUE(dynamic.IsValid());

    a.Select();
    b.SelectAppend();
    locked.SelectAppend();
    EXPECT_EQ(names(selection), (Names{L"a", L"b"}));
    // Deselect takes out a alone. Selecting b, which is then the sole entry, leaves the selection
    // the same.
    a.Deselect();
    EXPECT_EQ(names(selection), Names{L"b"});
    b.Select();
    EXPECT_EQ(names(selection), Names{L"b"});
    EXPECT_EQ(dynamic.Count(), 0);
}

} // namespace selection_test
} // namespace test
} // namespace KQX
