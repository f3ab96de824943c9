// The transform handle: defaults of a new transform, the matrix setters
// decomposing into the channels (round trips in every rotation order, update
// modes, pre-translation and pre- and post-rotations), the readers, the
// hierarchy walks, the origin's refusals and non-editable objects.

#include "core/tests/CoreTestSupport.h"

#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XTransform.h"
#include "database/attributes/SingleValueAttribute.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/attributes/QuaternionAttribute.h"

#include <cmath>
#include <functional>
#include <random>

namespace KQX::test {
namespace transform_test {

// These tests drive transform handles on nodes that live in a scene database, and judge the
// setters by what the nodes hold afterwards. A test makes handles with make, changes them inside
// edit, which opens a change block on the fixture's scene, and then reads back either the matrix
// attributes (localOf, worldOf) or the raw channels (value, trsChannels). The transform definition
// has to be registered in a database before transforms are used there, which the fixture does for
// its own scene and two tests repeat for a database of their own. Expected numbers follow the row
// convention: a matrix's rows are the object's axes.
constexpr float kPi = 3.14159265f;
using Channels = sg::TransformAttributes;

// The chain is followed without a null check, so the attribute must exist and hold a single value.
// Quaternions and colours are read through casts to their own attribute types instead.
float value(const XAttribute& attribute) { return attribute.getAttribute()->asSingleValue()->getValueAsFloat(); }

// The tolerance is absolute and applies to each component alone. A failure is reported at the
// lines in here, not at the caller's, so look at the test's name and the printed values to find
// the call.
void expectVector(const XVector3& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.X(), x, tolerance);
    EXPECT_NEAR(v.Y(), y, tolerance);
    EXPECT_NEAR(v.Z(), z, tolerance);
}

/// The nine channel values translation, rotation, scale of a transform.
std::vector<float> trsChannels(const XTransform& t)
{
    std::vector<float> out;
    // Relies on the enumeration running without a gap from TranslationX to ScaleZ in groups of
    // three. UpdateModesWriteOnlyTheirChannels indexes the result as 3 * group + k, so element 5
    // is the Z rotation.
    for (int index = int(Channels::TranslationX); index <= int(Channels::ScaleZ); ++index)
        out.push_back(value(t.Attribute(index)));
    return out;
}

class TransformTest : public CoreFixture {
protected:
    // The base set-up comes first because the registration needs the scene. The new definition is
    // handed over to the scene's module and is not deleted by the tests.
    void SetUp() override
    {
        CoreFixture::SetUp();
        scene().CoreModule().Register(new XTransformDef);
    }

