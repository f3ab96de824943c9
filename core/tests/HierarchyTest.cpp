// The object hierarchy: reading children, descendants and siblings, type
// searches up and down, ancestry with depths, creating children, reparenting
// by path, and names made unique among siblings.

#include "core/tests/SceneTreeFixture.h"

#include "core/database/XChangeBlock.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XSceneObject.h"

#include <functional>
#include <set>

namespace KQX::test {
namespace hierarchy_test {

using Names = std::vector<std::wstring>;

class HierarchyTest : public SceneTreeFixture {
protected:
    // rig
    //   a
    //     knee (Joint)
    //       ankle (Joint)
    //   b
    //   c
    void SetUp() override
    {
        SceneTreeFixture::SetUp();
        rig = make(L"rig");
        a = make(L"a", L"Transform", rig);
        knee = make(L"knee", L"Joint", a);
        ankle = make(L"ankle", L"Joint", knee);
        b = make(L"b", L"Transform", rig);
        c = make(L"c", L"Transform", rig);
    }

    XObject rig, a, knee, ankle, b, c;
};

TEST_F(HierarchyTest, ChildrenDescendantsAndSiblingsFollowTheNodeOrder)
{
    EXPECT_EQ(rig.ChildCount(), 3);
    EXPECT_TRUE(rig.HasChildObjects());
    EXPECT_FALSE(c.HasChildObjects());
    EXPECT_TRUE(rig.Child(L"b").Is(b));
    EXPECT_TRUE(rig.Child(2).Is(c));
    EXPECT_FALSE(rig.Child(3).IsValid());
    EXPECT_FALSE(rig.Child(L"knee").IsValid()) << "only direct children";

    EXPECT_EQ(names(rig.ChildObjects()), (Names{L"a", L"b", L"c"}));
    KQutils::Vector<XObject> list{knee};
    rig.ChildObjects(list);
    EXPECT_EQ(names(list), (Names{L"knee", L"a", L"b", L"c"})) << "appends without clearing";

    EXPECT_EQ(names(rig.DescendantObjects()), (Names{L"a", L"knee", L"ankle", L"b", L"c"}));
    rig.DescendantObjects(list);
    EXPECT_EQ(names(list), (Names{L"a", L"knee", L"ankle", L"b", L"c"})) << "clears first";
    rig.DescendantObjects(list, L"Joint", IsObjectType);
    EXPECT_EQ(names(list), (Names{L"knee", L"ankle"}));
    rig.DescendantObjects(list, L"Transform", SupportsObjectType);
    EXPECT_EQ(names(list), (Names{L"a", L"b", L"c", L"knee", L"ankle"})) << "each level's matches first";
    rig.DescendantObjects(list, L"Joint", static_cast<XComparisonMode>(7));
    EXPECT_TRUE(list.empty());

    list.clear();
    b.SiblingObjects(list);
    EXPECT_EQ(names(list), (Names{L"a", L"c"}));
    EXPECT_EQ(b.SiblingCount(), 2);
    EXPECT_EQ(rig.SiblingCount(), -1);
    list.clear();
    rig.SiblingObjects(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(HierarchyTest, PreviousAndNextWrapAroundTheParentsChildren)
{
    struct Case {
        const XObject* object;
        const XObject* previous;
        const XObject* next;
    };
    const Case cases[] = {
        {&a, &c, &b},       {&b, &a, &c}, {&c, &b, &a}, {&knee, &knee, &knee}, // an only child
        {&rig, &rig, &rig},                                                    // top level
    };
    for (const Case& x : cases) {
        EXPECT_EQ(x.object->Previous().Name(), x.previous->Name()) << x.object->Name();
        EXPECT_EQ(x.object->Next().Name(), x.next->Name()) << x.object->Name();
    }
}

TEST_F(HierarchyTest, TypeSearchesUpAndDown)
{
    // A transform whose only child is a physics joint, with a plain
    // transform below that.
    const XObject holder = make(L"holder", L"Transform", ankle);
    const XObject physics = make(L"physicsKnee", L"PhysicsJoint", holder);
    const XObject below = make(L"below", L"Transform", physics);

    // The exact search falls back to a child that supports the type.
    EXPECT_TRUE(holder.FindChildObject(L"Joint", IsObjectType).Is(physics));
    EXPECT_TRUE(holder.FindChildObject(L"Joint", SupportsObjectType).Is(physics));
    EXPECT_FALSE(holder.FindChildObject(L"Character", IsObjectType).IsValid());
    // The upward search has no such second search: it skips the physics joint.
    EXPECT_TRUE(below.FindParentObject(L"Joint", IsObjectType).Is(ankle));
    EXPECT_TRUE(below.FindParentObject(L"Joint", SupportsObjectType).Is(physics));
    EXPECT_FALSE(knee.FindParentObject(L"Character", IsObjectType).IsValid());
    EXPECT_FALSE(below.FindParentObject(L"Joint", static_cast<XComparisonMode>(5)).IsValid());

    // The chain of matching ancestors ends where a parent does not match.
    const XObject toe = make(L"toe", L"Joint", ankle);
    EXPECT_TRUE(toe.FindAncestor(L"Joint", IsObjectType).Is(knee));
    EXPECT_TRUE(knee.FindAncestor(L"Joint", IsObjectType).Is(knee));
    EXPECT_TRUE(toe.FindAncestor(L"Transform", SupportsObjectType).Is(rig));
    EXPECT_TRUE(toe.FindAncestor(L"Joint", static_cast<XComparisonMode>(5)).Is(toe));
}

TEST_F(HierarchyTest, CharacterIsTheObjectOrItsNearestCharacterAncestor)
{
    const XObject hero = make(L"hero", L"Character");
    const XObject hip = make(L"hip", L"Joint", hero);
    const XObject spine = make(L"spine", L"Joint", hip);
    EXPECT_TRUE(spine.Character().Is(hero));
    EXPECT_TRUE(hero.Character().Is(hero));
    EXPECT_TRUE(spine.Character().IsValid());
    EXPECT_FALSE(ankle.Character().IsValid());
}

TEST_F(HierarchyTest, AncestryGivesTheNumberOfStepsUp)
{
    struct Case {
        const XObject* upper;
        const XObject* lower;
        bool related;
        int depth;
    };
    const XObject none;
    const Case cases[] = {
        {&rig, &ankle, true, 3}, {&knee, &ankle, true, 1}, {&ankle, &knee, false, 0},
        {&b, &ankle, false, 0},  {&a, &a, false, 0},       {&none, &ankle, false, 0},
    };
    for (const Case& x : cases) {
        int depth = 99;
        EXPECT_EQ(x.upper->IsParentOf(*x.lower, depth), x.related) << x.upper->Name() << " above " << x.lower->Name();
        EXPECT_EQ(depth, x.depth);
        depth = 99;
        EXPECT_EQ(x.lower->IsChildOf(*x.upper, depth), x.related);
        EXPECT_EQ(depth, x.depth);
        EXPECT_EQ(x.upper->IsParentOf(*x.lower), x.related);
    }
}

TEST_F(HierarchyTest, ChildrenAreCreatedAndMovedThroughTheScene)
{
    const XObject made = b.CreateObject(L"Joint");
    ASSERT_TRUE(made.IsValid());
    EXPECT_TRUE(made.Parent().Is(b));
    EXPECT_EQ(made.ObjectType(), L"Joint");
    EXPECT_FALSE(XObject().CreateObject(L"Joint").IsValid());
    EXPECT_FALSE(b.CreateObject(L"NoSuchType").IsValid());

    XObject moved = c;
    moved.SetParent(b.Path());
    EXPECT_TRUE(moved.Parent().Is(b));
    ASSERT_EQ(b.ChildCount(), 2);
    EXPECT_TRUE(b.Child(1).Is(c));
}

TEST_F(HierarchyTest, NamesStayUniqueAmongSiblings)
{
    const XObject joint = make(L"Joint", L"Joint", b);
    make(L"Joint1", L"Joint", b);
    XObject renamed = make(L"spare", L"Joint", b);

    struct Case {
        const wchar_t* wanted;
        const wchar_t* given;
    };
    const Case cases[] = {
        {L"Joint", L"Joint2"},                                          // the smallest free number
        {L"Joint1", L"Joint11"},                                        // numbers are appended to the wanted name
        {L"Joint11", L"Joint11"},                                       // its own name: it is not its own sibling
        {L"Join", L"Join"},                                             // names it begins are no clash
        {L"free", L"free"},       {L"arm|left.x[0]", L"arm_left_x_0_"}, // characters that paths reserve
    };
    for (const Case& x : cases) {
        renamed.SetName(x.wanted);
        EXPECT_EQ(renamed.Name(), x.given) << "wanted " << x.wanted;
    }
    EXPECT_EQ(joint.Name(), L"Joint");
    // A name in another parent is no clash.
    XObject(c).SetName(L"Joint");
    EXPECT_EQ(c.Name(), L"Joint");
}

/// The name the unique-name rule gives `object` for `wanted`, worked out
/// from a copy of every sibling's name: the plain form of the rule that the
/// parent's name index answers without such a copy.
std::wstring plainUniqueName(const XObject& object, const std::wstring& wanted)
{
    KQutils::Vector<XObject> siblings;
    object.SiblingObjects(siblings);
    std::set<std::wstring> taken;
    for (const XObject& sibling : siblings)
        taken.insert(sibling.Name());
    if (!taken.count(wanted))
        return wanted;
    for (unsigned long number = 1;; ++number)
        if (std::wstring candidate = wanted + std::to_wstring(number); !taken.count(candidate))
            return candidate;
}

TEST_F(HierarchyTest, ManyDefaultNamedSiblingsGetThePlainRulesNames)
{
    constexpr int count = 8000;
    XObject parent = make(L"crowd");
    std::vector<XObject> made;
    {
        XChangeBlock block(scene(), L"many");
        for (int i = 0; i < count; ++i) {
            made.push_back(make(L"fresh", L"Transform", parent));
            made.back().SetName(L"transform");
            // Without gaps the rule numbers them in order.
            ASSERT_EQ(made.back().Name(), i == 0 ? std::wstring(L"transform") : L"transform" + std::to_wstring(i));
        }
    }
    // Each edit makes the next name differ from "the next number": a gap
    // left by a deleted or renamed sibling, a sibling holding a number ahead
    // of the run, a name ending in digits, the object's own numbered name.
    struct Case {
        const char* what;
        std::function<void()> edit;
        const wchar_t* wanted;
        const wchar_t* given;
    };
    const Case cases[] = {
        {"a deleted sibling's number", [&] { made[10].Delete(); }, L"transform", L"transform10"},
        {"the run goes on", [] {}, L"transform", L"transform8000"},
        {"a renamed sibling's number", [&] { XObject(made[500]).SetName(L"other"); }, L"transform", L"transform500"},
        {"a number held ahead", [&] { make(L"transform8002", L"Transform", parent); }, L"transform", L"transform8001"},
        {"skipped after it", [] {}, L"transform", L"transform8003"},
        {"a user name with a leading zero", [&] { make(L"transform08", L"Transform", parent); }, L"transform",
         L"transform8004"},
        // transform11 ... transform1999 are held; transform10 is no candidate.
        {"a name ending in digits", [] {}, L"transform1", L"transform11000"},
        {"its own numbered name", [&] { XObject(made[3]).SetName(L"transform"); }, L"transform", L"transform8005"},
        {"another deleted sibling's number", [&] { made[20].Delete(); }, L"transform", L"transform20"},
    };
    for (const Case& x : cases) {
        x.edit();
        XObject object = make(L"fresh", L"Transform", parent);
        const std::wstring expected = plainUniqueName(object, x.wanted);
        object.SetName(x.wanted);
        EXPECT_EQ(object.Name(), expected) << x.what;
        EXPECT_EQ(object.Name(), x.given) << x.what;
    }
    EXPECT_EQ(made[3].Name(), L"transform3") << "its own name was the first free one for it";
    XObject(made[7]).SetName(L"transform");
    EXPECT_EQ(made[7].Name(), L"transform7");
    // Undoing the creation of the last one frees its name again.
    {
        XChangeBlock block(scene(), L"one more");
        make(L"fresh", L"Transform", parent).SetName(L"transform");
    }
    const std::wstring added = parent.ChildObjects().back().Name();
    scene().Undo();
    XObject again = make(L"fresh", L"Transform", parent);
    again.SetName(L"transform");
    EXPECT_EQ(again.Name(), added);
    EXPECT_EQ(again.Name(), plainUniqueName(again, L"transform"));
}

TEST_F(HierarchyTest, TopOfTheSceneHasNoParentAndEndsAncestorWalks)
{
    const XObject origin = scene().Origin();
    XObject(rig).SetParent(origin);
    const XSceneObject top(rig);
    ASSERT_TRUE(top.Parent().Is(origin));
    EXPECT_FALSE(top.HasParent());
    EXPECT_TRUE(XSceneObject(a).HasParent());
    EXPECT_TRUE(rig.HasParent()) << "a plain handle does not know the origin";
    EXPECT_TRUE(XSceneObject(c).FindAncestor(L"Transform", SupportsObjectType).Is(rig));
    EXPECT_TRUE(XSceneObject(ankle).FindAncestor(L"Joint", IsObjectType).Is(knee));
}

} // namespace hierarchy_test
} // namespace KQX::test
