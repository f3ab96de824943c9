// Scene objects and render objects: the scene of a handle, the scene's
// answers about selection and visibility, the drawing attributes, and the
// scene's fixed objects, which keep their place and name in every open
// scene.

#include "core/tests/SceneTreeFixture.h"

#include "core/database/XChangeBlock.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XSceneObject.h"
#include "core/objects/XTransform.h"
#include "core/objects/XTypedObjectImpl.h"
#include "core/values/XBoundingBox.h"
#include "core/values/XMatrix.h"
#include "core/values/XVector3.h"
#include "scenegraph/attributes/ColourTypes.h"

#include <set>

namespace KQX {

// A transform class of the tests that cannot be selected.
class XPinnedTransform;
// Declared ahead because the table below names the handle and definition classes, which in turn
// take the table as template argument. Incomplete types are enough for its aliases.
class XPinnedTransformDef;

// Ties handle, base and definition together for the XTypedObject and XTypedDef templates, which
// read these names at compile time.
struct XPinnedTransformTable {
    using Handle = XPinnedTransform;
    using Base = XTransform;
    using Definition = XPinnedTransformDef;
    // The name that ObjectType() reports once the definition is registered; a test below relies on
    // it to know that a node got this class.
    static constexpr const wchar_t* ObjectType = L"PinnedTransform";
    using NodeTypes = XNodeTypeList<>;
    static constexpr XTypeListRule Rule = XTypeListRule::Append;
    static constexpr bool AsksBaseToUnregister = true;
};

class XPinnedTransform : public XTypedObject<XPinnedTransformTable> {
public:
    using XTypedObject::XTypedObject;

protected:
    // The class's own refusal. It is consulted only for objects that the scene itself calls
    // selectable.
    bool supportsSelection() const override { return false; }
};

class XPinnedTransformDef : public XTypedDef<XPinnedTransformTable> {};

// Explicit instantiation emits the template members for this table in this translation unit, where
// the handle and definition are used.
template class XTypedObject<XPinnedTransformTable>;
template class XTypedDef<XPinnedTransformTable>;

namespace test {
namespace scene_object_test {

/// A scene whose answers the test sets by object name.
class ProbeScene : public XScene {
public:
    // Unless a name is listed, an object is selectable, visible and editable but not selected.
    // Matching goes by Name() and not by path, so objects of equal name share an answer.
    bool queryIsSelectable(const XObject& object) const override { return !unselectable.count(object.Name()); }
    bool queryIsSelected(const XObject& object) const override { return selected.count(object.Name()) != 0; }
    bool queryIsVisible(const XObject& object) const override { return !hidden.count(object.Name()); }
    bool queryIsEditable(const XObject& object) const override { return !locked.count(object.Name()); }
    // Appends for "hand" and leaves the list alone otherwise; emptying it beforehand is the
    // caller's part.
    void querySelectionGroups(const XObject& object, KQutils::Vector<XObject>& out) const override
    {
        if (object.Name() == L"hand")
            out.push_back(handGroup);
    }
    void queryDisplayGroup(const XObject& object, XDisplayGroup& group) const override
    {
        // For other names the group stays as the caller passed it in, which is how a scene gives
        // no answer.
        if (object.Name() == L"hand")
            group = handLayer;
    }

    // Tests assign whole sets, so an assignment also drops the names set earlier.
    std::set<std::wstring> unselectable, selected, hidden, locked;
    XObject handGroup;
    XDisplayGroup handLayer;
};

// Adds a registered ProbeScene to the tree fixture, so that tests can decide the scene's answers
// while using real nodes and handles.
class SceneObjectTest : public SceneTreeFixture {
protected:
    void SetUp() override
    {
        SceneTreeFixture::SetUp();
        // Registered after the base setup and unregistered before the base teardown, which keeps
        // the probe's registration within the fixture's lifetime.
        probe.Register();
    }
    void TearDown() override
    {
        probe.Unregister();
        SceneTreeFixture::TearDown();
    }