    // The node is made directly, outside any change block and without CreateObject. An empty
    // parent puts it at the top of the hierarchy, and a null database means the fixture's scene.
    XTransform make(const std::wstring& name, const XObject& parent = XObject(), XDatabase* database = nullptr)
    {
        XDatabase& owner = database ? *database : static_cast<XDatabase&>(scene());
        return XTransform(XObject(makeNode(owner, name, parent.getNode(), L"Transform")));
    }
    /// Runs the edit in one change block of the scene.
    void edit(const std::function<void()>& change)
    {
        // The block lives until edit returns, so whatever the callback does falls into one block
        // and the reads after the call see a closed one. The undo test depends on one call of edit
        // being one step.
        XChangeBlock block(scene(), L"edit");
        change();
    }
    // Writes the option straight on the node. The cast is unchecked, so the handle must hold a
    // TransformNode. The tests use the values 0 to 5, and 5 is "ZYX".
    void setOrder(const XTransform& t, int order)
    {
        edit([&] { static_cast<sg::TransformNode*>(t.getNode())->option<Channels::RotationEulerOrder>()->setValue(order); });
    }
    // Reads the node's own matrix attribute rather than the handle's readers, so a setter is
    // checked against what the node makes of its channels.
    static XMatrix worldOf(const XTransform& t)
    {
        return XMatrix(t.WorldMatrix().getAttribute()->asSingleValue()->getValueAsMatrix34());
    }
    static XMatrix localOf(const XTransform& t)
    {
        return XMatrix(t.LocalMatrix().getAttribute()->asSingleValue()->getValueAsMatrix34());
    }
};

TEST_F(TransformTest, NewTransformHasTheClassDefaults)
{
    XTransform t;
    // The handle is assigned through the reference capture, so it outlives the block and can be
    // checked after it has closed.
    edit([&] { t = XTransform(scene().CreateObject(L"Transform")); });
    ASSERT_TRUE(t.IsValid());
    EXPECT_EQ(t.Name(), L"transform");
    EXPECT_TRUE(t.Visible().getAttribute()->asSingleValue()->getValueAsBool());
    float r = 0, g = 0, b = 0, a = 0;
    static_cast<sg::ColourAttribute*>(t.Colour().getAttribute())->getColour(r, g, b, a);
    // Exact comparison is fine here: 0.75 and 1 have exact float values. Comparing vectors shows
    // all four components in one failure message.
    EXPECT_EQ(std::vector<float>({r, g, b, a}), std::vector<float>({0.75f, 0.75f, 0.75f, 1.0f}));
    EXPECT_TRUE(localOf(t).IsIdentity());
}

// SetWorldMatrix(M) then the world matrix is M again, for random rotations,
// scales and translations under a turned and moved parent, in every order.
TEST_F(TransformTest, WorldMatrixRoundTripsInEveryRotationOrder)
{
    XTransform parent = make(L"parent");
    XTransform child = make(L"child", parent);
    // The parent is turned and moved but not scaled. An unequal parent scale could leave the
    // child's local matrix sheared, which translation, rotation and scale alone cannot reproduce.
    edit([&] { parent.SetRotationAxisAngle(XVector3(1, 2, 3), 0.8f).SetTranslation(4, -5, 6); });
    // The fixed seed repeats the same samples on each run of a build, so a reported sample number
    // can be looked up again.
    std::mt19937 random(20261214u);
    // The scale stays positive and away from zero: a zero would lose the rotation, and a negative
    // one could be split into scale and rotation in more than one way.
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), angle(-kPi, kPi), scale(0.5f, 2.0f);
    for (int order = 0; order < 6; ++order) {
        setOrder(child, order);
        for (int i = 0; i < 40; ++i) {
            XMatrix world;
            world.SetRotationAxisAngle(XVector3(unit(random), unit(random), unit(random)), angle(random))
                .ScaleBy(XVector3(scale(random), scale(random), scale(random)))
                .SetTranslation(10 * unit(random), 10 * unit(random), 10 * unit(random));
            // The child is not reset between samples, so each matrix has to be reached from the
            // channels the previous one left behind.
            edit([&] { child.SetWorldMatrix(world); });
            // Stops at the first mismatch instead of printing up to 240 (6 orders of 40 samples).
            // The tolerance is wider than elsewhere, as translations reach 10 and pass through the
            // parent's space and back.
            ASSERT_TRUE(worldOf(child).IsEqual(world, 2e-4f)) << "order " << order << " sample " << i;
        }
    }
}

// A regression: the world scale is the lengths of the axis rows, so turning
// an object does not change it.
TEST_F(TransformTest, WorldScaleIsTheLengthOfEachAxisRow)
{
    struct Case {
        float turnAboutZ;
        XVector3 scale;
    };
    // A quarter turn with scale (2, 3, 4) has the rows (0, 2, 0), (-3, 0, 0) and (0, 0, 4), whose
    // lengths are 2, 3 and 4. The diagonal would give 0, 0, 4 and the column lengths 3, 2, 4, so
    // unequal scales tell the right reading from the wrong ones.
    const Case cases[] = {{kPi / 2, XVector3(1, 1, 1)}, {0, XVector3(2, 3, 4)}, {kPi / 2, XVector3(2, 3, 4)},
                          {-2.5f, XVector3(0.5f, 1, 3)}};
    XTransform t = make(L"t");
    for (const Case& c : cases) {
        edit([&] { t.SetRotationEulerAngles(XVector3(0, 0, c.turnAboutZ)).SetScale(c.scale); });
        expectVector(t.WorldScale(), c.scale.X(), c.scale.Y(), c.scale.Z());
        // The transform has no parent, so its local scale must equal its world scale.
        expectVector(t.LocalScale(), c.scale.X(), c.scale.Y(), c.scale.Z());
    }
}

