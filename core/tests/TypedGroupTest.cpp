// Display, selection and collision groups: the answers of each kind's
// policy, membership under it (display groups exclusive, selection and
// collision groups not, a physics body joining a collision group as its
// physics joint), the forms without a policy argument, the typed child
// groups and the physics joints of a collision group.

#include "core/tests/GroupFixture.h"

#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransformObjects.h"

#include <functional>

namespace KQX::test {
namespace typed_group_test {

// Lets one test body run for the three kinds. Each switch over it lists every value and has no
// default, so a new kind needs a case in each of them, and the returns after the switches are
// reached only by a value outside the list.
enum class Kind { Display, Selection, Collision };

// Gives the label for SCOPED_TRACE, so that a failure inside a loop tells which kind it belongs
// to.
const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Display: return "display";
    case Kind::Selection: return "selection";
    case Kind::Collision: return "collision";
    }
    return "";
}

// Holds one object for each way the policies can answer: a plain object, a camera, a joint that is
// not a physics joint, a physics joint with its body, and a body without a joint. The helpers
// translate a Kind into calls on the matching typed class.
class TypedGroupTest : public GroupFixture {
protected:
    void SetUp() override
    {
        // The override replaces the base set-up, so it has to be called explicitly, and first,
        // because the scene and make() are used right after it.
        GroupFixture::SetUp();
        // The definitions are registered before the objects below are made, as an object's type
        // name is resolved through them.
        scene().CoreModule().Register(new XPhysicsBodyDef);
        // Needed by the test that makes a plain "Group" node and requires it to report
        // XObjectGroup::TypeID.
        scene().CoreModule().Register(new XObjectGroupDef);

        x = make(L"x");
        // Gets no name of its own here, nor does the plain joint, so the tables below ask for
        // Name() where they expect one of them as a member.
        camera = XObject(scene().CreateObject(XCamera::TypeID));
        plainJoint = XObject(scene().CreateObject(XJoint::TypeID));
        XPhysicsJoint hip(scene().CreateObject(XPhysicsJoint::TypeID));
        hip.SetName(L"hip");
        physicsJoint = hip;
        // Created through the joint, which ties the two together. This tie is what lets the
        // collision policy find "hip" when it is handed "body".
        XPhysicsBody body = hip.CreatePhysicsBody();
        body.SetName(L"body");
        physicsBody = body;
        // Created directly in the scene, so there is no joint behind it. It stands for the case in
        // which a body has nothing to bring into a collision group.
        XPhysicsBody loose(scene().CreateObject(XPhysicsBody::TypeID));
        loose.SetName(L"looseBody");
        looseBody = loose;
    }

    /// The scene's root folder of the kind.
    XObjectGroup rootOf(Kind kind)
    {
        // The typed root group is returned as a plain XObjectGroup, so callers can treat the three
        // kinds alike and wrap it in the typed class again when they need that class's calls.
        switch (kind) {
        case Kind::Display: return scene().DisplayGroups();
        case Kind::Selection: return scene().SelectionGroups();
        case Kind::Collision: return scene().CollisionGroups();
        }
        return XObjectGroup();
    }

    /// A new child group of the kind under the scene's root folder, made
    /// through the kind's own creation call.
    XObjectGroup addGroup(Kind kind)
    {
        // Each call adds a new group, so a test that calls this in a loop has to delete the groups
        // again through the root before the next round.
        switch (kind) {
        case Kind::Display: return scene().DisplayGroups().AddDisplayGroup();
        case Kind::Selection: return scene().SelectionGroups().AddSelectionGroup();
        case Kind::Collision: return scene().CollisionGroups().AddCollisionGroup();
        }
        return XObjectGroup();
    }