    ProbeScene probe;
};

TEST_F(SceneObjectTest, HandleKnowsItsSceneOnlyForObjectsOfAScene)
{
    const XSceneObject placed(make(probe, L"box", L"Transform", XObject()));
    // Scene() returns a reference, so identity is checked by address; a handle outside a scene
    // yields the shared XScene::Undefined.
    EXPECT_EQ(&placed.Scene(), &probe);
    EXPECT_TRUE(placed.IsValid());

    // The node exists, but its database is the settings document and not a scene, which alone
    // makes the scene handle invalid.
    XSceneObject settingsObject(make(app().Settings(), L"option", L"Transform", XObject()));
    EXPECT_EQ(&settingsObject.Scene(), &XScene::Undefined);
    EXPECT_FALSE(settingsObject.IsValid());
    EXPECT_FALSE(settingsObject.IsSelectable());
    EXPECT_FALSE(settingsObject.IsSelected());
    EXPECT_FALSE(settingsObject.IsVisible());

    // Re-binding a handle that held a scene object takes the new owner.
    XSceneObject handle = placed;
    // The handle must not keep the probe as its scene from the earlier binding.
    handle = settingsObject;
    EXPECT_EQ(&handle.Scene(), &XScene::Undefined);
    EXPECT_EQ(&XSceneObject().Scene(), &XScene::Undefined);
}

TEST_F(SceneObjectTest, SelectionAnswersComeFromTheSceneAndTheClass)
{
    // Builds the chain arm, hand, finger, so that each object has the one before it as its parent.
    const XObject arm = make(probe, L"arm", L"Transform", XObject());
    const XObject hand = make(probe, L"hand", L"Transform", arm);
    const XObject finger = make(probe, L"finger", L"Transform", hand);
    probe.selected = {L"arm", L"hand"};

    EXPECT_TRUE(XSceneObject(hand).IsSelected());
    // The parent arm is selected too, so this false comes from the hand's own selection.
    EXPECT_FALSE(XSceneObject(hand).IsParentSelected()) << "a selected object answers false";
    EXPECT_TRUE(XSceneObject(finger).IsParentSelected());
    probe.selected = {};
    EXPECT_FALSE(XSceneObject(finger).IsParentSelected());

    // The scene names the groups; the list is emptied first.
    probe.handGroup = make(probe, L"hands", L"SelectionSet", XObject());
    // Filled with two unrelated objects beforehand, so a call that only appended would leave them
    // in the result.
    KQutils::Vector<XObject> groups{arm, finger};
    XSceneObject(hand).SelectionGroups(groups);
    EXPECT_EQ(names(groups), std::vector<std::wstring>{L"hands"});
    // The list still holds the hand's group at this point; the finger has none, so it must come
    // back empty.
    XSceneObject(finger).SelectionGroups(groups);
    EXPECT_TRUE(groups.empty());

    // The pinned class refuses selection, but only objects the scene lets
    // be selected ask it.
    XModule module(probe);
    // Registered before the node is created. The node is an ordinary Transform, and the ASSERT on
    // its object type confirms that the pinned class has claimed it.
    module.Register(new XPinnedTransformDef);
    const XSceneObject pinned(make(probe, L"pinned", L"Transform", XObject()));
    ASSERT_EQ(pinned.ObjectType(), L"PinnedTransform");
    // The scene now calls the object selected, yet IsSelected() is false because the class does
    // not support selection.
    probe.selected = {L"pinned"};
    EXPECT_FALSE(pinned.SupportsSelection());
    EXPECT_FALSE(pinned.IsSelected());
    // With the scene refusing, the class is no longer asked, so SupportsSelection() turns true
    // while IsSelectable() is false.
    probe.unselectable = {L"pinned"};
    EXPECT_TRUE(pinned.SupportsSelection());
    EXPECT_FALSE(pinned.IsSelectable());
}

TEST_F(SceneObjectTest, DisplayGroupIsTheScenesAnswerAndEmptyOutsideAScene)
{
    probe.handLayer = XDisplayGroup(make(probe, L"layer", L"DisplayLayer", XObject()));
    ASSERT_TRUE(probe.handLayer.IsValid());
    const XSceneObject hand(make(probe, L"hand", L"Transform", XObject()));
    const XSceneObject foot(make(probe, L"foot", L"Transform", XObject()));
    EXPECT_TRUE(hand.DisplayGroup().Is(probe.handLayer));
    EXPECT_FALSE(foot.DisplayGroup().IsValid()) << "a scene with no answer leaves the group empty";

    // Outside a scene (a settings object, an empty handle) nobody is asked.
    const XSceneObject option(make(app().Settings(), L"hand", L"Transform", XObject()));
    // The settings object is also named "hand", so the probe would have supplied its layer had it
    // been asked.
    EXPECT_FALSE(option.DisplayGroup().IsValid());
    EXPECT_FALSE(XSceneObject().DisplayGroup().IsValid());
}

TEST_F(SceneObjectTest, RenderObjectIsVisibleWhenItsSwitchAndTheSceneAgree)
{
    XRenderObject box(make(probe, L"box", L"Transform", XObject()));
    struct Case {
        bool visibleSwitch;
        bool sceneShows;
        bool visible;
    };
    // All four combinations of switch and scene answer; only both together give a visible object.
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
    for (const Case& x : cases) {
        box.SetVisible(x.visibleSwitch);
        // The scene's answer is changed through the probe, independently of the object's own
        // switch.
        probe.hidden = x.sceneShows ? std::set<std::wstring>{} : std::set<std::wstring>{L"box"};
        EXPECT_EQ(box.IsVisible(), x.visible) << x.visibleSwitch << " " << x.sceneShows;
    }

    // A locked object keeps its switch.
    box.SetVisible(true);
    // A locked name makes queryIsEditable() false, so the SetVisible(false) that follows must
    // leave the switch on.
    probe.locked = {L"box"};
    box.SetVisible(false);
    probe.locked = {};
    // The last case of the loop left the box hidden by the scene. Without this reset IsVisible()
    // would be false whatever the switch says.
    probe.hidden = {};
    EXPECT_TRUE(box.IsVisible());
}

TEST_F(SceneObjectTest, ColourIsWrittenToTheFourChannelsInOrder)
{
    XRenderObject box(make(probe, L"box", L"Transform", XObject()));
    // Four different values, so channels written in the wrong order would show up.
    box.SetColour(XColour(0.1f, 0.2f, 0.3f, 0.4f));

    float red = 0, green = 0, blue = 0, opacity = 0;
    auto* colour = dynamic_cast<sg::ColourAttribute*>(box.Colour().getAttribute());
    ASSERT_NE(colour, nullptr);
    colour->getColour(red, green, blue, opacity);
    EXPECT_FLOAT_EQ(red, 0.1f);
    EXPECT_FLOAT_EQ(green, 0.2f);
    EXPECT_FLOAT_EQ(blue, 0.3f);
    EXPECT_FLOAT_EQ(opacity, 0.4f);

    // The other direction: written on the attribute and read through the handle, with opacity
    // arriving as Alpha.
    colour->setColour(0.5f, 0.6f, 0.7f, 0.8f);
    const XColour read = box.GetColour();
    EXPECT_FLOAT_EQ(read.Red, 0.5f);
    EXPECT_FLOAT_EQ(read.Green, 0.6f);
    EXPECT_FLOAT_EQ(read.Blue, 0.7f);
    EXPECT_FLOAT_EQ(read.Alpha, 0.8f);
}

TEST_F(SceneObjectTest, BoundingBoxGrowsByTheObjectsCornersThroughTheMatrix)
{
    // A transform's own box spans 0.02 times its scale each way.
    const XTransform box(make(probe, L"box", L"Transform", XObject()));
    auto* scaleX = box.ScaleX().getAttribute()->asFloat();
    ASSERT_NE(scaleX, nullptr);
    {
        // The write goes into a block of the probe, the scene that owns the node.
        XChangeBlock block(probe, L"scale");
        scaleX->setValue(100.0f);
    }
    XBoundingBox grown;
    XMatrix moved;
    moved.SetTranslation(10.0f, 0.0f, 0.0f);
    // With a scale of 100 the box reaches 0.02 * 100 = 2 each way in X, and moving it by 10 gives
    // 8 to 12. Y keeps scale 1 and ends at 0.02. The minimum of 8 also shows that a new bounding
    // box does not already contain the origin.
    XRenderObject(box).ExpandWithAABoundingBox(grown, moved);
    XVector3 minimum, maximum;
    grown.Minimum(minimum);
    grown.Maximum(maximum);
    EXPECT_NEAR(minimum.X(), 8.0f, 1e-5f);
    EXPECT_NEAR(maximum.X(), 12.0f, 1e-5f);
    EXPECT_NEAR(maximum.Y(), 0.02f, 1e-6f);

    // A handle without a node leaves the box alone.
    XRenderObject().ExpandWithAABoundingBox(grown, XMatrix());
    grown.Maximum(maximum);
    EXPECT_NEAR(maximum.X(), 12.0f, 1e-5f);
}

// The fixed objects of a scene are judged in their own scene: a scene that
// is not active protects them just as the active one does.
class SystemObjectTest : public SceneTreeFixture {};

TEST_F(SystemObjectTest, FixedObjectsKeepTheirNameAndPlaceInEveryOpenScene)
{
    XScene& first = scene();
    // From here scene() returns the added scene, so the reference to the first one is taken before
    // this call.
    app().AddScene();
    XScene& second = scene();
    ASSERT_NE(&first, &second);
    registerDefinitions(second);
    second.New();
    // Makes the first scene active again, which leaves the second open but inactive, the case this
    // test is about.
    app().SetActiveScene(0);
    ASSERT_EQ(&scene(), &first);

    struct Fixed {
        const wchar_t* path;
        // True for objects that must stay where they are in the tree; the others may be reparented
        // but still not deleted or renamed.
        bool placed;
    };
    const Fixed fixed[] = {
        {L"Scene", true},
        {L"Scene|perspective", true},
        {L"Scene|top", true},
        {L"Scene|front", true},
        {L"Scene|side", true},
        {L"Scene|grid", true},
        {L"Selection", false},
        {L"DisplayGroups", false},
        {L"SelectionGroups", false},
        {L"CollisionGroups", false},
        {L"SceneSettings", false},
    };
    for (XScene* owner : {&first, &second}) {
        // A valid target in the same scene, so a refused move is due to the fixed object and not
        // to the destination.
        const XObject elsewhere = make(*owner, L"elsewhere", L"Transform", XObject());
        for (const Fixed& x : fixed) {
            SCOPED_TRACE(std::wstring(x.path) + (owner == &first ? L" in the active scene" : L" in another scene"));
            XObject object = owner->Object(x.path);
            ASSERT_TRUE(object.IsValid());
            EXPECT_FALSE(object.SupportsDeletion());
            EXPECT_FALSE(object.SupportsRenaming());
            EXPECT_EQ(object.SupportsReparenting(), !x.placed);

            // The logger keeps its messages across the loop, so the refusal is measured as a
            // difference of one.
            const int refusals = logger.countContaining(L"does not support deletion");
            object.Delete();
            EXPECT_TRUE(object.IsValid());
            EXPECT_EQ(logger.countContaining(L"does not support deletion"), refusals + 1);
            object.SetName(L"renamed");
            // The old path must still lead to the same object ID. Checking only that the path
            // exists would miss a replacement object.
            EXPECT_EQ(owner->Object(x.path).ObjectID(), object.ObjectID());
            if (x.placed) {
                // Tries both ways of moving, under another parent and out of the parent; after
                // either success the old path would no longer find this object.
                owner->ReparentObjects(x.path, elsewhere.Path());
                owner->UnparentObjects(x.path);
                EXPECT_EQ(owner->Object(x.path).ObjectID(), object.ObjectID());
            }
        }
        // Forcing a name still renames.
        XObject(owner->Object(L"Scene|grid")).SetName(L"floor", true);
        // The forced rename comes after the table has been walked, because "Scene|grid" no longer
        // names the object afterwards.
        EXPECT_TRUE(owner->IsObject(L"Scene|floor"));
    }
}

TEST_F(SystemObjectTest, OtherObjectsOfTheFixedClassesAreFree)
{
    // These share node types such as Camera, Grid and DisplayLayer with protected objects, so
    // protection cannot depend on the type alone.
    const XObject origin = scene().Origin();
    const XObject closeup = make(L"closeup", L"Camera", origin);
    const XObject floor = make(L"floor", L"Grid", origin);
    const XObject layer = make(L"layer", L"DisplayLayer", XObject());
    // This one belongs to the scene as well, yet it is free, unlike the fixed Selection.
    const XObject dynamicSelection = scene().DynamicSelection();
    for (const XObject* object : {&closeup, &floor, &layer, &dynamicSelection}) {
        SCOPED_TRACE(object->Name());
        ASSERT_TRUE(object->IsValid());
        EXPECT_TRUE(object->SupportsDeletion());
        EXPECT_TRUE(object->SupportsRenaming());
        EXPECT_TRUE(object->SupportsReparenting());
    }
}

TEST_F(SystemObjectTest, OriginCannotBeCopied)
{
    const XObject origin = scene().Origin();
    EXPECT_TRUE(origin.IsCopyable()); // true for what copying refuses
    EXPECT_FALSE(origin.Copy().IsValid());
    // Exactly one message: the IsCopyable() query before it logs no refusal, only Copy() does.
    EXPECT_EQ(logger.count(L"You are not permitted to copy \"" + origin.Path() + L"\""), 1);
    const XObject top = scene().TopCamera();
    EXPECT_FALSE(top.IsCopyable());
    // A database that is no scene refuses to copy any of its objects.
    const XObject setting(makeNode(app().Settings(), L"Option", nullptr, L"Transform"));
    EXPECT_TRUE(setting.IsCopyable());
    XChangeBlock block(app().Settings(), L"copy");
    EXPECT_FALSE(setting.Copy().IsValid());
    // The message contains the path, so this count is separate from the one for the origin.
    EXPECT_EQ(logger.count(L"You are not permitted to copy \"" + setting.Path() + L"\""), 1);
}

} // namespace scene_object_test
} // namespace test
} // namespace KQX