TEST_F(TransformTest, UpdateModesWriteOnlyTheirChannels)
{
    XMatrix target;
    // Each of the nine channels gets a value away from its default, so a channel that is written
    // is sure to show as changed.
    target.SetRotationEulerAngles(XVector3(0.3f, -0.2f, 0.9f)).ScaleBy(XVector3(2, 3, 4)).SetTranslation(5, 6, 7);
    struct Case {
        int mode;
        bool translation, rotation, scale;
    };
    // Mode 0 writes all three groups, 1 the translation, 2 the rotation. Values outside these,
    // here 3 and -1, must write nothing.
    const Case cases[] = {{0, true, true, true}, {1, true, false, false}, {2, false, true, false},
                          {3, false, false, false}, {-1, false, false, false}};
    for (const Case& c : cases) {
        // A new transform for each mode starts from the defaults, so no change carries over.
        // Adding 1 keeps the minus sign of mode -1 out of the name, which becomes "t0".
        XTransform t = make(L"t" + std::to_wstring(c.mode + 1));
        const std::vector<float> before = trsChannels(t);
        edit([&] { t.SetLocalMatrix(target, c.mode); });
        const std::vector<float> after = trsChannels(t);
        const bool changed[3] = {c.translation, c.rotation, c.scale};
        for (int group = 0; group < 3; ++group)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(after[3 * group + k] != before[3 * group + k], changed[group])
                    << "mode " << c.mode << " channel " << 3 * group + k;
    }
}

TEST_F(TransformTest, PreTranslationIsTakenOffTheTranslation)
{
    XTransform t = make(L"t");
    edit([&] { t.SetPreTranslation(1, 0, 0); });
    // The channel holds what is left once the pre-translation is taken off: 3 - 1 = 2.
    // LocalTranslation reads the sum again, 2 + 1 = 3.
    edit([&] { t.SetLocalMatrix(XMatrix().SetTranslation(3, 0, 0)); });
    EXPECT_FLOAT_EQ(value(t.TranslationX()), 2.0f);
    expectVector(t.LocalTranslation(), 3, 0, 0);

    // SetIdentity makes the local matrix the identity; it does not zero the channels. With a
    // pre-translation of (1, 2, 3) they have to become (-1, -2, -3) to cancel it.
    edit([&] { t.SetPreTranslation(1, 2, 3).SetIdentity(); });
    expectVector(XVector3(value(t.TranslationX()), value(t.TranslationY()), value(t.TranslationZ())), -1, -2, -3);
    EXPECT_TRUE(localOf(t).IsIdentity(1e-6f));
}

// With pre- and post-rotations the local matrix is PostR x R x PreR; the
// decomposition must take both off so that the requested matrix comes back.
TEST_F(TransformTest, LocalMatrixRoundTripsThroughPreAndPostRotations)
{
    XTransform t = make(L"t");
    edit([&] {
        t.SetPreRotationEulerAngles(XVector3(0.4f, 0.1f, -0.3f)).SetPostRotationEulerAngles(XVector3(-0.2f, 0.7f, 0.5f));
    });
    XMatrix local;
    local.SetRotationEulerAngles(XVector3(1.0f, -0.4f, 0.25f)).SetTranslation(1, 2, 3);
    for (int order = 0; order < 6; ++order) {
        // The order is set before the matrix, because the same rotation splits into different
        // angles in each order.
        setOrder(t, order);
        edit([&] { t.SetLocalMatrix(local); });
        EXPECT_TRUE(localOf(t).IsEqual(local, 1e-5f)) << "order " << order;
        // The combined rotation reads back as the local matrix's, the channel
        // rotation alone differs from it.
        EXPECT_TRUE(XMatrix(t.LocalRotation()).IsRotationEqual(local, 1e-5f));
        // Guards the round trip above: a transform that ignored its pre- and post-rotations would
        // pass that one, but its channel rotation would then equal the local matrix's.
        EXPECT_FALSE(XMatrix(t.Rotation()).IsRotationEqual(local, 1e-3f));
    }
}

