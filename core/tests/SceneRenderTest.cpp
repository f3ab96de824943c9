// The scene's render answers: selection colours by pass, visibility by
// pass, group colours under focus, per-viewport colour modes (each viewport
// keeps its own colours), per-viewport type filters, editability, the
// group cache after a deletion, and indices outside the viewports; the
// renderer's kept answers against the general path's in every state.

#include "core/tests/GroupFixture.h"

#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "scenegraph/nodetypes/RenderableNodes.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace KQX::test {
namespace scene_render_test {

using Colour = std::array<float, 4>;

// Puts to the scene graph the questions a renderer puts, about colour, visibility and
// selectability, and checks the answers against literal values or against the scene's own group
// queries. A test builds objects and groups, picks a pass with pass() and then asks through
// colour() or visible(). The pass is state of the scene's renderer and holds until it is set
// again, while colour modes and type filters are set per viewport. Because answers can be kept
// between questions, many tests ask, change something and ask again. The last test does this for a
// whole chain of changes and compares each answer with the general path.
class SceneRenderTest : public GroupFixture {
protected:
    void SetUp() override
    {
        GroupFixture::SetUp();
        // Must be set before a group is filled: group() hands this policy to AddObject, and
        // several tests need one object to belong to two groups of the same tree.
        policy.multiple = true;
    }
    XSceneGraph& graph() { return *scene().SceneGraph(); }
    static sg::RenderableNode* node(const XObject& object)
    {
        // The cast is unchecked, so the object must hold a node that really is a RenderableNode.
        return static_cast<sg::RenderableNode*>(object.getNode());
    }
    void pass(int number) { scene().Renderer().setCurrentPass(number); }
    /// The colour answered for `object` in `viewport`, starting from `own`.
    Colour colour(const XObject& object, int viewport = 0, Colour own = {0.1f, 0.2f, 0.3f, 0.4f})
    {
        // The four components go in by reference, so whatever the answer does not overwrite keeps
        // the caller's value. The question must report true even when it changes nothing.
        EXPECT_TRUE(graph().requestClientColour(viewport, node(object), own[0], own[1], own[2], own[3]));
        return own;
    }
    bool visible(const XObject& object, int viewport = 0)
    {
        // Starts as true, so a false result can only have been written by the question itself.
        bool answer = true;
        EXPECT_TRUE(graph().requestClientVisibility(viewport, node(object), answer));
        return answer;
    }
    /// A group of `type` under `root`, coloured, holding `members`.
    XObjectGroup group(XObjectGroup root, const wchar_t* type, Colour rgb, std::vector<XObject> members)
    {
        XObjectGroup made(scene().CreateObject(type));
        root.AddChildGroup(made);
        // The fourth component of rgb is not used. The alpha expected throughout is therefore the
        // 0.4 of the asker's own colour, not the 1.0 written in the group colours.
        made.SetGroupColour(rgb[0], rgb[1], rgb[2]);
        for (const XObject& member : members)
            made.AddObject(member, policy);
        return made;
    }