    /// The typed AddObject / RemoveObject of the kind (the policy is the
    /// kind's own); checks that each answers the group itself.
    static void add(Kind kind, const XObjectGroup& group, const XObject& object)
    {
        // The typed handle is a second handle on the same group, so a change made through it is
        // visible through the caller's. Comparing addresses shows that the call returns a
        // reference to the very handle it was called on, not to a copy, as chained calls need.
        switch (kind) {
        case Kind::Display: {
            XDisplayGroup typed(group);
            EXPECT_EQ(&typed.AddObject(object), &typed);
            break;
        }
        case Kind::Selection: {
            XSelectionGroup typed(group);
            EXPECT_EQ(&typed.AddObject(object), &typed);
            break;
        }
        case Kind::Collision: {
            XCollisionGroup typed(group);
            EXPECT_EQ(&typed.AddObject(object), &typed);
            break;
        }
        }
    }
    static void remove(Kind kind, const XObjectGroup& group, const XObject& object)
    {
        // A temporary typed handle is enough here, since the membership belongs to the group in
        // the scene and not to the handle.
        switch (kind) {
        case Kind::Display: XDisplayGroup(group).RemoveObject(object); break;
        case Kind::Selection: XSelectionGroup(group).RemoveObject(object); break;
        case Kind::Collision: XCollisionGroup(group).RemoveObject(object); break;
        }
    }

    // Replaces the selection instead of adding to it. The objects are appended in the order given,
    // and the expected member lists of the tests rely on that order.
    void select(std::initializer_list<XObject> objects)
    {
        scene().ClearSelection();
        for (const XObject& object : objects)
            scene().Selection().Append(object);
    }

    XObject x, camera, plainJoint, physicsJoint, physicsBody, looseBody;
};

TEST_F(TypedGroupTest, EachKindsPolicyAnswersForItsKind)
{
    // The policies are held by reference to the static object of each group class, so the rows ask
    // the same objects that the tests name directly elsewhere.
    struct Case {
        Kind kind;
        const XObjectGroupPolicy& policy;
        bool activity, colour, editability, selectability, visibility, multiple;
    };
    // The flags follow the order of the fields above: activity, colour, editability,
    // selectability, visibility, multiple membership. Display is the one kind with false in the
    // last column, which is what makes its membership exclusive.
    const Case cases[] = {
        {Kind::Display, XDisplayGroup::Policy, false, true, true, true, true, false},
        {Kind::Selection, XSelectionGroup::Policy, false, true, false, false, true, true},
        {Kind::Collision, XCollisionGroup::Policy, true, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kindName(c.kind));
        EXPECT_EQ(c.policy.AffectsActivity(), c.activity);
        EXPECT_EQ(c.policy.AffectsColour(), c.colour);
        EXPECT_EQ(c.policy.AffectsEditability(), c.editability);
        EXPECT_EQ(c.policy.AffectsSelectability(), c.selectability);
        EXPECT_EQ(c.policy.AffectsVisibility(), c.visibility);
        EXPECT_EQ(c.policy.SupportsMultipleGroupMembership(), c.multiple);
    }

    // Which objects may join: any for display and selection groups, only a
    // physics joint for collision groups.
    const XObject objects[] = {x, camera, plainJoint, physicsJoint, physicsBody, XObject()};
    // Runs parallel to the objects above, so the two arrays have to be changed together. The one
    // true is at index 3, the physics joint; the plain joint at index 2 and the physics body at
    // index 4 are both refused.
    const bool collisionAdmits[] = {false, false, false, true, false, false};
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        SCOPED_TRACE(i);
        // Display and selection groups accept even the empty handle at the end of the array, so
        // SupportsObject alone does not keep empty handles out of them.
        EXPECT_TRUE(XDisplayGroup::Policy.SupportsObject(objects[i]));
        EXPECT_TRUE(XSelectionGroup::Policy.SupportsObject(objects[i]));
        EXPECT_EQ(XCollisionGroup::Policy.SupportsObject(objects[i]), collisionAdmits[i]);
    }

    // Only a physics body that has a physics joint brings it along; the list
    // is otherwise left as it was.
    struct Associated {
        // The answer tells whether the object brings others along, and the list receives them.
        // This is a second question beside SupportsObject: a physics body is refused there as a
        // member, yet its joint is offered here.
        const char* what;
        const XObjectGroupPolicy& policy;
        XObject object;
        bool answer;
        std::vector<std::wstring> listed;
    };
    const Associated associated[] = {
        {"a body in a collision group", XCollisionGroup::Policy, physicsBody, true, {L"x", L"hip"}},
        {"the joint itself", XCollisionGroup::Policy, physicsJoint, false, {L"x"}},
        {"a camera", XCollisionGroup::Policy, camera, false, {L"x"}},
        // Fault: a body without a physics joint would bring an empty handle.
        {"a body without a joint", XCollisionGroup::Policy, looseBody, false, {L"x"}},
        {"a body in a display group", XDisplayGroup::Policy, physicsBody, false, {L"x"}},
        {"a body in a selection group", XSelectionGroup::Policy, physicsBody, false, {L"x"}},
    };
    for (const Associated& c : associated) {
        SCOPED_TRACE(c.what);
        // Starts with one entry to show that the policy appends and does not replace. For the body
        // in a collision group the list goes from {x} to {x, hip}; in the other rows it must still
        // be {x}.
        KQutils::Vector<XObject> list{x};
        EXPECT_EQ(c.policy.SupportsAssociatedObjects(c.object, list), c.answer);
        EXPECT_EQ(names(list), c.listed);
    }
}