TEST_F(TransformTest, RotationSettersWriteTheAnglesAndTheirXYZQuaternion)
{
    XTransform t = make(L"t");
    setOrder(t, 5); // "ZYX": the quaternion stays the XYZ one
    const XVector3 angles(0.3f, -0.6f, 1.2f);
    const XQuaternion xyz(angles);
    auto storedQuaternion = [&] {
        return XQuaternion(static_cast<sg::QuaternionAttribute*>(t.RotationQuaternion().getAttribute())->operator()());
    };
    edit([&] { t.SetRotationEulerAngles(angles); });
    EXPECT_TRUE(storedQuaternion().IsEqual(xyz, 1e-5));
    // The angle channels take the angles as they were given, even though the rotation order is not
    // XYZ.
    expectVector(XVector3(value(t.RotationX()), value(t.RotationY()), value(t.RotationZ())), 0.3f, -0.6f, 1.2f);

    // Unnormalised in, unit out; the angles are its XYZ angles.
    edit([&] { t.SetRotationEulerAngles(XVector3()).SetRotationQuaternion(xyz); });
    EXPECT_TRUE(storedQuaternion().IsEqual(xyz, 1e-5));
    // The same block set the angles to zero just before the quaternion, so these values cannot be
    // left over from the first edit.
    expectVector(XVector3(value(t.RotationX()), value(t.RotationY()), value(t.RotationZ())), 0.3f, -0.6f, 1.2f);

    // The axis has length 2, yet the angle written is a plain quarter turn: the axis gives a
    // direction and its length does not count.
    edit([&] { t.SetRotationAxisAngle(XVector3(0, 0, 2), kPi / 2); });
    expectVector(XVector3(value(t.RotationX()), value(t.RotationY()), value(t.RotationZ())), 0, 0, kPi / 2);
}

TEST_F(TransformTest, WorldSettersUnderAMovedAndTurnedParent)
{
    XTransform parent = make(L"parent");
    XTransform child = make(L"child", parent);
    edit([&] { parent.SetTranslation(1, 2, 3).SetRotationEulerAngles(XVector3(0, 0, kPi / 2)); });
    // The setter has to work back through the parent. (5, 5, 5) less the parent's (1, 2, 3) is (4,
    // 3, 2), which the quarter turn makes (3, -4, 2) in the child's local space.
    edit([&] { child.SetWorldTranslation(5, 5, 5); });
    expectVector(child.WorldTranslation(), 5, 5, 5);
    // The step is along the world's X axis, which under the turned parent is the local -Y: the
    // local Y goes from -4 to -5.
    edit([&] { child.WorldTranslate(XVector3(1, 0, 0)); });
    expectVector(child.WorldTranslation(), 6, 5, 5);

    // A world turn of a quarter about Z cancels the parent's quarter turn.
    edit([&] { child.SetWorldRotationAxisAngle(XVector3(0, 0, 1), kPi / 2); });
    EXPECT_TRUE(XMatrix(child.LocalRotation()).IsRotationEqual(XMatrix(), 1e-5f));
    EXPECT_TRUE(XMatrix(child.WorldRotation()).IsRotationEqual(XMatrix().RotateZ(kPi / 2), 1e-5f));
    // Setting the world rotation must leave the world position where it was.
    expectVector(child.WorldTranslation(), 6, 5, 5, 1e-4f);

    // Converting a world matrix to the child's space and back is the identity
    // map; the local translation of the child is its world one seen from the
    // parent.
    const XMatrix some = XMatrix().RotateX(0.3f).SetTranslation(-2, 0, 9);
    EXPECT_TRUE(child.ConvertToWorldSpace(child.ConvertToLocalSpace(some)).IsEqual(some, 1e-5f));
    // (6, 5, 5) less the parent's (1, 2, 3) is (5, 3, 2); turned back by a quarter about Z this
    // gives (3, -5, 2).
    expectVector(child.LocalTranslation(), 3, -5, 2, 1e-4f);
}

TEST_F(TransformTest, RelativeRotationsTurnTheLocalMatrix)
{
    XTransform t = make(L"t");
    edit([&] { t.SetTranslation(1, 2, 3).RotateByAxisAngle(XVector3(0, 0, 1), kPi / 2); });
    EXPECT_TRUE(XMatrix(t.LocalRotation()).IsRotationEqual(XMatrix().RotateZ(kPi / 2), 1e-5f));
    expectVector(t.LocalTranslation(), 1, 2, 3); // mode 2 keeps the translation channels

    XQuaternion quarterX;
    quarterX.SetRotationAxisAngle(XVector3(1, 0, 0), kPi / 2);
    // The angles are zeroed first, since RotateByQuaternion adds to the rotation already there,
    // and the result can then be compared with the quarter turn alone.
    edit([&] { t.SetRotationEulerAngles(XVector3()).RotateByQuaternion(quarterX); });
    EXPECT_TRUE(XMatrix(t.LocalRotation()).IsRotationEqual(XMatrix(quarterX), 1e-5f));

    edit([&] { t.SetRotationEulerAngles(XVector3()).RotateByEulerAngles(XVector3(0, 0.5f, 0)); });
    expectVector(XVector3(value(t.RotationX()), value(t.RotationY()), value(t.RotationZ())), 0, 0.5f, 0);
    // The turn of 0.5 about Y is still in place, so the sum (2, 3, 4) also shows that Translate
    // does not step along the object's own turned axes.
    edit([&] { t.Translate(XVector3(1, 1, 1)); });
    expectVector(t.LocalTranslation(), 2, 3, 4);
}

