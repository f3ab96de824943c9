// The object handle: empty and bound handles, validity through removal and
// destruction, identity order, the typed-object questions and copyability.

#include "core/tests/CoreTestSupport.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XTransform.h"
#include "core/objects/XTypedObjectImpl.h"
#include "database/attributes/Attribute.h"
#include "scenegraph/scene/Connection.h"
#include "scenegraph/scene/Node.h"

namespace KQX {

// A transform class of the tests: it may not be renamed and names a new
// object "fresh". Instantiated here, outside the core library, the way a
// plug-in would.
class XLockedTransform;
// Both classes are declared ahead because the table names them as types, while their own base
// classes need the finished table.
class XLockedTransformDef;

// XTypedObject and XTypedDef take this table as their parameter, so the handle, its base and its
// definition are tied together in one place.
struct XLockedTransformTable {
    using Handle = XLockedTransform;
    using Base = XTransform;
    using Definition = XLockedTransformDef;
    // This is the name objects answer with, not a node type of the scene graph: the test below
    // makes a "Transform" node and reads "LockedTransform" from it.
    static constexpr const wchar_t* ObjectType = L"LockedTransform";
    using NodeTypes = XNodeTypeList<>;
    // The class appends an empty list, so it brings no node types of its own and goes on matching
    // those of XTransform. That is why a plain "Transform" node can resolve to it.
    static constexpr XTypeListRule Rule = XTypeListRule::Append;
    static constexpr bool AsksBaseToUnregister = true;
};

class XLockedTransform : public XTypedObject<XLockedTransformTable> {
public:
    using XTypedObject::XTypedObject;

protected:
    // The refusal is also seen through a plain XObject handle, and SetName without its second
    // argument then leaves the name alone.
    bool supportsRenaming() const override { return false; }
    // The true argument gets the name past the refusal above. Without it Initialize would leave
    // the old name in place.
    void onInitialize() override { SetName(L"fresh", true); }
};

class XLockedTransformDef : public XTypedDef<XLockedTransformTable> {};

// Explicit instantiation needs the template member definitions in view and both classes complete,
// so these lines have to follow the class bodies.
template class XTypedObject<XLockedTransformTable>;
template class XTypedDef<XLockedTransformTable>;

namespace test {
namespace object_handle_test {

// The logger is asked for this exact text, so it must match the logged line letter for letter.
constexpr const wchar_t* kInvalidTypeLine = L"ObjectType() called on an invalid object.";

using ObjectHandleTest = ProbeFixture;

TEST_F(ObjectHandleTest, DefaultHandleIsEmptyAndLogsOnlyWhenAskedForItsType)
{
    const XObject empty;
    EXPECT_EQ(empty.ObjectID(), -1);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.Name(), L"");
    EXPECT_EQ(empty.Path(), L"");
    // An empty handle refers to one shared undefined database, which callers recognise by its
    // address.
    EXPECT_EQ(&empty.Database(), &XDatabase::Undefined);
    EXPECT_EQ(empty.getNode(), nullptr);
    // None of the questions above may log. The count then goes from 0 to 1 through ObjectType()
    // alone, and the typed handle further down leaves it at 1.
    EXPECT_EQ(logger.count(kInvalidTypeLine), 0);
    EXPECT_EQ(empty.ObjectType(), L"");
    EXPECT_EQ(logger.count(kInvalidTypeLine), 1);