TEST_F(TypedGroupTest, MembershipFollowsTheKind)
{
    struct Case {
        const char* what;
        Kind kind;
        // Left empty in the rows that are not about sharing, in which case the sibling group stays
        // empty throughout.
        XObject inSibling; // added to the sibling group first, when valid
        XObject added;
        std::vector<std::wstring> after;
        std::vector<std::wstring> siblingAfter;
    };
    // In the display row x starts in the sibling, and adding it to the group takes it out of
    // there, leaving {x} and {}. The selection row does the same and ends with x in both. The
    // collision rows with an empty result show that a refused object is dropped without an error.
    const Case cases[] = {
        {"display membership is exclusive", Kind::Display, x, x, {L"x"}, {}},
        {"a selection group shares its members", Kind::Selection, x, x, {L"x"}, {L"x"}},
        {"a collision group shares its joints", Kind::Collision, physicsJoint, physicsJoint, {L"hip"}, {L"hip"}},
        {"a body joins a collision group as its physics joint", Kind::Collision, XObject(), physicsBody, {L"hip"}, {}},
        {"a collision group refuses a camera", Kind::Collision, XObject(), camera, {}, {}},
        {"a collision group refuses a plain joint", Kind::Collision, XObject(), plainJoint, {}, {}},
        {"a body without a joint adds nothing", Kind::Collision, XObject(), looseBody, {}, {}},
        {"a display group takes a camera", Kind::Display, XObject(), camera, {camera.Name()}, {}},
        {"a display group takes the body itself", Kind::Display, XObject(), physicsBody, {L"body"}, {}},
        {"a selection group takes a plain joint", Kind::Selection, XObject(), plainJoint, {plainJoint.Name()}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both groups are new in each row, so whatever they contain comes from that row alone.
        XObjectGroup sibling = addGroup(c.kind);
        XObjectGroup group = addGroup(c.kind);
        ASSERT_TRUE(group.IsValid() && sibling.IsValid());
        if (c.inSibling.IsValid())
            add(c.kind, sibling, c.inSibling);
        add(c.kind, group, c.added);
        EXPECT_EQ(members(group), c.after);
        EXPECT_EQ(members(sibling), c.siblingAfter);
        // The count is compared separately from the names. A loose body, for instance, must leave
        // it at 0, and an empty handle stored by mistake would raise it to 1.
        EXPECT_EQ(group.ObjectCount(), static_cast<int>(c.after.size())) << "no empty member is listed";

        // Removing what was added takes it (and a body's joint) out again.
        remove(c.kind, group, c.added);
        EXPECT_TRUE(members(group).empty());
        // Clears the folder for the next row. With display groups in particular, a group left
        // behind could still affect objects used again later.
        rootOf(c.kind).DeleteChildGroups();
    }
}

TEST_F(TypedGroupTest, AddingAndRemovingTheSelectionUseTheKindsPolicy)
{
    // The typed forms and the forms of a plain group handle choose the
    // same policy.
    using Call = std::function<void(XObjectGroup&)>;
    // A pair of calls that add and remove the selection, so that the loop below can run the same
    // steps through either kind of handle.
    struct Form {
        const char* what;
        Call add;
        Call remove;
    };
    // The lambdas capture the kind by value because they are returned inside the Form and are
    // called after this function's parameter is gone.
    const auto typedForm = [](Kind kind) {
        return Form{"typed",
                    [kind](XObjectGroup& g) {
                        switch (kind) {
                        case Kind::Display: XDisplayGroup(g).AddObjectsFromSelection(); break;
                        case Kind::Selection: XSelectionGroup(g).AddObjectsFromSelection(); break;
                        case Kind::Collision: XCollisionGroup(g).AddObjectsFromSelection(); break;
                        }
                    },
                    [kind](XObjectGroup& g) {
                        switch (kind) {
                        case Kind::Display: XDisplayGroup(g).RemoveObjectsFromSelection(); break;
                        case Kind::Selection: XSelectionGroup(g).RemoveObjectsFromSelection(); break;
                        case Kind::Collision: XCollisionGroup(g).RemoveObjectsFromSelection(); break;
                        }
                    }};
    };
    // The handle says nothing about the kind here, so the policy has to be found from the group
    // itself. The expected results are the same as for the typed form.
    const Form plainForm{"plain handle", [](XObjectGroup& g) { g.AddObjectsFromSelection(); },
                         [](XObjectGroup& g) { g.RemoveObjectsFromSelection(); }};

    struct Case {
        Kind kind;
        std::vector<std::wstring> after;        // selection: x, hip, body
        std::vector<std::wstring> siblingAfter; // the sibling held x
        std::vector<std::wstring> afterRemoval; // selection: body, x
    };
    // In the display row the group takes x from the sibling, and removing body and x leaves hip.
    // The selection row ends the same way, except that the sibling keeps its x.
    const Case cases[] = {
        {Kind::Display, {L"x", L"hip", L"body"}, {}, {L"hip"}},
        {Kind::Selection, {L"x", L"hip", L"body"}, {L"x"}, {L"hip"}},
        // x is refused; the body's joint is a member already, and leaves
        // with the body.
        {Kind::Collision, {L"hip"}, {L"x"}, {}},
    };
    for (const Case& c : cases) {
        for (const Form& form : {typedForm(c.kind), plainForm}) {
            SCOPED_TRACE(std::string(kindName(c.kind)) + ", " + form.what);
            XObjectGroup sibling = addGroup(c.kind);
            XObjectGroup group = addGroup(c.kind);
            // Written directly into the reference array because a collision group would refuse x
            // if asked through its policy. This way the sibling starts with the same member for
            // all three kinds.
            sibling.ObjectReferenceArray().AddObjectRef(x);
            select({x, physicsJoint, physicsBody});
            form.add(group);
            EXPECT_EQ(members(group), c.after);
            EXPECT_EQ(members(sibling), c.siblingAfter);

            // Leaves hip out of the selection on purpose. In display and selection groups it then
            // remains as a member, whereas in a collision group it goes, because the body stands
            // for its joint. The order also differs from that used for adding.
            select({physicsBody, x});
            form.remove(group);
            EXPECT_EQ(members(group), c.afterRemoval);
            // Runs once per form, so the second form starts with new groups as well and does not
            // inherit members from the first.
            rootOf(c.kind).DeleteChildGroups();
        }
    }
}

// Covers the groups for which the selection calls must do nothing: one without a kind, a folder,
// and an empty handle.
TEST_F(TypedGroupTest, SelectionFormsLeaveOtherGroupsAndFoldersAlone)
{
    select({x});
    XObjectGroup plain(make(L"plain", L"Group"));
    // Stops the test if the node is not recognised as a plain object group, since the checks below
    // would then pass or fail for another reason.
    ASSERT_EQ(plain.ObjectType(), XObjectGroup::TypeID);
    // Rules out the other reasons for refusing objects. With both flags off, the missing policy is
    // what is left to explain why nothing is added.
    plain.SetIsFolder(false).SetIsSeparator(false);
    plain.AddObjectsFromSelection();
    EXPECT_EQ(plain.ObjectCount(), 0) << "a group of no kind has no policy";
    // Puts x in past the missing policy, so that the removal has a member it could take out. x is
    // still selected, yet it must stay.
    plain.ObjectReferenceArray().AddObjectRef(x);
    plain.RemoveObjectsFromSelection();
    EXPECT_EQ(members(plain), std::vector<std::wstring>{L"x"});

    XDisplayGroup folder = scene().DisplayGroups();
    folder.AddObjectsFromSelection();
    // Makes the same call through the base class, so the typed form and the plain form are both
    // tried on the folder before its array is checked.
    static_cast<XObjectGroup&>(folder).AddObjectsFromSelection();
    EXPECT_EQ(folder.ObjectReferenceArray().ArraySize(), 0) << "a folder holds no objects";
    // There is no expectation on this line: it passes if both calls return normally on an empty
    // handle, and the chaining needs the first to return the handle.
    XObjectGroup().AddObjectsFromSelection().RemoveObjectsFromSelection();
}

// For each kind, makes two groups and reads them back by index, including an index outside the
// range and a request made to a group that is not a folder.
TEST_F(TypedGroupTest, ChildGroupsComeBackAsTheirKind)
{
    for (Kind kind : {Kind::Display, Kind::Selection, Kind::Collision}) {
        SCOPED_TRACE(kindName(kind));
        XObjectGroup root = rootOf(kind);
        const XObjectGroup first = addGroup(kind);
        ASSERT_TRUE(first.IsValid());
        // The lookup by text in the display case finds the group through this label. The second
        // group gets none, so "first" can match just one of them.
        first.Label().SetString(L"first");
        const XObjectGroup second = addGroup(kind);
        EXPECT_EQ(second.ObjectType(), root.ObjectType());
        EXPECT_EQ(root.ChildGroupCount(), 2);

        // Collected as plain handles so that the checks after the switch are written once for the
        // three kinds.
        XObjectGroup atZero, atOne, outside, ofMember;
        switch (kind) {
        case Kind::Display:
            atZero = XDisplayGroup(root).DisplayGroup(0);
            atOne = XDisplayGroup(root).DisplayGroup(1);
            // With two children the valid indices are 0 and 1, so 2 is the first one past the end.
            // The selection case uses -1 to cover the other side of the range. Both must give an
            // empty handle.
            outside = XDisplayGroup(root).DisplayGroup(2);
            ofMember = XDisplayGroup(first).DisplayGroup(0);
            EXPECT_TRUE(XDisplayGroup(root).DisplayGroup(L"first").Is(first));
            EXPECT_FALSE(XDisplayGroup(root).DisplayGroup(L"none").IsValid());
            break;
        case Kind::Selection:
            atZero = XSelectionGroup(root).SelectionGroup(0);
            atOne = XSelectionGroup(root).SelectionGroup(1);
            outside = XSelectionGroup(root).SelectionGroup(-1);
            ofMember = XSelectionGroup(first).SelectionGroup(0);
            break;
        case Kind::Collision:
            atZero = XCollisionGroup(root).CollisionGroup(0);
            atOne = XCollisionGroup(root).CollisionGroup(1);
            outside = XCollisionGroup(root).CollisionGroup(2);
            ofMember = XCollisionGroup(first).CollisionGroup(0);
            break;
        }
        // A group made on the folder goes first.
        EXPECT_TRUE(atZero.Is(second));
        // The children stand in reverse order of creation: after first and then second have been
        // added, index 0 is second and index 1 is first.
        EXPECT_TRUE(atOne.Is(first));
        EXPECT_FALSE(outside.IsValid());
        EXPECT_FALSE(ofMember.IsValid()) << "an ordinary group has no children";
        root.DeleteChildGroups();
    }
}

TEST_F(TypedGroupTest, PhysicsJointsListsTheJointMembersOnly)
{
    XCollisionGroup group = scene().CollisionGroups().AddCollisionGroup();
    // Filled beforehand with objects that are not joints of this group, so the test can tell a
    // list that was emptied from one that was left untouched.
    KQutils::Vector<XObject> joints{x, camera};
    group.PhysicsJoints(joints);
    EXPECT_TRUE(joints.empty()) << "an empty group empties the list";

    // Members written straight into the array, past the policy.
    for (const XObject& member : {x, physicsJoint, camera, plainJoint})
        group.ObjectReferenceArray().AddObjectRef(member);
    // The list is given an entry again, to show that a call with a result replaces the old content
    // and does not append to it.
    joints = {x};
    EXPECT_EQ(&group.PhysicsJoints(joints), &group);
    // Of the four members x, hip, camera and the plain joint, just the physics joint is listed. A
    // plain joint does not qualify, and the x that stood in the list beforehand is gone.
    EXPECT_EQ(names(joints), std::vector<std::wstring>{L"hip"});

    joints = {x};
    XCollisionGroup(scene().CollisionGroups()).PhysicsJoints(joints);
    EXPECT_TRUE(joints.empty()) << "a folder lists nothing, and empties the list too";
}

} // namespace typed_group_test
} // namespace KQX::test