// The setters' edits belong to the caller's block and are tracked: one undo
// takes back every channel the turns and moves of a chain wrote.
TEST_F(TransformTest, EditsOfSeveralTransformsInOneBlockUndoAsOneStep)
{
    std::vector<XTransform> chain{make(L"a")};
    // Builds the chain a|t0|t1|t2. The new handle is complete before push_back runs, so the
    // reference from back() is no longer needed when the vector grows.
    for (int i = 0; i < 3; ++i)
        chain.push_back(make(L"t" + std::to_wstring(i), chain.back()));
    edit([&] {
        for (XTransform& t : chain)
            t.RotateByEulerAngles(XVector3(0.1f, 0.2f, 0.3f)).WorldTranslate(XVector3(1, 0, 0));
    });
    // Without this check the one after the undo would also pass if the edits had done nothing.
    for (const XTransform& t : chain)
        ASSERT_FALSE(localOf(t).IsIdentity());
    // A single undo: had a setter opened a step of its own, some of the four transforms would
    // still be changed. The nodes themselves were made outside the block and outlast the undo.
    scene().SceneGraph()->Undo();
    for (const XTransform& t : chain)
        EXPECT_TRUE(localOf(t).IsIdentity()) << t.Name();
}

TEST_F(TransformTest, CopyTransformCopiesTheChannelsButNotTheirSettings)
{
    XTransform source = make(L"source");
    XTransform target = make(L"target");
    setOrder(source, 3);
    edit([&] {
        source.SetPreTranslation(1, 1, 1).SetTranslation(2, 3, 4).SetPreRotationEulerAngles(XVector3(0.1f, 0, 0));
        source.SetRotationEulerAngles(XVector3(0, 0.2f, 0)).SetPostRotationEulerAngles(XVector3(0, 0, 0.3f));
        source.SetScale(5, 6, 7);
    });
    edit([&] { target.CopyTransform(source); });
    for (int index = int(Channels::TranslationX); index <= int(Channels::PostRotationZ); ++index) {
        // The pivot channels lie inside the index range but are left out of the comparison.
        if (index >= int(Channels::ScalePivotX) && index <= int(Channels::ScalePivotTranslationZ))
            continue;
        // Compared exactly, since copied channels are not computed anew from a matrix.
        EXPECT_EQ(value(target.Attribute(index)), value(source.Attribute(index))) << "channel " << index;
    }
    // The source has order 3 and the target keeps 0. With equal channels the two can still differ
    // in rotation as soon as more than one angle is not zero.
    EXPECT_EQ(target.RotationEulerOrder().getAttribute()->asSingleValue()->getValueAsEnum(), 0);
    // RotationQuaternion is not copied: it still holds the identity.
    EXPECT_TRUE(XQuaternion(static_cast<sg::QuaternionAttribute*>(target.RotationQuaternion().getAttribute())->operator()())
                    .IsIdentity());
}

TEST_F(TransformTest, HierarchyWalksCountAndCollectTransforms)
{
    // top|middle|group|bottom, where group is a plain node, and top|side.
    const XTransform top = make(L"top");
    const XTransform middle = make(L"middle", top);
    const XObject group(makeNode(scene(), L"group", middle.getNode()));
    const XTransform bottom = make(L"bottom", group);
    const XTransform side = make(L"side", top);

    EXPECT_EQ(top.Depth(), 0);
    EXPECT_EQ(middle.Depth(), 1);
    EXPECT_EQ(bottom.Depth(), 2); // the plain node is skipped
    EXPECT_EQ(middle.RootTransform(), top);
    // Depth looks past plain nodes, but RootTransform and ParentTransform go up only while the
    // direct parent is a transform, so bottom counts as its own root at depth 2.
    EXPECT_EQ(bottom.RootTransform(), bottom); // the chain breaks at the plain node
    EXPECT_EQ(middle.ParentTransform(), top);
    EXPECT_FALSE(bottom.ParentTransform().IsValid());

    // The list starts with an entry so that the next two calls show whether they append or clear.
    KQutils::Vector<XObject> list{XObject(group)};
    top.ChildTransforms(list);
    EXPECT_EQ(list, (KQutils::Vector<XObject>{group, middle, side})); // appended, not cleared
    top.DescendantTransforms(list);
    // This call replaces the contents and lists level by level: side comes before bottom, where a
    // depth-first walk would give middle, bottom, side. Unlike ChildTransforms it finds bottom
    // beneath the plain node.
    EXPECT_EQ(list, (KQutils::Vector<XObject>{middle, side, bottom}));
}

