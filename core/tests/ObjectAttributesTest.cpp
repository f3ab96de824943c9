// The object handle's attributes: lists in index order, index lookups at
// their bounds, dynamic attributes with the defaults of the shorter forms,
// and the objects connected through the node's attributes, with
// disconnecting and the animation feeding an attribute.

#include "core/tests/CoreTestSupport.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XDependencyObjects.h"
#include "core/values/XMatrix.h"
#include "core/values/XVector3.h"
#include "database/attributes/Attribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/SingleValueAttribute.h"
#include "scenegraph/scene/Node.h"

#include <functional>
#include <limits>

namespace KQX::test {
namespace object_attributes_test {

// The tests work on the probe database and build their nodes with these helpers. Expected results
// are compared by name, which keeps failures readable.
class ObjectAttributesTest : public ProbeFixture {
protected:
    /// A node of the probe database at top level.
    XObject make(const std::wstring& name, const std::wstring& type = L"Transform")
    {
        return XObject(makeNode(probe, name, nullptr, type));
    }
    /// Feeds `to`.`destination` from `from`.`source`.
    void connect(const XObject& from, const std::wstring& source, const XObject& to, const std::wstring& destination)
    {
        // Source first, destination second; 0 is the result of a connection that was made. A
        // failed assertion leaves this helper only, not the test that called it.
        ASSERT_EQ(probe.SceneGraph()->connect(from.Attribute(source).getAttribute(),
                                              to.Attribute(destination).getAttribute()),
                  0);
    }
    static std::vector<std::wstring> names(const KQutils::Vector<XObject>& objects)
    {
        // Keeps order and duplicates, because both are part of what the tests compare.
        std::vector<std::wstring> out;
        for (const XObject& object : objects)
            out.push_back(object.Name());
        return out;
    }

};

TEST_F(ObjectAttributesTest, ListsFollowTheIndexOrderAndAreClearedFirst)
{
    const XObject ball = make(L"ball");
    KQutils::Vector<XAttribute> attributes;
    std::vector<std::wstring> attributeNames;
    std::vector<std::wstring> paths;
    // Each call returns the handle, so the three lists can be filled in one chain and must agree
    // index by index.
    ball.Attributes(attributes).AttributeNames(attributeNames).AttributePaths(paths);
    ASSERT_EQ(static_cast<int>(attributes.size()), ball.AttributeCount());
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GT(ball.AttributeCount(), 10);
    for (int i = 0; i < ball.AttributeCount(); ++i) {
        EXPECT_EQ(attributes[i].Index(), i);
        EXPECT_EQ(attributeNames[i], attributes[i].Name());
        // A path is the object's path, a dot and the attribute's name, as in "|ball.TranslationX".
        EXPECT_EQ(paths[i], L"|ball." + attributes[i].Name());
    }
    EXPECT_TRUE(ball.HasAttribute(L"TranslationX"));
    EXPECT_FALSE(ball.HasAttribute(L"Nope"));
    EXPECT_FALSE(ball.HasCustomAttributes());

    // An empty handle and one whose node is gone give empty lists, silently.
    XObject gone = make(L"gone");
    {
        // The handle outlives its node here: after the block it still exists as a C++ object but
        // has nothing to read from.
        XChangeBlock block(probe, L"delete");
        gone.Delete();
    }
    const std::size_t lines = logger.lines.size();
    // On the first pass the lists still hold the ball's entries from above, so finding them empty
    // shows that they are cleared even when there is no node to fill them from.
    for (const XObject& nodeless : {XObject(), gone}) {
        nodeless.Attributes(attributes).AttributeNames(attributeNames).AttributePaths(paths);
        EXPECT_TRUE(attributes.empty());
        EXPECT_TRUE(attributeNames.empty());
        EXPECT_TRUE(paths.empty());
        EXPECT_FALSE(nodeless.HasAttribute(L"TranslationX"));
        EXPECT_EQ(nodeless.CustomAttributes(attributes).CustomAttributeCount(), 0);
        EXPECT_TRUE(attributes.empty());
    }
    // No line was logged for either handle, unlike the look-up by a bad index, which does report.
    EXPECT_EQ(logger.lines.size(), lines);
}

TEST_F(ObjectAttributesTest, IndexLookUpJustOutsideTheListNamesTheObject)
{
    const XObject ball = make(L"ball");
    // The two nearest indices outside the range: with n attributes the valid ones are 0 to n - 1,
    // so -1 and n must both fail.
    for (int index : {-1, ball.AttributeCount()}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(ball.Attribute(index).IsValid());
        // The message contains the index, so each of the two failures is counted separately and
        // must be logged exactly once.
        EXPECT_EQ(logger.count(L"Unable to find an attribute with the index \"" + std::to_wstring(index) +
                               L"\" in the node \"|ball\"."),
                  1);
    }
    // The last valid index, the counterpart of the failing one just above it.
    EXPECT_TRUE(ball.Attribute(ball.AttributeCount() - 1).IsValid());
}

TEST_F(ObjectAttributesTest, DynamicAttributesTakeTheDefaultsOfTheShorterForms)
{
    XObject ball = make(L"ball");
    // lowest() is the most negative float; min() would be the smallest positive normal value and
    // wrong as a lower limit.
    constexpr float lowest = std::numeric_limits<float>::lowest();
    constexpr float highest = std::numeric_limits<float>::max();
    // One way of adding an attribute, the type number it must report, and an optional look at its
    // value or limits. A null check means that only the type and the owner are compared.
    struct Case {
        const char* label;
        std::function<XAttribute()> add;
        int type;
        std::function<void(db::Attribute&)> check;
    };
    // The lambdas capture the ball by reference and add nothing until the loop calls them inside
    // the change block. Each name is used once, because all the attributes end up on the same
    // node.
    const Case cases[] = {
        {"boolean", [&] { return ball.AddBooleanAttribute(L"Flag"); }, 2,
         [](db::Attribute& a) { EXPECT_FALSE(a.asSingleValue()->getValueAsBool()); }},
        {"integer", [&] { return ball.AddIntegerAttribute(L"Count"); }, 1,
         [](db::Attribute& a) {
             EXPECT_EQ(a.asInt()->getValueAsInt(), 0);
             // The default range is symmetric: its lower end is one above the smallest 32-bit
             // integer, so negating either limit does not overflow.
             EXPECT_EQ(a.asInt()->getMinValue(), -2147483647);
             EXPECT_EQ(a.asInt()->getMaxValue(), 2147483647);
         }},
        {"float with a value", [&] { return ball.AddFloatAttribute(L"Weight", 2.5f); }, 4,
         [=](db::Attribute& a) {
             EXPECT_EQ(a.asFloat()->getValue(), 2.5f);
             EXPECT_EQ(a.asFloat()->getMinValue(), lowest);
             EXPECT_EQ(a.asFloat()->getMaxValue(), highest);
         }},
        {"float with limits", [&] { return ball.AddFloatAttribute(L"Ratio", 0.5f, 0.0f, 1.0f); }, 4,
         [](db::Attribute& a) {
             EXPECT_EQ(a.asFloat()->getMinValue(), 0.0f);
             EXPECT_EQ(a.asFloat()->getMaxValue(), 1.0f);
         }},
        {"string", [&] { return ball.AddStringAttribute(L"Label", L"hello"); }, 6,
         [](db::Attribute& a) { EXPECT_EQ(a.asSingleValue()->getValueAsString(), L"hello"); }},
        {"vector", [&] { return ball.AddVectorAttribute(L"Offset", XVector3(1, 2, 3)); }, 7,
         [](db::Attribute& a) { EXPECT_EQ(a.asSingleValue()->getValueAsVector3().y, 2.0f); }},
        {"matrix",
         [&] {
             // Three axis vectors and then the position. The position lands in the fourth row, so
             // its z of 6 is read back from rows[3].
             return ball.AddMatrixAttribute(L"Frame", XMatrix(XVector3(1, 0, 0), XVector3(0, 1, 0), XVector3(0, 0, 1),
                                                              XVector3(4, 5, 6)));
         },
         8, [](db::Attribute& a) { EXPECT_EQ(a.asSingleValue()->getValueAsMatrix34().rows[3].z, 6.0f); }},
        {"boolean array", [&] { return ball.AddBooleanAttribute(L"Flags", true, true); }, 11, nullptr},
        {"integer array", [&] { return ball.AddIntegerAttribute(L"Counts", 1, -5, 5, true); }, 10,
         [](db::Attribute& a) { EXPECT_EQ(a.asIntArray()->getMinElement(), -5); }},
        {"float array", [&] { return ball.AddFloatAttribute(L"Weights", 0, 0, 1, true); }, 13, nullptr},
        {"string array", [&] { return ball.AddStringAttribute(L"Labels", L"", true); }, 15, nullptr},
        {"vector array", [&] { return ball.AddVectorAttribute(L"Offsets", XVector3(), true); }, 16, nullptr},
        {"matrix array", [&] { return ball.AddMatrixAttribute(L"Frames", XMatrix(), true); }, 17, nullptr},
    };
    // The ball already has its built-in attributes, so the total can only be checked as a rise,
    // here by 13. The custom count starts from nothing and must be 13 itself.
    const int before = ball.AttributeCount();
    KQutils::Vector<XAttribute> added;
    {
        XChangeBlock block(probe, L"add");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            const XAttribute attribute = c.add();
            // An assertion, because the check below dereferences the attribute.
            ASSERT_TRUE(attribute.IsValid());
            EXPECT_EQ(attribute.Type(), c.type);
            EXPECT_EQ(attribute.Object(), ball);
            if (c.check)
                c.check(*attribute.getAttribute());
            added.push_back(attribute);
        }
    }
    EXPECT_EQ(ball.AttributeCount(), before + static_cast<int>(std::size(cases)));
    KQutils::Vector<XAttribute> custom;
    EXPECT_EQ(ball.CustomAttributes(custom).CustomAttributeCount(), static_cast<int>(std::size(cases)));
    // The custom list leaves out the built-in attributes and follows the order in which the others
    // were added.
    EXPECT_EQ(custom, added);
    EXPECT_TRUE(ball.HasCustomAttributes());
    EXPECT_TRUE(ball.HasAttribute(L"Frame"));

