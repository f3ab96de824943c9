// The attribute handle: empty handles, every way of looking an attribute
// up, identity and order, names and paths, type tests, what the definition
// says, and the owner.

#include "core/tests/CoreTestSupport.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XJoint.h"
#include "database/attributes/Attribute.h"
#include "database/attributes/AttributeDef.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/scene/Node.h"

#include <functional>

namespace KQX::test {
namespace attribute_handle_test {

// Checks attribute handles against one transform named ball, which is created on first use in the
// scene, and against a joint where more kinds of attribute are needed. Most tests fetch the raw
// attribute or build handles from the node, then compare identity, names, types or flags. Tests
// that delete a node keep their handles, which must notice the removal and turn invalid. Several
// tests run a table of cases in a loop and name the row with a trace, so a failure tells which row
// broke. The messages logged for failed look-ups are part of the tested behaviour.
class AttributeHandleTest : public CoreFixture {
protected:
    /// A transform "ball" under the scene's top level.
    sg::Node* ball() { return m_ball ? m_ball : (m_ball = makeNode(scene(), L"ball", nullptr, L"Transform")); }

private:
    // Caching makes repeated calls within a test reach the same node. The pointer is not reset
    // when the node is deleted, so ball() must not be called after that. GoogleTest builds a new
    // fixture object for each test, so it is not carried over.
    sg::Node* m_ball = nullptr;
};

// Numbers answer -1, strings are empty, related handles are invalid and tests are false, with
// IsAssigned as the exception.
TEST_F(AttributeHandleTest, EmptyHandleAnswersNeutralValues)
{
    const XAttribute empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.getAttribute(), nullptr);
    EXPECT_EQ(empty.Type(), -1);
    EXPECT_EQ(empty.TypeAsString(), L"");
    EXPECT_EQ(empty.Units(), -1);
    EXPECT_EQ(empty.UnitsAsString(), L"");
    EXPECT_EQ(empty.AttributeID(), -1);
    EXPECT_EQ(empty.Index(), -1);
    EXPECT_EQ(empty.ObjectID(), -1);
    EXPECT_EQ(empty.Name(), L"");
    EXPECT_EQ(empty.Path(), L"");
    EXPECT_EQ(empty.ShortPath(), L"");
    EXPECT_EQ(empty.DisplayName(), L"");
    EXPECT_FALSE(empty.Object().IsValid());
    EXPECT_FALSE(empty.ParentAttribute().IsValid());
    EXPECT_FALSE(empty.IsFloat());
    EXPECT_FALSE(empty.IsSingleValue());
    EXPECT_FALSE(empty.IsEditable());
    EXPECT_FALSE(empty.IsVisible());
    // An empty handle counts as assigned, unlike the other yes-or-no queries here, so this answer
    // says nothing about whether the handle is valid.
    EXPECT_TRUE(empty.IsAssigned());
    // The out parameter is left alone rather than emptied. A caller that reuses a string has to
    // check the handle first or it will read the old text.
    std::wstring untouched = L"kept";
    empty.LocalPathName(untouched);
    EXPECT_EQ(untouched, L"kept");
}

TEST_F(AttributeHandleTest, EveryLookUpReachesTheSameAttribute)
{
    const XObject object(ball());
    // The raw attribute found on the node is the yardstick. The index and ids used below are read
    // at run time, so the test does not depend on how the type numbers its attributes.
    db::Attribute* expected = ball()->findAttribute(L"TranslationX");
    const int index = expected->getIndex();
    const int id = object.ObjectID();
    XDatabase& db = scene();

    // Each look-up is stored as a function and run inside the loop, so a failure is reported under
    // its own label.
    struct Case {
        const char* label;
        std::function<XAttribute()> make;
    };
    // The lambdas capture local variables by reference, which works because the table is used only
    // within this test. Objects are reached by handle, pointer, id or path, and attributes by
    // name, index, id or a full path such as |ball.TranslationX.
    const Case cases[] = {
        {"attribute", [&] { return XAttribute(expected); }},
        {"object and name", [&] { return XAttribute(object, L"TranslationX"); }},
        {"object pointer and name", [&] { return XAttribute(&object, L"TranslationX"); }},
        {"object and index", [&] { return XAttribute(object, index); }},
        {"object pointer and index", [&] { return XAttribute(&object, index); }},
        {"attribute id", [&] { return XAttribute(db, expected->getRuntimeID()); }},
        {"object id and name", [&] { return XAttribute(db, id, std::wstring(L"TranslationX")); }},
        {"object id and index", [&] { return XAttribute(db, id, index); }},
        {"attribute path", [&] { return XAttribute(db, std::wstring(L"|ball.TranslationX")); }},
        {"object path and name", [&] { return XAttribute(db, std::wstring(L"|ball"), std::wstring(L"TranslationX")); }},
        {"object accessor", [&] { return XTransform(object).TranslationX(); }},
        {"object by name", [&] { return object.Attribute(L"TranslationX"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const XAttribute attribute = c.make();
        // The pointers must match, so an equal attribute on another node would not pass. The
        // database is compared by address in the same way.
        EXPECT_EQ(attribute.getAttribute(), expected);
        EXPECT_EQ(&attribute.Database(), &scene());
    }
}

TEST_F(AttributeHandleTest, FailedLookUpsKeepTheFacadeTheyWereGiven)
{
    const XObject object(ball());
    // The last field tells whether the failed handle should still know the scene's database. That
    // holds when the look-up was given a live object or the database itself, but not for a null
    // pointer.
    struct Case {
        const char* label;
        std::function<XAttribute()> make;
        bool hasFacade;
    };
    // The casts give the null pointers a type, which selects the constructor under test.
    const Case cases[] = {
        {"unknown name", [&] { return XAttribute(object, L"Nope"); }, true},
        {"index out of range", [&] { return XAttribute(object, 100000); }, true},
        {"negative index", [&] { return XAttribute(object, -1); }, true},
        {"unknown path", [&] { return XAttribute(scene(), std::wstring(L"|ball.Nope")); }, true},
        {"unknown object path", [&] { return XAttribute(scene(), std::wstring(L"|nowhere"), std::wstring(L"X")); },
         true},
        {"null object", [&] { return XAttribute(static_cast<const XObject*>(nullptr), L"TranslationX"); }, false},
        {"null attribute", [&] { return XAttribute(static_cast<db::Attribute*>(nullptr)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const XAttribute attribute = c.make();
        EXPECT_FALSE(attribute.IsValid());
        // Database() can be called on an invalid handle. For the null rows the check says only
        // that the result is not this scene.
        EXPECT_EQ(&attribute.Database() == &scene(), c.hasFacade);
    }
}

// The same failed look-up may or may not be logged, depending on the state of the object. A live
// node reports a bad index but not a missing name, a handle to a deleted node reports both, and a
// default handle reports neither.
TEST_F(AttributeHandleTest, ObjectLookUpsLogOnlyWhereTheObjectFails)
{
    const XObject object(ball());
    EXPECT_FALSE(object.Attribute(100000).IsValid());
    EXPECT_EQ(logger.count(L"Unable to find an attribute with the index \"100000\" in the node \"|ball\"."), 1);
    // The index failure above already wrote a line, so silence is measured from this count.
    std::size_t lines = logger.lines.size();
    EXPECT_FALSE(object.Attribute(L"Nope").IsValid());
    EXPECT_EQ(logger.lines.size(), lines) << "a missing name on a live node is silent";

    {
        XChangeBlock block(scene(), L"delete");
        // The delete goes through a temporary copy, while object remains as the handle that
        // outlives its node.
        XObject(object).Delete();
    }
    // The checks below are about a dead handle, so the test stops here if the node is still
    // reachable.
    ASSERT_EQ(object.getNode(), nullptr);
    EXPECT_FALSE(object.Attribute(3).IsValid());
    EXPECT_EQ(logger.count(L"Unable to find an attribute with the index \"3\" in an invalid XObject"), 1);
    EXPECT_FALSE(object.Attribute(L"Radius").IsValid());
    EXPECT_EQ(logger.count(L"Unable to find an attribute named \"Radius\" in an invalid XObject"), 1);

    // The count is taken again because the dead handle has just logged two messages.
    lines = logger.lines.size();
    EXPECT_FALSE(XObject().Attribute(3).IsValid());
    EXPECT_FALSE(XObject().Attribute(L"Radius").IsValid());
    EXPECT_EQ(logger.lines.size(), lines) << "a handle without facade logs nothing";
}

TEST_F(AttributeHandleTest, InvalidHandlesAreEqualAndSortFirst)
{
    const XAttribute none;
    // This handle comes from a failed look-up and keeps its database, yet it must equal one that
    // never had any. Equality of invalid handles ignores where they came from.
    const XAttribute alsoNone(XObject(ball()), L"Nope");
    const XAttribute first(XObject(ball()), L"TranslationX");
    const XAttribute second(XObject(ball()), L"TranslationY");
    // The order of valid handles is expected to follow the attribute ids. The check states that
    // precondition, so a change in numbering fails here and not in the comparison below.
    ASSERT_LT(first.AttributeID(), second.AttributeID());

    EXPECT_TRUE(none == alsoNone);
    // Neither invalid handle may sort before the other. Equal elements that compared as less would
    // break sorting and ordered containers.
    EXPECT_FALSE(none < alsoNone);
    EXPECT_FALSE(alsoNone < none);
    EXPECT_TRUE(none < first);
    EXPECT_FALSE(first < none);
    EXPECT_TRUE(first < second);
    EXPECT_TRUE(first != second);
    EXPECT_TRUE(first.Is(XAttribute(first)));
}

TEST_F(AttributeHandleTest, RemovingTheNodeInvalidatesExistingHandles)
{
    const XAttribute attribute(XObject(ball()), L"TranslationX");
    // The copy is made before the delete to show that validity is not stored in one handle: both
    // must notice the removal.
    const XAttribute copy = attribute;
    ASSERT_TRUE(copy.IsValid());
    {
        // The handle is tested inside the open block and again after it closes. Code that deletes
        // a node must not go on using its attribute handles within the same block.
        XChangeBlock block(scene(), L"delete");
        XObject(ball()).Delete();
        EXPECT_FALSE(attribute.IsValid()) << "removed, though still alive in the open block";
    }
    EXPECT_FALSE(attribute.IsValid());
    EXPECT_FALSE(copy.IsValid());
    // A handle that was once valid answers like an empty one afterwards, instead of giving its
    // former id.
    EXPECT_EQ(copy.AttributeID(), -1);
}

TEST_F(AttributeHandleTest, NamesAndPathsOfMembersAndCompoundChildren)
{
    const XTransform object(XObject{ball()});
    const XAttribute radius = object.TranslationX();
    EXPECT_EQ(radius.Name(), L"TranslationX");
    // The display name is split into words, so TranslationX becomes Translation X, while Name
    // keeps the spelling used for look-ups.
    EXPECT_EQ(radius.ConciseDisplayName(), L"Translation X");
    // The short path drops the leading bar of the full path. The equivalent object name also
    // replaces the dot with an underscore.
    EXPECT_EQ(radius.ShortPath(), L"ball.TranslationX");
    EXPECT_EQ(radius.EquivalentObjectName(), L"ball_TranslationX");
    EXPECT_EQ(radius.Path(), L"|ball.TranslationX");
    EXPECT_EQ(radius.Object(), XObject(ball()));
    EXPECT_EQ(radius.ObjectID(), XObject(ball()).ObjectID());
    EXPECT_FALSE(radius.ParentAttribute().IsValid()) << "a top-level attribute has no parent attribute";

    const XAttribute quaternion = object.RotationQuaternion();
    // The next line treats this attribute as a composite, so the test must stop if it is not one.
    ASSERT_TRUE(quaternion.IsAttributeContainer());
    const XAttribute x(ball()->findAttribute(L"RotationQuaternion")->asComposite()->getAttribute(0u));
    std::wstring local;
    x.LocalPathName(local);
    // The local path starts at the top-level attribute and leaves out the object, so it reads
    // RotationQuaternion.X and not ball.RotationQuaternion.X.
    EXPECT_EQ(local, L"RotationQuaternion.X");
    // The display name includes the parent, joined by an angle bracket, while the concise form is
    // the member's own name. On its own, the concise form does not tell which compound an X
    // belongs to.
    EXPECT_EQ(x.DisplayName(), L"Rotation Quaternion > X");
    EXPECT_EQ(x.ConciseDisplayName(), L"X");
    EXPECT_EQ(x.ParentAttribute(), quaternion);
    // A member's object is the node, not the compound. The compound is reached through
    // ParentAttribute.
    EXPECT_EQ(x.Object(), XObject(ball()));
}

TEST_F(AttributeHandleTest, TypeTestsFollowTheAttributeKind)
{
    const XJoint joint(XObject{makeNode(scene(), L"hip", nullptr, L"Joint")});
    // A row ties the numeric type to its name, to the one test that must accept it and to three
    // broader groupings. The numbers are written out on purpose: renumbering the kinds has to fail
    // here.
    struct Case {
        const char* label;
        XAttribute attribute;
        int type;
        const wchar_t* typeName;
        std::function<bool(const XAttribute&)> test;
        bool singleValue;
        bool array;
        bool container;
    };
    // The type tests are pointers to member functions, which std::function calls on the attribute
    // passed to it. In each row exactly one of the three groupings is true, so a compound is
    // neither a single value nor an array.
    const Case cases[] = {
        {"float", joint.TranslationX(), 4, L"Float", &XAttribute::IsFloat, true, false, false},
        {"bool", joint.ShowAxis(), 2, L"Boolean", &XAttribute::IsBool, true, false, false},
        {"enum", joint.RotationEulerOrder(), 3, L"Enumeration", &XAttribute::IsEnum, true, false, false},
        {"matrix", joint.LocalMatrix(), 8, L"Matrix", &XAttribute::IsMatrix, true, false, false},
        {"reference", joint.JointLimitReference(), 9, L"Pointer", &XAttribute::IsObjectRef, true, false, false},
        {"string array", joint.Tags(), 15, L"StringArray", &XAttribute::IsStringArray, false, true, false},
        {"compound", joint.RotationQuaternion(), 21, L"Compound", &XAttribute::IsAttributeContainer, false, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.attribute.Type(), c.type);
        EXPECT_EQ(c.attribute.TypeAsString(), c.typeName);
        EXPECT_TRUE(c.test(c.attribute));
        EXPECT_EQ(c.attribute.IsSingleValue(), c.singleValue);
        EXPECT_EQ(c.attribute.IsArrayAttribute(), c.array);
        EXPECT_EQ(c.attribute.IsAttributeContainer(), c.container);
        EXPECT_FALSE(c.attribute.IsNode());
    }
    // The table proves only that the right test accepts a kind. These two lines check that a
    // neighbouring test rejects it: a float is no integer, and an array of strings is no array of
    // floats.
    EXPECT_FALSE(joint.TranslationX().IsInt());
    EXPECT_FALSE(joint.Tags().IsFloatArray());
}

TEST_F(AttributeHandleTest, DefinitionDecidesEditabilityVisibilityUnitsAndComputation)
{
    const XTransform object(XObject{ball()});
    // Units belong to the attribute and not to its value type: translation and rotation answer
    // differently on the same transform.
    EXPECT_EQ(object.TranslationX().UnitsAsString(), L"linear");
    EXPECT_EQ(object.RotationX().UnitsAsString(), L"angular");
    EXPECT_EQ(object.ShowAxis().UnitsAsString(), L"dimensionless");
    EXPECT_TRUE(object.WorldMatrix().IsComputed());
    EXPECT_FALSE(object.TranslationX().IsComputed());
    EXPECT_TRUE(object.TranslationX().IsAssigned());

    // Dynamic attributes carry definitions of their own, so their flags can
    // be set here without touching the transform type.
    db::Attribute* locked;
    db::Attribute* hidden;
    db::Attribute* alsoHidden;
    {
        // The pointers are declared outside the block because the flags are set and the handles
        // made after it has closed.
        XChangeBlock block(scene(), L"add");
        locked = ball()->addDynamicFloat(L"Locked", 0, -1, 1);
        hidden = ball()->addDynamicFloat(L"Hidden", 0, -1, 1);
        alsoHidden = ball()->addDynamicFloat(L"AlsoHidden", 0, -1, 1);
    }
    // The table below expects 16 to stop editing and leave the attribute visible, while 32 and 512
    // each hide it and leave it editable. The two properties are independent, so code must not
    // take a hidden attribute to be read-only.
    locked->getDef().turnOn(16);
    hidden->getDef().turnOn(32);
    alsoHidden->getDef().turnOn(512);
    struct Case {
        const char* label;
        XAttribute attribute;
        bool editable;
        bool visible;
    };
    // The plain row is the control: it shows that an attribute with none of these flags set here
    // is both editable and visible.
    const Case cases[] = {
        {"plain", object.TranslationX(), true, true},
        {"read-only", XAttribute(locked), false, true},
        {"hidden", XAttribute(hidden), true, false},
        {"hidden, second kind", XAttribute(alsoHidden), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.attribute.IsEditable(), c.editable);
        EXPECT_EQ(c.attribute.IsVisible(), c.visible);
    }
}

} // namespace attribute_handle_test
} // namespace KQX::test