    TestGroupPolicy policy;
};

// Allows 1e-5 per component, because averaged colours come out of float arithmetic; `what` names
// the state in a failure message.
void expectColour(const Colour& actual, const Colour& expected, const std::string& what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " component " << i;
}

TEST_F(SceneRenderTest, SelectionPassesColourWithTheObjectsOwnAlphaInEveryMode)
{
    const XObject a = make(L"a");
    scene().Selection().Select(a);
    // Covers the modes 0 to 3 in viewport 0. In the selection passes the mode must make no
    // difference.
    for (int mode = 0; mode < 4; ++mode) {
        scene().SetActiveColourMode(static_cast<XColourMode>(mode), 0);
        for (int primary : {4, 9, 12, 17}) {
            pass(primary);
            expectColour(colour(a), {1.0f, 0.9f, 0.0f, 0.4f}, "primary " + std::to_string(primary));
        }
        // The same selected object was yellow in the passes above and is grey in these, so the
        // pass number decides between the two colours, not the object's place in the selection.
        for (int secondary : {3, 8, 11, 16}) {
            pass(secondary);
            expectColour(colour(a), {0.8f, 0.8f, 0.8f, 0.4f}, "secondary " + std::to_string(secondary));
        }
        // Pass 2 falls back to the colour mode. The object belongs to no group, so each of the
        // four modes must leave its own colour.
        pass(2);
        expectColour(colour(a), {0.1f, 0.2f, 0.3f, 0.4f}, "plain");
    }
    // A null node leaves the values and is still answered.
    float r = 0.5f, g = 0.5f, b = 0.5f, alpha = 0.5f;
    EXPECT_TRUE(graph().requestClientColour(0, nullptr, r, g, b, alpha));
    EXPECT_EQ(r, 0.5f);
}

TEST_F(SceneRenderTest, EachPassDrawsTheObjectsOfItsGroup)
{
    const XObject parent = make(L"parent");
    const XObject below = make(L"below", L"Transform", parent);
    const XObject other = make(L"other");
    // Only the parent is selected; `below` counts as part of the selection merely through its
    // parent, and `other` stands outside it.
    scene().Selection().Select(parent);
    struct Case {
        int pass;
        const XObject* object;
        bool visible;
    };
    // Pass 2 leaves out both the selected object and its descendant, pass 3 draws the descendant
    // but not the selected object, and pass 4 draws the selected object alone. Pass 7 shows the
    // selected and the unselected object alike.
    const Case cases[] = {
        {2, &parent, false}, {2, &below, false}, {2, &other, true},  {14, &other, true},  {3, &below, true},
        {3, &parent, false}, {16, &other, false}, {4, &parent, true}, {4, &other, false}, {4, &below, false},
        {18, &parent, false}, {7, &other, true},  {7, &parent, true},
    };
    for (const Case& c : cases) {
        pass(c.pass);
        // The wide name is narrowed character by character, which suits only plain ASCII names
        // like the ones used here.
        EXPECT_EQ(visible(*c.object), c.visible) << "pass " << c.pass << " " << std::string(c.object->Name().begin(), c.object->Name().end());
    }
}

TEST_F(SceneRenderTest, DisplayGroupColourFollowsTheFocus)
{
    const XObject a = make(L"a");
    const XObject b = make(L"b");
    XObjectGroup roots = scene().DisplayGroups();
    XObjectGroup folder(scene().CreateObject(L"DisplayGroup"));
    roots.AddChildGroup(folder);
    // The folder gets no colour of its own. It is there so that `blue` has an ancestor whose focus
    // can be switched separately, while `red` hangs directly under the root.
    folder.SetIsFolder(true);
    XObjectGroup blue = group(folder, L"DisplayGroup", {0.0f, 0.0f, 1.0f, 1.0f}, {a});
    XObjectGroup red = group(roots, L"DisplayGroup", {1.0f, 0.0f, 0.0f, 1.0f}, {b});
    scene().SetActiveColourMode(ByDisplayGroupMode, 0);
    pass(2);
    expectColour(colour(a), {0.0f, 0.0f, 1.0f, 0.4f}, "no focus");
    // Asked a second time with nothing changed, so that the answer can come from the viewport's
    // colour cache and must equal the first.
    expectColour(colour(a), {0.0f, 0.0f, 1.0f, 0.4f}, "stored");
    // The blue of `a` has just been stored, so this change of focus has to reach kept colours too.
    // While some other group has the focus, `a` falls back to its own colour.
    red.IsFocused().SetBoolean(true);
    expectColour(colour(a), {0.1f, 0.2f, 0.3f, 0.4f}, "other group focused");
    expectColour(colour(b), {1.0f, 0.0f, 0.0f, 0.4f}, "its group focused");
    red.IsFocused().SetBoolean(false);
    // Focus on a folder counts for the groups below it: `blue` itself is not focused, yet its
    // colour is shown again.
    folder.IsFocused().SetBoolean(true);
    expectColour(colour(a), {0.0f, 0.0f, 1.0f, 0.4f}, "ancestor focused");
    XDisplayGroup found;
    scene().queryDisplayGroup(a, found);
    // The query names the group that holds the object, not the folder around that group.
    EXPECT_TRUE(found.Is(blue));
}

TEST_F(SceneRenderTest, GroupIndexAgreesWithTheTreeWalks)
{
    // The group colour modes read the group cache's index instead of
    // walking the trees; both must name the same groups in the same order.
    std::vector<XObject> objects;
    for (int i = 0; i < 6; ++i)
        objects.push_back(make(L"o" + std::to_wstring(i)));
    // The folder is added ahead of the two plain groups, so tree order differs from the order in
    // which the groups are filled. An index that kept creation order would then list the groups
    // differently from a walk.
    XObjectGroup folder(scene().CreateObject(L"SelectionGroup"));
    scene().SelectionGroups().AddChildGroup(folder);
    folder.SetIsFolder(true);
    group(scene().SelectionGroups(), L"SelectionGroup", {1.0f, 0.0f, 0.0f, 1.0f}, {objects[0], objects[1]});
    // Members are listed here in another order than in the group above. Object o1 is in the red
    // and the green group, so its average is (0.5, 0.5, 0).
    group(folder, L"SelectionGroup", {0.0f, 1.0f, 0.0f, 1.0f}, {objects[1], objects[2], objects[0]});
    group(scene().SelectionGroups(), L"SelectionGroup", {0.0f, 0.0f, 1.0f, 1.0f}, {objects[0], objects[3]});
    group(scene().DisplayGroups(), L"DisplayGroup", {0.0f, 0.0f, 1.0f, 1.0f}, {objects[4], objects[0]});
    // Object o0 is in both display groups, yet only one colour can be shown. The colour mode has
    // to choose the same group as queryDisplayGroup.
    group(scene().DisplayGroups(), L"DisplayGroup", {0.0f, 1.0f, 1.0f, 1.0f}, {objects[0], objects[5]});
    scene().SetActiveColourMode(ByDisplayGroupMode, 0);
    // Viewport 0 shows display groups and viewport 1 selection groups, so one run over the objects
    // checks both kinds.
    scene().SetActiveColourMode(BySelectionGroupMode, 1);
    pass(2);
    for (const XObject& object : objects) {
        const std::string name(object.Name().begin(), object.Name().end());
        XDisplayGroup display;
        scene().queryDisplayGroup(object, display);
        // The handle stays invalid for an object in no display group, such as o1, and the expected
        // colour is then the object's own.
        Colour expected = display.IsValid() ? Colour{display.GroupColour().Red, display.GroupColour().Green,
                                                     display.GroupColour().Blue, 0.4f}
                                            : Colour{0.1f, 0.2f, 0.3f, 0.4f};
        expectColour(colour(object, 0), expected, "display " + name);
        KQutils::Vector<XObject> selection;
        scene().querySelectionGroups(object, selection);
        // Worked out even when the list is empty, as for o4; the choice below then ignores the
        // value.
        const XColour average = XObjectGroup::AverageColour(selection);
        expected = selection.empty() ? Colour{0.1f, 0.2f, 0.3f, 0.4f}
                                     : Colour{average.Red, average.Green, average.Blue, 0.4f};
        expectColour(colour(object, 1), expected, "selection " + name);
    }
}

TEST_F(SceneRenderTest, SelectionGroupsAverageAndCollisionModeNeedsAPhysicsBody)
{
    const XObject a = make(L"a");
    XObjectGroup roots = scene().SelectionGroups();
    group(roots, L"SelectionGroup", {1.0f, 0.0f, 0.0f, 1.0f}, {a});
    group(roots, L"SelectionGroup", {0.0f, 0.0f, 1.0f, 1.0f}, {a});
    KQutils::Vector<XObject> groups;
    scene().querySelectionGroups(a, groups);
    EXPECT_EQ(groups.size(), 2u);
    pass(2);
    scene().SetActiveColourMode(BySelectionGroupMode, 0);
    // Red (1, 0, 0) and blue (0, 0, 1) average to (0.5, 0, 0.5); the alpha again comes from the
    // object.
    expectColour(colour(a), {0.5f, 0.0f, 0.5f, 0.4f}, "average");
    scene().SetActiveColourMode(ByCollisionGroupMode, 1);
    expectColour(colour(a, 1), {0.1f, 0.2f, 0.3f, 0.4f}, "not a physics body");
}

TEST_F(SceneRenderTest, ViewportsInDifferentColourModesKeepTheirOwnColours)
{
    // One colour cache for every viewport served the first viewport's group
    // colour to all of them.
    const XObject a = make(L"a");
    group(scene().DisplayGroups(), L"DisplayGroup", {0.0f, 0.0f, 1.0f, 1.0f}, {a});
    group(scene().SelectionGroups(), L"SelectionGroup", {1.0f, 0.0f, 0.0f, 1.0f}, {a});
    scene().SetActiveColourMode(ByDisplayGroupMode, 0);
    scene().SetActiveColourMode(BySelectionGroupMode, 1);
    pass(2);
    // The first round fills the caches and the second can be answered from them, so a cache shared
    // between viewports would show up in either round.
    for (int round = 0; round < 2; ++round) {
        expectColour(colour(a, 0), {0.0f, 0.0f, 1.0f, 0.4f}, "display groups");
        expectColour(colour(a, 1), {1.0f, 0.0f, 0.0f, 0.4f}, "selection groups");
        expectColour(colour(a, 2), {0.1f, 0.2f, 0.3f, 0.4f}, "object colour");
    }
    // One object asked twice still makes a single entry per viewport. Viewport 2 was given no
    // group mode, answers with the object's own colour and stores nothing.
    EXPECT_EQ(scene().ColourCache(0).Size(), 1u);
    EXPECT_EQ(scene().ColourCache(1).Size(), 1u);
    EXPECT_EQ(scene().ColourCache(2).Size(), 0u);
    // An index outside the viewports is answered with the own colour and
    // never cached or used to index the caches.
    for (int outside : {-1, 4, 99}) {
        // Valid indices run from 0 to 3, so -1 and 4 are the nearest ones outside at either end.
        expectColour(colour(a, outside), {0.1f, 0.2f, 0.3f, 0.4f}, "outside " + std::to_string(outside));
        EXPECT_TRUE(visible(a, outside));
        EXPECT_EQ(scene().ColourCache(outside).Size(), 0u);
    }
    // A selection change clears every viewport's colours.
    scene().Selection().Select(a);
    // Read straight after the selection change, with no colour question in between, so the
    // clearing is done by the change and not put off until the next question.
    EXPECT_EQ(scene().ColourCache(0).Size(), 0u);
    EXPECT_EQ(scene().ColourCache(1).Size(), 0u);
}

TEST_F(SceneRenderTest, GroupSetsAgreeWithTheFlagsOfEveryTree)
{
    // A reload reads each group's members once for all three sets; each set
    // must still hold exactly the members of the ordinary groups whose
    // recursive flag is off, over all three trees for visibility and over
    // the display groups alone for editability and selectability.
    std::vector<XObject> objects;
    for (int i = 0; i < 8; ++i)
        objects.push_back(make(L"o" + std::to_wstring(i)));
    const Colour white{1.0f, 1.0f, 1.0f, 1.0f};
    XObjectGroup hiddenFolder(scene().CreateObject(L"DisplayGroup"));
    scene().DisplayGroups().AddChildGroup(hiddenFolder);
    hiddenFolder.SetIsFolder(true);
    group(hiddenFolder, L"DisplayGroup", white, {objects[0]});
    // The flag is cleared on the folder only. Object o0 sits in an ordinary group below it and is
    // hidden because the recursive flag takes ancestors into account.
    hiddenFolder.IsVisible().SetBoolean(false);
    // group() returns a handle, so a flag set on the temporary reaches the group in the scene.
    // Object o2 is also in the next group and so must land in two different sets.
    group(scene().DisplayGroups(), L"DisplayGroup", white, {objects[1], objects[2]}).IsEditable().SetBoolean(false);
    group(scene().DisplayGroups(), L"DisplayGroup", white, {objects[2], objects[3]}).IsSelectable().SetBoolean(false);
    XObjectGroup everything = group(scene().DisplayGroups(), L"DisplayGroup", white, {objects[7]});
    for (XAttribute flag : {everything.IsVisible(), everything.IsEditable(), everything.IsSelectable()})
        flag.SetBoolean(false);
    // All three flags are off here, but outside the display groups only visibility counts: o4 must
    // be hidden, yet remain editable and selectable.
    XObjectGroup selection = group(scene().SelectionGroups(), L"SelectionGroup", white, {objects[4], objects[1]});
    selection.IsVisible().SetBoolean(false);
    selection.IsEditable().SetBoolean(false);
    selection.IsSelectable().SetBoolean(false);
    group(scene().CollisionGroups(), L"CollisionGroup", white, {objects[5]}).IsVisible().SetBoolean(false);
    // This group keeps its flags on, so o6 must appear in none of the sets.
    group(scene().CollisionGroups(), L"CollisionGroup", white, {objects[6]});

    struct Case {
        XGroupMode mode;
        // A pointer to the recursive getter lets one loop work out the expected members for all
        // three sets.
        bool (XObjectGroup::*flag)() const;
        std::vector<XObjectGroup> trees;
    };
    const std::vector<Case> cases{
        {NotVisibleGroup, &XObjectGroup::IsVisibleRecursive,
         {scene().DisplayGroups(), scene().SelectionGroups(), scene().CollisionGroups()}},
        {NotEditableGroup, &XObjectGroup::IsEditableRecursive, {scene().DisplayGroups()}},
        {NotSelectableGroup, &XObjectGroup::IsSelectableRecursive, {scene().DisplayGroups()}},
    };
    for (const Case& test : cases) {
        XObjectIDSet expected;
        for (const XObjectGroup& root : test.trees) {
            KQutils::Vector<XObject> groups;
            root.DescendantGroups(groups);
            for (const XObject& entry : groups) {
                const XObjectGroup each(entry);
                // The walk also returns folders and separators. They are skipped because only
                // ordinary groups contribute members; a folder's flag has already reached them
                // through the recursive getter.
                if (each.IsFolder() || each.IsSeparator() || (each.*test.flag)())
                    continue;
                KQutils::Vector<XObject> members;
                each.Objects(members);
                for (const XObject& member : members)
                    expected.insert(member.ObjectID());
            }
        }
        // Without this check, two empty sets would agree and prove nothing.
        EXPECT_FALSE(expected.empty()) << "mode " << test.mode;
        EXPECT_EQ(scene().ObjectSet(test.mode), expected) << "mode " << test.mode;
    }
    // Hidden are o0, o1, o4, o5 and o7; not editable are o1, o2 and o7; not selectable are o2, o3
    // and o7. The literal counts do not rely on the walk above.
    EXPECT_EQ(scene().ObjectSet(NotVisibleGroup).size(), 5u);
    EXPECT_EQ(scene().ObjectSet(NotEditableGroup).size(), 3u);
    EXPECT_EQ(scene().ObjectSet(NotSelectableGroup).size(), 3u);
}

TEST_F(SceneRenderTest, HiddenTypesAndGroupsHideOnlyWhereTheyApply)
{
    const XObject a = make(L"a");
    pass(2);
    // The filter is set for viewport 1 alone, so viewport 0 must go on drawing the type.
    scene().HideObjectType(a.getNode()->getClassID(), 1);
    EXPECT_TRUE(visible(a, 0));
    EXPECT_FALSE(visible(a, 1));
    scene().ShowObjectType(a.getNode()->getClassID(), 1);
    EXPECT_TRUE(visible(a, 1));

    XObjectGroup hiding = group(scene().DisplayGroups(), L"DisplayGroup", {1.0f, 1.0f, 1.0f, 1.0f}, {a});
    hiding.IsVisible().SetBoolean(false);
    EXPECT_EQ(scene().ObjectSet(NotVisibleGroup).count(a.ObjectID()), 1u);
    EXPECT_FALSE(visible(a, 0));
    // The id is taken while the object still exists, because it is needed after the deletion to
    // look for a leftover entry.
    const int id = a.ObjectID();
    XObject doomed = a;
    doomed.Delete();
    EXPECT_EQ(scene().ObjectSet(NotVisibleGroup).count(id), 0u);
    // A mode other than the three used in these tests is answered with an empty set.
    EXPECT_TRUE(scene().ObjectSet(static_cast<XGroupMode>(5)).empty());
}

TEST_F(SceneRenderTest, EditabilityFollowsReadOnlyModeAndDisplayGroupsOnly)
{
    const XObject a = make(L"a");
    const XObject b = make(L"b");
    // The selection group's flag must not affect `b`; only the display group on the next line
    // makes its member uneditable.
    group(scene().SelectionGroups(), L"SelectionGroup", {1.0f, 0.0f, 0.0f, 1.0f}, {b}).IsEditable().SetBoolean(false);
    group(scene().DisplayGroups(), L"DisplayGroup", {1.0f, 0.0f, 0.0f, 1.0f}, {a}).IsEditable().SetBoolean(false);
    EXPECT_FALSE(scene().queryIsEditable(a));
    EXPECT_TRUE(scene().queryIsEditable(b));

    scene().SetSceneMode(ReadOnlyMode);
    EXPECT_FALSE(scene().queryIsEditable(b));
    // Read-only mode refuses ordinary objects, but the scene and viewport settings stay editable
    // in it.
    EXPECT_TRUE(scene().queryIsEditable(scene().SceneSettings()));
    EXPECT_TRUE(scene().queryIsEditable(scene().ViewportSettings()));
    scene().SetSceneMode(InteractiveMode);
    EXPECT_TRUE(scene().queryIsEditable(b));
}

TEST_F(SceneRenderTest, SubObjectPassUsesTheSubObjectColour)
{
    const XObject a = make(L"a");
    scene().Selection().Select(a);
    float r = 0.1f, g = 0.2f, b = 0.3f, alpha = 0.4f;
    pass(2);
    // In pass 2 the sub-object question is answered without touching the values. The same
    // variables go into the next question, so the alpha checked at the end is still the 0.4 set
    // above.
    EXPECT_TRUE(graph().requestClientColour(0, node(a), 0, r, g, b, alpha, 0));
    EXPECT_EQ(r, 0.1f);
    pass(18);
    EXPECT_TRUE(graph().requestClientColour(0, node(a), 0, r, g, b, alpha, 0));
    EXPECT_FLOAT_EQ(r, 0.75f);
    EXPECT_FLOAT_EQ(g, 0.0f);
    EXPECT_FLOAT_EQ(b, 0.75f);
    EXPECT_FLOAT_EQ(alpha, 0.4f);
    // Starts as false, so the answer has to be written as true and cannot be a leftover.
    bool selectable = false;
    EXPECT_TRUE(graph().requestClientSelectability(0, node(a), selectable));
    EXPECT_TRUE(selectable);
}

/// The general path of the answers, which the renderer's questions take
/// only where nothing is kept.
struct GeneralPath : XScene {
    using XScene::getRenderSelectability;
    using XScene::getRenderVisibility;
    using XScene::RenderColour;
};

TEST_F(SceneRenderTest, KeptAnswersEqualTheGeneralPathsInEveryState)
{
    // One node of each kind the renderer draws, a transform and a joint
    // below two of them, in display, selection and hidden groups; the four
    // viewports in the four colour modes and different display modes, one
    // hiding the joints.
    const wchar_t* kinds[] = {L"Transform", L"Joint",       L"Camera",     L"Grid",  L"Primitive",
                              L"PhysicsBody", L"MeshInstance", L"Trajectory", L"Light", L"JointLimit"};
    std::vector<XObject> objects;
    for (const wchar_t* kind : kinds)
        objects.push_back(make(std::wstring(L"a") + kind, kind));
    const XObject& parent = objects[0];
    const XObject& joint = objects[1];
    objects.push_back(make(L"belowTransform", L"Transform", parent));
    objects.push_back(make(L"belowJoint", L"Joint", joint));
    for (const XObject& object : objects)
        ASSERT_TRUE(object.IsValid());
    // The indices follow `kinds`: 0 is the transform, 1 the joint, 5 the physics body, 6 the mesh
    // instance, and 10 and 11 are the two children. Objects such as 3, 8 and 9 stay in no group,
    // so ungrouped answers are compared as well.
    group(scene().DisplayGroups(), L"DisplayGroup", {0.0f, 0.0f, 1.0f, 1.0f}, {objects[0], objects[2], objects[4]});
    group(scene().DisplayGroups(), L"DisplayGroup", {1.0f, 0.0f, 0.0f, 1.0f}, {objects[5], objects[10]})
        .IsSelectable()
        .SetBoolean(false);
    XObjectGroup hiding = group(scene().DisplayGroups(), L"DisplayGroup", {0.0f, 1.0f, 0.0f, 1.0f}, {objects[6]});
    group(scene().SelectionGroups(), L"SelectionGroup", {1.0f, 1.0f, 0.0f, 1.0f}, {objects[0], objects[1], objects[7]});
    group(scene().SelectionGroups(), L"SelectionGroup", {0.0f, 1.0f, 1.0f, 1.0f}, {objects[1], objects[11]});
    group(scene().CollisionGroups(), L"CollisionGroup", {1.0f, 0.5f, 0.0f, 1.0f}, {objects[5]});
    for (int viewport = 0; viewport < XScene::ViewportCount; ++viewport) {
        scene().SetActiveColourMode(static_cast<XColourMode>(viewport), viewport);
        // Display modes wrap after three, giving 0, 1, 2, 0 for the four viewports, while each
        // viewport gets a colour mode of its own.
        scene().SetActiveDisplayMode(static_cast<unsigned int>(viewport % 3), viewport);
    }
    scene().HideObjectType(L"Joint", 2);

    XScene& general = scene();
    // GeneralPath only makes these names reachable. An address taken through it is still a pointer
    // to a member of XScene, so it can be called on the scene itself and no GeneralPath object is
    // needed. The cast picks the overload.
    const auto generalColour = static_cast<bool (XScene::*)(int, const XSceneObject&, float&, float&, float&, float&)>(
        &GeneralPath::RenderColour);
    const auto generalSubObjectColour =
        static_cast<bool (XScene::*)(int, const XSceneObject&, int, float&, float&, float&, float&, int)>(
            &GeneralPath::RenderColour);
    // By path: an undone deletion brings back a node of its own.
    std::vector<std::wstring> paths;
    for (const XObject& object : objects)
        paths.push_back(object.Path());
    int drawn = 0;
    int recoloured = 0;
    // Compares both paths for one state: 6 viewport indices by 13 passes make 78 combinations, or
    // 936 object checks while all 12 objects exist. After the deletion one path no longer
    // resolves, which leaves 858.
    const auto expectAgreement = [&](const std::string& state) {
        std::vector<XObject> present;
        for (const std::wstring& path : paths)
            if (const XObject object = scene().Object(path); object.IsValid())
                present.push_back(object);
        for (int viewport : {-1, 0, 1, 2, 3, 4})
            for (int number : {0, 2, 3, 4, 7, 8, 9, 11, 12, 14, 16, 17, 18}) {
                pass(number);
                for (const XObject& object : present) {
                    const XSceneObject handle(object.getNode());
                    const std::string what = state + ", viewport " + std::to_string(viewport) + ", pass " +
                                             std::to_string(number) + ", " +
                                             std::string(object.Name().begin(), object.Name().end());
                    // The kept path first: a colour it failed to work out
                    // would not be in the cache for the general path.
                    const Colour own{0.1f, 0.2f, 0.3f, 0.4f};
                    const Colour kept = colour(object, viewport, own);
                    Colour expected = own;
                    (general.*generalColour)(viewport, handle, expected[0], expected[1], expected[2], expected[3]);
                    expectColour(kept, expected, what + " colour");
                    recoloured += kept != own;

                    Colour keptSub = own;
                    Colour expectedSub = own;
                    graph().requestClientColour(viewport, node(object), 1, keptSub[0], keptSub[1], keptSub[2],
                                                keptSub[3], 0);
                    // The general path is consulted only in pass 18. In the other passes the
                    // sub-object question has to leave the own colour as it was.
                    if (number == 18)
                        (general.*generalSubObjectColour)(viewport, handle, 1, expectedSub[0], expectedSub[1],
                                                          expectedSub[2], expectedSub[3], 0);
                    expectColour(keptSub, expectedSub, what + " sub-object colour");

                    bool expectedVisible = true;
                    (general.*(&GeneralPath::getRenderVisibility))(viewport, handle, expectedVisible);
                    const bool keptVisible = visible(object, viewport);
                    EXPECT_EQ(keptVisible, expectedVisible) << what << " visibility";
                    drawn += keptVisible;

                    bool keptSelectable = true, expectedSelectable = true;
                    graph().requestClientSelectability(viewport, node(object), keptSelectable);
                    (general.*(&GeneralPath::getRenderSelectability))(viewport, handle, expectedSelectable);
                    EXPECT_EQ(keptSelectable, expectedSelectable) << what << " selectability";
                }
            }
    };

    const auto timeOf = [&] { return scene().SceneSettings().Time(); };
    struct Step {
        const char* state;
        std::function<void()> change;
    };
    // The entries run in order on one scene and each builds on the state before it. The undo
    // entries count back through the steps recorded earlier, so adding or moving an entry changes
    // what they undo.
    const Step steps[] = {
        {"as built", [] {}},
        {"after a time change", [&] { timeOf().SetFloat(0.5f); }},
        {"after a selection change", [&] { scene().Selection().Select(KQutils::Vector<XObject>{parent, joint}); }},
        {"after a hide", [&] { hiding.IsVisible().SetBoolean(false); }},
        {"after a type shown again", [&] { scene().ShowObjectType(L"Joint", 2); }},
        {"after colour modes turned", [&] {
             // Moves each viewport on by one mode, 0 to 1 and finally 3 to 0, so colours kept from
             // the previous mode would now be wrong.
             for (int viewport = 0; viewport < XScene::ViewportCount; ++viewport)
                 scene().SetActiveColourMode(static_cast<XColourMode>((viewport + 1) % 4), viewport);
         }},
        {"after a deletion", [&] { XObject(objects[4]).Delete(); }},
        {"after an undo", [&] { scene().Undo(); }},
        {"after undoing the colour modes", [&] { scene().Undo(); }},
        {"in sub-object edit mode", [&] {
             scene().Selection().Select(parent);
             XChangeBlock block(scene(), L"edit mode");
             scene().Selection().SetEditMode(1);
         }},
        {"after undoing the hide and the selection", [&] {
             for (int step = 0; step < 5; ++step)
                 scene().Undo();
         }},
    };
    for (const Step& step : steps) {
        step.change();
        expectAgreement(step.state);
    }
    // The states are not all alike: some answers hide and some recolour.
    EXPECT_GT(drawn, 0);
    EXPECT_GT(recoloured, 0);
}

} // namespace scene_render_test
} // namespace KQX::test