    // An empty typed handle answers through its own class's definition.
    const XTransform transform;
    EXPECT_FALSE(transform.IsValid());
    EXPECT_EQ(transform.ObjectType(), L"Transform");
    EXPECT_EQ(transform.ObjectDisplayType(), L"Transform");
    EXPECT_TRUE(transform.SupportsType(L"RenderObject"));
    EXPECT_FALSE(transform.SupportsType(L"SceneObject"));
    EXPECT_EQ(logger.count(kInvalidTypeLine), 1);
}

TEST_F(ObjectHandleTest, EqualityAndOrderFollowTheObjectIds)
{
    sg::Node* first = makeNode(scene(), L"first");
    sg::Node* second = makeNode(scene(), L"second");
    const XObject none;
    const XObject alsoNone;
    const XObject a(first);
    const XObject b(second);
    // The table below relies on the first node having the smaller id.
    ASSERT_LT(a.ObjectID(), b.ObjectID());

    struct Case {
        const XObject* left;
        const XObject* right;
        bool equal;
        bool less;
    };
    // An empty handle has id -1, so it sorts before a bound one, and two empty handles are equal.
    const Case cases[] = {
        {&none, &alsoNone, true, false}, {&none, &a, false, true}, {&a, &none, false, false},
        {&a, &b, false, true},           {&b, &a, false, false},   {&a, &a, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(*c.left == *c.right, c.equal) << c.left->Name() << " == " << c.right->Name();
        EXPECT_EQ(*c.left != *c.right, !c.equal);
        EXPECT_EQ(*c.left < *c.right, c.less) << c.left->Name() << " < " << c.right->Name();
    }
    EXPECT_TRUE(XObject(first).Is(a));
}

TEST_F(ObjectHandleTest, RemovedNodeKeepsItsIdUntilItIsDestroyed)
{
    sg::Node* node = makeNode(probe, L"doomed", nullptr, L"Transform");
    const XObject object(node);
    const XTransform transform(object);
    const int id = object.ObjectID();
    ASSERT_TRUE(object.IsValid());
    {
        // The database keeps a removed node alive until its block commits.
        XChangeBlock block(probe, L"delete");
        // Delete is called on a temporary copy because the handle is const. Both refer to the same
        // node, so the effect shows in the original.
        XObject(object).Delete();
        EXPECT_FALSE(object.IsValid());
        // The id outlives the removal while the path is already gone, so an id other than -1 does
        // not prove that the object is still in the scene.
        EXPECT_EQ(object.ObjectID(), id);
        EXPECT_EQ(object.Path(), L"");
        // The typed rule tests the node type only: a removed but alive transform fits.
        EXPECT_TRUE(transform.IsValid());
    }
    // Closing the block destroys the node. The handles notice and give null and -1, but the raw
    // node pointer now dangles and must not be used.
    EXPECT_EQ(object.getNode(), nullptr);
    EXPECT_EQ(object.ObjectID(), -1);
    EXPECT_FALSE(transform.IsValid());
}

TEST_F(ObjectHandleTest, ConnectionNodeIsNeverAValidObject)
{
    sg::Node* source = makeNode(scene(), L"source", nullptr, L"Transform");
    sg::Node* target = makeNode(scene(), L"target", nullptr, L"Transform");
    db::Attribute* input = target->findAttribute(L"TranslationX");
    // A return value of 0 means the connection was made.
    ASSERT_EQ(scene().SceneGraph()->connect(source->findAttribute(L"TranslationX"), input), 0);
    sg::Connection* connection = sg::Scene::getExplicitInputConnection(input);
    ASSERT_NE(connection, nullptr);
    const XObject object(connection);
    // The connection is a node with an id of its own, yet it does not count as an object.
    EXPECT_NE(object.ObjectID(), -1);
    EXPECT_FALSE(object.IsValid());
}

TEST_F(ObjectHandleTest, QuestionsOfInvalidHandlesGiveTheirNeutralAnswers)
{
    const XObject empty;
    // The neutral answers are not all false: deletion, renaming and reparenting say true. A caller
    // that needs a real object has to ask IsValid() first.
    EXPECT_TRUE(empty.SupportsDeletion());
    EXPECT_TRUE(empty.SupportsRenaming());
    EXPECT_TRUE(empty.SupportsReparenting());
    EXPECT_FALSE(empty.SupportsChildObjects());
    EXPECT_FALSE(empty.IsEditable());
    EXPECT_FALSE(empty.IsCopyable());
    EXPECT_FALSE(empty.SupportsEditMode(1));
    EXPECT_EQ(empty.CreateObject(), nullptr);
    EXPECT_EQ(empty.SgNodeTypeID(), -1);

    EXPECT_TRUE(XObject(makeNode(scene(), L"placed", nullptr, L"Transform")).SupportsChildObjects());
    EXPECT_FALSE(XObject(makeNode(scene(), L"plain")).SupportsChildObjects());
}

TEST_F(ObjectHandleTest, ClassQuestionsGoToTheTypedObjectOfTheNodesDefinition)
{
    XModule module(probe);
    // The definition is registered before the node is made and questioned, since the answers below
    // come from it.
    module.Register(new XLockedTransformDef);
    sg::Node* node = makeNode(probe, L"box", nullptr, L"Transform");
    XObject object(node);

    EXPECT_EQ(object.ObjectType(), L"LockedTransform");
    // IsType compares with the object's own type only, while SupportsType also accepts the types
    // it derives from.
    EXPECT_TRUE(object.IsType(L"LockedTransform"));
    EXPECT_FALSE(object.IsType(L"Transform"));
    EXPECT_TRUE(object.SupportsType(L"Transform"));
    EXPECT_FALSE(object.SupportsRenaming());
    EXPECT_TRUE(object.SupportsDeletion());
    object.SetName(L"renamed");
    EXPECT_EQ(object.Name(), L"box");

    // CreateObject hands back a new object that the caller must free, here through the unique_ptr.
    std::unique_ptr<XObject> typed(object.CreateObject());
    ASSERT_NE(typed, nullptr);
    EXPECT_NE(dynamic_cast<XLockedTransform*>(typed.get()), nullptr);
    EXPECT_TRUE(typed->Is(object));
    typed.reset();

    // Initialize reaches onInitialize of the registered class even though the handle is a plain
    // XObject.
    object.Initialize();
    EXPECT_EQ(object.Name(), L"fresh");

    // A non-editable object is not asked: it answers true.
    probe.notEditable.insert(L"fresh");
    // The same call gave false above. The only thing that changed the answer is the entry for the
    // object's current name, "fresh".
    EXPECT_TRUE(object.SupportsRenaming());
    EXPECT_TRUE(module.Unregister());
}

// IsCopyable answers true exactly for the objects that copying refuses: the
// answer and Copy act on the same rule of the database.
TEST_F(ObjectHandleTest, CopyableAnswerAgreesWithWhatCopyDoes)
{
    probe.notCopyable.insert(L"original");
    const XObject kept(makeNode(probe, L"original", nullptr, L"Transform"));
    const XObject free(makeNode(probe, L"spare", nullptr, L"Transform"));

    EXPECT_TRUE(kept.IsCopyable());
    EXPECT_FALSE(free.IsCopyable());

    XChangeBlock block(probe, L"copy");
    EXPECT_FALSE(kept.Copy().IsValid());
    EXPECT_EQ(logger.countContaining(L"You are not permitted to copy"), 1);
    EXPECT_TRUE(free.Copy().IsValid());
}

TEST_F(ObjectHandleTest, NodeOutsideEveryFacadeGivesAnInvalidHandleThatNamesIt)
{
    // This scene belongs to no XDatabase, so a handle on its node finds the node but no database.
    sg::Scene loose;
    sg::Node* node = loose.makeNode(L"Transform", L"stray");
    ASSERT_NE(node, nullptr);
    const XObject object(node);
    EXPECT_EQ(object.getNode(), node);
    EXPECT_EQ(&object.Database(), &XDatabase::Undefined);
    EXPECT_FALSE(object.IsValid());
    // The typed handle is valid where the plain one is not, because its rule looks at the node
    // type and not at the database.
    EXPECT_TRUE(XTransform(object).IsValid());
}

} // namespace object_handle_test
} // namespace test
} // namespace KQX
