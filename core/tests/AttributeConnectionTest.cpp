// The attribute handle's connection queries and edits: inputs and outputs
// in the scene graph's order, the objects behind them (object references
// counting as inputs without a connection), and disconnecting, which a
// non-editable object refuses.

#include "core/tests/CoreTestSupport.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XAttribute.h"
#include "database/attributes/Attribute.h"
#include "database/attributes/PointerAttribute.h"
#include "database/containers/PointerArrayAttribute.h"
#include "scenegraph/scene/Node.h"

#include <utility>

namespace KQX::test {
namespace {

// Builds small graphs of transforms in the probe database and checks what attribute handles report
// about them and how they change them. Nodes are joined directly through the scene graph, so the
// queries are tested against connections that the handles did not make. The editing tests then
// connect and disconnect through the handles and read the result back with the same queries. The
// probe's notEditable set, keyed by node name, decides which objects refuse edits, and a test that
// fills it has to clear it before it expects an edit to succeed.
class AttributeConnectionTest : public ProbeFixture {
protected:
    /// A transform of the probe database at top level.
    sg::Node* transform(const std::wstring& name) { return makeNode(probe, name, nullptr, L"Transform"); }
    /// Feeds `to` from `from` through the scene graph.
    void connect(sg::Node* from, const std::wstring& source, sg::Node* to, const std::wstring& destination)
    {
        // The scene graph answers 0 for success. A fatal assertion returns from the function it
        // stands in, which is why this helper must return void, and it ends only the helper, not
        // the calling test.
        ASSERT_EQ(probe.SceneGraph()->connect(from->findAttribute(source), to->findAttribute(destination)), 0);
    }

};

TEST_F(AttributeConnectionTest, UnconnectedAndEmptyHandlesAnswerNeutrally)
{
    const XObject ball(transform(L"ball"));
    // An empty handle and a valid but unconnected one must give the same answers, so both run
    // through one set of checks.
    for (const XAttribute& attribute : {XAttribute(), ball.Attribute(L"TranslationX")}) {
        SCOPED_TRACE(attribute.IsValid() ? "unconnected" : "empty");
        EXPECT_FALSE(attribute.IsConnectedInput());
        EXPECT_FALSE(attribute.IsConnectedOutput());
        EXPECT_FALSE(attribute.IsConnected());
        EXPECT_FALSE(attribute.InputAttribute().IsValid());
        EXPECT_EQ(attribute.OutputConnectionCount(), 0);
        EXPECT_FALSE(attribute.OutputAttribute(0).IsValid());
        EXPECT_FALSE(attribute.InputObject().IsValid());
        EXPECT_FALSE(attribute.OutputObject(0).IsValid());
    }
}

TEST_F(AttributeConnectionTest, InputsAndOutputsFollowTheSceneGraphInOrder)
{
    sg::Node* source = transform(L"source");
    sg::Node* first = transform(L"first");
    sg::Node* second = transform(L"second");
    // The order of these two calls fixes the output indices checked below: first is output 0 and
    // second is output 1.
    connect(source, L"TranslationX", first, L"TranslationY");
    connect(source, L"TranslationX", second, L"TranslationZ");

    const XAttribute feeding = XObject(source).Attribute(L"TranslationX");
    const XAttribute fed = XObject(first).Attribute(L"TranslationY");
    // Direction is seen from the attribute itself: the source end counts as an output only and the
    // fed end as an input only, while IsConnected is true for both.
    EXPECT_TRUE(feeding.IsConnectedOutput());
    EXPECT_FALSE(feeding.IsConnectedInput());
    EXPECT_TRUE(feeding.IsConnected());
    EXPECT_TRUE(fed.IsConnectedInput());
    EXPECT_FALSE(fed.IsConnectedOutput());
    EXPECT_TRUE(fed.IsConnected());

    EXPECT_EQ(fed.InputAttribute(), feeding);
    EXPECT_EQ(fed.InputObject(), XObject(source));
    ASSERT_EQ(feeding.OutputConnectionCount(), 2);
    EXPECT_EQ(feeding.OutputAttribute(0), fed);
    EXPECT_EQ(feeding.OutputAttribute(1), XObject(second).Attribute(L"TranslationZ"));
    EXPECT_EQ(feeding.OutputObject(0), XObject(first));
    EXPECT_EQ(feeding.OutputObject(1), XObject(second));
    // With two outputs the valid indices are 0 and 1, so these are the nearest values outside on
    // either side.
    for (int outside : {-1, 2}) {
        SCOPED_TRACE(outside);
        EXPECT_FALSE(feeding.OutputAttribute(outside).IsValid());
        EXPECT_FALSE(feeding.OutputObject(outside).IsValid());
    }
}

TEST_F(AttributeConnectionTest, ObjectReferencesAnswerTheReferencedObjectWithoutAConnection)
{
    sg::Node* group = makeNode(probe, L"group", nullptr, L"Group");
    sg::Node* parentGroup = makeNode(probe, L"parentGroup", nullptr, L"Group");
    sg::Node* member = transform(L"member");
    {
        // The references are written on the raw attributes inside one change block, and the scope
        // closes it before the handles read them.
        XChangeBlock block(probe, L"refer");
        group->findAttribute(L"ParentGroup")->asPointer()->setValue(parentGroup);
        db::PointerArrayAttribute* entities = group->findAttribute(L"Entities")->asPointerArray();
        entities->add(member, false);
        // The null entry takes up index 1, so the array has an element there that refers to
        // nothing.
        entities->add(nullptr, false);
    }
    const XObject handle(group);
    const XAttribute reference = handle.Attribute(L"ParentGroup");
    // The reference has no connection in the scene graph, yet the input object below is the
    // referenced group. IsConnected therefore cannot be used to tell whether InputObject will find
    // something.
    EXPECT_FALSE(reference.IsConnected());
    EXPECT_EQ(reference.InputObject(), XObject(parentGroup));
    EXPECT_EQ(reference.OutputObject(7), XObject(parentGroup)) << "a single reference ignores the index";

    const XAttribute entities = handle.Attribute(L"Entities");
    EXPECT_FALSE(entities.InputObject().IsValid()) << "an array reference has no input";
    EXPECT_EQ(entities.OutputObject(0), XObject(member));
    // Index 1 holds the stored null, while -1 and 2 lie outside the array. The caller gets an
    // invalid object in all three cases and cannot tell them apart.
    for (int empty : {-1, 1, 2}) {
        SCOPED_TRACE(empty);
        EXPECT_FALSE(entities.OutputObject(empty).IsValid());
    }
}

TEST_F(AttributeConnectionTest, DisconnectingCutsOneSideOnlyAndNeedsAnEditableObject)
{
    sg::Node* a = transform(L"a");
    sg::Node* b = transform(L"b");
    sg::Node* c = transform(L"c");
    // The chain a to b to c gives the middle attribute both an input and an output, so a cut on
    // one side can be checked against the other.
    connect(a, L"TranslationX", b, L"TranslationX");
    connect(b, L"TranslationX", c, L"TranslationX");
    XAttribute middle = XObject(b).Attribute(L"TranslationX");

    // The refusal depends on b, the object that owns the handle. Its neighbours a and c stay
    // editable, and neither cut goes through.
    probe.notEditable.insert(L"b");
    middle.DisconnectInput().DisconnectOutputs();
    EXPECT_TRUE(middle.IsConnectedInput());
    EXPECT_TRUE(middle.IsConnectedOutput());

    probe.notEditable.clear();
    // The addresses are compared because the call must return the very same handle for chaining,
    // not an equal copy.
    EXPECT_TRUE(&middle.DisconnectOutputs() == &middle);
    EXPECT_TRUE(middle.IsConnectedInput());
    EXPECT_FALSE(middle.IsConnectedOutput());
    EXPECT_FALSE(XObject(c).Attribute(L"TranslationX").IsConnected());

    // The output is restored first, otherwise the input cut would have no other side left to
    // preserve.
    connect(b, L"TranslationX", c, L"TranslationX");
    middle.DisconnectInput();
    EXPECT_FALSE(middle.IsConnectedInput());
    EXPECT_TRUE(middle.IsConnectedOutput());
    EXPECT_FALSE(XObject(a).Attribute(L"TranslationX").IsConnected());
}

// An input holds one source at a time, so connecting a new one means replacing the old. The
// current source is read back after each attempt, because a false answer must also mean that
// nothing changed.
TEST_F(AttributeConnectionTest, ConnectingAnInputReplacesTheOldOneOnlyWhenTheGraphAccepts)
{
    sg::Node* a = transform(L"a");
    sg::Node* b = transform(L"b");
    sg::Node* c = transform(L"c");
    connect(b, L"TranslationX", a, L"TranslationX");
    XAttribute fed = XObject(a).Attribute(L"TranslationX");
    const XAttribute fromB = XObject(b).Attribute(L"TranslationX");
    const XAttribute fromC = XObject(c).Attribute(L"TranslationX");

    EXPECT_TRUE(fed.ConnectInputTo(fromB)) << "the present input answers true";
    EXPECT_EQ(fed.InputAttribute(), fromB);

    // Regression: the old input was dropped before the graph refused the
    // new connection (here: both ends on one node), leaving none.
    EXPECT_FALSE(fed.ConnectInputTo(XObject(a).Attribute(L"TranslationY")));
    EXPECT_EQ(fed.InputAttribute(), fromB);
    // The form that takes a path and a name meets the same refusal: TranslationZ is on the node
    // that owns the input.
    EXPECT_FALSE(fed.ConnectInputTo(L"a", L"TranslationZ"));
    EXPECT_EQ(fed.InputAttribute(), fromB);

    EXPECT_TRUE(fed.ConnectInputTo(fromC));
    EXPECT_EQ(fed.InputAttribute(), fromC);
    // The input goes from b to c and back to b, once by handle and once by path.
    EXPECT_TRUE(fed.ConnectInputTo(L"b", L"TranslationX"));
    EXPECT_EQ(fed.InputAttribute(), fromB);
    // Replacing the source must also remove the connection from the old source's outputs.
    EXPECT_EQ(fromC.OutputConnectionCount(), 0);

    // One pair fails on the object and the other on the attribute name. Both must leave the
    // present input alone.
    for (auto [path, name] : {std::pair<const wchar_t*, const wchar_t*>{L"missing", L"TranslationX"}, {L"c", L"Nothing"}}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(fed.ConnectInputTo(path, name));
        EXPECT_EQ(fed.InputAttribute(), fromB);
    }
}

TEST_F(AttributeConnectionTest, ConnectingByPathAndOutputsNeedAnEditableObject)
{
    sg::Node* a = transform(L"a");
    sg::Node* b = transform(L"b");
    XAttribute source = XObject(b).Attribute(L"TranslationX");
    XAttribute target = XObject(a).Attribute(L"TranslationX");
    // For ConnectInputTo the handle's own object a has to be editable, and here a is locked while
    // the source b is not.
    probe.notEditable.insert(L"a");
    EXPECT_FALSE(target.ConnectInputTo(L"b", L"TranslationX"));
    // The assignment replaces the whole set, so a is editable again and only b is locked.
    // ConnectOutputTo is still refused, which shows that it asks the source's object.
    probe.notEditable = {L"b"};
    EXPECT_FALSE(source.ConnectOutputTo(target));
    EXPECT_FALSE(target.IsConnectedInput());
    probe.notEditable.clear();

    EXPECT_TRUE(source.ConnectOutputTo(L"a", L"TranslationX"));
    EXPECT_TRUE(source.ConnectOutputTo(target)) << "already its input";
    EXPECT_TRUE(target.HasInputAttribute());
    EXPECT_TRUE(source.HasOutputAttribute());
    EXPECT_TRUE(target.HasInput());
    EXPECT_TRUE(source.HasOutput());
    KQutils::Vector<XObject> objects;
    source.OutputObjects(objects);
    // The connection was requested twice above but must exist once, so the repeated call only
    // confirmed it.
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0], XObject(a));
    // It starts with an invalid handle, so a call that appended would give two entries.
    KQutils::Vector<XAttribute> attributes{XAttribute()};
    source.OutputAttributes(attributes);
    ASSERT_EQ(attributes.size(), 1u) << "cleared first";
    EXPECT_EQ(attributes[0], target);

    // The target's present input is not dropped for another source.
    XAttribute other = XObject(b).Attribute(L"TranslationY");
    // This differs from ConnectInputTo, which replaces the present input: the target must be
    // disconnected before another source can be pushed into it.
    EXPECT_FALSE(other.ConnectOutputTo(target));
    EXPECT_EQ(target.InputAttribute(), source);
    EXPECT_EQ(other.OutputConnectionCount(), 0);

    // The source has only an output here, and removing it from this end must also leave the target
    // without an input.
    source.Disconnect();
    EXPECT_FALSE(source.IsConnected());
    EXPECT_FALSE(target.HasInput());
}

} // namespace
} // namespace KQX::test