TEST_F(TransformTest, OnlyTheSceneOriginRefusesDeleteRenameAndReparent)
{
    XScene document;
    // The origin belongs to a full document, so this test builds one: register, add the
    // definitions, then New. The end of the test goes back in the opposite order, Term before
    // Unregister.
    document.Register();
    registerSceneDefinitions(document);
    document.New();
    const XTransform origin = document.Origin();
    const XTransform other(document.CreateNode(L"Transform"));
    // CreateNode was given no parent, and the node is expected under the origin. The checks on
    // RootTransform below rest on this.
    ASSERT_TRUE(origin.IsValid() && other.Parent().Is(origin));
    EXPECT_FALSE(origin.SupportsDeletion());
    EXPECT_FALSE(origin.SupportsRenaming());
    EXPECT_FALSE(origin.SupportsReparenting());
    EXPECT_TRUE(other.SupportsDeletion());
    EXPECT_TRUE(other.SupportsRenaming());
    EXPECT_TRUE(other.SupportsReparenting());
    // The origin stops the walk up the chain of transforms.
    EXPECT_EQ(other.RootTransform(), other);
    document.Term();
    document.Unregister();
}

TEST_F(TransformTest, SettersChangeNothingOnAnObjectThatIsNotEditable)
{
    ProbeDatabase locked;
    locked.Register();
    // The fixture registered the definition in its own scene, so this separate database needs one
    // too.
    locked.CoreModule().Register(new XTransformDef);
    XTransform t = make(L"frozen", XObject(), &locked);
    XTransform source = make(L"source", XObject(), &locked);
    // Objects are locked by name, after both were made. The source stays editable, so it can
    // receive the translation that CopyTransform would bring over.
    locked.notEditable.insert(L"frozen");
    {
        XChangeBlock block(locked, L"edit");
        source.SetTranslation(1, 2, 3);
    }
    const std::vector<std::function<void()>> setters = {
        [&] { t.SetTranslation(1, 2, 3); },
        [&] { t.SetRotationQuaternion(XQuaternion(0, 0, 1, 1)); },
        [&] { t.SetWorldMatrix(XMatrix().ScaleBy(2.0f).SetTranslation(4, 4, 4)); },
        [&] { t.CopyTransform(source); },
        [&] { t.SetIdentity(); },
    };
    const std::vector<float> before = trsChannels(t);
    for (size_t i = 0; i < setters.size(); ++i) {
        // An open block rules out a missing block as the reason why nothing changes; what is left
        // is the locked object.
        XChangeBlock block(locked, L"edit");
        setters[i]();
        EXPECT_EQ(trsChannels(t), before) << "setter " << i;
    }
    locked.Unregister();
}

TEST_F(TransformTest, AverageTranslationOfTheValidTransforms)
{
    // The using declarations make the base's constructors and the averaging method callable from
    // the test.
    struct Probe : XTransform {
        using XTransform::XTransform;
        using XTransform::calculateAverageTranslation;
    };
    XTransform a = make(L"a");
    XTransform b = make(L"b");
    edit([&] {
        a.SetTranslation(2, 0, 0);
        b.SetTranslation(0, 4, 2);
    });
    // Starts away from zero to show that the result is overwritten and not added to.
    XVector3 average(9, 9, 9);
    // The plain node is neither added nor counted: (2 + 0) / 2, (0 + 4) / 2 and (0 + 2) / 2 give
    // (1, 2, 1). Dividing by the three entries would give a smaller result.
    Probe(a).calculateAverageTranslation({a, XObject(makeNode(scene(), L"plain")), b}, average);
    expectVector(average, 1, 2, 1);
    // An empty list must give zero instead of dividing by zero or keeping the (1, 2, 1) from the
    // call before.
    Probe(a).calculateAverageTranslation({}, average);
    expectVector(average, 0, 0, 0);
}

} // namespace transform_test
} // namespace KQX::test