    // With no node to add to, both the single and the array form return an invalid attribute.
    EXPECT_FALSE(XObject().AddIntegerAttribute(L"Count").IsValid());
    EXPECT_FALSE(XObject().AddStringAttribute(L"Label", L"x", true).IsValid());
}

TEST_F(ObjectAttributesTest, ConnectedObjectsAreListedOncePerSideInOrderOfFirstAppearance)
{
    const XObject hub = make(L"hub");
    const XObject feeder = make(L"feeder");
    const XObject fed = make(L"fed");
    const XObject loop = make(L"loop");
    // The hub has two feeders. On its output side one object is reached three times through two
    // attributes, and the loop object is on both sides, which exercises the removal of duplicates.
    connect(feeder, L"TranslationX", hub, L"TranslationX");
    connect(loop, L"TranslationY", hub, L"TranslationY");
    connect(hub, L"TranslationZ", fed, L"TranslationX");
    connect(hub, L"TranslationZ", fed, L"TranslationY"); // one attribute, two outputs to one object
    connect(hub, L"ScaleX", loop, L"ScaleX");            // loop feeds hub and is fed by it
    connect(hub, L"ScaleY", fed, L"ScaleY");

    EXPECT_TRUE(hub.HasInputAttributes());
    EXPECT_TRUE(hub.HasOutputAttributes());
    EXPECT_FALSE(feeder.HasInputAttributes());
    EXPECT_TRUE(feeder.HasOutputAttributes());
    EXPECT_TRUE(fed.HasInputAttributes());
    EXPECT_FALSE(fed.HasOutputAttributes());
    EXPECT_FALSE(XObject().HasInputAttributes());

    // Starts with two empty handles, so the first call also has to show that old contents are
    // dropped.
    KQutils::Vector<XObject> objects{XObject(), XObject()};
    hub.InputObjects(objects);
    EXPECT_EQ(names(objects), (std::vector<std::wstring>{L"feeder", L"loop"}));
    hub.OutputObjects(objects);
    // The first appearance decides the place: TranslationZ reaches fed, ScaleX reaches loop, and
    // ScaleY reaches fed again, which adds nothing.
    EXPECT_EQ(names(objects), (std::vector<std::wstring>{L"fed", L"loop"}));
    hub.ConnectedObjects(objects);
    // Inputs come first, then outputs, and duplicates are dropped within a side only. Two and two
    // give four entries, with loop in both halves.
    EXPECT_EQ(names(objects), (std::vector<std::wstring>{L"feeder", L"loop", L"fed", L"loop"}));
    XObject().ConnectedObjects(objects);
    EXPECT_TRUE(objects.empty());
}

TEST_F(ObjectAttributesTest, ObjectReferencesCountAsInputs)
{
    const XObject group = make(L"group", L"Group");
    const XObject parentGroup = make(L"parentGroup", L"Group");
    {
        XChangeBlock block(probe, L"refer");
        // The reference is a pointer value stored in the attribute, not an attribute-to-attribute
        // connection as made by connect().
        group.Attribute(L"ParentGroup").getAttribute()->asPointer()->setValue(parentGroup.getNode());
    }
    KQutils::Vector<XObject> objects;
    group.InputObjects(objects);
    EXPECT_EQ(names(objects), std::vector<std::wstring>{L"parentGroup"});
    // The two queries therefore differ: HasInputAttributes can be false while InputObjects still
    // returns something, so one is no shortcut for the other.
    EXPECT_FALSE(group.HasInputAttributes()) << "a reference is no connection";
}

TEST_F(ObjectAttributesTest, DisconnectingTouchesOnlyTheObjectsOwnConnections)
{
    // a -> b -> c, and d -> b.
    XObject a = make(L"a");
    XObject b = make(L"b");
    XObject c = make(L"c");
    XObject d = make(L"d");
    connect(a, L"TranslationX", b, L"TranslationX");
    connect(d, L"TranslationY", b, L"TranslationY");
    connect(b, L"TranslationX", c, L"TranslationX");
    // Gives c an output and d an input that do not touch b, so a disconnect that reaches too far
    // shows up.
    connect(c, L"TranslationZ", d, L"TranslationZ");

    // While b is not editable both calls must leave its connections alone. They still return the
    // handle, so the chain runs through.
    probe.notEditable.insert(L"b");
    b.DisconnectOutputAttributes().DisconnectInputAttributes();
    EXPECT_TRUE(b.HasInputAttributes());
    EXPECT_TRUE(b.HasOutputAttributes());
    probe.notEditable.clear();

    b.DisconnectOutputAttributes();
    EXPECT_FALSE(b.HasOutputAttributes());
    EXPECT_TRUE(b.HasInputAttributes());
    EXPECT_TRUE(c.HasOutputAttributes()) << "c -> d is elsewhere in the scene";

    // The same kind of link seen from its source: cutting a's outputs takes one of b's two inputs
    // and leaves the one from d.
    a.DisconnectOutputAttributes();
    EXPECT_FALSE(a.HasOutputAttributes());
    KQutils::Vector<XObject> objects;
    b.InputObjects(objects);
    EXPECT_EQ(names(objects), std::vector<std::wstring>{L"d"});

    // Removes d's only output, since a connection disappears for both of its ends at once.
    b.DisconnectInputAttributes();
    EXPECT_FALSE(b.HasInputAttributes());
    EXPECT_FALSE(d.HasOutputAttributes());
    EXPECT_TRUE(d.HasInputAttributes()) << "the input of a fed object stays";
}

TEST_F(ObjectAttributesTest, AnimationIsTheObjectFeedingTheAttribute)
{
    const XObject ball = make(L"ball");
    const XObject curve = make(L"curve", L"Animation");
    const XObject driver = make(L"driver");
    connect(curve, L"OutputValue", ball, L"TranslationX");
    connect(driver, L"TranslationY", ball, L"TranslationY");
    // Animation() takes an index, so the three channels are looked up by name once: one fed by a
    // curve, one fed by a plain transform and one holding only a set value.
    const int animated = ball.Attribute(L"TranslationX").Index();
    const int driven = ball.Attribute(L"TranslationY").Index();
    const int set = ball.Attribute(L"TranslationZ").Index();
    {
        XChangeBlock block(probe, L"set");
        // A value other than the default must not be mistaken for something that feeds the
        // attribute.
        ball.Attribute(set).getAttribute()->asFloat()->setValue(3.0f);
    }

    EXPECT_TRUE(ball.Animation(animated).IsValid());
    EXPECT_EQ(ball.Animation(animated), curve);
    // Any feeding object is returned in an animation handle, so callers must test IsValid before
    // using it as an animation.
    const XAnimation notAnAnimation = ball.Animation(driven);
    EXPECT_EQ(notAnAnimation, driver) << "the handle names the feeding object";
    EXPECT_FALSE(notAnAnimation.IsValid()) << "and its validity tells that it is no animation";

    const std::size_t lines = logger.lines.size();
    // Unconnected, below the range and just past its end: all three give a handle without a node,
    // unlike the driver case, where there is a node but of the wrong type.
    for (int none : {set, -1, ball.AttributeCount()}) {
        SCOPED_TRACE(none);
        EXPECT_EQ(ball.Animation(none).getNode(), nullptr);
    }
    EXPECT_EQ(XObject().Animation(animated).getNode(), nullptr);
    // Bad indices pass silently here, whereas Attribute(index) logs an error for the same values.
    EXPECT_EQ(logger.lines.size(), lines);
}

} // namespace object_attributes_test
} // namespace KQX::test
